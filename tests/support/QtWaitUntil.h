#pragma once

#include <QTest>

#include <functional>

// Processes Qt events until `condition` holds or `milliseconds` have passed; for tests whose
// peers run on the test's own event loop (sockets, timers), where WaitUntil would block them.
inline bool WaitProcessingEvents(const std::function<bool()>& condition, int milliseconds = 5000) {
    return QTest::qWaitFor(condition, milliseconds);
}
