/*
 * Holds the V.21 modem against independent programs: sox checks the line codes and makes tones,
 * and minimodem hears the transmitter and speaks to the receiver. Transmitter and receiver are run
 * separately, with a test carrying the transmit state from one to the other where both take part.
 * LineRecorder drives the transmitter by confirming quarters, while Receive feeds the receiver
 * whole blocks. Both audio programs must be installed, as the tests run them through the shell.
 */
#include "server/V21LineCode.h"
#include "server/V21Modulator.h"
#include "server/V21Receiver.h"
#include "server/V21Transmitter.h"
#include "tests/server/V21Audio.h"
#include "tests/support/TempDir.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The modem's layers against minimodem and sox: audio files stand in for the B channel, as
// A-law with the bit order reversed ("sox -X").
namespace {

using namespace v21audio;

// Everything the receiver reports for the samples, block by block; the transmit state it leaves.
std::vector<int> Receive(V21Receiver& receiver, const Bytes& samples, int& txState) {
    std::vector<int> signals;
    // Samples after the last whole block are dropped. The state goes into each block and comes
    // back changed, so it must be the same variable throughout.
    for (std::size_t at = 0; at + V21BlockSamples <= samples.size(); at += V21BlockSamples) {
        const V21BlockSignals block = receiver.ProcessBlock(samples.data() + at, txState);
        signals.insert(signals.end(), block.Values.begin(), block.Values.begin() + block.Count);
    }
    return signals;
}

// Takes out the reports of a missing carrier, whose number depends on the length of the silence
// around the signal.
std::vector<int> WithoutCarrierAbsent(const std::vector<int>& signals) {
    std::vector<int> kept;
    for (const int signal : signals) {
        if (signal != V21CarrierAbsent) {
            kept.push_back(signal);
        }
    }
    return kept;
}

// A transmitter whose quarters are collected; each collected quarter is confirmed at once.
struct LineRecorder {
    V21Transmitter Transmitter;
    Bytes Line;
    // Captures this, so a recorder must stay where it was made: in a copy the sink would still
    // write to the first one's Line.
    V21Transmitter::RawSink Sink = [this](const std::uint8_t* samples, int length, int) {
        Line.insert(Line.end(), samples, samples + length);
    };

    // Confirms `count` quarters; the block handles confirmed meanwhile.
    std::vector<int> Confirm(int count) {
        std::vector<int> handles;
        for (int i = 0; i < count; ++i) {
            // A negative result means that no offered block was finished by this quarter.
            const int handle = Transmitter.QuarterConfirmed(Sink);
            if (handle >= 0) {
                handles.push_back(handle);
            }
        }
        return handles;
    }
};

// Counts sign changes between neighbouring samples, with zero taken as positive. The table's
// reversed sign makes no difference to where the sign changes.
int ZeroCrossings(const std::uint8_t* samples, int count) {
    int crossings = 0;
    for (int i = 1; i < count; ++i) {
        crossings += (V21Decode[samples[i - 1]] < 0) != (V21Decode[samples[i]] < 0) ? 1 : 0;
    }
    return crossings;
}

TEST(V21LineCode, DecodeTableMatchesSoxAlawWithReversedBits) {
    TempDir dir;
    Bytes all(256);
    for (int i = 0; i < 256; ++i) {
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    WriteLineFile(Path(dir, "all.raw"), all);
    ASSERT_TRUE(RunCommand("sox " + LineFormat + " " + Path(dir, "all.raw") + " -t raw -e signed -b 16 -L " +
                    Path(dir, "linear.raw")));
    const std::string linear = TempDir::ReadFile(dir / "linear.raw");
    ASSERT_EQ(linear.size(), 512u);
    for (int i = 0; i < 256; ++i) {
        const auto low = static_cast<std::uint8_t>(linear[static_cast<std::size_t>(2 * i)]);
        const auto high = static_cast<std::uint8_t>(linear[static_cast<std::size_t>(2 * i + 1)]);
        // The cast brings back the sign: bytes 00 FF form 0xFF00, which is -256.
        const int sox = static_cast<std::int16_t>(low | high << 8);
        const int ours = V21Decode[static_cast<std::size_t>(i)];
        // Our scale is sox's divided by 8; within half a step of the segment.
        // The table's sign is the opposite of G.711's, which FSK does not mind.
        EXPECT_EQ(ours < 0, sox > 0) << i;
        // The two values are added because their signs are opposite. The limit grows with the
        // level, as A-law steps do: 16 for small values, 1000 for a sox value of 32000.
        EXPECT_LE(std::abs(ours * 8 + sox), std::max(16, std::abs(sox) / 32)) << i;
    }
    EXPECT_EQ(V21Decode[V21Silence], 2);
}

TEST(V21LineCode, SineCodeKeepsTheFixedEntriesAndItsPeak) {
    const std::pair<int, std::uint8_t> fixed[] = {{0, 0xAA},   {50, 0xC6},  {100, 0x08}, {200, 0xD8},
                                                  {400, 0xAA}, {401, 0xAB}, {600, 0xD9}};
    for (const auto& [phase, code] : fixed) {
        EXPECT_EQ(V21SineCode[static_cast<std::size_t>(phase)], code) << phase;
    }
    int peak = 0;
    for (int k = 0; k < V21PhaseSteps; ++k) {
        const int value = V21Decode[V21SineCode[static_cast<std::size_t>(k)]];
        peak = std::max(peak, std::abs(value));
        // Near the peak one A-law step is 16 on this scale, so a code may be off by that much.
        EXPECT_NEAR(value, 496 * std::sin(2 * M_PI * k / V21PhaseSteps), 16) << k;
    }
    EXPECT_EQ(peak, 496);
    // Index 200 is a quarter of the 800 steps of a period, where the sine is 1; this table's full
    // scale is thus 4096.
    EXPECT_EQ(V21Oscillator[200], 4096);
    EXPECT_EQ(V21Oscillator[1], 32); // 32.17 truncated
}

TEST(V21Modulator, CharacterFrameHasTwoMarksStartDataAndEvenParity) {
    const std::pair<std::uint8_t, std::array<std::uint8_t, 12>> cases[] = {
        {0x41, {1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0}},
        {0x43, {1, 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1}},
        {0xFF, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    };
    // Data goes lowest bit first. 0x41 has two ones and gets parity 0, 0x43 has three and gets 1,
    // and 0xFF has eight and gets 0.
    for (const auto& [byte, bits] : cases) {
        EXPECT_EQ(V21CharacterFrame(byte), bits) << int(byte);
    }
}

TEST(V21Transmitter, MinimodemDecodesOurCharacters) {
    TempDir dir;
    LineRecorder recorder;
    recorder.Transmitter.Start(recorder.Sink);
    recorder.Line.clear(); // minimodem takes the onset of the carrier for a character
    recorder.Transmitter.SetState(V21TxData);
    recorder.Confirm(4); // 640 ms of mark
    const std::string text = OddCharacters("Alarm receiving centre 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const V21Transmitter::Offer offer =
        recorder.Transmitter.OfferBlock(reinterpret_cast<const std::uint8_t*>(text.data()),
                                        static_cast<int>(text.size()), 3);
    EXPECT_TRUE(offer.Accepted);
    // The text has fewer than 64 characters, so the transmitter takes it whole and confirms it at
    // once.
    EXPECT_TRUE(offer.Confirmed);
    // One character goes out in each block, so this covers the text. The four extra quarters make
    // up for the division's remainder and let the end of the text get out.
    recorder.Confirm(static_cast<int>(text.size()) / V21Transmitter::QuarterBlocks + 4);
    EXPECT_EQ(MinimodemReceives(dir, recorder.Line), text);
}

TEST(V21Transmitter, HundredBytesGoAsSixtyFourAndThirtySixAndAreConfirmedAfterBoth) {
    TempDir dir;
    LineRecorder recorder;
    recorder.Transmitter.Start(recorder.Sink);
    recorder.Line.clear();
    recorder.Transmitter.SetState(V21TxData);
    recorder.Confirm(4);
    std::string text;
    while (text.size() < 100) {
        text += OddCharacters("the quick brown fox jumps over the lazy dog 0123456789");
    }
    text.resize(100);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const V21Transmitter::Offer offer = recorder.Transmitter.OfferBlock(bytes, 100, 7);
    EXPECT_TRUE(offer.Accepted);
    // Only 64 of the 100 bytes fit at first. The transmitter keeps the rest waiting, and until it
    // has been taken over a further offer is refused.
    EXPECT_FALSE(offer.Confirmed);
    EXPECT_FALSE(recorder.Transmitter.OfferBlock(bytes, 10, 8).Accepted);
    // 64 characters, one a block, 4 blocks a quarter: the 16th confirmation finds the buffer empty.
    EXPECT_TRUE(recorder.Confirm(16).empty());
    EXPECT_EQ(recorder.Confirm(1), std::vector<int>{7});
    // Taken but not yet confirmed, since the 36 characters of the first block are still in the
    // buffer.
    EXPECT_TRUE(recorder.Transmitter.OfferBlock(bytes, 10, 8).Confirmed == false);
    // The 36 characters need nine quarters and the 10 after them three.
    recorder.Confirm(12);
    EXPECT_EQ(MinimodemReceives(dir, recorder.Line), text + text.substr(0, 10));
}

TEST(V21Transmitter, StartsWith640MillisecondsOfSilenceInFourQuarters) {
    LineRecorder recorder;
    std::vector<int> handles;
    recorder.Transmitter.Start([&](const std::uint8_t* samples, int length, int handle) {
        handles.push_back(handle);
        recorder.Line.insert(recorder.Line.end(), samples, samples + length);
    });
    EXPECT_EQ(handles, (std::vector<int>{0, 1, 2, 3}));
    // 5120 samples at 8000 a second are 640 ms, or 1280 samples in each of the four quarters.
    EXPECT_EQ(recorder.Line, Bytes(5120, V21Silence));
}

TEST(V21Receiver, AnswerToneSwitchesSilenceToTheMarkCarrier) {
    TempDir dir;
    struct Case {
        double Seconds;
        int State;
    };
    // The tone has to last for about half a second: 450 ms leave the state alone, 550 ms switch
    // it.
    for (const Case& c : {Case{0.45, V21TxWaiting}, Case{0.55, V21TxMark}}) {
        V21Receiver receiver;
        int state = V21TxWaiting;
        Receive(receiver, Tone(dir, c.Seconds, 2100), state);
        EXPECT_EQ(state, c.State) << c.Seconds;
    }
    LineRecorder recorder;
    recorder.Transmitter.Start(recorder.Sink);
    V21Receiver receiver;
    int state = recorder.Transmitter.State();
    Receive(receiver, Tone(dir, 0.55, 2100), state);
    // The receiver changed a plain copy of the state; the transmitter learns of it here.
    recorder.Transmitter.SetState(state);
    // Drops the silence from Start, so that the count below covers nothing but the new carrier.
    recorder.Line.clear();
    recorder.Confirm(1);
    // 980 Hz: 1,960 zero crossings a second, 313.6 in a quarter of 160 ms.
    EXPECT_NEAR(ZeroCrossings(recorder.Line.data(), V21Transmitter::QuarterBytes), 313, 3);
}

TEST(V21Receiver, MinimodemCharactersArriveInOrderAndEvenOnesAreParityErrors) {
    TempDir dir;
    const std::string odd = OddCharacters("Alarm receiving centre 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefg");
    // D is 0x44 with two ones. The receiver finds minimodem's stop bit, a 1, where it expects
    // parity, so the sum is odd and D is an error. The three characters after it show that
    // reception goes on.
    const std::string text = odd + "D" + odd.substr(0, 3);
    V21Receiver receiver;
    int state = V21TxWaiting;
    const std::vector<int> signals = WithoutCarrierAbsent(Receive(receiver, MinimodemSends(dir, text, 200), state));
    std::vector<int> expected{V21CarrierPresent};
    for (const char c : text) {
        expected.push_back(c == 'D' ? V21ParityError : static_cast<unsigned char>(c));
    }
    EXPECT_EQ(signals, expected);
    EXPECT_EQ(state, V21TxData);
}

TEST(V21Receiver, ShortMarkDoesNotConnect) {
    TempDir dir;
    V21Receiver receiver;
    int state = V21TxWaiting;
    // 60 ms of the peer's mark, against the 200 ms of lead with which the test above connects.
    const std::vector<int> signals = Receive(receiver, Tone(dir, 0.06, 1650), state);
    EXPECT_EQ(state, V21TxWaiting);
    EXPECT_EQ(WithoutCarrierAbsent(signals), std::vector<int>{});
}

} // namespace
