/*
 * Plays the data memory of the simulated device: size, read, write, delete and stop requests work
 * on one byte area per data type in the DirectStore. Writes collect in the area without a reply
 * from here, and the stop that follows a configuration write reports whether the block was
 * accepted. The store's lock covers the work on the areas, but is released before a read sends its
 * pieces.
 */
#include "tools/devsim/DataAnswers.h"

#include "link/proto/Geraetebefehle.h"
#include "tools/devsim/DirectStore.h"

#include <algorithm>
#include <mutex>

namespace devsim {

namespace G = Geraetebefehle;

namespace {

constexpr std::size_t ReadPiece = G::DataWriteMax;

void SendFrame(SimulatedDevice& device, const G::Frame& frame, bool acknowledged) {
    if (acknowledged) {
        device.SendAcknowledged(frame.cmd.group, frame.cmd.command, frame.payload);
    } else {
        device.Send(frame.cmd.group, frame.cmd.command, frame.payload);
    }
}

void Acknowledge(SimulatedDevice& device) {
    device.Send('1', 'b', {});
}

// The image's bytes 0-1 hold the 16-bit sum of the bytes behind them.
bool BlockSumHolds(const std::vector<std::uint8_t>& image) {
    if (image.size() < 2) {
        return false;
    }
    // Wraps at 65536 like the stored value, whose low byte comes first: 03 00 01 02 holds, as 1 +
    // 2 = 3.
    std::uint16_t sum = 0;
    for (std::size_t i = 2; i < image.size(); ++i) {
        sum = static_cast<std::uint16_t>(sum + image[i]);
    }
    return (image[0] | image[1] << 8) == sum;
}

// The asked range in pieces of at most 240 bytes, each waiting for its acknowledgement; bytes the
// area does not hold read as zero.
void SendRange(SimulatedDevice& device, std::uint8_t type, const std::vector<std::uint8_t>& area,
               std::uint32_t offset, std::uint32_t length, std::uint32_t skew) {
    for (std::uint32_t done = 0; done < length;) {
        // 500 bytes go out as 240, 240 and 20.
        const std::uint32_t count = std::min<std::uint32_t>(ReadPiece, length - done);
        std::vector<std::uint8_t> piece(count, 0);
        // Added in 64 bits, so an offset near the 32-bit limit does not wrap round to the start of
        // the area.
        const std::uint64_t at = std::uint64_t(offset) + done;
        for (std::uint32_t i = 0; i < count && at + i < area.size(); ++i) {
            piece[i] = area[at + i];
        }
        // The skew shifts only the offset announced in the frame; the bytes still come from the
        // asked place.
        SendFrame(device, *G::DataReadAnswer(type, static_cast<std::uint32_t>(at) + skew, piece), true);
        done += count;
    }
}

void Write(DirectStore& store, const G::DataFunctionRequest& request) {
    std::vector<std::uint8_t>& area = store.Areas[request.dataType];
    const std::size_t end = std::size_t(request.offset) + request.data.size();
    // Grows the area only when needed and fills a gap with zeros: 4 bytes at offset 20 in an area
    // of 10 make it 24 long, with bytes 10 to 19 zero.
    if (end > area.size()) {
        area.resize(end, 0);
    }
    std::ranges::copy(request.data, area.begin() + request.offset);
    store.Written = store.Written || request.dataType == G::D_DATYP_CONFIG;
}

void Stop(SimulatedDevice& device, DirectStore& store, std::uint8_t type) {
    if (type != G::D_DATYP_CONFIG || !store.Written) {
        Acknowledge(device);
        return;
    }
    // Cleared here, so a second stop without a new write gets the plain acknowledgement.
    // ConfigAccepted, when set, overrides the checksum.
    store.Written = false;
    const bool accepted = store.ConfigAccepted.value_or(BlockSumHolds(store.Areas[type]));
    SendFrame(device, G::DataConfigResult(type, accepted), false);
}

} // namespace

void AnswerDataFunction(SimulatedDevice& device, const ReceivedFrame& frame) {
    DirectStore* store = device.Options().Data.get();
    const std::optional<G::DataFunctionRequest> request = G::ParseDataFunction(frame.Payload);
    if (store == nullptr || !request) {
        return;
    }
    std::unique_lock guard(store->Lock);
    const std::uint8_t type = request->dataType;
    std::vector<std::uint8_t>& area = store->Areas[type];
    switch (request->subCode) {
    case G::DKMD_DAFCT_GETSIZE: {
        const auto size = store->AnnouncedSize.value_or(static_cast<std::uint32_t>(area.size()));
        SendFrame(device, G::DataSizeAnswer(type, size, store->Room[type]), false);
        break;
    }
    case G::DKMD_DAFCT_READ: {
        if (store->ReadsUnanswered) {
            break; // the frame itself is acknowledged
        }
        // Copied, like the skew, while the lock is held, since the area may change once it is
        // released.
        const std::vector<std::uint8_t> copy = area;
        const std::uint32_t skew = store->ReadOffsetSkew;
        guard.unlock(); // the pieces wait for acknowledgements
        SendRange(device, type, copy, request->offset, request->length, skew);
        break;
    }
    case G::DKMD_DAFCT_WRITE:
        Write(*store, *request);
        break;
    case G::DKMD_DAFCT_DELETE:
        area.clear();
        Acknowledge(device);
        break;
    case G::DKMD_DAFCT_STOP:
        Stop(device, *store, type);
        break;
    default:
        Acknowledge(device);
        break;
    }
}

} // namespace devsim
