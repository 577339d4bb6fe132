/*
 * Picks, by system type, which transmission paths belong in the report and prints each as labelled
 * lines from the configuration image. ReportPaths is the dispatcher: it calls one function per
 * path kind, and each of these turns stored numbers into language texts through KeyText and
 * finishes with EndBlock. BuildReportServerNames has to run before it, because the ISDN and PSTN
 * blocks print their SMS centres under the names cached in reportServerNames_. The PSTN and WAN
 * functions also share extraLabelWidth_, which they raise for their own lines and set back to 0.
 */
#include "report/writer/ReportWriter.h"

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "model/FieldText.h"
#include "model/SmsServers.h"

#include <algorithm>

namespace {

// Shown when the settings or language texts have no name for a server, and when no settings are
// loaded.
constexpr const char* ServerNameDefault = "--";

// The settings key of a server code's name; null for the GSM modem, which the report names by its path.
const char* ServerNameKey(std::size_t code) {
    // Null sends the caller to the modem text instead of the settings. A code without an entry in
    // SmsServerKeys also ends as null and so takes the same branch.
    if (code == SmsServerGsmModem) {
        return nullptr;
    }
    const auto found = std::find_if(SmsServerKeys.begin(), SmsServerKeys.end(),
                                    [code](const SmsServerKey& key) { return key.Code == static_cast<std::int32_t>(code); });
    return found == SmsServerKeys.end() ? nullptr : found->Key;
}

} // namespace

// Linear search, meant for the short literal lists of system types below; an empty list gives
// false.
bool ReportWriter::IsOneOf(std::int32_t value, std::initializer_list<std::int32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Uses the stored value as an index into the key table. A negative value, one past the end or a
// null slot gives LanguageTexts::Missing instead of an out-of-range read. With IsdnProtocolKeys, 1
// looks up "Proto_PTP", while 3 is past the three entries and gives Missing.
std::string ReportWriter::KeyText(const char* section, std::span<const char* const> keys,
                                  std::int64_t value) const {
    if (value < 0 || static_cast<std::size_t>(value) >= keys.size() ||
        keys[static_cast<std::size_t>(value)] == nullptr) {
        return LanguageTexts::Missing;
    }
    return Text(section, keys[static_cast<std::size_t>(value)]);
}

// Taking the array by reference fixes its length at four. std::to_string widens each byte to int,
// so a byte of 7 prints as the digit 7, without padding, and not as a character.
std::string ReportWriter::DottedAddress(const std::uint8_t (&address)[4]) {
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) +
           "." + std::to_string(address[3]);
}

// The slot number is the server code itself, which is how ReportSmsCentres finds a name later. The
// settings section depends on the system type, so the names have to be built again if that type
// changes.
void ReportWriter::BuildReportServerNames() {
    const char* section = SmsServerSection(image_->SystemTypeWords.ConfigType);
    for (std::size_t i = 0; i < ServerNameCount; ++i) {
        const char* key = ServerNameKey(i);
        if (key == nullptr) {
            reportServerNames_[i] = Text("MainForm", "QXTYP_GSM", ServerNameDefault);
        } else if (input_.Settings != nullptr) {
            // Settings text is converted from UTF-8 to code page 1252 before it is kept; the other
            // two branches store their text without conversion.
            reportServerNames_[i] =
                Utf8ToCp1252(input_.Settings->ReadString(section, key, ServerNameDefault));
        } else {
            reportServerNames_[i] = ServerNameDefault;
        }
    }
}

namespace {

constexpr const char* PathSection = "FrameWeg";
// In this and the following key tables the position is the stored value, so inserting or
// reordering entries changes what existing configurations print. The strings are lookup keys and
// must stay spelled as the language texts spell them.
constexpr std::array<const char*, 3> IsdnProtocolKeys{"Proto_Diabled", "Proto_PTP", "Proto_BUS"};
constexpr std::array<const char*, 2> PathSwitchKeys{"2WegDisabled", "2WegEnabled"};
constexpr std::array<const char*, 2> X31ProtocolKeys{"X31_Prtk_None", "X31_Prtk_Share"};
constexpr std::array<const char*, 5> ModemTypeKeys{"MTypTC35", "MTypM20", "MTypMC55", "MTypAuto", "MTypHc25"};
constexpr std::array<const char*, 3> OperatingModeKeys{"OpModeAuto", "OpModeManu", "OpModeManuAuto"};
constexpr std::array<const char*, 2> WanFunctionKeys{"FctEth", "FctPPPoE"};
constexpr std::array<const char*, 5> LinkModeKeys{"LanModeAuto", "LanMode10HD", "LanMode10FD", "LanMode100HD",
                                                  "LanMode100FD"};
// Stored X31Tei value that prints as the "Auto" text instead of a number.
constexpr std::int32_t AutomaticTei = 63;
constexpr int PstnExtraLabelWidth = 45;
constexpr int WanExtraLabelWidth = 15;
// ReportSmsCentres reads this many entries without checking the span's size, so a caller must pass
// at least four.
constexpr std::size_t ServiceCentreCount = 4;
constexpr std::size_t CallNumberWidth = 20;
// Same five characters for any PIN, so the report does not show its length either.
constexpr const char* PinMask = "*****";
// This value and the next are compared with the functions of Com2 to Com4 to decide whether a port
// line is printed.
constexpr std::int32_t GmaPanelPort = 7;
constexpr std::int32_t SerialOverIpPort = 4;

// The line parameters: [FormLtgPara] key and word (-1: no value); "Leer" stands for an empty line.
struct LineParameterRow {
    const char* Key;
    // Index into PstnLineParams.Word. A heading row carries -1 and prints its label with an empty
    // value.
    int Word;
};

// Row order is print order and independent of the word index: word 1 is printed before word 0.
// Words 3 and 4 are absent because ReportPstnPath prints them. The array size must match the rows,
// since a left-over element would have a null Key, which cannot be turned into a string_view.
constexpr std::array<LineParameterRow, 25> LineParameterRows{{
    {"Leer", -1},
    {"LabelSpgMessung", -1},
    {"LabelRuheLow", 1},
    {"LabelPegelOffen", 0},
    {"LabelRuheHigh", 2},
    {"Leer", -1},
    {"LabelAllg", -1},
    {"LabelRingPulseCnt", 5},
    {"LabelRingPulsePause", 6},
    {"Leer", -1},
    {"LabelDelay", -1},
    {"LabelTimeLtgBel", 7},
    {"LabelTimeLtgBelHTon", 8},
    {"LabelTimeDialedHTon", 9},
    {"LabelAmtHPause", 10},
    {"Leer", -1},
    {"LabelBesetzt", -1},
    {"LabelHTonBusyTime", 14},
    {"LabelHTonBusyToleranz", 15},
    {"LabelHTonBusyCnt", 16},
    {"Leer", -1},
    {"LabelRufzeichen", -1},
    {"LabelHTonFreeTime", 11},
    {"LabelHTonFreeToleranz", 12},
    {"LabelHTonFreeBelCnt", 13},
}};

} // namespace

// ReportPaths still leaves out the WAN block for one of these types when the subtype is 4.
bool ReportWriter::HasIpPath() const {
    return IsOneOf(image_->SystemTypeWords.ConfigType, {2, 3, 5, 7, 9});
}

// The tests are independent, not alternatives, so one system type can produce several blocks. Type
// 4, for example, writes the PSTN path, its line parameters and, outside alarm box mode, the GSM
// path. The order of the tests is the order in the report.
void ReportWriter::ReportPaths() {
    if (!selected_) {
        return;
    }
    const std::int32_t type = image_->SystemTypeWords.ConfigType;
    // Protocol 0 drops the whole block, so its entry in IsdnProtocolKeys is not printed from here.
    if (IsOneOf(type, {0, 1, 2, 8}) && image_->IsdnPathBlock.Protokoll > 0) {
        ReportIsdnPath();
    }
    if (type == 0 && image_->X31PathBlock.X31Activ != 0) {
        ReportX31Path();
    }
    if (IsOneOf(type, {4, 5, 6})) {
        ReportPstnPath();
        ReportPstnLineParameters();
    }
    if (IsOneOf(type, {1, 3, 4, 10, 11}) && !main_.AlarmBoxMode) {
        ReportMobilePath(main_.ConfigTypeNames[10], image_->GsmPathBlock, MobilePath::Gsm);
    }
    // Type 11 also passes the test before this one, so it gets a GSM block followed by a UMTS
    // block, each from its own part of the image.
    if (type == 11 && !main_.AlarmBoxMode) {
        ReportMobilePath(Text("MainForm", "QXTYP_UMTS"), image_->UmtsPathBlock.Path, MobilePath::Umts);
    }
    // GPRS has no data block of its own: it reuses GsmPathBlock, and the kind argument switches on
    // the extra lines. Alarm box mode does not suppress it, unlike the two mobile blocks above.
    // Type 7 goes on to the WAN block as well.
    if (IsOneOf(type, {7, 8})) {
        ReportMobilePath(Text("MainForm", "QXTYP_GPRS"), image_->GsmPathBlock, MobilePath::Gprs);
    }
    if (HasIpPath() && image_->SystemTypeWords.ConfigSubType != 4) {
        ReportFirstWan();
    }
}

// Writes the sender line and then one line per centre that has a number, so empty entries leave no
// gap. Nothing at all is written when the path is off or the SMS channel option is 0.
void ReportWriter::ReportSmsCentres(std::string_view sender, std::span<const SmsServerEntry> centres,
                                    bool pathOn) {
    const bool written = pathOn && options_.SmsChannelOn != 0;
    if (written && !sender.empty()) {
        ReportAddLine(Text(PathSection, "LabelSMSServAbs"), sender, 1);
    }
    for (std::size_t i = 0; i < ServiceCentreCount; ++i) {
        const std::string_view number = TextOf(centres[i].SmsServZiel);
        if (written && !number.empty()) {
            // SmsServ is a server code and therefore an index into the names built by
            // BuildReportServerNames.
            ReportAddLine(Lookup(reportServerNames_, centres[i].SmsServ), Cell(number, CallNumberWidth), 1);
        }
    }
}

// Relies on ReportPaths having checked that the protocol is above 0, which is why the SMS centres
// are requested with the path taken as on.
void ReportWriter::ReportIsdnPath() {
    const ::IsdnPathBlock& isdn = image_->IsdnPathBlock;
    ReportAddLine(Text(PathSection, "WegCfg"), main_.ConfigTypeNames[0], 0);
    ReportAddLine(Text(PathSection, "LabelProtok"), KeyText(PathSection, IsdnProtocolKeys, isdn.Protokoll),
                  1);
    ReportAddLine(Text(PathSection, "LabelWegNr"), TextOf(isdn.WegNr), 2);
    ReportAddLine(Text(PathSection, "LabelFreischalt1"), TextOf(isdn.Freischalt1), 3);
    ReportAddLine(Text(PathSection, "LabelFreischalt2"), TextOf(isdn.Freischalt2), 4);
    ReportAddLine(Text(PathSection, "LabelFreischalt3"), TextOf(isdn.Freischalt3), 5);
    ReportSmsCentres(TextOf(isdn.SmsServAbs), isdn.SmsServer, true);
    EndBlock();
}

void ReportWriter::ReportX31Path() {
    const ::X31PathBlock& x31 = image_->X31PathBlock;
    ReportAddLine(Text(PathSection, "WegCfg"), Text("MainForm", "QXTYP_X31"), 0);
    ReportAddLine(Text(PathSection, "LabelX31Activ"), KeyText(PathSection, PathSwitchKeys, x31.X31Activ), 1);
    // The TEI is stored one lower than it is shown: 0 prints 1 and 62 prints 63, while a stored 63
    // means automatic. Widening to 64 bits before adding 1 keeps the largest 32-bit value from
    // overflowing.
    ReportAddLine(Text(PathSection, "LabelX31Tei"),
                  x31.X31Tei == AutomaticTei ? Text(PathSection, "Auto")
                                             : std::to_string(static_cast<std::int64_t>(x31.X31Tei) + 1),
                  2);
    ReportAddBlankLines(1);
    // The internal and extension settings appear only with the X.31 option; the blank line above
    // and EndBlock come either way.
    if (options_.X31Options != 0) {
        ReportAddLine(Text(PathSection, "LabelChanExt"), std::to_string(x31.ChanExt), 1);
        ReportAddLine(Text(PathSection, "LabelX31TeiInt"),
                      std::to_string(static_cast<std::int64_t>(x31.X31TeiInt) + 1), 1);
        ReportAddLine(Text(PathSection, "LabelPrtkInt"), KeyText(PathSection, X31ProtocolKeys, x31.PrtkInt),
                      1);
        ReportAddLine(Text(PathSection, "LabelChanInt"), std::to_string(x31.ChanInt), 1);
    }
    EndBlock();
}

// The extra label width has to be set before the first line and stays in force until after
// EndBlock; leaving it set would affect the blocks that follow.
void ReportWriter::ReportPstnPath() {
    // WegNr holds the SMS sender number, SmsServAbs the exchange-line prefix.
    const ::PstnPathBlock& pstn = image_->PstnPathBlock;
    // Words 3 and 4 of the line parameters belong to this block and are left out of
    // LineParameterRows.
    const auto& params = image_->PstnLineParams.Word;
    extraLabelWidth_ = PstnExtraLabelWidth;
    // With the path switched off the heading and its values are skipped and ReportSmsCentres
    // writes nothing, but the blank line and EndBlock still follow.
    if (pstn.PstnActiv != 0) {
        ReportAddLine(Text(PathSection, "WegCfg"), Text("MainForm", "QXTYP_PSTN"), 0);
        ReportAddLine(Text(PathSection, "LabelProtok"), KeyText(PathSection, PathSwitchKeys, pstn.PstnActiv),
                      1);
        ReportAddLine(Text(PathSection, "LabelAmthol"), TextOf(pstn.SmsServAbs), 2);
        ReportAddLine(Text(PathSection, "LabelRingCnt"), std::to_string(params[4]), 3);
        ReportAddLine(Text(PathSection, "ChBoxHTon"), ReportYesNo(params[3]), 4);
    }
    ReportAddBlankLines(1);
    ReportSmsCentres(TextOf(pstn.WegNr), pstn.SmsServer, pstn.PstnActiv != 0);
    EndBlock();
    extraLabelWidth_ = 0;
}

void ReportWriter::ReportPstnLineParameters() {
    extraLabelWidth_ = PstnExtraLabelWidth;
    ReportAddLine(Text("FormLtgPara", "LtgParaName"), " " + Text("MainForm", "QXTYP_PSTN"), 0);
    for (const LineParameterRow& row : LineParameterRows) {
        // Comparing through string_view tests the characters; == on the two const char pointers
        // would compare addresses.
        if (std::string_view(row.Key) == "Leer") {
            ReportAddBlankLines(1);
            continue;
        }
        // The sign test must come before the cast, because -1 as size_t would be a huge index.
        const std::string value =
            row.Word < 0 ? std::string()
                         : std::to_string(image_->PstnLineParams.Word[static_cast<std::size_t>(row.Word)]);
        ReportAddLine(Text("FormLtgPara", row.Key), value, 1);
    }
    extraLabelWidth_ = 0;
    EndBlock();
}

// Shared by GSM, UMTS and GPRS. The kind decides on the access point line, whether a zero operator
// code is printed and how the code is formatted; the caller supplies the matching heading and
// block.
void ReportWriter::ReportMobilePath(const std::string& name, const ::GsmPathBlock& path, MobilePath kind) {
    ReportAddLine(Text(PathSection, "WegCfg"), name, 0);
    ReportAddLine(Text(PathSection, "LabelGSMPin"), TextOf(path.Pin).empty() ? "" : PinMask, 1);
    if (main_.GofDeviceType) {
        ReportAddLine(Text(PathSection, "LabelAmthol"), TextOf(path.AmtholGsm), 2);
    }
    ReportAddLine(Text(PathSection, "LabelModemTyp"), KeyText(PathSection, ModemTypeKeys, path.ModemType), 3);
    ReportAddLine(Text(PathSection, "LabelModemPort"), Text("FrameSystem", "LabelErw2"), 4);
    if (kind == MobilePath::Gprs) {
        // The access point name comes from the image directly, not from the path block passed in.
        ReportAddLine(Text(PathSection, "LabelTxtApn"), TextOf(image_->GprsText), 1);
    }
    ReportAddLine(Text(PathSection, "LabelOpMode"), KeyText(PathSection, OperatingModeKeys, path.OpMode), 1);
    // GPRS prints the code even when it is 0; for GSM and UMTS a zero leaves the line out. UMTS
    // formats it as a signed 32-bit number, the others in the field's own type.
    if (kind == MobilePath::Gprs || path.OpCode != 0) {
        const std::string code = kind == MobilePath::Umts
                                     ? std::to_string(static_cast<std::int32_t>(path.OpCode))
                                     : std::to_string(path.OpCode);
        ReportAddLine(Text(PathSection, "LabelOpCode"), code, 1);
    }
    EndBlock();
}

// With DHCP on, only the host name is printed and the stored addresses are ignored; with DHCP off,
// address, mask and gateway are printed and the name is left out.
void ReportWriter::ReportWanAddresses(std::int32_t dhcp, std::string_view hostName,
                                      const std::uint8_t (&address)[4], const std::uint8_t (&mask)[4],
                                      const std::uint8_t (&gateway)[4]) {
    ReportAddLine(Text(PathSection, "ChBoxDhcpIP"), ReportYesNo(dhcp), 1);
    if (dhcp != 0) {
        ReportAddLine(Text(PathSection, "LabelDHCPName"), hostName, 1);
    } else {
        ReportAddLine(Text(PathSection, "LabelTCPAdr"), DottedAddress(address), 1);
        ReportAddLine(Text(PathSection, "LabelSubNetMask"), DottedAddress(mask), 1);
        ReportAddLine(Text(PathSection, "LabelGateway1"), DottedAddress(gateway), 1);
    }
}

std::string ReportWriter::LinkModeText(std::int32_t linkMode) const {
    return KeyText(PathSection, LinkModeKeys, linkMode);
}

void ReportWriter::ReportFirstWan() {
    // WanAddress1-3 are address, mask and gateway, WanAddress5 and 6 the DNS servers.
    const ::IpPathBlock& wan = image_->IpPathBlock;
    const ::SystemSettings& settings = image_->SystemSettings;
    // The serial port functions are collected so that the GMA and serial port lines below appear
    // only if at least one of the three ports has that use.
    const std::array<std::int32_t, 3> ports{settings.Com2Function, settings.Com3Function,
                                            settings.Com4Function};
    const auto portUsed = [&ports](std::int32_t use) {
        return std::find(ports.begin(), ports.end(), use) != ports.end();
    };
    extraLabelWidth_ = WanExtraLabelWidth;
    // Subtype 5 has two WANs, so the heading gets a "1" to tell this one apart.
    const bool twoWans = image_->SystemTypeWords.ConfigSubType == 5;
    ReportAddLine(Text(PathSection, "WegCfg"), main_.ConfigTypeNames[9] + (twoWans ? "1" : ""), 0);
    // An inactive path shows just the disabled text. Otherwise function and link mode share one
    // value, four spaces apart: TcpFct 1 with LanModeWan 2 joins the texts of "FctPPPoE" and
    // "LanMode10FD".
    const std::string mode = wan.TcpFctActive == 0 ? Text("FrameWegIpIntern", "WegDisabled")
                                                   : KeyText(PathSection, WanFunctionKeys, wan.TcpFct) +
                                                         "    " + LinkModeText(wan.LanModeWan);
    ReportAddLine(Text(PathSection, "LabelTCPActiv"), mode, 1);
    ReportWanAddresses(wan.DhcpIp, TextOf(wan.DhcpName), wan.WanAddress1, wan.WanAddress2, wan.WanAddress3);
    ReportAddLine(Text(PathSection, "ChBoxDhcpDNS"), ReportYesNo(wan.DhcpDns), 1);
    // DNS has its own DHCP switch, so a fixed address with automatic DNS, or the reverse, is
    // reported correctly line by line.
    if (wan.DhcpDns == 0) {
        ReportAddLine(Text(PathSection, "LabelDns1"), DottedAddress(wan.WanAddress5), 1);
        ReportAddLine(Text(PathSection, "LabelDns2"), DottedAddress(wan.WanAddress6), 1);
    }
    ReportAddLine(Text(PathSection, "LabelSourcePort"), std::to_string(wan.SourcePort), 1);
    ReportAddLine(Text(PathSection, "LabelRemotePort"), std::to_string(wan.TcpRPort), 1);
    // The panel interface line and the GMA line below print the same field, TcpGmaRPort, under
    // different labels, and both can appear in one report.
    if (image_->SystemFlagsTail.PanelInterface != 0) {
        ReportAddLine(Text(PathSection, "LabelRemotePAbi"), std::to_string(wan.TcpGmaRPort), 1);
    }
    if (portUsed(GmaPanelPort)) {
        ReportAddLine(Text(PathSection, "LabelRemotePGMA"), std::to_string(wan.TcpGmaRPort), 1);
    }
    if (portUsed(SerialOverIpPort)) {
        ReportAddLine(Text(PathSection, "LabelRemotePSerial"), std::to_string(wan.TcpSerialRPort), 1);
    }
    ReportAddLine(Text(PathSection, "ChBoxFireWall"), ReportYesNo(wan.FireWall), 1);
    ReportAddLine(Text(PathSection, "ChBoxPing"), ReportYesNo(wan.Ping), 1);
    ReportAddLine(Text(PathSection, "ChBoxDhcpNTP"), ReportYesNo(wan.DhcpNtp), 1);
    // The time server is listed only when DHCP does not supply it; the interval after it is
    // printed in both cases.
    if (wan.DhcpNtp == 0) {
        ReportAddLine(Text(PathSection, "LabelNtpServ"), TextOf(wan.NtpServer), 1);
    }
    ReportAddLine(Text(PathSection, "LabelNtpInterv"), std::to_string(wan.NtpInterval), 1);
    EndBlock();
    extraLabelWidth_ = 0;
}
