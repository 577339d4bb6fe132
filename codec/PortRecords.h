#pragma once

#include "codec/RegionContext.h"

#include <cstdint>

// The port record of a port and the function record its function has.

// The function record (when the function has one), then the port record; the port record's offset.
std::uint16_t EncodePorts(EncodeContext& context, int port);

// Decodes the port record at `offset` into the port its first byte names; that port number, or -1 when
// there is no record or the number lies outside the port table.
int DecodePorts(DecodeContext& context, std::uint16_t offset);
