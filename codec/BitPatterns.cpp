/*
 * Produces the 68-byte bit-pattern record in two ways and reads it back in one. For a computed
 * record the caller starts from zeros, adds lines and ports in steps that OR bits in, and ends
 * with the Finish step, which resets the tail of the record. For a table entry, four-digit hex
 * texts are turned into byte pairs, and decoding turns the pairs into such texts again.
 */
#include "codec/BitPatterns.h"

#include "common/Conversions.h"
#include "model/FieldText.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr int BoardCodeWithExtras = 2;
// Positions within a board count from 0, so these are the sixteenth line and the ninth port.
constexpr int ExtraLine = 15;
constexpr int ExtraPort = 8;
constexpr int BoardLineItems = 16;
constexpr int BoardPortItems = 10;
constexpr std::size_t ExtraLineAt = 30;
// The groups follow one another in two-byte items: 16 lines end at 32, 9 ports at 50, 5 set-mode
// items at 60 and 3 state items at 66. The last two bytes belong to no group.
constexpr std::size_t PortItemsAt = 32;
constexpr std::size_t SetModeItemsAt = 50;
constexpr std::size_t StateItemsAt = 60;
constexpr std::size_t ThirdStateItemAt = 64;
constexpr std::int32_t NoNslMessage = 255;

// The item groups of a record in order, with the items each group writes; the line group is read with
// all 16 items (the 16th from bytes 30-31).
struct GroupTable {
    std::size_t At;
    std::size_t WrittenItems;
    std::span<char[5]> (*Items)(BitPatternEntry&);
};

std::span<char[5]> LineItems(BitPatternEntry& entry) {
    return entry.LineItem;
}
std::span<char[5]> PortItems(BitPatternEntry& entry) {
    return entry.PortItem;
}
std::span<char[5]> SetModeItems(BitPatternEntry& entry) {
    return entry.SetModeItem;
}
std::span<char[5]> StateItems(BitPatternEntry& entry) {
    return entry.StateItem;
}

constexpr std::array<GroupTable, 4> Groups{{
    {0, 15, LineItems},
    {PortItemsAt, 9, PortItems},
    {SetModeItemsAt, 5, SetModeItems},
    {StateItemsAt, 3, StateItems},
}};

bool IsUsedLine(const ConfigImage& image, int index) {
    const LineEntry& line = image.LineTable[index];
    // The NSL table marks "no message" with 255, the SMS and voice tables with 0, hence the
    // different comparisons.
    return image.LineNslTable[index].Mode != NoNslMessage || image.LineSmsTable[index].Mode != 0 ||
           image.LineVoiceTable[index].Mode != 0 || line.Kind != 0 || line.Reference != 0;
}

bool IsUsedPort(const PortEntry& port) {
    return port.Text[0] != '\0' || port.Opt1 != 0 || port.Opt2 != 0 || port.Opt3 != 0 || port.Function != 0;
}

bool KeepsExtras(const ConfigImage& image, const BoardRange& range, int slot) {
    return image.BoardSlotTable[slot].Option8 != 0 && range.BoardCode == BoardCodeWithExtras;
}

void AddLine(BitPatternRecord& record, const ConfigImage& image, const BoardRange& range, int slot,
             int index) {
    // The index counts from 0 and FirstLine from 1: with FirstLine 17, index 16 is position 0 and
    // index 31 is position 15.
    const int r = index + 1 - range.FirstLine;
    if (r < 0 || r >= BoardLineItems) {
        return;
    }
    // With extras kept, the sixteenth item has a fixed pattern, whether or not the line is in use.
    if (r == ExtraLine && KeepsExtras(image, range, slot)) {
        record[ExtraLineAt] |= 0xA4;
        record[ExtraLineAt + 1] |= 0x01;
        return;
    }
    if (IsUsedLine(image, index)) {
        const std::size_t at = 2 * static_cast<std::size_t>(r);
        // Gives 0xE4 for a used line of mode 0 and 0x64 for other modes. Position 3 writes bytes 6
        // and 7.
        record[at] |= static_cast<std::uint8_t>(0x24 | (image.LineTable[index].Mode == 0 ? 0xC0 : 0x40));
        record[at + 1] |= 0x01;
    }
}

void AddPort(BitPatternRecord& record, const ConfigImage& image, const BoardRange& range, int slot,
             int index) {
    const int r = index + 1 - range.FirstPort;
    if (r < 0 || r >= BoardPortItems || (r == ExtraPort && KeepsExtras(image, range, slot))) {
        return;
    }
    // The first nine ports are marked even when unused. A tenth port would mark byte 50, the start
    // of the set-mode items, which Finish clears again.
    if (r <= ExtraPort || IsUsedPort(image.PortTable[index])) {
        record[PortItemsAt + 2 * static_cast<std::size_t>(r)] |= 0x40;
    }
}

void Finish(BitPatternRecord& record, const ConfigImage& image, int slot) {
    // Clearing comes before the third state item is written, since bytes 64 and 65 lie in the
    // cleared range.
    std::fill(record.begin() + SetModeItemsAt, record.end(), 0);
    if (image.BoardSlotTable[slot].Option8 != 0) {
        record[ThirdStateItemAt] = 0x6F;
        record[ThirdStateItemAt + 1] = 0x03;
    }
}

} // namespace

void EncodeBoardPatternBits(BitPatternRecord& record, const ConfigImage& image, const BoardRange& range,
                            int slot, int number, PatternStep step) {
    if (slot < 0 || slot >= static_cast<int>(BoardSlotCount)) {
        return;
    }
    switch (step) {
    case PatternStep::Line:
        if (number >= 0 && number < static_cast<int>(LineCount)) {
            AddLine(record, image, range, slot, number);
        }
        break;
    case PatternStep::Port:
        if (number >= 0 && number < static_cast<int>(PortCount)) {
            AddPort(record, image, range, slot, number);
        }
        break;
    // This step ignores `number`.
    case PatternStep::Finish:
        Finish(record, image, slot);
        break;
    }
}

BitPatternRecord EncodeBitPatterns(const ConfigImage& image, int slot) {
    BitPatternRecord record{};
    BitPatternEntry entry = image.BitPatternTable[slot]; // the item accessors take a mutable entry
    for (const GroupTable& group : Groups) {
        const auto items = group.Items(entry);
        for (std::size_t i = 0; i < group.WrittenItems; ++i) {
            const std::string_view item = TextOf(items[i]);
            record[group.At + 2 * i] = HexTextToByte(item.substr(0, 2));
            // A text "A4F0" gives 0xA4 and 0xF0. The size test is needed because substr throws
            // when its start lies beyond the end, as with a one-digit text.
            record[group.At + 2 * i + 1] =
                HexTextToByte(item.size() > 2 ? item.substr(2, 2) : std::string_view());
        }
    }
    return record;
}

void DecodeBitPatterns(DecodeContext& context, int slot, std::uint16_t offset) {
    const auto record = context.Records.Record(offset, BitPatternRecordSize);
    // A record that cannot be had leaves the entry as it was.
    if (record.empty() || slot < 0 || slot >= static_cast<int>(BoardSlotCount)) {
        return;
    }
    BitPatternEntry& entry = context.Image.BitPatternTable[slot];
    for (const GroupTable& group : Groups) {
        const auto items = group.Items(entry);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string text =
                HexByteToText(record[group.At + 2 * i]) + HexByteToText(record[group.At + 2 * i + 1]);
            SetText(items[i], text);
        }
    }
}
