#pragma once

#include "common/Cp1252.h"
#include "model/FieldText.h"

#include <QString>

#include <span>

// Texts of the image's fixed-size fields as the GUI shows them.
inline QString FieldText(std::span<const char> field) {
    return QString::fromStdString(Cp1252ToUtf8(TextOf(field)));
}

inline void SetFieldText(std::span<char> field, const QString& text) {
    SetText(field, Utf8ToCp1252(text.toStdString()));
}
