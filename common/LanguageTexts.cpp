/*
 * Looks up texts in a parsed ini file and notes failed lookups in one set for the whole process.
 * The shorter Text and TextLines both end in the Text with a default, where the noting happens.
 * The set belongs to no object, so MissingKeys and ClearMissingKeys act on the misses of all
 * LanguageTexts objects.
 */
#include "common/LanguageTexts.h"

#include "common/ini/IniCache.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace {

std::mutex missingLock;
// Callers must hold missingLock for as long as they use the returned reference.
std::set<std::string>& MissingSet() {
    static std::set<std::string> missing;
    return missing;
}

} // namespace

LanguageTexts::LanguageTexts(const std::filesystem::path& file) : ini_(IniCache::Get(file)) {}

std::string LanguageTexts::Text(const std::string& section, const std::string& key) const {
    return Text(section, key, Missing);
}

std::string LanguageTexts::Text(const std::string& section, const std::string& key, const std::string& def) const {
    if (!ini_->ValueExists(section, key)) {
        const std::lock_guard guard(missingLock);
        // Being a set, it holds a key once however often it is missed.
        MissingSet().insert(section + "." + key);
        return def;
    }
    return ini_->ReadString(section, key, def);
}

std::string LanguageTexts::TextLines(const std::string& section, const std::string& key) const {
    return ExpandLineBreaks(Text(section, key));
}

std::string LanguageTexts::ExpandLineBreaks(std::string text) {
    std::replace(text.begin(), text.end(), '$', '\n');
    return text;
}

std::vector<std::string> LanguageTexts::MissingKeys() {
    const std::lock_guard guard(missingLock);
    return {MissingSet().begin(), MissingSet().end()};
}

void LanguageTexts::ClearMissingKeys() {
    const std::lock_guard guard(missingLock);
    MissingSet().clear();
}
