#include "platform/dialogs/TitleFit.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

namespace {

// Beside its title a title bar holds the window icon and three buttons.
constexpr int TitleBarRoom = 110;

int TitleWidth(const QWidget& window) {
    // The window manager draws the title in its own font, not in the window's.
    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    bold.setBold(true);
    QString title = window.windowTitle();
    if (const QString program = QGuiApplication::applicationDisplayName(); !program.isEmpty()) {
        title += QString::fromUtf8(" \u2014 ") + program;
    }
    return QFontMetrics(bold).horizontalAdvance(title);
}

} // namespace

int TitleFit::Need(const QWidget& window) { return TitleWidth(window) + TitleBarRoom; }

void TitleFit::Widen(QWidget& window) {
    const int width = Need(window);
    if (width <= window.width()) {
        return;
    }
    const int shift = (width - window.width()) / 2;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->move(child->x() + shift, child->y());
    }
    window.setFixedSize(width, window.height());
}
