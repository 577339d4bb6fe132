/*
 * Encodes full configurations of the twelve configuration types and checks the path blocks (PSTN,
 * ISDN, X.31, IP, mobile) in the bytes and after reading them back. CodecFixture holds the image,
 * the options and the codec settings; a test fills them, changes single fields, encodes and then
 * reads into the same fixture. Because that read overwrites the image, tests that compare whole
 * blocks copy it first. EncodedFile follows the offsets inside the file independently of the
 * codec's reader, from fixed blocks to records and from there to the text pools.
 */
#include "codec/Dynaspeicherfkt.h"

#include "tests/codec/CodecFixture.h"
#include "tests/codec/FullConfiguration.h"
#include "tests/codec/LayoutBytes.h"
#include "tests/codec/RegionReadBack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The full configuration with the LAN records written (device family 2).
void FillWithLan(CodecFixture& f, int type) {
    f.SetAnnouncements(FullAnnouncementTable());
    FillFullConfiguration(*f.Image, *f.Options, type);
    // Set after the fill, which receives the option block too and could otherwise replace the
    // value.
    f.Options->DeviceFamily = 2;
}

// Where the variable part of an encoded file lies, found from its size words as a reader finds them.
struct EncodedFile {
    std::vector<std::uint8_t> Bytes;
    // File offset of the two 16-bit size words, picked by configuration type from the table in the
    // constructor. The type must be 0 to 11, since the index is not checked.
    std::size_t SizeWords;

    EncodedFile(std::vector<std::uint8_t> bytes, int type)
        : Bytes(std::move(bytes)),
          SizeWords(std::array<std::size_t, 12>{1840, 2052, 2148, 2000, 2136, 2232, 1880, 1836, 1888, 1744,
                                                1648, 1740}[type]) {}

    // The record area starts right behind the two size words, hence the 4.
    std::size_t Records() const { return SizeWords + 4; }
    // Reads little-endian, lowest byte first: the bytes B0 04 give 0x04B0, which is 1200. Widths
    // up to 4 fit the result. An offset past the end throws from at() and so fails the test.
    unsigned At(std::size_t offset, unsigned width) const {
        unsigned value = 0;
        for (unsigned i = 0; i < width; ++i) {
            value |= static_cast<unsigned>(Bytes.at(offset + i)) << (8 * i);
        }
        return value;
    }
    // Collects characters up to the zero that ends the text; a text without one runs to the end of
    // the file and throws there.
    std::string Text(std::size_t pool, unsigned offset) const {
        std::string text;
        for (std::size_t i = pool + offset; Bytes.at(i) != 0; ++i) {
            text += static_cast<char>(Bytes[i]);
        }
        return text;
    }
    // The first size word is the length of the record area, so pool 1 begins that far behind its
    // start. Offset 0 stands for no text.
    std::string Pool1(unsigned offset) const {
        return offset == 0 ? "" : Text(Records() + At(SizeWords, 2), offset);
    }
    // The second size word counts the record area and pool 1 together, which leads to the start of
    // pool 2.
    std::string Pool2(unsigned offset) const {
        return offset == 0 ? "" : Text(Records() + At(SizeWords + 2, 2), offset);
    }
    // File offset of the record whose record offset the u16 at `slot` holds.
    std::size_t RecordAt(std::size_t slot) const {
        // Offset 0 means that no record is stored. The checks do not stop the test, so after a
        // failure the result points at the start of the record area.
        const unsigned offset = At(slot, 2);
        EXPECT_NE(offset, 0u) << "no record behind " << slot;
        EXPECT_EQ(offset % 4, 0u);
        return Records() + offset;
    }
    // The pool-1 text of the remote-access record in slot k.
    std::string RemoteAccessText(unsigned k) const {
        // The slot table lies at file offset 892 with two bytes per slot; slot 9, for example, is
        // at 910.
        const std::size_t record = RecordAt(892 + 2 * k);
        EXPECT_EQ(At(record, 2), 0u);
        return Pool1(At(record + 2, 2));
    }
};

// The parameter is the configuration type.
class PathBlocksRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(PathBlocksRoundTrip, EveryCarriedBlockReadsBackAndWritesTheSameBytes) {
    const int type = GetParam();
    CodecFixture f;
    FillWithLan(f, type);
    const std::vector<std::uint8_t> first = f.EncodeFile();
    ASSERT_FALSE(first.empty());
    // Read overwrites f.Image, so the comparison below needs its own copy of what was encoded.
    const auto written = std::make_unique<ConfigImage>(*f.Image);

    ASSERT_EQ(f.Read(first), 1) << (f.Messages.empty() ? "" : f.Messages.back().Key);
    ExpectPathsReadBack(*written, *f.Image, type, true);
    // This encodes the image that Read has just filled, so a value lost or changed in reading
    // shows up as a different byte.
    EXPECT_EQ(f.EncodeFile(), first);
}

// Range leaves out its upper end: the types are 0 to 11, as many as EncodedFile has size word
// offsets.
INSTANTIATE_TEST_SUITE_P(EveryConfigType, PathBlocksRoundTrip, ::testing::Range(0, 12));

// The special mode carries the ISDN fault delay, the alarm-box mode the alarm box; without their mode
// neither travels.
TEST(PathBlocks, ModeFieldsTravelOnlyInTheirMode) {
    struct Case {
        const char* Name;
        int Type;
        int Variant;
        CodecSettings Settings;
    };
    CodecSettings special;
    special.SpecialMode = true;
    CodecSettings alarmBox;
    alarmBox.AlarmBoxMode = true;
    // The third case uses type 2 again without a mode, so that the missing delay can only come
    // from the settings and the variant.
    const Case cases[] = {{"special", 2, 1, special}, {"alarm box", 9, 8, alarmBox}, {"normal", 2, 2, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CodecFixture f;
        FillWithLan(f, c.Type);
        f.Options->ConfigVariant = c.Variant;
        f.Context.Settings = c.Settings;
        // Set in every case, so a 0 in the file or after reading shows that the codec left the
        // delay out.
        f.Image->IsdnPathBlock.TrblDelay = 900;
        const auto written = std::make_unique<ConfigImage>(*f.Image);
        const EncodedFile file(f.EncodeFile(), c.Type);
        ASSERT_FALSE(file.Bytes.empty());
        // Only type 2 has the ISDN block at 1392; in type 9 the IP block lies there and offset 34
        // means something else.
        if (c.Type == 2) {
            EXPECT_EQ(file.At(1392 + 34, 2), c.Settings.SpecialMode ? 900u : 0u);
        }
        EXPECT_EQ(file.At(1392 + 284, 2), c.Settings.AlarmBoxMode ? 6000u : 0u);
        EXPECT_EQ(file.At(1392 + 286, 2), c.Settings.AlarmBoxMode ? 0x1234u : 0u);
        ASSERT_EQ(f.Read(file.Bytes), 1);
        EXPECT_EQ(f.Image->IsdnPathBlock.TrblDelay, c.Settings.SpecialMode ? 900 : 0);
        if (c.Settings.AlarmBoxMode) {
            EXPECT_TRUE(SameBytes(f.Image->AlarmBoxBlock, written->AlarmBoxBlock));
            // The record holds two tables of 4-byte addresses, the second 40 bytes behind the
            // first; entry 3 of each is checked.
            const std::size_t box = file.RecordAt(1392 + 288);
            EXPECT_EQ(file.At(box + 4 * 3, 4), 0x037100CBu);      // 203.0.113.3
            EXPECT_EQ(file.At(box + 40 + 4 * 3, 4), 0xF3FFFFFFu); // 255.255.255.243
        }
    }
}

// Type 5 (PSTN + IP), its fields worked out by hand from the block tables of the format.
TEST(PathBlocks, PstnAndIpBlocksOfTypeFiveAtTheirOffsets) {
    CodecFixture f;
    FillWithLan(f, 5);
    const EncodedFile file(f.EncodeFile(), 5);
    ASSERT_FALSE(file.Bytes.empty());
    constexpr std::size_t pstn = 1392;
    constexpr std::size_t ip = 1880;
    // One expected number: its file offset, its width in bytes and its little-endian value.
    struct Field {
        std::size_t Offset;
        unsigned Width;
        unsigned Value;
    };
    // Table entries are addressed as start plus size times index: PSTN entries take 20 bytes from
    // offset 40, so entry 2 is at 40 + 40, and IP entries take 24 bytes from offset 80. Packed
    // bytes hold several fields: 0x49 is LanModeWan 4 in the high half and TcpFct 9 in the low
    // half. An entry without access text stores 255 as its slot.
    const Field fields[] = {
        {pstn + 20, 1, 1},             // PstnActiv
        {pstn + 40 + 40 + 2, 1, 0x6E}, // entry 2: B, A, D (panel), E, D (variant)
        {pstn + 40 + 40 + 4, 1, 2},    // its slot
        {pstn + 40 + 40 + 5, 1, 2},    // Kind
        {pstn + 40 + 40 + 6, 1, 3},    // "Ansage A" is announcement 3
        {pstn + 40 + 100 + 4, 1, 255}, // entry 5 has no access text
        {pstn + 216 + 12 * 3 + 2, 1, 4},
        {pstn + 328, 1, 55},
        {pstn + 329, 1, 30},
        {pstn + 330, 2, 1200},
        {pstn + 340, 4, 100000},
        {pstn + 344, 4, 200000},
        {pstn + 348, 4, 300000},
        {pstn + 368, 1, 1},
        {pstn + 370, 4, 0x0B0A0908},
        {pstn + 392, 2, 40000},
        {pstn + 394, 2, 41000},
        {pstn + 396, 1, 14},
        {pstn + 416, 2, 45000},
        {pstn + 418, 2, 46000},
        {pstn + 420, 1, 17},
        {ip + 4, 1, 0x37},        // TCP function, marker, DHCP IP, DHCP DNS, firewall
        {ip + 5, 1, 0x49},        // TcpFct 9, LanModeWan 4
        {ip + 24, 4, 0x0A0200C0}, // 192.0.2.10
        {ip + 48, 4, 0x016433C6}, // 198.51.100.1
        {ip + 52, 4, 0x026433C6},
        {ip + 64, 2, 720},
        {ip + 72, 2, 5001},
        {ip + 74, 2, 5002},
        {ip + 76, 2, 5003},
        {ip + 78, 2, 5002},
        {ip + 80 + 24, 4, 0x6501000A}, // entry 1: 10.0.1.101
        {ip + 80 + 24 + 4, 1, 0x0B},   // A, B (panel), B (variant)
        {ip + 80 + 24 + 6, 1, 9},      // slots 8-15 beside the PSTN entries
        {ip + 80 + 24 * 6 + 6, 1, 255},
        {ip + 272, 1, 0},
        {ip + 280, 2, 5000},
    };
    for (const Field& field : fields) {
        EXPECT_EQ(file.At(field.Offset, field.Width), field.Value) << "file offset " << field.Offset;
    }
    EXPECT_EQ(file.Pool1(file.At(pstn, 2)), "0309876");
    EXPECT_EQ(file.Pool1(file.At(pstn + 2, 2)), "0193020");
    EXPECT_EQ(file.Pool1(file.At(pstn + 40 + 40, 2)), "04022");
    EXPECT_EQ(file.Pool1(file.At(pstn + 216 + 12 * 3, 2)), "019403");
    // The texts of the IP block lie in pool 2, those of the PSTN block above in pool 1; an offset
    // is only meaningful in its own pool.
    EXPECT_EQ(file.Pool2(file.At(ip + 6, 2)), "geraet-nord");
    EXPECT_EQ(file.Pool2(file.At(ip + 66, 2)), "192.0.2.123");
    // The PSTN entries keep slots 0-7; the IP entries have 8-15.
    for (unsigned i = 0; i < 8; ++i) {
        // PSTN entry 5 and IP entry 6 have no access text. RemoteAccessText would report their
        // missing records as failures, so the two are skipped here.
        if (i != 5) {
            EXPECT_EQ(file.RemoteAccessText(i), "Zugang P" + std::to_string(i));
        }
        if (i != 6) {
            EXPECT_EQ(file.RemoteAccessText(8 + i), "Zugang N" + std::to_string(i));
        }
    }
    EXPECT_EQ(file.At(892 + 2 * 5, 2), 0u);
    // Slot 14 is 8 + 6, the place of IP entry 6.
    EXPECT_EQ(file.At(892 + 2 * 14, 2), 0u);

    const std::size_t lan = file.RecordAt(ip + 0);
    // The low half of byte 0 is the device mode: 0x63 gives 3, and the two bits left are the ping
    // and LAN name switches. The word at 44 is a time of day in minutes, 3 * 60 + 45 = 225.
    const Field lanFields[] = {
        {lan + 0, 1, 0x63}, // device mode 3 (VPN), ping, LAN name on
        {lan + 1, 1, 6},    {lan + 20, 4, 0x010AA8C0},  {lan + 24, 4, 0x00FFFFFF},
        {lan + 28, 4, 0},   {lan + 44, 2, 3 * 60 + 45}, {lan + 46, 1, 3},
        {lan + 47, 1, 60},  {lan + 48, 4, 0xFE0AA8C0},
    };
    for (const Field& field : lanFields) {
        EXPECT_EQ(file.At(field.Offset, field.Width), field.Value)
            << "LAN record byte " << field.Offset - lan;
    }
    EXPECT_EQ(file.Pool2(file.At(lan + 2, 2)), "lan-nord");

    // The DHCP record hangs on the LAN record, not on the IP block. It begins with the first and
    // last address of the range, and the entries follow from byte 8.
    const std::size_t dhcp = file.RecordAt(lan + 52);
    EXPECT_EQ(file.At(dhcp, 4), 0x640AA8C0u);
    EXPECT_EQ(file.At(dhcp + 4, 4), 0xC70AA8C0u);
    // The six MAC bytes are stored in reading order, so the little-endian number shows the first
    // four reversed. The name offset follows at byte 6 of the entry and its address at byte 8.
    EXPECT_EQ(file.At(dhcp + 8, 4), 0x3C2B1A00u); // 00-1A-2B-3C
    EXPECT_EQ(file.At(dhcp + 12, 2), 0x504Du);    // -4D-50
    EXPECT_EQ(file.Pool2(file.At(dhcp + 8 + 6, 2)), "host0");
    EXPECT_EQ(file.At(dhcp + 8 + 8, 4), 0x140AA8C0u);

    // The LAN record holds the VPN record offsets from byte 68 on, two bytes each, so entry 1 is
    // at 70.
    const std::size_t vpn = file.RecordAt(lan + 70); // entry 1
    // Byte 0 packs two fields: 13 << 4 | 3 << 1 = 0xD6.
    const Field vpnFields[] = {
        {vpn + 0, 1, 0xD6}, // VpnFkt 3, KeyLen 13
        {vpn + 3, 1, 7},           {vpn + 4, 4, 0x0101080A},  {vpn + 8, 2, 501},
        {vpn + 12, 2, 10},         {vpn + 14, 2, 30},         {vpn + 20, 4, 0x000110AC},
        {vpn + 24, 4, 0x00FFFFFF}, {vpn + 32, 4, 0x000111AC}, {vpn + 36, 4, 0x0000FFFF},
        {vpn + 44, 4, 0xFFFFFFFF}, {vpn + 56, 4, 0xFFFFFFFF}, {vpn + 64, 2, 4501},
        {vpn + 74, 2, 60},
    };
    for (const Field& field : vpnFields) {
        EXPECT_EQ(file.At(field.Offset, field.Width), field.Value)
            << "VPN record byte " << field.Offset - vpn;
    }
    EXPECT_EQ(file.Pool2(file.At(vpn + 10, 2)), "vpn1.example");
    EXPECT_EQ(file.Pool2(file.At(vpn + 16, 2)), "netz a1");
    EXPECT_EQ(file.Pool2(file.At(vpn + 28, 2)), "netz b1");
    EXPECT_EQ(file.Pool2(file.At(vpn + 66, 2)), "ident1");
    EXPECT_EQ(file.Pool2(file.At(vpn + 68, 2)), "auth1");
    EXPECT_EQ(file.Pool2(file.At(vpn + 70, 2)), "schluessel1");
    // Three 12-byte network entries, each with byte 0 = 1.
    const std::size_t networks = file.RecordAt(vpn + 72);
    // The comparison covers 48 bytes, so the 12 bytes behind the third entry must be zero as well.
    const std::vector<std::uint8_t> expectedNetworks = LayoutBytes(48).U8(0, 1).U8(12, 1).U8(24, 1).Bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(file.Bytes.begin() + static_cast<std::ptrdiff_t>(networks),
                                        file.Bytes.begin() + static_cast<std::ptrdiff_t>(networks + 48)),
              expectedNetworks);

    const std::size_t forward = file.RecordAt(ip + 274);
    EXPECT_EQ(file.At(forward + 16 * 2, 1), 2u);
    EXPECT_EQ(file.At(forward + 16 * 2 + 8, 4), 0x200AA8C0u);
    // Two 16-bit ports read as one number: 8002 at byte 12 and 9002 at byte 14 of the 16-byte
    // entry.
    EXPECT_EQ(file.At(forward + 16 * 2 + 12, 4), (9002u << 16) | 8002u);
    EXPECT_EQ(file.At(forward + 16 * 3 + 12, 2), 0u);
}

// ISDN with X.31 (type 0), UMTS with GSM (type 11) and IP with GPRS (type 7).
TEST(PathBlocks, IsdnX31MobileBlocksAtTheirOffsets) {
    CodecFixture f;
    FillWithLan(f, 0);
    const EncodedFile isdn(f.EncodeFile(), 0);
    ASSERT_FALSE(isdn.Bytes.empty());
    // ISDN remote entries take 28 bytes each and start 52 bytes into the block.
    constexpr std::size_t entry2 = 1392 + 52 + 28 * 2;
    EXPECT_EQ(isdn.At(1392 + 32, 1), 5u);
    EXPECT_EQ(isdn.Pool1(isdn.At(1392 + 20, 2)), "0");
    EXPECT_EQ(isdn.Pool1(isdn.At(1392 + 26, 2)), "*13");
    EXPECT_EQ(isdn.Pool1(isdn.At(entry2, 2)), "Isdn 2");
    EXPECT_EQ(isdn.Pool1(isdn.At(entry2 + 2, 2)), "04012");
    // From the lowest byte up: Kind at 4, slot at 5, announcement at 6. The PSTN and GSM entries
    // have the slot before the Kind.
    EXPECT_EQ(isdn.At(entry2 + 4, 4), 0x00030202u); // Kind 2, slot 2, announcement 3
    EXPECT_EQ(isdn.At(entry2 + 8, 2), 0x01D5u);     // marker, B, D (panel), F, G; D (variant)
    // Two byte values, 12 in the low byte and 202 in the high one. Entry 3 below has FlagC set,
    // which leaves both at 0.
    EXPECT_EQ(isdn.At(entry2 + 12, 2), 202u << 8 | 12u);
    EXPECT_EQ(isdn.At(1392 + 52 + 28 * 3 + 12, 2), 0u); // FlagC set: no values
    EXPECT_EQ(isdn.At(1392 + 292 + 12 * 7 + 2, 1), 8u);
    EXPECT_EQ(isdn.RemoteAccessText(2), "Zugang I2");
    // By bytes: 0x0D is (5 + 1) << 1 with the active bit, 0x30 is ChanExt 3 in the high half, 0x42
    // is ChanInt 4 above PrtkInt 2, and 0x08 is 7 + 1. Both TEIs are stored one higher than in the
    // image.
    EXPECT_EQ(isdn.At(1796, 4),
              0x0842300Du); // X.31: TEI 5 + 1, active; ChanExt 3; PrtkInt 2, ChanInt 4; 7 + 1

    CodecFixture g;
    FillWithLan(g, 11);
    const EncodedFile mobile(g.EncodeFile(), 11);
    ASSERT_FALSE(mobile.Bytes.empty());
    // Byte 1 is the modem and byte 2 packs mode and active bit: 6 << 1 | 1 = 0x0D.
    EXPECT_EQ(mobile.At(1392, 4), 0x000D0300u); // UMTS: modem 3, active, mode 6
    EXPECT_EQ(mobile.At(1392 + 4, 4), 26202u);
    EXPECT_EQ(mobile.Pool2(mobile.At(1392 + 8, 2)), "umts.example");
    EXPECT_EQ(mobile.Pool1(mobile.At(1392 + 10, 2)), "0815");
    EXPECT_EQ(mobile.Pool1(mobile.At(1392 + 14, 2)), "8");
    constexpr std::size_t gsm = 1484;
    EXPECT_EQ(mobile.At(gsm, 4), 0x000B0200u);
    EXPECT_EQ(mobile.At(gsm + 4, 4), 26201u);
    EXPECT_EQ(mobile.Pool1(mobile.At(gsm + 8, 2)), "4711");
    EXPECT_EQ(mobile.Pool1(mobile.At(gsm + 16, 2)), "9");
    EXPECT_EQ(mobile.Pool1(mobile.At(gsm + 32, 2)), "01710");
    EXPECT_EQ(mobile.At(gsm + 32 + 2, 1), 0x15u);       // A, C, F
    // The lowest byte is the slot, and 255 there means none.
    EXPECT_EQ(mobile.At(gsm + 32 + 4, 4), 0x000202FFu); // no slot, Kind 2, "Ansage C" is announcement 2

    CodecFixture h;
    FillWithLan(h, 7);
    const EncodedFile gprs(h.EncodeFile(), 7);
    ASSERT_FALSE(gprs.Bytes.empty());
    // The GPRS block of type 7 starts with the same four bytes as the GSM block of type 11 above.
    EXPECT_EQ(gprs.At(1744, 4), 0x000B0200u);
    EXPECT_EQ(gprs.Pool2(gprs.At(1744 + 8, 2)), "gprs.example");
    EXPECT_EQ(gprs.Pool1(gprs.At(1744 + 10, 2)), "4711");
}

// Values the reader does not take as they were written.
TEST(PathBlocks, ReaderDefaultsAndCorrections) {
    CodecFixture f;
    FillWithLan(f, 5);
    // A reference into the fixture, so Read below replaces these values too; the expected ones are
    // therefore written out.
    ConfigImage& image = *f.Image;
    image.PstnLineParams.Word[5] = 0;
    image.PstnLineParams.Word[6] = 0;
    image.IpPathBlock.TcpFct = 15;
    SetText(image.DhcpServerBlock.Entry[4].Mac, "0a:1b:2c:3d:4e:5f");
    SetText(image.IpPathBlock.NtpServer, "1.2.3");
    ASSERT_EQ(f.Read(f.EncodeFile()), 1);
    // A stored 0 in either word comes back as a default, 25 and 1000.
    EXPECT_EQ(f.Image->PstnLineParams.Word[5], 25);
    EXPECT_EQ(f.Image->PstnLineParams.Word[6], 1000);
    // The value 15 is not taken over and reads as 0.
    EXPECT_EQ(f.Image->IpPathBlock.TcpFct, 0);
    // The file holds the MAC as six bytes, so lower case and colons are lost and the reader writes
    // upper case with dashes.
    EXPECT_EQ(TextOf(f.Image->DhcpServerBlock.Entry[4].Mac), "0A-1B-2C-3D-4E-5F");
    // Three number groups are no complete address, and the server reads as the zero address.
    EXPECT_EQ(TextOf(f.Image->IpPathBlock.NtpServer), "0.0.0.0");

    CodecFixture g;
    FillWithLan(g, 0);
    // 63 is the edge value of both TEIs: the file keeps 0 for each, and the reader turns that 0
    // into 63 for X31Tei but into -1 for X31TeiInt.
    g.Image->X31PathBlock.X31Tei = 63;
    g.Image->X31PathBlock.X31TeiInt = 63;
    g.Image->X31PathBlock.ChanExt = 0;
    const EncodedFile file(g.EncodeFile(), 0);
    // Only the active bit is left in byte 0, because the TEI above it is stored as 0.
    EXPECT_EQ(file.At(1796, 1), 1u);
    EXPECT_EQ(file.At(1796 + 3, 1), 0u);
    ASSERT_EQ(g.Read(file.Bytes), 1);
    EXPECT_EQ(g.Image->X31PathBlock.X31Tei, 63);
    EXPECT_EQ(g.Image->X31PathBlock.X31TeiInt, -1);
    // ChanExt was written as 0, and ChanInt is 4 in the full configuration; both come back as 1.
    EXPECT_EQ(g.Image->X31PathBlock.ChanExt, 1);
    EXPECT_EQ(g.Image->X31PathBlock.ChanInt, 1);
}

TEST(PathBlocks, NoNtpServerAndAnInactiveWanAreNotStored) {
    CodecFixture f;
    FillWithLan(f, 9);
    SetText(f.Image->IpPathBlock.NtpServer, "0.0.0.0");
    // Both the WAN address and DHCP are cleared, so nothing is left that makes the WAN side
    // active.
    std::memset(f.Image->IpPathBlock.WanAddress1, 0, 4);
    f.Image->IpPathBlock.DhcpIp = 0;
    // The codec is used directly because the test needs its flags after encoding; Encode has to
    // run before FileBytes and Flags are asked.
    Dyna_Speicher_Fkt codec(f.Context);
    codec.Encode();
    const EncodedFile file(codec.FileBytes(true).value(), 9);
    EXPECT_EQ(file.At(1392 + 66, 2), 0u);
    EXPECT_EQ(file.At(1392 + 6, 2), 0u); // the DHCP name only with DHCP
    // Bit 0 of this byte is the TCP function, which reads back as TcpFctActive.
    EXPECT_EQ(file.At(1392 + 4, 1) & 0x01, 0u);
    EXPECT_FALSE(codec.Flags().IpWanFlag);
    EXPECT_TRUE(codec.Flags().IpLanFlag);
    ASSERT_EQ(f.Read(file.Bytes), 1);
    EXPECT_EQ(f.Image->IpPathBlock.TcpFctActive, 0);
    EXPECT_EQ(TextOf(f.Image->IpPathBlock.NtpServer), "0.0.0.0");
}

// The DHCP server record is written as soon as its range or one entry is set, whatever the entries'
// MAC addresses look like.
TEST(PathBlocks, DhcpServerRecordWhenTheRangeOrAnEntryIsSet) {
    // Prepare changes the filled DHCP block, and Written tells whether the LAN record must then
    // point to a DHCP record.
    struct Case {
        const char* Name;
        void (*Prepare)(DhcpServerBlock&);
        bool Written;
    };
    // The full configuration sets both the range and entries. The first case keeps only the range,
    // the second only a name in entry 7, so each condition is tried without the other.
    const Case cases[] = {
        {"range only", [](DhcpServerBlock& d) { std::memset(d.Entry, 0, sizeof d.Entry); }, true},
        {"entry without MAC",
         [](DhcpServerBlock& d) {
             std::memset(&d, 0, sizeof d);
             SetText(d.Entry[7].Name, "drucker");
         },
         true},
        {"short MAC", [](DhcpServerBlock& d) { SetText(d.Entry[0].Mac, "00-1A"); }, true},
        {"nothing set", [](DhcpServerBlock& d) { std::memset(&d, 0, sizeof d); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CodecFixture f;
        FillWithLan(f, 9);
        c.Prepare(f.Image->DhcpServerBlock);
        const auto written = std::make_unique<ConfigImage>(*f.Image);
        const EncodedFile file(f.EncodeFile(), 9);
        // The offset of the LAN record is the first word of the IP block, which type 9 has at
        // 1392.
        const std::size_t lan = file.Records() + file.At(1392, 2);
        EXPECT_EQ(file.At(lan + 52, 2) != 0, c.Written);
        ASSERT_EQ(f.Read(file.Bytes), 1);
        DhcpServerBlock expected = written->DhcpServerBlock;
        if (std::string(c.Name) == "short MAC") {
            // The two given MAC bytes are kept and the four missing ones come back as zeros.
            SetText(expected.Entry[0].Mac, "00-1A-00-00-00-00");
        }
        // With no record stored, the block must read back as all zeros.
        EXPECT_TRUE(SameBytes(f.Image->DhcpServerBlock, expected));
    }
}

TEST(PathBlocks, RemoteAccessRecordsOffLeaveEverySlotEmpty) {
    for (const int type : {2, 5}) {
        SCOPED_TRACE(type);
        CodecFixture f;
        FillWithLan(f, type);
        f.Options->RemoteAccessRecordsOn = 0;
        const EncodedFile file(f.EncodeFile(), type);
        for (std::size_t k = 0; k < 16; ++k) {
            EXPECT_EQ(file.At(892 + 2 * k, 2), 0u) << k;
        }
        const std::size_t first = 1392;
        // The IP block follows a path block of a different length in each type, hence two offsets.
        const std::size_t ip = type == 2 ? 1796 : 1880;
        for (std::size_t i = 0; i < 8; ++i) {
            // ISDN entries are 28 bytes with the slot at 5, PSTN entries 20 bytes with the slot at
            // 4.
            EXPECT_EQ(file.At(type == 2 ? first + 52 + 28 * i + 5 : first + 40 + 20 * i + 4, 1), 255u);
            EXPECT_EQ(file.At(ip + 80 + 24 * i + 6, 1), 255u);
        }
        ASSERT_EQ(f.Read(file.Bytes), 1);
        // The image held access texts before the read, so an empty one shows that the reader
        // clears what has no record.
        EXPECT_EQ(TextOf(f.Image->IpRemoteTable[0].AccessText), "");
    }
}

// Each function item of the LAN with its device mode; sub-type 5 stores the mode as it is, with two more
// addresses. The pass-through flag travels only with the IP router (device mode 2), the VPN records only
// with the VPN (device mode 3).
TEST(PathBlocks, LanModesAndTheirOwnFields) {
    struct Case {
        int TcpActiv;
        int SubType;
        unsigned DeviceMode;
    };
    // With sub-type 1 the items 0, 1, 2 and 3 are stored as device modes 0, 2, 3 and 5; with
    // sub-type 5 the 3 stays 3 and so means the VPN.
    const Case cases[] = {{0, 1, 0}, {1, 1, 2}, {2, 1, 3}, {3, 1, 5}, {4, 5, 4}, {3, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.TcpActiv) + "/" + std::to_string(c.SubType));
        CodecFixture f;
        FillWithLan(f, 9);
        IpLanBlock& lan = f.Image->IpLanBlock;
        f.Image->SystemTypeWords.ConfigSubType = c.SubType;
        lan.TcpActiv = c.TcpActiv;
        // 255 is the value the reader gives when none is stored, so the check after reading holds
        // for the other items too.
        lan.Mode1Value = c.TcpActiv == 1 ? 77 : 255;
        // Set in every case, so that its absence outside the router mode comes from the codec.
        lan.Mode2Flag = 1;
        if (c.SubType == 5) {
            SetAddress(lan.LanAddress3, 10, 1, 1, 1);
            SetAddress(lan.LanAddress4, 10, 1, 1, 2);
        }
        const bool router = c.DeviceMode == 2;
        const bool vpn = c.DeviceMode == 3;
        const auto written = std::make_unique<ConfigImage>(*f.Image);
        Dyna_Speicher_Fkt codec(f.Context);
        codec.Encode();
        const EncodedFile file(codec.FileBytes(true).value(), 9);
        const std::size_t record = file.RecordAt(1392);
        // The low half of byte 0 is the device mode, and bit 7 is the pass-through flag.
        EXPECT_EQ(file.At(record, 1) & 0x0F, c.DeviceMode);
        EXPECT_EQ(file.At(record, 1) >> 7, router ? 1u : 0u);
        EXPECT_EQ(file.At(record + 28, 4), c.SubType == 5 ? 0x0101010Au : 0u);
        // The word at 68 has two uses: the offset of VPN record 0 with the VPN, Mode1Value
        // otherwise. A reader must look at the device mode before following it.
        if (vpn) {
            EXPECT_EQ(file.At(file.RecordAt(record + 68) + 4, 4), 0x0100080Au); // own address 10.8.0.1
            EXPECT_EQ(file.At(file.RecordAt(record + 70) + 4, 4), 0x0101080Au);
        } else {
            EXPECT_EQ(file.At(record + 68, 2), c.TcpActiv == 1 ? 77u : 0u);
            EXPECT_EQ(file.At(record + 70, 2), 0u);
        }
        // Device mode 0 clears the flag, although the LAN record itself is still written.
        EXPECT_EQ(codec.Flags().IpLanFlag, c.DeviceMode != 0);

        ASSERT_EQ(f.Read(file.Bytes), 1);
        const IpLanBlock& read = f.Image->IpLanBlock;
        EXPECT_EQ(read.TcpActiv, c.TcpActiv);
        EXPECT_EQ(read.Mode2Flag, router ? 1 : 0);
        EXPECT_EQ(read.Mode1Value, written->IpLanBlock.Mode1Value);
        // Equality is expected only with the VPN; in the other modes the table must differ after
        // reading, since its records were not stored.
        EXPECT_EQ(SameBytes(f.Image->VpnTable, written->VpnTable), vpn);
        if (vpn) {
            EXPECT_EQ(f.Image->VpnTable[1].OwnIpAddress[2], 1);
        }
    }
}

// Kind 1 or 2 in a GSM entry sets the flag, and so does FlagB with Kind 0; Kind 3 alone does not.
TEST(PathBlocks, GsmVoiceFlagFromTheGsmEntries) {
    struct Case {
        int Kind;
        int FlagB;
        bool Flag;
    };
    const Case cases[] = {{0, 0, false}, {3, 0, false}, {1, 0, true}, {2, 0, true}, {0, 1, true}};
    for (const Case& c : cases) {
        CodecFixture f;
        FillWithLan(f, 10);
        // Cleared like the entries below, so that the one changed entry decides the result.
        f.Options->VoiceChannelOn = 0;
        for (GsmRemoteEntry& entry : f.Image->GsmRemoteTable) {
            entry.Kind = 0;
            entry.FlagB = 0;
        }
        // Entry 6 is used so that a check of only the first entries would fail.
        f.Image->GsmRemoteTable[6].Kind = c.Kind;
        f.Image->GsmRemoteTable[6].FlagB = c.FlagB;
        Dyna_Speicher_Fkt codec(f.Context);
        codec.Encode();
        EXPECT_EQ(codec.Flags().GsmVoiceFlag, c.Flag) << c.Kind << " " << c.FlagB;
    }
}

} // namespace
