#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A service script: the frames a direct device sends in answer to a request, read from a text
// file. One rule a line:
//
//   <request> [payload prefix] => <reply> [payload]
//
// <request> and <reply> are the group and command characters ("2Q", "2q", "1b"), the payloads
// hex bytes (blanks between the bytes are optional). A request is answered by the rules of the
// longest prefix its payload starts with, every reply of them in file order; a request no rule
// matches gets the device's built-in answer. '#' starts a comment; empty lines are skipped.
namespace devsim {

struct ScriptFrame {
    std::uint8_t Group = 0;
    std::uint8_t Command = 0;
    std::vector<std::uint8_t> Payload;
};

class ServiceScript {
public:
    // Null with a message ("line N: ...") for a line that is not a rule.
    static std::optional<ServiceScript> Parse(std::istream& in, std::string& error);
    static std::optional<ServiceScript> Load(const std::string& path, std::string& error);

    // The replies to a request, or null when no rule matches it.
    const std::vector<ScriptFrame>* RepliesTo(std::uint8_t group, std::uint8_t command,
                                              std::span<const std::uint8_t> payload) const;

    // One line of the request log (and the request side of a rule): "2Q 05 01 01".
    static std::string FormatFrame(std::uint8_t group, std::uint8_t command, std::span<const std::uint8_t> payload);

private:
    struct Rule {
        ScriptFrame Request; // the payload is the prefix
        std::vector<ScriptFrame> Replies;
    };
    std::vector<Rule> rules_;
};

} // namespace devsim
