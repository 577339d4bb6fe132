// Records built byte by byte from the reply layouts; every field row is written alone into a
// zero record, so a field read at the wrong offset shows in its own row or in another's.

#include "service/replies/DestinationRecord.h"
#include "service/replies/OptionTextRecord.h"
#include "service/replies/SystemInfoRecord.h"
#include "service/replies/SystemStatusRecord.h"
#include "service/replies/TextRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace ServiceReplies;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a record of `size` zero bytes with the sub-type in byte 0. `size` must be at least 1,
// because byte 0 is written without a check.
Bytes Record(std::size_t size, std::uint8_t subType) {
    Bytes record(size, 0);
    record[0] = subType;
    return record;
}

// Overwrites bytes in place and never grows the record, so `at` plus the number of bytes must stay
// within its size. The cast is there because iterator arithmetic takes a signed distance.
void Put(Bytes& record, std::size_t at, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
}

// Copies one byte per character and appends no NUL. A short text is ended by the zero bytes
// already in the record, while a text of full width runs right up to the next field. Embedded NULs
// survive, which the TextRecord cases need.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Writes each byte in decimal with a dot after it, the last one included: {192, 168, 1, 2} becomes
// "192.168.1.2.", and a MAC byte 0x1A becomes "26.".
std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (const std::uint8_t b : bytes) {
        out += std::to_string(b) + ".";
    }
    return out;
}

// One table row: the bytes to write, where to write them, and what the field must then read.
// Values are compared as text, so numbers, flags, strings and addresses fit in one table. Rows may
// share a name when they test the same field with different contents.
template <typename R> struct FieldRow {
    const char* Field;
    std::size_t Offset;
    Bytes Written;
    std::function<std::string(const R&)> Read;
    std::string Expected;
};

// Each row alone: its field reads the expected value and every other field (rows of another
// name) reads as in a zero record.
template <typename R> void CheckRows(const std::vector<FieldRow<R>>& rows, std::uint8_t subType) {
    // The baseline for untouched fields. It carries the same sub-type as the records below, so a
    // difference can only come from the row's own bytes. Comparing with it avoids assuming one
    // empty value: a text reads "" where an address reads "0.0.0.0.".
    const R zero = R::Decode(Record(R::Size, subType));
    for (const FieldRow<R>& row : rows) {
        // A fresh record for each row, otherwise the bytes of earlier rows would pile up and hide
        // which one changed a field.
        Bytes bytes = Record(R::Size, subType);
        Put(bytes, row.Offset, row.Written);
        const R decoded = R::Decode(bytes);
        EXPECT_EQ(row.Read(decoded), row.Expected) << row.Field;
        EXPECT_FALSE(decoded.Length.Short) << row.Field;
        for (const FieldRow<R>& other : rows) {
            // Compares the names by content, not by pointer. Rows of the same name are skipped
            // because they read the field just written: with 40 K's in place, the "Kunde" row of
            // "customer" would rightly differ from the zero record.
            if (std::string(other.Field) != row.Field) {
                EXPECT_EQ(other.Read(decoded), other.Read(zero)) << other.Field << " changed by " << row.Field;
            }
        }
    }
}

// The expression must call the record `r`, the lambda's parameter. std::to_string promotes small
// integers and bool to int, so a byte of 13 gives "13" and not a control character, and true gives
// "1".
#define NUM(expr) [](const auto& r) { return std::to_string(expr); }
#define STR(expr) [](const auto& r) { return std::string(expr); }

} // namespace

// Multi-byte numbers are little-endian: 78 56 34 F2 reads as 0xF2345678 = 4063516280, with the top
// bit set to show that the clock is unsigned. The long texts fill their fields exactly: 40 bytes
// from 7 end where the note begins at 47, and its 20 bytes end where the serial number begins at
// 67.
TEST(SystemInfoRecord, FieldsAtTheirOffsets) {
    const std::vector<FieldRow<SystemInfoRecord>> rows = {
        {"valid", 1, {0x01}, NUM(r.Valid), "1"},
        {"maintenance", 1, {0x02}, NUM(r.Maintenance), "1"},
        {"clock", 3, {0x78, 0x56, 0x34, 0xF2}, NUM(r.DeviceClock), "4063516280"},
        {"customer", 7, Text("Kunde M\xFCller"), STR(r.CustomerName), "Kunde M\xFCller"},
        {"customer", 7, Text(std::string(40, 'K')), STR(r.CustomerName), std::string(40, 'K')},
        {"note", 47, Text(std::string(20, 'N')), STR(r.ConfigurationNote), std::string(20, 'N')},
        {"serial", 67, Text("123456789"), STR(r.SerialNumber), "123456789"},
        {"panel variant", 76, {3}, NUM(r.PanelVariant), "3"},
        {"slot 0", 77, {13}, NUM(r.SlotBoardTypes[0]), "13"},
        {"slot 15", 92, {7}, NUM(r.SlotBoardTypes[15]), "7"},
        {"inactive mask", 93, {0x01, 0x80}, NUM(r.InactiveSlotMask), "32769"},
        {"second panel variant", 95, {2}, NUM(r.SecondPanelVariant), "2"},
    };
    CheckRows(rows, 0);
}

// The name and the four call numbers are 21 bytes wide and follow one another: 3, then 24, 45, 66
// and 87. The 21-character rows fill a field to its last byte.
TEST(DestinationRecord, FieldsAtTheirOffsets) {
    const std::vector<FieldRow<DestinationRecord>> rows = {
        {"path 2", 1, {0x80}, NUM(r.ViaPath2), "1"},
        {"number", 2, {7}, NUM(r.Number), "7"},
        {"name", 3, Text(std::string(21, 'Z')), STR(r.Name), std::string(21, 'Z')},
        {"call 1", 24, Text("0301234"), STR(r.CallNumbers[0]), "0301234"},
        {"call 2", 45, Text("0402"), STR(r.CallNumbers[1]), "0402"},
        {"call 3", 66, Text("0503"), STR(r.CallNumbers[2]), "0503"},
        {"call 4", 87, Text(std::string(21, '9')), STR(r.CallNumbers[3]), std::string(21, '9')},
    };
    CheckRows(rows, 5);
    Bytes none = Record(DestinationRecord::Size, 5);
    none[1] = 0x7F; // only bit 7 names the path
    // A destination numbered 255 counts as not configured. The table above does not cover this, as
    // it reads plain fields and not Configured().
    none[2] = 255;
    const DestinationRecord decoded = DestinationRecord::Decode(none);
    EXPECT_FALSE(decoded.Configured());
    EXPECT_FALSE(decoded.ViaPath2);
}

// Several bytes pack more than one field, and the expected values are the shifted ones. In byte 3,
// 0x08 gives 2 for the key field above the lowest two bits. In byte 9, 0x30 gives state 3; in byte
// 10, 0x30 gives count A 6, because that field starts at bit 3. Path 2 repeats the layout of path
// 1 two bytes later.
TEST(SystemStatusRecord, FieldsAtTheirOffsets) {
    // The board versions lie in two blocks: First of board i at 135 + i, then Second and Third as
    // pairs at 151 + 2i and 152 + 2i, so board 15 has 150, 181 and 182. First is unsigned (200
    // stays 200), the other two are signed (0xFF is -1, 0x80 is -128).
    const std::vector<FieldRow<SystemStatusRecord>> rows = {
        {"nsl waiting", 1, {0x01}, NUM(r.NslWaiting), "1"},
        {"sms waiting", 1, {0x02}, NUM(r.SmsWaiting), "1"},
        {"voice waiting", 1, {0x04}, NUM(r.VoiceWaiting), "1"},
        {"queue disturbed", 1, {0x80}, NUM(r.QueueDisturbed), "1"},
        {"maintenance", 2, {0x01}, NUM(r.MaintenanceOn), "1"},
        {"supervised", 2, {0x02}, NUM(r.MainsSupervised), "1"},
        {"mains", 2, {0x04}, NUM(r.MainsPresent), "1"},
        {"battery", 2, {0x08}, NUM(r.BatteryPresent), "1"},
        {"clock", 2, {0x10}, NUM(r.ClockSet), "1"},
        {"check failed", 2, {0x40}, NUM(r.ConnectionCheckFailed), "1"},
        {"hardware", 2, {0x80}, NUM(r.HardwareFault), "1"},
        {"key chias", 3, {0x03}, NUM(r.KeyManuChias), "3"},
        {"key aes", 3, {0x08}, NUM(r.KeyManuAES), "2"},
        {"alarm box", 3, {0x10}, NUM(r.AlarmBoxInput), "1"},
        {"triggered", 4, {0x02, 0x80}, NUM(r.TriggeredSlots), "32770"},
        {"disturbed", 6, {0x04, 0x01}, NUM(r.DisturbedSlots), "260"},
        {"gsm level", 8, {100}, NUM(r.Gsm.Level), "100"},
        {"path 1 kind", 9, {0x07}, NUM(r.Path1.Kind), "7"},
        {"path 1 state", 9, {0x30}, NUM(r.Path1.State), "3"},
        {"path 1 qualifier", 9, {0x40}, NUM(r.Path1.Qualifier), "1"},
        {"path 1 simulation", 9, {0x80}, NUM(r.Path1.SimulationActive), "1"},
        {"path 1 count b", 10, {0x05}, NUM(r.Path1.CountB), "5"},
        {"path 1 count a", 10, {0x30}, NUM(r.Path1.CountA), "6"},
        {"path 1 fault", 10, {0x80}, NUM(r.Path1.ConnectionFault), "1"},
        {"path 2 kind", 11, {0x04}, NUM(r.Path2.Kind), "4"},
        {"path 2 state", 11, {0x20}, NUM(r.Path2.State), "2"},
        {"path 2 simulation", 11, {0x80}, NUM(r.Path2.SimulationActive), "1"},
        {"path 2 count b", 12, {0x01}, NUM(r.Path2.CountB), "1"},
        {"path 2 count a", 12, {0x08}, NUM(r.Path2.CountA), "1"},
        {"path 2 fault", 12, {0x80}, NUM(r.Path2.ConnectionFault), "1"},
        {"keys available", 13, {0x01, 0x02}, NUM(r.KeysAvailable), "513"},
        {"keys valid", 15, {0x03, 0x04}, NUM(r.KeysValid), "1027"},
        {"dhcp address", 17, {0x01}, NUM(r.DhcpAddress), "1"},
        {"dhcp time", 17, {0x02}, NUM(r.DhcpTimeServer), "1"},
        {"dhcp dns", 17, {0x04}, NUM(r.DhcpNameServers), "1"},
        {"link up", 18, {0x80}, NUM(r.LinkUp), "1"},
        {"ip", 21, {192, 168, 1, 2}, STR(Hex(r.IpAddress)), "192.168.1.2."},
        {"mask", 25, {255, 255, 255, 0}, STR(Hex(r.SubnetMask)), "255.255.255.0."},
        {"gateway 1", 29, {10, 0, 0, 1}, STR(Hex(r.Gateway1)), "10.0.0.1."},
        {"gateway 2", 33, {10, 0, 0, 2}, STR(Hex(r.Gateway2)), "10.0.0.2."},
        {"dns 1", 37, {8, 8, 8, 8}, STR(Hex(r.NameServer1)), "8.8.8.8."},
        {"dns 2", 41, {9, 9, 9, 9}, STR(Hex(r.NameServer2)), "9.9.9.9."},
        {"ntp", 45, {1, 2, 3, 4}, STR(Hex(r.TimeServer)), "1.2.3.4."},
        {"mac", 49, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, STR(Hex(r.MacAddress)), "0.26.43.60.77.94."},
        {"gsm code", 57, {31}, NUM(r.Gsm.SignalCode), "31"},
        {"gsm registration", 58, {5}, NUM(r.Gsm.Registration), "5"},
        {"gsm provider", 60, Text("D1-Telekom"), STR(r.Gsm.Provider), "D1-Telekom"},
        {"gsm provider", 60, Text(std::string(21, 'P')), STR(r.Gsm.Provider), std::string(21, 'P')},
        {"gsm measuring", 81, {0x04}, NUM(r.Gsm.MeasurementRunning), "1"},
        {"fault calls", 88, {0xA5}, NUM(r.FaultCallStates), "165"},
        {"umts code", 89, {1}, NUM(r.Umts.SignalCode), "1"},
        {"umts registration", 90, {2}, NUM(r.Umts.Registration), "2"},
        {"umts provider", 92, Text(std::string(21, 'U')), STR(r.Umts.Provider), std::string(21, 'U')},
        {"umts measuring", 113, {0x04}, NUM(r.Umts.MeasurementRunning), "1"},
        {"umts level", 115, {55}, NUM(r.Umts.Level), "55"},
        {"mobile mode", 116, {2}, NUM(r.MobileMode), "2"},
        {"maintenance minutes", 117, {0x2C, 0x01}, NUM(r.MaintenanceMinutes), "300"},
        {"board code 0", 119, {13}, NUM(r.BoardTypeCodes[0]), "13"},
        {"board code 15", 134, {2}, NUM(r.BoardTypeCodes[15]), "2"},
        {"version 0 first", 135, {200}, NUM(r.BoardVersions[0].First), "200"},
        {"version 0 second", 151, {0xFF}, NUM(r.BoardVersions[0].Second), "-1"},
        {"version 0 third", 152, {0x05}, NUM(r.BoardVersions[0].Third), "5"},
        {"version 15 first", 150, {9}, NUM(r.BoardVersions[15].First), "9"},
        {"version 15 second", 181, {0x7F}, NUM(r.BoardVersions[15].Second), "127"},
        {"version 15 third", 182, {0x80}, NUM(r.BoardVersions[15].Third), "-128"},
    };
    CheckRows(rows, 2);
}

TEST(OptionTextRecord, CharactersAtTheirPositions) {
    // The option words written as the configuration writes them: "0;1;0;..."
    const std::vector<FieldRow<OptionTextRecord>> rows = {
        {"nsl", 2, Text("1"), NUM(r.NslChannel), "1"},
        {"voice", 4, Text("7"), NUM(r.VoiceChannel), "1"},
        {"sms", 6, Text("9"), NUM(r.SmsChannel), "1"},
        {"areas", 28, Text("1"), NUM(r.Areas), "1"},
        {"sixteen lines", 34, Text("1"), NUM(r.SixteenLines), "1"},
        {"features", 42, Text("5"), NUM(r.FeatureBits), "5"},
    };
    // Byte 0 is itself a character of the text here, so '0' takes the place of a numeric sub-type.
    CheckRows(rows, '0');
    struct Case {
        char Character;
        bool On;
    };
    // A switch is on for a digit other than '0'. The separator and a letter read as off, although
    // their codes are higher than that of '0'.
    for (const Case c : {Case{'0', false}, Case{';', false}, Case{'A', false}, Case{'1', true}, Case{'9', true}}) {
        // Parentheses make fifty '0' characters; braces would make a vector of just two bytes. The
        // text has no separators, as the decoder goes by position alone.
        Bytes data(50, '0');
        data[2] = static_cast<std::uint8_t>(c.Character);
        EXPECT_EQ(OptionTextRecord::Decode(data).NslChannel, c.On) << c.Character;
    }
}

// Count is reported as the record states it, while Texts holds what could be taken: the last case
// keeps Count 2 but yields only "A", since its 238 x's have no NUL among them. A count below the
// number of texts present cuts the list.
TEST(TextRecord, TextsOfOneBlock) {
    struct Case {
        const char* Name;
        std::uint8_t Count;
        std::string Texts; // the bytes from offset 4, '|' for NUL
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {"no texts", 0, "Eins|Zwei|", {}},
        {"as many as counted", 2, "Eins|Zwei|Drei|", {"Eins", "Zwei"}},
        {"empty texts count", 3, "|B||", {"", "B", ""}},
        {"an unended last text is dropped", 2, "A|" + std::string(238, 'x'), {"A"}},
    };
    for (const Case& c : cases) {
        Bytes record = Record(TextRecord::Size, 1);
        record[1] = 1;
        record[2] = 250;
        record[3] = c.Count;
        std::string bytes = c.Texts;
        // The NULs are put in only now, because a std::string made from a literal would end at the
        // first one.
        std::replace(bytes.begin(), bytes.end(), '|', '\0');
        Put(record, 4, Text(bytes));
        const TextRecord decoded = TextRecord::Decode(record);
        EXPECT_EQ(decoded.Kind, 1) << c.Name;
        EXPECT_EQ(decoded.FirstIndex, 250) << c.Name;
        EXPECT_EQ(decoded.Count, c.Count) << c.Name;
        EXPECT_EQ(decoded.Texts, c.Expected) << c.Name;
    }
}

TEST(ReplyRecords, AShortRecordReadsZeroWhereItsBytesAreMissing) {
    Bytes status = Record(SystemStatusRecord::Size, 2);
    status[9] = 0x13;   // path 1 GSM, state 1
    status[88] = 0xFF;  // fault calls
    status[117] = 5;    // maintenance minutes
    status[182] = 0x7F; // last version byte
    // Cuts the record to bytes 0 to 99. The non-zero values at 117 and 182 had to be written
    // before this, and they make the zeros expected below meaningful. Bytes 9 and 88 remain: 0x13
    // still gives kind 3 from its low three bits.
    status.resize(100);
    const SystemStatusRecord decoded = SystemStatusRecord::Decode(status);
    EXPECT_TRUE(decoded.Length.Short);
    EXPECT_EQ(decoded.Length.Received, 100u);
    EXPECT_EQ(decoded.Path1.Kind, 3);
    EXPECT_EQ(decoded.FaultCallStates, 0xFF);
    EXPECT_EQ(decoded.MaintenanceMinutes, 0);
    EXPECT_EQ(decoded.BoardVersions[15].Third, 0);

    Bytes info = Record(SystemInfoRecord::Size, 0);
    info[1] = 1;
    Put(info, 7, Text("Kunde"));
    info[95] = 2;
    info.resize(10); // the customer name is cut after "Kun"
    const SystemInfoRecord shortInfo = SystemInfoRecord::Decode(info);
    EXPECT_TRUE(shortInfo.Length.Short);
    EXPECT_TRUE(shortInfo.Valid);
    EXPECT_EQ(shortInfo.CustomerName, "Kun");
    EXPECT_EQ(shortInfo.SecondPanelVariant, 0);

    // Braces make a record of the single byte 1. The count at offset 3 is missing and reads 0, so
    // no text is looked for.
    EXPECT_EQ(TextRecord::Decode(Bytes{1}).Count, 0);
    EXPECT_TRUE(TextRecord::Decode(Bytes{1}).Texts.empty());
    // Two bytes end just before the number at offset 2.
    EXPECT_EQ(DestinationRecord::Decode(Bytes{5, 0x80}).Number, 0);
    // Even an empty input, without a sub-type, decodes to a record that is marked short.
    EXPECT_TRUE(DestinationRecord::Decode(Bytes{}).Length.Short);
    // Surplus bytes do not mark a record as short; only missing ones do.
    EXPECT_FALSE(SystemInfoRecord::Decode(Record(SystemInfoRecord::Size + 4, 0)).Length.Short);
}
