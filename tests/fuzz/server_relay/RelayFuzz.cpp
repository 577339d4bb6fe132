// Arbitrary pieces into a terminal relay and the helpdesk relay of a connected call, with the
// client on a socket pair. A piece is a pick byte, a length byte and the bytes: pick % 4 is 0
// for client bytes, 1 for device bytes of the relay, 2 for helpdesk data, 3 for a helpdesk
// acknowledgement (both with the group pick / 4).
#include "server/ConfiguratorList.h"
#include "server/DeviceConnection.h"
#include "server/HelpdeskRelay.h"
#include "server/Layer2.h"
#include "server/TerminalRelay.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int StepsPerPiece = 4;

void DrainClient(int socket) {
    char buffer[4096];
    while (::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

void AddDeviceBytes(DeviceConnection& record, const std::uint8_t* bytes, int length) {
    std::lock_guard receive(record.Link.ReceiveLock);
    LinkState& link = record.Link;
    const int room = static_cast<int>(sizeof link.RelayBuffer) - link.RelayLength;
    const int taken = std::min(room, length);
    std::memcpy(link.RelayBuffer + link.RelayLength, bytes, static_cast<std::size_t>(taken));
    link.RelayLength += taken;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzWorkingDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) {
        return 0;
    }
    auto record = std::make_unique<DeviceConnection>(sockets[1]);
    record->SetDeviceName("12345678");
    record->SetConnectionId(1);
    record->SetConnectionState(Connected);
    record->SessionState = SessionTerminalRelay;
    bool over = false;
    std::size_t at = 0;
    while (!over && at + 2 <= size) {
        const std::uint8_t pick = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::uint8_t* piece = data + at + 2;
        const auto group = static_cast<std::uint8_t>(pick >> 2);
        switch (pick % 4) {
        case 0:
            ::send(sockets[0], piece, length, MSG_NOSIGNAL);
            break;
        case 1:
            AddDeviceBytes(*record, piece, static_cast<int>(length));
            break;
        case 2:
            HelpdeskDataLines(record->GetDeviceName(), group, std::span(piece, length));
            RelayHelpdeskData(*record, group, piece, static_cast<int>(length));
            break;
        default:
            HelpdeskAckLine(record->GetDeviceName(), group, std::span(piece, length));
            RelayHelpdeskAck(*record, group, piece, static_cast<int>(length));
            break;
        }
        for (int step = 0; step < StepsPerPiece && !over; ++step) {
            {
                std::lock_guard send(record->Link.SendLock);
                record->Link.TxLength = 0;
            }
            over = THelper(*record, sockets[1], true) < 0;
            DrainClient(sockets[0]);
        }
        at += 2 + length;
    }
    record.reset();
    ::close(sockets[0]);
    ::close(sockets[1]);
    return 0;
}
