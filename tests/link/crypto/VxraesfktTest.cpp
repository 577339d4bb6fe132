/*
 * These tests pin down an AES-128 CBC cipher through published vectors, its own round trips and
 * the openssl tool. The key is set through a static call and shared by all cipher objects, so each
 * test sets its own before it enciphers. The chaining value belongs to the object and runs on from
 * call to call, so most tests pair a fresh sender with a fresh receiver and feed both the same
 * blocks in the same order. The last two tests set the key from the main thread while two sessions
 * work.
 */
#include "link/crypto/Vxraesfkt.h"

#include "common/TraceLog.h"
#include "tests/link/crypto/SecretTraces.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Key = std::array<std::uint8_t, VXRAESFkt::KeySize>;

// Takes two digits per byte; the bound i + 1 < size drops a last odd digit, so "abc" gives the one
// byte 0xab. std::stoul throws on a pair that does not start with a hex digit.
Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The copy has no bound of its own: the text must hold at most KeySize bytes. A shorter text
// leaves zeros at the end of the key.
Key KeyFromHex(const std::string& hex) {
    Key key{};
    const Bytes bytes = FromHex(hex);
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// The standard fixes the output of mt19937 for a given seed, so a failing case repeats with the
// same bytes on every run.
Bytes RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

Bytes Encrypt(VXRAESFkt& cipher, const Bytes& input) {
    // Zero padding adds at most 15 bytes, so one extra block is always room enough: 17 bytes get a
    // buffer of 33 and fill 32. The 0xEE filler shows up in comparisons if the cipher reports more
    // bytes than it wrote.
    Bytes output(input.size() + VXRAESFkt::BlockSize, 0xEE);
    std::size_t length = 0;
    EXPECT_TRUE(cipher.EncryptCbc(input, output, length));
    output.resize(length);
    return output;
}

// The output is as long as the input because the padding is not removed; callers compare with
// ZeroPadded(plain) where the length is no multiple of 16.
Bytes Decrypt(VXRAESFkt& cipher, const Bytes& input) {
    Bytes output(input.size(), 0xEE);
    EXPECT_TRUE(cipher.DecryptCbc(input, output));
    return output;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes ZeroPadded(Bytes bytes) {
    // Rounds up to whole blocks: 37 gives 52 / 16 * 16 = 48, while 48 stays 48 and 0 stays 0.
    bytes.resize((bytes.size() + 15) / 16 * 16, 0);
    return bytes;
}

// Owns a fresh directory and removes it with its contents. Declare it before whatever keeps files
// open in it, so that it is destroyed last.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vxraes-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the buffer; on failure path_ stays empty.
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// With a zero chaining value the first CBC block is the bare AES of that block, which is why a
// single-block vector can be checked through the CBC calls.
TEST(VXRAESFktTest, Fips197AppendixC1) {
    ASSERT_TRUE(VXRAESFkt::SetKey(KeyFromHex("000102030405060708090a0b0c0d0e0f")));
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    const Bytes enciphered = FromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    VXRAESFkt sender(nullptr);
    EXPECT_EQ(Encrypt(sender, plain), enciphered);
    VXRAESFkt receiver(nullptr);
    receiver.SetFirstBlock();
    EXPECT_EQ(Decrypt(receiver, enciphered), plain);
}

// The objects start with a zero chaining value; a block that enciphers to the IV sets it.
TEST(VXRAESFktTest, Sp80038aCbcAes128) {
    ASSERT_TRUE(VXRAESFkt::SetKey(KeyFromHex("2b7e151628aed2a6abf7158809cf4f3c")));
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const Bytes enciphered = FromHex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    VXRAESFkt helper(nullptr);
    helper.SetFirstBlock();
    // Deciphered without a chaining value, the IV gives the block that enciphers back to exactly
    // the IV, since nothing is XORed in.
    const Bytes beforeIv = Decrypt(helper, iv);

    VXRAESFkt sender(nullptr);
    ASSERT_EQ(Encrypt(sender, beforeIv), iv);
    EXPECT_EQ(Encrypt(sender, plain), enciphered); // F.2.1

    VXRAESFkt receiver(nullptr);
    receiver.SetFirstBlock();
    // Only the effect counts here: the IV, as the last ciphertext block seen, becomes the chaining
    // value for the next call.
    Decrypt(receiver, iv);
    const Bytes first(enciphered.begin(), enciphered.begin() + 16);
    const Bytes rest(enciphered.begin() + 16, enciphered.end());
    // Kept in a variable because C++ leaves the order of evaluating function arguments open, and
    // the second call needs the chain left by this one.
    const Bytes firstPlain = Decrypt(receiver, first);
    EXPECT_EQ(Concat(firstPlain, Decrypt(receiver, rest)), plain); // F.2.2
}

TEST(VXRAESFktTest, LengthsAreZeroPaddedToWholeBlocks) {
    ASSERT_TRUE(VXRAESFkt::SetKey(KeyFromHex("2b7e151628aed2a6abf7158809cf4f3c")));
    // Covers the empty message and both sides of a block boundary; 1503 is 93 blocks and 15 bytes,
    // so it fills 94 blocks, 1504 bytes.
    const struct {
        std::size_t length;
        std::size_t enciphered;
    } cases[] = {{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {32, 32}, {1503, 1504}, {1504, 1504}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const Bytes plain = RandomBytes(c.length, static_cast<unsigned>(c.length));
        VXRAESFkt sender(nullptr);
        const Bytes enciphered = Encrypt(sender, plain);
        ASSERT_EQ(enciphered.size(), c.enciphered);
        VXRAESFkt receiver(nullptr);
        EXPECT_EQ(Decrypt(receiver, enciphered), ZeroPadded(plain));
    }
}

TEST(VXRAESFktTest, ChainingRunsOnAcrossMessages) {
    ASSERT_TRUE(VXRAESFkt::SetKey(KeyFromHex("000102030405060708090a0b0c0d0e0f")));
    // 48 bytes are three whole blocks, so no padding falls between the messages; with any other
    // remainder the two-call result could not equal the single call.
    const Bytes first = RandomBytes(48, 1);
    const Bytes second = RandomBytes(37, 2);

    VXRAESFkt oneMessage(nullptr);
    const Bytes whole = Encrypt(oneMessage, Concat(first, second));
    VXRAESFkt twoMessages(nullptr);
    const Bytes firstEnciphered = Encrypt(twoMessages, first);
    EXPECT_EQ(Concat(firstEnciphered, Encrypt(twoMessages, second)), whole);

    VXRAESFkt receiver(nullptr);
    const Bytes head(whole.begin(), whole.begin() + 48);
    const Bytes tail(whole.begin() + 48, whole.end());
    const Bytes headPlain = Decrypt(receiver, head);
    EXPECT_EQ(Concat(headPlain, Decrypt(receiver, tail)), ZeroPadded(Concat(first, second)));
}

TEST(VXRAESFktTest, FirstBlockFlagDropsTheChainingValueOnce) {
    ASSERT_TRUE(VXRAESFkt::SetKey(KeyFromHex("000102030405060708090a0b0c0d0e0f")));
    const Bytes plain = RandomBytes(32, 3);
    VXRAESFkt freshSender(nullptr);
    const Bytes enciphered = Encrypt(freshSender, plain);

    VXRAESFkt receiver(nullptr);
    Decrypt(receiver, RandomBytes(64, 4)); // earlier traffic leaves a chaining value
    // In CBC a wrong chaining value spoils only the first block, which is enough to make the whole
    // differ.
    EXPECT_NE(Decrypt(receiver, enciphered), plain);
    receiver.SetFirstBlock();
    EXPECT_EQ(Decrypt(receiver, enciphered), plain);
}

TEST(VXRAESFktTest, RefusesWhatDoesNotFitAndKeepsItsChain) {
    ASSERT_TRUE(VXRAESFkt::SetKey(KeyFromHex("000102030405060708090a0b0c0d0e0f")));
    const Bytes message = RandomBytes(40, 5);
    VXRAESFkt reference(nullptr);
    const Bytes expected = Encrypt(reference, message);
    const Bytes expectedPlain = Decrypt(reference, expected);

    VXRAESFkt cipher(nullptr);
    // Large enough for MaxLength + 1 bytes after padding, so the refusal below comes from the
    // length limit and not from lack of room.
    Bytes big(VXRAESFkt::MaxLength + 16, 0xEE);
    std::size_t length = 99;
    EXPECT_FALSE(cipher.EncryptCbc(Bytes(VXRAESFkt::MaxLength + 1, 1), big, length));
    // One byte short: the 40-byte message pads to 48.
    Bytes small(47, 0xEE);
    EXPECT_FALSE(cipher.EncryptCbc(message, small, length));
    EXPECT_EQ(length, 99u);
    EXPECT_EQ(small, Bytes(47, 0xEE));
    EXPECT_FALSE(cipher.DecryptCbc(Bytes(VXRAESFkt::MaxLength + 16, 1), big));
    EXPECT_FALSE(cipher.DecryptCbc(Bytes(17, 1), big));
    EXPECT_FALSE(cipher.DecryptCbc(expected, small));
    EXPECT_EQ(big, Bytes(VXRAESFkt::MaxLength + 16, 0xEE));
    EXPECT_EQ(small, Bytes(47, 0xEE));

    // The same two calls as on the reference object, in the same order; equal results show that
    // the refused calls moved no chaining value.
    EXPECT_EQ(Encrypt(cipher, message), expected);
    EXPECT_EQ(Decrypt(cipher, expected), expectedPlain);
}

// Each block needs the ciphertext block before it, which in-place output has already overwritten;
// four blocks make a lost copy visible.
TEST(VXRAESFktTest, DecipheringInPlace) {
    ASSERT_TRUE(VXRAESFkt::SetKey(KeyFromHex("000102030405060708090a0b0c0d0e0f")));
    const Bytes plain = RandomBytes(64, 6);
    VXRAESFkt sender(nullptr);
    Bytes buffer = Encrypt(sender, plain);
    VXRAESFkt receiver(nullptr);
    ASSERT_TRUE(receiver.DecryptCbc(buffer, buffer));
    EXPECT_EQ(buffer, plain);
}

// Three messages in a row equal one run of the openssl tool over the zero-padded concatenation.
TEST(VXRAESFktTest, AgreesWithOpensslEnc) {
    const std::string keyHex = "8f14e45fceea167a5a36dedd4bea2543";
    ASSERT_TRUE(VXRAESFkt::SetKey(KeyFromHex(keyHex)));
    // The 17 and 100 byte messages put padding in the middle and at the end of the stream, around
    // one message of the greatest accepted length.
    const Bytes messages[] = {RandomBytes(17, 7), RandomBytes(VXRAESFkt::MaxLength, 8), RandomBytes(100, 9)};
    VXRAESFkt sender(nullptr);
    Bytes ours;
    Bytes padded;
    for (const auto& message : messages) {
        ours = Concat(ours, Encrypt(sender, message));
        padded = Concat(padded, ZeroPadded(message));
    }

    TempDir dir;
    const fs::path in = dir.path() / "plain.bin";
    const fs::path out = dir.path() / "enciphered.bin";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(padded.data()), static_cast<std::streamsize>(padded.size()));
    // The input is padded already, so -nopad keeps openssl from adding a block of its own; the
    // zero IV matches the start value of a new object.
    const std::string command = "openssl enc -aes-128-cbc -nopad -K " + keyHex +
                                " -iv 00000000000000000000000000000000 -in '" + in.string() + "' -out '" +
                                out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream result(out, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(result), {}), ours);
}

// At the level that dumps every byte, the key reaches the trace in none of its forms.
TEST(VXRAESFktTest, DestructionIsTracedAndTheKeyIsNot) {
    TempDir dir;
    const Key key = KeyFromHex("2b7e151628aed2a6abf7158809cf4f3c");
    // Proves that the search can succeed, and removes its own log, so the key dumped there cannot
    // be found by the check at the end.
    ASSERT_TRUE(SearchFindsDumpedBytes(dir.path(), key));
    TraceLog log(dir.path());
    log.SetLevel(ByteDumpLevel);
    {
        // The inner scope runs the destructor while the log is still open, and the key is set with
        // the tracing object already alive.
        VXRAESFkt cipher(&log);
        ASSERT_TRUE(VXRAESFkt::SetKey(key));
        cipher.SetFirstBlock();
        Decrypt(cipher, Encrypt(cipher, RandomBytes(40, 10)));
    }
    log.Close();
    const std::string text = TraceFolderText(dir.path());
    EXPECT_NE(text.find("Destruktor VXRAESFkt"), std::string::npos);
    EXPECT_EQ(FoundSecretForm(text, key), "");
}

// Two sessions on two threads while the key is set again and again, alternating between two
// keys: every message is enciphered and deciphered whole under one of them.
TEST(VXRAESFktTest, SessionsOnTwoThreadsUseOneWholeScheduleEach) {
    const Key keys[] = {KeyFromHex("000102030405060708090a0b0c0d0e0f"),
                        KeyFromHex("8f14e45fceea167a5a36dedd4bea2543")};
    const Bytes plain = RandomBytes(96, 11);
    Bytes enciphered[2];
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(VXRAESFkt::SetKey(keys[k]));
        VXRAESFkt sender(nullptr);
        enciphered[k] = Encrypt(sender, plain);
    }
    // What the other key makes of the ciphertext of key 0.
    VXRAESFkt otherReceiver(nullptr);
    // Relies on the loop above having left key 1 set.
    const Bytes wrongPlain = Decrypt(otherReceiver, enciphered[0]);

    std::atomic<int> running{2};
    std::atomic<int> torn{0};
    auto session = [&] {
        for (int n = 0; n < 2000; ++n) {
            VXRAESFkt cipher(nullptr);
            Bytes output(plain.size());
            std::size_t length = 0;
            // A schedule mixed from both keys would give neither known ciphertext. Atomics count
            // the failures, and the main thread checks them after the joins.
            if (!cipher.EncryptCbc(plain, output, length) ||
                (output != enciphered[0] && output != enciphered[1])) {
                ++torn;
            }
            VXRAESFkt receiver(nullptr);
            if (!receiver.DecryptCbc(enciphered[0], output) || (output != plain && output != wrongPlain)) {
                ++torn;
            }
        }
        --running;
    };
    std::thread first(session);
    std::thread second(session);
    // Runs until both sessions have counted themselves out, so key changes go on for as long as
    // either works.
    for (int n = 0; running > 0; ++n) {
        VXRAESFkt::SetKey(keys[n % 2]);
    }
    first.join();
    second.join();
    EXPECT_EQ(torn, 0);
}

// Setting the same key again while two sessions run keeps each session's chains going.
TEST(VXRAESFktTest, SettingTheKeyAgainKeepsTheChainsOfRunningSessions) {
    const Key key = KeyFromHex("000102030405060708090a0b0c0d0e0f");
    ASSERT_TRUE(VXRAESFkt::SetKey(key));
    std::vector<Bytes> messages;
    for (unsigned n = 0; n < 200; ++n) {
        // Evaluates as 1 + ((n * 7) % MaxLength), so lengths stay within 1 to MaxLength; n = 199
        // gives 1394.
        messages.push_back(RandomBytes(1 + n * 7 % VXRAESFkt::MaxLength, 100 + n));
    }
    Bytes stream;
    VXRAESFkt reference(nullptr);
    for (const auto& message : messages) {
        stream = Concat(stream, Encrypt(reference, message));
    }

    std::atomic<int> running{2};
    std::atomic<int> wrong{0};
    auto session = [&] {
        // One sender and one receiver serve all 200 messages, so a chain reset by a repeated
        // SetKey would show in every later comparison with the stream.
        VXRAESFkt sender(nullptr);
        VXRAESFkt receiver(nullptr);
        Bytes sent;
        for (const auto& message : messages) {
            Bytes output(message.size() + VXRAESFkt::BlockSize);
            std::size_t length = 0;
            if (!sender.EncryptCbc(message, output, length)) {
                ++wrong;
            }
            output.resize(length);
            // The ciphertext must be saved first, as the next call deciphers over it in the same
            // buffer.
            sent = Concat(sent, output);
            if (!receiver.DecryptCbc(output, output) || output != ZeroPadded(message)) {
                ++wrong;
            }
        }
        if (sent != stream) {
            ++wrong;
        }
        --running;
    };
    std::thread first(session);
    std::thread second(session);
    while (running > 0) {
        VXRAESFkt::SetKey(key);
    }
    first.join();
    second.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
