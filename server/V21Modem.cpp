/*
 * Joins the V.21 transmitter and receiver to the CAPI line and the connection table. Received
 * samples are gathered into blocks of 320, demodulated, and passed on by Signal as characters or
 * changes of the connection state. Blocks from the core go to the transmitter, whose samples leave
 * through V21SendRaw, and confirmations from the line drive its pacing. V21Start must run before
 * each call, as the one modem object is reused.
 */
#include "server/V21Modem.h"

#include "server/CapiLine.h"
#include "server/DeviceConnection.h"
#include "server/LineConnectionTable.h"
#include "server/ServerLog.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/V21Receiver.h"
#include "server/V21Transmitter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// All modem state is process-wide: one V.21 call at a time.
struct V21Modem {
    V21Transmitter Transmitter;
    V21Receiver Receiver;
    std::array<std::uint8_t, V21BlockSamples> Accumulator{};
    // Samples waiting in Accumulator; between calls of V21Receive it stays in 0..319.
    int Filled = 0;
};

V21Modem* gModem = new V21Modem; // never destroyed: the receive thread may outlive the exit

const V21Transmitter::RawSink SendRaw = [](const std::uint8_t* samples, int length, int handle) {
    V21SendRaw(samples, length, handle);
};

void Signal(int connectionId, int signal) {
    if (signal >= 0) {
        const std::uint8_t character = static_cast<std::uint8_t>(signal);
        RouteReceivedData(connectionId, &character, 1, 0);
    } else if (signal == V21CarrierPresent) {
        ServerLog("%d V21-Träger da\n", connectionId);
        gLineConnectionTable.ChangeConnectionState(connectionId, Connected, 0);
    } else if (signal == V21CarrierAbsent) {
        // The receiver repeats this signal for each quiet block, so only a connected call is
        // logged and set back.
        if (gLineConnectionTable.GetConnectionState(connectionId) == Connected) {
            ServerLog("%d V21-träger weg\n", connectionId);
            gLineConnectionTable.ChangeConnectionState(connectionId, B_ConnectPending, 0);
        }
    } else if (signal == V21ParityError) {
        ServerLog("%d V21-Paritätsfehler\n", connectionId);
    }
}

} // namespace

void V21Start(int mode) {
    ServerLog("V21Start %d\n", mode);
    V21Modem& modem = *gModem;
    modem.Receiver = V21Receiver{};
    modem.Filled = 0;
    modem.Transmitter.Start(SendRaw);
}

// An accepted block is confirmed to the core either here at once or later from V21SendConfirmed. A
// refused block gets no confirmation, only the false result.
bool V21Send(int connectionId, const std::uint8_t* data, int length, int handle) {
    const V21Transmitter::Offer offer = gModem->Transmitter.OfferBlock(data, length, handle);
    if (!offer.Accepted) {
        ServerLog("****** V21 Tx Overrun ****************\n");
        return false;
    }
    if (offer.Confirmed) {
        DataBlockConfirmed(connectionId, handle, 0);
    }
    return true;
}

void V21SendConfirmed(int connectionId, int) {
    // The transmitter itself knows which block the quarter belonged to, so the handle passed in is
    // not used. A negative result means there is nothing to confirm to the core yet.
    const int confirmed = gModem->Transmitter.QuarterConfirmed(SendRaw);
    if (confirmed >= 0) {
        DataBlockConfirmed(connectionId, confirmed, 0);
    }
}

// Pieces of any length may come in. With pieces of 200 samples, the second supplies 120 to
// complete a block and leaves 80 for the next.
void V21Receive(int connectionId, const std::uint8_t* samples, int length) {
    V21Modem& modem = *gModem;
    while (length > 0) {
        const int taken = std::min(length, V21BlockSamples - modem.Filled);
        std::memcpy(modem.Accumulator.data() + modem.Filled, samples, static_cast<std::size_t>(taken));
        modem.Filled += taken;
        samples += taken;
        length -= taken;
        if (modem.Filled < V21BlockSamples) {
            return;
        }
        modem.Filled = 0;
        int state = modem.Transmitter.State();
        const V21BlockSignals signals = modem.Receiver.ProcessBlock(modem.Accumulator.data(), state);
        // The receiver may have switched the transmit state. It is stored before the signals go
        // out, so whatever they trigger already finds the transmitter in its new state.
        modem.Transmitter.SetState(state);
        for (int i = 0; i < signals.Count; ++i) {
            Signal(connectionId, signals.Values[static_cast<std::size_t>(i)]);
        }
    }
}

void V21SendRaw(const std::uint8_t* samples, int length, int handle) {
    const int id = gLineConnectionTable.GetV21ConnectionId();
    if (id == -1) {
        return;
    }
    const bool debug = (gServerOptions.DebugMask & 0x40) != 0;
    if (debug) {
        ServerLog("CAPI_PUT_CMSG(DATA_B3_REQ)\n");
    }
    const std::uint16_t info =
        CapiPutData(static_cast<std::uint32_t>(gLineConnectionTable.GetNcci(id)), samples, length, handle);
    if (debug) {
        ServerLog("CAPI_ERROR(%u)\n", unsigned(info));
    }
}
