// The main window's steps on relay events: into the data transfer window, or nothing without it.

#include "tests/shell/DeviceSessionFixture.h"

#include <gtest/gtest.h>

namespace {

using sessiontest::DeviceSessionFixture;

// The box text expected for codes above 40.
const QString OutOfRange = "Trenngrund Unbekannt, außerhalb des zulässigen Bereichs";

class MainRelay : public DeviceSessionFixture {};

TEST_F(MainRelay, WithoutTheTransferWindowRelayEventsChangeNothing) {
    form->ShowRelayRegistered();
    form->ShowRelayDeviceConnected();
    form->ShowDisconnectReason(1);
    // With a window open, a code above 40 raises the box; without one, not even that may appear.
    form->ShowDisconnectReason(99);
    form->RestartVxrKeepAliveTimer();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(dialogs.MessageTexts().isEmpty());
}

TEST_F(MainRelay, RegistrationAndDeviceConnectionReachTheTransferWindow) {
    OpenTransferWindow();
    form->ShowRelayRegistered();
    form->ShowRelayDeviceConnected();
    form->RestartVxrKeepAliveTimer();
    // The comparison is ordered, so the info lines must come before the calls that follow them
    // here.
    EXPECT_EQ(calls, (QStringList{"info:Registriert:#0000ff", "SetVxrControls:1", "info:Verbunden",
                                  "OnVxrConnected", "RestartVxrKeepAliveTimer"}));
}

// Slots 0-4 have texts, 5-9 are empty, 10-40 have no slot; above 40 a box.
TEST_F(MainRelay, DisconnectReasonsShowTheirSlotOrTheBox) {
    struct Row {
        int Code;
        QStringList Calls;
        QStringList Boxes;
    };
    // The rows sit on both sides of the borders: 4 and 5 for the texts, 40 and 41 for the box.
    // OnVxrDisconnected is expected in all rows, so the window learns of the disconnect even when
    // there is no text to show.
    const Row rows[] = {
        {0, {"info:Grund0", "OnVxrDisconnected"}, {}},
        {4, {"info:Grund4", "OnVxrDisconnected"}, {}},
        {5, {"OnVxrDisconnected"}, {}},
        {10, {"OnVxrDisconnected"}, {}},
        {40, {"OnVxrDisconnected"}, {}},
        {41, {"OnVxrDisconnected"}, {OutOfRange}},
        {255, {"OnVxrDisconnected"}, {OutOfRange}},
    };
    OpenTransferWindow();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Code);
        // One window serves all rows, so both records are emptied before each code.
        calls.clear();
        dialogs.Clear();
        form->ShowDisconnectReason(row.Code);
        EXPECT_EQ(calls, row.Calls);
        EXPECT_EQ(dialogs.MessageTexts(), row.Boxes);
    }
}

} // namespace
