#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

enum ConfiguratorKind : std::uint8_t {
    KindConfigurator = 0, // control port 4712
    KindTerminal = 1,     // terminal port 4711
};

// One TCP client of the control or the terminal port. The link owns its socket and closes it
// when it is freed: after Remove, once no broadcast is still sending on it.
struct ConfiguratorLink {
    ConfiguratorLink(std::uint32_t address, std::uint16_t port, int socket, ConfiguratorKind kind);
    ~ConfiguratorLink();
    ConfiguratorLink(const ConfiguratorLink&) = delete;
    ConfiguratorLink& operator=(const ConfiguratorLink&) = delete;

    std::uint32_t Address; // IPv4, host byte order
    std::uint16_t Port;
    std::atomic<std::int16_t> ConnectionId{-1}; // the call it follows, -1 none
    ConfiguratorLink* Next = nullptr;
    ConfiguratorLink* Previous = nullptr;
    int Socket;
    ConfiguratorKind Kind;
    std::mutex SendLock; // lines to this client go out whole

private:
    friend class ConfiguratorList;

    int uses_ = 1; // the list's own use plus running iterations and broadcasts; under the list's lock
    bool linked_ = false;
};

// Every TCP client of the server. Links handed out by First and Next come held; the caller
// gives them back with Release.
class ConfiguratorList {
public:
    ConfiguratorList() = default;
    ~ConfiguratorList();
    ConfiguratorList(const ConfiguratorList&) = delete;
    ConfiguratorList& operator=(const ConfiguratorList&) = delete;

    ConfiguratorLink* First();
    ConfiguratorLink* Next(ConfiguratorLink* link);
    void Release(ConfiguratorLink* link);
    void Add(ConfiguratorLink* link);
    // Unlinks the link; it is freed as soon as nobody holds it.
    void Remove(ConfiguratorLink* link);
    void Print();
    // Sends to a client's socket under its send lock (a socket of no client: without one). With
    // `whole` every byte, waiting for the socket; else what the socket takes now, counted in
    // `sent`. 0 or the WinSock error.
    int SendToSocket(int socket, const void* data, std::size_t length, bool whole, std::size_t& sent);
    // Sends the text to every client of both kinds; send errors are ignored.
    void BroadcastToConfigurators(const std::string& text);

private:
    ConfiguratorLink* Hold(ConfiguratorLink* link);
    // Under the lock; true when the link is to be freed now.
    bool Drop(ConfiguratorLink* link);

    std::mutex lock_;
    ConfiguratorLink* head_ = nullptr;
    ConfiguratorLink* tail_ = nullptr;
};

extern ConfiguratorList gConfiguratorList;
