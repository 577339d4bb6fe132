#pragma once

// The far end of a frame round-trip measurement: takes in the frames that arrive on a socket and
// answers each with the link acknowledgement, until the peer closes; then closes the socket.

#include "server/Layer2.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

inline void AcknowledgeFrames(int socket) {
    auto link = std::make_unique<LinkState>();
    std::uint8_t block[2048];
    for (;;) {
        const ssize_t got = ::recv(socket, block, sizeof block, 0);
        if (got <= 0) {
            break;
        }
        ReceiveBytes(link.get(), block, static_cast<int>(got));
        std::uint8_t out[LINK_DECODE_OUT_MAX];
        int length = 0;
        while (link->ReceiverState == RX_COMPLETE) {
            DecodeFrame(link.get(), out, sizeof out, &length);
            std::lock_guard send(link->SendLock);
            ::send(socket, link->TxBuffer, static_cast<std::size_t>(link->TxLength), MSG_NOSIGNAL);
            link->TxLength = 0;
        }
    }
    ::close(socket);
}
