/*
 * Finds files by folder and name pattern and gives them DOS attribute bits. Open reads the whole
 * folder into a sorted list, and Next, NextPlain and HasPlain work on that list, so files added or
 * removed later do not change a running search. A new Open or Close discards it.
 */
#include "server/FileSearch.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <limits>
#include <sys/stat.h>

namespace {

bool SameLetter(char a, char b) {
    // tolower is undefined for most negative char values, which names with umlauts can hold; hence
    // the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool Matches(const char* name, const char* pattern) {
    for (; *pattern != '\0'; ++pattern, ++name) {
        if (*pattern == '*') {
            // The star is tried against nothing first, then one more character at a time: 'a*c' on
            // 'abc' fails with rest 'bc' and succeeds with 'c'.
            for (const char* rest = name;; ++rest) {
                if (Matches(rest, pattern + 1)) {
                    return true;
                }
                if (*rest == '\0') {
                    return false;
                }
            }
        }
        if (*name == '\0' || (*pattern != '?' && !SameLetter(*name, *pattern))) {
            return false;
        }
    }
    return *name == '\0';
}

std::uint32_t AttributesOf(const std::string& name, const struct stat& status) {
    std::uint32_t attributes = AttributeArchive;
    if (S_ISDIR(status.st_mode)) {
        attributes |= AttributeDirectory;
    } else if (!S_ISREG(status.st_mode)) {
        attributes |= AttributeDevice;
    }
    if (name.starts_with('.')) {
        attributes |= AttributeHidden;
    }
    if ((status.st_mode & S_IWUSR) == 0) {
        attributes |= AttributeReadOnly;
    }
    return attributes;
}

} // namespace

bool IsPlainFile(const FoundFile& file) {
    constexpr std::uint32_t NotPlain =
        AttributeDirectory | AttributeHidden | AttributeSystem | AttributeDevice | AttributeOffline;
    return (file.Attributes & NotPlain) == 0 && file.Size <= std::numeric_limits<std::uint32_t>::max();
}

bool MatchesPattern(const std::string& name, const std::string& pattern) {
    return Matches(name.c_str(), pattern == "*.*" ? "*" : pattern.c_str());
}

bool FileSearch::Open(const std::string& pattern) {
    Close();
    const std::size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash);
    const std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    // A pattern like '/x' leaves the folder empty, which means the root; the path for stat below
    // still becomes '/x'.
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat status {};
        // stat follows links, so a link counts as its target, and an entry whose target is gone is
        // left out.
        if (name == "." || name == ".." || !MatchesPattern(name, namePattern) ||
            ::stat((folder + "/" + name).c_str(), &status) != 0) {
            continue;
        }
        matches_.push_back({name, AttributesOf(name, status), static_cast<std::uint64_t>(status.st_size)});
    }
    ::closedir(dir);
    // readdir gives no fixed order; sorting makes repeated searches of an unchanged folder return
    // the same sequence.
    std::ranges::sort(matches_, {}, &FoundFile::Name);
    // Stays true after the last match was handed out, until Close.
    open_ = !matches_.empty();
    return open_;
}

void FileSearch::Close() {
    matches_.clear();
    next_ = 0;
    open_ = false;
}

bool FileSearch::Next(FoundFile& found) {
    if (next_ >= matches_.size()) {
        return false;
    }
    found = matches_[next_++];
    return true;
}

bool FileSearch::NextPlain(FoundFile& found) {
    while (Next(found)) {
        if (IsPlainFile(found)) {
            return true;
        }
    }
    return false;
}

bool FileSearch::HasPlain() const {
    // Looks from the next unread match on and leaves the position alone.
    return std::any_of(matches_.begin() + static_cast<std::ptrdiff_t>(next_), matches_.end(), IsPlainFile);
}
