/*
 * Compares the WAV reader and writer with outside programs instead of with stored results. Python
 * supplies reference codes for each 16-bit sample value, espeak-ng speaks a sentence, and sox
 * resamples, filters and decodes. For the level tests the reader converts a file, the writer
 * stores the result, sox decodes it, and the loudness of both ends is compared in decibels. The
 * programs have to be installed, and they exchange data through files in the fixture's temporary
 * directory.
 */
#include "common/wav/Wavdateilesek.h"
#include "common/wav/Wavdateischrk.h"
#include "tests/common/wav/WavTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

using namespace wavtest;

namespace {

// Evaluated before main starts, so the variable has to be set in the environment of the process.
// Without it the paths are relative to the current directory.
const std::filesystem::path kSourceDir =
    std::getenv("KORVEL_SOURCE_DIR") ? std::getenv("KORVEL_SOURCE_DIR") : ".";

std::string Trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// Root mean square of a raw 16-bit file, without its mean (A-law has no zero: silence decodes to +8).
double Rms(const std::filesystem::path& raw) {
    const std::string bytes = ReadFile(raw);
    const std::size_t count = bytes.size() / 2;
    std::vector<double> values(count);
    double mean = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        // The bytes must be made unsigned first, or a low byte from 0x80 up would be sign-extended
        // and overwrite the high one. 18 FC gives 0xFC18, which becomes -1000 as a signed 16-bit
        // value.
        const auto lo = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        values[i] = static_cast<std::int16_t>(lo | (hi << 8));
        mean += values[i] / double(count);
    }
    double sum = 0.0;
    for (const double v : values) {
        sum += (v - mean) * (v - mean);
    }
    // An empty file gives 0 instead of a division by zero.
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

class WavOracleTest : public ::testing::Test {
protected:
    // Converts `source` to 8,000 Hz A-law, writes it with the writer and lets sox decode it.
    double ConvertedLevelDb(const std::filesystem::path& source, std::int32_t quality) {
        const Reading r = ReadAll(source, {.mode = 2, .quality = quality});
        // EXPECT and not ASSERT, as the fatal form returns without a value and does not compile in
        // a function that returns one.
        EXPECT_EQ(r.error, 0);
        const auto wav = dir_.Path() / "converted.wav";
        {
            // The inner block destroys the writer before sox opens the file, so sox does not read
            // one that is still being written.
            WavDateiSchrK writer(wav, 8000, 6);
            writer.Write(reinterpret_cast<const std::uint8_t*>(r.bytes.data()), std::int32_t(r.bytes.size()));
        }
        const auto decoded = dir_.Path() / "converted.s16";
        EXPECT_EQ(RunProgram({"sox", wav.string(), "-t", "s16", decoded.string()}), 0);
        // Amplitudes, hence the factor 20: equal levels give 0 dB and half the level about -6 dB.
        // The source must not be silent, because its level is the divisor.
        return 20.0 * std::log10(Rms(decoded) / SourceRms(source));
    }

    double SourceRms(const std::filesystem::path& source) {
        const auto raw = dir_.Path() / "source.s16";
        EXPECT_EQ(RunProgram({"sox", source.string(), "-t", "s16", raw.string()}), 0);
        return Rms(raw);
    }

    TempDir dir_;
};

TEST_F(WavOracleTest, StreamedBytesMatchPythonsG711) {
    std::vector<std::int16_t> samples;
    // The counter is an int because a 16-bit one could never go past 32767 and the loop would not
    // end.
    for (int s = -32768; s <= 32767; ++s) {
        samples.push_back(static_cast<std::int16_t>(s));
    }
    const std::string pcm = Pcm16(samples);
    const auto wav = dir_.Write("all.wav", WavFile({}, pcm));
    const auto raw = dir_.Write("all.s16", pcm);
    const auto alaw = dir_.Path() / "alaw.ref";
    const auto ulaw = dir_.Path() / "ulaw.ref";
    ASSERT_EQ(RunProgram({"python3", (kSourceDir / "tests/common/wav/g711_reference.py").string(),
                          raw.string(), alaw.string(), ulaw.string()}),
              0);

    // Default settings give A-law. These codes are also needed below, where they decide which
    // µ-law result is expected.
    const Reading ours = ReadAll(wav, {});
    const std::string reference = ReadFile(alaw);
    ASSERT_EQ(ours.bytes.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(static_cast<std::uint8_t>(ours.bytes[i]), static_cast<std::uint8_t>(reference[i]))
            << "sample " << samples[i];
    }

    // G.711's A-law to µ-law table rounds these A-law codes one step lower than decoding and
    // encoding again does; everywhere else the two agree.
    std::set<std::uint8_t> oneStepLower = {0x1A, 0x9A};
    // Adds the codes 0x00 to 0x0F and the same with the top bit set, which is the sign in A-law.
    // With the two above that makes 34 codes.
    for (int c = 0; c < 16; ++c) {
        oneStepLower.insert(static_cast<std::uint8_t>(c));
        oneStepLower.insert(static_cast<std::uint8_t>(c | 0x80));
    }
    const Reading oursUlaw = ReadAll(wav, {.options = WavDateiLeseK::kOptionUlaw});
    const std::string ulawReference = ReadFile(ulaw);
    ASSERT_EQ(oursUlaw.bytes.size(), ulawReference.size());
    for (std::size_t i = 0; i < ulawReference.size(); ++i) {
        const auto a = static_cast<std::uint8_t>(ours.bytes[i]);
        const auto u = static_cast<std::uint8_t>(oursUlaw.bytes[i]);
        const auto ref = static_cast<std::uint8_t>(ulawReference[i]);
        // The set holds A-law codes, so the lookup uses a and not u. In these places our code is
        // exactly one above the reference; a larger distance fails as well.
        if (oneStepLower.count(a)) {
            ASSERT_EQ(u, ref + 1) << "sample " << samples[i];
        } else {
            ASSERT_EQ(u, ref) << "sample " << samples[i];
        }
    }
}

TEST_F(WavOracleTest, ResampledSpeechKeepsItsLevelAndLosesWhatLiesAbove4kHz) {
    const auto spoken = dir_.Path() / "spoken.wav";
    ASSERT_EQ(
        RunProgram(
            {"espeak-ng", "-v", "de", "-w", spoken.string(),
             "Achtung, die Anlage meldet Feueralarm in Zone sieben. Bitte sofort pruefen, Sicherung und "
             "Schaltschrank."}),
        0);
    // 6 dB down so that the converters' gain of 1.75 does not clip the peaks.
    for (const char* rate : {"22050", "44100"}) {
        const auto speech = dir_.Path() / (std::string("speech") + rate + ".wav");
        const auto high = dir_.Path() / (std::string("high") + rate + ".wav");
        ASSERT_EQ(RunProgram({"sox", spoken.string(), "-b", "16", "-r", rate, speech.string(), "gain", "-6"}),
                  0);
        // Keeps only what lies above 4.6 kHz and then raises the peak to -8 dB, so that the weak
        // remainder is loud enough to measure. At 8,000 Hz nothing above 4 kHz can be represented,
        // so whatever is left of it after conversion has been folded down.
        ASSERT_EQ(RunProgram({"sox", speech.string(), high.string(), "sinc", "4600", "gain", "-n", "-8"}), 0);
        // The limits below are relative to the level of this file, and they would say little if it
        // held next to nothing.
        ASSERT_GT(SourceRms(high), 0.03 * SourceRms(speech)) << "speech with little above 4.6 kHz";

        // Level of the whole speech against the source: the converters' 28/256 against the 16/256 of
        // A-law's scale is -1.16 dB, within 0.5 dB at qualities 3 and 4 and 1.5 dB at quality 2 with its
        // uneven pass band. The part above 4.6 kHz must not fold into the band; quality 0 lets it through.
        struct Case {
            std::int32_t quality;
            double levelDb;
            double levelToleranceDb;
            double highAtMostDb;
        };
        // -40 dB lets through a hundredth of the amplitude and -20 dB a tenth. The same qualities
        // are used for the level of the speech and for the suppression of the high part.
        const Case cases[] = {{4, -1.16, 0.5, -40.0}, {3, -1.16, 0.5, -40.0}, {2, -1.16, 1.5, -20.0}};
        for (const Case& c : cases) {
            EXPECT_NEAR(ConvertedLevelDb(speech, c.quality), c.levelDb, c.levelToleranceDb)
                << rate << " Hz, quality " << c.quality;
            EXPECT_LT(ConvertedLevelDb(high, c.quality), c.highAtMostDb)
                << rate << " Hz, quality " << c.quality;
        }
        // The counter-check: without a filter at least half the amplitude comes through, so the
        // low values above are the work of the filter and not of an empty source.
        EXPECT_GT(ConvertedLevelDb(high, 0), -6.0) << rate << " Hz unfiltered";
    }
}

TEST_F(WavOracleTest, SoxReadsTheWritersFiles) {
    struct Case {
        std::int32_t rate;
        std::int32_t tag;
        const char* encoding;
        std::size_t samples;
    };
    // 1001 is odd on purpose to the format: RIFF chunks are padded to an even length, and the pad
    // byte must not be counted as a sample.
    const Case cases[] = {{8000, 6, "A-law", 1001}, {9600, 7, "u-law", 4000}};
    for (const Case& c : cases) {
        const auto path = dir_.Path() / "written.wav";
        {
            // Again in a block of its own, so that the writer is gone before soxi reads the
            // header.
            WavDateiSchrK writer(path, c.rate, c.tag);
            const std::vector<std::uint8_t> bytes(c.samples, 0x55);
            ASSERT_EQ(writer.Write(bytes.data(), std::int32_t(bytes.size())), std::int32_t(c.samples));
        }
        const auto answer = dir_.Path() / "soxi.txt";
        const auto soxi = [&](const char* option) {
            EXPECT_EQ(RunProgram({"soxi", option, path.string()}, answer), 0);
            // soxi ends its answer with a line break, which would spoil the comparison.
            return Trim(ReadFile(answer));
        };
        EXPECT_EQ(soxi("-r"), std::to_string(c.rate));
        EXPECT_EQ(soxi("-e"), c.encoding);
        EXPECT_EQ(soxi("-c"), "1");
        EXPECT_EQ(soxi("-b"), "8");
        EXPECT_EQ(soxi("-s"), std::to_string(c.samples));
    }
}

} // namespace
