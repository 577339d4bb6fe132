#pragma once

#include "model/ConfigImage.h"
#include "shell/PageHost.h"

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

// The configuration types with an IP path.
inline bool HasIpPath(int type) {
    return IsOneOf(type, {2, 3, 5, 7, 8, 9, 11});
}

} // namespace ziele
