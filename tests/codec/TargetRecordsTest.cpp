/*
 * Checks how NSL, SMS, voice, PPP and relay-server targets are stored as records and read back.
 * The usual path is to fill a table of the fixture, encode, find the record through its word in
 * the directory, compare its bytes with a hand-built record, then decode and compare the fields.
 * Results that depend on configuration type, sub-type, path or options are listed in case tables.
 * Other tests cover targets that are not written, a save refused for too many trust centres, and a
 * round trip over all twelve types.
 */
#include "tests/codec/CodecFixture.h"
#include "tests/codec/FullConfiguration.h"
#include "tests/codec/ImageRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A full configuration of the type with the NSL channel on; the target tables hold what each test puts
// there.
class TargetFixture : public CodecFixture {
public:
    // The base fixture already owns the image and options; the fill calls give them content valid
    // for this type, on which the tests then put their targets.
    explicit TargetFixture(int configType) : Type(configType) {
        SetAnnouncements(FullAnnouncementTable());
        FillFullConfiguration(*Image, *Options, configType);
        FillSmsFormatTexts(*Image);
    }

    // The type goes along with the bytes because the place of the record area depends on it.
    ImageRecords Records(const std::vector<std::uint8_t>& file) const { return {file, Type}; }

    int Type;
};

// An expected record starts as zeros, so any byte the encoder sets and the test does not name
// makes the comparison fail.
std::vector<std::uint8_t> Zeros(std::size_t size) {
    return std::vector<std::uint8_t>(size, 0);
}

// Copies the characters without a NUL. The record must be long enough, as nothing is checked here;
// the zeros behind the text are already there.
void PutText(std::vector<std::uint8_t>& record, std::size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
}

// Compares raw memory with padding, so it also works on whole tables.
template <typename Region> bool SameBytes(const Region& a, const Region& b) {
    return std::memcmp(&a, &b, sizeof(Region)) == 0;
}

TEST(TargetRecords, NslTargetOverIpBytes) {
    TargetFixture f(3); // IP + GSM: the first path is IP
    NslTargetEntry& target = f.Image->NslTargetTable[0];
    // Call numbers 1 and 3 (counted from 0) stay empty, so their words in the record must be 0 and
    // their trust centres get no reference.
    SetText(target.Name, "Leitstelle");
    SetText(target.CallNumber[0], "10.0.0.1:1");
    SetText(target.CallNumber[2], "10.0.0.3:3");
    target.PathSelect = 0;
    target.LinkOption = 1;
    target.TargetKind = 3;
    target.Availability = 200;
    target.FlagA = 1; // only carried with link mode 0
    target.FlagB = 1;
    target.TwoBitCode = 2;
    target.FlagD = 1;
    SetText(target.Identifier[0], "4711");
    target.KindValue = 0xBEEF;
    target.TransferValue1 = 300;
    target.TransferValue2 = 400;
    target.IpTiming1 = 1111;
    target.IpTiming2 = 2222;
    target.IpRetryMinutes = 90;
    target.TimingMinutes = 1000;
    target.TimingValue = 500;
    target.TimingByte1 = 7;
    target.TimingByte2 = 8;
    target.TrustCentre[0] = {"TC A", {}, 100, 200};
    target.TrustCentre[1] = {"TC B", {}, 101, 201}; // its call number is empty: no reference
    target.TrustCentre[3] = {"TC D", {}, 103, 203};
    const std::vector<std::uint8_t> file = f.EncodeFile();
    ASSERT_FALSE(file.empty());
    const ImageRecords image = f.Records(file);

    // The directory word at 700 belongs to NSL target 0, with two bytes for each further target.
    // It holds the offset of the 176-byte record.
    const unsigned offset = image.Slot(700);
    const std::vector<std::uint8_t> record = image.Record(offset, 176);
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(image.String2(Get16(record, 0)), "Leitstelle");
    EXPECT_EQ(image.String1(Get16(record, 4)), "10.0.0.1:1");
    EXPECT_EQ(Get16(record, 6), 0u);
    EXPECT_EQ(image.String1(Get16(record, 8)), "10.0.0.3:3");

    std::vector<std::uint8_t> expected = Zeros(176);
    // Offsets depend on where sub-records and texts landed, so they are taken over from the
    // record, after the texts were checked above. The words at 6, 50, 52 and 54 are not in the
    // list and must match as zero or fail.
    for (const std::size_t pointer : {0, 2, 4, 8, 46, 48}) {
        Put16(expected, pointer, Get16(record, pointer));
    }
    // Link mode 1 sits in bits 1 to 3: 1 << 1 = 0x02.
    expected[28] = 0x02; // path bit 0, link mode 1, variant 0
    expected[29] = 0x03;
    expected[32] = 200;
    Put16(expected, 80, 1111);
    Put16(expected, 82, 2222);
    Put16(expected, 84, 90);
    PutText(expected, 112, "4711");
    // 0xAA = 0x02 + 0x08 + 0x20 + 0x80: bit 1, bit 3, the code 2 in bits 4 and 5, and bit 7. FlagA
    // adds nothing, as the link mode is 1.
    expected[126] = 0xAA; // link flag, FlagB, TwoBitCode 2, FlagD
    Put16(expected, 128, 0xBEEF);
    EXPECT_EQ(record, expected);

    // Trust-centre numbers 0, 1 and 2 for the entries of call numbers 1, 2 and 4.
    const std::array<unsigned, 3> centres{image.Slot(924), image.Slot(926), image.Slot(928)};
    EXPECT_EQ(image.Slot(930), 0u);
    const std::array<std::string, 3> ids{"TC A", "TC B", "TC D"};
    // Directory numbers run without gaps over the entries that count, so number 2 belongs to entry
    // 3 with its values 103 and 203.
    for (std::size_t n = 0; n < centres.size(); ++n) {
        std::vector<std::uint8_t> centre = image.Record(centres[n], 32);
        ASSERT_FALSE(centre.empty()) << n;
        EXPECT_EQ(image.String1(Get16(centre, 2)), ids[n]);
        std::vector<std::uint8_t> want = Zeros(32);
        Put16(want, 2, Get16(centre, 2));
        want[4] = 1; // IP + GSM
        Put16(want, 8, 100 + (n == 2 ? 3 : static_cast<unsigned>(n)));
        Put16(want, 10, 200 + (n == 2 ? 3 : static_cast<unsigned>(n)));
        EXPECT_EQ(centre, want) << n;
    }
    // The reference record names its trust centre by number, and for number 0 all thirty bytes are
    // zero.
    EXPECT_EQ(image.Record(Get16(record, 48), 30), Zeros(30)); // number 0 in bytes 0 and 12

    std::vector<std::uint8_t> transfer = Zeros(20);
    Put16(transfer, 0, 300);
    Put16(transfer, 2, 400);
    EXPECT_EQ(image.Record(Get16(record, 46), 20), transfer);
    std::vector<std::uint8_t> timing = Zeros(24);
    // TimingMinutes is stored in seconds: 1000 * 60 = 60000, which still fits the 16-bit word.
    // IpRetryMinutes above goes in as 90, without conversion.
    Put16(timing, 0, 60000);
    Put16(timing, 2, 500);
    timing[4] = 7;
    timing[5] = 8;
    EXPECT_EQ(image.Record(Get16(record, 2), 24), timing);

    // Sub-records first: trust centres with their references, transfer, timing, then the target.
    const std::array<unsigned, 7> order{centres[0],        Get16(record, 48), centres[1], centres[2],
                                        Get16(record, 46), Get16(record, 2),  offset};
    // Records are appended one after the other, so ascending offsets prove the order of writing. A
    // target can only hold the offsets of sub-records that were written before it.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

    ASSERT_EQ(f.Read(file), 1);
    const NslTargetEntry& back = f.Image->NslTargetTable[0];
    EXPECT_EQ(TextOf(back.TrustCentre[0].TcId), "TC A");
    // Also shows that the value came back through the reference: the target holds only the offset,
    // the value is in the trust-centre record.
    EXPECT_EQ(back.TrustCentre[0].TcValue2, 200);
    EXPECT_EQ(TextOf(back.TrustCentre[1].TcId), ""); // no reference, not restored
    // FlagA was 1 in the image but did not get into the file, so after loading it is 0.
    EXPECT_EQ(back.FlagA, 0);
    EXPECT_EQ(back.TimingMinutes, 1000);
    EXPECT_EQ(back.LinkOption, 1);
}

TEST(TargetRecords, KindOneTargetCarriesPackedIdentifiers) {
    TargetFixture f(6);
    NslTargetEntry& target = f.Image->NslTargetTable[4];
    SetText(target.Name, "Kennung");
    // LinkOption is set on purpose, to show that kind 1 ignores it.
    target.PathSelect = 1;
    target.LinkOption = 1;
    target.TargetKind = 1;
    target.KindOneFlags[0] = 1;
    target.KindOneFlags[2] = 1;
    SetText(target.Identifier[0], "1234567"); // seven digits: the last six come back
    SetText(target.Identifier[2], "42");
    SetText(target.Identifier[3], "999999");
    const std::vector<std::uint8_t> file = f.EncodeFile();
    ASSERT_FALSE(file.empty());
    const ImageRecords image = f.Records(file);
    // Target 4 has its directory word at 700 + 2 * 4 = 708.
    const std::vector<std::uint8_t> record = image.Record(image.Slot(700 + 8), 176);
    ASSERT_FALSE(record.empty());

    std::vector<std::uint8_t> expected = Zeros(176);
    Put16(expected, 0, Get16(record, 0));
    expected[28] = 0x01; // the path bit only: no link handling
    expected[29] = 0x01;
    expected[112] = 0x39;
    // One bit for each kind-one flag: flags 0 and 2 give 0x01 + 0x04 = 0x05.
    expected[114] = 0x05;
    // Each digit takes four bits, so "1234567" becomes 0x1234567. The four identifiers sit at 116,
    // 120, 124 and 128; the empty one at 120 stays zero.
    Put32(expected, 116, 0x1234567);
    Put32(expected, 124, 0x42);
    Put32(expected, 128, 0x999999);
    EXPECT_EQ(record, expected);

    ASSERT_EQ(f.Read(file), 1);
    const NslTargetEntry& back = f.Image->NslTargetTable[4];
    // Reading gives six digits: 0x1234567 loses its first digit, 0x42 is filled up to "000042",
    // and zero becomes the empty text.
    EXPECT_EQ(TextOf(back.Identifier[0]), "234567");
    EXPECT_EQ(TextOf(back.Identifier[1]), "");
    EXPECT_EQ(TextOf(back.Identifier[2]), "000042");
    EXPECT_EQ(TextOf(back.Identifier[3]), "999999");
    EXPECT_EQ(back.KindOneFlags[0], 1);
    EXPECT_EQ(back.KindOneFlags[1], 0);
    EXPECT_EQ(back.KindOneFlags[2], 1);
    EXPECT_EQ(back.TwoBitCode, 0); // byte 126 belongs to an identifier here
    // The record has no link mode for this kind, so the option set above is gone.
    EXPECT_EQ(back.LinkOption, 0);
}

// The link mode, link variant, kind nibble and IP path by configuration type, sub-type, path and kind.
TEST(TargetRecords, LinkModeTablePerConfigurationType) {
    // One row is a target with its configuration, the two packed bytes it must give and what
    // reading makes of them.
    struct Case {
        int Type;
        int SubType;
        std::size_t Index;
        int PathSelect;
        int LinkOption;
        int Kind;
        int Substitute;
        std::uint8_t PathByte; // bit 0 path, bits 1-3 link mode, bits 5-7 variant
        std::uint8_t KindByte; // bits 0-3 kind nibble, bits 4-5 sub-type-5 code
        int LinkFlag;          // byte 126 bit 1
        bool IpPath;
        int KindBack;
    };
    // Examples: 0x23 is path 1, link mode 1, variant 1; 0x42 is path 0, mode 1, variant 2; 0x05 is
    // path 1, mode 2. The kind byte 0x12 is nibble 2 with code 1. Kind 0 is stored as nibble 4,
    // and KindBack equals the kind given in every row.
    const std::array<Case, 18> cases{{
        {0, 1, 0, 1, 0, 2, 0, 0x03, 0x02, 1, false, 2},
        {0, 1, 0, 0, 1, 2, 0, 0x00, 0x02, 0, false, 2},
        {1, 1, 0, 1, 1, 3, 0, 0x01, 0x03, 0, false, 3},
        {2, 2, 0, 1, 1, 3, 0, 0x23, 0x03, 1, true, 3},
        {2, 1, 0, 1, 0, 0, 0, 0x01, 0x04, 0, true, 0},
        {5, 3, 1, 0, 0, 2, 0, 0x04, 0x02, 1, false, 2},
        {5, 5, 0, 2, 1, 3, 0, 0x23, 0x03, 1, true, 3},
        {3, 2, 0, 0, 1, 4, 0, 0x42, 0x04, 1, true, 4},
        {9, 1, 0, 1, 1, 3, 0, 0x01, 0x03, 0, false, 3},
        {11, 1, 0, 0, 1, 3, 0, 0x22, 0x03, 1, true, 3},
        {7, 2, 0, 1, 0, 2, 4, 0x05, 0x02, 0, true, 2},
        {7, 1, 0, 0, 1, 0, 0, 0x02, 0x04, 1, true, 0},
        {8, 2, 0, 1, 0, 2, 0, 0x23, 0x02, 1, true, 2},
        {8, 0, 0, 1, 0, 4, 0, 0x43, 0x04, 1, true, 4},
        {8, 0, 0, 0, 0, 4, 0, 0x00, 0x04, 0, false, 4},
        {4, 5, 0, 2, 1, 4, 0, 0x41, 0x04, 0, false, 4},
        {6, 5, 0, 1, 0, 2, 0, 0x00, 0x12, 0, false, 2},
        {10, 3, 0, 0, 0, 3, 0, 0x20, 0x03, 0, false, 3},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.Type) + " sub-type " + std::to_string(c.SubType) + " kind " +
                     std::to_string(c.Kind) + " path " + std::to_string(c.PathSelect));
        TargetFixture f(c.Type);
        f.Image->SystemTypeWords.ConfigSubType = c.SubType;
        NslTargetEntry& target = f.Image->NslTargetTable[c.Index];
        SetText(target.Name, "Ziel");
        // Call number and trust centre are filled in every row, so the presence of a trust-centre
        // record depends on the row's path and kind alone.
        SetText(target.CallNumber[0], "10.0.0.1:1");
        SetText(target.TrustCentre[0].TcId, "TC");
        target.PathSelect = c.PathSelect;
        target.LinkOption = c.LinkOption;
        target.TargetKind = c.Kind;
        target.SubstituteTarget = c.Substitute;
        const std::vector<std::uint8_t> file = f.EncodeFile();
        ASSERT_FALSE(file.empty());
        const ImageRecords image = f.Records(file);
        const std::vector<std::uint8_t> record = image.Record(image.Slot(700 + 2 * c.Index), 176);
        ASSERT_FALSE(record.empty());
        EXPECT_EQ(record[28], c.PathByte);
        EXPECT_EQ(record[29], c.KindByte);
        // Checked apart from the link mode, because it does not follow from it: mode 2 comes with
        // flag 1 for type 5 and with flag 0 for type 7.
        EXPECT_EQ((record[126] >> 1) & 1, c.LinkFlag);
        // A trust centre needs both an IP path and a kind of at least 2. The row of type 2 with
        // kind 0 has the path but gets no record.
        EXPECT_EQ(image.Slot(924) != 0, c.IpPath && c.Kind >= 2);

        ASSERT_EQ(f.Read(file), 1);
        const NslTargetEntry& back = f.Image->NslTargetTable[c.Index];
        // Takes the three mode bits out of the path byte: 0x23 >> 1 = 0x11, & 7 = 1.
        const int mode = (c.PathByte >> 1) & 7;
        // In the rows with sub-type 5 the path values 1 and 2 are stored as bit 0 and 1, and
        // reading must turn them back.
        EXPECT_EQ(back.PathSelect, c.PathSelect);
        EXPECT_EQ(back.LinkMode, mode);
        EXPECT_EQ(back.LinkVariant, c.PathByte >> 5);
        // The option is not stored itself but derived from the mode: 1 for modes 1 and 2, else 0.
        // It can differ from the row's input, as in type 7 with kind 2, where 0 comes back as 1.
        EXPECT_EQ(back.LinkOption, mode == 1 || mode == 2 ? 1 : 0);
        EXPECT_EQ(back.TargetKind, c.KindBack);
        EXPECT_EQ(TextOf(back.TrustCentre[0].TcId), c.IpPath && c.Kind >= 2 ? "TC" : "");
    }
}

// Fills `count` NSL targets of kind 3 over the IP path of type 3, with four trust-centre entries each.
void FillTrustCentreTargets(ConfigImage& image, std::size_t count) {
    // The count must not exceed the target table, as the index is not checked.
    for (std::size_t i = 0; i < count; ++i) {
        NslTargetEntry& target = image.NslTargetTable[i];
        SetText(target.Name, "Ziel " + std::to_string(i));
        target.TargetKind = 3;
        target.PathSelect = 0;
        for (std::size_t n = 0; n < CallNumberCount; ++n) {
            SetText(target.CallNumber[n], "10.0." + std::to_string(i) + "." + std::to_string(n) + ":1");
            // Numbers the entries across all targets: target 3, entry 3 is "TC 15". A mix-up
            // between targets shows in the text.
            SetText(target.TrustCentre[n].TcId, "TC " + std::to_string(4 * i + n));
        }
    }
}

TEST(TargetRecords, SixteenTrustCentresFill) {
    TargetFixture f(3);
    // Four targets with four entries each use the sixteen directory words from 924 to 954
    // completely.
    FillTrustCentreTargets(*f.Image, 4);
    const std::vector<std::uint8_t> file = f.EncodeFile();
    ASSERT_FALSE(file.empty());
    const ImageRecords image = f.Records(file);
    for (std::size_t n = 0; n < 16; ++n) {
        const std::vector<std::uint8_t> centre = image.Record(image.Slot(924 + 2 * n), 32);
        ASSERT_FALSE(centre.empty()) << n;
        EXPECT_EQ(image.String1(Get16(centre, 2)), "TC " + std::to_string(n));
    }
    // The word at 706 belongs to target 3, the last one filled.
    const std::vector<std::uint8_t> last = image.Record(image.Slot(706), 176);
    ASSERT_FALSE(last.empty());
    for (std::size_t n = 0; n < 4; ++n) {
        const std::vector<std::uint8_t> reference = image.Record(Get16(last, 48 + 2 * n), 30);
        ASSERT_FALSE(reference.empty()) << n;
        // Target 3 owns the numbers 4 * 3 + n, 12 to 15. The reference repeats its number in byte
        // 12.
        EXPECT_EQ(reference[0], 12 + n);
        EXPECT_EQ(reference[12], 12 + n);
    }
    ASSERT_EQ(f.Read(file), 1);
    EXPECT_EQ(TextOf(f.Image->NslTargetTable[3].TrustCentre[3].TcId), "TC 15");
}

// A seventeenth trust centre does not fit the directory: the save is refused instead of dropping it.
TEST(TargetRecords, TooManyTrustCentresRefuseTheSave) {
    TargetFixture f(3);
    // Five targets give twenty trust centres for sixteen places.
    FillTrustCentreTargets(*f.Image, 5);
    EXPECT_TRUE(f.EncodeFile().empty());
    ASSERT_FALSE(f.Messages.empty());
    EXPECT_EQ(f.Messages.back().Section, "Allg");
    EXPECT_EQ(f.Messages.back().Key, "MsgZuVieleTrustCenter");
    EXPECT_NE(f.LogText().find("Zu viele TrustCenter"), std::string::npos);

    // The same refusal on the way to disk: writing must report failure and must not even create
    // the file.
    const std::filesystem::path path = f.Dir / "kunde.ISDN";
    Dyna_Speicher_Fkt codec(f.Context);
    codec.Encode();
    EXPECT_FALSE(codec.WriteKonfigBin(path));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TargetRecords, RetryMinutesOfZeroAreWrittenAsZeroAndBecome60) {
    TargetFixture f(3);
    NslTargetEntry& target = f.Image->NslTargetTable[0];
    SetText(target.Name, "Ziel");
    target.TargetKind = 2;
    target.LinkOption = 1;
    // IpTiming1 gets a value as well, so the zero at 84 is read from a record whose timing words
    // are filled.
    target.IpRetryMinutes = 0;
    target.IpTiming1 = 7;
    const std::vector<std::uint8_t> file = f.EncodeFile();
    ASSERT_FALSE(file.empty());
    const ImageRecords image = f.Records(file);
    const std::vector<std::uint8_t> record = image.Record(image.Slot(700), 176);
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(Get16(record, 80), 7u);
    EXPECT_EQ(Get16(record, 84), 0u);
    // No read happens before this line, so it is the encoding that puts 60 into the work image,
    // while the file keeps the 0.
    EXPECT_EQ(f.Image->NslTargetTable[0].IpRetryMinutes, 60);
}

TEST(TargetRecords, SmsVoicePppAndRelayServerBytes) {
    TargetFixture f(1); // ISDN + GSM
    // Turns the Nak column off, so the voice target's own NakOption must not count.
    f.Options->NakPort = 0;
    SmsTargetEntry& sms = f.Image->SmsTargetTable[2];
    SetText(sms.Name, "SMS");
    sms.Option = 200;
    SetText(sms.Number, "0170");
    VoiceTargetEntry& voice = f.Image->VoiceTargetTable[9];
    SetText(voice.Name, "Sprache");
    voice.ViaGsm = 1;
    SetText(voice.Number1, "0301");
    voice.Byte9 = 9;
    voice.Value10 = 0xABCD;
    voice.Repeat = 0;
    voice.NakOption = 0; // the Nak column is off: stored as 1
    PppTargetEntry& ppp = f.Image->PppTargetTable[0];
    SetText(ppp.Name, "PPP");
    ppp.Mode = 9;
    ppp.Option0 = 1;
    ppp.PairSelect = 1;
    SetText(ppp.Text1, "Eins");
    SetText(ppp.Text2, "Zwei");
    ppp.Nibble = 12;
    ppp.Option3 = 1;
    // Sixteen different values, so that swapped addresses or bytes cannot pass unnoticed.
    const std::array<std::uint8_t, 16> addresses{1,   2,   3,   4,   10,  11,  12,  13,
                                                 100, 101, 102, 103, 250, 251, 252, 253};
    std::copy_n(addresses.begin(), 4, ppp.Address1);
    std::copy_n(addresses.begin() + 4, 4, ppp.Address2);
    std::copy_n(addresses.begin() + 8, 4, ppp.Address3);
    std::copy_n(addresses.begin() + 12, 4, ppp.Address4);
    ppp.LowNibble = 5;
    ppp.Value1 = 1000;
    ppp.Value2 = 2000;
    SetText(ppp.Login1, "benutzer");
    SetText(ppp.Login2, "geheim");
    VxrTargetEntry& vxr = f.Image->VxrTargetTable[0];
    SetText(vxr.Name, "Relais");
    vxr.Direction = 1;
    SetText(vxr.Address, "relais:4000");
    SetText(vxr.Id, "ID1234567890");
    vxr.Option = 1;
    const std::vector<std::uint8_t> file = f.EncodeFile();
    ASSERT_FALSE(file.empty());
    const ImageRecords image = f.Records(file);

    // The SMS directory starts at 748, so entry 2 is at 748 + 2 * 2. Names go to pool 2 and
    // numbers to pool 1, and an offset looked up in the wrong pool would give another text.
    const std::vector<std::uint8_t> smsRecord = image.Record(image.Slot(748 + 4), 32);
    ASSERT_FALSE(smsRecord.empty());
    EXPECT_EQ(image.String2(Get16(smsRecord, 0)), "SMS");
    EXPECT_EQ(image.String1(Get16(smsRecord, 2)), "0170");
    std::vector<std::uint8_t> expected = Zeros(32);
    Put16(expected, 0, Get16(smsRecord, 0));
    Put16(expected, 2, Get16(smsRecord, 2));
    expected[4] = 200;
    EXPECT_EQ(smsRecord, expected);

    // The voice directory starts at 796; entry 9 is at 796 + 2 * 9 = 814.
    const std::vector<std::uint8_t> voiceRecord = image.Record(image.Slot(796 + 18), 24);
    ASSERT_FALSE(voiceRecord.empty());
    EXPECT_EQ(image.String2(Get16(voiceRecord, 0)), "Sprache");
    EXPECT_EQ(image.String1(Get16(voiceRecord, 2)), "0301");
    expected = Zeros(24);
    Put16(expected, 0, Get16(voiceRecord, 0));
    Put16(expected, 2, Get16(voiceRecord, 2));
    expected[4] = 0x03;
    expected[9] = 9;
    Put16(expected, 10, 0xABCD);
    EXPECT_EQ(voiceRecord, expected);

    const std::vector<std::uint8_t> pppRecord = image.Record(image.Slot(972), 88);
    ASSERT_FALSE(pppRecord.empty());
    EXPECT_EQ(image.String2(Get16(pppRecord, 0)), "PPP");
    // Within one PPP record both pools are used: the name and the two texts are in pool 2, the
    // logins of this type in pool 1.
    EXPECT_EQ(image.String2(Get16(pppRecord, 8)), "Eins");
    EXPECT_EQ(image.String2(Get16(pppRecord, 10)), "Zwei");
    EXPECT_EQ(image.String1(Get16(pppRecord, 56)), "benutzer");
    EXPECT_EQ(image.String1(Get16(pppRecord, 58)), "geheim");
    expected = Zeros(88);
    for (const std::size_t pointer : {0, 8, 10, 56, 58}) {
        Put16(expected, pointer, Get16(pppRecord, pointer));
    }
    // Mode 9 moves up four bits: 9 << 4 = 0x90.
    expected[2] = 0x90; // the mode in the high nibble with PairSelect
    // 0xCB is 12 << 4 = 0xC0 plus the bits 0, 1 and 3 for the three options.
    expected[3] = 0xCB; // Option0, PairSelect, Option3, Nibble 12
    // The four addresses follow each other without gaps in bytes 12 to 27.
    std::copy(addresses.begin(), addresses.end(), expected.begin() + 12);
    expected[32] = 5;
    Put16(expected, 36, 1000);
    Put16(expected, 38, 2000);
    EXPECT_EQ(pppRecord, expected);

    const std::vector<std::uint8_t> vxrRecord = image.Record(image.Slot(1004), 68);
    ASSERT_FALSE(vxrRecord.empty());
    EXPECT_EQ(image.String2(Get16(vxrRecord, 0)), "Relais");
    EXPECT_EQ(image.String1(Get16(vxrRecord, 2)), "relais:4000");
    expected = Zeros(68);
    Put16(expected, 0, Get16(vxrRecord, 0));
    Put16(expected, 2, Get16(vxrRecord, 2));
    expected[10] = 0x03;
    // The Id is stored in the record itself and not in a pool, from byte 12 on.
    PutText(expected, 12, "ID1234567890");
    EXPECT_EQ(vxrRecord, expected);

    ASSERT_EQ(f.Read(file), 1);
    // The record carries the 0, and the value 30 appears on loading; the NakOption likewise comes
    // back as 1 and not as the 0 set above.
    EXPECT_EQ(f.Image->VoiceTargetTable[9].Repeat, 30);
    EXPECT_EQ(f.Image->VoiceTargetTable[9].NakOption, 1);
    EXPECT_EQ(TextOf(f.Image->PppTargetTable[0].Text2), "Zwei");
    EXPECT_EQ(TextOf(f.Image->VxrTargetTable[0].Id), "ID1234567890");
}

TEST(TargetRecords, VoiceTargetsOverGsmSetTheGsmVoiceFlag) {
    // One row gives the type, the target's ViaGsm and whether the flag must be set.
    struct Case {
        int Type;
        int ViaGsm;
        bool Flag;
    };
    // The meaning of ViaGsm depends on the type: 1 sets the flag for type 1, but for type 10 it is
    // 0 that does. Type 0 does not set it even with 1.
    const std::array<Case, 5> cases{
        {{1, 1, true}, {3, 0, false}, {10, 0, true}, {10, 1, false}, {0, 1, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        TargetFixture f(c.Type);
        for (GsmRemoteEntry& entry : f.Image->GsmRemoteTable) { // remote access that speaks sets it too
            entry.Kind = 0;
            entry.FlagB = 0;
        }
        SetText(f.Image->VoiceTargetTable[4].Name, "Sprache");
        f.Image->VoiceTargetTable[4].ViaGsm = c.ViaGsm;
        // Encode alone works out the flags, so no file is built here.
        Dyna_Speicher_Fkt codec(f.Context);
        codec.Encode();
        EXPECT_EQ(codec.Flags().GsmVoiceFlag, c.Flag);
    }
}

// Where the login texts of a PPP target go, by configuration type, target, Option0 and the WAN and LAN
// options of the IP path.
TEST(TargetRecords, PppLoginsPerConfigurationType) {
    // What the word of a login holds: None is 0, Pool1 and Pool2 are offsets into that pool, and
    // NoText is the fixed value 15, which loads as an empty text.
    enum class Ref { None, Pool1, Pool2, NoText };
    // A row gives the configuration, the expected word at 56 and 58, and the two texts after
    // loading.
    struct Case {
        int Type;
        std::size_t Index;
        int Option0;
        bool Wan;
        bool Lan;
        Ref At56;
        Ref At58;
        const char* Login1Back;
        const char* Login2Back;
    };
    // The pattern: two pool 1 offsets keep both logins. Pool 2 at 56 goes with 15 at 58 and keeps
    // only the first login. In type 2 an active WAN or Option0 changes the result, and in type 7
    // target 0 is treated differently from target 1.
    const std::array<Case, 12> cases{{
        {0, 0, 0, false, false, Ref::Pool1, Ref::Pool1, "benutzer", "geheim"},
        {2, 0, 0, false, true, Ref::Pool1, Ref::Pool1, "benutzer", "geheim"},
        {2, 0, 0, true, true, Ref::Pool2, Ref::NoText, "benutzer", ""},
        {2, 0, 1, true, true, Ref::None, Ref::None, "", ""},
        {3, 0, 0, true, false, Ref::Pool2, Ref::NoText, "benutzer", ""},
        {3, 0, 0, false, false, Ref::None, Ref::None, "", ""},
        {7, 0, 0, true, false, Ref::NoText, Ref::None, "", ""},
        {7, 1, 0, true, false, Ref::Pool2, Ref::NoText, "benutzer", ""},
        {8, 0, 0, false, false, Ref::Pool1, Ref::Pool1, "benutzer", "geheim"},
        {8, 0, 1, false, false, Ref::NoText, Ref::None, "", ""},
        {11, 0, 0, false, false, Ref::NoText, Ref::None, "", ""},
        {4, 0, 0, false, false, Ref::None, Ref::None, "", ""},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.Type) + " target " + std::to_string(c.Index) + " option " +
                     std::to_string(c.Option0) + (c.Wan ? " WAN" : "") + (c.Lan ? " LAN" : ""));
        TargetFixture f(c.Type);
        f.Image->IpPathBlock.TcpFctActive = c.Wan ? 1 : 0;
        // The address is set in every row, so TcpFctActive alone decides whether the WAN counts as
        // active.
        f.Image->IpPathBlock.WanAddress1[0] = 10;
        // The LAN needs a fitting device family as well as its own switch, so both are set
        // together.
        if (c.Lan) {
            f.Options->DeviceFamily = 2;
            f.Image->IpLanBlock.TcpActiv = 1;
        }
        PppTargetEntry& ppp = f.Image->PppTargetTable[c.Index];
        SetText(ppp.Name, "PPP");
        ppp.Option0 = c.Option0;
        SetText(ppp.Login1, "benutzer");
        SetText(ppp.Login2, "geheim");
        Dyna_Speicher_Fkt codec(f.Context);
        codec.Encode();
        // Confirms that the setup really gave the WAN and LAN state of the row; otherwise the
        // checks below would test another case.
        EXPECT_EQ(codec.Flags().IpWanFlag, c.Wan);
        EXPECT_EQ(codec.Flags().IpLanFlag, c.Lan);
        // A refused save becomes an empty vector, which the assertion below reports instead of an
        // access to a missing value.
        const std::vector<std::uint8_t> file = codec.FileBytes(true).value_or(std::vector<std::uint8_t>{});
        ASSERT_FALSE(file.empty());
        const ImageRecords image = f.Records(file);
        const std::vector<std::uint8_t> record = image.Record(image.Slot(972 + 2 * c.Index), 88);
        ASSERT_FALSE(record.empty());
        // Resolves the word as the row says. An offset is compared through its text, as its number
        // depends on the other texts in the pool.
        const auto check = [&](std::size_t at, Ref ref, const std::string& login) {
            const unsigned value = Get16(record, at);
            switch (ref) {
            case Ref::None:
                EXPECT_EQ(value, 0u) << at;
                break;
            case Ref::Pool1:
                EXPECT_EQ(image.String1(value), login) << at;
                break;
            case Ref::Pool2:
                EXPECT_EQ(image.String2(value), login) << at;
                break;
            case Ref::NoText:
                EXPECT_EQ(value, 15u) << at;
                break;
            }
        };
        check(56, c.At56, "benutzer");
        check(58, c.At58, "geheim");

        ASSERT_EQ(f.Read(file), 1);
        // Where the record holds 0 or 15 the login is lost, and the image must show an empty text
        // instead of the one set above.
        EXPECT_EQ(TextOf(f.Image->PppTargetTable[c.Index].Login1), c.Login1Back);
        EXPECT_EQ(TextOf(f.Image->PppTargetTable[c.Index].Login2), c.Login2Back);
    }
}

TEST(TargetRecords, TargetsWithoutNameOrChannelAreNotWritten) {
    // Prepare makes one target that lacks something; Slot is the directory word that must stay 0.
    struct Case {
        const char* Name;
        void (*Prepare)(ConfigImage&, OptionBlock&);
        std::size_t Slot;
    };
    // The slots are the first words of the NSL, SMS, voice, PPP and relay-server directories. In
    // each row the target has some content, so a 0 is due to the one thing that is lacking.
    const std::array<Case, 6> cases{{
        {"NSL target without name",
         [](ConfigImage& image, OptionBlock&) {
             SetText(image.NslTargetTable[0].CallNumber[0], "10.0.0.1:1");
         },
         700},
        {"NSL channel off",
         [](ConfigImage& image, OptionBlock& options) {
             options.NslChannelOn = 0;
             SetText(image.NslTargetTable[0].Name, "Ziel");
             image.NslTargetTable[0].TargetKind = 3;
             // A trust centre on a target that is not written must not be written either.
             SetText(image.NslTargetTable[0].TrustCentre[0].TcId, "TC");
         },
         700},
        {"SMS channel off",
         [](ConfigImage& image, OptionBlock& options) {
             options.SmsChannelOn = 0;
             SetText(image.SmsTargetTable[0].Name, "SMS");
         },
         748},
        {"voice channel off",
         [](ConfigImage& image, OptionBlock& options) {
             options.VoiceChannelOn = 0;
             SetText(image.VoiceTargetTable[0].Name, "Sprache");
         },
         796},
        {"PPP target without name",
         [](ConfigImage& image, OptionBlock&) { SetText(image.PppTargetTable[0].Text1, "Text"); }, 972},
        {"relay server without address",
         [](ConfigImage& image, OptionBlock&) { SetText(image.VxrTargetTable[0].Name, "Relais"); }, 1004},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TargetFixture f(3);
        c.Prepare(*f.Image, *f.Options);
        const std::vector<std::uint8_t> file = f.EncodeFile();
        ASSERT_FALSE(file.empty());
        const ImageRecords image = f.Records(file);
        EXPECT_EQ(image.Slot(c.Slot), 0u);
        // Holds for every row: without a written NSL target there is no trust centre.
        EXPECT_EQ(image.Slot(924), 0u);
    }
}

TEST(TargetRecords, CallNumberThatIsNoAddressOverIpSetsFeatureBit0x80) {
    // The same number is tried on both paths; as a telephone number it is ordinary over GSM but is
    // no address over IP.
    for (const int path : {0, 1}) { // IP + GSM: path 0 is IP
        SCOPED_TRACE(path);
        TargetFixture f(3);
        NslTargetEntry& target = f.Image->NslTargetTable[5];
        SetText(target.Name, "Ziel");
        target.PathSelect = path;
        SetText(target.CallNumber[3], "0301234");
        const std::vector<std::uint8_t> file = f.EncodeFile();
        ASSERT_FALSE(file.empty());
        ASSERT_EQ(f.Read(file), 1);
        // The number is still stored and comes back unchanged; the bit only marks the
        // configuration.
        EXPECT_EQ((f.Options->FeatureBits & 0x80) != 0, path == 0);
        EXPECT_EQ(TextOf(f.Image->NslTargetTable[5].CallNumber[3]), "0301234");
    }
}

// Every target table comes back field for field (the link mode and variant are results of the file),
// and a second encoding is byte-identical.
TEST(TargetRecords, RoundTripPerConfigurationType) {
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        TargetFixture f(type);
        FillTargets(*f.Image, *f.Options, type);
        // A copy is needed because Read overwrites the image it is compared with.
        const auto expected = std::make_unique<ConfigImage>(*f.Image);
        const std::int32_t featureBits = f.Options->FeatureBits;
        const std::vector<std::uint8_t> file = f.EncodeFile();
        ASSERT_FALSE(file.empty());
        ASSERT_EQ(f.Read(file), 1);

        const ConfigImage& back = *f.Image;
        for (std::size_t i = 0; i < NslTargetCount; ++i) {
            NslTargetEntry want = expected->NslTargetTable[i];
            // These two are worked out while encoding and appear only after reading, so they are
            // taken from the result and drop out of the comparison.
            want.LinkMode = back.NslTargetTable[i].LinkMode;
            want.LinkVariant = back.NslTargetTable[i].LinkVariant;
            EXPECT_TRUE(SameBytes(back.NslTargetTable[i], want)) << i;
        }
        EXPECT_TRUE(SameBytes(back.SmsTargetTable, expected->SmsTargetTable));
        EXPECT_TRUE(SameBytes(back.VoiceTargetTable, expected->VoiceTargetTable));
        EXPECT_TRUE(SameBytes(back.PppTargetTable, expected->PppTargetTable));
        EXPECT_TRUE(SameBytes(back.VxrTargetTable, expected->VxrTargetTable));
        // The bits set by the fill functions must survive encoding and loading, with none added or
        // lost.
        EXPECT_EQ(f.Options->FeatureBits, featureBits);

        // Encodes the image that was just read. A field that loading lost or changed, and that
        // matters for the file, would show here as different bytes.
        EXPECT_EQ(f.EncodeFile(), file);
    }
}

} // namespace
