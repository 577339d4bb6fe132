/*
 * Exercises the receiving of files against real files in a temporary directory. Names go through a
 * table of accepted and refused forms, while a channel is opened, written at explicit offsets and
 * closed before its file is read back. For converted files the outside program soxi judges the
 * result.
 */
#include "server/ReceiveChannel.h"

#include "server/LocalPath.h"
#include "tests/common/wav/WavTestFiles.h"

#include <gtest/gtest.h>

namespace {

std::string Soxi(const std::string& option, const std::filesystem::path& file, const wavtest::TempDir& dir) {
    const auto out = dir.Path() / "soxi.txt";
    // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
    EXPECT_EQ(wavtest::RunProgram({"soxi", option, file.string()}, out), 0);
    std::string text = wavtest::ReadFile(out);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

} // namespace

TEST(ReceiveChannelTest, ReceivedNamesMustBePlain) {
    const struct {
        const char* Name;
        bool Plain;
    } cases[] = {
        {"ansage1", true}, {"a.b", true},    {"", false},         {".", false},       {"..", false},
        {"../x", false},   {"a/b", false},   {"a\\b", false},     {"C:x", false},     {"..\\x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsPlainName(c.Name), c.Plain);
    }
}

TEST(ReceiveChannelTest, AGapSetsTheErrorFlagThatClosingReports) {
    wavtest::TempDir dir;
    const auto path = (dir.Path() / "datei.bin").string();
    ReceiveChannel channel;
    ASSERT_TRUE(channel.Open(path, 6, false));
    const std::uint8_t data[] = {1, 2, 3};
    channel.Write(0, data, 3);
    EXPECT_FALSE(channel.HasError());
    // Offset 4 follows only 3 written bytes, so one is missing: the flag is set, yet the data is
    // appended without a hole and the file ends with 6 bytes, not 7.
    channel.Write(4, data, 3);
    EXPECT_TRUE(channel.HasError());
    EXPECT_TRUE(channel.EndsAt(6, 1));
    EXPECT_TRUE(channel.EndsAt(0, 0));
    EXPECT_FALSE(channel.EndsAt(5, 1));
    EXPECT_TRUE(channel.Close());
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(wavtest::ReadFile(path), std::string("\1\2\3\1\2\3"));

    // The same channel is used again: Open has to clear the flag left by the gap, or this Close
    // would report it once more.
    ASSERT_TRUE(channel.Open(path, 0, false));
    channel.Write(0, data, 3);
    EXPECT_FALSE(channel.Close());
    EXPECT_FALSE(channel.Open((dir.Path() / "fehlt" / "x.bin").string(), 0, false));
    EXPECT_TRUE(channel.HasError());
}

TEST(ReceiveChannelTest, AConvertedFileIsAnALawWaveFile) {
    wavtest::TempDir dir;
    const auto path = dir.Path() / "ansage.wav";
    {
        ReceiveChannel channel;
        ASSERT_TRUE(channel.Open(path.string(), 0, true));
        // An odd count in two uneven pieces, the second starting at 400 where the first ended;
        // soxi must find exactly 801 samples.
        const std::vector<std::uint8_t> samples(801, 0x55);
        channel.Write(0, samples.data(), 400);
        channel.Write(400, samples.data(), 401);
        EXPECT_FALSE(channel.Close());
    }
    EXPECT_EQ(Soxi("-r", path, dir), "8000");
    EXPECT_EQ(Soxi("-e", path, dir), "A-law");
    EXPECT_EQ(Soxi("-s", path, dir), "801");
}
