#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>

#include <functional>

// Processes Qt events until `condition` holds or `milliseconds` have passed; for tests whose
// peers run on the test's own event loop (sockets, timers), where WaitUntil would block them.
inline bool WaitProcessingEvents(const std::function<bool()>& condition, int milliseconds = 5000) {
    return QTest::qWaitFor(condition, milliseconds);
}

// Runs the events queued so far: waits for a marker posted behind them. For tests that assert
// something queued did not happen.
inline bool RunQueuedEvents() {
    bool marker = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&marker] { marker = true; }, Qt::QueuedConnection);
    return WaitProcessingEvents([&marker] { return marker; });
}
