/*
 * Writes and reads the board slots of the base block together with the records they point to. A
 * board record is mainly a list of u16 offsets of line and port records, so encoding appends those
 * first, then the board record, and last puts its offset into the slot. Panels are encoded after
 * the ordinary slots and take over slots from 1 upwards. Decoding first counts lines and ports
 * over the slots in use, then reads each slot; it expects the panel interface, GMA and panel
 * variants to be in the image already.
 */
#include "codec/BoardRecords.h"

#include "codec/BitPatterns.h"
#include "codec/ByteOrder.h"
#include "codec/LineRecords.h"
#include "codec/PortRecords.h"
#include "model/BoardCapacity.h"
#include "model/BoardLayout.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr int MainBoard = 1;
constexpr int ExtrasBoard = 2;
constexpr int DavBoard = 3;
constexpr int PyBoard = 4;
constexpr int ZajBoard = 5;
constexpr int PatternBoard = 6;
constexpr int PanelInterfaceUnit = 7;
constexpr int PyEmBoard = 8;
constexpr int HagerDaitemPanel = 9;
constexpr int GmaPanel = 10;
constexpr int Miw1Board = 11;
constexpr int Miw3Board = 12;
constexpr int FirstInvalidType = 13;

// The size of the largest record, the GMA panel: 240 line and 136 port offsets of two bytes, 480 +
// 272 = 752.
constexpr std::size_t BoardRecordCapacity = 752;
// Follows the ten port offsets of a type-2 or type-6 record, 32 + 2 * 10.
constexpr std::size_t PatternLinkAt = 52;
// Follows the 16 line offsets of the unit.
constexpr std::size_t PanelOptionAt = 32;
// Follows the port offsets of the Hager/Daitem record, 64 + 2 * 16.
constexpr std::size_t PanelVariantOptionAt = 96;
constexpr int LinesPerPanelUnit = 16;
constexpr int GmaDecodedPorts = 120;

constexpr const char* InvalidExtensionText = "Ungültiger Erweiterungstyp vorhanden";

// Where a board record lists the offsets of its lines and ports.
struct BoardRecordLayout {
    int Type;
    std::size_t Length;
    std::size_t LinesAt;
    int Lines;
    std::size_t PortsAt;
    int Ports;
};

// Gaps between the lists hold board data: the type-5 record has line parameters in bytes 12-15 and
// port values from 16 on, and the MIW records start with three input codes, three selectors and
// three thresholds. The last array element has no initialiser and is all zero.
constexpr std::array<BoardRecordLayout, 13> BoardRecordLayouts{{
    {MainBoard, 36, 0, 8, 16, 2},
    {ExtrasBoard, 72, 0, 16, 32, 10},
    {DavBoard, 28, 0, 2, 4, 3},
    {PyBoard, 36, 0, 8, 16, 2},
    {ZajBoard, 38, 0, 2, 4, 4},
    {PatternBoard, 72, 0, 16, 32, 10},
    {PanelInterfaceUnit, 48, 0, 16, 0, 0},
    {PyEmBoard, 36, 0, 8, 16, 2},
    {HagerDaitemPanel, 116, 0, 32, 64, 16},
    {GmaPanel, 752, 0, 240, 480, 136},
    {Miw1Board, 60, 20, 9, 38, 3},
    {Miw3Board, 60, 20, 9, 38, 3},
}};

const BoardRecordLayout* LayoutOf(int type) {
    for (const BoardRecordLayout& layout : BoardRecordLayouts) {
        // Type 0 matches the zero element at the end of the table and so does not give null;
        // EncodeSlot turns it away with HasSlotRecord.
        if (layout.Type == type) {
            return &layout;
        }
    }
    return nullptr;
}

std::size_t SlotAt(int slot) {
    // A slot holds the address at +0, the type in the high nibble and the option bit in the low
    // nibble of +1, and the u16 record offset at +2.
    return BoardSlotsAt + BoardSlotSize * static_cast<std::size_t>(slot);
}

// The board types whose records the slot pass writes; the panels come afterwards.
bool HasSlotRecord(int type) {
    return (type >= MainBoard && type <= PatternBoard) || type == PyEmBoard || type == Miw1Board ||
           type == Miw3Board;
}

// Lines and ports of the pairs 2/6, 4/8 and 11/12 belong to a board of either type of the pair.
int TypeFamily(int type) {
    switch (type) {
    case PatternBoard:
        return ExtrasBoard;
    case PyEmBoard:
        return PyBoard;
    case Miw3Board:
        return Miw1Board;
    default:
        return type;
    }
}

bool Belongs(std::int32_t slot, std::int32_t type, int boardSlot, int boardType) {
    return slot == boardSlot && TypeFamily(type) == TypeFamily(boardType);
}

// The line-list position of a line; none when the index does not fit the list.
std::optional<int> LinePosition(const BoardRecordLayout& layout, std::int32_t index) {
    if (layout.Type == Miw1Board) {
        // A type-11 board uses just the first three positions, and an index outside them falls
        // back to 0 instead of dropping the line. If several lines land on one position, the last
        // one encoded keeps it.
        return index >= 0 && index <= 2 ? index : 0;
    }
    if (index < 0 || index >= layout.Lines) {
        return std::nullopt;
    }
    return index;
}

// Input codes of the MIW boards by line selector; selectors 1-3 of a type-11 line use the line's own code.
std::uint32_t SelectorCode(int selector) {
    switch (selector) {
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
        return 1;
    case 7:
        return 2;
    default:
        return 1;
    }
}

std::uint32_t Miw1LineCode(const LineEntry& line) {
    // The alternative setting wins over MiwOff: the code is 2 with MiwAlt 1, otherwise 5 with
    // MiwOff 0 and 1 with anything else.
    if (line.MiwAlt == 1) {
        return 2;
    }
    return line.MiwOff == 0 ? 5 : 1;
}

void PutMiwInput(std::span<std::uint8_t> record, int input, std::uint32_t code, int selector) {
    // An input outside 0-2 writes nothing; without the test it would hit the bytes of a
    // neighbouring field.
    if (input >= 0 && input <= 2) {
        PutU8(record, static_cast<std::size_t>(input), code);
        PutU8(record, 3 + static_cast<std::size_t>(input), static_cast<std::uint32_t>(selector));
    }
}

// Fills the head of a MIW record: codes in bytes 0-2, selectors in 3-5, thresholds in 6-8. It runs
// once per line of the board, and lines with selector 0 contribute no code.
void PutMiwBytes(EncodeContext& context, int type, const LineEntry& line, std::span<std::uint8_t> record) {
    const auto& thresholds = context.Settings.MiwThresholds;
    const int selector = line.LineSelect;
    if (type == Miw3Board) {
        // For type 12 the three thresholds do not depend on the line, so repeating this for
        // further lines writes the same bytes.
        for (std::size_t input = 0; input < 3; ++input) {
            PutU8(record, 6 + input, static_cast<std::uint32_t>(thresholds[input]));
        }
        if (selector != 0) {
            PutMiwInput(record, line.MiwInput, SelectorCode(selector), selector);
        }
        return;
    }
    // Here the selector itself names the input, and the first threshold serves all three. Selector
    // 2 puts the line's code in byte 1, the selector in byte 4 and the threshold in byte 7.
    if (selector >= 1 && selector <= 3) {
        PutMiwInput(record, selector - 1, Miw1LineCode(line), selector);
        PutU8(record, 5 + static_cast<std::size_t>(selector), static_cast<std::uint32_t>(thresholds[0]));
    } else if (selector != 0) {
        PutMiwInput(record, line.MiwInput, SelectorCode(selector), selector);
        // The other selectors take input and threshold from MiwInput, which has to be checked
        // before it indexes the thresholds.
        if (line.MiwInput >= 0 && line.MiwInput <= 2) {
            PutU8(record, 6 + static_cast<std::size_t>(line.MiwInput),
                  static_cast<std::uint32_t>(thresholds[static_cast<std::size_t>(line.MiwInput)]));
        }
    }
}

void PutZajLine(const LineEntry& line, std::span<std::uint8_t> record) {
    PutU8(record, 12, static_cast<std::uint32_t>(line.LineSelect));
    PutU8(record, 13, static_cast<std::uint32_t>(line.ZajA));
    PutU8(record, 14, static_cast<std::uint32_t>(line.ZajB));
    // Mode and flags share one byte: mode 3 with ZajFlag1 set gives 0x03 | 0x04 = 0x07.
    PutU8(record, 15,
          (static_cast<std::uint32_t>(line.ZajMode) & 0xFF) | (line.ZajFlag1 != 0 ? 0x04 : 0) |
              (line.ZajFlag2 != 0 ? 0x08 : 0) | (line.ZajFlag3 != 0 ? 0x20 : 0));
}

void GetZajLine(std::span<const std::uint8_t> record, LineEntry& line) {
    const std::uint8_t bits = GetU8(record, 15);
    line.LineSelect = GetU8(record, 12);
    line.ZajA = GetU8(record, 13);
    line.ZajB = GetU8(record, 14);
    // Decoding knows three modes: bit 4 gives 0x10, else bit 1 gives 3, else 0. The byte 0x07
    // therefore yields mode 3 with ZajFlag1 set.
    line.ZajMode = (bits & 0x10) != 0 ? 0x10 : ((bits & 0x02) != 0 ? 3 : 0);
    line.ZajFlag1 = (bits >> 2) & 1;
    line.ZajFlag2 = (bits >> 3) & 1;
    line.ZajFlag3 = (bits >> 5) & 1;
}

void PutSlot(EncodeContext& context, int slot, std::uint32_t address, std::uint32_t typeByte,
             std::uint16_t offset) {
    context.Base.PutU8(SlotAt(slot), address);
    context.Base.PutU8(SlotAt(slot) + 1, typeByte);
    context.Base.PutU16(SlotAt(slot) + 2, offset);
}

// A panel record points from a slot whose option bit stays as the slot pass left it.
void PutPanelSlot(EncodeContext& context, int slot, int type, std::uint16_t offset) {
    // The low nibble is read back before the type byte is replaced, so this has to run after the
    // slot pass. The address byte is left alone.
    const std::uint32_t lowNibble = context.Base.U8(SlotAt(slot) + 1) & 0x0F;
    context.Base.PutU8(SlotAt(slot) + 1, static_cast<std::uint32_t>(type) << 4 | lowNibble);
    context.Base.PutU16(SlotAt(slot) + 2, offset);
}

// Goes through the whole line table, since the lines of a board need not stand together. Each
// match is encoded as a record of its own and its offset entered at the line's position. Positions
// without a line keep the 0 that the decoder reads as "no record".
void EncodeSlotLines(EncodeContext& context, const BoardRecordLayout& layout, int slot,
                     const BoardRange& range, std::span<std::uint8_t> record, BitPatternRecord& pattern) {
    const ConfigImage& image = context.Image;
    const int mode = BoardLineMode(image);
    for (int index = 0; index < static_cast<int>(LineCount); ++index) {
        const LineEntry& line = image.LineTable[index];
        const std::optional<int> position = LinePosition(layout, line.IndexInBoard);
        if (!Belongs(line.BoardSlot, line.BoardType, slot, layout.Type) || !position) {
            continue;
        }
        PutU16(record, layout.LinesAt + 2 * static_cast<std::size_t>(*position),
               EncodeLine(context, index, mode));
        // The pattern of a type-6 board is not gathered here; EncodeSlot takes it from the table.
        if (layout.Type == ExtrasBoard) {
            EncodeBoardPatternBits(pattern, image, range, slot, index, PatternStep::Line);
        }
        if (layout.Type == Miw1Board || layout.Type == Miw3Board) {
            PutMiwBytes(context, layout.Type, line, record);
        }
    }
}

// The fire-panel parameters stand in the board record whether or not the board's first line has a
// line record of its own (a first line that sends no message has none).
void EncodeZajParameters(const ConfigImage& image, const BoardRange& range, std::span<std::uint8_t> record) {
    // FirstLine counts from 1, so a value of 0 gives -1 and nothing is written.
    const int first = range.FirstLine - 1;
    if (first >= 0 && first < static_cast<int>(LineCount)) {
        PutZajLine(image.LineTable[static_cast<std::size_t>(first)], record);
    }
}

void EncodeSlotPorts(EncodeContext& context, const BoardRecordLayout& layout, int slot,
                     const BoardRange& range, std::span<std::uint8_t> record, BitPatternRecord& pattern) {
    const ConfigImage& image = context.Image;
    for (int index = 0; index < static_cast<int>(PortCount); ++index) {
        const PortEntry& port = image.PortTable[index];
        if (!Belongs(port.BoardSlot, port.BoardType, slot, layout.Type) || port.IndexInBoard < 0 ||
            port.IndexInBoard >= layout.Ports) {
            continue;
        }
        PutU16(record, layout.PortsAt + 2 * static_cast<std::size_t>(port.IndexInBoard),
               EncodePorts(context, index));
        if (layout.Type == ExtrasBoard) {
            EncodeBoardPatternBits(pattern, image, range, slot, index, PatternStep::Port);
        }
        // The first port of a type-5 board leaves two values of its own in the board record;
        // DecodeSlotPorts reads them from the same bytes.
        if (layout.Type == ZajBoard && port.IndexInBoard == 0) {
            PutU8(record, 16, static_cast<std::uint32_t>(port.Fn7Mode));
            PutU16(record, 18, static_cast<std::uint32_t>(port.Fn7Value));
        }
    }
}

// Builds and appends the record of one ordinary board. The order follows the references: line and
// port records come first, then the bit pattern, then the board record that holds their offsets,
// and finally the slot. A slot of another type is left untouched.
void EncodeSlot(EncodeContext& context, int slot, const BoardRangeTable& ranges) {
    const BoardSlotEntry& entry = context.Image.BoardSlotTable[slot];
    const BoardRecordLayout* layout = LayoutOf(entry.BoardType);
    if (!HasSlotRecord(entry.BoardType) || layout == nullptr) {
        return;
    }
    // Zero-filled, so list positions that nobody fills count as empty when decoded.
    std::array<std::uint8_t, BoardRecordCapacity> buffer{};
    const std::span<std::uint8_t> record = std::span(buffer).first(layout->Length);
    BitPatternRecord pattern{};
    const BoardRange& range = ranges[static_cast<std::size_t>(slot)];
    EncodeSlotLines(context, *layout, slot, range, record, pattern);
    if (layout->Type == ZajBoard) {
        EncodeZajParameters(context.Image, range, record);
    }
    EncodeSlotPorts(context, *layout, slot, range, record, pattern);
    // For type 2 this must come after the lines and ports, because Finish clears part of what they
    // may have marked. For type 6 the whole pattern is replaced by the table entry.
    if (entry.BoardType == ExtrasBoard) {
        EncodeBoardPatternBits(pattern, context.Image, range, slot, 0, PatternStep::Finish);
    } else if (entry.BoardType == PatternBoard) {
        pattern = EncodeBitPatterns(context.Image, slot);
    }
    if (entry.BoardType == ExtrasBoard || entry.BoardType == PatternBoard) {
        // The link has to be in the record before the record itself is appended below.
        PutU16(record, PatternLinkAt, context.Records.AppendRecord(pattern));
    }
    // The main board's option bit is stored as 0. A type-6 board with the option set gets the type
    // byte 0x61.
    const std::uint32_t optionBit =
        entry.BoardType == MainBoard ? 0 : static_cast<std::uint32_t>(entry.OptionBit & 1);
    PutSlot(context, slot, static_cast<std::uint32_t>(entry.Address),
            static_cast<std::uint32_t>(entry.BoardType) << 4 | optionBit,
            context.Records.AppendRecord(record));
}

void EncodePanelInterface(EncodeContext& context) {
    const ConfigImage& image = context.Image;
    const int panelInterface = image.SystemFlagsTail.PanelInterface;
    if (panelInterface < 1 || panelInterface > 3) {
        return;
    }
    const BoardRecordLayout& layout = *LayoutOf(PanelInterfaceUnit);
    const int mode = BoardLineMode(image);
    // Interface 3 has four units in slots 1-4; interfaces 1 and 2 have one in slot 1.
    const int units = panelInterface == 3 ? 4 : 1;
    for (int unit = 1; unit <= units; ++unit) {
        std::array<std::uint8_t, 48> record{};
        for (int index = 0; index < static_cast<int>(LineCount); ++index) {
            const LineEntry& line = image.LineTable[index];
            // The type is compared directly rather than by family, since a panel interface unit
            // has no paired type.
            if (line.BoardSlot == unit && line.BoardType == PanelInterfaceUnit && line.IndexInBoard >= 0 &&
                line.IndexInBoard < layout.Lines) {
                PutU16(record, 2 * static_cast<std::size_t>(line.IndexInBoard),
                       EncodeLine(context, index, mode));
            }
        }
        PutU8(record, PanelOptionAt, static_cast<std::uint32_t>(image.SystemFlagsTail.PanelOption & 1));
        const std::uint16_t offset = context.Records.AppendRecord(record);
        // The units share the address of slot 1, which replaces whatever address the slot pass
        // wrote for slots 2-4.
        context.Base.PutU8(SlotAt(unit), static_cast<std::uint32_t>(image.BoardSlotTable[1].Address));
        PutPanelSlot(context, unit, PanelInterfaceUnit, offset);
    }
}

// The GMA and Hager/Daitem panels: one record for units 1..n whose entries lie at the absolute line and
// port numbers.
void EncodeNumberedPanel(EncodeContext& context, int type, int units, std::uint8_t optionByte) {
    const ConfigImage& image = context.Image;
    const BoardRecordLayout& layout = *LayoutOf(type);
    const int mode = BoardLineMode(image);
    std::array<std::uint8_t, BoardRecordCapacity> buffer{};
    const std::span<std::uint8_t> record = std::span(buffer).first(layout.Length);
    // The board slot of such a line or port is the unit it sits on, so units 1..n are gathered
    // into one record.
    const auto onPanel = [&](std::int32_t slot, std::int32_t boardType) {
        return boardType == type && slot >= 1 && slot <= units;
    };
    for (int index = 0; index < layout.Lines; ++index) {
        if (onPanel(image.LineTable[index].BoardSlot, image.LineTable[index].BoardType)) {
            // The list position is the absolute index, not IndexInBoard: line index 20 has its
            // offset at byte 40.
            PutU16(record, layout.LinesAt + 2 * static_cast<std::size_t>(index),
                   EncodeLine(context, index, mode));
        }
    }
    for (int index = 0; index < layout.Ports; ++index) {
        if (onPanel(image.PortTable[index].BoardSlot, image.PortTable[index].BoardType)) {
            PutU16(record, layout.PortsAt + 2 * static_cast<std::size_t>(index), EncodePorts(context, index));
        }
    }
    // Restricted to this panel because byte 96 of a GMA record is part of the line list, the
    // offset of line index 48.
    if (type == HagerDaitemPanel) {
        PutU8(record, PanelVariantOptionAt, optionByte);
    }
    PutPanelSlot(context, 1, type, context.Records.AppendRecord(record));
}

// The order decides who owns slot 1: a GMA panel replaces the panel interface there, and a
// Hager/Daitem panel replaces both.
void EncodePanels(EncodeContext& context) {
    const ConfigImage& image = context.Image;
    EncodePanelInterface(context);
    const int gma = image.SystemTypeWords.GmaVariant;
    if (gma == 1 || gma == 2) {
        EncodeNumberedPanel(context, GmaPanel, gma, 0);
    }
    const int variant = image.SystemTypeWords.PanelVariant;
    if (variant == 1 || variant == 2) {
        EncodeNumberedPanel(context, HagerDaitemPanel, variant,
                            static_cast<std::uint8_t>(image.SystemTypeWords.PanelVariantOption & 1));
    }
}

// What the board decoder derives before it reads the slots.
struct SlotNumbering {
    // First line and port of each used slot, counted from 0; unused slots keep 0.
    std::array<int, BoardSlotCount> FirstLines{};
    FirstPortTable FirstPorts{};
    // Lines taken by a panel ahead of the main board's own lines.
    int PanelLineOffset = 0;
};

// Adds up the line and port counts of the board types in slot order, so each slot's numbers start
// where the previous used slot ended. The counts depend on the line function option, which must
// therefore be known before decoding.
SlotNumbering NumberSlots(const DecodeContext& context) {
    const bool lineFunction = context.Options.LineFunctionOption != 0;
    SlotNumbering numbering;
    int nextLine = 0;
    int nextPort = 0;
    for (std::size_t k = 0; k < BoardSlotCount; ++k) {
        const int at = static_cast<int>(k);
        // A slot without a record is skipped here just as in DecodeSlot; counting it would shift
        // the numbers of the slots behind it.
        if (context.Base.U16(SlotAt(at) + 2) == 0) {
            continue;
        }
        const int type = context.Base.U8(SlotAt(at) + 1) >> 4;
        numbering.FirstLines[k] = nextLine;
        numbering.FirstPorts[k] = nextPort;
        nextLine += BoardCount(BoardLineCounts(lineFunction), type);
        nextPort += BoardCount(BoardPortCounts(lineFunction), type);
    }
    // Indexed by the panel interface: 1 shifts by 8 lines, 2 by 16 and 3 by 64, which is four
    // units of 16.
    static constexpr int PanelInterfaceOffsets[] = {0, 8, 16, 64};
    const ConfigImage& image = context.Image;
    const int panelInterface = image.SystemFlagsTail.PanelInterface;
    if (panelInterface >= 1 && panelInterface <= 3) {
        numbering.PanelLineOffset = PanelInterfaceOffsets[panelInterface];
    }
    const int gma = image.SystemTypeWords.GmaVariant;
    const int variant = image.SystemTypeWords.PanelVariant;
    // A GMA or panel variant overrides the interface's shift, and GMA goes before the panel
    // variant: GMA 2 gives 32 lines, panel variant 1 gives 8.
    if (gma == 1 || gma == 2) {
        numbering.PanelLineOffset = 16 * gma;
    } else if (variant == 1 || variant == 2) {
        numbering.PanelLineOffset = variant == 1 ? 8 : 32;
    }
    return numbering;
}

// The absolute line of list entry i of a slot.
int LineOf(int type, int slot, int i, const SlotNumbering& numbering) {
    switch (type) {
    case MainBoard:
        // The panel shift applies to the main board alone. With interface 3 and a first line of 0,
        // list entry 2 becomes line index 66.
        return numbering.FirstLines[static_cast<std::size_t>(slot)] + numbering.PanelLineOffset + i;
    case PanelInterfaceUnit:
    case HagerDaitemPanel:
    case GmaPanel:
        // Numbered by unit rather than by the running count: entry 3 of slot 2 is line index 19.
        return (slot - 1) * LinesPerPanelUnit + i;
    default:
        return numbering.FirstLines[static_cast<std::size_t>(slot)] + i;
    }
}

// The board slot of a decoded line or port of the numbered panels follows its number.
int PanelUnitOfLine(int line) {
    // Line indexes 0-15 belong to unit 1, 16-31 to unit 2.
    return line / LinesPerPanelUnit + 1;
}

int PanelUnitOfPort(int type, int port) {
    // GMA units have eight ports, so port index 9 lies on unit 2; the Hager/Daitem ports belong to
    // unit 1.
    return type == GmaPanel ? port / 8 + 1 : 1;
}

bool IsNumberedPanel(int type) {
    return type == HagerDaitemPanel || type == GmaPanel;
}

// The input codes of a MIW record as the line decoder consumes them.
struct MiwCodes {
    std::array<std::uint8_t, 3> Codes{};
    std::array<std::uint8_t, 3> Selectors{};
    std::array<std::uint8_t, 3> Thresholds{};
};

// The selector a first line of an input gets from an input code other than 1.
std::int32_t DefaultSelector(std::uint8_t code) {
    switch (code) {
    case 1:
        return 1;
    case 3:
        return 4;
    case 4:
        return 5;
    default:
        return 0;
    }
}

// The last input whose code is 1; `otherwise` when there is none.
std::int32_t LastInputOfCodeOne(const MiwCodes& miw, std::int32_t otherwise) {
    std::int32_t input = otherwise;
    for (std::size_t b = 0; b < miw.Codes.size(); ++b) {
        if (miw.Codes[b] == 1) {
            input = static_cast<std::int32_t>(b);
        }
    }
    return input;
}

// Derives a line's MIW fields from its list position and the head of the record. The codes are
// changed in place and shared by the lines of the record, so codes 2 and 5 are seen just by the
// first line decoded; later lines find 1 there.
void DecodeMiwLine(MiwCodes& miw, int type, int i, LineEntry& line) {
    for (std::uint8_t& code : miw.Codes) {
        if (code == 2) {
            code = 1;
            line.MiwAlt = 1;
            line.MiwOff = 1;
        } else if (code == 5) {
            code = 1;
            line.MiwAlt = 0;
            line.MiwOff = 0;
        }
    }
    if (std::find(miw.Codes.begin(), miw.Codes.end(), 1) != miw.Codes.end()) {
        line.MiwOff = 1;
    }
    // Positions 0-2 of a type-12 board belong to input 0. For type 11 the last input of code 1
    // counts, so codes 1, 0, 1 give input 2, and without such a code the line keeps its input.
    if (i <= 2) {
        line.MiwInput = type == Miw3Board ? 0 : LastInputOfCodeOne(miw, line.MiwInput);
    } else {
        line.MiwInput = i <= 5 ? 1 : 2;
    }
    line.LineSelect = 0;
    // The first line of each group of three, positions 0, 3 and 6, carries the selector; the
    // others stay at 0. At position 3 a code of 3 for input 1 gives selector 4.
    if (i % 3 == 0 && line.MiwInput >= 0 && line.MiwInput <= 2) {
        const auto input = static_cast<std::size_t>(line.MiwInput);
        line.LineSelect = miw.Codes[input] == 1 ? miw.Selectors[input] : DefaultSelector(miw.Codes[input]);
    }
    if (line.MiwInput >= 0 && line.MiwInput <= 2) {
        line.MiwThreshold = miw.Thresholds[static_cast<std::size_t>(line.MiwInput)];
    }
}

// Decodes the line records listed by a board and stores with each line where it sits, in the form
// the encoder looks it up by.
void DecodeSlotLines(DecodeContext& context, const BoardRecordLayout& layout, int slot,
                     std::span<const std::uint8_t> record, const SlotNumbering& numbering) {
    ConfigImage& image = context.Image;
    const int mode = BoardLineMode(image);
    MiwCodes miw;
    // Read for boards of any type but used for the MIW boards alone; elsewhere these bytes are
    // part of the line list.
    for (std::size_t b = 0; b < 3; ++b) {
        miw.Codes[b] = GetU8(record, b);
        miw.Selectors[b] = GetU8(record, 3 + b);
        miw.Thresholds[b] = GetU8(record, 6 + b);
    }
    for (int i = 0; i < layout.Lines; ++i) {
        const std::uint16_t offset = GetU16(record, layout.LinesAt + 2 * static_cast<std::size_t>(i));
        const int index = LineOf(layout.Type, slot, i, numbering);
        if (index < 0 || index >= static_cast<int>(LineCount)) {
            continue;
        }
        if (offset == 0) {
            // The parameters of a type-5 board are kept in the board record even if its first line
            // has no record, so they are read before the entry is skipped.
            if (layout.Type == ZajBoard && i == 0) {
                GetZajLine(record, image.LineTable[static_cast<std::size_t>(index)]);
            }
            continue;
        }
        DecodeLineRecord(context, offset, mode, index, numbering.FirstPorts);
        LineEntry& line = image.LineTable[index];
        // The numbered panels store the unit, which EncodeNumberedPanel compares with its number
        // of units.
        line.BoardSlot = IsNumberedPanel(layout.Type) ? PanelUnitOfLine(index) : slot;
        line.BoardType = layout.Type;
        line.IndexInBoard = i;
        // A record for the sixteenth line shows that the option is on; with Option8 set the
        // pattern encoder treats that line as an extra.
        if ((layout.Type == ExtrasBoard || layout.Type == PatternBoard) && i == 15) {
            image.BoardSlotTable[slot].Option8 = 1;
        }
        if (layout.Type == ZajBoard && i == 0) {
            GetZajLine(record, line);
        }
        if (layout.Type == Miw1Board || layout.Type == Miw3Board) {
            DecodeMiwLine(miw, layout.Type, i, line);
        }
    }
}

void DecodeSlotPorts(DecodeContext& context, const BoardRecordLayout& layout, int slot,
                     std::span<const std::uint8_t> record) {
    // The GMA record has room for 136 port offsets, of which the first 120 are decoded.
    const int ports = layout.Type == GmaPanel ? GmaDecodedPorts : layout.Ports;
    for (int i = 0; i < ports; ++i) {
        // The port's number comes from its record and not from the list position; a negative
        // result means there is no port to place.
        const int number =
            DecodePorts(context, GetU16(record, layout.PortsAt + 2 * static_cast<std::size_t>(i)));
        if (number < 0) {
            continue;
        }
        PortEntry& port = context.Image.PortTable[number];
        port.BoardSlot = IsNumberedPanel(layout.Type) ? PanelUnitOfPort(layout.Type, number) : slot;
        port.BoardType = layout.Type;
        port.IndexInBoard = i;
        if (layout.Type == ZajBoard && i == 0) {
            port.Fn7Mode = GetU8(record, 16);
            port.Fn7Value = GetU16(record, 18);
        }
    }
}

void DecodeSlot(DecodeContext& context, int slot, const SlotNumbering& numbering) {
    const std::uint16_t offset = context.Base.U16(SlotAt(slot) + 2);
    if (offset == 0) {
        return;
    }
    const std::uint8_t typeByte = context.Base.U8(SlotAt(slot) + 1);
    const int type = typeByte >> 4;
    BoardSlotEntry& entry = context.Image.BoardSlotTable[slot];
    // Address, type and option are stored before the type is checked, so the image shows them for
    // an invalid board too.
    entry.Address = context.Base.U8(SlotAt(slot));
    entry.BoardType = type;
    entry.OptionBit = typeByte & 1;
    // An unknown type is reported if a message callback is set and flagged in the context. Just
    // this slot is given up, and DecodeBoards goes on with the next.
    if (type >= FirstInvalidType) {
        if (context.ShowMessage) {
            context.ShowMessage(CodecMessage{"", "", InvalidExtensionText});
        }
        context.InvalidExtension = true;
        return;
    }
    const BoardRecordLayout* layout = LayoutOf(type);
    if (layout == nullptr) {
        return;
    }
    const auto record = context.Records.Record(offset, layout->Length);
    if (record.empty()) {
        return;
    }
    // The panel options stand in the board record but belong to the system fields of the image.
    if (type == PanelInterfaceUnit) {
        context.Image.SystemFlagsTail.PanelOption = record[PanelOptionAt] & 1;
    } else if (type == HagerDaitemPanel) {
        context.Image.SystemTypeWords.PanelVariantOption = record[PanelVariantOptionAt] & 1;
    }
    DecodeSlotLines(context, *layout, slot, record, numbering);
    DecodeSlotPorts(context, *layout, slot, record);
    // A type-2 board's pattern is not read back, since encoding computes it afresh from lines and
    // ports.
    if (type == PatternBoard) {
        DecodeBitPatterns(context, slot, GetU16(record, PatternLinkAt));
    }
}

} // namespace

void BuildBoardTables(EncodeContext& context) {
    const BoardLayout layout = BuildBoardLayout(context.Image, context.Options);
    for (int slot = 0; slot < static_cast<int>(BoardSlotCount); ++slot) {
        // Ordinary slots go first because the panels overwrite type and offset of their slots and
        // keep the low nibble written here.
        EncodeSlot(context, slot, layout.Ranges);
    }
    EncodePanels(context);
}

void DecodeBoards(DecodeContext& context) {
    // Numbering is completed for the whole device before a slot is read, as each line record is
    // decoded with the table of first ports of all slots.
    const SlotNumbering numbering = NumberSlots(context);
    for (int slot = 0; slot < static_cast<int>(BoardSlotCount); ++slot) {
        DecodeSlot(context, slot, numbering);
    }
}
