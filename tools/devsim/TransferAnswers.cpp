#include "tools/devsim/DeviceAnswers.h"

namespace devsim {

// The transfers' answers join this table.
std::span<const Answer> TransferAnswers() {
    return {};
}

} // namespace devsim
