/*
 * Writes the system part of the report: channels, ports, panels, boards, general settings, summary
 * faults, voice parameters and the second path, followed by a separate block for special
 * functions. ReportSystem fixes the order and calls one helper per group. When the channel part is
 * written, it opens the block and sets extraLabelWidth_, and both hold for the helpers after it
 * until ReportSystem closes the block and resets the width. Long groups are driven by constant
 * tables of text keys with accessors or member pointers, and some code relies on row positions in
 * them.
 */
#include "report/writer/ReportWriter.h"

#include "common/Conversions.h"
#include "common/LanguageTexts.h"
#include "model/TransmissionPaths.h"

#include <algorithm>

namespace {

constexpr const char* SystemSection = "FrameSystem";
constexpr std::size_t ChannelCellWidth = 45;
constexpr int SystemExtraLabelWidth = 20;
constexpr int SpecialFunctionExtraLabelWidth = 10;
constexpr std::size_t BoardNameWidth = 9;
constexpr std::size_t SummaryCellWidth = 8;

// Channel and disconnect lines: [FrameSystem] key and the switch.
struct ChannelRow {
    const char* Key;
    // A plain function pointer, which works because the lambdas capture nothing. Both sources are
    // passed since the channel switches come from the options and the disconnect switches from the
    // image.
    std::int32_t (*Value)(const ConfigImage&, const OptionBlock&);
};

// The order matters: ReportSystemChannels cuts the list by position, after the first row or after
// the three channel rows.
constexpr std::array<ChannelRow, 12> ChannelRows{{
    {"CBoxMeldungNsl", [](const ConfigImage&, const OptionBlock& o) { return o.NslChannelOn; }},
    {"CBoxMeldungSMS", [](const ConfigImage&, const OptionBlock& o) { return o.SmsChannelOn; }},
    {"CBoxMeldungVoice", [](const ConfigImage&, const OptionBlock& o) { return o.VoiceChannelOn; }},
    {"CBoxTrennenL_NSL",
     [](const ConfigImage& i, const OptionBlock&) { return i.SystemWordsB.TrennenL_NSL; }},
    {"CBoxTrennenL_SMS",
     [](const ConfigImage& i, const OptionBlock&) { return i.SystemWordsB.TrennenL_SMS; }},
    {"CBoxTrennenL_Voice",
     [](const ConfigImage& i, const OptionBlock&) { return i.SystemWordsB.TrennenL_Voice; }},
    {"CBoxTrennenS_NSL",
     [](const ConfigImage& i, const OptionBlock&) { return i.SystemWordsB.TrennenS_NSL; }},
    {"CBoxTrennenS_SMS",
     [](const ConfigImage& i, const OptionBlock&) { return i.SystemWordsB.TrennenS_SMS; }},
    {"CBoxTrennenS_Voice",
     [](const ConfigImage& i, const OptionBlock&) { return i.SystemWordsB.TrennenS_Voice; }},
    {"CBoxTrennenR_NSL",
     [](const ConfigImage& i, const OptionBlock&) { return i.SystemWordsB.TrennenR_NSL; }},
    {"CBoxTrennenR_SMS",
     [](const ConfigImage& i, const OptionBlock&) { return i.SystemWordsB.TrennenR_SMS; }},
    {"CBoxTrennenR_Voice",
     [](const ConfigImage& i, const OptionBlock&) { return i.SystemWordsB.TrennenR_Voice; }},
}};
// Has to equal the number of channel rows, because the heading of the disconnect group is written
// just before this row.
constexpr std::size_t FirstDisconnectRow = 3;

// Indexed by the port function word. Several words share a text: 1 and 2 give Com_IO, 6 and 7 give
// Com_GMA.
constexpr std::array<const char*, 8> PortUseKeys{"Com_Keine",  "Com_IO",    "Com_IO",  "Com_Gsm",
                                                 "Com_Serial", "Com_Keine", "Com_GMA", "Com_GMA"};
constexpr std::size_t GsmPortUse = 3;
constexpr std::array<const char*, 4> ExtensionBusKeys{"EW_NONE", "EW_1_3", "EW_1_15", "EW_NONE"};
// Entry 0 has no key because the caller asks for a text only when GmaVariant is not 0.
// AbiProtocolKeys relies on the same test of PanelInterface.
constexpr std::array<const char*, 3> GmaVariantKeys{nullptr, "VdS2465_1", "VdS2465_2"};
constexpr std::array<const char*, 4> AbiProtocolKeys{nullptr, "ABI_Prot", "ABI_Prot1", "ABI_Prot2"};

// [ZusatzBg] key of each board type code; null where the code has no name.
constexpr std::array<const char*, 13> BoardTypeKeys{
    nullptr, nullptr,      "TYP_RUJ", "TYP_DAV", "TYP_PYV4", "TYP_ZAJ", "TYP_BYD",
    nullptr, "TYP_PYV4EM", nullptr,   nullptr,   "TYP_MIW1", "TYP_MIW3"};
constexpr std::int32_t RujBoard = 2;

constexpr std::array<const char*, 4> PowerFaultKeys{"SpgStoerGesperrt", "SpgStoerStandard", "SpgStoerEinzel",
                                                    "SpgCTec"};
constexpr std::array<const char*, 2> TransmissionKeys{"UeberTrgGeraete", "UeberTrgfortl"};
constexpr std::array<const char*, 2> AcknowledgeKeys{"QuittPNegativ", "QuittPPositiv"};
constexpr std::array<const char*, 4> ExternalLedKeys{"ExtLedOff", "ExtLedOn", "ExtLedOnTAT", "ExtLedAuto"};

// When each summary-fault line is written.
struct SummaryContext {
    // ReportSystemSummaryFaults fills these members by position. They are all bool, so the
    // compiler would accept a changed order and lines would appear under the wrong conditions.
    bool Always;
    bool AlarmBoxOff;
    bool TwoPaths;
    bool Lan2;
    bool KeySwitch;
    bool CallNumberTest; // alarm-box mode off and an NSL target of type 2 or 3
};

// Full pads the yes/no text and adds the delay, Short only pads it, and Bare writes it as it is.
enum class SummaryValue { Full, Short, Bare };

// A summary-fault line: key (null: the S1 input by panel), switch, delay, value form, condition.
struct SummaryRow {
    const char* Key;
    std::int32_t SystemSettings::*Switch;
    // May be null only in rows that are not Full, since a Full row reads the delay through it.
    std::int32_t SystemSettings::*Delay;
    SummaryValue Value;
    bool SummaryContext::*Written;
};

// The three path rows have to stay in front, because PathRowCount picks them out by position. The
// first is the only row written under every condition.
constexpr std::array<SummaryRow, 12> SummaryRows{{
    {"ChBoxWeg1", &SystemSettings::SumWeg1, &SystemSettings::SumDelayWay1, SummaryValue::Full,
     &SummaryContext::Always},
    {"ChBoxWeg2", &SystemSettings::SumWeg2, &SystemSettings::SumDelayWay2, SummaryValue::Full,
     &SummaryContext::TwoPaths},
    {"ChBoxWeg1u2", &SystemSettings::SumWeg1u2, &SystemSettings::SumDelayWay1u2, SummaryValue::Full,
     &SummaryContext::TwoPaths},
    {"ChBoxNetz", &SystemSettings::SumNetz, &SystemSettings::SumDelayNetz, SummaryValue::Full,
     &SummaryContext::AlarmBoxOff},
    {"ChBoxBatt", &SystemSettings::SumBatt, &SystemSettings::SumDelayBatt, SummaryValue::Full,
     &SummaryContext::AlarmBoxOff},
    {nullptr, &SystemSettings::SumS1, &SystemSettings::SumDelayS1, SummaryValue::Full,
     &SummaryContext::AlarmBoxOff},
    {"ChBoxLan2", &SystemSettings::Lan2, &SystemSettings::Lan2Value, SummaryValue::Full,
     &SummaryContext::Lan2},
    {"ChBoxKey", &SystemSettings::Key, &SystemSettings::KeyValue, SummaryValue::Full,
     &SummaryContext::KeySwitch},
    {"CBoxZielRNrTest", &SystemSettings::ZielRNrTest, &SystemSettings::ZielRNrTestValue, SummaryValue::Full,
     &SummaryContext::CallNumberTest},
    {"ChBoxTfr", &SystemSettings::SumTfr, nullptr, SummaryValue::Bare, &SummaryContext::AlarmBoxOff},
    {"ChBoxSumLiSt\u00f6r", &SystemSettings::Sabo, nullptr, SummaryValue::Short,
     &SummaryContext::AlarmBoxOff},
    {"ChBoxSumRuhe", &SystemSettings::SumRuheLiSt, nullptr, SummaryValue::Short,
     &SummaryContext::AlarmBoxOff},
}};
constexpr std::size_t PathRowCount = 3; // the rows whose labels name the paths

// The voice-call parameters: key, value, whether the value is in tenths of a second.
struct VoiceRow {
    const char* Key;
    std::int32_t SystemSettings::*Value;
    bool Tenths;
};

constexpr std::array<VoiceRow, 8> VoiceRows{{
    {"LabelZielWWCnt", &SystemSettings::ZielWWCnt, false},
    {"LabelRetryCnt", &SystemSettings::RetryCnt, false},
    {"LabelDelayStart", &SystemSettings::DelayStart, true},
    {"LabelDelayRetry", &SystemSettings::DelayRetry, true},
    {"LabelDelayEinzel", &SystemSettings::DelayEinzel, true},
    {"LabelDtmfEingabePause", &SystemSettings::DtmfEingabePause, false},
    {"LabelDtmfWaitOut", &SystemSettings::DtmfWaitOut, false},
    {"LabelDtmfWaitIn", &SystemSettings::DtmfWaitIn, false},
}};

} // namespace

// Formats a count of tenths with a comma and at least two digits before it: 5 is padded to "005"
// and becomes "00,5", 123 becomes "12,3", and -7 becomes "-00,7".
std::string ReportWriter::TenthsText(std::int32_t value) {
    // Widened to 64 bits so that the lowest 32-bit value can be negated without overflow.
    const std::int64_t number = value;
    std::string digits = std::to_string(number < 0 ? -number : number);
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), '0');
    }
    digits.insert(digits.size() - 1, ",");
    return number < 0 ? "-" + digits : digits;
}

TransmissionPathNames ReportWriter::PathNames() const {
    TransmissionPathNames names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = Text("MainForm", TransmissionPathKeys[i]);
    }
    return names;
}

std::string ReportWriter::InsertPathNames(const std::string& text) const {
    // The leading colons are needed: without them the name would find this one-argument member and
    // the call would not compile.
    return ::InsertPathNames(text, image_->SystemTypeWords.ConfigType, PathNames());
}

std::string ReportWriter::SabotageMessageName() const {
    // The last entry with the code names it; without one the code stands for itself.
    const std::string code = HexByteToText(static_cast<std::uint32_t>(image_->SystemFlagsTail.VdsCode));
    std::string name = code;
    // The search compares the first two characters of each entry, so it makes sense only for a
    // two-character code.
    if (code.size() != 2) {
        return name;
    }
    // There is no break, so a later match replaces an earlier one. The name starts at the fourth
    // character, after the code and one separator: "30 Text" gives "Text" for code "30". An entry
    // of three characters or fewer gives an empty name.
    for (const std::string& entry : main_.VdsTypeList) {
        if (entry != LanguageTexts::Missing && entry.compare(0, 2, code) == 0) {
            name = entry.size() > 3 ? entry.substr(3) : std::string();
        }
    }
    return name;
}

void ReportWriter::ReportSystem() {
    // The helpers called under this condition do not test selected_ or alarm-box mode themselves,
    // so their calls have to stay guarded.
    const bool written = selected_ && !main_.AlarmBoxMode;
    if (written) {
        ReportSystemChannels();
        ReportSystemPorts();
    }
    ReportSystemPanelVariants();
    if (written) {
        ReportSystemPanelInterface();
    }
    ReportSystemBoards();
    ReportSystemSettings();
    ReportSystemSummaryFaults();
    ReportSystemVoice();
    ReportSystemSecondPath();
    EndBlock();
    // Reset before the special functions, which open a block of their own and set a different
    // width.
    extraLabelWidth_ = 0;
    ReportSpecialFunctions();
}

void ReportWriter::ReportSystemChannels() {
    const std::int32_t type = image_->SystemTypeWords.ConfigType;
    const bool oneChannel = IsOneOf(options_.DeviceFamily, {2, 3});
    BeginBlock(Text(SystemSection, "LabelSystem"));
    AddPlainLine(Text(SystemSection, "LabelMeldung"));
    for (std::size_t i = 0; i < ChannelRows.size(); ++i) {
        // Types 3 and 9 stop after the three channel rows, device families 2 and 3 after the first
        // one. Leaving the loop before the heading is written also keeps the disconnect heading
        // out of the report.
        if ((IsOneOf(type, {3, 9}) && i > 2) || (oneChannel && i > 0)) {
            break;
        }
        if (i == FirstDisconnectRow) {
            ReportAddBlankLines(1);
            AddPlainLine(Text(SystemSection, "LabelTrennen"));
        }
        AddPlainLine(Cell(Text(SystemSection, ChannelRows[i].Key), ChannelCellWidth) + " : " +
                     ReportYesNo(ChannelRows[i].Value(*image_, options_)));
    }
    // Stands outside the loop, so the PPP line can follow a shortened list too: type 3 can still
    // get it, type 9 cannot.
    if (main_.PppFlag && !IsOneOf(type, {7, 8, 9})) {
        AddPlainLine(Cell(Text(SystemSection, "CBoxTrennenPPP"), ChannelCellWidth) + " : " +
                     ReportYesNo(image_->SystemWordsB.TrennenPPP));
    }
    extraLabelWidth_ = SystemExtraLabelWidth;
    ReportAddLine(Text(SystemSection, "LabelRemoteTime"), std::to_string(image_->SystemWordsB.RemoteTime), 1);
    ReportAddBlankLines(1);
}

void ReportWriter::ReportSystemPorts() {
    const std::int32_t type = image_->SystemTypeWords.ConfigType;
    const ::SystemSettings& settings = image_->SystemSettings;
    // A local copy, because types 7 and 8 show GPRS in place of GSM and the shared table is
    // constant.
    std::array<const char*, PortUseKeys.size()> keys = PortUseKeys;
    if (IsOneOf(type, {7, 8})) {
        keys[GsmPortUse] = "Com_GPRS";
    }
    const auto portUse = [&](std::int32_t word) { return KeyText(SystemSection, keys, word); };
    AddPlainLine(Text(SystemSection, "GroupBoxCom"));
    // Type 11 only distinguishes zero from nonzero here: any nonzero word reads as UMTS, and zero
    // gives the same text as an unused port. Other types look the word up in the table.
    const std::string com2 = type != 11                   ? portUse(settings.Com2Function)
                             : settings.Com2Function != 0 ? Text(SystemSection, "Com_UMTS")
                                                          : portUse(0);
    ReportAddLine(Text(SystemSection, "LabelErw1"), com2, 1);
    ReportAddLine(Text(SystemSection, "LabelErw2"), portUse(settings.Com3Function), 1);
    ReportAddLine(Text(SystemSection, "LabelErw3"), portUse(settings.Com4Function), 1);
    ReportAddBlankLines(1);
}

void ReportWriter::ReportSystemPanelVariants() {
    const ::SystemTypeWords& types = image_->SystemTypeWords;
    const std::string label = Text(SystemSection, "LabelGMA");
    if (types.PanelVariant == 1) {
        ReportAddLine(label, Text("HagerErweiterung", "Hager1"), 1);
    } else if (types.PanelVariant == 2) {
        ReportAddLine(label, Text("DaitemErweiterung", "Daitem1"), 1);
    }
    // Not an else branch: with a panel variant and a GMA variant both set, two lines appear under
    // the same label.
    if (types.GmaVariant != 0) {
        ReportAddLine(label, KeyText("VdS2465Erweiterung", GmaVariantKeys, types.GmaVariant), 1);
    }
}

void ReportWriter::ReportSystemPanelInterface() {
    const ::SystemTypeWords& types = image_->SystemTypeWords;
    const ::SystemFlagsTail& tail = image_->SystemFlagsTail;
    if (tail.PanelInterface != 0) {
        ReportAddLine(Text(SystemSection, "LabelABI"),
                      KeyText("ABIErweiterung", AbiProtocolKeys, tail.PanelInterface), 1);
        // The stored switch means off while the line reports on, so 0 is shown as yes.
        ReportAddLine(Text(SystemSection, "ChBoxAbiStoe"), ReportYesNo(tail.AbiStoeOff == 0 ? 1 : 0), 1);
    }
    // Com2Function is used a second time, now for the extension bus. The value 1 appears as Com_IO
    // among the ports and as EW_1_3 here, and 2 gives EW_1_15.
    if (types.ConfigType != 11 && types.GmaVariant == 0 && types.PanelVariant == 0) {
        ReportAddLine(Text(SystemSection, "LabelErw"),
                      KeyText("Erweiterung", ExtensionBusKeys, image_->SystemSettings.Com2Function), 1);
    }
}

void ReportWriter::ReportSystemBoards() {
    const ::SystemTypeWords& types = image_->SystemTypeWords;
    // Boards are listed only when no panel of any kind is present. The test sits in the loop
    // condition, so the blank line after the loop is requested either way.
    const bool boardsShown = image_->SystemFlagsTail.PanelInterface == 0 && types.GmaVariant == 0 &&
                             types.PanelVariant == 0 && selected_ && !main_.AlarmBoxMode;
    // Slot 0 is not listed, and the slot index itself is the number in the label. Empty slots are
    // skipped without renumbering, so slots 1 and 3 keep those numbers.
    for (std::size_t k = 1; boardsShown && k < BoardSlotCount; ++k) {
        const BoardSlotEntry& slot = image_->BoardSlotTable[k];
        if (slot.BoardType == 0) {
            continue;
        }
        std::string state = Text(SystemSection, "LabelBgAktiv") + ":" + ReportYesNo(slot.OptionBit);
        // The extra switch is shown for board type 2 only, and only if the line function option is
        // on.
        if (options_.LineFunctionOption != 0 && slot.BoardType == RujBoard) {
            state += "      " + Text(SystemSection, "LabelSU_ML") + ":" + ReportYesNo(slot.Option8);
        }
        ReportAddLine(Text(SystemSection, "LabelS1Erw") + std::to_string(k),
                      Cell(KeyText("ZusatzBg", BoardTypeKeys, slot.BoardType), BoardNameWidth) + state, 1);
    }
    ReportAddBlankLines(1);
}

void ReportWriter::ReportSystemSettings() {
    const ::SystemSettings& settings = image_->SystemSettings;
    const bool a = !main_.AlarmBoxMode;
    if (a) {
        ReportAddLine(Text(SystemSection, "LabelSpgStoer"),
                      KeyText(SystemSection, PowerFaultKeys, settings.SpgStoer), 1);
        ReportAddLine(Text(SystemSection, "LabelUeberTragung"),
                      KeyText(SystemSection, TransmissionKeys, settings.Ubertragung), 1);
    }
    // The one line of this group that is also written in alarm-box mode.
    ReportAddLine(Text(SystemSection, "LabelMeldgSabo", " "), SabotageMessageName(), 1);
    if (a) {
        ReportAddLine(Text(SystemSection, "LabelQuittPortFkt"),
                      KeyText(SystemSection, AcknowledgeKeys, settings.QuittPortFkt), 1);
    }
    // The two times belong to the acknowledge port and are left out when NakPort is 0.
    if (a && options_.NakPort != 0) {
        ReportAddLine(Text(SystemSection, "LabelSchaltzeit"), std::to_string(settings.PQuittSchaltz), 1);
        ReportAddLine(Text(SystemSection, "LabelZeitBisStoe"), std::to_string(settings.ZeitBisStoe), 1);
    }
    ReportAddBlankLines(1);
}

void ReportWriter::ReportSystemSummaryFaults() {
    const ::SystemTypeWords& types = image_->SystemTypeWords;
    const ::SystemSettings& settings = image_->SystemSettings;
    const auto& targets = image_->NslTargetTable;
    const bool a = !main_.AlarmBoxMode;
    const bool callNumberTestTarget =
        std::any_of(std::begin(targets), std::end(targets), [](const NslTargetEntry& t) {
            return IsOneOf(t.TargetKind, {2, 3});
        });
    // The values follow the member order of SummaryContext. Lan2 is the only computed condition
    // that does not depend on alarm-box mode, so its line can appear there as well. For ConfigType
    // 6, TwoPaths is false and the rows for way 2 and for both ways drop out.
    const SummaryContext context{
        true,
        a,
        a && !IsOneOf(types.ConfigType, {6, 9, 10}),
        types.ConfigSubType == 4 || (options_.DeviceFamily == 2 && !IsOneOf(types.ConfigType, {10, 11})),
        a && IsOneOf(types.ConfigSubType, {2, 3, 5}),
        a && callNumberTestTarget,
    };
    // A GMA variant takes precedence over an ABI panel interface when both are set.
    const std::string s1Key = types.GmaVariant != 0                         ? "ChBoxGMAS1"
                              : image_->SystemFlagsTail.PanelInterface != 0 ? "ChBoxABIS1"
                                                                            : "ChBoxS1";
    if (a) {
        ReportAddLine(Text(SystemSection, "GroupBoxPSumm"), "", 1);
    }
    for (std::size_t i = 0; i < SummaryRows.size(); ++i) {
        const SummaryRow& row = SummaryRows[i];
        if (!(context.*row.Written)) {
            continue;
        }
        // Path rows have the path names inserted into their label. Of the other rows, the one with
        // a null key takes the S1 text chosen above.
        const std::string label = i < PathRowCount
                                      ? InsertPathNames(Text(SystemSection, row.Key, " "))
                                      : Text(SystemSection, row.Key != nullptr ? row.Key : s1Key);
        const std::string yesNo = ReportYesNo(settings.*row.Switch);
        std::string value = row.Value == SummaryValue::Bare ? yesNo : Cell(yesNo, SummaryCellWidth);
        // This test also guards the member pointer: the other forms have a null Delay, and reading
        // through it would be undefined.
        if (row.Value == SummaryValue::Full) {
            value += Text(SystemSection, "LabelPSumDelay") + ":" + std::to_string(settings.*row.Delay);
        }
        ReportAddLine(label, value, 1);
    }
    if (a) {
        ReportAddBlankLines(1);
        ReportAddLine(Text(SystemSection, "GroupBoxAutoFkt"), "", 1);
        ReportAddLine(Text(SystemSection, "ChBoxWLokal"), ReportYesNo(settings.WLokal), 1);
        ReportAddLine(Text(SystemSection, "ChBoxWRemote"), ReportYesNo(settings.WRemote), 1);
        ReportAddBlankLines(1);
    }
}

void ReportWriter::ReportSystemVoice() {
    if (options_.VoiceChannelOn == 0) {
        return;
    }
    for (const VoiceRow& row : VoiceRows) {
        const std::int32_t value = image_->SystemSettings.*row.Value;
        // The same number reads differently by row: 25 is written as "02,5" for DelayStart but as
        // "25" for RetryCnt.
        ReportAddLine(Text(SystemSection, row.Key), row.Tenths ? TenthsText(value) : std::to_string(value),
                      1);
    }
}

void ReportWriter::ReportSystemSecondPath() {
    const std::int32_t type = image_->SystemTypeWords.ConfigType;
    // Both types report the same UseGsm switch and differ only in the label.
    if (type == 4 || type == 1) {
        ReportAddLine(Text(SystemSection, type == 4 ? "ChBoxUsePSTNGsm" : "ChBoxUseGsm"),
                      ReportYesNo(image_->SystemSettings.UseGsm), 1);
    }
}

void ReportWriter::ReportSpecialFunctions() {
    // Outside PravoMode the block needs the external LED option; in PravoMode it is written
    // whatever that option says. Alarm-box mode rules it out in both cases.
    if (main_.AlarmBoxMode || (!main_.PravoMode && options_.ExternalLed == 0)) {
        return;
    }
    extraLabelWidth_ = SpecialFunctionExtraLabelWidth;
    BeginBlock(Text(SystemSection, "LabelSoFkt"));
    ReportAddLine(Text(SystemSection, "LabelExtLedFkt", " "),
                  KeyText(SystemSection, ExternalLedKeys, image_->SystemSettings.ExtLed), 1);
    ReportAddLine(Text(SystemSection, "LabelAlertIndTime", " "),
                  std::to_string(image_->SystemSettings.AlertIndTime), 1);
    extraLabelWidth_ = 0;
    ReportAddBlankLines(1);
}
