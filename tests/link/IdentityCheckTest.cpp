// The identification record and the identification check, one table: record, job and
// configuration in; result and the message shown out.

#include "tests/link/LinkHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace linktest;
namespace M = SessionMessages;

// An identification record built from its layout: offset 0 serial number, 10 sub-type, 11 radio
// class, 14/15 version, 16 structure (replaces 36), 17 flag, 18 format version (LE), 20 variant
// (LE), 33 device kind, 34 hardware id, 35 configuration type, 36 structure, 39 call-back, 42 text.
struct Record {
    // The defaults describe a device that the default Config accepts for reading and writing, so a
    // row names only what differs from that.
    std::uint8_t Kind = 0;
    std::uint8_t Hardware = 0xB0;
    std::uint8_t Type = 1;
    std::uint8_t Major = 5;
    std::uint8_t Minor = 54;
    std::uint8_t Structure = 6;
    std::int8_t SubType = 0;
    std::uint8_t Radio = 0;
    std::uint16_t Variant = 0;
    const char* Text = "";
    std::size_t Length = 80;

    // The full 80 bytes are filled first and cut to Length last, so a short record loses its tail
    // just as a real cut would.
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> r(80, 0);
        std::memcpy(r.data(), "87654321", 8);
        r[10] = static_cast<std::uint8_t>(SubType);
        r[11] = Radio;
        r[14] = Major;
        r[15] = Minor;
        // Low byte first: variant 0x0008 gives 8 at offset 20 and 0 at offset 21.
        r[20] = static_cast<std::uint8_t>(Variant);
        r[21] = static_cast<std::uint8_t>(Variant >> 8);
        r[33] = Kind;
        r[34] = Hardware;
        r[35] = Type;
        r[36] = Structure;
        // No terminator is copied; the zeros already there end the text. From offset 42 there is
        // room for 38 characters.
        std::memcpy(r.data() + 42, Text, std::strlen(Text));
        r.resize(Length);
        return r;
    }
};

// These values are copied into the host's Facts. In the table, family 2 goes with QXL devices and
// family 3 with VQX devices.
struct Config {
    int Type = 1;
    int SubType = 0;
    int Family = 2;
    bool VoiceOverGsm = false;
};

struct Row {
    const char* Name;
    Record Device;
    // As the row names show, 0 reads, 1 writes, 2 loads firmware, 6 is service and 12 is the key
    // check.
    int Job;
    Config Configuration;
    // 1 lets the job go on, 0 refuses it; the refusing rows are the ones with a box text.
    int Result;
    QString Box; // empty: none
};

// Fixed wording and not a "Section.Key" text, down to the two spaces. It has to stay above Rows,
// which copies it while the globals are being initialised in order.
const QString NoLogin = "Kein Login möglich, Testsoftware?  Bitte Gerät Updaten";

// Some rows break two rules at once and so fix the order of the checks: type 3 with structure 5
// reports the structure, type 3 alone the type. Kind 19 is refused for firmware although the same
// hardware id passes with kind 0.
const Row Rows[] = {
    {"kind 19 before everything", {.Kind = 19, .Hardware = 0xAC}, 2, {}, 0, Msg("MsgNoXEQ")},
    {"kind 16", {.Kind = 16}, 0, {}, 0, Msg("MsgNoVormedo")},
    {"QXI reading", {.Hardware = 0xAC}, 0, {}, 0, "Familie " + Key("Baugruppe", "QXL") + "/" + Key("Baugruppe", "VQX")},
    {"QXI firmware", {.Hardware = 0xAC}, 2, {}, 1, ""},
    {"QXI key check", {.Hardware = 0xAC}, 12, {}, 1, ""},
    {"QXL device, VQX configuration", {.Hardware = 0xB0}, 1, {.Family = 3}, 0, "Familie " + Key("Baugruppe", "VQX")},
    {"VQX device, QXL configuration", {.Hardware = 0xB3}, 1, {.Family = 2}, 0, "Familie " + Key("Baugruppe", "QXL")},
    {"VQX device read by a QXL configuration", {.Hardware = 0xB3}, 0, {.Family = 2}, 1, ""},
    {"version 5.03 from its bytes reads", {.Major = 5, .Minor = 3}, 0, {}, 1, ""},
    {"version from the text", {.Major = 0, .Minor = 0, .Text = "QX V5.54"}, 1, {}, 1, ""},
    {"version 5.53 from the text writes not",
     {.Major = 0, .Minor = 0, .Text = "QX V5.53"}, 1, {}, 0,
     Msg("MsgLWMinVers") + "5.54  -->  " + Msg("MsgLwCfgError")},
    {"version text with the dot second", {.Major = 0, .Minor = 0, .Text = "5.531"}, 1, {}, 1, ""},
    {"version text without digits", {.Major = 0, .Minor = 0, .Text = "QX Test"}, 0, {}, 0, NoLogin},
    {"version text without digits, firmware", {.Major = 0, .Minor = 0, .Text = "QX Test"}, 2, {}, 1, ""},
    {"service with hardware id 0 runs the checks", {.Hardware = 0}, 6, {}, 1, ""},
    {"service on a ZUQ", {.Hardware = 0xCF}, 6, {}, 0, Msg("MsgHelpDskError")},
    {"type mismatch and structure 5: structure only", {.Type = 3, .Structure = 5}, 1, {}, 0,
     Msg("MsgStructError") + "5.54"},
    {"type mismatch", {.Type = 3}, 1, {}, 0, Msg("MsgKndTypError").replace("%1", "(Typ1)") + " (Typ3)"},
    {"version 5.53 writes not", {.Minor = 53}, 1, {}, 0, Msg("MsgLWMinVers") + "5.54  -->  " + Msg("MsgLwCfgError")},
    {"reading needs 1.20", {.Major = 1, .Minor = 19}, 0, {}, 0, Msg("MsgLWMinVers") + "1.20"},
    {"voice over GSM without the radio", {.Radio = 2}, 1, {.VoiceOverGsm = true}, 0, Msg("MsgQXLVoOverGSMError")},
    {"voice over GSM on a VQX with the variant bit",
     {.Hardware = 0xB3, .Variant = 0x0008}, 1, {.Family = 3, .VoiceOverGsm = true}, 1, ""},
    {"QJW writing", {.Kind = 17, .Hardware = 0xCF}, 1, {}, 0,
     Msg("MsgKndTypError").replace("%1", "(Typ1)") + " (QJW/YFJ)"},
    {"record of 36 bytes: the structure byte reads as 0", {.Length = 36}, 1, {}, 0, Msg("MsgStructError") + "5.54"},
};

class IdentityCheck : public ::testing::TestWithParam<Row> {};

TEST_P(IdentityCheck, DecidesAndReports) {
    const Row& row = GetParam();
    TempDir dir;
    TestHost host(dir);
    host.Facts.ConfigType = row.Configuration.Type;
    host.Facts.SubType = row.Configuration.SubType;
    host.Facts.FamilyOption = row.Configuration.Family;
    host.Facts.VoiceOverGsm = row.Configuration.VoiceOverGsm;
    TestOwner owner(host);
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = Cfg_Daten_Fkt::WaySerial; // no transport: the check sends nothing
    arguments.JobKind = row.Job;
    if (row.Job == 2) { // a firmware file for the device's family, confirmed by the user
        // Just a header with no image: the only byte set is the hardware id at 34, equal to the
        // device's, so the file does not cause a refusal by family.
        std::string header(72, '\0');
        header[34] = static_cast<char>(row.Device.Hardware);
        TempDir::WriteFile(dir / "fw.bin", header);
        arguments.FileName = QString::fromStdString((dir / "fw.bin").string());
    }
    owner.Start(arguments);
    // Nothing is connected in this test, so the link is declared alive by hand before the check
    // runs.
    owner.Session->SetLinkAlive(true);
    // Drops what the start reported; the comparisons below are about the check alone.
    host.Events.clear();

    // The check works on the stored record, so storing comes first.
    owner.Session->StoreIdentification(row.Device.Bytes());
    EXPECT_EQ(owner.Session->CheckDeviceIdentity(), row.Result);
    // Questions to the user are left out. The host answers them with yes by default, and a
    // firmware row may ask one and still pass.
    host.Events = host.Events.filter(QRegularExpression("^(?!ask:)"));
    if (row.Box.isEmpty()) {
        // An accepted device must leave no trace at all, not even a pane line.
        EXPECT_TRUE(host.Events.isEmpty()) << host.Events.join("|").toStdString();
        return;
    }
    EXPECT_EQ(host.Boxes(), QStringList{row.Box});
    const QStringList messages = host.Events.filter(QRegularExpression("^(msg|box):"));
    // The order counts: hang up, then the box, then the end of the job. Other kinds of events are
    // filtered out before.
    EXPECT_EQ(messages, (QStringList{QString("msg:%1,0").arg(M::WM_PORTHANGUP), "box:" + row.Box,
                                     QString("msg:%1,0").arg(M::WM_PORTEND)}));
}

INSTANTIATE_TEST_SUITE_P(Rows, IdentityCheck, ::testing::ValuesIn(Rows),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "kind
                             // 16" becomes "kind_16". Two rows whose names differ only in other
                             // characters would collide. The cast keeps bytes above 127 from
                             // reaching isalnum as negative values.
                             std::string name;
                             for (const char c : std::string(info.param.Name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(IdentificationRecord, FieldsAtTheirOffsetsAndShortRecordsZeroFilled) {
    std::vector<std::uint8_t> record(80, 0);
    std::memcpy(record.data(), "12345678", 8);
    // Word8 takes the high byte first, 0x12 and 0x34 giving 0x1234, while the format version at 18
    // takes the low byte first, 0x10 and 0x06 giving 0x0610.
    record[8] = 0x12;
    record[9] = 0x34;
    record[10] = 0xFE; // signed: -2
    // With 0 here the structure comes from byte 36.
    record[16] = 0;
    record[17] = 1;
    record[18] = 0x10;
    record[19] = 0x06;
    record[20] = 0x08;
    record[34] = 0xB3;
    record[36] = 6;
    record[39] = 1;
    std::memcpy(record.data() + 42, "VQX V6.01", 9);
    const DeviceIdentification id = DeviceIdentification::Parse(record);
    // Bytes 8 to 10 follow the serial number without a gap: 0x12, 0x34 (which is '4') and 0xFE.
    // Byte 11 is 0 and ends the text.
    EXPECT_EQ(id.Name, QByteArray("12345678\x12" "4\xFE")); // the text runs on to the first NUL
    EXPECT_EQ(id.Word8, 0x1234);
    EXPECT_EQ(id.SubType, -2);
    // Byte 11 is 0 in this record, so the 3 is derived from hardware id 0xB3 and bit 0x08 of the
    // variant.
    EXPECT_EQ(id.RadioClass, 3); // VQX with the voice-over-GSM variant bit
    EXPECT_EQ(id.Structure, 6);
    EXPECT_EQ(id.NoConfigFlag, 1);
    EXPECT_EQ(id.FormatVersion, 0x0610);
    EXPECT_EQ(id.CallBackFlag, 1);
    EXPECT_EQ(id.VersionText, "VQX V6.01");

    record[16] = 5; // the structure byte 16 wins over byte 36
    EXPECT_EQ(DeviceIdentification::Parse(record).Structure, 5);

    // Offsets 0 to 19 remain. The format version at 18 and 19 just survives, while the fields from
    // 20 on read as 0 or as empty text.
    const std::vector<std::uint8_t> shortRecord(record.begin(), record.begin() + 20);
    const DeviceIdentification cut = DeviceIdentification::Parse(shortRecord);
    EXPECT_EQ(cut.FormatVersion, 0x0610);
    EXPECT_EQ(cut.Variant, 0);
    EXPECT_EQ(cut.HardwareId, 0);
    EXPECT_EQ(cut.CallBackFlag, 0);
    EXPECT_EQ(cut.VersionText, "");
}

} // namespace
