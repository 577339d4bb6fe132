#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// What a user does to real widgets on the offscreen platform.
namespace gui {

// The least width a title bar needs for the window's title: in the bold title font, with the
// program's name, beside the icon and three buttons of 20 pixels.
inline int TitleBarWidth(const QWidget& window) {
    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    bold.setBold(true);
    const QString title = window.windowTitle() + QString::fromUtf8(" \u2014 ") + QApplication::applicationDisplayName();
    return QFontMetrics(bold).horizontalAdvance(title) + 3 * 20 + 20 + 16;
}

// Shows the window and makes it the active one, so that focus events are delivered.
inline void ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Moves the focus as the Tab key would.
inline void MoveFocus(QWidget* to) {
    to->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// Focuses the control and types the text key by key.
inline void TypeInto(QWidget* control, const QString& text) {
    MoveFocus(control);
    QTest::keyClicks(control, text);
}

inline void Key(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(control, key, modifiers);
}

// A user's choice of a list item, with the arrow keys.
inline void Choose(QComboBox* box, int index) {
    MoveFocus(box);
    const int steps = index - box->currentIndex();
    for (int step = 0; step < std::abs(steps); ++step) {
        Key(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    }
}

// The texts of a list's items.
inline QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// A left click in the middle of the control, or on the box of a check box.
inline void Click(QWidget* control) {
    QPoint at = control->rect().center();
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        at = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    }
    QTest::mouseClick(control, Qt::LeftButton, {}, at);
}

// The control of that name and type (also for classes without their own meta-object).
template <typename T> T* Find(const QObject* root, const QString& name) {
    T* found = dynamic_cast<T*>(root->findChild<QObject*>(name));
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// The value a user reads from the control: the text of edits, labels, buttons and combo boxes,
// "1"/"0" for check boxes.
inline QString ValueOf(const QObject* root, const QString& name) {
    QWidget* control = Find<QWidget>(root, name);
    if (!control) {
        return {};
    }
    if (auto* check = qobject_cast<QAbstractButton*>(control); check && check->isCheckable()) {
        return check->isChecked() ? "1" : "0";
    }
    for (const char* property : {"currentText", "plainText", "text"}) {
        const QVariant value = control->property(property);
        if (value.isValid()) {
            return value.toString();
        }
    }
    return {};
}

// Runs `act` on the modal dialog as soon as it is shown.
inline void WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(5);
}

} // namespace gui
