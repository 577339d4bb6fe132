// Arbitrary bytes as the contents of a settings file and of a language file: every section and
// key is read back (the values of the first keys only) and each key listed is found again.
#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int KeysReadBack = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view contents(reinterpret_cast<const char*>(data), size);
    auto ini = std::make_shared<IniFile>("KorvelNG.txt", contents);
    int keys = 0;
    for (const std::string& section : ini->ReadSections()) {
        if (!ini->SectionExists(section)) {
            __builtin_trap();
        }
        for (const auto& [key, value] : ini->ReadSectionValues(section)) {
            if (++keys > KeysReadBack) {
                break;
            }
            if (!ini->ValueExists(section, key)) {
                __builtin_trap();
            }
            ini->ReadString(section, key, "");
            ini->ReadInteger(section, key, 0);
            ini->ReadBool(section, key, false);
        }
        ini->ReadSection(section);
    }
    const LanguageTexts texts(ini);
    for (const char* key : {"Titel", "MsgNoFile", "Text"}) {
        texts.Text("Allg", key);
        texts.TextLines("Allg", key);
    }
    LanguageTexts::ClearMissingKeys();
    return 0;
}
