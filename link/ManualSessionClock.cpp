/*
 * Simulates time for the session: Advance asks NextDue for the earliest due time, moves now_ there
 * and fires one deferred step or timer, until nothing is due within the span. Callbacks may defer
 * steps or change timers, since the next due time is searched afresh each round.
 */
#include "link/ManualSessionClock.h"

void ManualSessionClock::Timer::Enable() {
    // An enabled timer keeps its due time; only Restart pushes it back.
    if (!enabled_) {
        Restart();
    }
}

void ManualSessionClock::Timer::Restart() {
    enabled_ = true;
    due_ = clock_.now_ + interval_;
}

void ManualSessionClock::Timer::SetInterval(int milliseconds) {
    interval_ = milliseconds;
    if (enabled_) {
        Restart();
    }
}

ManualSessionClock::Timer& ManualSessionClock::AddTimer(int interval) {
    timers_.push_back(std::make_unique<Timer>(*this, interval));
    return *timers_.back();
}

void ManualSessionClock::Defer(int milliseconds, std::function<void()> step) {
    deferred_.push_back({now_ + milliseconds, std::move(step)});
}

std::int64_t ManualSessionClock::NextDue(std::int64_t until) const {
    std::int64_t next = -1;
    const auto consider = [&](std::int64_t due) {
        if (due <= until && (next < 0 || due < next)) {
            next = due;
        }
    };
    for (const Deferred& step : deferred_) {
        consider(step.Due);
    }
    for (const auto& timer : timers_) {
        if (timer->enabled_ && timer->interval_ > 0) {
            consider(timer->due_);
        }
    }
    return next;
}

void ManualSessionClock::Advance(int milliseconds, const std::function<void()>& between) {
    const std::int64_t until = now_ + milliseconds;
    for (std::int64_t due = NextDue(until); due >= 0; due = NextDue(until)) {
        now_ = due;
        if (between) {
            between();
        }
        // At equal due times deferred steps run before timers, in the order they were deferred.
        const auto step = std::find_if(deferred_.begin(), deferred_.end(), [&](const Deferred& d) { return d.Due == due; });
        if (step != deferred_.end()) {
            const std::function<void()> run = std::move(step->Step);
            // Removed before it runs, so the step is not found again and may defer new ones.
            deferred_.erase(step);
            run();
            continue;
        }
        for (const auto& timer : timers_) {
            if (timer->enabled_ && timer->interval_ > 0 && timer->due_ == due) {
                // Set before the callback, so a Restart or SetInterval inside it has the last
                // word. A timer of 100 enabled at 0 fires at 100 and 200 during Advance(250).
                timer->due_ = due + timer->interval_;
                ++timer->fired_;
                if (timer->OnTimeout) {
                    timer->OnTimeout();
                }
                // Leaves the loop because the callback may have added a timer; another timer due
                // now fires next round.
                break;
            }
        }
    }
    now_ = until;
    if (between) {
        between();
    }
}
