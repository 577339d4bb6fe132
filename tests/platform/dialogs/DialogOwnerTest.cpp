/*
 * Checks which window owns a newly opened box or dialog: the one in front, even where the caller
 * names the main window behind it, and the named window if nothing is in front. StackedPair sets
 * up the two windows, and OpenAndInspect opens a blocking dialog while a timer notes its state in
 * a Seen and closes it. A confirm box does not block, so it is looked up and inspected directly.
 * The windows must really be shown, since ownership is also read from their native windows.
 */
#include "platform/dialogs/ConfirmBox.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "tests/support/QtWaitUntil.h"

#include <functional>
#include <memory>

namespace {

// Where an opened dialog stood, read while it was open.
struct Seen {
    QWidget* owner = nullptr;
    // The parent is only Qt's widget relation; this one is between the native windows, which is
    // what a window manager goes by when stacking.
    bool transientOfOwner = false;
    bool staysOnTop = false;
    // Stays false if no dialog was found, which tells that case from a dialog without an owner.
    bool opened = false;
};

Seen Inspect(QWidget* dialog) {
    Seen seen;
    seen.opened = true;
    seen.owner = dialog->parentWidget();
    // windowHandle is null until a widget has a native window, hence the checks before it is used.
    seen.transientOfOwner = seen.owner && dialog->windowHandle() &&
                            dialog->windowHandle()->transientParent() == seen.owner->windowHandle();
    seen.staysOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    return seen;
}

// Waits for the modal dialog `open` opens above `below`, notes where it stood and closes it.
template <typename DialogType> Seen OpenAndInspect(QWidget* below, const std::function<void()>& open) {
    Seen seen;
    // open blocks in the dialog's own event loop, and the timer keeps ticking in there. That is
    // the only chance to look at the dialog while it is up.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QObject::connect(timer.get(), &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<DialogType*>(QApplication::activeModalWidget());
        // Until the new dialog shows, the active modal widget can be the front window or none at
        // all, so such ticks are passed over.
        if (dialog == nullptr || dialog == below || !dialog->isVisible()) {
            return;
        }
        timer->stop();
        seen = Inspect(dialog);
        // Ends the dialog's event loop, which lets open return.
        dialog->reject();
    });
    timer->start();
    open();
    return seen;
}

// A main window and a window shown in front of it: a stay-on-top window (the transfer
// window, the service center) or a modal dialog.
struct StackedPair {
    QMainWindow main;
    QDialog front;

    explicit StackedPair(bool modal)
        : front(nullptr, modal ? Qt::Dialog : Qt::Dialog | Qt::WindowStaysOnTopHint) {
        main.setObjectName("MainForm");
        front.setObjectName("FrontWindow");
        main.resize(600, 400);
        main.show();
        front.resize(300, 200);
        if (modal) {
            front.setWindowModality(Qt::ApplicationModal);
        }
        front.show();
        front.raise();
        // The main window stays visible but takes no input, while the tests go on naming it as the
        // requested owner.
        main.setEnabled(false);
    }
};

// A dialog must match the front window's stay-on-top flag, as an ordinary one could end up hidden
// beneath it. The ASSERT leaves only this helper, so the remaining dialogs are still tried.
void ExpectAboveFront(const Seen& seen, const StackedPair& pair, bool frontStaysOnTop, const char* what) {
    ASSERT_TRUE(seen.opened) << what;
    EXPECT_EQ(seen.owner, &pair.front) << what;
    EXPECT_TRUE(seen.transientOfOwner) << what;
    EXPECT_EQ(seen.staysOnTop, frontStaysOnTop) << what;
}

} // namespace

TEST(DialogOwner, BoxesAndDialogsOpenAboveTheWindowInFront) {
    for (const bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal window in front" : "stay-on-top window in front");
        StackedPair pair(modal);
        QWidget* main = &pair.main;
        const bool onTop = !modal;
        ExpectAboveFront(OpenAndInspect<QMessageBox>(&pair.front,
                                                     [&] {
                                                         Dialogs::Message(main, "Das Passwort ist falsch.",
                                                                          "KorvelNG", MsgButtons::Ok,
                                                                          MsgIcon::Error);
                                                     }),
                         pair, onTop, "message box");
        // No owner is passed here, and the front window must be found all the same.
        ExpectAboveFront(OpenAndInspect<QMessageBox>(&pair.front, [] { Dialogs::ShowMessage("Hinweis"); }),
                         pair, onTop, "plain message");
        ExpectAboveFront(OpenAndInspect<QFileDialog>(
                             &pair.front, [&] { Dialogs::OpenFileName(main, "Öffnen", "/", "Alle|*.*"); }),
                         pair, onTop, "open dialog");
        ExpectAboveFront(
            OpenAndInspect<QFileDialog>(
                &pair.front, [&] { Dialogs::SaveFileName(main, "Speichern", "/", "Alle|*.*", "a", "x"); }),
            pair, onTop, "save dialog");
        ExpectAboveFront(
            OpenAndInspect<QInputDialog>(
                &pair.front,
                [&] {
                    // A rejected dialog counts as no choice and gives -1, not one of the two
                    // indexes.
                    EXPECT_EQ(Dialogs::ChooseItem(main, "Port", "Auswahl", {"COM1", "COM2"}, 1), -1);
                }),
            pair, onTop, "choice");

        // Declared after pair, so it is destroyed first and takes its box along before the windows
        // go.
        ConfirmBox confirm;
        confirm.Open(main, "Möchten Sie fortfahren?", MsgButtons::YesNo, [](std::optional<MsgResult>) {});
        QMessageBox* box = nullptr;
        ASSERT_TRUE(WaitProcessingEvents([&box] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->objectName() == "ConfirmBox" && window->isVisible()) {
                    box = qobject_cast<QMessageBox*>(window);
                }
            }
            return box != nullptr;
        }));
        ExpectAboveFront(Inspect(box), pair, onTop, "confirm box");
    }
}

TEST(DialogOwner, WithNothingInFrontTheRequestedWindowOwns) {
    QMainWindow main;
    main.show();
    // A second visible window, shown later than main, that must not be taken for the owner.
    QWidget plain;
    plain.show();
    main.activateWindow();
    // Activation takes effect through the event loop, so the dialog may open only once main is
    // really the active window.
    ASSERT_TRUE(WaitProcessingEvents([&] { return QApplication::activeWindow() == &main; }));
    const Seen seen = OpenAndInspect<QMessageBox>(
        nullptr, [&] { Dialogs::Message(&main, "Frage", "KorvelNG", MsgButtons::YesNo, MsgIcon::Question); });
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.owner, &main);
    EXPECT_FALSE(seen.staysOnTop);
}
