/*
 * Keeps the TCP clients in a doubly linked list and sends text to them. The list holds one use of
 * a link, and iterations and sends add their own; whoever drops the last use deletes the link,
 * which closes its socket. lock_ guards the chain and the use counts, and SendLock keeps the sends
 * to one client apart. Sends run after lock_ is released, so a slow client does not block the
 * list.
 */
#include "server/ConfiguratorList.h"

#include "server/ServerLog.h"
#include "server/ServerSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

ConfiguratorList gConfiguratorList;

ConfiguratorLink::ConfiguratorLink(std::uint32_t address, std::uint16_t port, int socket,
                                   ConfiguratorKind kind)
    : Address(address), Port(port), Socket(socket), Kind(kind) {}

ConfiguratorLink::~ConfiguratorLink() {
    if (Socket >= 0) {
        ::close(Socket);
    }
}

ConfiguratorList::~ConfiguratorList() {
    // Use counts are ignored here, so no iteration or send may still be running when the list is
    // destroyed.
    while (head_ != nullptr) {
        ConfiguratorLink* next = head_->Next;
        delete head_;
        head_ = next;
    }
}

ConfiguratorLink* ConfiguratorList::Hold(ConfiguratorLink* link) {
    if (link != nullptr) {
        ++link->uses_;
    }
    return link;
}

bool ConfiguratorList::Drop(ConfiguratorLink* link) {
    // Needs lock_, as the counter is a plain int. The callers delete the link after leaving the
    // lock, because closing a socket needs no list lock.
    return --link->uses_ == 0;
}

ConfiguratorLink* ConfiguratorList::First() {
    std::lock_guard guard(lock_);
    return Hold(head_);
}

ConfiguratorLink* ConfiguratorList::Next(ConfiguratorLink* link) {
    std::lock_guard guard(lock_);
    // A removed link keeps its old Next pointer, which may dangle by now, so the iteration ends
    // there. The link passed in stays held, and the caller still has to release it.
    return link->linked_ ? Hold(link->Next) : nullptr;
}

void ConfiguratorList::Release(ConfiguratorLink* link) {
    bool unused = false;
    {
        std::lock_guard guard(lock_);
        unused = Drop(link);
    }
    if (unused) {
        delete link;
    }
}

void ConfiguratorList::Add(ConfiguratorLink* link) {
    std::lock_guard guard(lock_);
    link->Next = nullptr;
    link->Previous = tail_;
    (tail_ != nullptr ? tail_->Next : head_) = link;
    tail_ = link;
    link->linked_ = true;
}

void ConfiguratorList::Remove(ConfiguratorLink* link) {
    bool unused = false;
    {
        std::lock_guard guard(lock_);
        // A second Remove does nothing, so the list's own use is dropped once. The caller must
        // still hold the link for this test to be valid.
        if (!link->linked_) {
            return;
        }
        (link->Previous != nullptr ? link->Previous->Next : head_) = link->Next;
        (link->Next != nullptr ? link->Next->Previous : tail_) = link->Previous;
        link->linked_ = false;
        unused = Drop(link);
    }
    if (unused) {
        delete link;
    }
}

void ConfiguratorList::Print() {
    std::lock_guard guard(lock_);
    ServerLog("Konfiguratorverbindungen:\n");
    int index = 0;
    for (const ConfiguratorLink* link = head_; link != nullptr; link = link->Next) {
        // Address is in host byte order, while inet_ntop expects network order.
        in_addr address{htonl(link->Address)};
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address, text, sizeof text);
        ServerLog("%2d %s %s:%u GeräteId:%d\n", index++,
                  link->Kind == KindTerminal ? "Terminal    " : "Konfigurator", text, unsigned{link->Port},
                  int{link->ConnectionId.load()});
    }
}

void ConfiguratorList::BroadcastToConfigurators(const std::string& text) {
    std::vector<ConfiguratorLink*> held;
    {
        std::lock_guard guard(lock_);
        for (ConfiguratorLink* link = head_; link != nullptr; link = link->Next) {
            held.push_back(Hold(link));
        }
    }
    // The uses taken under lock_ keep these links and their sockets alive even if Remove runs
    // during the sends.
    for (ConfiguratorLink* link : held) {
        {
            std::lock_guard send(link->SendLock);
            SendWhole(link->Socket, text.data(), text.size(), SendWaitLimitMs);
        }
        Release(link);
    }
}

namespace {

int SendOnce(int socket, const void* data, std::size_t length, bool whole, std::size_t& sent) {
    sent = 0;
    if (whole) {
        const int error = SendWhole(socket, data, length, SendWaitLimitMs);
        sent = error == 0 ? length : 0;
        return error;
    }
    const ssize_t count = ::send(socket, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count >= 0) {
        sent = static_cast<std::size_t>(count);
        return 0;
    }
    // A full socket buffer is no error: the result is 0 with sent at 0, and the caller can try the
    // rest later.
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : LastSocketError();
}

} // namespace

int ConfiguratorList::SendToSocket(int socket, const void* data, std::size_t length, bool whole,
                                   std::size_t& sent) {
    ConfiguratorLink* found = nullptr;
    {
        std::lock_guard guard(lock_);
        for (ConfiguratorLink* link = head_; link != nullptr && found == nullptr; link = link->Next) {
            if (link->Socket == socket) {
                found = Hold(link);
            }
        }
    }
    // The socket belongs to no listed client, so there is no SendLock to take.
    if (found == nullptr) {
        return SendOnce(socket, data, length, whole, sent);
    }
    int error = 0;
    {
        std::lock_guard send(found->SendLock);
        error = SendOnce(socket, data, length, whole, sent);
    }
    Release(found);
    return error;
}
