/*
 * Translates between board type codes and board kinds, finds the board a line sits on and stores
 * it in the line's record. StoreLineBoard keeps these board words only for a line in use. With
 * virtual lines on, the message entries belong to the virtual lines, so a physical line sends only
 * through its reference.
 */
#include "model/LineTables.h"

#include <array>
#include <cstddef>

namespace {

// Board kind by type code 0-13; 0 = not listed.
constexpr std::array<int, 14> KindByType{0, 25, 26, 27, 28, 39, 37, 0, 29, 35, 38, 30, 31, 24};

constexpr int FirstBoardKind = 24;
// Type code by board kind 24-39; kind 33 is PanelTypeCode while a panel interface is configured.
constexpr std::array<int, 16> TypeByKind{0, 1, 2, 3, 4, 8, 11, 12, 0, 0, 0, 9, 0, 6, 10, 5};
// This code has 0 in KindByType, so it does not translate back to a kind.
constexpr int PanelTypeCode = 7;

// The line's own NSL, SMS or voice entry sends a message.
bool SendsMessage(const ConfigImage& image, std::size_t entry) {
    return image.LineNslTable[entry].Mode != NoNslMessage || image.LineSmsTable[entry].Mode != 0 ||
           image.LineVoiceTable[entry].Mode != 0;
}

bool IsVirtualLineNumber(int virtualLine) {
    return virtualLine >= 1 && virtualLine <= static_cast<int>(VirtualLineCount);
}

// Virtual line the physical line reports through and whose entries send a message, else 0.
int SendingVirtualLine(const ConfigImage& image, const LineEntry& line) {
    // The range test comes first because v - 1 is used as an index; a reference of 0 ends there.
    const int v = line.Reference;
    return IsVirtualLineNumber(v) && SendsMessage(image, static_cast<std::size_t>(v - 1)) ? v : 0;
}

} // namespace

int BoardKindOfType(int typeCode) {
    return typeCode >= 0 && typeCode < static_cast<int>(KindByType.size())
               ? KindByType[static_cast<std::size_t>(typeCode)]
               : 0;
}

int BoardTypeCodeOfKind(int boardKind, int panelInterface) {
    // The panel kind is settled before the table, since its code depends on the interface.
    if (boardKind == PanelBoardKind) {
        return panelInterface >= 1 && panelInterface <= 3 ? PanelTypeCode : 0;
    }
    // Kind 39 gives k = 15 and so type code 5.
    const int k = boardKind - FirstBoardKind;
    return k >= 0 && k < static_cast<int>(TypeByKind.size()) ? TypeByKind[static_cast<std::size_t>(k)] : 0;
}

int PageRowCount(int boardKind) {
    return boardKind == Miw3BoardKind ? 3 : 4;
}

int PageOffset(int boardKind, int page) {
    return page * PageRowCount(boardKind);
}

int PageFirstLine(const BoardRangeTable& ranges, int slot, int boardKind, int page) {
    const int offset = PageOffset(boardKind, page);
    if (boardKind == VirtualLinesBoardKind || slot < 0 || slot >= static_cast<int>(ranges.size())) {
        return offset;
    }
    return offset + ranges[static_cast<std::size_t>(slot)].FirstLine - 1;
}

bool VirtualLineInUse(const ConfigImage& image, int virtualLine) {
    if (!IsVirtualLineNumber(virtualLine)) {
        return false;
    }
    const auto entry = static_cast<std::size_t>(virtualLine - 1);
    return SendsMessage(image, entry) || image.LineTable[entry].Kind != 0;
}

// The line is an index from 0 and is not checked. A line function alone makes it used.
bool LineInUse(const ConfigImage& image, int line) {
    const auto entry = static_cast<std::size_t>(line);
    const LineEntry& record = image.LineTable[entry];
    if (record.Kind != 0) {
        return true;
    }
    return VirtualLinesOn(image) ? SendingVirtualLine(image, record) != 0 : SendsMessage(image, entry);
}

void StoreLineBoard(ConfigImage& image, int line, const LineBoard& board) {
    LineEntry& record = image.LineTable[static_cast<std::size_t>(line)];
    // Reads the function, reference and messages, so these have to be stored before the call.
    const bool inUse = LineInUse(image, line);
    record.BoardSlot = inUse ? board.Slot : 0;
    record.BoardType = inUse ? board.TypeCode : 0;
    record.IndexInBoard = inUse ? board.Position : 0;
    if (VirtualLinesOn(image)) {
        if (const int v = SendingVirtualLine(image, record); v != 0) {
            // The mark is only set here, never taken back.
            image.VirtualLineTable[v - 1].InUse = 1;
        }
    }
}

LineBoard BoardOfLine(const ConfigImage& image, const BoardRangeTable& ranges, int line) {
    for (std::size_t slot = 0; slot < ranges.size(); ++slot) {
        const BoardRange& range = ranges[slot];
        if (range.LastLine > line) {
            const int kind = BoardKindOfType(image.BoardSlotTable[slot].BoardType);
            return {static_cast<std::int32_t>(slot),
                    BoardTypeCodeOfKind(kind, image.SystemFlagsTail.PanelInterface),
                    line - (range.FirstLine - 1)};
        }
    }
    return {};
}

void StoreVirtualLineBoards(ConfigImage& image, const BoardRangeTable& ranges, int virtualLine) {
    if (!VirtualLineInUse(image, virtualLine)) {
        return;
    }
    // Several physical lines may share one virtual line, so the search does not stop at the first.
    for (int line = 0; line < static_cast<int>(LineCount); ++line) {
        LineEntry& record = image.LineTable[static_cast<std::size_t>(line)];
        if (record.Reference == virtualLine) {
            const LineBoard board = BoardOfLine(image, ranges, line);
            record.BoardSlot = board.Slot;
            record.BoardType = board.TypeCode;
            record.IndexInBoard = board.Position;
        }
    }
}
