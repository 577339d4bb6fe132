#pragma once

#include "link/SessionTimer.h"

#include <QObject>
#include <QTimer>

// A session timer over one of the owner's QTimers. An enabled timer of interval 0 stays enabled but
// never fires (a QTimer of interval 0 would fire at every turn of the event loop).
class QtSessionTimer : public SessionTimer {
public:
    explicit QtSessionTimer(QTimer& timer) : timer_(timer) {}
    void Enable() override;
    void Disable() override;
    void Restart() override;
    void SetInterval(int milliseconds) override;
    bool Enabled() const override { return timer_.isActive() || idleEnabled_; }
    int Interval() const override { return timer_.interval(); }

private:
    QTimer& timer_;
    bool idleEnabled_ = false; // enabled with interval 0
};

// Deferred steps on the event loop of the context's thread; dropped with the context.
class QtSessionClock : public SessionClock {
public:
    explicit QtSessionClock(QObject* context) : context_(context) {}
    void Defer(int milliseconds, std::function<void()> step) override;

private:
    QObject* context_;
};
