/*
 * Gives the report writer tests their language keys, the expected text of heading and value lines,
 * and a fixture that builds a ReportWriter over files in its directory. SetUp fills the key list
 * and the overrides first; a test then adjusts options, main or the settings file and calls
 * Writer(), which has the language file written, opens both files and points the writer's input at
 * them. The resulting lines are compared with Heading and Row, or cut into one section with Block.
 * Settings are best merged before Writer(), because that call creates the IniFile.
 */
#pragma once

#include "tests/codec/FullConfiguration.h"
#include "tests/report/writer/ReportFixture.h"

#include <gmock/gmock.h>

#include <cstdlib>

// Keys of the system, PPP target, transmission path and IP blocks.
inline const std::vector<std::pair<std::string, std::vector<std::string>>>& SystemReportKeys() {
    // Each entry pairs a section name with the keys below it. A key is unique just within its
    // section: LabelAllg stands under FormLtgPara, FrameALBox, PortForWarding and DHCPServer. The
    // names are single-byte text, so the o umlaut is written as \xf6; the escape ends there
    // because the r that follows is no hexadecimal digit. A letter from a to f in that place would
    // be read as part of the escape.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> keys{
        {"MainForm", {"QXTYP_ISDN", "QXTYP_X31", "QXTYP_PSTN"}},
        {"FrameSystem",
         {"LabelSystem", "LabelMeldung", "LabelTrennen", "CBoxMeldungNsl", "CBoxMeldungSMS",
          "CBoxMeldungVoice", "CBoxTrennenL_NSL", "CBoxTrennenL_SMS", "CBoxTrennenL_Voice",
          "CBoxTrennenS_NSL", "CBoxTrennenS_SMS", "CBoxTrennenS_Voice", "CBoxTrennenR_NSL",
          "CBoxTrennenR_SMS", "CBoxTrennenR_Voice", "CBoxTrennenPPP", "LabelRemoteTime", "Com_Keine",
          "Com_IO", "Com_Gsm", "Com_Serial", "Com_GMA", "Com_GPRS", "Com_UMTS", "GroupBoxCom", "LabelErw1",
          "LabelErw2", "LabelErw3", "LabelGMA", "LabelABI", "ChBoxAbiStoe", "LabelErw", "LabelBgAktiv",
          "LabelSU_ML", "LabelS1Erw", "LabelSpgStoer", "SpgStoerGesperrt", "SpgStoerStandard",
          "SpgStoerEinzel", "SpgCTec", "LabelUeberTragung", "UeberTrgGeraete", "UeberTrgfortl",
          "LabelMeldgSabo", "LabelQuittPortFkt", "QuittPNegativ", "QuittPPositiv", "LabelSchaltzeit",
          "LabelZeitBisStoe", "GroupBoxPSumm", "LabelPSumDelay", "ChBoxWeg1", "ChBoxWeg2", "ChBoxWeg1u2",
          "ChBoxNetz", "ChBoxBatt", "ChBoxS1", "ChBoxGMAS1", "ChBoxABIS1", "ChBoxLan2", "ChBoxKey",
          "CBoxZielRNrTest", "ChBoxTfr", "ChBoxSumLiSt\xf6r", "ChBoxSumRuhe", "GroupBoxAutoFkt",
          "ChBoxWLokal", "ChBoxWRemote", "LabelZielWWCnt", "LabelRetryCnt", "LabelDelayStart",
          "LabelDelayRetry", "LabelDelayEinzel", "LabelDtmfEingabePause", "LabelDtmfWaitOut",
          "LabelDtmfWaitIn", "ChBoxUsePSTNGsm", "ChBoxUseGsm", "LabelSoFkt", "LabelExtLedFkt", "ExtLedOff",
          "ExtLedOn", "ExtLedOnTAT", "ExtLedAuto", "LabelAlertIndTime"}},
        {"HagerErweiterung", {"Hager1"}},
        {"DaitemErweiterung", {"Daitem1"}},
        {"VdS2465Erweiterung", {"VdS2465_1", "VdS2465_2"}},
        {"ABIErweiterung", {"ABI_Prot", "ABI_Prot1", "ABI_Prot2"}},
        {"Erweiterung", {"EW_NONE", "EW_1_3", "EW_1_15"}},
        {"ZusatzBg",
         {"TYP_RUJ", "TYP_DAV", "TYP_PYV4", "TYP_ZAJ", "TYP_BYD", "TYP_PYV4EM", "TYP_MIW1", "TYP_MIW3"}},
        {"FrameWeg",
         {"WegCfg", "LabelProtok", "LabelWegNr", "LabelFreischalt1", "LabelFreischalt2", "LabelFreischalt3",
          "LabelSMSServAbs", "Proto_Diabled", "Proto_PTP", "Proto_BUS", "2WegDisabled", "2WegEnabled",
          "X31_Prtk_None", "X31_Prtk_Share", "MTypTC35", "MTypM20", "MTypMC55", "MTypAuto", "MTypHc25",
          "OpModeAuto", "OpModeManu", "OpModeManuAuto", "LabelX31Activ", "LabelX31Tei", "Auto",
          "LabelChanExt", "LabelX31TeiInt", "LabelPrtkInt", "LabelChanInt", "LabelAmthol", "LabelRingCnt",
          "ChBoxHTon", "LabelGSMPin", "LabelModemTyp", "LabelModemPort", "LabelTxtApn", "LabelOpMode",
          "LabelOpCode", "FctEth", "FctPPPoE", "LanModeAuto", "LanMode10HD", "LanMode10FD", "LanMode100HD",
          "LanMode100FD", "LabelTCPActiv", "ChBoxDhcpIP", "LabelDHCPName", "LabelTCPAdr", "LabelSubNetMask",
          "LabelGateway1", "ChBoxDhcpDNS", "LabelDns1", "LabelDns2", "LabelSourcePort", "LabelRemotePort",
          "LabelRemotePAbi", "LabelRemotePGMA", "LabelRemotePSerial", "ChBoxFireWall", "ChBoxPing",
          "ChBoxDhcpNTP", "LabelNtpServ", "LabelNtpInterv"}},
        {"FormLtgPara",
         {"LtgParaName", "LabelSpgMessung", "LabelRuheLow", "LabelPegelOffen", "LabelRuheHigh", "LabelAllg",
          "LabelRingPulseCnt", "LabelRingPulsePause", "LabelDelay", "LabelTimeLtgBel", "LabelTimeLtgBelHTon",
          "LabelTimeDialedHTon", "LabelAmtHPause", "LabelBesetzt", "LabelHTonBusyTime",
          "LabelHTonBusyToleranz", "LabelHTonBusyCnt", "LabelRufzeichen", "LabelHTonFreeTime",
          "LabelHTonFreeToleranz", "LabelHTonFreeBelCnt"}},
        {"FrameWegIpIntern",
         {"WegDisabled", "WegPPPRouter", "WegIPRouter", "WegVPN", "WegWAN", "WegSwitch", "WegCfg",
          "LabelTCPActiv", "LabelTCPAdr", "LabelSubNetMask", "ChBoxFireWall", "ChBoxPing", "LabelPPPZiel",
          "GroupBoxPing", "LabelInt", "LabelVersuche", "LabelPause", "LabelCheckAdr", "TabSheetVPN1",
          "TabSheetVPN2", "LabelVPNTyp", "VPNTYP_OFF", "VPNTYP_STATIC", "VPNTYP_DYNAMIC", "VPNTYP_REDUNDANZ",
          "LabelVPNZielAdr", "LabelServerName", "LabelClientPort", "LabelVPNIndent", "LabelVPNAuthKey",
          "LabelVPNKey", "LabelKeyLen", "VPNKEYLEN_128", "VPNKEYLEN_256", "LabelNetzName", "LabelVPNSub1Adr",
          "LabelVPNSub1Mask", "LabelVPNSub2Adr", "LabelVPNSub2Mask"}},
        {"FrameALBox", {"LabelAllg", "LabelPort", "LabelMaxVbDauer", "LabelNetzAdr", "LabelSubNetMask"}},
        {"PortForWarding",
         {"TxtPrtk1", "TxtPrtk2", "LabelAllg", "LabelPrtkl", "LabelPort1", "LabelIpAdr", "LabelTxt1",
          "LabelPort2"}},
        {"DHCPServer",
         {"LabelAllg", "LabelOwnIp", "LabelSubAdr", "LabelBerVonAdr", "LabelBerBisAdr", "LabelIpAdr",
          "LabelMacAdr", "LabelName", "LabelAdrFix"}},
        {"Fernzu",
         {"LabelFernzugang", "LabelFreigabeL", "LabelRufNr", "LabelRufQuitt", "LabelNSL", "LabelFernzu",
          "LabelRemoteZiel", "LabelAdr", "LabelABI", "LabelGMA", "LabelGMAHager", "LabelGMADaitem",
          "LabelMSN", "LabelPTPDuwa", "LabelRRuf", "LabelFreigImmer", "LabelPPP", "OhneQuitt", "TonQuitt",
          "RemoteNie", "RemoteCfg", "LabelFreigabeG", "FernZuAbi", "FernZuGma"}},
        {"PPP",
         {"LabelPPP", "LabelZielName", "LabelVbDir", "LabelProtok", "LabelAuth", "LabelVbTimeReport",
          "VbGehend", "VbKommend", "PrtkNone", "PrtkPAP", "PrtkCHAP", "PrtkCHAPPAP", "DNS_Get2", "DNS_Get1",
          "DNS_Set", "DNS_None", "ChBoxPermanet", "LabelMax", "LabeloDat", "ChBoxFirewall", "ChBoxPing",
          "LabelEinwKnt", "LabelDns", "LabelIPLoc", "LabelIPRem"}},
    };
    // The table is built on the first call and lives until the program ends, so the reference
    // stays valid. It is const; a fixture that wants more keys copies it first.
    return keys;
}

// The parentheses matter: with braces the compiler would take n and the character as a list of two
// characters. A count of zero gives an empty string.
inline std::string Dashes(std::size_t n) { return std::string(n, '-'); }
inline std::string Spaces(std::size_t n) { return std::string(n, ' '); }
// A heading line of a label: 40 dashes, the label, dashes up to column 90.
inline std::string Heading(const std::string& label) {
    // Fifty dashes on the right are enough for an empty label: 40 + 0 + 50 is just 90. A label of
    // 10 characters makes 100 before the cut and keeps 40 dashes on its right. A label longer than
    // 50 characters loses its own end.
    return (Dashes(40) + label + Dashes(50)).substr(0, ReportWriter::HeadingWidth);
}
// A value line with a label field of `width` characters.
inline std::string Row(const std::string& label, std::size_t width, const std::string& value) {
    // The label goes through the writer's own Cell, so expected and printed rows follow one
    // padding rule. The value is appended as it is, neither padded nor cut. For example, "Port"
    // with width 6 and value "80" gives the label, two spaces of padding, " : " and "80".
    return ReportWriter::Cell(label, width) + " : " + value;
}

// Owns the text and settings objects that the writer's input refers to by raw pointer. A second
// call of Writer() replaces both and destroys the ones an earlier writer was given, so a test
// should be done with one writer before it asks for the next.
class SystemReportFixture : public ReportFixture {
protected:
    // The base runs first because the assignments below replace whole members; in the other order,
    // whatever the base sets up there would win.
    void SetUp() override {
        ReportFixture::SetUp();
        // This is a copy of the shared table, so a derived fixture can append its own keys without
        // changing what other tests see.
        moreKeys = SystemReportKeys();
        // Fixed words for yes and no let the tests spell out expected lines literally. The names
        // have the form section, dot, key.
        overrides = {{"Report.StrJa", "ja"}, {"Report.StrNein", "nein"}};
        main.ConfigTypeNames = {"ISDN-Weg", "ISDN + GSM", "ISDN + IP", "IP + GSM", "Analog + GSM", "Analog + IP",
                                "Analog", "IP + GPRS", "ISDN + GPRS", "IP-Weg", "GSM-Weg", "UMTS + GSM"};
    }

    // A writer over the fixture files; Write() on it keeps the construction state readable.
    ReportWriter Writer() {
        // Comes before LanguageTexts is given the path, so that the language file is in place when
        // it is opened. Changes to the key list or the overrides therefore belong before the call
        // of Writer().
        WriteLanguage();
        texts = std::make_unique<LanguageTexts>(dir / "KorvelNG.txt");
        settings = std::make_unique<IniFile>(dir / "KorvelNG.ini");
        // The input takes addresses, not copies. Later changes to options or main are visible
        // through it, but a test that puts another object into image must call Writer() again, or
        // the input keeps the old address.
        input.Image = image.get();
        input.Options = &options;
        input.Main = &main;
        input.Texts = texts.get();
        input.Settings = settings.get();
        // The writer is constructed directly in the caller's variable, so its type needs no copy
        // or move for this.
        return ReportWriter(input);
    }

    // Merges the values into the program settings file through the outside tool.
    void SetSettings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values) {
        // Builds one section as plain ini text: section "A" with the pair "B", "1" becomes "[A]"
        // and "B = 1" on two lines. Names and values are written without escaping, so they must
        // not contain line breaks.
        std::string ini = "[" + section + "]\n";
        for (const auto& [key, value] : values) {
            ini += key + " = " + value + "\n";
        }
        // The values pass through a file because the tool reads what it merges from its standard
        // input.
        TempDir::WriteFile(dir / "merge.ini", ini);
        // The single quotes keep a path with spaces together as one shell argument. A merge
        // changes the named keys and leaves the other settings in the file, so several calls add
        // up. The tool must be on the search path of the shell.
        const std::string command =
            "crudini --merge '" + (dir / "KorvelNG.ini").string() + "' < '" + (dir / "merge.ini").string() + "'";
        // The result is zero just when the shell ran and the tool succeeded. A failed ASSERT
        // leaves this method alone, not the calling test, and needs the method to return void.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The lines from the heading with that label up to and with the empty line after the next block end.
    std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& label) const {
        // The whole heading line is compared, so the label has to be given exactly as it is
        // printed, not as a part of it.
        return BlockOf(lines, Heading(label));
    }

    // Both are null until Writer() has run.
    std::unique_ptr<LanguageTexts> texts;
    std::unique_ptr<IniFile> settings;
    // Filled by Writer() and owning nothing; it is a member so that the addresses it carries can
    // still be looked at after the writer was made.
    ReportInput input;
};
