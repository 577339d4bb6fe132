/*
 * Shows the screen log in a read-only view and turns the menu table into actions whose ids go to
 * RunMenuCommand. New log lines arrive through a callback left with gScreenLog, which queues
 * RefreshLog; that replaces the whole text. The check marks are not a state of their own: they are
 * set from gServerOptions.DebugMask at the start and after each command.
 */
#include "server/ui/ServerWindow.h"

#include "server/ScreenLog.h"
#include "server/ServerMainThread.h"
#include "server/ServerMenu.h"
#include "server/ServerOptions.h"
#include "server/TapiLine.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

namespace {

// The server's log lines are rarely longer than this.
constexpr int LogLineColumns = 120;

} // namespace

ServerWindow::ServerWindow(QWidget* parent) : QMainWindow(parent), logView_(new QPlainTextEdit(this)) {
    setObjectName("WinUrdo");
    setWindowTitle(QString::fromStdString(BuildWindowTitle(gServerOptions)));
    logView_->setObjectName("LogView");
    logView_->setReadOnly(true);
    logView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    logView_->setMaximumBlockCount(ScreenLog::LineCount);
    setCentralWidget(logView_);
    BuildMenu();
    ShowDebugChecks();
    // The queued call returns at once and runs RefreshLog later from the window's own event loop,
    // so a log line written on another thread does not touch the widgets there. The direct
    // RefreshLog that follows fetches lines logged before the callback was set.
    gScreenLog.SetRepaintRequest(
        [this] { QMetaObject::invokeMethod(this, &ServerWindow::RefreshLog, Qt::QueuedConnection); });
    RefreshLog();
    resize(DefaultSize());
}

ServerWindow::~ServerWindow() {
    // The callback holds this window's pointer, so it has to go before the window does.
    gScreenLog.SetRepaintRequest(nullptr);
}

QSize ServerWindow::DefaultSize() const {
    const QFontMetrics metrics(logView_->font());
    // Frame width and document margin occur on both sides, hence the factor 2.
    const int frame = 2 * (logView_->frameWidth() + static_cast<int>(logView_->document()->documentMargin()));
    const int scrollBar = logView_->verticalScrollBar()->sizeHint().width();
    // With characters 7 pixels wide on average, 120 columns take 840 pixels, to which frame and
    // scroll bar are added.
    const int width = metrics.averageCharWidth() * LogLineColumns + frame + scrollBar;
    const int height = metrics.lineSpacing() * ScreenLog::LineCount + frame + menuBar()->sizeHint().height();
    // Room is left for the window's frame.
    return QSize(width, height).boundedTo(screen()->availableGeometry().size() * 0.9);
}

void ServerWindow::BuildMenu() {
    menuBar()->setObjectName(ServerMenuName);
    for (const ServerMenuPopup& popup : ServerMenuPopups()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.Title));
        // The ampersand only marks the shortcut letter; "&Debug" would give the object name
        // MenuDebug.
        menu->setObjectName(QStringLiteral("Menu%1").arg(QString::fromUtf8(popup.Title).remove('&')));
        for (const ServerMenuItem& item : popup.Items) {
            QAction* action = menu->addAction(QString::fromUtf8(item.Text));
            action->setObjectName(QStringLiteral("Menu%1").arg(item.Id));
            action->setData(item.Id);
            // A bit of 0 marks a plain command. The others get a check mark and are remembered
            // with their bit for ShowDebugChecks.
            if (item.DebugBit != 0) {
                action->setCheckable(true);
                debugActions_.emplace_back(action, item.DebugBit);
            }
            connect(action, &QAction::triggered, this, [this, id = item.Id] { RunCommand(id); });
        }
    }
}

void ServerWindow::RunCommand(int id) {
    RunMenuCommand(id);
    // Qt flips a checkable action by itself on a click; this sets the mark back to what the mask
    // really holds. setChecked does not emit triggered, so no command runs again.
    ShowDebugChecks();
}

void ServerWindow::ShowDebugChecks() {
    const std::uint16_t mask = gServerOptions.DebugMask;
    for (const auto& [action, bit] : debugActions_) {
        action->setChecked((mask & bit) != 0);
    }
}

void ServerWindow::RefreshLog() {
    QStringList lines;
    for (const std::string& line : gScreenLog.TakeLines()) {
        lines.append(QString::fromUtf8(line));
    }
    logView_->setPlainText(lines.join('\n'));
}

void ServerWindow::closeEvent(QCloseEvent* event) {
    ShutdownServer();
    TapiShutdown();
    event->accept();
    QCoreApplication::quit();
}

ServerWindow* CreateServerWindow() {
    auto* window = new ServerWindow;
    window->show();
    return window;
}
