#pragma once

#include "platform/instance/SingleInstance.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The server half of a program that runs once per user and can be closed from outside: it holds
// the named lock and listens on a local control socket next to it (reachable by the same user
// only). A line "close" is handed to the close handler; the requester gets its answer "closed"
// when Stop runs, that is when the program has done its closing work.
class InstanceServer {
public:
    enum class StartResult { Started, AlreadyRunning, NoControlSocket };
    // Runs on the listener thread; it must only hand the request on (for example post it).
    using CloseHandler = std::function<void()>;

    explicit InstanceServer(std::string name);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Takes the lock, then listens. NoControlSocket: the lock is held but nobody can close
    // the program from outside.
    StartResult Start(CloseHandler onClose);
    // Answers pending close requests, stops listening and releases the lock.
    void Stop();

    // The control socket beside the named lock.
    static std::filesystem::path SocketPath(const std::string& name);

private:
    bool TakeLock();
    bool Listen();
    void CloseSocket();
    void ListenLoop();
    void Serve(int client);

    std::string name_;
    SingleInstance lock_;
    CloseHandler onClose_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::thread listener_;
    std::mutex pendingLock_;
    std::vector<int> pendingClose_;
};
