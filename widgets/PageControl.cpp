/*
 * Lets a handler refuse tab changes made by the user. The event filter on the tab bar takes clicks
 * and navigation keys before QTabBar sees them and swallows the wheel; keyPressEvent handles Ctrl
 * with Tab or the Page keys. Clicks and keys lead to SelectByUser, which asks OnChanging,
 * switches, then runs OnChange. Neighbour picks the target tab for keys. SetActivePage switches
 * directly and runs neither handler.
 */
#include "widgets/PageControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
    tabBar()->installEventFilter(this);
}

void PageControl::SetActivePage(int index) {
    setCurrentIndex(index);
}

bool PageControl::SelectByUser(int index) {
    // Callers pass on -1 when they found no tab; it is refused here before a handler runs, as is
    // the tab already current.
    if (index < 0 || index >= count() || index == currentIndex() || !isTabEnabled(index) ||
        !isTabVisible(index)) {
        return false;
    }
    bool allowChange = true;
    if (OnChanging) {
        OnChanging(this, allowChange);
    }
    if (!allowChange) {
        return false;
    }
    setCurrentIndex(index);
    if (OnChange) {
        OnChange(this);
    }
    return true;
}

// The next visible, enabled tab from `from` in direction `step` (-1 when none).
int PageControl::Neighbour(int from, int step) const {
    for (int index = from + step; index >= 0 && index < count(); index += step) {
        if (isTabEnabled(index) && isTabVisible(index)) {
            return index;
        }
    }
    return -1;
}

// Every way the tab bar would change the tab goes through SelectByUser.
bool PageControl::TabBarEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            SelectByUser(tabBar()->tabAt(mouse->position().toPoint()));
        }
        // Consumed even after a refusal, or QTabBar would switch to the clicked tab itself.
        return true;
    }
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int steps[][2] = {{Qt::Key_Left, -1}, {Qt::Key_Up, -1}, {Qt::Key_Right, 1}, {Qt::Key_Down, 1}};
        for (const auto& [code, step] : steps) {
            if (key->key() == code) {
                SelectByUser(Neighbour(currentIndex(), step));
                return true;
            }
        }
        if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
            // Starting one step outside the range makes the first and last tab candidates too.
            SelectByUser(key->key() == Qt::Key_Home ? Neighbour(-1, 1) : Neighbour(count(), -1));
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool PageControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabBar()) {
        return TabBarEvent(event);
    }
    return QTabWidget::eventFilter(watched, event);
}

void PageControl::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    const bool forward = event->key() == Qt::Key_PageDown || (event->key() == Qt::Key_Tab && control);
    const bool backward = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_Backtab;
    if (control && (forward || backward)) {
        const int step = forward ? 1 : -1;
        int next = Neighbour(currentIndex(), step);
        if (next < 0) {
            // With three usable tabs and the last, 2, current, going forward finds none and
            // restarts from -1, giving 0.
            next = Neighbour(step > 0 ? -1 : count(), step);
        }
        SelectByUser(next);
        // Accepted even when nothing changed, so QTabWidget does not switch the tab on its own.
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}
