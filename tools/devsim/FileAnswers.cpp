/*
 * Plays the device's part in firmware and file transfers, with the progress kept in the
 * TransferStore. Firmware is collected as it comes, and a new request goes out after each full
 * window. A file sent by the server is opened by its header, grows with the data frames and is
 * closed by an end frame, so the header has to come first. In the other direction a request
 * selects stored files, which go out as header, blocks and end frame.
 */
#include "tools/devsim/TransferHandlers.h"

#include <algorithm>

namespace devsim {

namespace {

constexpr std::size_t FirmwareRequest = 4096;
constexpr std::size_t WindowStep = 2048;
constexpr std::size_t FileBlock = 240;
constexpr std::size_t EndFrameSize = 8;

// Sends one file: a header with size, type, channel and NUL-ended name, then blocks of up to 240
// bytes that each carry their offset and channel. A file of 500 bytes goes out as blocks at 0, 240
// and 480, the last with 20 bytes. An empty file has a header and an end frame only.
void SendFile(SimulatedDevice& device, TransferStore& store, std::uint8_t group, const SourceFile& file) {
    const bool big = device.Options().BigEndian;
    std::vector<std::uint8_t> header;
    PutNumber(header, static_cast<std::uint32_t>(file.Data.size()), 4, big);
    PutNumber(header, file.Type, 2, big);
    header.push_back(file.Channel);
    header.insert(header.end(), file.Name.begin(), file.Name.end());
    header.push_back(0);
    device.SendAcknowledged(group, 'k', header);
    std::size_t position = 0;
    for (int block = 0; position < file.Data.size(); ++block) {
        const std::size_t size = std::min(FileBlock, file.Data.size() - position);
        // With LeaveGap the second block reports 241 instead of 240. Only the reported offset
        // changes; the data and the later offsets stay as they are.
        const std::size_t offset = position + (store.LeaveGap && block == 1 ? 1 : 0);
        std::vector<std::uint8_t> data;
        PutNumber(data, static_cast<std::uint32_t>(offset), 4, big);
        data.push_back(file.Channel);
        data.insert(data.end(), file.Data.begin() + static_cast<std::ptrdiff_t>(position),
                    file.Data.begin() + static_cast<std::ptrdiff_t>(position + size));
        device.SendAcknowledged(group, 'l', data);
        position += size;
    }
    // The end frame looks like a block without data whose offset is the file's full size.
    std::vector<std::uint8_t> end;
    PutNumber(end, static_cast<std::uint32_t>(position), 4, big);
    end.push_back(file.Channel);
    device.SendAcknowledged(group, 'l', end);
}

std::uint32_t SizeOf(const std::vector<const SourceFile*>& files) {
    std::uint32_t size = 0;
    for (const SourceFile* file : files) {
        size += static_cast<std::uint32_t>(file->Data.size());
    }
    return size;
}

} // namespace

void AnswerFirmwareStart(SimulatedDevice& device, TransferStore& store, const ReceivedFrame&) {
    device.Send('1', store.FirmwareAnswer, {});
}

void AnswerBootMode(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame) {
    ++store.FirmwareRequests;
    device.Send(frame.Group, '!', {});
}

void AnswerFirmwareData(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame) {
    store.Firmware.insert(store.Firmware.end(), frame.Payload.begin(), frame.Payload.end());
    store.WindowBytes += frame.Payload.size();
    // The abort goes out once, as soon as the collected image reaches AbortAfter. Clearing the
    // code lets later data take the normal path again.
    if (store.AbortCode && store.Firmware.size() >= store.AbortAfter) {
        device.Send(frame.Group, '$', *store.AbortCode);
        store.AbortCode.reset();
        return;
    }
    if (store.WindowBytes >= FirmwareRequest) {
        // Bytes above the window are not carried over: the count starts at zero after each
        // request.
        store.WindowBytes = 0;
        ++store.FirmwareRequests;
        device.Send(frame.Group, '!', {});
    }
}

void AnswerFirmwareEnd(SimulatedDevice&, TransferStore& store, const ReceivedFrame&) {
    store.FirmwareEnded = true;
}

void AnswerFileHeader(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame) {
    // The number of headers received so far picks the answer, so it must be read before the new
    // file is added. Headers beyond the prepared answers get status 0.
    const std::size_t turn = store.Received.size();
    const std::uint8_t status = turn < store.HeaderAnswers.size() ? store.HeaderAnswers[turn] : 0;
    store.Received.push_back({frame.Group, frame.Command, frame.Payload, {}, 0, false});
    store.SinceWindowStep = 0;
    device.Send(frame.Group, 'i', std::span(&status, 1));
}

void AnswerFileData(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame) {
    if (store.Received.empty() || frame.Payload.size() < 4) {
        return;
    }
    SentFile& file = store.Received.back();
    const bool big = device.Options().BigEndian;
    const std::uint32_t offset = GetNumber(frame.Payload, 4, big);
    const std::uint32_t length = GetNumber(file.Header, 4, big);
    // Size alone does not mark the end, because a block with four data bytes also has eight. For a
    // file of 244 bytes, the frame at offset 240 is still data; the one at 244 is the end once all
    // 244 bytes are stored. Its last four bytes are the sum.
    if (frame.Payload.size() == EndFrameSize && offset == length && file.Data.size() == length) {
        file.Sum = GetNumber(std::span(frame.Payload).subspan(4), 4, big);
        file.Ended = true;
        const std::uint8_t status = 0;
        device.Send(frame.Group, 'i', std::span(&status, 1));
        return;
    }
    // Data is appended in order of arrival; the offset serves only to recognise the end frame.
    file.Data.insert(file.Data.end(), frame.Payload.begin() + 4, frame.Payload.end());
    store.SinceWindowStep += frame.Payload.size() - 4;
    if (store.SinceWindowStep >= WindowStep) {
        // The surplus counts towards the next step, unlike with firmware: nine frames of 240 data
        // bytes make 2160, which sends one 'j' and leaves 112.
        store.SinceWindowStep -= WindowStep;
        device.Send(frame.Group, 'j', {});
    }
}

// A payload of more than three bytes names a file: the mode is at byte 2 and the name runs from
// byte 3 to a NUL or the end. A shorter one selects by the type in its first two bytes, or takes
// all files when it has fewer than two.
void AnswerFileRequest(SimulatedDevice& device, TransferStore& store, const ReceivedFrame& frame) {
    const bool big = device.Options().BigEndian;
    const auto& payload = frame.Payload;
    std::vector<const SourceFile*> files;
    const bool named = payload.size() > 3;
    const std::uint8_t mode = named ? payload[2] : 0;
    if (named) {
        const std::string name(payload.begin() + 3, std::ranges::find(payload.begin() + 3, payload.end(), 0));
        for (const SourceFile& file : store.Files) {
            if (file.Name == name) {
                files.push_back(&file);
            }
        }
    } else {
        const bool ofType = payload.size() >= 2;
        const std::uint16_t type = static_cast<std::uint16_t>(GetNumber(payload, 2, big));
        for (const SourceFile& file : store.Files) {
            if (!ofType || file.Type == type) {
                files.push_back(&file);
            }
        }
    }
    // Sizes answer the request for all files of a type and the announcement of a named one.
    constexpr std::uint8_t Announce = 1;
    if (!named || mode == Announce) {
        std::vector<std::uint8_t> size;
        PutNumber(size, SizeOf(files), 4, big);
        device.SendAcknowledged(frame.Group, 'm', size);
    }
    if (mode == Announce) {
        return;
    }
    for (const SourceFile* file : files) {
        SendFile(device, store, frame.Group, *file);
    }
    // An empty 'l' closes the whole answer, and is sent even if no file matched.
    device.SendAcknowledged(frame.Group, 'l', {});
}

} // namespace devsim
