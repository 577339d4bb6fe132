/*
 * Pins the byte layout of the two kinds of file header and the rules that turn an upload entry and
 * a found file into a name on the device. The name cases start from entry text run through
 * ParseUploadEntry, so they depend on the parser too. Numbers in a header follow the byte order
 * asked for by the last argument of the build functions.
 */
#include "server/FileHeaders.h"

#include "server/ControlFile.h"

#include <gtest/gtest.h>

namespace {

// Sixteen different bytes, 0xD0 to 0xDF, so that a shifted or shortened copy in a header is
// noticed.
const FileDigest& Digest() {
    static const FileDigest digest = [] {
        FileDigest bytes{};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>(0xD0 + i);
        }
        return bytes;
    }();
    return digest;
}

UploadEntry Entry(const char* text) {
    DeviceTypeRecord type;
    UploadEntry entry;
    EXPECT_TRUE(ParseUploadEntry(type, text, entry)) << text;
    return entry;
}

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<std::uint8_t>(values.begin(), values.end());
}

} // namespace

TEST(FileHeadersTest, UnnamedHeaderHas40BytesWithTheOptionAnd24Without) {
    // The layout is 4 bytes of size, 2 of type, 16 of name, 16 of digest and 2 zero bytes, 40 in
    // all; without the digest 24 remain. The name is cut to 15 characters so that byte 21 can end
    // it.
    const auto little = BuildUnnamedHeader(0x01020304, 0x0A0B, "Ansage_mit_langem_Namen.wav", Digest(), true, false);
    ASSERT_EQ(little.size(), 40u);
    EXPECT_EQ(std::vector(little.begin(), little.begin() + 6), Bytes({4, 3, 2, 1, 0x0B, 0x0A}));
    EXPECT_EQ(std::string(little.begin() + 6, little.begin() + 21), "Ansage_mit_lang");
    EXPECT_EQ(little[21], 0);
    EXPECT_EQ(std::vector(little.begin() + 22, little.begin() + 38), std::vector(Digest().begin(), Digest().end()));
    EXPECT_EQ(little[38], 0);
    EXPECT_EQ(little[39], 0);

    const auto big = BuildUnnamedHeader(0x01020304, 0x0A0B, "kurz.wav", {}, false, true);
    ASSERT_EQ(big.size(), 24u);
    EXPECT_EQ(std::vector(big.begin(), big.begin() + 6), Bytes({1, 2, 3, 4, 0x0A, 0x0B}));
    // The extension is dropped: "kurz.wav" is stored as "kurz".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(big.data() + 6)), "kurz");
}

// Up to eight characters, then at most one dot and up to three more. An empty extension passes
// ("X."), an empty stem does not (".WAV").
TEST(FileHeadersTest, DosNames) {
    const struct {
        const char* Name;
        bool Dos;
    } cases[] = {
        {"TEXT1.TXT", true},  {"LONGNAME.TXT", true},  {"LONGNAME1.TXT", false}, {"A.TEXT", false},
        {"README", true},     {"A.B.C", false},        {".WAV", false},          {"X.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsDosName(c.Name), c.Dos);
    }
}

// In these rows an entry with a number loses the extension in the device path, and "Tab.dat"
// without one keeps it. A leading ".." takes the place of the SerNr folder. The short name comes
// from the entry in lower case, the last part of the path from the found file as spelt. On failure
// the path stays empty while the other fields are filled.
TEST(FileHeadersTest, DeviceFileNamesOfNamedEntries) {
    const struct {
        const char* Entry;
        const char* Found;
        DeviceFileNameResult Result;
        const char* ShortName;
        const char* DevicePath;
    } cases[] = {
        {"Texte\\*.txt 7 e", "INFO.TXT", DeviceNameOk, "*", "SerNr/Texte/INFO"},
        {"..\\Gemein\\Tab.dat e", "TAB.DAT", DeviceNameOk, "tab.dat", "Gemein/TAB.DAT"},
        {"Liste.txt 3 e", "LISTE.TXT", DeviceNameOk, "liste", "SerNr/LISTE"},
        {"Texte\\*.txt 7 e", "LONGNAME1.TXT", DeviceNameNotDos, "*", ""},
        {"Ein_sehr_langer_Ordner\\Noch_ein_langer_Ordnername\\Und_noch_einer_der_lang_ist\\"
         "Und_der_letzte_Ordner_hier_x\\Mehr_Text\\*.txt 7 e",
         "A.TXT", DeviceNameTooLong, "*", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry);
        DeviceFileName name;
        EXPECT_EQ(BuildDeviceFileName(Entry(c.Entry), c.Found, 0x1063, name), c.Result);
        EXPECT_EQ(name.ShortName, c.ShortName);
        EXPECT_EQ(name.DevicePath, c.DevicePath);
        // Of 0x1063 the bits 0x1000 and 0x40 are dropped, which leaves 0x23.
        EXPECT_EQ(name.Attributes, 0x23);
    }
}

TEST(FileHeadersTest, NamedHeaderCarriesOptionAttributesDigestAndNames) {
    DeviceFileName name{"liste", "SerNr/LISTE", 0x21};
    const auto header = BuildNamedHeader(300, 3, true, name, Digest(), true);
    ASSERT_EQ(header.size(), 36u + 11u);
    // High byte first: size 300 is 0x012C, then type 3, the option byte and the attributes.
    EXPECT_EQ(std::vector(header.begin(), header.begin() + 8), Bytes({0, 0, 1, 0x2C, 0, 3, 1, 0x21}));
    EXPECT_EQ(std::vector(header.begin() + 8, header.begin() + 24), std::vector(Digest().begin(), Digest().end()));
    // The short name fills 12 bytes, padded with zeros; the path follows from byte 36 without a
    // terminator.
    EXPECT_EQ(std::string(header.begin() + 24, header.begin() + 36), std::string("liste\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(std::string(header.begin() + 36, header.end()), "SerNr/LISTE");
}
