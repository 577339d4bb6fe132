// Arbitrary bytes as a settings file and as a language file: every section and key is read
// back (the values of the first keys only: each look-up walks the file), one value is written and
// the file read again, in a folder in memory.
#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::filesystem::path gFile;
constexpr int KeysReadBack = 64;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFile = MakeFuzzTempFolder() / "KorvelNG.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(gFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        IniFile ini(gFile);
        int keys = 0;
        for (const std::string& section : ini.ReadSections()) {
            for (const auto& [key, value] : ini.ReadSectionValues(section)) {
                if (++keys > KeysReadBack) {
                    break;
                }
                ini.ReadInteger(section, key, 0);
                ini.ReadBool(section, key, false);
                ini.ValueExists(section, key);
            }
            ini.ReadSection(section);
        }
        ini.WriteString("Fuzz", "Key", "Wert");
        ini.Reload();
        if (ini.ReadString("Fuzz", "Key", "") != "Wert") {
            __builtin_trap();
        }
    }
    LanguageTexts texts(gFile);
    for (const char* key : {"Titel", "MsgNoFile", "Text"}) {
        texts.Text("Allg", key);
        texts.TextLines("Allg", key);
    }
    LanguageTexts::ClearMissingKeys();
    return 0;
}
