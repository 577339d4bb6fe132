#pragma once

#include "tests/support/TempDir.h"

#include <bit>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Audio files for the V.21 modem, made and heard by sox and minimodem: the B channel's line
// codes are A-law with the bit order reversed ("sox -X").
namespace v21audio {

using Bytes = std::vector<std::uint8_t>;

inline bool RunCommand(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

inline std::string Path(const TempDir& dir, const std::string& name) {
    return (dir / name).string();
}

inline const std::string LineFormat = "-t raw -r 8000 -e a-law -b 8 -c 1 -X";

inline void WriteLineFile(const std::string& path, const Bytes& samples) {
    TempDir::WriteFile(path, std::string(samples.begin(), samples.end()));
}

inline Bytes ReadLineFile(const std::string& path) {
    const std::string bytes = TempDir::ReadFile(path);
    return Bytes(bytes.begin(), bytes.end());
}

// Line codes of a sound file.
inline Bytes LineCodesOf(const TempDir& dir, const std::string& wav) {
    const std::string raw = Path(dir, "codes.raw");
    EXPECT_TRUE(RunCommand("sox " + wav + " " + LineFormat + " " + raw));
    return ReadLineFile(raw);
}

// What minimodem hears in our line codes, in V.21 channel 1.
inline std::string MinimodemReceives(const TempDir& dir, const Bytes& samples) {
    const std::string raw = Path(dir, "tx.raw");
    const std::string wav = Path(dir, "tx.wav");
    WriteLineFile(raw, samples);
    // minimodem's decoder is marginal at 8,000 samples a second; it listens at 22,050.
    EXPECT_TRUE(RunCommand("sox " + LineFormat + " " + raw + " -r 22050 " + wav));
    const std::string text = Path(dir, "rx.txt");
    EXPECT_TRUE(RunCommand("minimodem --rx 300 -M 980 -S 1180 -q -f " + wav + " > " + text));
    return TempDir::ReadFile(text);
}

// minimodem's V.21 channel 2 audio of `text`, led by `leadMs` of the peer's mark (1,650 Hz) and
// followed by 100 ms of silence.
inline Bytes MinimodemSends(const TempDir& dir, const std::string& text, int leadMs) {
    const std::string lead = Path(dir, "lead.wav");
    const std::string data = Path(dir, "data.wav");
    const std::string both = Path(dir, "both.wav");
    TempDir::WriteFile(dir / "text.txt", text);
    EXPECT_TRUE(RunCommand("sox -n -r 8000 -c 1 -b 16 " + lead + " synth " + std::to_string(leadMs / 1000.0) +
                    " sine 1650 vol 0.7"));
    EXPECT_TRUE(RunCommand("minimodem --tx 300 -M 1650 -S 1850 -R 8000 -v 0.7 -f " + data + " < " +
                    Path(dir, "text.txt")));
    EXPECT_TRUE(RunCommand("sox " + lead + " " + data + " " + both + " pad 0 0.1"));
    return LineCodesOf(dir, both);
}

inline Bytes Tone(const TempDir& dir, double seconds, int frequency) {
    const std::string wav = Path(dir, "tone.wav");
    EXPECT_TRUE(RunCommand("sox -n -r 8000 -c 1 -b 16 " + wav + " synth " + std::to_string(seconds) + " sine " +
                    std::to_string(frequency) + " vol 0.7"));
    return LineCodesOf(dir, wav);
}

// The printable characters whose number of ones is odd: minimodem's 8N1 takes our parity bit for
// the stop bit, so only these frame for it.
inline std::string OddCharacters(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        if ((std::popcount(static_cast<unsigned char>(c)) & 1) != 0) {
            kept += c;
        }
    }
    return kept;
}

} // namespace v21audio
