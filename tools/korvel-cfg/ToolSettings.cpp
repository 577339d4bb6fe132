/*
 * Fills a ToolSettings from the settings file in two steps. The table rows are read as text,
 * parsed strictly and handed to each row's setter; the first bad value ends the reading with a
 * message, and the rows before it have already taken effect. The password settings follow, with
 * the values already in the structure as their defaults.
 */
#include "tools/korvel-cfg/ToolSettings.h"

#include "common/ini/IniFile.h"

#include <functional>

namespace {

// The default is text because it goes through the same integer check as a value from the file. A
// new whole-number setting needs only a row with a setter.
struct SettingRow {
    const char* section;
    const char* key;
    const char* def;
    std::function<void(ToolSettings&, int)> take;
};

// The rows of the program's settings table that change what is read or written, in its order.
const SettingRow SettingRows[] = {
    {"Sonderfunktion", "SoAktiv ", "0", [](ToolSettings& s, int v) { s.Codec.SpecialMode = v != 0; }},
    {"Sonderfunktion", "AlarmBox", "0", [](ToolSettings& s, int v) { s.Codec.AlarmBoxMode = v != 0; }},
    {"Sonderfunktion", "AlarmBoxPort", "53240", [](ToolSettings& s, int v) { s.AlarmBoxPort = v; }},
    {"Sonderfunktion", "MIWSchwellwert1", "15", [](ToolSettings& s, int v) { s.Codec.MiwThresholds[0] = v; }},
    {"Sonderfunktion", "MIWSchwellwert2", "15", [](ToolSettings& s, int v) { s.Codec.MiwThresholds[1] = v; }},
    {"Sonderfunktion", "MIWSchwellwert3", "15", [](ToolSettings& s, int v) { s.Codec.MiwThresholds[2] = v; }},
    {"Sonderfunktion", "ZAJSchwellwertA", "15", [](ToolSettings& s, int v) { s.Codec.ZajThresholdA = v; }},
    {"Sonderfunktion", "ZAJSchwellwertR", "6", [](ToolSettings& s, int v) { s.Codec.ZajThresholdR = v; }},
};

} // namespace

std::string ReadToolSettings(const std::filesystem::path& file, ToolSettings& settings) {
    const IniFile ini(file);
    if (!ini.Exists()) {
        return "Einstellungsdatei fehlt: " + file.string();
    }
    for (const SettingRow& row : SettingRows) {
        const std::string text = ini.ReadString(row.section, row.key, row.def);
        int value = 0;
        if (!IniFile::ParseInteger(text, value)) {
            return "'" + text + "' ist kein gültiger ganzzahliger Wert";
        }
        row.take(settings, value);
    }
    // These defaults come from the caller's structure, not from a table, so the initialisers of
    // ToolSettings decide them.
    settings.Slot2Password = ini.ReadString("Pwd", "NeuKonfigPasswort2", settings.Slot2Password);
    settings.PasswordRetries = ini.ReadInteger("Pwd", "Versuche", settings.PasswordRetries);
    settings.PasswordLockTime = ini.ReadInteger("Pwd", "Sperrzeit", settings.PasswordLockTime);
    // An empty message tells the caller that all went well.
    return {};
}
