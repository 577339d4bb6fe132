// The owner's timers as the session sees them: enabling a running timer keeps it running, a new
// interval restarts a running one; the same on Qt's timers and on the test clock.

#include "link/ManualSessionClock.h"
#include "link/QtSessionClock.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(SessionTimer, EnableKeepsARunningTimerAndANewIntervalRestartsIt) {
    ManualSessionClock clock;
    ManualSessionClock::Timer& timer = clock.AddTimer(1000);
    timer.Enable();
    clock.Advance(600);
    timer.Enable(); // keeps running: fires at 1000
    clock.Advance(400);
    EXPECT_EQ(timer.Fired(), 1);
    clock.Advance(600);
    timer.SetInterval(1000); // restarts at 1600: fires at 2600, not at 2000
    clock.Advance(900);
    EXPECT_EQ(timer.Fired(), 1);
    clock.Advance(100);
    EXPECT_EQ(timer.Fired(), 2);
    timer.Disable();
    timer.SetInterval(50); // a stopped timer stays stopped
    clock.Advance(1000);
    EXPECT_EQ(timer.Fired(), 2);
}

TEST(SessionTimer, DeferredStepsRunInTheOrderOfTheirTimes) {
    ManualSessionClock clock;
    std::string order;
    clock.Defer(200, [&] { order += "b"; });
    clock.Defer(100, [&] { order += "a"; });
    clock.Advance(150);
    EXPECT_EQ(order, "a");
    clock.Advance(50);
    EXPECT_EQ(order, "ab");
    EXPECT_FALSE(clock.HasDeferred());
}

TEST(SessionTimer, QtTimerKeepsOrRestartsLikeTheTestClock) {
    QTimer qtimer;
    qtimer.setInterval(60000);
    QtSessionTimer timer(qtimer);
    timer.Enable();
    ASSERT_TRUE(qtimer.isActive());
    const int before = qtimer.remainingTime();
    timer.Enable();
    EXPECT_LE(qtimer.remainingTime(), before); // not restarted
    timer.SetInterval(120000);
    EXPECT_GT(qtimer.remainingTime(), 60000); // restarted with the new interval
    timer.Disable();
    timer.SetInterval(1000);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
}

} // namespace
