#pragma once

#include "link/SessionTimer.h"

#include <QObject>
#include <QTimer>

// A session timer over one of the owner's QTimers.
class QtSessionTimer : public SessionTimer {
public:
    explicit QtSessionTimer(QTimer& timer) : timer_(timer) {}
    void Enable() override;
    void Disable() override { timer_.stop(); }
    void Restart() override { timer_.start(); }
    void SetInterval(int milliseconds) override;
    bool Enabled() const override { return timer_.isActive(); }
    int Interval() const override { return timer_.interval(); }

private:
    QTimer& timer_;
};

// Deferred steps on the event loop of the context's thread; dropped with the context.
class QtSessionClock : public SessionClock {
public:
    explicit QtSessionClock(QObject* context) : context_(context) {}
    void Defer(int milliseconds, std::function<void()> step) override;

private:
    QObject* context_;
};
