/*
 * Turns script text into rules and looks up the replies to a received request. Each line loses its
 * comment and outer blanks, is split at the first "=>", and both sides go through the same frame
 * parser; the first bad line ends parsing with no script at all. Lines with the same request are
 * gathered in one rule, because the lookup returns the replies of a single rule. The pointer it
 * returns points into the script's own rules, so the script must outlive its use.
 */
#include "tools/devsim/ServiceScript.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace devsim {

namespace {

// '\r' counts as a blank, so files with CRLF line ends parse too. Text of blanks alone must return
// early: substr throws when it starts at npos.
std::string Trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // tolower is undefined for negative char values, hence the cast to unsigned first.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// "2q 00 01 ff" -> the frame; false for a malformed side.
bool ParseFrame(const std::string& side, ScriptFrame& frame, std::string& error) {
    const std::string text = Trimmed(side);
    // The third character must be a blank: "2q" passes with an empty payload, "2q 00" passes,
    // "2q00" and "2 q" fail. The size tests come first and guard the indexes.
    if (text.size() < 2 || std::isspace(static_cast<unsigned char>(text[0])) ||
        std::isspace(static_cast<unsigned char>(text[1])) || (text.size() > 2 && !std::isspace(static_cast<unsigned char>(text[2])))) {
        error = "group and command expected";
        return false;
    }
    frame.Group = static_cast<std::uint8_t>(text[0]);
    frame.Command = static_cast<std::uint8_t>(text[1]);
    // Blanks are dropped before the digits are paired, so "00 01" and "0001" give the same two
    // bytes.
    std::string digits;
    for (const char c : text.substr(2)) {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            digits.push_back(c);
        }
    }
    if (digits.size() % 2 != 0) {
        error = "odd number of hex digits";
        return false;
    }
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigit(digits[i]);
        const int low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0) {
            error = "not a hex byte: " + digits.substr(i, 2);
            return false;
        }
        frame.Payload.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

// Compares whole payloads, not prefixes: "2Q 05" and "2Q 05 01" stay separate rules.
bool SameRequest(const ScriptFrame& a, const ScriptFrame& b) {
    return a.Group == b.Group && a.Command == b.Command && a.Payload == b.Payload;
}

} // namespace

std::optional<ServiceScript> ServiceScript::Parse(std::istream& in, std::string& error) {
    ServiceScript script;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const auto arrow = line.find("=>");
        ScriptFrame request;
        ScriptFrame reply;
        // Stands only when the arrow is missing; a malformed side overwrites it in ParseFrame.
        std::string why = "\"=>\" expected";
        if (arrow == std::string::npos || !ParseFrame(line.substr(0, arrow), request, why) ||
            !ParseFrame(line.substr(arrow + 2), reply, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        const auto rule = std::ranges::find_if(script.rules_, [&](const Rule& r) { return SameRequest(r.Request, request); });
        if (rule != script.rules_.end()) {
            rule->Replies.push_back(std::move(reply));
        } else {
            script.rules_.push_back({std::move(request), {std::move(reply)}});
        }
    }
    return script;
}

std::optional<ServiceScript> ServiceScript::Load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    return Parse(file, error);
}

const std::vector<ScriptFrame>* ServiceScript::RepliesTo(std::uint8_t group, std::uint8_t command,
                                                         std::span<const std::uint8_t> payload) const {
    // With rules "2Q" and "2Q 05", a request with payload 05 01 matches both and the second wins,
    // its prefix being longer (1 > 0). Two matching prefixes of equal length would be the same
    // bytes, which Parse has already merged. The size test must precede first(), which may not ask
    // for more bytes than there are.
    const Rule* best = nullptr;
    for (const Rule& rule : rules_) {
        const std::vector<std::uint8_t>& prefix = rule.Request.Payload;
        const bool matches = rule.Request.Group == group && rule.Request.Command == command &&
                             prefix.size() <= payload.size() && std::ranges::equal(prefix, payload.first(prefix.size()));
        if (matches && (!best || prefix.size() > best->Request.Payload.size())) {
            best = &rule;
        }
    }
    return best ? &best->Replies : nullptr;
}

std::string ServiceScript::FormatFrame(std::uint8_t group, std::uint8_t command,
                                       std::span<const std::uint8_t> payload) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string line{static_cast<char>(group), static_cast<char>(command)};
    for (const std::uint8_t byte : payload) {
        line += ' ';
        line += Digits[byte >> 4];
        line += Digits[byte & 15];
    }
    return line;
}

} // namespace devsim
