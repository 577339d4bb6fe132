#pragma once

#include "codec/RegionContext.h"

#include <cstdint>

// The fields of the base block itself: identity, texts, passwords, announcement numbers and the system
// settings packed into bytes and bit fields.

// Option text, system name and transfer user text into pool 2 (offsets 8, 10, 12).
void EncodeHeaderTexts(EncodeContext& context);
// Format byte, type, sub-type, version (also into the image), variant bits, panel bytes, time stamp.
void EncodeIdentity(EncodeContext& context, std::uint32_t timeStamp);
void EncodePasswords(EncodeContext& context);
// The SMS device text when the SMS channel is on, the announcement numbers when the voice channel is on.
void EncodeChannelTexts(EncodeContext& context);
// The bytes and bit fields of offsets 26 and 172 to 235 and 620.
void EncodeSystemBits(EncodeContext& context);

void DecodeHeaderTexts(DecodeContext& context);
void DecodeIdentity(DecodeContext& context);
void DecodePasswords(DecodeContext& context);
void DecodeChannelTexts(DecodeContext& context);
void DecodeSystemBits(DecodeContext& context);
