/*
 * Checks the WAVE writer by the files it leaves behind, either byte for byte or by reading them
 * back with WavDateiLeseK. A writer takes path, rate and tag, then data in pieces, and the
 * finished file is looked at only after the writer is destroyed. That is why the writers sit in
 * inner scopes.
 */
#include "common/wav/Wavdateischrk.h"
#include "common/wav/Wavdateilesek.h"
#include "tests/common/wav/WavTestFiles.h"

#include <gtest/gtest.h>

using namespace wavtest;

namespace {

class WavWriterTest : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(WavWriterTest, RefusesOtherRatesAndTagsWithoutWritingAFile) {
    // Neither value is enough alone: rate 8,000 fails with tag 1, and tag 6 fails at 16,000 Hz.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{16000, 6}, {11025, 7}, {8000, 1}, {9600, 3}};
    for (const auto& [rate, tag] : cases) {
        const auto path = dir_.Path() / "refused.wav";
        WavDateiSchrK writer(path, rate, tag);
        EXPECT_EQ(writer.Error(), -2) << rate << " Hz, tag " << tag;
        const std::uint8_t byte = 0x55;
        EXPECT_EQ(writer.Write(&byte, 1), 0);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(WavWriterTest, WritesTheHeaderThenFillsInTheSizesWithAPadByte) {
    const std::string header = "fmt " + Le32(18) + Le16(6) + Le16(1) + Le32(8000) + Le32(8000) + Le16(1) +
                               Le16(8) + Le16(0) + "data";
    struct Case {
        std::string data;
        std::string file;
    };
    // For "abc" the form size is 4 + 26 + 8 + 3 + 1 = 42: it includes the pad byte, while the data
    // size stays 3. "abcd" reaches the same 42 without padding.
    const Case cases[] = {
        {"abc", "RIFF" + Le32(42) + "WAVE" + header + Le32(3) + "abc" + std::string(1, '\0')},
        {"abcd", "RIFF" + Le32(42) + "WAVE" + header + Le32(4) + "abcd"},
        {"", "RIFF" + Le32(38) + "WAVE" + header + Le32(0)},
    };
    for (const Case& c : cases) {
        const auto path = dir_.Path() / "out.wav";
        {
            WavDateiSchrK writer(path, 8000, 6);
            ASSERT_EQ(writer.Error(), 0);
            for (const char byte : c.data) {
                const auto b = static_cast<std::uint8_t>(byte);
                EXPECT_EQ(writer.Write(&b, 1), 1);
            }
            // A negative count writes nothing and leaves the sizes alone, even with a null
            // pointer.
            EXPECT_EQ(writer.Write(nullptr, -5), 0);
        }
        EXPECT_EQ(ReadFile(path), c.file) << c.data.size() << " bytes";
    }
}

TEST_F(WavWriterTest, ReportsAFileThatCannotBeCreated) {
    // The parent folder "kein" does not exist, so creating the file fails with -3.
    WavDateiSchrK writer(dir_.Path() / "kein" / "ordner.wav", 8000, 6);
    EXPECT_EQ(writer.Error(), -3);
}

TEST_F(WavWriterTest, WritesFilesTheReaderDeliversUnchanged) {
    std::vector<std::uint8_t> samples(1001);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // 7 and 256 share no factor, so 256 samples in a row cover each byte value.
        samples[i] = static_cast<std::uint8_t>(i * 7);
    }
    for (const auto& [rate, tag] : {std::pair{8000, 6}, std::pair{9600, 7}}) {
        const auto path = dir_.Path() / "round.wav";
        {
            WavDateiSchrK writer(path, rate, tag);
            EXPECT_EQ(writer.Write(samples.data(), 500), 500);
            EXPECT_EQ(writer.Write(samples.data() + 500, 501), 501);
        }
        // The target rate equals the file's, so nothing is converted; the pad byte after 1,001
        // samples must not appear.
        const Reading r = ReadAll(path, {.mode = 2, .targetRate = rate});
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.bytes, std::string(samples.begin(), samples.end())) << rate << " Hz";
    }
}

} // namespace
