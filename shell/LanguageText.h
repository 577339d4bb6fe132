/*
 * Looks up language texts by section and key for the GUI, converting between the UTF-8 std::string
 * of LanguageTexts and QString, optionally with a default.
 */
#pragma once

#include "common/LanguageTexts.h"

#include <QString>

// A language text as the GUI shows it.
inline QString LangText(const LanguageTexts& texts, const std::string& section, const std::string& key) {
    return QString::fromStdString(texts.Text(section, key));
}

inline QString LangText(const LanguageTexts& texts, const std::string& section, const std::string& key,
                        const QString& def) {
    return QString::fromStdString(texts.Text(section, key, def.toStdString()));
}
