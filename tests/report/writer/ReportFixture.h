/*
 * Runs the report writer over a configuration held in memory and gives the test its lines. SetUp
 * zeroes the configuration, the test changes the members it needs, and Write turns them into
 * language and selection files in a temporary directory, loads these and calls WriteReport. The
 * tests then cut the result into blocks or count lines. Write can be called repeatedly in one test
 * and picks up the members as they are at that moment.
 */
#pragma once

#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "model/OptionBlock.h"
#include "report/writer/ReportWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Keys the report reads, each with its own "Section.Key" as text in the fixture language file.
inline const std::vector<std::pair<std::string, std::vector<std::string>>>& ReportFixtureKeys() {
    // Built on the first call and shared from then on. A key that is not listed here or in
    // moreKeys never reaches the language file, not even with an entry in overrides.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> keys{
        {"Report",
         {"CfgAnsicht", "Allgemeines", "KndName", "UserName", "QxTyp", "TxtBlockEnde", "StrJa", "StrNein",
          "CfgAnsagen", "Passwoerter", "PassText", "LSp1", "LSp2", "LSp3", "LSp5", "LSp6", "LSp7", "LSp8", "LSp9",
          "LSp10", "LSp11", "LSp13", "LSp12", "LSp12a", "LSp12b", "LSp12c",
          "NslCfg", "LiFktCfg", "TxtSumPortFrei", "SmsCfg", "VoiceCfg"}},
        {"MainForm", {"QXTYP_IP", "QXTYP_GSM", "QXTYP_GPRS", "QXTYP_UMTS", "QXTYP_ISDN", "QXTYP_X31", "QXTYP_PSTN"}},
        {"Kunde",
         {"LabelKunde", "LabelKndName", "LabelFirma", "LabelStrasse", "LabelPlz", "LabelOrt", "LabelFernzu",
          "LabelAnlNr", "LabelTelNr", "LabelFax", "LabelHandy", "LabelEMail", "LabelMemo"}},
        {"EinzelMelder", {"LabelEinzelMelder", "ChBoxNak", "ChBoxTrfErr", "ChBoxNslOne", "LabelZiele"}},
        {"FormErwCfg",
         {"FormName", "ChBoxPrimAlter", "ChBoxStoerR", "ChBoxLiNr", "ChBoxRoVorl", "ChWartHlpdsk", "ChBoxVirtLi",
          "ChBoxLiVerz", "ChBoxNakPort", "ChBoxBereich", "ChBoxLiFkt", "ChBoxLiBlocken", "ChBoxLiBlockenAll",
          "ChBoxBYD", "ChBoxStoerR_KWOD", "ChBoxBlockSts", "ChBoxDNSName"}},
        {"Passwort", {"LabelRetry", "LabelLockTime"}},
        {"WartungsPara", {"LabelTimeMax", "LabelTimeLead", "LabelTimeEnlarge"}},
        {"Linie",
         {"LabelLinien",     "RepLabelSoFkt",   "RepLabelAbSchaltb", "LabelBez",          "LabelTyp",
          "LabelCode",       "LabelEinZiel",    "LabelZiele",        "LabelSMSText",      "LabelAnsage",
          "LabelDTMF",       "RepLabelVirtLi",  "LabelAusl",         "LabelOnlyOne",      "RepLLiVerz",
          "LabelNak",        "LabelAlertInd",   "RepLabelBereich",   "RepLabelScharf",    "LabelNegiert",
          "LabelLiNr",       "RepLabelSirene",  "TxtKeine",          "TxtAusl",           "TxtRuhe",
          "TxtBeide",        "TxtKurzschluß",   "Txt40%Arbeit/RuheStrom", "Txt100%ArbeitsStrom",
          "Txt100%RuheStrom", "Label10K",       "TextSabo",          "MIW_Fkt_NONE",      "MIW_Fkt1",
          "MIW_Fkt2",        "MIW_Fkt3",        "MIW_BMA",           "MIW_DiodenMelder",  "MIW_FrequenzMelder",
          "TxtBMA",          "ChLtgCheck",      "ChBoxPulse",        "TxtStandard",       "TxtFreiFern",
          "TxtScharf",       "TxtSchaltP",      "TxtBlockS",         "TxtUeberf",         "TxtVerschluss",
          "TxtSabo",         "TxtSaboRück",     "TxtGV",             "TxtWartung",        "LabelLiFkt",
          "LabelPort",       "LabelTimeSek",    "LabelTimeMin",      "LabelFreigZeit",    "LabelUBereich",
          "ChBoxDisKamera",  "LabelSaboRueck",  "StrSoFktMl",        " "}},
        {"LinieBMAPara",
         {"WiderStandWert1", "WiderStandWert2", "WiderStandWert3", "LabelAbWiderstand", "ChBoxPuls", "ChBoxPol",
          "ChBoxOption1"}},
        {"LinieZAJMessPara", {"LabelAlarmSpg"}},
        {"Ports",
         {"LabelPorts", "LabelBez", "LabelNsl", "LabelHlpdsk", "LabelTime", "LabelInvers", "LabelFkt",
          "LabelBereich", "GroupBoxPSumm", "MIWTxtNegQuitt", "StrPortFktDefault", "StrPortFktIntern",
          "StrPortFktFreiRem", "StrPortFktScharf", "StrPortFktScharfbereit", "StrPortFktSabo", "StrPortFktSum",
          "StrPortFktQuitt", "StrPortFktGsmPowerD", "StrPortFktAlarmBox", "StrPortFktSirene",
          "DefautTxtStörung", "DefautTxtQuittung", "DefautTxtFernschalten", "StrVerzoegerung"}},
        {"FrameSystem",
         {"LabelPSumDelay", "ChBoxWeg1", "ChBoxWeg2", "ChBoxWeg1u2", "ChBoxNetz", "ChBoxBatt", "ChBoxS1",
          "CBoxZielRNrTest", "ChBoxLan2", "ChBoxKey", "ChBoxTfr", "ChBoxSumLiStör"}},
    };
    return keys;
}

// Writes one report over a zeroed configuration; tests fill what they need.
class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing comes first, since it would also wipe the NSL modes set below.
        Clear(*image);
        Clear(options);
        // As a new configuration holds them: no line sends an NSL message.
        for (LineNslEntry& nsl : image->LineNslTable) {
            nsl.Mode = 255;
        }
        main.ConfigTypeTexts = {"ISDN", "ISDNGSM", "ISDNIP", "IPGSM", "PSTNGSM", "PSTNIP",
                                "PSTN", "IPGPRS", "ISDNGPRS", "IP", "GSM", "UMTSGSM"};
        main.ConfigSubTypeTexts = {"Kein", "Intranet", "Secure", "CDM", "VID", "DIP"};
        // Gives the tests 1024 empty names, so they can assign one by index, up to 1023, without
        // resizing.
        announcements.assign(1024, "");
    }

    // "Section.Key" as text, except the left-out and the overridden keys.
    void WriteLanguage() {
        std::string text;
        for (const auto& [section, keys] : ReportFixtureKeys()) {
            text += SectionText(section, keys);
        }
        // Appended after the fixed sections. A section named in both lists appears twice in the
        // file, each time with its own header and keys.
        for (const auto& [section, keys] : moreKeys) {
            text += SectionText(section, keys);
        }
        // The source texts are UTF-8. The conversion matters for keys such as "TxtSaboRück", whose
        // "ü" is two bytes there and one in the file.
        TempDir::WriteFile(dir / "KorvelNG.txt", Utf8ToCp1252(text));
    }

    std::string SectionText(const std::string& section, const std::vector<std::string>& keys) const {
        std::string text = "[" + section + "]\r\n";
        for (const std::string& key : keys) {
            const std::string name = section + "." + key;
            // Tested before the overrides, so a key named in both is left out. The line is missing
            // altogether, which is different from a key with an empty text.
            if (leftOut.contains(name)) {
                continue;
            }
            // The word "override" is special only after a member function's declarator, so it is a
            // valid variable name here.
            const auto override = overrides.find(name);
            // For section "Report" and key "StrJa" this gives "StrJa=Report.StrJa", or the
            // replacement text if there is one.
            text += key + "=" + (override != overrides.end() ? override->second : name) + "\r\n";
        }
        return text;
    }

    ReportResult Write() {
        // Written anew on every call, so changes to overrides, leftOut or moreKeys between two
        // reports take effect.
        WriteLanguage();
        // Asks whether a selection is set, not whether it has content: an empty string still
        // writes a file with the bare section header. Without a selection, a file from an earlier
        // call stays as it is.
        if (selection) {
            TempDir::WriteFile(dir / "Korv_Cfg.ini", "[ReportForm]\r\n" + *selection);
        }
        // The input below only points to these three objects, so they have to live until
        // WriteReport has returned.
        const LanguageTexts texts(dir / "KorvelNG.txt");
        const IniFile blockSelection(dir / "Korv_Cfg.ini");
        // Write does not create this file; a test that needs settings has to put it into dir
        // beforehand.
        const IniFile settings(dir / "KorvelNG.ini");
        ReportInput input;
        input.Image = image.get();
        input.Options = &options;
        input.Main = &main;
        input.Texts = &texts;
        // A selection set by a test has no effect unless GofDeviceType is true, because the writer
        // gets a null pointer otherwise.
        input.BlockSelection = main.GofDeviceType ? &blockSelection : nullptr;
        input.Settings = &settings;
        input.AnnouncementNames = announcements;
        // A fixed time makes the report repeatable. The values after the year are below ten, so a
        // missing leading zero in date or time would show.
        input.Clock = [] { return ReportTime{2024, 3, 5, 7, 8, 9, "CET"}; };
        input.ShortDateFormat = "dd.MM.yyyy";
        input.LongTimeFormat = "HH:mm:ss t";
        return WriteReport(input);
    }

    // The lines of the block whose heading has that title, up to and with the empty line after its end.
    static std::vector<std::string> BlockOf(const std::vector<std::string>& lines, const std::string& heading) {
        // An empty result means that the heading is not in the report, which is how tests check
        // that a block is absent. The heading must match the whole line.
        const auto begin = std::find(lines.begin(), lines.end(), heading);
        if (begin == lines.end()) {
            return {};
        }
        // Every block ends with the same line, so the search starts at the heading. With the
        // heading at index 5 and the end at 9, the result holds index 5 to 10. If no end line
        // follows, it runs to the end of the report.
        const auto end = std::find(begin, lines.end(), BlockEnd);
        return {begin, end == lines.end() ? end : std::min(end + 2, lines.end())};
    }

    // Counts whole lines that are equal, not lines containing the text. The cast allows comparing
    // the signed result with unsigned numbers.
    static std::size_t Count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    // "Report.TxtBlockEnde" is 19 characters: 40 + 19 + 31 = 90.
    static inline const std::string BlockEnd = std::string(40, '-') + "Report.TxtBlockEnde" + std::string(31, '-');

    TempDir dir;
    // The configuration stays at one address for the whole test, so references to its records
    // remain valid across several writes.
    std::unique_ptr<ConfigImage> image = std::make_unique<ConfigImage>();
    OptionBlock options{};
    ReportMainItems main;
    std::vector<std::string> announcements;
    // Keys of one test file's blocks; a section may repeat one of ReportFixtureKeys().
    std::vector<std::pair<std::string, std::vector<std::string>>> moreKeys;
    // Full names in the form "Section.Key", as in overrides; a bare key would match nothing.
    std::set<std::string> leftOut;
    std::map<std::string, std::string> overrides;
    std::optional<std::string> selection; // body of [ReportForm] in Korv_Cfg.ini
};
