#pragma once

#include "tests/codec/FullConfiguration.h"
#include "tests/report/writer/ReportFixture.h"

#include <gmock/gmock.h>

#include <cstdlib>

// Keys of the system, PPP target, transmission path and IP blocks.
inline const std::vector<std::pair<std::string, std::vector<std::string>>>& SystemReportKeys() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> keys{
        {"MainForm", {"QXTYP_ISDN", "QXTYP_X31", "QXTYP_PSTN"}},
        {"PPP",
         {"LabelPPP", "LabelZielName", "LabelVbDir", "LabelProtok", "LabelAuth", "LabelVbTimeReport", "VbGehend",
          "VbKommend", "PrtkNone", "PrtkPAP", "PrtkCHAP", "PrtkCHAPPAP", "DNS_Get2", "DNS_Get1", "DNS_Set",
          "DNS_None", "ChBoxPermanet", "LabelMax", "LabeloDat", "ChBoxFirewall", "ChBoxPing", "LabelEinwKnt",
          "LabelDns", "LabelIPLoc", "LabelIPRem"}},
    };
    return keys;
}

class SystemReportFixture : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        moreKeys = SystemReportKeys();
        main.ConfigTypeNames = {"ISDN-Weg", "ISDN + GSM", "ISDN + IP", "IP + GSM", "Analog + GSM", "Analog + IP",
                                "Analog", "IP + GPRS", "ISDN + GPRS", "IP-Weg", "GSM-Weg", "UMTS + GSM"};
    }

    // A writer over the fixture files; Write() on it keeps the construction state readable.
    ReportWriter Writer() {
        WriteLanguage();
        texts = std::make_unique<LanguageTexts>(dir / "KorvelNG.txt");
        settings = std::make_unique<IniFile>(dir / "KorvelNG.ini");
        input.Image = image.get();
        input.Options = &options;
        input.Main = &main;
        input.Texts = texts.get();
        input.Settings = settings.get();
        return ReportWriter(input);
    }

    // Sets a value of the program settings file through the outside tool.
    void SetSetting(const std::string& section, const std::string& key, const std::string& value) {
        const std::string command = "crudini --set '" + (dir / "KorvelNG.ini").string() + "' '" + section + "' '" +
                                    key + "' '" + value + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    static std::string Dashes(std::size_t n) { return std::string(n, '-'); }
    static std::string Spaces(std::size_t n) { return std::string(n, ' '); }
    // A heading line of a label: 40 dashes, the label, dashes up to column 90.
    static std::string Heading(const std::string& label) {
        return (Dashes(40) + label + Dashes(50)).substr(0, ReportWriter::HeadingWidth);
    }
    // A value line with a label field of `width` characters.
    static std::string Row(const std::string& label, std::size_t width, const std::string& value) {
        return ReportWriter::Cell(label, width) + " : " + value;
    }

    // The lines from the heading with that label up to and with the empty line after the next block end.
    std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& label) const {
        return BlockOf(lines, Heading(label));
    }

    std::unique_ptr<LanguageTexts> texts;
    std::unique_ptr<IniFile> settings;
    ReportInput input;
};
