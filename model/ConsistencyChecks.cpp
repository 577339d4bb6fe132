/*
 * Checks a configuration image for contradictions between lines, areas and ports. Each check reads
 * the image without changing it, stops at the first conflict and builds its text through the
 * caller's message lookup, so further conflicts show only after the first is resolved. Table
 * indexes are zero-based and gain one when they enter a text. The virtual-line check signals
 * success with a single blank, the others with an empty string.
 */
#include "model/ConsistencyChecks.h"

#include "model/FieldText.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace ConsistencyChecks {
namespace {

constexpr std::int32_t NoNslMessage = 255;
constexpr int VirtualLines = 31;

// A line takes part in the virtual-line check when it sends on any channel.
bool SendsMessages(const ConfigImage& image, std::size_t index) {
    const std::string_view voice = TextOf(image.LineVoiceTable[index].Announcement);
    const std::string_view sms = TextOf(image.LineSmsTable[index].Text);
    // The three tables run parallel, so one index addresses the same line in each; one usable
    // channel is enough.
    return image.LineNslTable[index].Mode != NoNslMessage ||
           (!voice.empty() && voice != "-----" && voice != "0") || (!sms.empty() && sms != "0");
}

std::string Number(std::size_t n) {
    return std::to_string(n);
}

} // namespace

std::string CheckVirtualLineConsistency(const ConfigImage& image, const OptionBlock& options,
                                        const Message& message) {
    if (!VirtualLinesOn(image) || options.GroupOption == 0) {
        // A skipped check returns the same blank as a passed one, so the result does not tell them
        // apart.
        return " ";
    }
    const auto describe = [&](std::size_t line, int v, int area) {
        return message("MsgVirtBereich1") + Number(line) + "  " + message("MsgVirtBereich2") +
               std::to_string(v) + "  " + message("MsgVirtBereich3") + std::to_string(area);
    };
    for (int v = 1; v <= VirtualLines; ++v) {
        // LineCount is no valid index and stands for "no sending line seen yet"; it is reset for
        // each virtual line.
        std::size_t previous = LineCount;
        for (std::size_t i = 0; i < LineCount; ++i) {
            const LineEntry& line = image.LineTable[i];
            if (!SendsMessages(image, i) || line.Reference != v) {
                continue;
            }
            if (previous < LineCount && image.LineTable[previous].GroupKey != line.GroupKey) {
                return message("MsgVirtBereich") + " \n" +
                       describe(previous + 1, v, image.LineTable[previous].GroupKey) + " \n" +
                       describe(i + 1, v, line.GroupKey);
            }
            previous = i;
        }
    }
    return " ";
}

std::string CheckDuplicateLineKeys(const ConfigImage& image, const Message& message) {
    const auto& lines = image.LineTable;
    for (std::size_t a = 0; a < LineCount; ++a) {
        if (!IsSwitchingKey(lines[a])) {
            continue;
        }
        for (std::size_t b = 0; b < LineCount; ++b) {
            if (b != a && IsSwitchingKey(lines[b]) && lines[b].GroupKey == lines[a].GroupKey) {
                return std::to_string(lines[a].GroupKey) + message("MsgBereichError") + Number(a + 1) + "/" +
                       Number(b + 1);
            }
        }
    }
    return {};
}

std::string CheckKind9LinePartners(const ConfigImage& image, const Message& message) {
    const auto& lines = image.LineTable;
    for (std::size_t i = 0; i < LineCount; ++i) {
        if (lines[i].Kind != 9) {
            continue;
        }
        const bool partnered = std::any_of(std::begin(lines), std::end(lines), [&](const LineEntry& other) {
            return &other != &lines[i] && other.Kind == 4 && other.GroupKey == lines[i].GroupKey;
        });
        if (!partnered) {
            return message("MsgMentalLockError") + Number(i + 1);
        }
    }
    return {};
}

std::string CheckPortsHaveTargets(const ConfigImage& image, const Message& message) {
    for (std::size_t p = 0; p < PortCount; ++p) {
        const PortEntry& port = image.PortTable[p];
        // One non-zero mask entry satisfies the port; other functions may have an all-zero mask.
        if ((port.Function == 3 || port.Function == 4) &&
            std::all_of(std::begin(port.Mask), std::end(port.Mask),
                        [](std::int32_t area) { return area == 0; })) {
            return message("MsgPortBereichError") + Number(p + 1);
        }
    }
    return {};
}

} // namespace ConsistencyChecks
