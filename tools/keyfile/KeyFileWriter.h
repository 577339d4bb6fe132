#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Writes key files: the inverse of the decoder's cipher, built on the same constants but
// on code of its own, so that the decoder is tested on files it did not make.
class KeyFileWriter {
public:
    using KeyWords = std::array<std::uint32_t, 5>;

    // An empty password selects the default key.
    KeyFileWriter(std::string_view password, std::string_view defaultKey);
    ~KeyFileWriter();
    KeyFileWriter(const KeyFileWriter&) = delete;
    KeyFileWriter& operator=(const KeyFileWriter&) = delete;

    // The enciphered file; nothing when the password digest is not available.
    std::optional<std::vector<std::uint8_t>> Write(std::uint16_t keyNumber, const KeyWords& words) const;

private:
    void EncipherBlock(std::uint32_t& left, std::uint32_t& right) const;

    bool withPassword_;
    bool keyReady_ = false;
    std::array<std::uint32_t, 26> key_{};
};
