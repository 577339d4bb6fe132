/*
 * Plays the device's part in module loads, statistics and history, and holds the number coding
 * that the file transfers use as well. Modules are stored per group, so what the server has loaded
 * is what a later request for that group returns. The level decides the format: up to level 2
 * offsets take two bytes and the end of a load is inferred from lengths, above it they take four
 * and an empty block ends the load.
 */
#include "tools/devsim/TransferHandlers.h"

#include <algorithm>

namespace devsim {

namespace {

constexpr std::size_t OldLevelBlock = 246;
constexpr std::uint8_t StatusGroup = '2';

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Grows the module as needed and fills gaps with zeros: ten bytes at offset 246 in an empty module
// make 256 bytes, the first 246 zero. A repeated block overwrites its earlier copy.
void StoreAt(std::vector<std::uint8_t>& module, std::uint32_t offset, std::span<const std::uint8_t> data) {
    if (module.size() < offset + data.size()) {
        module.resize(offset + data.size());
    }
    std::ranges::copy(data, module.begin() + offset);
}

void AnswerModuleEnd(SimulatedDevice& device, TransferStore& store, std::uint8_t group) {
    // Each finished load, in whatever group, uses up one prepared answer; after the last one a
    // default ModuleAnswer is sent.
    const std::size_t turn = static_cast<std::size_t>(store.ModulesReceived++);
    const ModuleAnswer answer = turn < store.ModuleAnswers.size() ? store.ModuleAnswers[turn] : ModuleAnswer{};
    device.Send(group, answer.Command, Bytes(answer.Text));
}

} // namespace

bool OldLevel(SimulatedDevice& device) {
    return device.Options().Level <= 2;
}

// 0x0102 with width 2 gives 01 02 in big-endian order and 02 01 otherwise. Bits above the width
// are dropped, so two bytes hold offsets up to 65535.
void PutNumber(std::vector<std::uint8_t>& bytes, std::uint32_t value, int width, bool bigEndian) {
    for (int i = 0; i < width; ++i) {
        const int shift = 8 * (bigEndian ? width - 1 - i : i);
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Bytes missing from a short input count as zero but keep their places: a lone 0x12 read with
// width 2 gives 0x1200 in big-endian order and 0x12 otherwise.
std::uint32_t GetNumber(std::span<const std::uint8_t> bytes, int width, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < width && i < static_cast<int>(bytes.size()); ++i) {
        const int shift = 8 * (bigEndian ? width - 1 - i : i);
        value |= static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(i)]) << shift;
    }
    return value;
}

// The flag is shared by the module, statistics and history requests: whichever comes first sends
// these frames ahead of its own answer.
void SendHelpdeskOnce(SimulatedDevice& device, TransferStore& store) {
    if (store.HelpdeskSent) {
        return;
    }
    store.HelpdeskSent = true;
    for (const ReceivedFrame& frame : store.Helpdesk) {
        device.SendAcknowledged(frame.Group, frame.Command, frame.Payload);
    }
}

void AnswerModuleStart(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame) {
    // Only a start answered with 'a' replaces the stored module, which then begins with the start
    // frame's payload. With another answer the old content stays.
    if (store.StartAnswer == 'a') {
        store.Modules[frame.Group] = frame.Payload;
    }
    device.Send(frame.Group, store.StartAnswer, {});
}

void AnswerModuleBlock(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame) {
    // Refuses a single block and drops its data. The refusal goes out in group '2', not in the
    // group of the module.
    if (store.RefuseSize) {
        store.RefuseSize = false;
        device.Send(StatusGroup, 'd', {});
        return;
    }
    const bool oldLevel = OldLevel(device);
    const int width = oldLevel ? 2 : 4;
    if (frame.Payload.empty() && !oldLevel) {
        AnswerModuleEnd(device, store, frame.Group);
        return;
    }
    if (frame.Payload.size() < static_cast<std::size_t>(width)) {
        return;
    }
    const std::uint32_t offset = GetNumber(frame.Payload, width, device.Options().BigEndian);
    const auto data = std::span(frame.Payload).subspan(static_cast<std::size_t>(width));
    std::vector<std::uint8_t>& module = store.Modules[frame.Group];
    StoreAt(module, offset, data);
    if (!oldLevel) {
        return;
    }
    const auto expected = store.OldLevelModuleLength.find(frame.Group);
    // With a known length the load ends once the module has reached it. Without one, a block of
    // fewer than 246 data bytes ends it: 500 bytes come as 246, 246 and 8. A module of exactly 492
    // bytes needs a further block with only an offset.
    if (expected != store.OldLevelModuleLength.end() ? module.size() >= expected->second : data.size() < OldLevelBlock) {
        AnswerModuleEnd(device, store, frame.Group);
    }
}

void AnswerModuleRequest(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame) {
    SendHelpdeskOnce(device, store);
    const bool big = device.Options().BigEndian;
    const int width = OldLevel(device) ? 2 : 4;
    // A group that was never loaded gets an empty module here.
    const std::vector<std::uint8_t>& module = store.Modules[frame.Group];
    std::size_t position = 0;
    // The body runs at least once, so an empty module is answered by a block with offset 0 and no
    // data, then by the equal end frame. ModuleBlock must be above zero, or the position would
    // never advance.
    do {
        const std::size_t size = std::min(store.ModuleBlock, module.size() - position);
        std::vector<std::uint8_t> block;
        PutNumber(block, static_cast<std::uint32_t>(position), width, big);
        block.insert(block.end(), module.begin() + static_cast<std::ptrdiff_t>(position),
                     module.begin() + static_cast<std::ptrdiff_t>(position + size));
        device.SendAcknowledged(frame.Group, 'e', block);
        position += size;
    } while (position < module.size());
    // The end is marked by an offset equal to the module's size with no data after it.
    std::vector<std::uint8_t> end;
    PutNumber(end, static_cast<std::uint32_t>(position), width, big);
    device.SendAcknowledged(frame.Group, 'e', end);
}

void AnswerStatistics(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame) {
    SendHelpdeskOnce(device, store);
    const auto& frames = store.Statistics[frame.Group];
    if (!frame.Payload.empty()) {
        // An old-level request: one answer that starts with the request byte.
        std::vector<std::uint8_t> answer{frame.Payload[0]};
        // Only the first stored frame of the group is used here; without one the answer is the
        // request byte alone.
        if (!frames.empty()) {
            answer.insert(answer.end(), frames[0].begin(), frames[0].end());
        }
        device.SendAcknowledged(frame.Group, 'f', answer);
        return;
    }
    for (const auto& data : frames) {
        device.SendAcknowledged(frame.Group, 'f', data);
    }
    // The empty frame ends the answer, and is the whole of it when the group has no statistics.
    device.SendAcknowledged(frame.Group, 'f', {});
}

void AnswerHistory(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame) {
    SendHelpdeskOnce(device, store);
    for (const std::string& line : store.HistoryLines) {
        device.SendAcknowledged(frame.Group, 'h', Bytes(line));
    }
    device.SendAcknowledged(frame.Group, 'h', {});
}

// The dump goes out in group '2' whatever group asked for it, and an empty 'g' closes it.
void AnswerHistoryDump(SimulatedDevice& device, TransferStore& store, const ReceivedFrame&) {
    SendHelpdeskOnce(device, store);
    for (const auto& piece : store.HistoryDump) {
        device.SendAcknowledged(StatusGroup, 'g', piece);
    }
    device.SendAcknowledged(StatusGroup, 'g', {});
}

} // namespace devsim
