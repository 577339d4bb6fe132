#include "link/QtSessionClock.h"

void QtSessionTimer::Enable() {
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void QtSessionTimer::SetInterval(int milliseconds) {
    if (timer_.isActive()) {
        timer_.start(milliseconds);
    } else {
        timer_.setInterval(milliseconds);
    }
}

void QtSessionClock::Defer(int milliseconds, std::function<void()> step) {
    QTimer::singleShot(milliseconds, context_, std::move(step));
}
