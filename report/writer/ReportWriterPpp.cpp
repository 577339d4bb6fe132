/*
 * Writes the report block for the PPP targets, with a group of lines for each table slot that has
 * a name, and no block when none has one. ReportPpp opens and closes the block and sets
 * extraLabelWidth_ around it, while ReportPppTarget writes a single slot. A reported slot also
 * leaves its name in pppTargetNames_, where the ISDN remote-access table looks it up by number, so
 * this report has to run before that one.
 */
#include "report/writer/ReportWriter.h"

#include "model/FieldText.h"

#include <algorithm>

namespace {

constexpr const char* PppSection = "PPP";
constexpr std::array<const char*, 2> DirectionKeys{"VbGehend", "VbKommend"};
constexpr std::array<const char*, 4> ProtocolKeys{"PrtkNone", "PrtkPAP", "PrtkCHAP", "PrtkCHAPPAP"};
constexpr std::array<const char*, 4> DnsModeKeys{"DNS_Get2", "DNS_Get1", "DNS_Set", "DNS_None"};
constexpr int PppExtraLabelWidth = -5;

bool IsSet(const std::uint8_t (&address)[4]) {
    return std::any_of(std::begin(address), std::end(address), [](std::uint8_t byte) { return byte != 0; });
}

} // namespace

void ReportWriter::ReportPpp() {
    BuildReportServerNames();
    extraLabelWidth_ = PppExtraLabelWidth;
    const auto& targets = image_->PppTargetTable;
    const bool anyNamed =
        std::any_of(std::begin(targets), std::end(targets),
                    [](const PppTargetEntry& target) { return !TextOf(target.Name).empty(); });
    if (selected_ && anyNamed) {
        BeginBlock(Text(PppSection, "LabelPPP"));
        AddPlainLine(Cell(Text(PppSection, "LabelZielName"), 21) + Cell(Text(PppSection, "LabelVbDir"), 10) +
                     Cell(Text(PppSection, "LabelProtok"), 16) + Cell(Text(PppSection, "LabelAuth"), 20) +
                     Cell(Text(PppSection, "LabelVbTimeReport") + "(Min/Sek)", 22));
        // The slot index is passed on, not a running count, so with only slots 0 and 2 named the
        // rows are numbered 1 and 3.
        for (std::size_t i = 0; i < PppTargetCount; ++i) {
            if (!TextOf(targets[i].Name).empty()) {
                ReportPppTarget(i);
            }
        }
        EndBlock();
    }
    extraLabelWidth_ = 0;
}

void ReportWriter::ReportPppTarget(std::size_t index) {
    // Mode is the authentication protocol, PairSelect the direction, Nibble the DNS mode, Option2 and
    // Option3 the firewall and ping switches, LowNibble the permanent connection, Value1 and Value2 the
    // maximum connection and idle times, Login1 the dial-in node. The password (Text2) is never read.
    const PppTargetEntry& target = image_->PppTargetTable[index];
    const std::string name(TextOf(target.Name));
    pppTargetNames_[index] = name;

    std::string row = Cell(std::to_string(index + 1) + ":" + name, 21);
    row += Cell(KeyText(PppSection, DirectionKeys, target.PairSelect), 10);
    row += Cell(KeyText(PppSection, ProtocolKeys, target.Mode), 16);
    // Mode 0 has no login, so 20 blanks keep the time column in place. Otherwise the mask is a
    // fixed five asterisks, whatever the password length.
    row += target.Mode != 0 ? Cell(std::string(TextOf(target.Text1)) + " / *****", 20) : std::string(20, ' ');
    if (target.LowNibble != 0) {
        row += Text(PppSection, "ChBoxPermanet");
    } else {
        row += Cell(Text(PppSection, "LabelMax") + ":" + std::to_string(target.Value1), 9) + "/" +
               Cell(Text(PppSection, "LabeloDat") + ":" + std::to_string(target.Value2), 10);
    }
    AddPlainLine(std::move(row));
    AddPlainLine(Text(PppSection, "ChBoxFirewall") + ": " + ReportYesNo(target.Option2) + "    " +
                 Text(PppSection, "ChBoxPing") + ": " + ReportYesNo(target.Option3));

    ReportAddLine(Text(PppSection, "LabelEinwKnt"), TextOf(target.Login1), 1);
    ReportAddLine(Text(PppSection, "LabelDns"), KeyText(PppSection, DnsModeKeys, target.Nibble), 1);
    const struct {
        const char* Key;
        const std::uint8_t (&Address)[4];
    } addresses[] = {
        {"LabelDns", target.Address3},
        {"LabelDns", target.Address4},
        {"LabelIPLoc", target.Address1},
        {"LabelIPRem", target.Address2},
    };
    // The two DNS addresses share a label and come first; an address that is not set gives no
    // line.
    for (const auto& line : addresses) {
        if (IsSet(line.Address)) {
            ReportAddLine(Text(PppSection, line.Key), DottedAddress(line.Address), 1);
        }
    }
}
