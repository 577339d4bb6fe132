#pragma once

#include <functional>

// One of the three timers a session's owner hands it (CfgData, Ctrl, UserRequest). Enabling a
// running timer keeps it running; setting a new interval restarts a running timer.
class SessionTimer {
public:
    virtual ~SessionTimer() = default;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // Stops and starts it again.
    virtual void Restart() = 0;
    virtual void SetInterval(int milliseconds) = 0;
    virtual bool Enabled() const = 0;
    virtual int Interval() const = 0;
};

// Runs a step of the session later, on the thread of the session (a wait of the connect sequence).
class SessionClock {
public:
    virtual ~SessionClock() = default;
    virtual void Defer(int milliseconds, std::function<void()> step) = 0;
};
