/*
 * Reads the program settings from an ini file and writes back entries the file lacks, both driven
 * by tables, so a new setting or default is a new row. Read goes through ReadRows and then applies
 * the forced HlpDskChk; ReadRows carries a default in each row and so does not depend on the
 * writers having run. The two writers are static and change the ini file alone.
 */
#include "shell/MainSettings.h"

#include "common/ini/IniFile.h"

#include <vector>

namespace {

struct SettingRow {
    const char* section;
    const char* key;
    // Kept as text because it takes the same way through ParseInteger as a value from the file.
    const char* def;
    // Null sends the value to MiwSchwellwert[index] instead, as a pointer to an int member cannot
    // name one element of an array; such a row must give an index from 0 to 2.
    int MainSettings::*field;
    int index = -1; // for the three MIW thresholds
};

// In the order they are read.
const SettingRow SettingRows[] = {
    {"Log", "Aktiv", "0", &MainSettings::LogLevel},
    {"Log", "AnzSend", "5", &MainSettings::LogAnzSend},
    {"Log", "WriteDirect", "0", &MainSettings::LogWriteDirect},
    {"Sonderfunktion", "SoAktiv ", "0", &MainSettings::SpecialMode},
    {"ServiceCenter", "Aktiv ", "0", &MainSettings::ServiceCenterMenu},
    {"System", "HlpDskChk", "1", &MainSettings::HlpDskChk},
    {"Log", "DateBuild", "0", &MainSettings::DateBuild},
    {"ServiceCenter", "AutoStore", "1", &MainSettings::AutoStore},
    {"Sonderfunktion", "Sprachumschaltung", "0", &MainSettings::Sprachumschaltung},
    {"Sonderfunktion", "Linienbuendelung", "0", &MainSettings::Linienbuendelung},
    {"Sonderfunktion", "AlarmBox", "0", &MainSettings::AlarmBoxMode},
    {"Sonderfunktion", "AlarmBoxPort", "53240", &MainSettings::AlarmBoxPort},
    {"Sonderfunktion", "MIWSchwellwert1", "15", nullptr, 0},
    {"Sonderfunktion", "MIWSchwellwert2", "15", nullptr, 1},
    {"Sonderfunktion", "MIWSchwellwert3", "15", nullptr, 2},
    {"Sonderfunktion", "ZAJSchwellwertA", "15", &MainSettings::ZajSchwellwertA},
    {"Sonderfunktion", "ZAJSchwellwertR", "6", &MainSettings::ZajSchwellwertR},
    {"Sonderfunktion", "ZAJRuheFkt", "0", &MainSettings::ZajRuheFkt},
};

struct DefaultRow {
    const char* section;
    const char* key;
    const char* value;
};

const DefaultRow DefaultRows[] = {
    {"Doku", "Handbuch", "Handbuch.pdf"}, {"Doku", "Montage", "Montage.pdf"},
    {"Doku", "Fehler", "Analyse.pdf"},    {"Doku", "History", "History.pdf"},
    {"GSM", "Rot", "30"},                 {"GSM", "Gelb", "38"},
    {"GSM", "Grün", "100"},               {"GSM", "RotHinterg", "2"},
    {"GSM", "GelbHinterg", "2"},          {"GSM", "GrünHinterg", "2"},
};

struct ServiceCentreRow {
    const char* section;
    // When neither this key nor the same key with // in front is found, both writes are made.
    const char* lookedUp;
    DefaultRow writes[2];
};

// ServTxt3 is stored switched off: its row looks up ServTxt3 and //ServTxt3, then writes
// //ServTxt3, which the second lookup is there to find on the next pass.
const ServiceCentreRow ServiceCentreRows[] = {
    {"Server", "ServTxt5", {{"Server", "ServTxt5", "Anyway"}, {"Server", "Serv_AnyWay", "090032669002"}}},
    {"ServerPstn",
     "ServTxt1",
     {{"ServerPstn", "ServTxt1", "Vodafone"}, {"ServerPstn", "Serv_VODAFONE", "01722278020"}}},
    {"ServerPstn", "ServTxt2", {{"ServerPstn", "ServTxt2", "T-COM"}, {"ServerPstn", "Serv_TCOM", "01712092522"}}},
    {"ServerPstn",
     "ServTxt3",
     {{"ServerPstn", "//ServTxt3", "Swisscom"}, {"ServerPstn", "//Serv_SWISSCOM", "0900900941"}}},
    {"ServerPstn", "ServTxt4", {{"ServerPstn", "ServTxt4", "E-Plus"}, {"ServerPstn", "Serv_EPLUS", "01771167"}}},
    {"ServerPstn",
     "ServTxt5",
     {{"ServerPstn", "ServTxt5", "Anyway"}, {"ServerPstn", "Serv_AnyWay", "090032669002"}}},
};

// Passed as the default and compared with the answer, so an entry whose value is itself ** counts
// as absent.
constexpr const char* Missing = "**";

bool IsMissing(const IniFile& ini, const char* section, const std::string& key) {
    return ini.ReadString(section, key, Missing) == Missing;
}

} // namespace

QString MainSettings::Read(const IniFile& ini) {
    const QString error = ReadRows(ini);
    // Comes after ReadRows, whose HlpDskChk row overwrites the field, and also runs when reading
    // stopped early.
    if (HlpDskChkForced) {
        HlpDskChk = 1;
    }
    return error;
}

QString MainSettings::ReadRows(const IniFile& ini) {
    for (const auto& row : SettingRows) {
        const std::string text = ini.ReadString(row.section, row.key, row.def);
        int value = 0;
        // With AnzSend set to abc, LogLevel already has its new value, LogAnzSend and the fields
        // of the later rows keep their old ones, and the message quotes abc.
        if (!IniFile::ParseInteger(text, value)) {
            return QString("'%1' ist kein gültiger ganzzahliger Wert").arg(QString::fromStdString(text));
        }
        if (row.field) {
            this->*row.field = value;
        } else {
            MiwSchwellwert[row.index] = value;
        }
    }
    return {};
}

void MainSettings::WriteMissingDefaults(IniFile& ini) {
    for (const auto& row : DefaultRows) {
        if (IsMissing(ini, row.section, row.key)) {
            ini.WriteString(row.section, row.key, row.value);
        }
    }
}

void MainSettings::WriteMissingServiceCentres(IniFile& ini) {
    for (const auto& row : ServiceCentreRows) {
        if (IsMissing(ini, row.section, row.lookedUp) &&
            IsMissing(ini, row.section, std::string("//") + row.lookedUp)) {
            for (const auto& write : row.writes) {
                ini.WriteString(write.section, write.key, write.value);
            }
        }
    }
}
