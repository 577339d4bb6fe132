/*
 * Plays the device's side of a line on one thread: Run polls, feeds the bytes read to the link
 * receiver and drains the completed frames. For each frame the faults that silence the device are
 * settled first, then acknowledgements go out, then the frame is recorded and answered from the
 * script or the built-in table. Answers are coded under the link's SendLock and written by
 * WriteFrame, which adds the faults that are due. Other threads reach the device through atomics
 * and through receivedLock_, which guards the received frames, the raw bytes and the queued text.
 */
#include "tools/devsim/SimulatedDevice.h"

#include "link/proto/FrameCodes.h"
#include "server/ServerSockets.h"
#include "tools/devsim/DeviceAnswers.h"
#include "tools/devsim/ServiceScript.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devsim {

namespace {

// Also bounds how long an idle Run takes to notice Stop or a queued text burst.
constexpr int PollMs = 5;
constexpr int SendWaitMs = 2000;
constexpr int AcknowledgedSends = 3;
constexpr auto AcknowledgeWait = std::chrono::seconds(10);
constexpr std::uint8_t LargeChunkCapability = 0x20;

// A failed fstat counts as no socket, and WriteLine then uses plain write.
bool IsSocket(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

// Writes all bytes to a line that is no socket, waiting at most `waitMs` for room each time.
void WriteWhole(int fd, const std::uint8_t* data, std::size_t length, int waitMs) {
    // A write may take only part of the data, so the pointer and length move on by what was taken.
    // A full line or an interrupted call leads to the poll below; a timeout or another error gives
    // up the rest.
    while (length > 0) {
        const ssize_t put = ::write(fd, data, length);
        if (put > 0) {
            data += put;
            length -= static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        }
        pollfd room{fd, POLLOUT, 0};
        if (::poll(&room, 1, waitMs) <= 0) {
            return;
        }
    }
}

// A byte outside a frame that is neither a frame bound, an acknowledgement nor the shift mark.
bool IsText(std::uint8_t byte) {
    using namespace FrameCodes;
    return byte != STX && byte != ETX && byte != ACK && byte != NAK && byte != SO;
}

} // namespace

SimulatedDevice::SimulatedDevice(DeviceOptions options) : options_(std::move(options)) {
    // A device that offers 750-byte firmware chunks takes their frames.
    if (options_.Direct && (options_.Capability & LargeChunkCapability) != 0) {
        // The default capability 0x40 has bit 0x20 clear and keeps the usual limits; 0x60 has it
        // set and raises both.
        link_->DecodedMax = LINK_DECODED_LARGE;
        link_->ElementsMax = LINK_ELEMENTS_LARGE;
    }
}

// Takes over the descriptor and blocks until the line ends or stop_ is set. The other methods
// write to socket_, so it and the line kind are set before anything is sent.
void SimulatedDevice::Run(int socket) {
    socket_ = socket;
    isSocket_ = IsSocket(socket_);
    serialLine_ = ::isatty(socket_) != 0;
    if (isSocket_) {
        SetNoDelay(socket_); // answers and acknowledgements go out at once, as a device's do
    }
    if (options_.ShiftMode) {
        link_->ShiftFlag = 1;
        const std::uint8_t so = FrameCodes::SO;
        WriteLine(&so, 1);
    }
    std::uint8_t block[1024];
    // Matters only until the first byte: once heard is true, a quiet line no longer ends the loop.
    const auto giveUp = std::chrono::steady_clock::now() + options_.FirstByteWait;
    bool heard = false;
    while (!stop_) {
        SendTextBursts();
        pollfd ready{socket_, POLLIN, 0};
        const int got = ::poll(&ready, 1, PollMs);
        if (got < 0) {
            break;
        }
        if (got == 0) {
            if (!heard && options_.FirstByteWait.count() > 0 && std::chrono::steady_clock::now() > giveUp) {
                break;
            }
            continue;
        }
        const ssize_t count = ReadLine(block, sizeof block);
        // poll returns at once on a hung-up line, so the short pause keeps this loop from
        // spinning, while stop_ is still tested each round.
        if (count < 0 && serialLine_) {
            // The cable's far end is closed: the device waits until it is opened again.
            ::poll(nullptr, 0, PollMs);
            continue;
        }
        if (count <= 0) {
            break;
        }
        heard = true;
        Receive(block, static_cast<int>(count));
        // After the frames of the block, so that a test that sees the bytes sees their frames.
        std::lock_guard guard(receivedLock_);
        raw_.append(reinterpret_cast<const char*>(block), static_cast<std::size_t>(count));
    }
    ::close(socket_);
    // ended_ comes last, so a thread that sees Ended() knows the line is already closed.
    socket_ = -1;
    ended_ = true;
}

ssize_t SimulatedDevice::ReadLine(std::uint8_t* block, std::size_t size) {
    ssize_t count = -1;
    do {
        count = ::read(socket_, block, size);
    } while (count < 0 && errno == EINTR);
    return count;
}

void SimulatedDevice::WriteLine(const std::uint8_t* data, std::size_t length) {
    if (isSocket_) {
        SendWhole(socket_, data, length, SendWaitMs);
    } else {
        WriteWhole(socket_, data, length, SendWaitMs);
    }
}

void SimulatedDevice::Receive(const std::uint8_t* block, int count) {
    if (!options_.EchoesText) {
        ReceiveBytes(link_.get(), block, count);
        DrainFrames();
        return;
    }
    // Byte by byte, so that the receiver tells which bytes stood outside a frame.
    std::vector<std::uint8_t> echo;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = block[i];
        // The state must be outside both before and after the byte: a byte that opens a frame
        // changes it, and one that closes a frame did not start outside.
        const bool outside = link_->ReceiverState == RX_OUTSIDE;
        ReceiveBytes(link_.get(), &byte, 1);
        if (outside && link_->ReceiverState == RX_OUTSIDE && IsText(byte)) {
            echo.push_back(byte);
        }
        DrainFrames();
    }
    // Written once per block, after the answers to frames in that block.
    WriteLine(echo.data(), echo.size());
}

// Handles completed frames until the receiver has none left. It relies on DecodeFrame to move the
// receiver on, since results that are no frame just go round the loop again.
void SimulatedDevice::DrainFrames() {
    while (link_->ReceiverState == RX_COMPLETE) {
        std::uint8_t bytes[LINK_DECODE_OUT_LARGE];
        int length = 0;
        const int result = DecodeFrame(link_.get(), bytes, sizeof bytes, &length);
        // The current frame is not yet in received_. With MuteAfterFrames 2, the first two frames
        // see sizes 0 and 1 and are answered; the third sees 2 and mutes the device, which then
        // stays mute.
        if (result == DECODE_FRAME && options_.MuteAfterFrames > 0) {
            std::lock_guard guard(receivedLock_);
            options_.Mute =
                options_.Mute || received_.size() >= static_cast<std::size_t>(options_.MuteAfterFrames);
        }
        // This frame is the n-th when n-1 came before it.
        if (result == DECODE_FRAME && options_.SilentFromFrame > 0 &&
            (options_.SilentFromFrame == 1 || FaultDue(options_.SilentFromFrame - 1))) {
            // SilentFromFrame 3 asks FaultDue(2), true once two frames are recorded, so the third
            // is the first to be ignored. The value 1 needs its own test because FaultDue(0) is
            // false.
            options_.Mute = true;
        }
        // FallSilent may run on another thread and sets just the atomic; Mute is changed here, on
        // the Run thread.
        if (result == DECODE_FRAME && silenced_) {
            options_.Mute = true;
        }
        // Must follow the mute decisions above, or the frame that silences the device would still
        // be acknowledged. Coming before Answer, it puts the acknowledgement ahead of the reply.
        FlushAcknowledgements();
        if (result != DECODE_FRAME) {
            continue;
        }
        // The first two decoded bytes are group and command, so a length of 5 leaves 3 payload
        // bytes.
        ReceivedFrame frame{bytes[0], bytes[1], {bytes + 2, bytes + length}};
        std::size_t count = 0;
        {
            // Recorded before the answer is sent, so FaultDue counts the frame being answered. The
            // lock ends with this block because FaultDue takes it again.
            std::lock_guard guard(receivedLock_);
            received_.push_back(frame);
            count = received_.size();
        }
        LogRequest(frame);
        if (!options_.Mute && !options_.NakAll) {
            Answer(frame);
        }
        // Tested after the answer, so the last frame still gets its reply before Run leaves its
        // loop.
        if (options_.CloseAfterFrames > 0 && count >= static_cast<std::size_t>(options_.CloseAfterFrames)) {
            stop_ = true;
        }
    }
}

// Copies the queued bytes out under SendLock and writes them after releasing it, so a slow line
// does not hold the lock. The queue is emptied even when nothing is written, so a mute device does
// not send old acknowledgements later.
void SimulatedDevice::FlushAcknowledgements() {
    std::uint8_t bytes[LINK_TX_BUFFER_SIZE];
    int length = 0;
    {
        std::lock_guard send(link_->SendLock);
        length = link_->TxLength;
        std::copy_n(link_->TxBuffer, length, bytes);
        link_->TxLength = 0;
    }
    if (options_.NakAll) {
        std::replace(bytes, bytes + length, FrameCodes::ACK, FrameCodes::NAK);
    }
    // Acknowledges set to false wins over everything; MuteAcknowledges matters only while the
    // device is mute.
    if (length > 0 && options_.Acknowledges && (!options_.Mute || options_.MuteAcknowledges)) {
        WriteLine(bytes, static_cast<std::size_t>(length));
    }
}

void SimulatedDevice::Answer(const ReceivedFrame& frame) {
    if (options_.Script) {
        // A matching script rule replaces the built-in answer entirely. Without one the table is
        // searched, and a request found in neither gets no reply.
        if (const auto* replies = options_.Script->RepliesTo(frame.Group, frame.Command, frame.Payload)) {
            for (const ScriptFrame& reply : *replies) {
                Send(reply.Group, reply.Command, reply.Payload);
            }
            return;
        }
    }
    // The keyword struct is needed because the method Answer hides the type of the same name here.
    if (const struct Answer* answer = FindAnswer(frame.Group, frame.Command, options_.Direct)) {
        answer->Handler(*this, frame);
    }
}

void SimulatedDevice::LogRequest(const ReceivedFrame& frame) const {
    if (options_.RequestLog.empty()) {
        return;
    }
    // Opened and closed for each frame, so the line is in the file before the frame is answered.
    std::ofstream log(options_.RequestLog, std::ios::app);
    log << ServiceScript::FormatFrame(frame.Group, frame.Command, frame.Payload) << '\n';
}

// Returns an empty vector when coding fails. The buffer starts at the largest possible coded size
// and is cut to the real length. A frame counts as sent here, so repeated writes of the same bytes
// do not raise the count.
std::vector<std::uint8_t> SimulatedDevice::Encode(std::uint8_t group, std::uint8_t command,
                                                  std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> coded(static_cast<std::size_t>(EncodedFrameMax(static_cast<int>(payload.size()))));
    int length = 0;
    std::lock_guard send(link_->SendLock);
    if (!EncodeFrame(link_.get(), group, command, payload.data(), static_cast<int>(payload.size()), coded.data(),
                     static_cast<int>(coded.size()), &length)) {
        return {};
    }
    coded.resize(static_cast<std::size_t>(length));
    ++sentFrames_;
    return coded;
}

void SimulatedDevice::Send(std::uint8_t group, std::uint8_t command, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> coded = Encode(group, command, payload);
    if (!coded.empty()) {
        WriteFrame(std::move(coded));
    }
}

// Zero means the fault is off; with 2 it is due from the second recorded frame on. Must not be
// called with receivedLock_ held, as the mutex is not recursive.
bool SimulatedDevice::FaultDue(int afterFrames) const {
    std::lock_guard guard(receivedLock_);
    return afterFrames > 0 && received_.size() >= static_cast<std::size_t>(afterFrames);
}

// Takes the frame by value, so the flipped check bit stays in this copy. SendAcknowledged passes
// the same frame again for a repetition, and flipping a shared buffer twice would restore the
// right byte.
void SimulatedDevice::WriteFrame(std::vector<std::uint8_t> coded) {
    if (FaultDue(options_.BreakOffAfterFrames)) {
        // Half is rounded down: of 11 bytes, 5 go out.
        WriteLine(coded.data(), coded.size() / 2);
        stop_ = true;
        return;
    }
    if (FaultDue(options_.CorruptCheckAfterFrames) && coded.size() >= 2) {
        coded[coded.size() - 2] ^= 0x40; // the check byte before ETX
    }
    WriteLine(coded.data(), coded.size());
    // A duplicate repeats the bytes just written, including a wrong check byte when both faults
    // are due.
    if (FaultDue(options_.DuplicateAfterFrames)) {
        WriteLine(coded.data(), coded.size());
    }
}

void SimulatedDevice::SendAcknowledged(std::uint8_t group, std::uint8_t command,
                                       std::span<const std::uint8_t> payload) {
    const std::vector<std::uint8_t> coded = Encode(group, command, payload);
    // The frame is coded once and the same bytes go out each time. Failed coding, a stop or the
    // third unanswered send ends the loop without telling the caller.
    for (int sends = 0; sends < AcknowledgedSends && !coded.empty() && !stop_; ++sends) {
        {
            std::lock_guard send(link_->SendLock);
            // Set again before each send, since the wait returns at once on any other state.
            link_->TxState = TX_OUTSTANDING;
        }
        WriteFrame(coded);
        if (WaitForAcknowledgement()) {
            return;
        }
    }
}

// True only when the link goes back to TX_IDLE; another state, a timeout, a stop or a read failure
// gives false. Bytes read here go to the receiver but are not drained, because an answer may still
// be running inside DrainFrames, whose loop picks up the new frames afterwards.
bool SimulatedDevice::WaitForAcknowledgement() {
    const auto deadline = std::chrono::steady_clock::now() + AcknowledgeWait;
    std::uint8_t block[1024];
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard send(link_->SendLock);
            if (link_->TxState != TX_OUTSTANDING) {
                return link_->TxState == TX_IDLE;
            }
        }
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, PollMs) > 0) {
            const ssize_t count = ReadLine(block, sizeof block);
            if (count <= 0) {
                if (!serialLine_) { // a serial device outlasts a closed far end
                    stop_ = true;
                }
                return false;
            }
            ReceiveBytes(link_.get(), block, static_cast<int>(count));
        }
    }
    return false;
}

void SimulatedDevice::NumberFrames(std::uint8_t capability) {
    // Encode holds the same lock, so the change falls between two frames and not within one.
    std::lock_guard send(link_->SendLock);
    link_->CapabilityByte = capability;
}

void SimulatedDevice::NoteLogin(bool accepted) {
    ++(accepted ? loginsAccepted_ : loginsRefused_);
}

// Returns a copy, so the caller can walk it while Run goes on appending.
std::vector<ReceivedFrame> SimulatedDevice::Received() const {
    std::lock_guard guard(receivedLock_);
    return received_;
}

int SimulatedDevice::Count(std::uint8_t group, std::uint8_t command) const {
    std::lock_guard guard(receivedLock_);
    return static_cast<int>(std::ranges::count_if(
        received_, [&](const ReceivedFrame& frame) { return frame.Group == group && frame.Command == command; }));
}

// Only queues the text; Run does the writing, so a burst cannot land in the middle of a frame.
void SimulatedDevice::SendTextBurst(std::string text) {
    std::lock_guard guard(receivedLock_);
    textBursts_.push_back(std::move(text));
}

void SimulatedDevice::SendTextBursts() {
    std::vector<std::string> bursts;
    {
        std::lock_guard guard(receivedLock_);
        // The swap empties the queue in one step, and the writes happen without the lock, so a
        // slow line does not block the threads that read or queue.
        bursts.swap(textBursts_);
    }
    for (const std::string& text : bursts) {
        WriteLine(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
}

std::string SimulatedDevice::Raw() const {
    std::lock_guard guard(receivedLock_);
    return raw_;
}

int ConnectToServer(const std::string& host, std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (socket < 0 || ::inet_pton(AF_INET, host.c_str(), &target.sin_addr) != 1 ||
        ::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        if (socket >= 0) {
            ::close(socket);
        }
        return -1;
    }
    SetNoDelay(socket);
    return socket;
}

} // namespace devsim
