// Messages as a CAPI driver delivers them, and far-end frames: every decoded message of a
// plain size encodes again, and frames are taken without reading past the buffer.
#include "platform/capi/CapiFarEnd.h"
#include "platform/capi/CapiMessage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CapiMessage message;
    if (DecodeCapiMessage(data, size, message)) {
        message.Data = nullptr;
        std::vector<std::uint8_t> bytes;
        if (size <= CapiMessageMax / 2 && !EncodeCapiMessage(message, bytes)) {
            __builtin_trap();
        }
    }
    std::vector<std::uint8_t> buffer(data, data + size);
    CapiFarEndFrame frame;
    bool broken = false;
    while (TakeFarEndFrame(buffer, frame, broken)) {
        ParseCallDetails(frame.Payload);
    }
    return 0;
}
