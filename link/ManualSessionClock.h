#pragma once

#include "link/SessionTimer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

// A clock that moves only when told: the owner's timers and the session's deferred steps on it
// fire in the order of their due times while Advance runs (tests, command-line tools). A timer of
// interval 0 never fires.
class ManualSessionClock : public SessionClock {
public:
    class Timer : public SessionTimer {
    public:
        Timer(ManualSessionClock& clock, int interval) : clock_(clock), interval_(interval) {}
        void Enable() override;
        void Disable() override { enabled_ = false; }
        void Restart() override;
        void SetInterval(int milliseconds) override;
        bool Enabled() const override { return enabled_; }
        int Interval() const override { return interval_; }
        // What the owner does when the timer fires.
        std::function<void()> OnTimeout;
        int Fired() const { return fired_; }

    private:
        friend class ManualSessionClock;
        ManualSessionClock& clock_;
        int interval_;
        bool enabled_ = false;
        std::int64_t due_ = 0;
        int fired_ = 0;
    };

    // A timer of this clock, owned by the clock.
    Timer& AddTimer(int interval);
    void Defer(int milliseconds, std::function<void()> step) override;
    // Moves the time on, firing what falls due on the way; `between` runs before each step (to
    // take in bytes that arrived meanwhile).
    void Advance(int milliseconds, const std::function<void()>& between = {});
    std::int64_t Now() const { return now_; }
    bool HasDeferred() const { return !deferred_.empty(); }

private:
    struct Deferred {
        std::int64_t Due;
        std::function<void()> Step;
    };
    // The next due time up to `until`, or -1.
    std::int64_t NextDue(std::int64_t until) const;

    std::int64_t now_ = 0;
    std::list<Deferred> deferred_;
    std::vector<std::unique_ptr<Timer>> timers_;
};
