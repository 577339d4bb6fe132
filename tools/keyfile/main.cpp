// Writes a key file. Usage: korvel_keyfile OUTPUT KEYNUMBER
// Standard input: the password (may be empty), the key as 40 hex digits (five words, first
// digit most significant) and, optionally, the default key used for an empty password.
// Secrets are read from standard input so that they never show in the process list.
#include "link/crypto/KeyFileCipher.h"
#include "tools/keyfile/KeyFileWriter.h"

#include <openssl/crypto.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::uint16_t> ParseKeyNumber(const std::string& text) {
    std::uint16_t number = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars reports 65536 as out of range and stops early at "12a"; an empty text or a sign
    // is an error as well.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return number;
}

std::optional<KeyFileWriter::KeyWords> ParseKeyWords(const std::string& text) {
    KeyFileWriter::KeyWords words{};
    if (text.size() != 8 * words.size()) {
        return std::nullopt;
    }
    for (std::size_t k = 0; k < words.size(); ++k) {
        const auto* begin = text.data() + 8 * k;
        // Each slice of 8 digits becomes one word, "000000ff" giving 255. A character that is not
        // a hex digit stops the parse before the slice ends, which the check below catches.
        const auto [stop, error] = std::from_chars(begin, begin + 8, words[k], 16);
        if (error != std::errc() || stop != begin + 8) {
            return std::nullopt;
        }
    }
    return words;
}

bool WriteOwnerOnly(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    namespace fs = std::filesystem;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    std::error_code error;
    // The rights are narrowed while the file is still empty, so the key bytes are written only
    // after the owner alone has access.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    if (!file || error) {
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a write error, such as a full disk, into the result instead of losing
    // it in the destructor.
    return static_cast<bool>(file.flush());
}

int Fail(const char* text) {
    std::fprintf(stderr, "korvel_keyfile: %s\n", text);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return Fail("usage: korvel_keyfile OUTPUT KEYNUMBER (password, key and default key on stdin)");
    }
    const auto keyNumber = ParseKeyNumber(argv[2]);
    if (!keyNumber) {
        return Fail("the key number is not a number from 0 to 65535");
    }
    std::string password;
    std::string keyText;
    std::string defaultKey(KeyFileCipher::DefaultKey);
    // The order of the lines is fixed. A missing password line reads as an empty password and so
    // selects the default key.
    std::getline(std::cin, password);
    std::getline(std::cin, keyText);
    // The third line, when there is one, replaces the built-in default key.
    if (std::string line; std::getline(std::cin, line)) {
        defaultKey = line;
    }
    const auto words = ParseKeyWords(keyText);
    // Wiped before the result is checked, so the failing path clears the text too.
    OPENSSL_cleanse(keyText.data(), keyText.size());
    if (!words) {
        return Fail("the key is not 40 hex digits");
    }
    const KeyFileWriter writer(password, defaultKey);
    // The constructor has already derived its round words, so the writer no longer needs the
    // password text.
    OPENSSL_cleanse(password.data(), password.size());
    const auto file = writer.Write(*keyNumber, *words);
    if (!file) {
        return Fail("the password digest is not available");
    }
    if (!WriteOwnerOnly(argv[1], *file)) {
        return Fail("cannot write the key file");
    }
    return 0;
}
