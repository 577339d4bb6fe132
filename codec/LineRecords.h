#pragma once

#include "codec/RegionContext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The records of a line: the line record with its kind record and its NSL, SMS and voice channel
// records; the virtual lines and their list. Every encoder returns the record offset, 0 when the line has
// nothing to write.

// Modes of EncodeLine and DecodeLineRecord.
inline constexpr int LineWithChannels = 0;
inline constexpr int LineWithoutChannels = 1;
inline constexpr int VirtualLineMode = 2;

inline constexpr std::size_t VirtualLineListSlot = 296;

// Zero-based first port of each board slot, as the board decoder derives them.
using FirstPortTable = std::array<int, BoardSlotCount>;

// The mode of board lines: without channel records when the compact line format is set.
int BoardLineMode(const ConfigImage& image);

// EncodeLine writes a record for the line in that mode: it has a line function, or (mode 0) a channel
// record, or (mode 1) a virtual line or a board.
bool LineHasRecord(const ConfigImage& image, const OptionBlock& options, int line, int mode);
// The line's record reaches the file: the line is on its board and has a record in the image's mode.
bool LineRecordKept(const ConfigImage& image, const OptionBlock& options, int line);
// Virtual line `index` (from 0) is in use and has a channel record.
bool VirtualLineRecordKept(const ConfigImage& image, const OptionBlock& options, int index);

std::uint16_t EncodeLine(EncodeContext& context, int line, int mode);
// The announcement reference of a voice record; 0 when the name is empty or the voice channel is off.
std::uint16_t EncodeVoiceText(EncodeContext& context, std::string_view name);
// The virtual lines, then their list, whose offset goes to the list slot of the base block.
void EncodeVirtualLines(EncodeContext& context);

// Decodes the line (or virtual line) record at `offset` into entry `line` of the line tables and marks
// the ports its output groups use.
void DecodeLineRecord(DecodeContext& context, std::uint16_t offset, int mode, int line,
                      const FirstPortTable& firstPorts);
std::string DecodeVoiceText(DecodeContext& context, std::uint16_t offset);
void DecodeVirtualLines(DecodeContext& context);
