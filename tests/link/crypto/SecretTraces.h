#pragma once

#include "common/TraceLog.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

// The forms in which secret bytes could stand in a trace log: the trace's hex dump
// ("2b 7e 15 "), hex in one run in either case, and the raw bytes.
inline std::vector<std::string> SecretForms(std::span<const std::uint8_t> secret) {
    std::string dump;
    std::string lower;
    std::string upper;
    char digits[4];
    for (const auto byte : secret) {
        std::snprintf(digits, sizeof digits, "%02x ", byte);
        dump += digits;
        lower.append(digits, 2);
        std::snprintf(digits, sizeof digits, "%02X", byte);
        upper += digits;
    }
    dump.pop_back();
    return {dump, lower, upper, std::string(secret.begin(), secret.end())};
}

// Every file of the trace log's folder, read whole.
inline std::string TraceFolderText(const std::filesystem::path& folder) {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        text.append(std::istreambuf_iterator<char>(file), {});
    }
    return text;
}

// The first form of the secret found in the text; empty when none is. A long secret is also
// sought by halves, as a dump may break it over two lines.
inline std::string FoundSecretForm(const std::string& text, std::span<const std::uint8_t> secret) {
    std::vector<std::span<const std::uint8_t>> parts{secret};
    if (secret.size() >= 16) {
        parts.push_back(secret.first(secret.size() / 2));
        parts.push_back(secret.subspan(secret.size() / 2));
    }
    for (const auto part : parts) {
        for (const auto& form : SecretForms(part)) {
            if (text.find(form) != std::string::npos) {
                return form;
            }
        }
    }
    return {};
}

// The level at which the trace dumps every byte it is given, relay and device data alike.
inline constexpr int ByteDumpLevel = 9;

// The search finds what the trace dumps at that level (so a test built on it can fail).
inline bool SearchFindsDumpedBytes(const std::filesystem::path& folder, std::span<const std::uint8_t> secret) {
    TraceLog log(folder);
    log.SetLevel(ByteDumpLevel);
    for (std::size_t i = 0; i < secret.size(); ++i) {
        log.LogVxrByte(secret[i], i + 1 == secret.size() ? 1 : 0, "");
    }
    log.Close();
    const bool found = !FoundSecretForm(TraceFolderText(folder), secret).empty();
    std::filesystem::remove(log.LogPath());
    return found;
}
