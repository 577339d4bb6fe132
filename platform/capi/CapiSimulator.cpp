/*
 * Plays the network side of a CAPI line in-process: far-end parties connect over loopback TCP and
 * send frames, while the application registers, puts encoded messages and fetches answers.
 * Requests are decoded and handled at once on the caller's thread; party frames and timed data
 * confirmations are handled by a poll thread that Register starts and Release joins. Both sides
 * work on the same calls, parties and message queue, guarded by lock_, so the private handlers
 * expect the lock to be held already. A cleared call stays in calls_ until the application answers
 * the disconnect indication, and until then it still occupies its channel.
 */
#include "platform/capi/CapiSimulator.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

CapiSimulator gCapiSimulator;

namespace {

constexpr std::uint16_t InfoIllegalController = 0x2002;
constexpr std::uint16_t InfoIllegalIdentifier = 0x2002;
constexpr std::uint16_t ReasonUnallocatedNumber = 0x3481;
constexpr std::uint16_t ReasonNormalClearing = 0x3490;
constexpr std::uint16_t ReasonNoChannel = 0x34A2;
// Data indications a call may have unanswered; further data from the party is dropped until
// DATA_B3_RESP frees a slot.
constexpr std::size_t DeliveredMax = 64;

// An unset or empty variable gives the fallback; text that doesn't start with a number gives 0,
// not the fallback.
int EnvironmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// The digits behind the type octet (and the presentation octet when its bit 0x80 is clear).
std::string NumberDigits(const CapiStruct& number, bool calling) {
    const std::vector<std::uint8_t> contents = CapiStructContents(number);
    std::size_t skip = contents.empty() ? 0 : 1;
    // For a calling number, contents 00 80 '1' '2' have bit 0x80 clear in the first octet, so two
    // octets are skipped and "12" remains; 80 '1' '2' skips one and gives the same digits.
    if (calling && !contents.empty() && (contents[0] & 0x80) == 0) {
        skip = 2;
    }
    // Also covers empty contents and a number that has only its leading octets: both give an empty
    // string.
    return skip >= contents.size() ? std::string() : std::string(contents.begin() + static_cast<std::ptrdiff_t>(skip), contents.end());
}

void SetProtocols(CapiCallDetails& details, const CapiBProtocol& protocols) {
    details.B1 = protocols.B1;
    details.B2 = protocols.B2;
    details.B3 = protocols.B3;
    details.B2Configuration = CapiStructContents(protocols.B2Configuration);
}

CapiStruct NumberStruct(std::vector<std::uint8_t> head, const std::string& digits) {
    head.insert(head.end(), digits.begin(), digits.end());
    return MakeCapiStruct(head);
}

// Listens on loopback only. Port 0 lets the system choose a free port, which is why the real one
// is read back with getsockname into `bound`; on failure the result is -1 and `bound` is left
// alone.
int OpenPartyListener(std::uint16_t port, std::uint16_t& bound) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        return -1;
    }
    bound = ntohs(address.sin_port);
    return listener;
}

} // namespace

// Interrupts the poll in Run. The pipe doesn't block, so a full pipe can't stall a caller that
// holds the lock, and the lost byte doesn't matter because the unread ones already wake the
// thread.
void CapiSimulator::Wake() {
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &wake, 1);
}

// Joins the poll thread if an application is still registered; with applId_ at 0 Release returns
// without doing anything.
CapiSimulator::~CapiSimulator() {
    Release(applId_);
}

// A running registration keeps the copy it took in Register; new settings count from the next
// Register on.
void CapiSimulator::Configure(const Settings& settings) {
    std::lock_guard guard(lock_);
    settings_ = settings;
}

std::uint16_t CapiSimulator::FarEndPort() const {
    std::lock_guard guard(lock_);
    return port_;
}

int CapiSimulator::ListeningControllers() const {
    std::lock_guard guard(lock_);
    // A controller whose last LISTEN_REQ carried a zero mask keeps its entry but doesn't count as
    // listening.
    return static_cast<int>(std::ranges::count_if(listenMasks_, [](const auto& entry) { return entry.second != 0; }));
}

std::uint64_t CapiSimulator::FarEndFramesHandled() const {
    std::lock_guard guard(lock_);
    return framesHandled_;
}

std::size_t CapiSimulator::HeldDataBlocks() const {
    std::lock_guard guard(lock_);
    std::size_t held = 0;
    for (const auto& [plci, call] : calls_) {
        held += call.HeldHandles.size();
    }
    return held;
}

// Only one application can be registered at a time; a second one is refused until Release. The id
// is assigned only after the listener and the pipe exist, so a failed attempt leaves applId_ at 0.
std::uint16_t CapiSimulator::Register(std::uint32_t, std::uint16_t& applId) {
    std::lock_guard guard(lock_);
    if (applId_ != 0) {
        return CapiIllegalApplId;
    }
    // Frozen for this registration, with environment variables taking precedence over the
    // configured values.
    active_ = settings_;
    active_.Controllers = EnvironmentNumber("WINURDO_CAPI_CONTROLLERS", active_.Controllers);
    active_.BChannels = EnvironmentNumber("WINURDO_CAPI_CHANNELS", active_.BChannels);
    active_.Port = static_cast<std::uint16_t>(EnvironmentNumber("WINURDO_CAPI_PORT", active_.Port));
    listener_ = OpenPartyListener(active_.Port, port_);
    if (listener_ < 0) {
        return CapiNotInstalled;
    }
    int wake[2] = {-1, -1};
    if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        ::close(listener_);
        return CapiNotInstalled;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // Release leaves stop_ set, so it must be cleared before the thread starts. The new thread
    // then waits for lock_ until this method returns and sees the finished state.
    stop_ = false;
    applId_ = nextApplId_++;
    applId = applId_;
    thread_ = std::thread(&CapiSimulator::Run, this);
    return 0;
}

// Works in two locked steps with the join between them: Run needs lock_ to notice stop_, so
// joining while holding it would deadlock.
std::uint16_t CapiSimulator::Release(std::uint16_t applId) {
    {
        std::lock_guard guard(lock_);
        if (applId == 0 || applId != applId_) {
            return CapiIllegalApplId;
        }
        stop_ = true;
        Wake();
    }
    thread_.join();
    std::lock_guard guard(lock_);
    // The thread has ended, so no poll or read can be using these descriptors any more.
    for (const auto& [socket, party] : parties_) {
        ::close(socket);
    }
    ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
    parties_.clear();
    calls_.clear();
    queue_.clear();
    pending_.clear();
    listenMasks_.clear();
    nextInfo_.clear();
    applId_ = 0;
    port_ = 0;
    listener_ = -1;
    return 0;
}

std::uint16_t CapiSimulator::GetProfile(std::uint32_t controller, CapiProfile& profile) {
    std::lock_guard guard(lock_);
    // Before registration the configured counts answer, afterwards those of the registration; the
    // environment is read anew in either case.
    const Settings& counts = applId_ != 0 ? active_ : settings_;
    const int controllers = EnvironmentNumber("WINURDO_CAPI_CONTROLLERS", counts.Controllers);
    // Controller 0 is valid and asks for the number of controllers only, so its channel count is
    // 0. With two controllers, 0 to 2 pass and 3 is refused.
    if (controller > static_cast<std::uint32_t>(controllers)) {
        return InfoIllegalController;
    }
    profile.Controllers = static_cast<std::uint16_t>(controllers);
    profile.BChannels =
        controller == 0 ? 0 : static_cast<std::uint16_t>(EnvironmentNumber("WINURDO_CAPI_CHANNELS", counts.BChannels));
    return 0;
}

std::uint16_t CapiSimulator::GetMessage(std::uint16_t applId, const std::uint8_t*& message) {
    std::lock_guard guard(lock_);
    if (applId != applId_ || applId == 0) {
        return CapiIllegalApplId;
    }
    if (queue_.empty()) {
        return CapiQueueEmpty;
    }
    // The bytes move into current_ so that the returned pointer outlives the queue entry. It holds
    // until the next GetMessage that takes a message, which overwrites current_.
    current_ = std::move(queue_.front());
    queue_.pop_front();
    message = current_.data();
    return 0;
}

std::uint16_t CapiSimulator::WaitForMessage(std::uint16_t applId, int milliseconds) {
    std::unique_lock guard(lock_);
    if (applId != applId_ || applId == 0) {
        return CapiIllegalApplId;
    }
    // The wait gives up lock_ meanwhile, so the poll thread and other callers can queue messages.
    // The result is 0 only if a message is there; a timeout or a stop with an empty queue reads as
    // CapiQueueEmpty.
    const bool ready =
        queued_.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return !queue_.empty() || stop_; });
    return ready && !queue_.empty() ? 0 : CapiQueueEmpty;
}

// A result of 0 means only that the message could be decoded. Whether the request succeeded comes
// in the Info field of the queued confirmation.
std::uint16_t CapiSimulator::PutMessage(std::uint16_t applId, const std::vector<std::uint8_t>& bytes) {
    std::lock_guard guard(lock_);
    if (applId != applId_ || applId == 0) {
        return CapiIllegalApplId;
    }
    CapiMessage message;
    if (!DecodeCapiMessage(bytes.data(), bytes.size(), message)) {
        return 0x1108; // illegal message parameter coding
    }
    HandleRequest(message);
    return 0;
}

// Under lock_.
void CapiSimulator::Queue(CapiMessage message) {
    message.ApplId = applId_;
    // Indications draw numbers from the simulator's own counter; confirmations keep the number of
    // their request so that the application can match them.
    if (message.Subcommand == CapiInd) {
        message.Number = nextNumber_++;
    }
    std::vector<std::uint8_t> bytes;
    if (EncodeCapiMessage(message, bytes)) {
        queue_.push_back(std::move(bytes));
        queued_.notify_all();
    }
}

// Takes the info value a party has set for this command with FarNextInfo. It works once: the entry
// is erased, and the next request of that command gets 0 again.
std::uint16_t CapiSimulator::TakeInfo(std::uint8_t command) {
    const auto found = nextInfo_.find(command);
    if (found == nextInfo_.end()) {
        return 0;
    }
    const std::uint16_t info = found->second;
    nextInfo_.erase(found);
    return info;
}

void CapiSimulator::Confirm(const CapiMessage& request, std::uint32_t address) {
    CapiMessage conf;
    conf.Command = request.Command;
    conf.Subcommand = CapiConf;
    conf.Number = request.Number;
    conf.Address = address;
    conf.Info = TakeInfo(request.Command);
    Queue(conf);
}

// Accepts a PLCI or an NCCI: calls are keyed by PLCI, which fits in the low 16 bits, so masking
// turns 0x00010302 into call 0x0302.
CapiSimulator::Call* CapiSimulator::FindCall(std::uint32_t address) {
    const auto found = calls_.find(address & 0xFFFF);
    return found != calls_.end() ? &found->second : nullptr;
}

// Includes calls already cleared but not yet answered with DISCONNECT_RESP, so these still count
// against the channel limit.
int CapiSimulator::CallsOn(int controller) const {
    return static_cast<int>(std::ranges::count_if(calls_, [&](const auto& entry) { return entry.second.Controller == controller; }));
}

int CapiSimulator::PartyForNumber(const std::string& digits) const {
    for (const auto& [socket, party] : parties_) {
        const int candidate = socket;
        const bool busy =
            std::ranges::any_of(calls_, [&](const auto& entry) { return entry.second.Party == candidate; });
        // Matches the end of the dialled digits: a party listening for "1234" is found by
        // "0301234" but not by "234". An empty party number matches every call. A party that
        // already has a call is passed over.
        if (party.Listening && !busy && digits.size() >= party.Number.size() &&
            digits.compare(digits.size() - party.Number.size(), party.Number.size(), party.Number) == 0) {
            return socket;
        }
    }
    return -1;
}

// A negative socket stands for a call without a party and sends nothing, so callers needn't check.
// MSG_NOSIGNAL keeps a party that has closed its end from raising SIGPIPE.
void CapiSimulator::SendToParty(int socket, std::uint8_t kind, const std::vector<std::uint8_t>& payload) {
    if (socket < 0) {
        return;
    }
    const std::vector<std::uint8_t> frame = EncodeFarEndFrame(kind, payload);
    [[maybe_unused]] const ssize_t sent = ::send(socket, frame.data(), frame.size(), MSG_NOSIGNAL);
}

void CapiSimulator::Dial(const CapiMessage& message) {
    const int controller = static_cast<int>(message.Address & 0x7F);
    // Taken before the controller check, so a preset value is used up by this request even if the
    // controller is invalid, and takes precedence over that error.
    std::uint16_t info = TakeInfo(CapiCmdConnect);
    if (info == 0 && (controller < 1 || controller > active_.Controllers)) {
        info = InfoIllegalController;
    }
    CapiMessage conf;
    conf.Command = CapiCmdConnect;
    conf.Subcommand = CapiConf;
    conf.Number = message.Number;
    conf.Info = info;
    // Values from 0x100 up refuse the request: no call is created and the address is returned as
    // it came. A smaller nonzero value is reported in the confirmation, but dialling goes on.
    if (info >= 0x100) {
        conf.Address = message.Address;
        Queue(conf);
        return;
    }
    Call call;
    // The controller sits in the low byte and a running call number in the next: controller 2 and
    // number 3 give 0x0302. The number wraps after 256 calls.
    call.Plci = static_cast<std::uint32_t>(controller) | (nextPlci_++ & 0xFF) << 8;
    call.Controller = controller;
    call.FromServer = true;
    call.State = Stage::Dialling;
    call.Protocols = message.BProtocol;
    conf.Address = call.Plci;
    // Queued before anything else about the call, because the application learns the PLCI from
    // this confirmation and needs it to understand a disconnect indication that may follow
    // directly.
    Queue(conf);
    // The new call isn't in calls_ yet, so with two channels and one call in place the count is 1
    // and dialling proceeds.
    const bool full = CallsOn(controller) >= active_.BChannels;
    call.Party = full ? -1 : PartyForNumber(NumberDigits(message.CalledPartyNumber, false));
    if (call.Party < 0) {
        // Even a call that fails at once is stored, so that the DISCONNECT_RESP for it finds an
        // entry to remove.
        calls_[call.Plci] = call;
        ClearCall(call.Plci, full ? ReasonNoChannel : ReasonUnallocatedNumber, false);
        return;
    }
    CapiCallDetails details;
    details.Called = NumberDigits(message.CalledPartyNumber, false);
    details.Calling = NumberDigits(message.CallingPartyNumber, true);
    details.Cip = message.CipValue;
    details.Bc = CapiStructContents(message.Bc);
    details.Hlc = CapiStructContents(message.Hlc);
    SetProtocols(details, message.BProtocol);
    SendToParty(call.Party, FarOffered, FormatCallDetails(details));
    calls_[call.Plci] = call;
}

void CapiSimulator::Accept(Call& call, const CapiMessage& message) {
    // Any nonzero Reject refuses the call. The party is told first and then detached, which frees
    // it for another call while this one waits for DISCONNECT_RESP.
    if (message.Reject != 0) {
        SendToParty(call.Party, FarReject, FarEndValue(message.Reject));
        call.Party = -1;
        ClearCall(call.Plci, 0, false);
        return;
    }
    call.Protocols = message.BProtocol;
    // Only the signalling connection is up here; the data channel follows after
    // CONNECT_ACTIVE_RESP.
    call.State = Stage::Connected;
    QueueIndication(CapiCmdConnectActive, call.Plci);
}

void CapiSimulator::SendData(Call& call, const CapiMessage& message) {
    // The data are copied into a frame and sent before PutMessage returns, even when the
    // confirmation comes later.
    if (message.Data != nullptr && message.DataLength > 0) {
        SendToParty(call.Party, FarData, std::vector<std::uint8_t>(message.Data, message.Data + message.DataLength));
    }
    const Clock::time_point now = Clock::now();
    Clock::time_point due = now;
    // Each byte takes 125 microseconds: two blocks of 160 bytes put together are due after 20 and
    // 40 ms. Starting from the later of LineFree and now queues blocks behind each other without
    // letting idle time count as credit. Other B1 values are due at once.
    if (call.Protocols.B1 == 1) {
        // Transparent: the line takes 8 samples a millisecond.
        call.LineFree = std::max(call.LineFree, now) + std::chrono::microseconds(125 * message.DataLength);
        due = call.LineFree;
    }
    // While the party holds data, only the handle is kept; the confirmation waits for the
    // FarHoldData frame that ends the hold.
    if (call.Held) {
        call.HeldHandles.push_back(message.DataHandle);
        return;
    }
    pending_.emplace(due, PendingConfirmation{NcciOf(call.Plci), message.DataHandle, TakeInfo(CapiCmdDataB3)});
    // Confirms a block that is already due without waiting for the poll thread. For a later one,
    // the wake makes Run work out its timeout again, since it may be sleeping past the due time.
    FlushConfirmations();
    Wake();
}

void CapiSimulator::FlushConfirmations() {
    const Clock::time_point now = Clock::now();
    // Entries are ordered by due time, so the loop can stop at the first one still in the future.
    while (!pending_.empty() && pending_.begin()->first <= now) {
        const PendingConfirmation done = pending_.begin()->second;
        pending_.erase(pending_.begin());
        CapiMessage conf;
        conf.Command = CapiCmdDataB3;
        conf.Subcommand = CapiConf;
        conf.Address = done.Ncci;
        conf.DataHandle = done.Handle;
        conf.Info = done.Info;
        // A confirmation whose call has been removed meanwhile is discarded.
        if (FindCall(done.Ncci) != nullptr) {
            Queue(conf);
        }
    }
}

int CapiSimulator::NextWaitMs() const {
    if (pending_.empty()) {
        return 100;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pending_.begin()->first - Clock::now());
    // The cast cuts off fractions, so one is added: 19.4 ms left gives 20, and the thread doesn't
    // wake just short of the due time and spin. Overdue entries give 0 or 1, and 100 is the
    // ceiling.
    return static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 100));
}

// The network clears the call: the data channel first when it is up.
void CapiSimulator::ClearCall(std::uint32_t plci, std::uint16_t reason, bool b3Up) {
    if (b3Up) {
        QueueIndication(CapiCmdDisconnectB3, NcciOf(plci));
    }
    // Only queues indications and leaves the call in calls_ until DISCONNECT_RESP. Callers have
    // already set Party to -1, so later frames from that socket no longer reach this call.
    CapiMessage ind;
    ind.Command = CapiCmdDisconnect;
    ind.Subcommand = CapiInd;
    ind.Address = plci;
    ind.Reason = reason;
    Queue(ind);
}

void CapiSimulator::QueueIndication(std::uint8_t command, std::uint32_t address) {
    CapiMessage ind;
    ind.Command = command;
    ind.Subcommand = CapiInd;
    ind.Address = address;
    Queue(ind);
}

// Reached from CONNECT_B3_REQ on calls the application dialled and from an accepting
// CONNECT_B3_RESP on calls a party placed. From DataUp on, data from the party are passed up, and
// clearing the call also reports the data channel down.
void CapiSimulator::DataChannelUp(Call& call) {
    QueueIndication(CapiCmdConnectB3Active, NcciOf(call.Plci));
    call.State = Stage::DataUp;
    CapiCallDetails protocols;
    SetProtocols(protocols, call.Protocols);
    SendToParty(call.Party, FarAnswer, FormatCallDetails(protocols));
}

void CapiSimulator::RefuseUnknown(const CapiMessage& message) {
    CapiMessage conf;
    conf.Command = message.Command;
    conf.Subcommand = CapiConf;
    conf.Number = message.Number;
    conf.Address = message.Address;
    conf.Info = InfoIllegalIdentifier;
    // Carried along so that a refused DATA_B3_REQ can be matched to its block.
    conf.DataHandle = message.DataHandle;
    Queue(conf);
}

void CapiSimulator::HandleRequest(const CapiMessage& message) {
    const int key = MessageKey(message.Command, message.Subcommand);
    // LISTEN and CONNECT requests are handled before the call lookup because their address names a
    // controller, not a call.
    if (key == MessageKey(CapiCmdListen, CapiReq)) {
        listenMasks_[static_cast<int>(message.Address & 0x7F)] = message.CipMask;
        Confirm(message, message.Address);
        return;
    }
    if (key == MessageKey(CapiCmdConnect, CapiReq)) {
        Dial(message);
        return;
    }
    Call* call = FindCall(message.Address);
    if (call == nullptr) {
        // Only a request is owed a confirmation; a response for a call that is gone is ignored.
        if (message.Subcommand == CapiReq) {
            RefuseUnknown(message);
        }
        return;
    }
    switch (key) {
    case MessageKey(CapiCmdAlert, CapiReq):
        Confirm(message, call->Plci);
        break;
    case MessageKey(CapiCmdConnect, CapiResp):
        Accept(*call, message);
        break;
    case MessageKey(CapiCmdConnectActive, CapiResp):
        // On a call placed by a party the simulator opens the data channel itself; on a call the
        // application dialled, it waits for CONNECT_B3_REQ.
        if (!call->FromServer) {
            QueueIndication(CapiCmdConnectB3, NcciOf(call->Plci));
        }
        break;
    case MessageKey(CapiCmdConnectB3, CapiReq):
        Confirm(message, NcciOf(call->Plci));
        DataChannelUp(*call);
        break;
    case MessageKey(CapiCmdConnectB3, CapiResp):
        if (message.Reject == 0) {
            DataChannelUp(*call);
        }
        break;
    case MessageKey(CapiCmdDataB3, CapiReq):
        SendData(*call, message);
        break;
    case MessageKey(CapiCmdDataB3, CapiResp):
        // Releases the buffer the indication pointed to, so the application must not read the data
        // after this response.
        call->Delivered.erase(message.DataHandle);
        break;
    case MessageKey(CapiCmdDisconnectB3, CapiReq):
        Confirm(message, NcciOf(call->Plci));
        QueueIndication(CapiCmdDisconnectB3, NcciOf(call->Plci));
        // Back from DataUp, so a later disconnect doesn't report the data channel down a second
        // time.
        call->State = Stage::Connected;
        break;
    case MessageKey(CapiCmdDisconnect, CapiReq):
        Confirm(message, call->Plci);
        SendToParty(call->Party, FarHangUp, FarEndValue(ReasonNormalClearing));
        call->Party = -1;
        ClearCall(call->Plci, 0, call->State == Stage::DataUp);
        break;
    case MessageKey(CapiCmdDisconnect, CapiResp):
        // Frees the channel and the PLCI, together with any delivered data still unanswered.
        calls_.erase(call->Plci);
        break;
    default:
        break;
    }
}

// Offers the call on the lowest-numbered controller that listens for its service and has a free
// channel.
void CapiSimulator::PlaceCallFromParty(int socket, const CapiCallDetails& details) {
    for (int controller = 1; controller <= active_.Controllers; ++controller) {
        const auto mask = listenMasks_.find(controller);
        // Bit 0 of the mask accepts every service, the other bits one each: for Cip 4 the test
        // value is 0x11, so masks 0x01 and 0x10 match and 0x02 doesn't.
        const bool listens = mask != listenMasks_.end() && (mask->second & (1u | 1u << details.Cip)) != 0;
        if (!listens || CallsOn(controller) >= active_.BChannels) {
            continue;
        }
        Call call;
        call.Plci = static_cast<std::uint32_t>(controller) | (nextPlci_++ & 0xFF) << 8;
        call.Controller = controller;
        call.Party = socket;
        CapiMessage ind;
        ind.Command = CapiCmdConnect;
        ind.Subcommand = CapiInd;
        ind.Address = call.Plci;
        ind.CipValue = details.Cip;
        ind.CalledPartyNumber = NumberStruct({0x81}, details.Called);
        std::vector<std::uint8_t> callingHead{details.CallingType};
        // A negative value means there is no presentation octet, and the digits follow the type
        // octet directly.
        if (details.Presentation >= 0) {
            callingHead.push_back(static_cast<std::uint8_t>(details.Presentation));
        }
        ind.CallingPartyNumber = NumberStruct(callingHead, details.Calling);
        ind.CalledPartySubaddress = MakeCapiStruct(details.CalledSubaddress);
        ind.CallingPartySubaddress = MakeCapiStruct(details.CallingSubaddress);
        ind.Bc = MakeCapiStruct(details.Bc);
        ind.Llc = MakeCapiStruct(details.Llc);
        ind.Hlc = MakeCapiStruct(details.Hlc);
        calls_[call.Plci] = call;
        Queue(ind);
        return;
    }
    // Sent both when no controller listens for the service and when those that do have no free
    // channel.
    SendToParty(socket, FarReject, FarEndValue(ReasonNoChannel));
}

void CapiSimulator::HandleFrame(int socket, const CapiFarEndFrame& frame) {
    Party& party = parties_[socket];
    // A party has at most one call. Clearing sets Party to -1, so a null `call` here means the
    // party is free.
    const auto own = std::ranges::find_if(calls_, [&](const auto& entry) { return entry.second.Party == socket; });
    Call* call = own != calls_.end() ? &own->second : nullptr;
    switch (frame.Kind) {
    case FarListen:
        party.Number.assign(frame.Payload.begin(), frame.Payload.end());
        party.Listening = true;
        break;
    case FarCall:
        // A party already in a call can't place another; the frame is ignored.
        if (call == nullptr) {
            PlaceCallFromParty(socket, ParseCallDetails(frame.Payload));
        }
        break;
    case FarNextInfo:
        if (frame.Payload.size() >= 3) {
            // The command byte, then the info with its low byte first: 02 01 20 makes the next
            // CONNECT_REQ report 0x2001. A second frame for the same command replaces the first.
            nextInfo_[frame.Payload[0]] = static_cast<std::uint16_t>(frame.Payload[1] | frame.Payload[2] << 8);
        }
        break;
    case FarAnswer:
        // Only an answer to a call the application dialled counts; a repeated one finds the state
        // changed and does nothing.
        if (call != nullptr && call->State == Stage::Dialling) {
            call->State = Stage::Connected;
            QueueIndication(CapiCmdConnectActive, call->Plci);
        }
        break;
    case FarReject:
    case FarHangUp:
        if (call != nullptr) {
            call->Party = -1;
            ClearCall(call->Plci, frame.Value(), call->State == Stage::DataUp);
        }
        break;
    case FarHoldData:
        if (call != nullptr) {
            // An empty payload or a zero first byte ends the hold.
            call->Held = !frame.Payload.empty() && frame.Payload[0] != 0;
            // While holding, the loop runs over an empty list. On release the handles are taken
            // out of the call and become due at once, so the flush at the end of Run's pass
            // confirms them.
            for (const std::uint16_t handle : call->Held ? std::vector<std::uint16_t>() : std::exchange(call->HeldHandles, {})) {
                pending_.emplace(Clock::now(), PendingConfirmation{NcciOf(call->Plci), handle, 0});
            }
        }
        break;
    case FarData:
        if (call != nullptr && call->State == Stage::DataUp && call->Delivered.size() < DeliveredMax) {
            const std::uint16_t handle = call->NextHandle++;
            // The indication carries a pointer, not the bytes, so the data must stay here until
            // DATA_B3_RESP. The pointer is taken only after the payload has been copied in, since
            // the assignment allocates.
            std::vector<std::uint8_t>& data = call->Delivered[handle];
            data = frame.Payload;
            CapiMessage ind;
            ind.Command = CapiCmdDataB3;
            ind.Subcommand = CapiInd;
            ind.Address = NcciOf(call->Plci);
            ind.Data = data.data();
            ind.DataLength = static_cast<std::uint16_t>(data.size());
            ind.DataHandle = handle;
            Queue(ind);
        }
        break;
    default:
        break;
    }
}

void CapiSimulator::DropParty(int socket) {
    for (auto& [plci, call] : calls_) {
        if (call.Party == socket) {
            call.Party = -1;
            // ClearCall only queues messages and doesn't change calls_, so the iteration stays
            // valid.
            ClearCall(plci, ReasonNormalClearing, call.State == Stage::DataUp);
        }
    }
    parties_.erase(socket);
    ::close(socket);
}

void CapiSimulator::ReadParty(int socket) {
    std::uint8_t buffer[4096];
    const ssize_t count = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
    // Zero bytes mean the party has closed the connection. A read that would merely block isn't an
    // error and leaves the party in place.
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        DropParty(socket);
        return;
    }
    if (count < 0) {
        return;
    }
    Party& party = parties_[socket];
    // TCP keeps no frame boundaries, so bytes are collected across reads: one read may end inside
    // a frame or bring several, which the loop below takes one by one.
    party.Received.insert(party.Received.end(), buffer, buffer + count);
    CapiFarEndFrame frame;
    bool broken = false;
    while (TakeFarEndFrame(parties_[socket].Received, frame, broken)) {
        HandleFrame(socket, frame);
        ++framesHandled_;
    }
    // Frames taken before the broken one have already been handled; the stream can't be followed
    // beyond it, so the party is dropped as if it had hung up.
    if (broken) {
        DropParty(socket);
    }
}

void CapiSimulator::AcceptParty() {
    const int socket = ::accept(listener_, nullptr, nullptr);
    if (socket >= 0) {
        // A new party can place calls at once but can't be dialled until its FarListen frame gives
        // a number.
        parties_[socket] = Party{};
    }
}

void CapiSimulator::Run() {
    for (;;) {
        std::vector<pollfd> watched;
        int wait = 0;
        {
            std::lock_guard guard(lock_);
            if (stop_) {
                return;
            }
            // The order matters: the wake pipe is entry 0, the listener entry 1, and the parties
            // start at 2, as the checks after the poll assume.
            watched.push_back({wakeRead_, POLLIN, 0});
            watched.push_back({listener_, POLLIN, 0});
            for (const auto& [socket, party] : parties_) {
                watched.push_back({socket, POLLIN, 0});
            }
            // Worked out under the lock, while the poll itself runs without it so that application
            // calls aren't blocked during the wait.
            wait = NextWaitMs();
        }
        ::poll(watched.data(), watched.size(), wait);
        std::lock_guard guard(lock_);
        if (stop_) {
            return;
        }
        char drained[16];
        // Empties the pipe, which doesn't block; a byte left behind would make every following
        // poll return at once.
        while (::read(wakeRead_, drained, sizeof drained) > 0) {
        }
        if ((watched[1].revents & POLLIN) != 0) {
            AcceptParty();
        }
        for (std::size_t i = 2; i < watched.size(); ++i) {
            // The list dates from before the poll, so a party may have been dropped since; the
            // lookup keeps ReadParty from creating an entry for a closed socket.
            if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && parties_.contains(watched[i].fd)) {
                ReadParty(watched[i].fd);
            }
        }
        FlushConfirmations();
    }
}
