/*
 * Drives a modem on a serial port with AT commands and carries the data of one call at a time. A
 * single thread reads the port and moves step_ along, through OnText when characters came and
 * through OnTimeout when waitTime_ ran out. Steps 0 to 6 initialise the modem, 8 is idle, 9
 * ringing, 10 to 14 dialling, 15 connected and 16 hanging up; 4 is a dead end after a failure.
 * Dial and HangUp come from outside and only start a change, which the thread then completes. They
 * share lock_ with the thread, and each change of a call is reported to gLineConnectionTable.
 */
#include "server/HayesModem.h"

#include "server/AnalogDialing.h"
#include "server/LineConnectionTable.h"
#include "server/ServerLog.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"

#include <chrono>
#include <cstring>
#include <vector>

std::unique_ptr<HayesModem> gHayesModem;

namespace {

// Lets HayesModemPresent answer from another thread without touching gHayesModem while it is being
// built or destroyed.
std::atomic<bool> gModemPresent{false};

} // namespace

// Bytes for the core, handed over after the modem's lock is released.
struct HayesModem::Delivery {
    int ConnectionId = -1;
    std::vector<std::uint8_t> Bytes;
};

namespace {

constexpr std::uint32_t ModemTrace = 0x200;
constexpr std::size_t TraceWidth = 53;
constexpr int IdleWait = 1100;
constexpr const char* Ok = "OK\r\n";

bool Tracing() {
    return (gServerOptions.DebugMask & ModemTrace) != 0;
}

CommSettings ModemSettings(std::uint32_t typeFlags) {
    CommSettings settings;
    settings.BaudRate = 57600;
    settings.CtsFlow = true;
    settings.DsrSensitive = (typeFlags & HayesModem::FlagDsrIgnored) == 0;
    settings.AbortOnError = true;
    return settings;
}

bool Holds(const std::uint8_t* data, int length, const char* text) {
    return std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length))
               .find(text) != std::string_view::npos;
}

} // namespace

HayesModem::HayesModem(const std::string& devicePath, int comPort, std::uint16_t& error,
                       std::uint32_t typeFlags)
    : typeFlags_(typeFlags) {
    // Stands for a failed open unless NotOpened replaces it below; it becomes 0 only once the
    // thread runs.
    error = 0x1108;
    ServerLog("Com%d öffnen für Modem Typ-Flags:$%x\r\n", comPort, unsigned(typeFlags));
    const CommPort::OpenResult opened = port_.Open(devicePath, ModemSettings(typeFlags));
    if (opened != CommPort::OpenResult::Opened) {
        ServerLog("Modem: %s konnte nicht geöffnet werden\n", devicePath.c_str());
        if (opened == CommPort::OpenResult::NotOpened) {
            error = 0x102;
        }
        return;
    }
    // Set before the thread starts, since its first timeout acts on step_.
    step_ = 0;
    number_.clear();
    thread_ = std::thread([this] { EventThread(); });
    error = 0;
}

HayesModem::~HayesModem() {
    port_.SetDtr(false);
    port_.SetRts(false);
    // Ends the read the thread is waiting in, so the join can return; the port is closed only
    // after that, because the thread uses it to the end.
    port_.Stop();
    if (thread_.joinable()) {
        thread_.join();
    }
    port_.Close();
}

std::uint32_t HayesModem::TypeFlags() const {
    // The event thread may still add FlagCdAlwaysOn when the initialisation ends.
    std::lock_guard guard(lock_);
    return typeFlags_;
}

std::uint16_t HayesModem::Dial(int connectionId, const std::string& dialText) {
    std::lock_guard guard(lock_);
    // Only the idle step takes a dial order, so a modem still initialising, ringing or in a call
    // refuses it.
    if (step_ != 8) {
        ServerLog("Modem nicht frei; Status: %d\n", step_.load());
        return NotIdle;
    }
    // Checked before the modem leaves idle: a refused dial leaves no call behind.
    const AnalogNumber number = SplitAnalogNumber(connectionId, dialText);
    const std::string whole = number.Prefix + number.Number;
    if (whole.size() > NumberMax || whole.empty()) {
        return BadNumber;
    }
    step_ = 10;
    connectionId_ = connectionId;
    hangUpRequested_ = false;
    receivedCount_ = 0;
    number_ = whole;
    // The number does not go out yet: OnText sends it with ATDT once the modem has answered this
    // command with OK.
    Send("at\r");
    gLineConnectionTable.ChangeConnectionState(connectionId_, D_ConnectPending, 0);
    return 0;
}

void HayesModem::HangUp(std::uint32_t reason) {
    std::lock_guard guard(lock_);
    HangUpLocked(reason);
}

// Starts the hang-up without changing step_, and expects lock_ to be held. Callers that know the
// call is over set step 16 themselves; after a HangUp from outside, the connected step waits for
// the carrier to go. Clearing number_ also stops a dial that is still waiting for its OK, which
// then ends with BadNumber.
void HayesModem::HangUpLocked(std::uint32_t reason) {
    if (step_ == 8) {
        return;
    }
    number_.clear();
    hangUpRequested_ = true;
    ServerLog("Modem Disco Req wegen %u\n", unsigned(reason));
    port_.SetDtr(false);
    if (connectionId_ != -1 && step_ >= 10) {
        ConnectionStateChanged(connectionId_, B_DisconnectPending, reason);
    }
}

int HayesModem::ModemTx(const std::uint8_t* data, int length, bool fromCore) {
    if (Tracing()) {
        const std::vector<std::string> lines = ModemTraceLines(data, length, TraceWidth);
        const std::string shown = lines[0] + (lines.size() > 1 ? "..." : "");
        ServerLog("ModemTx: #%d: %s\r\n", length, shown.c_str());
    }
    // Data from the core passes only while connected; the modem's own commands come with fromCore
    // false and skip this test.
    if (fromCore && step_ != 15) {
        return NotConnected;
    }
    // Once a hang-up is requested, anything of two or more bytes is dropped and reported as 0; a
    // single byte still goes out.
    if (hangUpRequested_ && length >= 2) {
        return 0;
    }
    return port_.Write(data, static_cast<std::size_t>(length), BufferSize);
}

void HayesModem::Send(const std::string& text) {
    ModemTx(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size()), false);
}

std::uint32_t HayesModem::ReadStatus() {
    std::uint32_t status = port_.ModemStatus();
    // For a modem whose DSR is not to be relied on the bit is forced on, so no later test can take
    // it for switched off.
    if ((typeFlags_ & FlagDsrIgnored) != 0) {
        status |= ModemDsrOn;
    }
    return status;
}

bool HayesModem::Cd() const {
    return (modemStatus_ & ModemCdOn) != 0;
}

void HayesModem::CheckCarrierDetect() {
    // Called at the end of the initialisation, when no call exists: a carrier shown now says
    // nothing about a connection. The flag lets step 15 finish a hang-up without waiting for the
    // carrier to drop.
    if (Cd()) {
        typeFlags_ |= FlagCdAlwaysOn;
        ServerLog("Modem: Achtung: CD immer aktiv=>Trennen nicht kontrollierbar!\n");
    }
}

void HayesModem::LogReceived(const std::uint8_t* data, int length) {
    for (const std::string& line : ModemTraceLines(data, length, TraceWidth)) {
        ServerLog("%s\n", line.c_str());
    }
}

void HayesModem::EventThread() {
    for (;;) {
        int wait = 0;
        {
            // Held only for the copy; holding it through the read would block Dial and HangUp for
            // the whole wait.
            std::lock_guard guard(lock_);
            wait = waitTime_;
        }
        // One byte of the buffer stays free for the 0 written behind the text below.
        const int got = port_.ReadWithin(receiveBuffer_, static_cast<int>(BufferSize) - 1, wait);
        if (got == CommPort::ReadStopped) {
            if (port_.HungUp()) {
                OnHangUp();
            }
            break;
        }
        if (got == CommPort::ReadAborted) {
            HandleAbort();
            continue;
        }
        Delivery delivery;
        {
            std::lock_guard guard(lock_);
            const std::uint32_t status = ReadStatus();
            const bool changed = status != modemStatus_;
            modemStatus_ = status;
            const bool dsr = (status & ModemDsrOn) != 0;
            // The modem counts as gone when CTS and DSR are both off, or when DSR alone is off
            // while ringing or in a call. With CTS on and DSR off, initialisation and idle go on.
            if ((status & (ModemCtsOn | ModemDsrOn)) == 0 || (!dsr && step_ > 8)) {
                // An unchanged status was handled when it first appeared; nothing is sent or
                // counted until a line comes back.
                if (!changed) {
                    continue;
                }
                ServerLog("Modem: Dsr-aus Ereign $%x V24-Status:$%x Status %d\n", 0u, unsigned(status),
                          step_.load());
                if (!dsr) {
                    // LeaveCall looks at step_ to decide whether a connection must be ended, so it
                    // runs before step 7 is set. From step 7 the next timeout raises DTR and
                    // starts the initialisation anew.
                    if (step_ > 8) {
                        LeaveCall();
                    }
                    step_ = 7;
                }
                continue;
            }
            if ((status & ModemRingOn) != 0) {
                waitTime_ = 100;
                step_ = 9;
                // Each ring signal renews the count. At 100 ms a timeout, 50 timeouts without one,
                // about 5 seconds, bring the modem back to idle.
                ringCount_ = 50;
            }
            if (got == 0) {
                if (Tracing() && changed) {
                    ServerLog("Modem: Timeout V24-Status:$%x Stat:%d\n", unsigned(status), step_.load());
                }
                OnTimeout();
            } else {
                receiveBuffer_[got] = 0;
                if (Tracing()) {
                    ServerLog("Modem: Ereign:%ld Error:%ld V24-Status: $%x Status: %u AnzZeichen:%u\n", 1L,
                              0L, unsigned(status), unsigned(step_.load()), unsigned(got));
                    LogReceived(receiveBuffer_, got);
                }
                OnText(receiveBuffer_, got, delivery);
            }
        }
        // Runs outside lock_, so the core's handling of the data does not hold up Dial or HangUp
        // on other threads.
        if (!delivery.Bytes.empty()) {
            RouteReceivedData(delivery.ConnectionId, delivery.Bytes.data(),
                              static_cast<int>(delivery.Bytes.size()), 0);
        }
    }
}

// A line break: before a call the modem is reset by dropping DTR, during a call it is hung up.
// Without DSR the call is left and the thread waits until DSR comes back.
void HayesModem::HandleAbort() {
    std::unique_lock guard(lock_);
    const std::uint32_t status = ReadStatus();
    modemStatus_ = status;
    ServerLog("Modem: Fehler:%d v24Ereign:$%x V24-Status: $%x CTS:$%x DSR:$%x\n", 0x10, 0x40u,
              unsigned(status), unsigned(status & ModemCtsOn), unsigned(status & ModemDsrOn));
    if ((status & ModemDsrOn) != 0) {
        // Below step 10 no call exists: DTR stays low for the 500 ms until the timeout of step 7
        // raises it and restarts the initialisation.
        if (step_ < 10) {
            step_ = 7;
            port_.SetDtr(false);
            waitTime_ = 500;
        } else {
            HangUpLocked(LineBreak);
            step_ = 16;
        }
        return;
    }
    LeaveCall();
    step_ = 0;
    // The wait for DSR may last long, and Dial and HangUp must be able to get the lock meanwhile.
    guard.unlock();
    if (!port_.WaitForStatusChange(ModemDsrOn)) {
        return;
    }
    ServerLog("Modem: Ereignis $%x\n", unsigned(ModemDsrOn));
    port_.SetDtr(true);
}

// The port hung up (the modem's line dropped, its adapter unplugged): a call ends as with a
// lost carrier and the modem takes no more dial orders.
void HayesModem::OnHangUp() {
    std::lock_guard guard(lock_);
    ServerLog("Modem: Schnittstelle getrennt, Status %d\n", step_.load());
    if (step_ > 9 && connectionId_ != -1) {
        gLineConnectionTable.EndConnection(connectionId_, CarrierLost);
        connectionId_ = -1;
    }
    // No timeout or text leads out of step 4, and Dial accepts only step 8.
    step_ = 4;
}

void HayesModem::LeaveCall() {
    waitTime_ = IdleWait;
    // Leaves step_ alone; the callers set the next step afterwards. While ringing there is no
    // connection to end, so only the wait time changes.
    if (step_ > 9) {
        port_.SetDtr(false);
        gLineConnectionTable.EndConnection(connectionId_, DsrDropped);
        connectionId_ = -1;
    }
}

// Step 16 after `waitTime` ms.
void HayesModem::Clear(int waitTime) {
    step_ = 16;
    waitTime_ = waitTime;
    gLineConnectionTable.ChangeConnectionState(connectionId_, D_DisconnectPending, 0);
    // The request is fulfilled here; the timeout in step 16 ends the connection and makes the
    // modem idle again.
    hangUpRequested_ = false;
}

void HayesModem::OnTimeout() {
    switch (step_) {
    case 0:
        Send(gServerOptions.ModemPreInitString.empty() ? "at\r" : gServerOptions.ModemPreInitString);
        step_ = 1;
        waitTime_ = 1200;
        break;
    case 1:
    case 2:
        // With the command from step 0, up to three are sent; if step 3 also times out, the modem
        // is given up in step 4.
        step_ = step_ + 1;
        Send("at\r");
        break;
    case 3:
    case 5:
        ServerLog("Modem: Initialisierung hat nicht geklappt\n");
        step_ = 4;
        break;
    case 7:
        port_.SetDtr(true);
        step_ = 0;
        waitTime_ = IdleWait;
        break;
    case 8:
        // Puts back the long wait after steps that shortened it, such as the 100 ms of ringing.
        waitTime_ = IdleWait;
        break;
    case 9:
        if ((modemStatus_ & ModemRingOn) == 0 && --ringCount_ <= 0) {
            step_ = 8;
            ServerLog("Modem: Klingeln Ende\n");
        }
        break;
    case 10:
        // A second try, as the first command may have gone unanswered; another silence in step 11
        // ends the call with NoOk, as does a missing echo of the dial command in step 12.
        step_ = 11;
        Send("at\r");
        waitTime_ = 500;
        break;
    case 11:
    case 12:
        HangUpLocked(NoOk);
        waitTime_ = 500;
        step_ = 16;
        break;
    case 13:
        // The counter starts at 12 and the wait is 10 seconds, so the 13th silent timeout, after
        // about 130 seconds, gives up.
        if (--counter_ < 0) {
            HangUpLocked(NoAnswer);
            waitTime_ = 500;
            step_ = 16;
        }
        break;
    case 14:
        // Some text has come but no carrier yet. From 20 at 300 ms each, the 21st timeout gives up
        // after about 6 seconds; text arriving in this step uses up the same counter.
        if (Cd()) {
            counter_ = 5;
            waitTime_ = 200;
            step_ = 15;
            gLineConnectionTable.ChangeConnectionState(connectionId_, Connected, 0);
        } else if (--counter_ < 0) {
            HangUpLocked(NoCarrier);
            waitTime_ = 500;
            step_ = 16;
        }
        break;
    case 15:
        if (Cd()) {
            // The carrier cannot show the end of this call, so the hang-up finishes at once;
            // otherwise the step waits until dropping DTR has made the carrier go.
            if (hangUpRequested_ && (typeFlags_ & FlagCdAlwaysOn) != 0) {
                Clear(600);
            } else {
                counter_ = 5;
            }
        } else if (hangUpRequested_) {
            Clear(500);
        } else if (--counter_ < 0) {
            HangUpLocked(CarrierLost);
            waitTime_ = 50;
        }
        break;
    case 16:
        // DTR was low for the waiting time, which makes the modem drop the line; it must be high
        // again before the next call.
        port_.SetDtr(true);
        gLineConnectionTable.EndConnection(connectionId_, 0);
        connectionId_ = -1;
        step_ = 8;
        waitTime_ = IdleWait;
        break;
    default:
        break;
    }
}

// Handles what one read brought, with lock_ held. Data of a connected call is only copied into
// delivery, for the thread to pass on after the lock is released.
void HayesModem::OnText(const std::uint8_t* data, int length, Delivery& delivery) {
    const bool ok = Holds(data, length, Ok);
    switch (step_) {
    case 1:
    case 2:
    case 3:
        if (!ok) {
            break;
        }
        if (!gServerOptions.ModemInitString.empty()) {
            Send(gServerOptions.ModemInitString);
            step_ = 5;
        } else {
            CheckCarrierDetect();
            step_ = 8;
        }
        break;
    case 5:
    case 6:
        if (ok) {
            CheckCarrierDetect();
            step_ = 8;
            ServerLog("Modem initialisiert Modemtyp:$%x\n", unsigned(typeFlags_));
        } else if (step_ == 5) {
            step_ = 6;
        } else {
            step_ = 4;
            ServerLog("Modeminitialsierung mit '%s' nicht ok\n", gServerOptions.ModemInitString.c_str());
        }
        break;
    case 10:
    case 11:
        if (!ok) {
            break;
        }
        step_ = 12;
        // Empty when HangUp came after Dial; the short wait then lets the timeout of step 12 close
        // the call.
        if (number_.empty()) {
            HangUpLocked(BadNumber);
            waitTime_ = 50;
        } else {
            Send("ATDT" + number_ + "\r");
            waitTime_ = 1000;
        }
        break;
    case 12: {
        gLineConnectionTable.ChangeConnectionState(connectionId_, D_Connected, 0);
        step_ = 13;
        waitTime_ = 10000;
        counter_ = 12;
        // A quick modem or a busy server gives the echo and the answer in one read: what follows
        // the echoed command line is the answer.
        const auto* echoEnd = static_cast<const std::uint8_t*>(std::memchr(data, '\r', static_cast<std::size_t>(length)));
        // For "ATDT123\r\r\nBUSY\r\n" the rest is "\r\nBUSY\r\n", 8 characters, and is judged as
        // busy at once. The step is already 13, so the call cannot nest any deeper.
        if (echoEnd != nullptr && echoEnd + 1 < data + length) {
            OnText(echoEnd + 1, static_cast<int>(data + length - echoEnd - 1), delivery);
        }
        break;
    }
    case 13:
        if (Cd()) {
            waitTime_ = 200;
            step_ = 15;
            gLineConnectionTable.ChangeConnectionState(connectionId_, Connected, 0);
            counter_ = 5;
            break;
        }
        receivedCount_ += length;
        // Fewer than six characters since the dial order, such as lone line breaks, are not yet an
        // answer.
        if (receivedCount_ < 6) {
            break;
        }
        if (Holds(data, length, "NO CARRIER")) {
            HangUpLocked(AnsweredNoCarrier);
            waitTime_ = 400;
            step_ = 16;
        } else if (Holds(data, length, "BUSY")) {
            HangUpLocked(Busy);
            waitTime_ = 400;
            step_ = 16;
        } else {
            gLineConnectionTable.ChangeConnectionState(connectionId_, B_ConnectPending, 0);
            step_ = 14;
            waitTime_ = 300;
            counter_ = 20;
        }
        break;
    case 14:
        if (--counter_ < 0) {
            HangUpLocked(TooMuchText);
        }
        break;
    case 15:
        delivery.ConnectionId = connectionId_;
        delivery.Bytes.assign(data, data + length);
        break;
    default:
        break;
    }
}

void StartHayesModem() {
    const int port = gServerOptions.ModemComPort;
    if (port <= 0) {
        return;
    }
    std::uint16_t error = 0;
    const std::uint32_t flags = gServerOptions.ModemDsr ? HayesModem::FlagDsrIgnored : 0;
    gHayesModem = std::make_unique<HayesModem>(ComPortPath(port), port, error, flags);
    // The constructor reports failure only through error, so the object exists even without an
    // open port and has to be discarded here.
    if (error != 0) {
        gHayesModem.reset();
    }
    gModemPresent = gHayesModem != nullptr;
}

void StopHayesModem() {
    // Cleared first, so nobody is told the modem is present while its destructor waits for the
    // thread.
    gModemPresent = false;
    gHayesModem.reset();
}

bool HayesModemPresent() {
    return gModemPresent;
}
