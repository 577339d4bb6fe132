/*
 * Checks the search for files by wildcard pattern, first on bare names and then on real files in a
 * test directory. Open takes a path whose last part is the pattern, and repeated calls walk the
 * matches. Next also returns hidden files, directories and pipes, which NextPlain passes over.
 */
#include "server/FileSearch.h"

#include "tests/server/ServerTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A search that cannot be opened gives an empty list, just as one without matches does.
std::vector<std::string> PlainMatches(const std::string& pattern) {
    FileSearch search;
    std::vector<std::string> names;
    if (!search.Open(pattern)) {
        return names;
    }
    FoundFile found;
    while (search.NextPlain(found)) {
        names.push_back(found.Name);
    }
    return names;
}

} // namespace

// A pattern must cover the whole name, so "ab" does not match "abc", and "?" stands for exactly
// one character. "*.*" also matches a name without a dot, whereas "*." does not match "readme".
TEST(FileSearchTest, PatternsMatchWithoutRegardToCase) {
    const struct {
        const char* Name;
        const char* Pattern;
        bool Matches;
    } cases[] = {
        {"Text1.WAV", "*.wav", true}, {"text1.wav", "TEXT?.wav", true}, {"text12.wav", "text?.wav", false},
        {"readme", "*.*", true},      {"readme", "*.", false},          {"a.b.c", "*.c", true},
        {"abc", "abc", true},         {"abc", "ab", false},             {"", "*", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + c.Pattern);
        EXPECT_EQ(MatchesPattern(c.Name, c.Pattern), c.Matches);
    }
}

TEST(FileSearchTest, OnlyVisibleRegularFilesArePlain) {
    WorkingDirectory dir;
    std::filesystem::create_directories("Ansagen/sub.wav");
    WorkingDirectory::Write("Ansagen/b.wav", "bb");
    WorkingDirectory::Write("Ansagen/A.WAV", "a");
    WorkingDirectory::Write("Ansagen/.hidden.wav", "h");
    WorkingDirectory::Write("Ansagen/c.txt", "c");
    ASSERT_EQ(::mkfifo("Ansagen/pipe.wav", 0600), 0);

    // "A.WAV" comes first although it was written second: the order is part of what is checked.
    EXPECT_EQ(PlainMatches("Ansagen/*.wav"), (std::vector<std::string>{"A.WAV", "b.wav"}));
    EXPECT_TRUE(PlainMatches("Ansagen/*.mp3").empty());
    EXPECT_TRUE(PlainMatches("Fehlt/*.wav").empty());

    FileSearch search;
    ASSERT_TRUE(search.Open("Ansagen/*"));
    std::map<std::string, FoundFile> all;
    for (FoundFile found; search.Next(found);) {
        all[found.Name] = found;
    }
    // Indexing the map creates an empty entry for a name that was not found, so a missing file
    // fails the comparison instead of crashing the test.
    EXPECT_EQ(all["b.wav"].Size, 2u);
    EXPECT_EQ(all["b.wav"].Attributes, AttributeArchive);
    EXPECT_NE(all[".hidden.wav"].Attributes & AttributeHidden, 0u);
    EXPECT_NE(all["sub.wav"].Attributes & AttributeDirectory, 0u);
    EXPECT_NE(all["pipe.wav"].Attributes & AttributeDevice, 0u);
}

TEST(FileSearchTest, AFileTheOwnerCannotWriteIsReadOnly) {
    WorkingDirectory dir;
    WorkingDirectory::Write("fest.txt", "x");
    ::chmod("fest.txt", 0444);
    FileSearch search;
    ASSERT_TRUE(search.Open("fest.txt"));
    FoundFile found;
    ASSERT_TRUE(search.NextPlain(found));
    EXPECT_EQ(found.Attributes, AttributeReadOnly | AttributeArchive);
    // A pattern without wildcards yields its one file, then the search ends.
    EXPECT_FALSE(search.Next(found));
}
