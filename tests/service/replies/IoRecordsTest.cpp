// The input/output records built byte by byte from their layouts: each row writes bytes into a zero
// record and lists every field that then reads non-zero, so a field read at a wrong offset or bit
// shows as a missing or an extra entry.

#include "service/replies/IoAreaRecord.h"
#include "service/replies/IoConfigRecord.h"
#include "service/replies/IoStatusRecord.h"
#include "service/replies/IpDeviceStatusRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace ServiceReplies;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Fields = std::vector<std::string>;

// One table-driven check serves four record types. CheckRows fills a record from a row and decodes
// it, then the NonZero overload for that type turns the result into texts through the Add helpers,
// and these are compared with the row. The comparison includes the order, so a row has to list its
// entries in the order in which NonZero adds them. The last test leaves the tables and decodes a
// record that is cut off.
struct Row {
    std::vector<std::pair<std::size_t, std::uint8_t>> Written; // offset, byte
    Fields NonZero;
};

// Adds a text such as "LineState[255]" for each set flag, in rising order of index. The size comes
// from the array, so the helper covers arrays of different lengths.
template <std::size_t N> void AddFlags(Fields& out, const char* name, const std::array<bool, N>& flags) {
    for (std::size_t i = 0; i < N; ++i) {
        if (flags[i]) {
            out.push_back(std::string(name) + "[" + std::to_string(i) + "]");
        }
    }
}

// std::to_string takes byte values as integers, so an area of 10 reads "=10" and not as a
// character.
template <typename T, std::size_t N> void AddNumbers(Fields& out, const char* name, const std::array<T, N>& values) {
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] != 0) {
            out.push_back(std::string(name) + "[" + std::to_string(i) + "]=" + std::to_string(values[i]));
        }
    }
}

// A bool converts to 0 or 1 here, so a set single flag reads "=1", as in "Dhcp=1".
void AddNumber(Fields& out, const char* name, unsigned value) {
    if (value != 0) {
        out.push_back(std::string(name) + "=" + std::to_string(value));
    }
}

// A field missing from this list would go unnoticed when it is read from a wrong offset, so a new
// field of the record has to be added here as well as to the rows.
Fields NonZero(const IoConfigRecord& r) {
    Fields out;
    AddFlags(out, "LineConfigured", r.LineConfigured);
    AddFlags(out, "PortConfigured", r.PortConfigured);
    AddFlags(out, "PortSwitchable", r.PortSwitchable);
    AddFlags(out, "VirtualLineConfigured", r.VirtualLineConfigured);
    AddNumber(out, "SwitchOffDevice", r.SwitchOffDevice);
    AddNumber(out, "SwitchOffAddress", r.SwitchOffAddress);
    AddFlags(out, "LineBlockingAllowed", r.LineBlockingAllowed);
    return out;
}

// The order counts here: the row for byte 49 expects both port states before both inverted flags.
Fields NonZero(const IoStatusRecord& r) {
    Fields out;
    AddFlags(out, "LineState", r.LineState);
    AddFlags(out, "PortState", r.PortState);
    AddNumber(out, "Port4State", r.Port4State);
    AddNumber(out, "Port3State", r.Port3State);
    AddNumber(out, "Port4Inverted", r.Port4Inverted);
    AddNumber(out, "Port3Inverted", r.Port3Inverted);
    AddFlags(out, "VirtualLineState", r.VirtualLineState);
    AddFlags(out, "LineState2", r.LineState2);
    AddNumbers(out, "AreaSwitchingLine", r.AreaSwitchingLine);
    AddNumber(out, "AreaMask1", r.AreaMask1);
    AddNumber(out, "AreaMask2", r.AreaMask2);
    AddNumber(out, "AreaMask3", r.AreaMask3);
    AddFlags(out, "AreaSwitchingLineFlags", r.AreaSwitchingLineFlags);
    AddNumber(out, "Sabotage", r.Sabotage);
    AddFlags(out, "LineBlocked", r.LineBlocked);
    AddFlags(out, "PortInverted", r.PortInverted);
    return out;
}

Fields NonZero(const IoAreaRecord& r) {
    Fields out;
    AddNumbers(out, "LineAreas", r.LineAreas);
    AddNumbers(out, "PortAreas", r.PortAreas);
    AddNumbers(out, "VirtualLineAreas", r.VirtualLineAreas);
    return out;
}

Fields NonZero(const IpDeviceStatusRecord& r) {
    Fields out;
    AddNumber(out, "Interface", r.Interface);
    AddNumber(out, "Dhcp", r.Dhcp);
    AddNumber(out, "LinkUp", r.LinkUp);
    AddNumbers(out, "IpAddress", r.IpAddress);
    AddNumbers(out, "SubnetMask", r.SubnetMask);
    AddNumbers(out, "Gateway", r.Gateway);
    AddNumbers(out, "MacAddress", r.MacAddress);
    AddNumber(out, "Fault", r.Fault);
    return out;
}

template <typename R> void CheckRows(const std::vector<Row>& rows, std::uint8_t subType) {
    for (const Row& row : rows) {
        Bytes bytes(R::Size, 0);
        // Byte 0 holds the sub type, so the offsets in the rows start at 1.
        bytes[0] = subType;
        std::string written;
        for (const auto& [at, value] : row.Written) {
            bytes[at] = value;
            // Collects offset and value for the failure message, for example "49:51 ", since the
            // rows have no names.
            written += std::to_string(at) + ":" + std::to_string(value) + " ";
        }
        const R decoded = R::Decode(bytes);
        EXPECT_EQ(NonZero(decoded), row.NonZero) << R::RecordName << " " << written;
        // A record of the full size must not be reported as short, whatever its bytes hold.
        EXPECT_FALSE(decoded.Length.Short);
    }
}

} // namespace

// A flag's index is (offset - first offset) x 8 + bit, with bit 0 the lowest. For the lines,
// offset 2 with 0x02 gives (2 - 1) x 8 + 1 = 9. The port flags lie in two pieces: 0 to 127 at
// offsets 33 to 48, and from 128 on at 105 to 107, so 0x80 in 107 is 128 + 2 x 8 + 7 = 151. The
// rows take the first and last flag of each piece, where a wrong offset shows.
TEST(IoConfigRecord, FieldsAtTheirOffsets) {
    CheckRows<IoConfigRecord>(
        {
            {{{1, 0x01}}, {"LineConfigured[0]"}},
            {{{2, 0x02}}, {"LineConfigured[9]"}},
            {{{32, 0x80}}, {"LineConfigured[255]"}},
            {{{33, 0x01}}, {"PortConfigured[0]"}},
            {{{48, 0x80}}, {"PortConfigured[127]"}},
            {{{105, 0x01}}, {"PortConfigured[128]"}},
            {{{107, 0x80}}, {"PortConfigured[151]"}},
            {{{49, 0x01}}, {"PortSwitchable[0]"}},
            {{{64, 0x80}}, {"PortSwitchable[127]"}},
            {{{108, 0x01}}, {"PortSwitchable[128]"}},
            {{{110, 0x80}}, {"PortSwitchable[151]"}},
            {{{67, 0x01}}, {"VirtualLineConfigured[0]"}},
            {{{70, 0x80}}, {"VirtualLineConfigured[31]"}},
            {{{71, 2}, {72, 9}}, {"SwitchOffDevice=2", "SwitchOffAddress=9"}},
            {{{73, 0x01}}, {"LineBlockingAllowed[0]"}},
            {{{104, 0x80}}, {"LineBlockingAllowed[255]"}},
        },
        4);
}

// Byte 49 packs four flags into bits 0, 1, 4 and 5, which make 0x33; the row with 0xCC sets the
// other four and must yield nothing. Two-byte numbers have the low byte first: 5 and 1 give 5 +
// 256 = 261. A row that writes only the high byte, as at 123 or 159, therefore reads 256.
// PortState continues at 192 after its first 128 flags, while PortInverted runs through from 195
// to 213.
TEST(IoStatusRecord, FieldsAtTheirOffsets) {
    CheckRows<IoStatusRecord>(
        {
            {{{1, 0x01}}, {"LineState[0]"}},
            {{{32, 0x80}}, {"LineState[255]"}},
            {{{33, 0x01}}, {"PortState[0]"}},
            {{{48, 0x80}}, {"PortState[127]"}},
            {{{192, 0x01}}, {"PortState[128]"}},
            {{{194, 0x80}}, {"PortState[151]"}},
            {{{49, 0x33}}, {"Port4State=1", "Port3State=1", "Port4Inverted=1", "Port3Inverted=1"}},
            {{{49, 0xCC}}, {}},
            {{{50, 0x01}}, {"VirtualLineState[0]"}},
            {{{53, 0x80}}, {"VirtualLineState[31]"}},
            {{{54, 0x01}}, {"LineState2[0]"}},
            {{{85, 0x80}}, {"LineState2[255]"}},
            {{{86, 0x05}, {87, 0x01}}, {"AreaSwitchingLine[0]=261"}},
            {{{116, 0xFF}, {117, 0xFF}}, {"AreaSwitchingLine[15]=65535"}},
            {{{118, 0x01}, {119, 0x80}}, {"AreaMask1=32769"}},
            {{{120, 0x02}}, {"AreaMask2=2"}},
            {{{123, 0x01}}, {"AreaMask3=256"}},
            {{{126, 0x01}}, {"AreaSwitchingLineFlags[0]"}},
            {{{157, 0x80}}, {"AreaSwitchingLineFlags[255]"}},
            {{{159, 0x01}}, {"Sabotage=256"}},
            {{{160, 0x01}}, {"LineBlocked[0]"}},
            {{{191, 0x80}}, {"LineBlocked[255]"}},
            {{{195, 0x01}}, {"PortInverted[0]"}},
            {{{213, 0x80}}, {"PortInverted[151]"}},
        },
        3);
}

TEST(IoAreaRecord, AreasInNibblesTheEvenIndexLow) {
    CheckRows<IoAreaRecord>(
        {
            {{{1, 0x3A}}, {"LineAreas[0]=10", "LineAreas[1]=3"}},
            {{{128, 0xF0}}, {"LineAreas[255]=15"}},
            {{{129, 0x01}}, {"PortAreas[0]=1"}},
            {{{192, 0x20}}, {"PortAreas[127]=2"}},
            {{{209, 0x04}}, {"PortAreas[128]=4"}},
            {{{220, 0x50}}, {"PortAreas[151]=5"}},
            {{{193, 0x06}}, {"VirtualLineAreas[0]=6"}},
            {{{208, 0x70}}, {"VirtualLineAreas[31]=7"}},
        },
        8);
}

// The second row sets every bit except the three flags in bytes 5, 6 and 46 and must yield
// nothing, so neighbouring bits are not taken for them. Addresses start with their first part at
// the lowest offset. Byte 37 is written as 0 and gives no entry, because only values other than
// zero are listed.
TEST(IpDeviceStatusRecord, FieldsAtTheirOffsets) {
    CheckRows<IpDeviceStatusRecord>(
        {
            {{{1, 2}}, {"Interface=2"}},
            {{{5, 0x01}, {6, 0x80}, {46, 0x80}}, {"Dhcp=1", "LinkUp=1", "Fault=1"}},
            {{{5, 0xFE}, {6, 0x7F}, {46, 0x7F}}, {}},
            {{{9, 192}, {12, 7}}, {"IpAddress[0]=192", "IpAddress[3]=7"}},
            {{{13, 255}, {16, 1}}, {"SubnetMask[0]=255", "SubnetMask[3]=1"}},
            {{{17, 10}, {20, 254}}, {"Gateway[0]=10", "Gateway[3]=254"}},
            {{{37, 0x00}, {38, 0x1A}, {42, 0x5E}}, {"MacAddress[1]=26", "MacAddress[5]=94"}},
        },
        9);
}

TEST(IoRecords, ShortRecordsReadZeroWhereBytesAreMissing) {
    // Filled with 0xFF, so each field that is present reads as set and a zero can only come from a
    // missing byte. 73 bytes cover the offsets 0 to 72.
    Bytes config(73, 0xFF);
    config[0] = 4;
    const IoConfigRecord r = IoConfigRecord::Decode(config);
    EXPECT_TRUE(r.Length.Short);
    EXPECT_EQ(r.Length.Received, 73u);
    EXPECT_EQ(r.SwitchOffAddress, 0xFF) << "offset 72 is the last byte received";
    EXPECT_FALSE(r.LineBlockingAllowed[0]) << "offset 73 is missing";
    // These two flags lie at the offsets 105 and 110, in the second pieces of their fields, which
    // are missing too.
    EXPECT_FALSE(r.PortConfigured[128]);
    EXPECT_FALSE(r.PortSwitchable[151]);
}
