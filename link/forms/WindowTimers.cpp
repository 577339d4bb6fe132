/*
 * Hands out session timers from the manual clock or from Qt, so callers hold one reference type
 * for both.
 */
#include "link/forms/WindowTimers.h"

#include "link/ManualSessionClock.h"
#include "link/QtSessionClock.h"

#include <QTimer>

SessionTimer& WindowTimers::Add(int interval, std::function<void()> handler) {
    if (clock_) {
        ManualSessionClock::Timer& timer = clock_->AddTimer(interval);
        timer.OnTimeout = std::move(handler);
        return timer;
    }
    auto* timer = new QTimer(&window_);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, &window_, std::move(handler));
    // The wrapper is held by pointer, so the returned reference stays valid when the vector grows.
    own_.push_back(std::make_unique<QtSessionTimer>(*timer));
    return *own_.back();
}
