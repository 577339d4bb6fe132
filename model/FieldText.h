#pragma once

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

// Texts of fixed-size NUL-terminated fields (the width includes the NUL), as Windows-1252 bytes.

// The text up to the first NUL, or the whole field when it holds none.
inline std::string_view TextOf(std::span<const char> field) {
    const auto end = std::find(field.begin(), field.end(), '\0');
    return {field.data(), static_cast<std::size_t>(end - field.begin())};
}

// Stores the text cut to the field's width less the NUL; the rest of the field becomes zero.
inline void SetText(std::span<char> field, std::string_view text) {
    if (field.empty()) {
        return;
    }
    const std::size_t length = std::min(text.size(), field.size() - 1);
    std::memcpy(field.data(), text.data(), length);
    std::memset(field.data() + length, 0, field.size() - length);
}

// Stores the text cut to the field's whole width, for fields whose texts need no end mark.
inline void SetFieldFillingText(std::span<char> field, std::string_view text) {
    const std::size_t length = std::min(text.size(), field.size());
    std::memcpy(field.data(), text.data(), length);
    std::memset(field.data() + length, 0, field.size() - length);
}

inline void ClearText(std::span<char> field) {
    std::memset(field.data(), 0, field.size());
}
