/*
 * Picks the owner for a new dialog and decides whether it must stay on top. Front tries candidates
 * from the most to the least blocking and skips those that are hidden or minimized; KeepAbove then
 * copies the stay-on-top flag where it is needed.
 */
#include "platform/dialogs/DialogOwner.h"

#include <QApplication>
#include <QWidget>

namespace {

bool Shown(const QWidget* window) {
    if (window == nullptr || !window->isWindow() || !window->isVisible() || window->isMinimized()) {
        return false;
    }
    // Popups, tooltips and splash screens are top-level widgets too, but do not count as owners.
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

bool StaysOnTop(const QWidget* window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QWidget* ShownStayOnTop(const QWidget* except) {
    QWidget* found = nullptr;
    QWidget* active = QApplication::activeWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != except && Shown(window) && StaysOnTop(window)) {
            // The active window wins at once; otherwise the last match in Qt's list is taken.
            if (window == active) {
                return window;
            }
            found = window;
        }
    }
    return found;
}

} // namespace

QWidget* DialogOwner::Front(QWidget* requested) {
    if (QWidget* modal = QApplication::activeModalWidget(); Shown(modal)) {
        return modal;
    }
    if (QWidget* onTop = ShownStayOnTop(nullptr)) {
        return onTop;
    }
    if (QWidget* active = QApplication::activeWindow(); Shown(active)) {
        return active;
    }
    // The last resort is not tested for being shown, and may be null, which leaves the dialog
    // without an owner.
    return requested ? requested->window() : nullptr;
}

void DialogOwner::KeepAbove(QWidget* dialog, const QWidget* owner) {
    // The owner counts by its flag alone, even when it is not shown; the dialog itself is left out
    // of the search.
    if ((owner != nullptr && StaysOnTop(owner->window())) || ShownStayOnTop(dialog) != nullptr) {
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
}
