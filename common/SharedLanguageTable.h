#pragma once

#include "common/LanguageTexts.h"
#include "common/ini/IniCache.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

// What a reader takes from a language file (`read`), read once for each state of the file's
// contents and shared by every reader of the same file: a window or session opened again and again
// does not look up its texts each time.
template <typename Table>
Table SharedLanguageTable(const std::filesystem::path& languageFile, Table (*read)(const LanguageTexts&)) {
    struct Read {
        std::shared_ptr<IniFile> File;
        std::uint64_t Revision = 0;
        Table Value;
    };
    static std::mutex lock;
    static std::map<std::pair<std::filesystem::path, Table (*)(const LanguageTexts&)>, Read> reads;
    const std::shared_ptr<IniFile> file = IniCache::Get(languageFile);
    const std::lock_guard guard(lock);
    Read& entry = reads[{languageFile, read}];
    if (entry.File != file || entry.Revision != file->Revision()) {
        entry = {file, file->Revision(), read(LanguageTexts(file))};
    }
    return entry.Value;
}
