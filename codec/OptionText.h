#pragma once

#include "model/OptionBlock.h"

#include <cstdint>
#include <span>

// The option block as the one text the image carries: the 23 option numbers in decimal, then the 14
// customer texts, each item followed by ";".

// Writes the text of the block into the field (cut to the field's width).
void BuildOptionText(const OptionBlock& options, std::span<char> text);

// Fills the block from the text of a file of the given version: files up to 3.22 carry 16 numbers, files
// before 5.50 carry 13 customer texts. An item that is empty keeps its field; after the last ";" every
// further number becomes 0 and every further text empty.
void ParseOptionText(std::span<const char> text, std::uint16_t version, OptionBlock& options);
