#pragma once

#include "pages/paths/Frameipadr.h"
#include "widgets/Edit.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

// What a user types into the address entries of a page: the parts show what was typed, whether the
// full stop moves on or each part is clicked first.
namespace addresstyping {

inline QString Shown(const TFrameIP_Adr* widget) {
    QStringList octets;
    for (const Edit* edit : widget->EditAdr) {
        octets << edit->text();
    }
    return octets.join('.');
}

// Types the text into whichever control holds the focus, as a keyboard does.
inline void TypeAtFocus(const QString& text) {
    for (const QChar c : text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, QString(c));
    }
}

inline void ClickPart(Edit* part) {
    QTest::mouseClick(part, Qt::LeftButton, {}, part->rect().center());
}

// Every address entry of `root` that the user can reach.
inline std::vector<TFrameIP_Adr*> Reachable(const QWidget* root) {
    std::vector<TFrameIP_Adr*> reachable;
    for (QWidget* child : root->findChildren<QWidget*>()) { // the entry has no meta-object of its own
        auto* widget = dynamic_cast<TFrameIP_Adr*>(child);
        if (widget && widget->EditAdr[0]->isVisible() && widget->EditAdr[0]->isEnabled()) {
            reachable.push_back(widget);
        }
    }
    return reachable;
}

// Each reachable entry takes the addresses as typed: with the full-stop jump after a click into the
// first part, and with a click into each part; returns how many entries were tried.
inline int ExpectTypedAddressesStay(const QWidget* root) {
    const std::vector<TFrameIP_Adr*> widgets = Reachable(root);
    for (TFrameIP_Adr* widget : widgets) {
        SCOPED_TRACE(widget->objectName().toStdString());
        for (const char* typed : {"192.168.1.10", "999.1.1.1"}) {
            const QString address(typed);
            ClickPart(widget->EditAdr[0]);
            TypeAtFocus(address);
            EXPECT_EQ(Shown(widget), address) << "with the full stop";
            const QStringList octets = address.split('.');
            for (int i = 0; i < 4; ++i) {
                ClickPart(widget->EditAdr[i]);
                TypeAtFocus(octets[i]);
            }
            EXPECT_EQ(Shown(widget), address) << "a click into each part";
        }
    }
    return static_cast<int>(widgets.size());
}

} // namespace addresstyping
