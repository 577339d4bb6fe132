/*
 * Maps the session's timers and deferred steps onto QTimer, with a separate flag standing in for a
 * running timer when the interval is 0.
 */
#include "link/QtSessionClock.h"

void QtSessionTimer::Enable() {
    if (!Enabled()) {
        Restart();
    }
}

void QtSessionTimer::Disable() {
    timer_.stop();
    idleEnabled_ = false;
}

void QtSessionTimer::Restart() {
    idleEnabled_ = timer_.interval() <= 0;
    if (idleEnabled_) {
        timer_.stop();
    } else {
        timer_.start();
    }
}

void QtSessionTimer::SetInterval(int milliseconds) {
    // Read before the stop, which would make a running timer look disabled.
    const bool enabled = Enabled();
    timer_.stop();
    timer_.setInterval(milliseconds);
    idleEnabled_ = false;
    if (enabled) {
        Restart();
    }
}

void QtSessionClock::Defer(int milliseconds, std::function<void()> step) {
    QTimer::singleShot(milliseconds, context_, std::move(step));
}
