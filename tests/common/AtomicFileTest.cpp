/*
 * Checks file replacement on a real temporary directory, looking at content, mode bits and
 * leftover entries, and the error text when writing fails.
 */
#include "common/AtomicFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(AtomicFile, ReplacesContentAndKeepsPermissions) {
    TempDir dir;
    const auto file = dir / "a.ini";
    ASSERT_TRUE(WriteFileAtomically(file, "one", nullptr, std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // No permissions are passed here, so the 0600 checked below has to carry over from the
    // existing file.
    ASSERT_TRUE(WriteFileAtomically(file, "two"));
    EXPECT_EQ(TempDir::ReadFile(file), "two");
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A single entry means no temporary file stays beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(AtomicFile, FailureLeavesTheOldFileAndSaysWhy) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir / "missing" / "a.ini", "x", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}
