/*
 * Drives the ISDN lines through CAPI: it registers the application, dials, answers, sends and
 * hangs up, and turns the messages that come back into state changes in the line connection table.
 * Requests go out through Put under one lock; replies arrive later in the receive thread, where
 * Handle_CAPI_Msg drains the queue into the confirmation and indication handlers. These find the
 * call by PLCI or NCCI, or by message number for a dial. Register before the receive thread starts
 * and release after it has stopped, because it reads the application id without a lock.
 */
#include "server/CapiLine.h"

#include "platform/capi/CapiLibrary.h"
#include "server/CapiIncomingCall.h"
#include "server/ConfiguratorList.h"
#include "server/DeviceConnection.h"
#include "server/LineConnectionTable.h"
#include "server/ServerLog.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/V21Modem.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Seven blocks of 2048 bytes make 14336 per channel. RegisterCAPI adds the base once, so two
// channels ask for 2 * 14336 + 2048 = 30720 bytes. Change it together with the two block limits
// below.
constexpr int MessageBufferPerChannel = 14'336;
constexpr int MessageBufferBase = 2'048;
constexpr int MaxBDataBlocks = 7;
constexpr int MaxBDataLength = 2'048;
constexpr int WaitMs = 100;
constexpr std::uint16_t InfoOutOfPlci = 0x2003;
constexpr std::uint16_t RejectNormalClearing = 2;

std::uint16_t gApplId = 0;
int gControllers = 0;
std::vector<int> gChannels; // B channels per controller, index controller - 1
std::mutex gPutLock;        // every CAPI message put
std::mutex gReceiveLock;    // Handle_CAPI_Msg runs in one thread at a time
std::atomic<bool> gReceiveEnd{false};
std::thread gReceiveThread;

bool Debug(unsigned bits) {
    return (gServerOptions.DebugMask & bits) != 0;
}

const CapiStruct B2ModemConfiguration{0x02, 0x02, 0x00};
// The first byte counts the bytes after it. The six that follow also satisfy IsV110, which skips
// the one that differs from its signature.
const CapiStruct V110BearerCapability{0x06, 0x88, 0x90, 0x21, 0x48, 0x46, 0xBB};
const CapiStruct Cip19BearerCapability{0x02, 0x88, 0x90};
const CapiStruct Cip19HighLayer{0x02, 0x91, 0xA4};

// The address is a controller number, a PLCI or an NCCI, depending on the command. CapiDial passes
// its connection id as the message number, and the CONNECT confirmation brings it back.
CapiMessage Request(std::uint8_t command, std::uint8_t subcommand, std::uint32_t address, std::uint16_t number = 0) {
    CapiMessage message;
    message.Command = command;
    message.Subcommand = subcommand;
    message.Address = address;
    message.Number = number;
    return message;
}

// Fills in the application id, so callers need not set it. A message that cannot be encoded yields
// a nonzero code without reaching the driver, just like a failed put.
std::uint16_t Put(CapiMessage& message) {
    std::lock_guard guard(gPutLock);
    message.ApplId = gApplId;
    std::vector<std::uint8_t> bytes;
    if (!EncodeCapiMessage(message, bytes)) {
        return 0x1108;
    }
    return CapiPutMessage(gApplId, bytes);
}

// A put whose error is logged at debug bit 0x40 as "CAPI_PUT_CMSG(<name>)->ERROR(%u)".
std::uint16_t PutLogged(CapiMessage& message, const char* name) {
    const std::uint16_t info = Put(message);
    if (Debug(0x40)) {
        ServerLog("CAPI_PUT_CMSG(%s)->ERROR(%u)\n", name, unsigned(info));
    }
    return info;
}

// A response that echoes the indication's number and address.
void Respond(const CapiMessage& indication, CapiMessage response = {}) {
    response.Command = indication.Command;
    response.Subcommand = CapiResp;
    response.Number = indication.Number;
    response.Address = indication.Address;
    Put(response);
}

void Disconnect(std::int32_t plci) {
    CapiMessage request = Request(CapiCmdDisconnect, CapiReq, static_cast<std::uint32_t>(plci));
    PutLogged(request, "DISCONNECT_REQ");
}

int ByNcci(const CapiMessage& message) {
    return gLineConnectionTable.FindIdByNcci(static_cast<std::int32_t>(message.Address));
}

// The low 16 bits of an NCCI are its PLCI: $10101 gives $101. This finds the call while its NCCI
// is not yet in the table.
int ByPlciOfNcci(const CapiMessage& message) {
    return gLineConnectionTable.FindIdByPlci(static_cast<std::int32_t>(message.Address & 0xFFFF));
}

CapiBProtocol ProtocolsOf(std::uint16_t b1, std::uint16_t b2, std::uint16_t b3) {
    CapiBProtocol protocol;
    protocol.Present = true;
    protocol.B1 = b1;
    protocol.B2 = b2;
    protocol.B3 = b3;
    if (b2 == 7) {
        protocol.B2Configuration = B2ModemConfiguration;
    }
    return protocol;
}

std::uint16_t ConnectResponse(int connectionId, std::uint16_t reject, const CapiBProtocol& protocol) {
    CapiMessage response =
        Request(CapiCmdConnect, CapiResp, static_cast<std::uint32_t>(gLineConnectionTable.GetPlci(connectionId)));
    response.Reject = reject;
    response.BProtocol = protocol;
    return Put(response);
}

// --- indications ---

void ConnectIndication(const CapiMessage& ind) {
    const auto plci = static_cast<std::int32_t>(ind.Address);
    int id = gLineConnectionTable.FindIdByPlci(plci);
    if (id == -1) {
        id = gLineConnectionTable.AllocateConnectionId(LineIsdn, false);
    }
    if (id == -1) {
        CapiMessage reject;
        reject.Reject = RejectNormalClearing;
        Respond(ind, reject);
        return;
    }
    // AcceptIncomingCall and the connect response read the PLCI, numbers and subaddresses from the
    // table, so all of them are stored before it runs.
    gLineConnectionTable.SetPlci(id, plci);
    gLineConnectionTable.StoreCallingNumber(id, ind.CallingPartyNumber.data());
    gLineConnectionTable.StoreCalledNumber(id, ind.CalledPartyNumber.data());
    const std::uint32_t kind = ClassifyIncomingCall(ind.CipValue, ind.Bc, ind.Llc);
    gLineConnectionTable.SetCipValue(id, kind);
    gLineConnectionTable.StoreCallingSubaddress(id, ind.CallingPartySubaddress.data());
    gLineConnectionTable.StoreCalledSubaddress(id, ind.CalledPartySubaddress.data());
    CapiMessage alert = Request(CapiCmdAlert, CapiReq, ind.Address);
    Put(alert);
    gLineConnectionTable.StoreConnectionState(id, D_ConnectPending);
    // Returns once the call is rejected or its session has registered. A rejected call keeps its
    // entry until DISCONNECT_IND frees it.
    AcceptIncomingCall(id, kind);
    gLineConnectionTable.ChangeConnectionState(id, D_ConnectPending, 0);
}

void ConnectActiveIndication(const CapiMessage& ind) {
    Respond(ind);
    const int id = gLineConnectionTable.FindIdByPlci(static_cast<std::int32_t>(ind.Address));
    if (id == -1) {
        return;
    }
    gLineConnectionTable.ChangeConnectionState(id, D_Connected, 0);
    // PositiveConfirmation sets the flag for a dialled call, so the dialling side opens the B3
    // connection. Without the flag, the call waits for CONNECT_B3_IND from the other end.
    if (gLineConnectionTable.GetInitiator(id)) {
        CapiMessage request = Request(CapiCmdConnectB3, CapiReq, ind.Address);
        Put(request);
    }
}

void DisconnectIndication(const CapiMessage& ind) {
    const std::uint16_t reason = ind.Reason;
    Respond(ind);
    const int id = gLineConnectionTable.FindIdByPlci(static_cast<std::int32_t>(ind.Address));
    if (id != -1) {
        // The state change needs a live entry, so it comes before the entry is freed.
        gLineConnectionTable.ChangeConnectionState(id, Disconnected, reason);
        gLineConnectionTable.FreeConnectionId(id);
    }
}

void ConnectB3Indication(const CapiMessage& ind) {
    // This message brings a new NCCI, so the call is found through its PLCI. Later B3 messages
    // find it by the NCCI stored below.
    const int id = ByPlciOfNcci(ind);
    if (Debug(0x40)) {
        ServerLog("CONNECT_B3_IND NCCI:$%x Id:%d\n", unsigned(ind.Address), id);
    }
    gLineConnectionTable.SetNcci(id, static_cast<std::int32_t>(ind.Address));
    CapiMessage response;
    response.Reject = 0;
    Respond(ind, response);
    if (id != -1) {
        gLineConnectionTable.ChangeConnectionState(id, B_ConnectPending, 0);
    }
}

void ConnectB3ActiveIndication(const CapiMessage& ind) {
    const int id = ByNcci(ind);
    if (id != -1) {
        // The flag changes its role here: until now it told who opens the B3 connection, from now
        // on it tells who clears the call. CapiHangUp sets it again.
        gLineConnectionTable.SetInitiator(id, false);
    }
    Respond(ind);
    if (id == -1) {
        return;
    }
    if (gLineConnectionTable.IsV21Connection(id)) {
        V21Start(0);
    } else {
        gLineConnectionTable.ChangeConnectionState(id, Connected, 0);
    }
}

void DisconnectB3Indication(const CapiMessage& ind) {
    // Looked up before the NCCI is reset to -1, because the search depends on it.
    const int id = ByNcci(ind);
    gLineConnectionTable.SetNcci(id, -1);
    if (Debug(0x40)) {
        ServerLog("B3_DISCO_IND NCCI $%x Con %d Grund:$%x\n", unsigned(ind.Address), id, unsigned(ind.ReasonB3));
    }
    Respond(ind);
    if (id == -1) {
        return;
    }
    // Losing B3 leaves the D channel up, hence D_Connected and not Disconnected. The side that
    // started the hang-up then clears the D channel too, and DISCONNECT_IND frees the entry.
    gLineConnectionTable.ChangeConnectionState(id, D_Connected, 0);
    if (gLineConnectionTable.GetInitiator(id)) {
        Disconnect(gLineConnectionTable.GetPlci(id));
    }
}

// The data is handed on before the response, because CAPI may reuse the block once DATA_B3_RESP is
// put. The response goes out even for an unknown call or an empty block; otherwise unanswered
// blocks would pile up to the registered limit and reception would stall.
void DataB3Indication(const CapiMessage& ind) {
    const int id = ByNcci(ind);
    if (id != -1 && ind.DataLength > 0 && ind.Data != nullptr) {
        if (gLineConnectionTable.IsV21Connection(id)) {
            V21Receive(id, ind.Data, ind.DataLength);
        } else {
            RouteReceivedData(id, ind.Data, ind.DataLength, ind.DataHandle);
        }
    }
    CapiMessage response;
    response.DataHandle = ind.DataHandle;
    Respond(ind, response);
}

void Handle_Indication(const CapiMessage& ind) {
    switch (ind.Command) {
    case CapiCmdConnect: ConnectIndication(ind); break;
    case CapiCmdConnectActive: ConnectActiveIndication(ind); break;
    case CapiCmdDisconnect: DisconnectIndication(ind); break;
    case CapiCmdInfo: Respond(ind); break;
    case CapiCmdConnectB3: ConnectB3Indication(ind); break;
    case CapiCmdConnectB3Active: ConnectB3ActiveIndication(ind); break;
    case CapiCmdDisconnectB3: DisconnectB3Indication(ind); break;
    case CapiCmdDataB3: DataB3Indication(ind); break;
    default: std::printf("Error: Indication not handled in function Handle_Indication\n"); break;
    }
}

// --- confirmations ---

void DataB3Confirmation(const CapiMessage& conf) {
    const int id = ByNcci(conf);
    if (id == -1) {
        return;
    }
    if (gLineConnectionTable.IsV21Connection(id)) {
        V21SendConfirmed(id, conf.DataHandle);
    } else {
        DataBlockConfirmed(id, conf.DataHandle, conf.Info);
    }
}

// Moves a call to the pending state of the request that CAPI accepted; the state that follows
// comes with a later indication.
void PositiveConfirmation(const CapiMessage& conf) {
    int id = -1;
    switch (conf.Command) {
    case CapiCmdAlert:
    case CapiCmdListen:
    case CapiCmdInfo:
        break;
    case CapiCmdConnect:
        // CapiDial used the connection id as message number, which is the link to the call until
        // the PLCI is stored below.
        id = conf.Number;
        if (Debug(0x40)) {
            ServerLog("CONNECT_CONF Id %d Plci:$%x\n", id, unsigned(conf.Address));
        }
        if (gLineConnectionTable.GetConnectionState(id) == -1) {
            break; // a message number that names no call
        }
        gLineConnectionTable.SetPlci(id, static_cast<std::int32_t>(conf.Address));
        gLineConnectionTable.SetInitiator(id, true);
        gLineConnectionTable.ChangeConnectionState(id, D_ConnectPending, 0);
        break;
    case CapiCmdDisconnect:
        id = gLineConnectionTable.FindIdByPlci(static_cast<std::int32_t>(conf.Address));
        if (id != -1) {
            gLineConnectionTable.ChangeConnectionState(id, D_DisconnectPending, 0);
        }
        break;
    case CapiCmdConnectB3:
        id = ByPlciOfNcci(conf);
        if (Debug(0x40)) {
            ServerLog("CONNECT_B3_CONF Plci:$%x NCCI:$%x Id %d \n", unsigned(conf.Address & 0xFFFF),
                      unsigned(conf.Address), id);
        }
        if (id != -1) {
            gLineConnectionTable.SetNcci(id, static_cast<std::int32_t>(conf.Address));
            gLineConnectionTable.ChangeConnectionState(id, B_ConnectPending, 0);
        }
        break;
    case CapiCmdDisconnectB3:
        id = ByNcci(conf);
        if (id != -1) {
            // Makes DisconnectB3Indication go on to clear the D channel.
            gLineConnectionTable.SetInitiator(id, true);
            gLineConnectionTable.ChangeConnectionState(id, B_DisconnectPending, 0);
        }
        break;
    case CapiCmdDataB3:
        DataB3Confirmation(conf);
        break;
    default:
        std::printf("Error: Confirmation not handled in function Handle_Confirmation\n");
        break;
    }
}

void NegativeConfirmation(const CapiMessage& conf) {
    ServerLog("Error: Info value indicates error %04x, function Handle_Confirmation Kmd:%02x SubKmd:%02x\r\n",
              unsigned(conf.Info), unsigned(conf.Command), unsigned(conf.Subcommand));
    if (conf.Info == InfoOutOfPlci) {
        char line[32];
        std::snprintf(line, sizeof line, "CAPI_FAIL '%04x'\r\n", unsigned(conf.Info));
        gConfiguratorList.BroadcastToConfigurators(line);
    }
    int id = -1;
    switch (conf.Command) {
    case CapiCmdAlert:
        std::printf("Error: Info != 0 in ALERT_CONF in function Handle_Confirmation\n");
        break;
    case CapiCmdConnect:
        id = conf.Number;
        if (gLineConnectionTable.GetConnectionState(id) != -1) {
            // A refused dial has no PLCI, so no DISCONNECT_IND will come to clean up; the entry is
            // closed and freed here instead.
            gLineConnectionTable.ChangeConnectionState(id, D_ConnectPending, 0);
            gLineConnectionTable.ChangeConnectionState(id, Disconnected, 0);
            gLineConnectionTable.FreeConnectionId(id);
        }
        break;
    case CapiCmdDisconnect:
        if (gLineConnectionTable.FindIdByPlci(static_cast<std::int32_t>(conf.Address)) == -1) {
            std::printf("Error: invalid PLCI in DISCONNECT_CONF in function Handle_Confirmation\n");
        }
        break;
    case CapiCmdListen:
        std::printf("Error: Info != 0 in LISTEN_CONF in function Handle_Confirmation\n");
        break;
    case CapiCmdInfo:
        std::printf("Error: Info != 0 in INFO_CONF in function Handle_Confirmation\n");
        break;
    case CapiCmdConnectB3:
        id = ByPlciOfNcci(conf);
        if (id == -1) {
            std::printf("Error: invalid PLCI in CONNECT_B3_CONF in function Handle_Confirmation\n");
        } else {
            // The D channel is up but carries no data without B3, so the call is cleared;
            // DISCONNECT_IND later frees the entry.
            Disconnect(gLineConnectionTable.GetPlci(id));
        }
        break;
    case CapiCmdDisconnectB3:
        if (ByNcci(conf) == -1) {
            std::printf("Error: invalid NCCI in DISCONNECT_B3_CONF in function Handle_Confirmation\n");
        }
        break;
    case CapiCmdDataB3:
        DataB3Confirmation(conf);
        break;
    default:
        std::printf("Error: Confirmation not handled in function Handle_Confirmation\n");
        break;
    }
}

void Handle_Confirmation(const CapiMessage& conf) {
    // CAPI uses info values below 0x100 for remarks on a request that was accepted: 0x0001 takes
    // the positive path, 0x2003 the negative one.
    if (conf.Info < 0x100) {
        PositiveConfirmation(conf);
    } else {
        NegativeConfirmation(conf);
    }
}

void LogWithTime(const char* text) {
    if (Debug(0x40)) {
        ServerLog("%s%s", Debug(0x1000) ? LogTimeStamp().c_str() : "", text);
    }
}

// One message from the queue; false when the queue is empty or the message ends the drain.
bool HandleOneMessage() {
    LogWithTime("CAPI_GET_CMSG()\n");
    const std::uint8_t* bytes = nullptr;
    // The bytes belong to CAPI and stay valid only until the next get, so a message is decoded and
    // handled completely before another is fetched.
    const std::uint16_t info = CapiGetMessage(gApplId, bytes);
    if (info != 0) {
        if (info != CapiQueueEmpty && Debug(0x40)) {
            ServerLog("Error: CAPI_GET_CMSG returns Info $%x (!= 0) in function Handle_CAPI_Msg\n", unsigned(info));
        }
        return false;
    }
    CapiMessage message;
    if (!DecodeCapiMessage(bytes, CapiMessageLength(bytes), message)) {
        return true; // a message this driver does not know
    }
    if (message.Subcommand == CapiConf) {
        if (Debug(0x40)) {
            ServerLog("CAPI_CONF $%02x\n", unsigned(message.Command));
        }
        Handle_Confirmation(message);
        return true;
    }
    if (message.Subcommand == CapiInd) {
        if (Debug(0x40)) {
            ServerLog("CAPI_IND $%02x\n", unsigned(message.Command));
        }
        Handle_Indication(message);
        return true;
    }
    if (Debug(0x40)) {
        ServerLog("Error: Unknown subcommand in function Handle_CAPI_Msg\n");
    }
    // Ends the drain, unlike a message that cannot be decoded; whatever is still queued waits for
    // the next Handle_CAPI_Msg.
    return false;
}

} // namespace

// Returns the number of controllers, or 0 on failure. gControllers is reset first and set again
// only on success, so the loops over controllers do nothing after a failure.
int RegisterCAPI() {
    gControllers = 0;
    gChannels.clear();
    if (CapiIsInstalled() != 0) {
        ServerLog("\nWarning: ISDN-driver not installed\n");
        return 0;
    }
    CapiProfile profile;
    CapiGetProfile(0, profile);
    // Copied out because the loop below reuses the same profile object for the individual
    // controllers.
    const int controllers = profile.Controllers;
    int channels = 0;
    for (int controller = 1; controller <= controllers; ++controller) {
        CapiGetProfile(static_cast<std::uint32_t>(controller), profile);
        gChannels.push_back(profile.BChannels);
        channels += profile.BChannels;
    }
    if (controllers == 0) {
        ServerLog("\nError: No ISDN-controller installed\n");
        return 0;
    }
    ServerLog("Detected %i controllers with %i B-channels overall.\nMaximum of %d channels may be active.\n\n",
              controllers, channels, CapiMaxChannels);
    std::uint16_t applId = 0;
    const std::uint16_t info =
        CapiRegister(static_cast<std::uint32_t>(channels * MessageBufferPerChannel + MessageBufferBase),
                     static_cast<std::uint32_t>(channels), MaxBDataBlocks, MaxBDataLength, applId);
    // Success is judged by the application id; info is just logged. Dropping the channel counts
    // makes CapiChannelCount return 0.
    if (applId == 0) {
        ServerLog("\nError: registering the application in function RegisterCAPI, ");
        ServerLog("code: %04X\n", unsigned(info));
        gChannels.clear();
        return 0;
    }
    gApplId = applId;
    gControllers = controllers;
    return controllers;
}

void ReleaseCAPI() {
    if (gApplId == 0) {
        return;
    }
    const std::uint16_t info = CapiRelease(gApplId);
    if (info != 0) {
        ServerLog("Error: deregistering the application in function ReleaseCAPI, ");
        ServerLog("code: 0x%04X\n", unsigned(info));
    }
    // Cleared even when the release fails, so CapiPresent turns false and a second call does
    // nothing.
    gApplId = 0;
    gControllers = 0;
    gChannels.clear();
}

bool CapiPresent() {
    return gApplId != 0;
}

// Stops at the first controller that fails and returns its info; those before it keep the new
// mask. With no controllers it returns 0.
std::uint16_t CapiListen(std::uint32_t cipMask) {
    for (int controller = 1; controller <= gControllers; ++controller) {
        CapiMessage request = Request(CapiCmdListen, CapiReq, static_cast<std::uint32_t>(controller));
        request.CipMask = cipMask;
        const std::uint16_t info = PutLogged(request, "LISTEN_REQ");
        if (info != 0) {
            return info;
        }
    }
    return 0;
}

// Starts an outgoing call on an entry the caller has already allocated. The result covers the put
// alone; whether CAPI accepts the dial arrives later as CONNECT_CONF. On a put error the entry is
// freed, so the caller must not use the connection id afterwards.
std::uint16_t CapiDial(int connectionId, const char* dialText, const char* ownNumber, std::uint16_t cipValue,
                       std::uint16_t b1, std::uint16_t b2, std::uint16_t b3, const CapiStruct& b3Configuration) {
    int controller = 1;
    for (int candidate = 1; candidate <= gControllers; ++candidate) {
        // With 2 channels each and 2 and 1 connections, controller 1 fails 2 < 2 and controller 2
        // passes 1 < 2. If all are full, controller 1 stays chosen.
        if (gLineConnectionTable.CountControllerConnections(candidate) < gChannels[static_cast<std::size_t>(candidate - 1)]) {
            controller = candidate;
            break;
        }
    }
    gLineConnectionTable.BuildCalledPartyNumber(connectionId, dialText);
    gLineConnectionTable.BuildCallingPartyNumber(connectionId, ownNumber);
    CapiMessage request = Request(CapiCmdConnect, CapiReq, static_cast<std::uint32_t>(controller),
                                  static_cast<std::uint16_t>(connectionId));
    request.CipValue = cipValue;
    request.CalledPartyNumber = gLineConnectionTable.GetCalledNumber(connectionId);
    request.CallingPartyNumber = gLineConnectionTable.GetCallingNumber(connectionId);
    request.BProtocol = ProtocolsOf(b1, b2, b3);
    // A missing configuration is sent as a single zero length byte, since the length byte is part
    // of the structure even without contents.
    request.BProtocol.B3Configuration = b3Configuration.empty() ? CapiStruct{0} : b3Configuration;
    if (cipValue == 19) {
        request.Bc = Cip19BearerCapability;
        request.Hlc = Cip19HighLayer;
    }
    // Comes after the CIP 19 case, so when both apply the V.110 value replaces Bc while Hlc stays.
    if (b1 == 2) {
        request.Bc = V110BearerCapability;
    }
    ServerLog("Dialing '%s' Protokoll: %d %d %d CIP'%u'\r\n", dialText, b1, b2, b3, unsigned(cipValue));
    const std::uint16_t info = PutLogged(request, "CONNECT_REQ");
    if (info != 0) {
        gLineConnectionTable.FreeConnectionId(connectionId);
        ServerLog("Connect: error in CAPI20_PUT_MESSAGE\n");
    }
    return info;
}

// A call with a B3 connection comes down in two stages: DISCONNECT_B3_REQ here, then
// DISCONNECT_REQ from DisconnectB3Indication, triggered by the initiator flag. Without B3, or with
// B3 already closing, the PLCI is cleared directly. In other states nothing is sent and 0 is
// returned.
std::uint16_t CapiHangUp(int connectionId) {
    const std::int32_t state = gLineConnectionTable.GetConnectionState(connectionId);
    if (state == B_ConnectPending || state == Connected) {
        // Set before the put, because the receive thread can get the indication before the put
        // returns.
        gLineConnectionTable.SetInitiator(connectionId, true);
        CapiMessage request = Request(CapiCmdDisconnectB3, CapiReq,
                                      static_cast<std::uint32_t>(gLineConnectionTable.GetNcci(connectionId)));
        return PutLogged(request, "DISCONNECT_B3_REQ");
    }
    if (state == D_ConnectPending || state == D_Connected || state == B_DisconnectPending) {
        gLineConnectionTable.SetInitiator(connectionId, true);
        const std::int32_t plci = gLineConnectionTable.GetPlci(connectionId);
        if (plci != -1) {
            CapiMessage request = Request(CapiCmdDisconnect, CapiReq, static_cast<std::uint32_t>(plci));
            return PutLogged(request, "DISCONNECT_REQ");
        }
    }
    return 0;
}

// Length and handle are cut to 16 bits: handle $10005 would come back in the confirmation as 5, so
// handles have to stay below $10000.
std::uint16_t CapiPutData(std::uint32_t ncci, const std::uint8_t* data, int length, int handle) {
    CapiMessage request = Request(CapiCmdDataB3, CapiReq, ncci);
    request.Data = data;
    request.DataLength = static_cast<std::uint16_t>(length);
    request.DataHandle = static_cast<std::uint16_t>(handle);
    return Put(request);
}

int CapiSend(int connectionId, const std::uint8_t* data, int length, int handle) {
    if (gLineConnectionTable.IsV21Connection(connectionId)) {
        // V21Send reports success as true; this turns it round so that 0 means success on both
        // paths.
        return V21Send(connectionId, data, length, handle) ? 0 : 1;
    }
    if (Debug(0x40)) {
        ServerLog("%sCAPI_PUT_CMSG(DATA_B3_REQ) Hdl:$%x #%u: $%x $%x...\n", Debug(0x1000) ? LogTimeStamp().c_str() : "",
                  unsigned(handle), unsigned(length), length > 0 ? data[0] : 0u, length > 1 ? data[1] : 0u);
    }
    const std::uint16_t info =
        CapiPutData(static_cast<std::uint32_t>(gLineConnectionTable.GetNcci(connectionId)), data, length, handle);
    if (Debug(0x40)) {
        ServerLog("CAPI_ERROR(%u)\n", unsigned(info));
    }
    return info;
}

// Can also run in a session thread through the Answer callback; the lock in Put keeps its message
// apart from those of the receive thread.
std::uint16_t CapiConnectResponse(int connectionId, int b1, int b2, int b3) {
    return ConnectResponse(connectionId, 0,
                           ProtocolsOf(static_cast<std::uint16_t>(b1), static_cast<std::uint16_t>(b2),
                                       static_cast<std::uint16_t>(b3)));
}

std::uint16_t CapiRejectCall(int connectionId) {
    return ConnectResponse(connectionId, RejectNormalClearing, CapiBProtocol{});
}

// The wait times out after WaitMs with CapiQueueEmpty, which lets the loop look at gReceiveEnd
// again; other results, errors included, go to the drain.
void CapiReceiveThread() {
    while (!gReceiveEnd) {
        if (CapiWaitForSignal(gApplId, WaitMs) != CapiQueueEmpty) {
            Handle_CAPI_Msg();
        }
    }
}

void StartCapiReceiveThread() {
    // Cleared before the thread starts, or a flag left by an earlier stop would end it at once. A
    // running thread has to be stopped first, because assigning to a joinable std::thread
    // terminates the program.
    gReceiveEnd = false;
    gReceiveThread = std::thread(CapiReceiveThread);
}

// Must not be called from the receive thread, which cannot join itself. The join also waits for a
// message in progress, including the wait in AcceptIncomingCall for a session to register.
void StopCapiReceiveThread() {
    gReceiveEnd = true;
    if (gReceiveThread.joinable()) {
        gReceiveThread.join();
    }
}

// The lock is held for the whole drain and is not recursive, so a message handler must not call
// this function.
void Handle_CAPI_Msg() {
    std::lock_guard guard(gReceiveLock);
    while (HandleOneMessage()) {
    }
}

void CapiShowInfo() {
    ServerLog("Capi-Hersteller: %s\n", CapiGetManufacturer(0).c_str());
    const CapiVersion version = CapiGetVersion(0);
    ServerLog("Capi Version %u.%u Treibervers.: %u.%u\n", unsigned(version.Major), unsigned(version.Minor),
              unsigned(version.ManufacturerMajor), unsigned(version.ManufacturerMinor));
    ServerLog("Seriennummer der ISDN-Karte: %s\n", CapiGetSerialNumber(0).c_str());
}

// Sums the counts found at registration: controllers with 2 and 30 channels give 32.
// CapiMaxChannels is not applied.
int CapiChannelCount() {
    int channels = 0;
    for (const int count : gChannels) {
        channels += count;
    }
    return channels;
}

// Counts from the line connection table rather than asking the driver; without a registered
// controller the result is 0.
int CapiChannelsInUse() {
    int inUse = 0;
    for (int controller = 1; controller <= gControllers; ++controller) {
        inUse += gLineConnectionTable.CountControllerConnections(controller);
    }
    return inUse;
}
