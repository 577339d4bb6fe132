/*
 * Checks that a key file is turned into the right key area, and that a bad file or a cancelled
 * dialog leaves no key behind. The hash and the checksum are first held against known values. Most
 * other tests let a separate writer tool make a file, pass it through Decode with a TestOwner that
 * plays the main window, and compare the owner's area with ExpectedArea, which computes it
 * independently. Two kept files catch a change made to writer and decoder alike. The last test
 * searches the trace log for secrets.
 */
#include "link/crypto/Schluesselfkt.h"
#include "link/crypto/KeyFileCipher.h"

#include "common/TraceLog.h"
#include "tests/link/crypto/SecretTraces.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Takes two digits at a time; a single digit left at the end is dropped, and text that is not hex
// makes stoul throw.
Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string ToHex(const Bytes& bytes) {
    std::string hex;
    // Two digits and the terminating zero that snprintf writes.
    char digits[3];
    for (const auto byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// Five words of eight digits. The third, 00000001, would show a lost leading zero or a wrong byte
// order.
constexpr const char* SampleKey = "0123456789ABCDEF00000001FEDCBA9876543210";

// The key area the decoder must leave for a key number and a key given as 40 hex digits.
Schluessel_Fkt::KeyArea ExpectedArea(std::uint16_t number, const std::string& keyHex) {
    // Starts as zeros, so bytes 0 and 1, which are not set below, are expected to be zero.
    Schluessel_Fkt::KeyArea area{};
    // The number is stored low byte first: 4711 is 0x1267 and becomes 67 12.
    area[2] = static_cast<std::uint8_t>(number);
    area[3] = static_cast<std::uint8_t>(number >> 8);
    for (std::size_t k = 0; k < 5; ++k) {
        // Eight digits are read as one number, masked and stored low byte first. Without the mask,
        // 01234567 would become 67 45 23 01. Word 0 goes to bytes 4 to 7 and word 4 to bytes 20 to
        // 23.
        const auto word = static_cast<std::uint32_t>(std::stoul(keyHex.substr(8 * k, 8), nullptr, 16)) ^
                          KeyFileCipher::KeyWordMask;
        for (std::size_t i = 0; i < 4; ++i) {
            area[4 + 4 * k + i] = static_cast<std::uint8_t>(word >> (8 * i));
        }
    }
    return area;
}

// Stands in for the main window: key area, key number dialog and error box.
struct TestOwner : Schluessel_Fkt::Owner {
    // The filler is neither zero nor a likely result, so a test can tell an area the decoder
    // cleared from one it never touched.
    TestOwner() { area.fill(0xEE); }
    Schluessel_Fkt::KeyArea& KeyFileArea() override { return area; }
    // Notes the number offered, then answers as the user would: nothing when cancelled, the typed
    // `entry` if one is set, otherwise the offered number unchanged.
    std::optional<std::string> AskKeyNumber(const std::string& numberText) override {
        asked.push_back(numberText);
        if (cancel) {
            return std::nullopt;
        }
        return entry.value_or(numberText);
    }
    void ShowKeyFileError() override { ++errorsShown; }

    Schluessel_Fkt::KeyArea area{};
    std::optional<std::string> entry;
    bool cancel = false;
    std::vector<std::string> asked;
    int errorsShown = 0;
};

// Runs one decoding from memory. The decoded bytes are handed out whether or not it succeeded, and
// the default key can be replaced to test files made with another one.
bool Decode(const Bytes& file, const std::string& password, TestOwner& owner, Bytes* output = nullptr,
            const std::string& defaultKey = std::string(KeyFileCipher::DefaultKey)) {
    std::istringstream stream(std::string(file.begin(), file.end()), std::ios::binary);
    Bytes decoded;
    const bool ok = Schluessel_Fkt(password, defaultKey).DecodeKeyFile(stream, decoded, owner);
    if (output != nullptr) {
        *output = decoded;
    }
    return ok;
}

class KeyFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "keyfile-XXXXXX").string();
        // mkdtemp creates the directory and writes its name over the X's in place, which is why
        // the string is not const and is kept only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the key file writer tool with the secrets on its standard input.
    Bytes MakeKeyFile(const std::string& password, std::uint16_t number,
                      const std::string& keyHex = SampleKey, const std::string& defaultKey = "") {
        // The counter gives each file its own name, so a test can make several.
        const fs::path path = dir_ / ("made" + std::to_string(++made_) + ".key");
        const std::string command =
            std::string("'") + KORVEL_KEYFILE_TOOL + "' '" + path.string() + "' " + std::to_string(number);
        // Opened for writing, the pipe feeds the tool's standard input; just the path and the key
        // number stand on the command line.
        FILE* tool = popen(command.c_str(), "w");
        if (tool == nullptr) {
            ADD_FAILURE() << "cannot start " << command;
            return {};
        }
        std::string input = password + "\n" + keyHex + "\n";
        // Without this line the tool uses its own default key.
        if (!defaultKey.empty()) {
            input += defaultKey + "\n";
        }
        std::fputs(input.c_str(), tool);
        // pclose waits for the tool to finish, so the file is complete before it is read below.
        EXPECT_EQ(pclose(tool), 0) << command;
        // The file holds a key, so its owner alone may read and write it.
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        std::ifstream file(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), {});
    }

    fs::path dir_;
    int made_ = 0;
};

TEST(Ripemd160Test, PublishedTestStrings) {
    // The lengths matter as well: the 56 letters leave no room for the length field in their
    // 64-byte block, so padding needs a second one. The 80 digits and the million letters run over
    // several blocks.
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {"a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
        {"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
        {"abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "b0e20b6e3116640286ed3a87a5713079b21f5189"},
        {Repeat("1234567890", 8), "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
        {std::string(1'000'000, 'a'), "52783243c1697bdbe16d37f97f68f08325dc1528"},
    };
    for (const auto& c : cases) {
        const auto digest = Schluessel_Fkt::Ripemd160(c.text);
        ASSERT_TRUE(digest.has_value());
        // The message shows at most 40 characters, which keeps the million letters out of the test
        // output.
        EXPECT_EQ(ToHex(Bytes(digest->begin(), digest->end())), c.digest) << c.text.substr(0, 40);
    }
}

TEST(KeyFileCrcTest, CheckValueOfTheCatalogue) {
    const std::string check = "123456789";
    EXPECT_EQ(Schluessel_Fkt::Crc16(Bytes(check.begin(), check.end())), 0xD64E);
    EXPECT_EQ(Schluessel_Fkt::Crc16({}), 0x0000);
}

TEST_F(KeyFileTest, FilesOfTheWriterDecodeToTheirKey) {
    // The rows include a byte above 0x7F in the password, a key number close to the 16-bit limit,
    // and an empty password, for which the default key is used.
    const struct {
        std::string password;
        std::uint16_t number;
        std::string key;
    } cases[] = {
        {"Geheim", 4711, SampleKey},
        {"x", 1, "00000000000000000000000000000000000000FF"},
        {"Passwort mit Leerzeichen und \xe4", 65534, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
        {"", 815, SampleKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        const Bytes file = MakeKeyFile(c.password, c.number, c.key);
        TestOwner owner;
        Bytes output;
        ASSERT_TRUE(Decode(file, c.password, owner, &output));
        EXPECT_EQ(owner.area, ExpectedArea(c.number, c.key));
        // The dialog is asked once and is offered the number from the file as text.
        EXPECT_EQ(owner.asked, std::vector<std::string>{std::to_string(c.number)});
        EXPECT_EQ(owner.errorsShown, 0);
        EXPECT_EQ(output.size(), file.size());
        // The masked key words are written back into the record as well.
        EXPECT_TRUE(std::equal(output.begin() + 2, output.begin() + 22, owner.area.begin() + 4));
    }
}

// Files kept from the writer: they pin the cipher constants and the default key.
TEST(KeyFileFixtureTest, KeptFilesStillDecode) {
    // The first file has 24 bytes. The second, made without a password, has 32, as it carries one
    // more block for the sum.
    const struct {
        std::string password;
        const char* file;
        std::uint16_t number;
    } cases[] = {
        {"Geheim", "f45b7ef31b377c34c231f4c5be3bb453ee1cdd16b5bf8c32", 4711},
        {"", "e529ba38fbf29cfcaab3c42b6a1692159d1c51b9a44d124a1f9fb781b0d8fb68", 815},
    };
    for (const auto& c : cases) {
        TestOwner owner;
        ASSERT_TRUE(Decode(FromHex(c.file), c.password, owner)) << c.password;
        EXPECT_EQ(owner.area, ExpectedArea(c.number, SampleKey));
    }
}

TEST_F(KeyFileTest, BadFilesFailWithTheErrorAndLeaveTheKeyAreaCleared) {
    const Bytes good = MakeKeyFile("Geheim", 4711);
    const Bytes plain = MakeKeyFile("", 815);
    // Takes the file by value and flips one bit, so the good file stays intact for the other rows.
    // Bytes 3, 12 and 23 lie in the first, second and third block of eight.
    auto damaged = [](Bytes file, std::size_t at) {
        file[at] ^= 0x01;
        return file;
    };
    // Without a password blocks are not chained, so swapping two keeps the sum but breaks the record.
    Bytes swapped = plain;
    std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 8);
    const struct {
        const char* what;
        Bytes file;
        std::string password;
        std::string defaultKey;
    } cases[] = {
        {"wrong password", good, "geheim", ""},
        {"first block damaged", damaged(good, 3), "Geheim", ""},
        {"second block damaged", damaged(good, 12), "Geheim", ""},
        {"last block damaged", damaged(good, 23), "Geheim", ""},
        {"too short for a record", Bytes(good.begin(), good.begin() + 23), "Geheim", ""},
        {"empty file", {}, "Geheim", ""},
        {"password file read without password", good, "", ""},
        {"no-password file read with a password", plain, "Geheim", ""},
        {"no-password file with another default key", plain, "", "AnotherDefaultKey-20"},
        {"no-password file, sum block damaged", damaged(plain, 28), "", ""},
        {"no-password file, sum right, record wrong", swapped, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestOwner owner;
        // An empty entry in the table stands for the usual default key.
        const std::string defaultKey =
            c.defaultKey.empty() ? std::string(KeyFileCipher::DefaultKey) : c.defaultKey;
        EXPECT_FALSE(Decode(c.file, c.password, owner, nullptr, defaultKey));
        EXPECT_EQ(owner.errorsShown, 1);
        EXPECT_TRUE(owner.asked.empty());
        // The area began as 0xEE throughout, so zeros prove that the decoder cleared it on
        // failure.
        EXPECT_EQ(owner.area, Schluessel_Fkt::KeyArea{});
    }
}

TEST_F(KeyFileTest, TrailingBytesShorterThanABlockAreIgnored) {
    Bytes file = MakeKeyFile("Geheim", 4711);
    // 24 bytes and 6 more make 30: three whole blocks of eight and a rest that the decoder drops,
    // so the output has 24 again.
    file.insert(file.end(), {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(file.size(), 30u);
    TestOwner owner;
    Bytes output;
    ASSERT_TRUE(Decode(file, "Geheim", owner, &output));
    EXPECT_EQ(output.size(), 24u);
    EXPECT_EQ(owner.area, ExpectedArea(4711, SampleKey));
}

TEST_F(KeyFileTest, KeyNumberDialogDecidesTheStoredNumber) {
    const Bytes file = MakeKeyFile("Geheim", 4711);
    const struct {
        const char* entry;
        // An entry that is not a number from end to end is stored as 0, so "12a" does not count as
        // 12. 70000 is beyond 16 bits and also gives 0, not the 4464 it would wrap to. Decoding
        // succeeds in all these cases.
        std::uint16_t stored;
    } cases[] = {{"4711", 4711}, {"12", 12}, {"abc", 0}, {"12a", 0}, {"", 0}, {"70000", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TestOwner owner;
        owner.entry = c.entry;
        ASSERT_TRUE(Decode(file, "Geheim", owner));
        EXPECT_EQ(owner.area, ExpectedArea(c.stored, SampleKey));
    }
}

TEST_F(KeyFileTest, CancelledKeyNumberDialogFailsWithoutErrorBox) {
    const Bytes file = MakeKeyFile("Geheim", 4711);
    TestOwner owner;
    owner.cancel = true;
    EXPECT_FALSE(Decode(file, "Geheim", owner));
    EXPECT_EQ(owner.asked.size(), 1u);
    EXPECT_EQ(owner.errorsShown, 0);
    // The dialog comes after the file has been accepted, so cancelling must still leave no key
    // bytes. The first four bytes are not part of the key and are not checked.
    EXPECT_TRUE(std::all_of(owner.area.begin() + 4, owner.area.end(), [](auto byte) { return byte == 0; }));
}

// With the trace at the level that dumps every byte, decoding leaves the password, its digest,
// the default key and the key words (masked or not) out of the trace log.
TEST_F(KeyFileTest, SecretsStayOutOfTheTraceLog) {
    // The log gets a folder of its own, so the search below does not read the key files lying
    // beside it.
    const fs::path traceDir = dir_ / "trace";
    fs::create_directory(traceDir);
    const std::string password = "Geheim-Passwort-7";
    const Bytes withPassword = MakeKeyFile(password, 4711);
    const Bytes withDefaultKey = MakeKeyFile("", 815);
    // Proves first that the search can find a dumped key; otherwise finding nothing at the end
    // would mean little.
    ASSERT_TRUE(SearchFindsDumpedBytes(traceDir, FromHex(SampleKey)));

    TraceLog log(traceDir);
    log.SetLevel(ByteDumpLevel);
    log.LogLine("Schluesseldatei");
    TestOwner owner;
    Bytes output;
    ASSERT_TRUE(Decode(withPassword, password, owner, &output));
    // Copied now, because the next decoding writes to the same owner's area.
    const Schluessel_Fkt::KeyArea stored = owner.area;
    ASSERT_TRUE(Decode(withDefaultKey, "", owner));
    TestOwner refused;
    // The refused file takes the failure path, which must keep the secrets out of the log too.
    EXPECT_FALSE(Decode(withPassword, password + "x", refused));
    // Closed before the folder is read, so that all lines are in the file.
    log.Close();

    const auto digest = Schluessel_Fkt::Ripemd160(password);
    ASSERT_TRUE(digest.has_value());
    const std::string defaultKey(KeyFileCipher::DefaultKey);
    const struct {
        const char* what;
        Bytes secret;
    } secrets[] = {
        {"password", Bytes(password.begin(), password.end())},
        {"password digest", Bytes(digest->begin(), digest->end())},
        {"default key", Bytes(defaultKey.begin(), defaultKey.end())},
        {"key words as given", FromHex(SampleKey)},
        {"key words as stored", Bytes(stored.begin() + 4, stored.end())},
        {"deciphered record", Bytes(output.begin(), output.begin() + 22)},
    };
    const std::string text = TraceFolderText(traceDir);
    // The marker line written above must be there; an empty log would pass the search without
    // proving anything.
    ASSERT_NE(text.find("Schluesseldatei"), std::string::npos);
    for (const auto& secret : secrets) {
        // An empty result means that the secret was found in none of the forms searched for.
        EXPECT_EQ(FoundSecretForm(text, secret.secret), "") << secret.what;
    }
}

} // namespace
