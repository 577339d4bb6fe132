// Arbitrary A-law line codes of the B channel into the V.21 receiver, block by block, with the
// transmit state it switches.
#include "server/V21Modulator.h"
#include "server/V21Receiver.h"

#include <cstdint>

namespace {

constexpr std::size_t BlockSize = 320;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    V21Receiver receiver;
    int txState = V21TxWaiting;
    for (std::size_t at = 0; at + BlockSize <= size; at += BlockSize) {
        const V21BlockSignals signals = receiver.ProcessBlock(data + at, txState);
        if (signals.Count < 0 || signals.Count > static_cast<int>(signals.Values.size())) {
            __builtin_trap();
        }
    }
    return 0;
}
