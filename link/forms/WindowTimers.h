#pragma once

#include "link/SessionTimer.h"

#include <functional>
#include <memory>
#include <vector>

class ManualSessionClock;
class QObject;

// The timers of a window: on the test clock when one is given, else Qt timers owned by the window.
class WindowTimers {
public:
    WindowTimers(QObject& window, ManualSessionClock* clock) : window_(window), clock_(clock) {}

    // A disabled timer that runs `handler` when it fires; it lives as long as the window.
    SessionTimer& Add(int interval, std::function<void()> handler);

private:
    QObject& window_;
    ManualSessionClock* clock_;
    std::vector<std::unique_ptr<SessionTimer>> own_;
};
