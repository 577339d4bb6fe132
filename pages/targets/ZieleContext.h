#pragma once

#include "model/ConfigImage.h"
#include "shell/Main.h"

#include <algorithm>
#include <initializer_list>

// What the alarm targets page reads of the main window's working image.
namespace ziele {

inline ConfigImage& Image() {
    return MainForm->WorkingImage;
}

inline int ConfigType() {
    return Image().SystemTypeWords.ConfigType;
}

inline int SubType() {
    return Image().SystemTypeWords.ConfigSubType;
}

inline bool IsOneOf(int value, std::initializer_list<int> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace ziele
