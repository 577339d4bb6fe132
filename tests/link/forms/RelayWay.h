#pragma once

// The data transfer window set to the relay way of a relay simulator, typed in as a user does.

#include "link/forms/Formdatentransfer.h"
#include "tests/link/RelaySim.h"
#include "tests/support/GuiActions.h"
#include "widgets/Edit.h"

#include <QRadioButton>

namespace linktest {

// A relay key of 32 hexadecimal digits, typed in lower case.
inline constexpr const char* RelayKey = "0123456789abcdef00112233445566fe";

// A click into a shown and enabled field, its old text deleted with the keyboard, the text typed.
inline void ClickAndType(QWidget* field, const QString& text) {
    ASSERT_TRUE(field->isVisible()) << field->objectName().toStdString();
    ASSERT_TRUE(field->isEnabled()) << field->objectName().toStdString();
    gui::Click(field);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// A click on a radio button's indicator: its label may be shorter than the button.
inline void PickRadio(QRadioButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The relay way of `relay` with its password, the user text and the relay key (none when empty).
inline void ChooseRelayWay(TFormDatTransfer& window, const RelaySim& relay, const QString& key = {}) {
    PickRadio(window.RadioButtonVXR);
    ClickAndType(window.EditRufNr, "127.0.0.1");
    ClickAndType(window.EditIp5, relay.Address().section(':', 1));
    ClickAndType(window.EditPassw, RelayPassword);
    ClickAndType(window.EditUser, "Service");
    if (!key.isEmpty()) {
        gui::Click(window.EditKey);
        QTest::keyClicks(window.EditKey, key);
    }
}

// The device of that ID and password through the registered relay, as the user connects it.
inline void ConnectDevice(TFormDatTransfer& window, const QString& id = "4711",
                          const QString& password = "1234") {
    ClickAndType(window.EditVXR_ID, id);
    ClickAndType(window.EditDevPwd, password);
    ASSERT_TRUE(window.ButtonDevConnect->isVisible());
    gui::Click(window.ButtonDevConnect);
}

} // namespace linktest
