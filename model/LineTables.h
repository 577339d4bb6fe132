#pragma once

#include "model/BoardRange.h"
#include "model/ConfigImage.h"

#include <cstdint>

// Where the lines of a board stand in the line tables, and which board a stored line records.

inline constexpr std::int32_t NoNslMessage = 255; // LineNslEntry::Mode of a line without NSL message

// Board kinds: the number in front of a board's navigation-tree key (25 "25_OWB" .. 39 "39_ZAJ").
inline constexpr int RujBoardKind = 26;
inline constexpr int Miw3BoardKind = 31;
inline constexpr int PanelBoardKind = 33;
inline constexpr int VirtualLinesBoardKind = 34;

// The kind of a board of that type code (BoardSlotEntry::BoardType); 0 for an empty slot, type 7 and
// unknown codes, whose slots are not listed as boards.
int BoardKindOfType(int typeCode);

// The device-side type code written into the line and port records of a board of that kind; kind 33
// depends on the panel interface word.
int BoardTypeCodeOfKind(int boardKind, int panelInterface);

// Rows of one page of the lines page: three on a MIW3 board, else four.
int PageRowCount(int boardKind);

// The position on the board of the first row of page `page` (from 0): 0, 4, 8, 12; MIW3 0, 3, 6.
int PageOffset(int boardKind, int page);

// Line index of the first row of page `page` of the board in `slot`. On the virtual-lines page (kind 34)
// it is the index of the virtual line's entry instead.
int PageFirstLine(const BoardRangeTable& ranges, int slot, int boardKind, int page);

// Line index of the page that shows one virtual line (1..32).
inline int VirtualLineFirstLine(int virtualLine) {
    return virtualLine - 1;
}

// A line's board as its record keeps it while it is in use.
struct LineBoard {
    std::int32_t Slot = 0;
    std::int32_t TypeCode = 0;
    std::int32_t Position = 0; // from 0
};

// Virtual line v (1..32) sends a message or has a line function: its entries v - 1 are in use.
bool VirtualLineInUse(const ConfigImage& image, int virtualLine);

// A physical line is in use: it sends a message, or has a line function. With the virtual-lines option
// on, its messages are those of the virtual line it is mapped to.
bool LineInUse(const ConfigImage& image, int line);

// Stores the board of a physical line: the board while the line is in use, else zeros. With the
// virtual-lines option on, a line in use through its virtual line marks that virtual line in use.
void StoreLineBoard(ConfigImage& image, int line, const LineBoard& board);

// The board whose line range holds the line: the first slot whose last line is above the line index.
LineBoard BoardOfLine(const ConfigImage& image, const BoardRangeTable& ranges, int line);

// Stores a virtual line (1..32): while it is in use, every physical line mapped to it gets its board.
void StoreVirtualLineBoards(ConfigImage& image, const BoardRangeTable& ranges, int virtualLine);
