/*
 * Writes an entry of the port table as a 28-byte port record plus, for the functions that have
 * one, a function record, and reads both back. The function record is appended first, because the
 * port record stores its offset. Most function records follow one table of layouts that the
 * encoder and decoder share, so a change there moves both sides together; function 6 has its own
 * pair of methods. When decoding, the function number in the port record decides how the bytes of
 * the function record are read.
 */
#include "codec/PortRecords.h"

#include "codec/ByteOrder.h"
#include "codec/RecordBits.h"
#include "model/FieldText.h"

#include <array>

namespace {

constexpr std::size_t PortRecordSize = 28;
constexpr std::size_t FunctionRecordCapacity = 40;
constexpr std::size_t PortNumberAt = 0;
constexpr std::size_t PortTextAt = 2;
constexpr std::size_t PortFlagsAt = 4;
constexpr std::size_t PortFunctionAt = 9;
constexpr std::size_t PortFunctionRecordAt = 10;
constexpr std::size_t TimeAt = 4;
constexpr std::size_t ValueAt = 2;
constexpr std::uint32_t FeatureBitOption = 0x08;
constexpr int Function6 = 6;

// A field of bits in byte 0 of a function record.
struct BitField {
    int Shift;
    int Width;
    std::int32_t PortEntry::*Field;
};

struct FunctionLayout {
    int Function;
    std::size_t Length;
    std::array<BitField, 3> Bits;   // a null field ends the list
    std::int32_t PortEntry::*Value; // u16 at 2, null for none
    int MaskAt;                     // -1 for none
    bool HasTime;                   // u32 at 4, time times 10
};

constexpr BitField NoBits{0, 0, nullptr};

// Places within a layout must not collide: functions 3 and 4 keep their mask at 0 and so have no
// bit fields, and function 11 keeps its mask at 2, where functions 7 and 8 have their value.
// Function 6 is absent, so it must be handled before the table is searched.
constexpr std::array<FunctionLayout, 7> FunctionLayouts{{
    {0,
     16,
     {{{0, 1, &PortEntry::Opt1}, {1, 1, &PortEntry::Opt2}, {2, 1, &PortEntry::Opt3}}},
     nullptr,
     -1,
     true},
    {3, 16, {{NoBits, NoBits, NoBits}}, nullptr, 0, false},
    {4, 16, {{NoBits, NoBits, NoBits}}, nullptr, 0, false},
    {7, 16, {{{0, 2, &PortEntry::Fn7Mode}, NoBits, NoBits}}, &PortEntry::Fn7Value, -1, true},
    {8,
     16,
     {{{0, 1, &PortEntry::Opt3}, {1, 1, &PortEntry::Fn8Flag}, NoBits}},
     &PortEntry::Fn8Value,
     -1,
     true},
    {10, 16, {{{0, 1, &PortEntry::Opt3}, NoBits, NoBits}}, nullptr, -1, true},
    {11, 16, {{{0, 1, &PortEntry::Opt3}, NoBits, NoBits}}, nullptr, 2, true},
}};

// Where the twelve bits of function 6 lie: byte and bit of entry n.
struct BitPlace {
    std::size_t Byte;
    int Bit;
};

// The index is that of Fn6Bits, and the bits are not in index order: entry 2 lies in bit 6 of byte
// 0 and entry 7 in bit 7 of byte 1. Byte 0 is full; byte 1 uses bits 0-2 and 7. A place may occur
// only once, or two entries would share a flag.
constexpr std::array<BitPlace, 12> Function6Bits{{
    {0, 0},
    {0, 1},
    {0, 6},
    {0, 2},
    {0, 3},
    {0, 4},
    {0, 5},
    {1, 7},
    {1, 0},
    {0, 7},
    {1, 1},
    {1, 2},
}};
constexpr std::size_t Function6Length = 40;
constexpr std::size_t Function6ValuesAt = 4;

const FunctionLayout* LayoutOf(std::int32_t function) {
    for (const FunctionLayout& layout : FunctionLayouts) {
        if (layout.Function == function) {
            return &layout;
        }
    }
    return nullptr;
}

std::uint32_t FieldMask(int width) {
    return (1u << width) - 1;
}

// The area mask, or 1 when areas are not used.
std::uint32_t PortMask(const EncodeContext& context, const PortEntry& port) {
    return context.Options.GroupOption != 0 ? MaskBits(port.Mask) : 1;
}

std::uint16_t EncodeFunction6(EncodeContext& context, const PortEntry& port) {
    std::array<std::uint8_t, Function6Length> record{};
    for (std::size_t n = 0; n < Function6Bits.size(); ++n) {
        record[Function6Bits[n].Byte] |=
            static_cast<std::uint8_t>(FlagBit(port.Fn6Bits[n], Function6Bits[n].Bit));
    }
    for (std::size_t n = 0; n < std::size(port.Fn6Values); ++n) {
        PutU16(record, Function6ValuesAt + 2 * n, static_cast<std::uint32_t>(port.Fn6Values[n]));
    }
    return context.Records.AppendRecord(record);
}

void DecodeFunction6(std::span<const std::uint8_t> record, PortEntry& port) {
    for (std::size_t n = 0; n < Function6Bits.size(); ++n) {
        port.Fn6Bits[n] = BitOf(record[Function6Bits[n].Byte], Function6Bits[n].Bit);
    }
    for (std::size_t n = 0; n < std::size(port.Fn6Values); ++n) {
        port.Fn6Values[n] = GetU16(record, Function6ValuesAt + 2 * n);
    }
}

std::uint16_t EncodeFunctionRecord(EncodeContext& context, const PortEntry& port) {
    if (port.Function == Function6) {
        return EncodeFunction6(context, port);
    }
    const FunctionLayout* layout = LayoutOf(port.Function);
    // Functions without a layout get no record; offset 0 tells the decoder so.
    if (layout == nullptr) {
        return 0;
    }
    std::array<std::uint8_t, FunctionRecordCapacity> buffer{};
    const std::span<std::uint8_t> record = std::span(buffer).first(layout->Length);
    std::uint32_t bits = 0;
    for (const BitField& field : layout->Bits) {
        if (field.Field != nullptr) {
            // Masking to the field's width keeps an oversized value out of the neighbouring bits:
            // a Fn7Mode of 5 is stored as 5 & 3 = 1.
            bits |= (static_cast<std::uint32_t>(port.*field.Field) & FieldMask(field.Width)) << field.Shift;
        }
    }
    PutU8(record, 0, bits);
    if (layout->Value != nullptr) {
        PutU16(record, ValueAt, static_cast<std::uint32_t>(port.*layout->Value));
    }
    // For functions 3 and 4 this overwrites the zero byte written above, so the mask must be
    // written after the bits.
    if (layout->MaskAt >= 0) {
        PutU16(record, static_cast<std::size_t>(layout->MaskAt), PortMask(context, port));
    }
    if (layout->HasTime) {
        PutU32(record, TimeAt, static_cast<std::uint32_t>(port.Time * 10));
    }
    return context.Records.AppendRecord(record);
}

// Needs port.Function to be set already. With no record, or a function without a layout, the
// function fields keep the values they had.
void DecodeFunctionRecord(DecodeContext& context, std::uint16_t offset, PortEntry& port) {
    if (port.Function == Function6) {
        if (const auto record = context.Records.Record(offset, Function6Length); !record.empty()) {
            DecodeFunction6(record, port);
        }
        return;
    }
    const FunctionLayout* layout = LayoutOf(port.Function);
    if (layout == nullptr) {
        return;
    }
    const auto record = context.Records.Record(offset, layout->Length);
    if (record.empty()) {
        return;
    }
    for (const BitField& field : layout->Bits) {
        if (field.Field != nullptr) {
            port.*field.Field =
                static_cast<std::int32_t>((record[0] >> field.Shift) & FieldMask(field.Width));
        }
    }
    if (layout->Value != nullptr) {
        port.*layout->Value = GetU16(record, ValueAt);
    }
    if (layout->MaskAt >= 0) {
        SetMaskBits(port.Mask, GetU16(record, static_cast<std::size_t>(layout->MaskAt)));
    }
    // The division drops a remainder: a stored 105 gives 10, which would be written back as 100.
    if (layout->HasTime) {
        port.Time = static_cast<std::int32_t>(GetU32(record, TimeAt) / 10);
    }
}

} // namespace

std::uint16_t EncodePorts(EncodeContext& context, int index) {
    if (index < 0 || index >= static_cast<int>(PortCount)) {
        return 0;
    }
    const PortEntry& port = context.Image.PortTable[index];
    const std::uint16_t functionRecord = EncodeFunctionRecord(context, port);
    const bool featureBit = (static_cast<std::uint32_t>(context.Options.FeatureBits) & FeatureBitOption) != 0;
    std::array<std::uint8_t, PortRecordSize> record{};
    // Byte 0 comes from the entry's own number, not from index. The decoder picks the table entry
    // by this byte, so the two must agree for a port to return to its place.
    PutU8(record, PortNumberAt, static_cast<std::uint32_t>(port.PortNumber));
    PutU16(record, PortTextAt, context.Records.AddString2(TextOf(port.Text)));
    // Bits 0-3 stay 0 here, while the decoder reads them into Nibble. With the option on, both
    // flags set give 0x30.
    PutU8(record, PortFlagsAt, FlagBit(port.FlagA, 4) | (featureBit ? FlagBit(port.FeatureBit, 5) : 0));
    PutU8(record, PortFunctionAt, static_cast<std::uint32_t>(port.Function));
    PutU16(record, PortFunctionRecordAt, functionRecord);
    return context.Records.AppendRecord(record);
}

int DecodePorts(DecodeContext& context, std::uint16_t offset) {
    const auto record = context.Records.Record(offset, PortRecordSize);
    // The empty check must come first, since it guards the read of byte 0; the range check then
    // guards the table index.
    if (record.empty() || record[PortNumberAt] >= PortCount) {
        return -1;
    }
    const int number = record[PortNumberAt];
    PortEntry& port = context.Image.PortTable[number];
    port.PortNumber = number;
    port.Assigned = 1;
    SetText(port.Text, context.Records.String2(GetU16(record, PortTextAt)));
    const std::uint8_t flags = record[PortFlagsAt];
    port.Nibble = flags & 0x0F;
    port.FlagA = BitOf(flags, 4);
    port.FeatureBit = BitOf(flags, 5);
    port.Function = record[PortFunctionAt];
    DecodeFunctionRecord(context, GetU16(record, PortFunctionRecordAt), port);
    return number;
}
