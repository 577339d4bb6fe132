/*
 * Checks the WAVE reader from outside: each test writes small files into its own folder, reads
 * them and compares error code, announced size and bytes. Three ways through the reader are
 * covered: samples streamed at the target rate, samples converted from another rate, and files
 * delivered unchanged. Mode decides what happens to input that is not a usable WAVE file: mode 2
 * refuses it, while mode 1 can fall back to the raw bytes. Expected values come from the A-law
 * functions, from hand-made bytes, or from a second calculation in double.
 */
#include "common/wav/Wavdateilesek.h"
#include "common/wav/G711.h"
#include "common/wav/LowPassFilters.h"
#include "tests/common/wav/WavTestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

using namespace wavtest;

namespace {

constexpr std::uint32_t kUlaw = WavDateiLeseK::kOptionUlaw;
constexpr std::uint32_t kDigest = WavDateiLeseK::kOptionDigest;

std::string Bytes(std::initializer_list<std::uint8_t> list) {
    return std::string(list.begin(), list.end());
}

std::string Repeat(std::uint8_t byte, std::size_t count) {
    return std::string(count, static_cast<char>(byte));
}

// The u-law codes are made from the A-law codes, not from the samples, so they carry the rounding
// of both steps.
std::string AlawOf(std::initializer_list<std::int32_t> values, bool ulaw = false) {
    std::string out;
    for (const std::int32_t v : values) {
        const std::uint8_t a = AlawEncode(v);
        out += static_cast<char>(ulaw ? AlawToUlaw(a) : a);
    }
    return out;
}

// googletest builds a new fixture for each test, so file names can repeat between tests, and the
// folder goes away even when a test fails.
class WavReaderTest : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(WavReaderTest, StreamsPcmAtTheTargetRateSampleBySample) {
    // Zero and both ends of the 16-bit range. The default format is already 8,000 Hz mono, the
    // target rate, so three samples give exactly three codes.
    const auto path = dir_.Write("edge.wav", WavFile({}, Pcm16({0, 32767, -32768})));
    const Reading alaw = ReadAll(path, {.mode = 1});
    EXPECT_EQ(alaw.error, 0);
    EXPECT_EQ(alaw.available, 3u);
    EXPECT_EQ(alaw.bytes, Bytes({0x55, 0x3A, 0xAA}));

    const Reading ulaw = ReadAll(path, {.options = kUlaw});
    EXPECT_EQ(ulaw.bytes, Bytes({0x7E, 0x10, 0x80}));
}

TEST_F(WavReaderTest, MixesOrSelectsChannelsOfStreamedPcm) {
    // 8-bit frames (10, 30) around 128; 16-bit frames whose sum is shifted before the division.
    const std::string eight = Bytes({138, 158, 118, 98});
    const std::string sixteen = Pcm16({-1, -1, 160, 480});
    struct Case {
        std::uint16_t bits;
        std::string data;
        std::int32_t channel;
        std::string expected;
    };
    // Channel 0 mixes and 1 or 2 selects. In 8 bits, (10 + 30) * 8 / 2 = 160, and channel 2 alone
    // gives 30 * 8 = 240. In 16 bits, (160 + 480) >> 4 = 40, halved to 20. The frame (-1, -1)
    // shows the order: -2 >> 4 = -1, and -1 / 2 truncates to 0, while dividing first would leave
    // -1.
    const Case cases[] = {
        {8, eight, 0, AlawOf({160, -160})},
        {8, eight, 2, AlawOf({240, -240})},
        {16, sixteen, 0, AlawOf({0, 20})},
        {16, sixteen, 1, AlawOf({-1, 10})},
    };
    for (const Case& c : cases) {
        const auto path = dir_.Write("mix.wav", WavFile({.channels = 2, .bits = c.bits}, c.data));
        const Reading r = ReadAll(path, {.channel = c.channel});
        EXPECT_EQ(r.error, 0) << c.bits << " bit, channel " << c.channel;
        EXPECT_EQ(r.bytes, c.expected) << c.bits << " bit, channel " << c.channel;
    }
    const auto mono = dir_.Write("mono.wav", WavFile({}, Pcm16({1, 2})));
    // Asking a mono file for its second channel is an error of its own, -4, and nothing becomes
    // available.
    const Reading missing = ReadAll(mono, {.channel = 2});
    EXPECT_EQ(missing.error, -4);
    EXPECT_EQ(missing.available, 0u);
}

TEST_F(WavReaderTest, PassesCodedFilesThroughOrTurnsAlawIntoUlaw) {
    const std::string data = Bytes({0x55, 0xD5, 0x2A, 0xAA, 0x00, 0x80, 0x1A});
    std::string asUlaw;
    for (const char c : data) {
        asUlaw += static_cast<char>(AlawToUlaw(static_cast<std::uint8_t>(c)));
    }
    struct Case {
        std::uint16_t tag;
        std::uint32_t options;
        std::string expected;
    };
    // Tag 6 is A-law and tag 7 u-law. The option changes only tag 6; u-law data stays as it is
    // with or without it.
    const Case cases[] = {{6, 0, data}, {6, kUlaw, asUlaw}, {7, 0, data}, {7, kUlaw, data}};
    for (const Case& c : cases) {
        const auto path = dir_.Write("coded.wav", WavFile({.tag = c.tag, .bits = 8}, data));
        // Seven bytes in blocks of three end in a short read. The odd length also puts a pad byte
        // into the file, which must not be delivered.
        const Reading r = ReadAll(path, {.options = c.options}, 3);
        EXPECT_EQ(r.error, 0) << "tag " << c.tag;
        EXPECT_EQ(r.bytes, c.expected) << "tag " << c.tag << " options " << c.options;
    }
}

TEST_F(WavReaderTest, ConvertsOtherRatesToAboutEightThousandBytesASecond) {
    struct Case {
        std::uint32_t rate;
        std::uint16_t channels;
        std::int32_t quality;
        std::int32_t error;
    };
    // Whether a rate is accepted depends on the quality: 48,000 Hz works with 0 and 1 but gives -2
    // with 2, and 16,000 Hz gives -2 with 3.
    const Case cases[] = {
        {44100, 2, 4, 0},  {44100, 1, 3, 0}, {44100, 1, 2, 0}, {22050, 1, 4, 0}, {22050, 2, 2, 0},
        {11025, 1, 4, 0},  {11025, 1, 2, 0}, {48000, 1, 1, 0}, {48000, 2, 0, 0}, {48000, 1, 2, -2},
        {16000, 1, 3, -2}, {6000, 1, 1, 0},  {6000, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // The file holds as many frames as its rate, so one second of sound, which should become
        // about 8,000 bytes whatever the rate and channel count.
        const auto path =
            dir_.Write("rate.wav", WavFile({.channels = c.channels, .rate = c.rate},
                                           SinePcm16(c.rate, c.channels, c.rate, 440.0, 8000.0)));
        // Both modes must agree: a well-formed file whose rate cannot be converted is an error in
        // mode 1 too, not a reason to deliver it raw.
        for (const std::int32_t mode : {1, 2}) {
            const Reading r = ReadAll(path, {.mode = mode, .quality = c.quality});
            const std::string label = std::to_string(c.rate) + " Hz, quality " + std::to_string(c.quality);
            EXPECT_EQ(r.error, c.error) << label;
            if (c.error == 0) {
                EXPECT_NEAR(double(r.available), 8000.0, 30.0) << label;
                // The size announced before reading must match what the reads deliver, even where
                // it is a few bytes off 8,000.
                EXPECT_EQ(r.bytes.size(), r.available) << label;
            } else {
                EXPECT_EQ(r.available, 0u) << label;
            }
        }
    }
}

TEST_F(WavReaderTest, KeepsTheLevelOfAToneInThePassBand) {
    // A tone at 8,000 of 32,768 (its peaks drift across the output samples): the converters scale by
    // 28/256, quality 2 also by its filter's pass band.
    struct Case {
        std::uint32_t rate;
        std::int32_t quality;
        double hz;
        double gain;
    };
    const Case cases[] = {{44100, 4, 970.0, 1.0}, {22050, 3, 970.0, 1.0}, {11025, 4, 970.0, 1.0},
                          {22050, 1, 970.0, 1.0}, {44100, 0, 970.0, 1.0}, {6000, 1, 245.0, 1.0},
                          {22050, 2, 970.0, 1.19}};
    for (const Case& c : cases) {
        const auto path =
            dir_.Write("tone.wav", WavFile({.rate = c.rate}, SinePcm16(c.rate, 1, c.rate, c.hz, 8000.0)));
        const Reading r = ReadAll(path, {.quality = c.quality});
        ASSERT_EQ(r.error, 0);
        int peak = 0;
        // Leaves out the first 200 bytes and the end of the second, where the filters have no full
        // set of neighbours.
        for (const char byte : r.bytes.substr(200, 7000)) {
            // Step back from the code to the smallest magnitude it stands for.
            for (int m = 0; m <= 2047; ++m) {
                if (AlawEncode(m) == static_cast<std::uint8_t>(byte)) {
                    peak = std::max(peak, m);
                    break;
                }
            }
        }
        // 8,000 * 28 / 256 = 875, or about 1,041 with the gain of 1.19. The 8 percent leave room
        // for peak reading low by one A-law step, at most a sixteenth of the value here.
        const double expected = 8000.0 * 28.0 / 256.0 * c.gain;
        EXPECT_NEAR(peak, expected, expected * 0.08) << c.rate << " Hz, quality " << c.quality;
    }
}

// Quality 2-4 by the definition, in double: F(k) = c0·x[k] + sum of cj·(x[k-j] + x[k+j]) and
// y = (1 - f)·F(i) + f·F(i + 1) at t = h + n·source/8,000, times 28/256, truncated. Every byte away
// from the ends is the A-law of that value, give or take rounding near a step.
TEST_F(WavReaderTest, FilteredConversionFollowsTheInterpolatedLowPassAtEveryPosition) {
    const struct {
        std::uint32_t rate;
        std::int32_t quality;
    } cases[] = {{44100, 4}, {44100, 2}, {22050, 4}, {22050, 3}, {11025, 4}, {11025, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, quality " + std::to_string(c.quality));
        const std::uint32_t frames = c.rate / 3;
        // Seeding with the rate repeats the same noise in each run, so a failure can be
        // reproduced.
        std::mt19937 random(c.rate);
        std::uniform_int_distribution<int> noise(-4000, 4000);
        std::vector<std::int16_t> samples(frames);
        for (std::uint32_t n = 0; n < frames; ++n) {
            const double tone = 9000.0 * std::sin(2.0 * 3.141592653589793 * 1234.5 * n / c.rate);
            // Tone and noise together stay within 9,000 + 4,000 = 13,000, so the cast to 16 bits
            // cannot overflow.
            samples[n] = static_cast<std::int16_t>(tone + noise(random));
        }
        const auto path = dir_.Write("filtered.wav", WavFile({.rate = c.rate}, Pcm16(samples)));
        const Reading r = ReadAll(path, {.quality = c.quality});
        ASSERT_EQ(r.error, 0);

        // Uses the reader's own coefficient table, so this test checks the arithmetic around the
        // filter and not the coefficients themselves.
        const LowPassFilter* filter = FindLowPassFilter(c.rate, c.quality);
        ASSERT_NE(filter, nullptr);
        const auto h = static_cast<std::int64_t>(filter->half.size());
        // The filter is symmetric and only half of it is stored, with half[0] in the middle. F(k)
        // reads samples k - h + 1 to k + h - 1, and the caller must keep both inside the array.
        const auto F = [&](std::int64_t k) {
            double sum = filter->half[0] * samples[k];
            for (std::int64_t j = 1; j < h; ++j) {
                sum += filter->half[j] * (samples[k - j] + samples[k + j]);
            }
            return sum;
        };
        const double step = double(c.rate) / 8000.0;
        std::size_t compared = 0;
        for (std::size_t n = 0; n < r.bytes.size(); ++n) {
            // At 44,100 Hz the step is 5.5125, so output 1 lies at h + 5.5125: i = h + 5 and f =
            // 0.5125. Starting at h keeps the lowest index read at 1.
            const double t = double(h) + double(n) * step;
            const auto i = static_cast<std::int64_t>(t);
            // F(i + 1) reads up to sample i + h, so the comparison ends before the window can
            // leave the input.
            if (i + h + 1 >= static_cast<std::int64_t>(frames)) {
                break;
            }
            const double f = t - double(i);
            const double v = ((1.0 - f) * F(i) + f * F(i + 1)) * 28.0 / 256.0;
            const auto ours = static_cast<std::uint8_t>(r.bytes[n]);
            // Truncation makes a tiny difference visible: a value of 99.98 may end as 99 or as
            // 100. Trying both sides accepts either code, and nothing further away.
            const bool near = ours == AlawEncode(static_cast<std::int32_t>(v - 0.05)) ||
                              ours == AlawEncode(static_cast<std::int32_t>(v + 0.05));
            ASSERT_TRUE(near) << "output " << n << ": " << int(ours) << " for " << v;
            ++compared;
        }
        // Without this, a loop that broke off early would pass with hardly anything compared.
        EXPECT_GT(compared, r.bytes.size() * 9 / 10);
    }
}

TEST_F(WavReaderTest, GivesSilenceForChunksTooShortForTheMethod) {
    const auto path =
        dir_.Write("short.wav", WavFile({.rate = 22050}, SinePcm16(22050, 1, 40, 440.0, 8000.0)));
    // 40 * 8000 / 22050 is 14.5, cut to 14 bytes. The length still follows the duration, but the
    // bytes are the silence code of the chosen law.
    EXPECT_EQ(ReadAll(path, {.quality = 4}).bytes, Repeat(kAlawSilence, 40 * 8000 / 22050));
    EXPECT_EQ(ReadAll(path, {.quality = 4, .options = kUlaw}).bytes, Repeat(kUlawSilence, 40 * 8000 / 22050));
    const auto three = dir_.Write("three.wav", WavFile({.rate = 22050}, Pcm16({100, 200, 300})));
    // Three frames are too few even for quality 1; 3 * 8000 / 22050 rounds down to a single byte.
    EXPECT_EQ(ReadAll(three, {.quality = 1}).bytes, Repeat(kAlawSilence, 1));
}

TEST_F(WavReaderTest, DeliversWhatIsNoWaveFileUnchangedOnlyInModeOne) {
    const std::string text = "Dies ist keine Ansage, sondern nur ein Text.\n";
    const auto path = dir_.Write("text.wav", text);
    // Modes 0 and 1 both deliver the text as it is. Mode 2 insists on a WAVE file and answers -1
    // with no bytes.
    for (const std::int32_t mode : {0, 1}) {
        const Reading r = ReadAll(path, {.mode = mode}, 7);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.available, text.size());
        EXPECT_EQ(r.bytes, text);
    }
    const Reading converted = ReadAll(path, {.mode = 2});
    EXPECT_EQ(converted.error, -1);
    EXPECT_EQ(converted.available, 0u);
    EXPECT_EQ(converted.bytes, "");
}

TEST_F(WavReaderTest, RefusesDamagedFilesWithTheirCode) {
    const std::string fmt = FmtChunk({});
    const std::string data = Chunk("data", Pcm16({1, 2, 3, 4}));
    struct Case {
        const char* name;
        std::string file;
        std::int32_t error;
        bool fallback; // mode 1 then delivers the file unchanged
    };
    // Wrong form sizes give -1, everything else -2. Mode 1 falls back when the structure is broken
    // or the tag is unknown. It keeps the error when a known tag comes with values that cannot be
    // used, such as an alignment of 3 where 1 * 16 / 8 = 2 is due.
    const Case cases[] = {
        {"form larger than the file", Riff(fmt + data, "WAVE", 1000), -1, true},
        {"form smaller than its type", Riff(fmt + data, "WAVE", 2), -1, true},
        {"chunk larger than its form", Riff(fmt + Chunk("data", Pcm16({1, 2}), 900)), -2, true},
        {"format chunk too short", Riff(Chunk("fmt ", std::string(14, '\1')) + data), -2, true},
        {"data before the format", Riff(data + fmt), -2, true},
        {"no format at all", Riff(Chunk("LIST", "abcd")), -2, true},
        {"other tag", Riff(FmtChunk({.tag = 3, .bits = 32}) + data), -2, true},
        {"24-bit PCM", Riff(FmtChunk({.bits = 24}) + data), -2, false},
        {"no channels", Riff(FmtChunk({.channels = 0, .rate = 22050}) + data), -2, false},
        {"sample rate 0", Riff(FmtChunk({.rate = 0}) + data), -2, false},
        {"alignment off", Riff(FmtChunk({.blockAlign = 3}) + data), -2, false},
        {"A-law at 16 kHz", Riff(FmtChunk({.tag = 6, .rate = 16000, .bits = 8}) + data), -2, false},
        {"stereo A-law", Riff(FmtChunk({.tag = 6, .channels = 2, .bits = 8}) + data), -2, false},
        {"last chunk reaching past the file", Riff(fmt + "data" + Le32(0x7FFFFFF0)) + "abcd", -2, true},
    };
    for (const Case& c : cases) {
        const auto path = dir_.Write("bad.wav", c.file);
        const Reading strict = ReadAll(path, {.mode = 2, .quality = 0});
        EXPECT_EQ(strict.error, c.error) << c.name;
        EXPECT_EQ(strict.available, 0u) << c.name;
        const Reading lenient = ReadAll(path, {.mode = 1, .quality = 0});
        EXPECT_EQ(lenient.error, c.fallback ? 0 : c.error) << c.name;
        // The fallback has to give back the whole file, damaged header included; without it, no
        // byte may come out.
        EXPECT_EQ(lenient.bytes, c.fallback ? c.file : "") << c.name;
    }
}

TEST_F(WavReaderTest, SizesTheOutputFromTheFormatNotFromItsBytesPerSecond) {
    // A header claiming 5 bytes a second would ask for 1,600 output bytes per input byte: here more
    // than 4 GB for 16 s of sound.
    const std::string pcm = SinePcm16(44100, 2, 44100 * 16, 440.0, 8000.0);
    // The data is 705,600 frames * 4 = 2,822,400 bytes. Times 1,600 that is 4,515,840,000, more
    // than 32 bits can hold. The real figure is 176,400 bytes a second, and 16 seconds give
    // 128,000 bytes.
    const auto path =
        dir_.Write("lying.wav", WavFile({.channels = 2, .rate = 44100, .bytesPerSecond = 5}, pcm));
    const Reading r = ReadAll(path, {.quality = 2});
    EXPECT_EQ(r.error, 0);
    EXPECT_NEAR(double(r.available), 16 * 8000.0, 30.0);
}

TEST_F(WavReaderTest, ExtendsAFormThatLeavesOutItsDataOnlyInModeTwo) {
    const std::string pcm = Pcm16({0, 32767, -32768, 0});
    // The form size is 4 + 26 + 8 = 38 and ends right after the data header, while the 8 bytes it
    // announces follow outside the form. Mode 2 takes them in because the file does hold them;
    // mode 1 returns the file as it stands.
    const std::string file = Riff(FmtChunk({}) + "data" + Le32(8)) + pcm;
    const auto path = dir_.Write("open.wav", file);
    const Reading converted = ReadAll(path, {.mode = 2});
    EXPECT_EQ(converted.error, 0);
    EXPECT_EQ(converted.bytes, Bytes({0x55, 0x3A, 0xAA, 0x55}));
    EXPECT_EQ(ReadAll(path, {.mode = 1}).bytes, file);
}

TEST_F(WavReaderTest, WalksPadBytesOtherFormsAndSeveralChunks) {
    const std::string a = Bytes({0x01, 0x02, 0x03});
    const std::string b = Bytes({0x04, 0x05, 0x06, 0x07, 0x08});
    // The three data bytes are followed by a pad byte and an odd LIST chunk, so a walk that
    // forgets padding loses its place before the second data chunk.
    const std::string wave =
        Riff(FmtChunk({.tag = 6, .bits = 8}) + Chunk("data", a) + Chunk("LIST", "xyz") + Chunk("data", b));
    // The forms of another type before and after must be stepped over; the "zz" in the last one
    // must not reach the output although its chunk is called "data".
    const std::string file =
        Riff(Chunk("junk", "0123456"), "AVI ") + wave + Riff(Chunk("data", "zz"), "AVI ");
    const auto path = dir_.Write("walk.wav", file);
    // With blocks of 2, the second read starts on the last byte of the first chunk, so the seam
    // between chunks falls inside a block.
    for (const std::int32_t block : {1, 2, 4096}) {
        const Reading r = ReadAll(path, {}, block);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.bytes, a + b) << "blocks of " << block;
    }
}

TEST_F(WavReaderTest, TurnsAStreamedFileWithAnotherRateIntoAConvertedOne) {
    const std::string first = Pcm16(std::vector<std::int16_t>(8000, 1000));
    const std::string second = SinePcm16(22050, 1, 22050, 440.0, 8000.0);
    // One second at 8,000 Hz, then one at 22,050 Hz. The first part alone needs no conversion, but
    // the second does, and together they must give about 16,000 bytes.
    const auto mixed = dir_.Write("mixed.wav", Riff(FmtChunk({}) + Chunk("data", first) +
                                                    FmtChunk({.rate = 22050}) + Chunk("data", second)));
    const Reading r = ReadAll(mixed, {.quality = 4});
    EXPECT_EQ(r.error, 0);
    EXPECT_NEAR(double(r.available), 16000.0, 40.0);

    // A-law data cannot be run through the PCM converters.
    const auto coded = dir_.Write("coded.wav", Riff(FmtChunk({.tag = 6, .bits = 8}) + Chunk("data", "abcd") +
                                                    FmtChunk({}) + Chunk("data", first)));
    EXPECT_EQ(ReadAll(coded, {}).error, -2);
}

TEST_F(WavReaderTest, RewindsAndTellsTheEnd) {
    const std::string data = SinePcm16(8000, 1, 3000, 300.0, 9000.0);
    const auto streamed = dir_.Write("s.wav", WavFile({}, data));
    const auto converted =
        dir_.Write("c.wav", WavFile({.rate = 11025}, SinePcm16(11025, 1, 3000, 300.0, 9000.0)));
    const auto text = dir_.Write("t.txt", "nur Text, kein RIFF");
    // One file for each way of delivery: streamed, converted and raw, as mode 1 hands the text
    // through.
    for (const auto& path : {streamed, converted, text}) {
        WavDateiLeseK reader(path, 1, 0, 2, 0, 8000, 0);
        reader.Done().acquire();
        ASSERT_GT(reader.Available(), 0u);
        // Ten bytes more than available make the read stop short. The unused tail stays zero in
        // both buffers, so whole vectors can be compared.
        std::vector<std::uint8_t> first(reader.Available() + 10);
        EXPECT_FALSE(reader.AtEnd());
        // A negative count reads nothing and must not move the position, as the next read still
        // gets everything.
        EXPECT_EQ(reader.Read(first.data(), -1), 0);
        EXPECT_EQ(reader.Read(first.data(), static_cast<std::int32_t>(first.size())),
                  std::int32_t(reader.Available()));
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(reader.Read(first.data(), 10), 0);
        reader.Rewind();
        EXPECT_FALSE(reader.AtEnd());
        std::vector<std::uint8_t> second(first.size());
        EXPECT_EQ(reader.Read(second.data(), static_cast<std::int32_t>(second.size())),
                  std::int32_t(reader.Available()));
        EXPECT_EQ(first, second) << path;
    }
}

TEST_F(WavReaderTest, DigestsTheDeliveredBytes) {
    // RFC 1321 test suite: MD5("abc").
    const auto abc = dir_.Write("abc", "abc");
    const std::array<std::uint8_t, 16> expected = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                                   0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(ReadAll(abc, {.mode = 0, .options = kDigest}).digest, expected);
    EXPECT_EQ(ReadAll(abc, {.mode = 1, .options = kDigest}).digest, expected);

    const auto streamed = dir_.Write("s.wav", WavFile({}, SinePcm16(8000, 1, 70000, 300.0, 9000.0)));
    const auto converted =
        dir_.Write("c.wav", WavFile({.rate = 44100}, SinePcm16(44100, 1, 50000, 300.0, 9000.0)));
    for (const auto& path : {streamed, converted}) {
        // With both options set, the digest has to match the u-law bytes handed out, not the
        // samples in the file. ReadAll fetches it before the first Read, so it must be complete by
        // then.
        const Reading r = ReadAll(path, {.options = kDigest | kUlaw});
        ASSERT_EQ(r.error, 0);
        EXPECT_EQ(r.bytes.size(), r.available);
        EXPECT_EQ(r.digest, Md5(r.bytes)) << path;
    }
    // Without the digest option the array stays all zero.
    EXPECT_EQ(ReadAll(streamed, {}).digest, (std::array<std::uint8_t, 16>{}));
}

TEST_F(WavReaderTest, KeepsAGivenLengthWithinTheFile) {
    const auto path = dir_.Write("len.bin", "0123456789");
    EXPECT_EQ(ReadAll(path, {.mode = 0, .length = 4}).bytes, "0123");
    // A length beyond the end is cut to the 10 bytes present; the default of 0 stands for the
    // whole file.
    const Reading longer = ReadAll(path, {.mode = 0, .length = 1000});
    EXPECT_EQ(longer.available, 10u);
    EXPECT_EQ(longer.bytes, "0123456789");
}

TEST_F(WavReaderTest, ReportsAFileThatCannotBeOpened) {
    for (const std::int32_t mode : {0, 2}) {
        // The folder exists and only the file is missing. Reading after the failure is allowed and
        // gives nothing.
        const Reading r = ReadAll(dir_.Path() / "fehlt.wav", {.mode = mode});
        EXPECT_EQ(r.error, -7);
        EXPECT_EQ(r.available, 0u);
        EXPECT_EQ(r.bytes, "");
    }
}

TEST_F(WavReaderTest, StopsAWorkerThatStillRunsWhenDestroyed) {
    const auto path = dir_.Write(
        "long.wav", WavFile({.channels = 2, .rate = 44100}, SinePcm16(44100, 2, 44100 * 30, 440.0, 8000.0)));
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Times a full conversion of 30 seconds of stereo as the yardstick, which makes the limit
    // below independent of the machine's speed.
    EXPECT_EQ(ReadAll(path, {.quality = 4}).error, 0);
    const auto whole = Clock::now() - start;
    const auto early = Clock::now();
    { WavDateiLeseK reader(path, 2, 0, 4, 0, 8000, 0); }
    // The reader above is destroyed without waiting for Done. If its destructor let the conversion
    // finish, the time would come close to the whole run instead of under half.
    EXPECT_LT(Clock::now() - early, whole / 2);
}

} // namespace
