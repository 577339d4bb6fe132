/*
 * Checks a list of client links over real loopback TCP connections. ConnectLoopback makes a
 * connected pair, AddLink puts a heap-allocated link for the server's end into the list, and
 * Receive reads what arrived at the client's end. The tests close only the client descriptors
 * themselves; the server's end closes through the list and the holds on its links.
 */
#include "server/ConfiguratorList.h"
#include "server/ScreenLog.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected pair of loopback TCP sockets: the server's end and the client's.
struct TcpPair {
    int Server = -1;
    int Client = -1;
    std::uint16_t ClientPort = 0;
};

// Port 0 in the address lets the kernel choose a free port, which getsockname reads back for the
// connect. One thread can play both ends because the connect completes in the listen backlog
// before accept is called.
TcpPair ConnectLoopback() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    TcpPair pair;
    pair.Client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(pair.Client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    sockaddr_in peer{};
    length = sizeof peer;
    pair.Server = ::accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
    pair.ClientPort = ntohs(peer.sin_port);
    ::close(listener);
    return pair;
}

// What the client reads within a short time; "EOF" when the server's end was closed.
std::string Receive(int client) {
    pollfd ready{client, POLLIN, 0};
    // Silence for 200 ms gives an empty string, so a test can tell an open but quiet socket from a
    // closed one, where read returns 0.
    if (::poll(&ready, 1, 200) <= 0) {
        return "";
    }
    char buffer[256];
    const ssize_t got = ::read(client, buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "EOF";
}

ConfiguratorLink* AddLink(ConfiguratorList& list, const TcpPair& pair, ConfiguratorKind kind) {
    auto* link = new ConfiguratorLink(INADDR_LOOPBACK, pair.ClientPort, pair.Server, kind);
    list.Add(link);
    return link;
}

} // namespace

TEST(ConfiguratorList, BroadcastReachesClientsOfBothKinds) {
    ConfiguratorList list;
    const TcpPair configurator = ConnectLoopback();
    const TcpPair terminal = ConnectLoopback();
    AddLink(list, configurator, KindConfigurator);
    AddLink(list, terminal, KindTerminal);
    list.BroadcastToConfigurators("RING '0301'\r\n");
    EXPECT_EQ(Receive(configurator.Client), "RING '0301'\r\n");
    EXPECT_EQ(Receive(terminal.Client), "RING '0301'\r\n");

    ::close(terminal.Client);
    list.BroadcastToConfigurators("eins\r\n");
    // The first write after the peer's close can still succeed and only draw a reset, so a second
    // broadcast is sent to meet the broken connection.
    list.BroadcastToConfigurators("zwei\r\n");
    EXPECT_EQ(Receive(configurator.Client), "eins\r\nzwei\r\n") << "a client that went away is no error";
    ::close(configurator.Client);
}

TEST(ConfiguratorList, RemovedLinkStaysOpenWhileHeld) {
    ConfiguratorList list;
    const TcpPair pair = ConnectLoopback();
    ConfiguratorLink* link = AddLink(list, pair, KindConfigurator);
    // First returns the link with a hold on it. Remove takes the link off the list, but the socket
    // stays open until Release gives that hold back.
    ConfiguratorLink* held = list.First();
    ASSERT_EQ(held, link);
    list.Remove(link);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Next(held), nullptr);
    EXPECT_EQ(Receive(pair.Client), "") << "the socket is not closed under the holder";
    list.Release(held);
    EXPECT_EQ(Receive(pair.Client), "EOF");
    ::close(pair.Client);
}

TEST(ConfiguratorList, Print) {
    ConfiguratorList list;
    const TcpPair first = ConnectLoopback();
    const TcpPair second = ConnectLoopback();
    AddLink(list, first, KindConfigurator);
    ConfiguratorLink* terminal = AddLink(list, second, KindTerminal);
    terminal->ConnectionId = 3;
    list.Print();
    std::vector<std::string> lines = gScreenLog.TakeLines();
    const std::vector<std::string> expected = {
        " 1 Terminal     127.0.0.1:" + std::to_string(second.ClientPort) + " GeräteId:3 ",
        " 0 Konfigurator 127.0.0.1:" + std::to_string(first.ClientPort) + " GeräteId:-1 ",
        "Konfiguratorverbindungen: ",
    };
    // Only the first three lines count. A shorter log is padded with empty strings, which fail the
    // comparison.
    lines.resize(3);
    EXPECT_EQ(lines, expected);
    ::close(first.Client);
    ::close(second.Client);
}
