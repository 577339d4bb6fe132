/*
 * Ties the transfer requests to their handlers in one constant table of group, command and
 * function. Each handler is wrapped by WithStore, which makes a two-argument function out of the
 * three-argument handler and runs it only when the device has a store.
 */
#include "tools/devsim/DeviceAnswers.h"

#include "tools/devsim/TransferHandlers.h"

#include <mutex>

namespace devsim {

namespace {

using StoreHandler = void (*)(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame);

// A device without a store only acknowledges the transfer requests.
template <StoreHandler Handler> void WithStore(SimulatedDevice& device, const ReceivedFrame& frame) {
    if (TransferStore* store = device.Options().Transfers.get()) {
        // The lock is held until the handler returns, so a test that takes it sees no half-done
        // answer. std::mutex is not recursive: a handler must not lock the store again.
        std::lock_guard guard(store->Lock);
        Handler(device, *store, frame);
    }
}

constexpr std::uint8_t BootGroup = '0';

constexpr Answer Answers[] = {
    {'1', 'C', WithStore<AnswerFirmwareStart>},
    {BootGroup, ' ', WithStore<AnswerBootMode>},
    {BootGroup, '"', WithStore<AnswerFirmwareData>},
    {BootGroup, '#', WithStore<AnswerFirmwareEnd>},
    {AnyModuleGroup, 'A', WithStore<AnswerModuleStart>},
    {AnyModuleGroup, 'B', WithStore<AnswerModuleBlock>},
    {AnyModuleGroup, 'C', WithStore<AnswerModuleRequest>},
    {AnyModuleGroup, 'G', WithStore<AnswerStatistics>},
    {AnyModuleGroup, 'I', WithStore<AnswerHistory>},
    {AnyModuleGroup, 'K', WithStore<AnswerFileHeader>},
    {AnyModuleGroup, 'L', WithStore<AnswerFileHeader>},
    {AnyModuleGroup, 'N', WithStore<AnswerFileData>},
    {AnyModuleGroup, 'M', WithStore<AnswerFileRequest>},
    {AnyModuleGroup, ' ', WithStore<AnswerBootMode>},
    {AnyModuleGroup, '"', WithStore<AnswerFirmwareData>},
    {AnyModuleGroup, '#', WithStore<AnswerFirmwareEnd>},
};

} // namespace

// The span refers to a static table and stays valid for the whole run.
std::span<const Answer> TransferAnswers() {
    return Answers;
}

} // namespace devsim
