// The owner's timers as the session sees them: enabling a running timer keeps it running, a new
// interval restarts a running one; the same on Qt's timers and on the test clock.

#include "link/ManualSessionClock.h"
#include "link/QtSessionClock.h"

#include <QCoreApplication>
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

TEST(SessionTimer, AnEnabledTimerOfIntervalZeroNeverFiresUntilItGetsAnInterval) {
    ManualSessionClock clock;
    ManualSessionClock::Timer& timer = clock.AddTimer(0);
    timer.Enable();
    clock.Advance(10000);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Fired(), 0);
    timer.SetInterval(500);
    clock.Advance(500);
    EXPECT_EQ(timer.Fired(), 1);
    timer.SetInterval(0);
    clock.Advance(10000);
    EXPECT_EQ(timer.Fired(), 1);
    EXPECT_TRUE(timer.Enabled());
}

TEST(SessionTimer, QtTimerOfIntervalZeroStaysEnabledWithoutRunning) {
    QTimer qtimer;
    qtimer.setInterval(0);
    int fired = 0;
    QObject::connect(&qtimer, &QTimer::timeout, [&] { ++fired; });
    QtSessionTimer timer(qtimer);
    timer.Enable();
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(qtimer.isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0);
    timer.SetInterval(500); // an enabled timer starts with its new interval
    EXPECT_TRUE(qtimer.isActive());
    EXPECT_EQ(qtimer.interval(), 500);
    timer.SetInterval(0);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(qtimer.isActive());
    timer.Disable();
    timer.SetInterval(500); // a disabled timer stays stopped
    EXPECT_FALSE(timer.Enabled());
}

} // namespace
