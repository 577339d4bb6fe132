/*
 * Gives command tests a live main window in a temporary folder, with scripted dialogs and with
 * desktop calls diverted into lists. SetUp installs the recording hooks before it builds the form,
 * and TearDown destroys the form before it puts the real functions back. The lists are global to
 * the process, so SetUp empties them for each test.
 */
#pragma once

#include "common/LanguageTexts.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Main.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace commands {

// Documents handed to the desktop and programs started, instead of opening or starting them.
inline QStringList OpenedUrls;
inline QStringList StartedPrograms;

// Runs `act` on the next modal dialog that is not `previous` (a dialog that is still closing).
inline void WhenNewModal(std::function<void(QWidget*)> act, QWidget* previous = nullptr) {
    // Call this before opening the dialog: a modal dialog blocks its caller, but timers still fire
    // in its event loop.
    auto* timer = new QTimer;
    QPointer<QWidget> old(previous);
    QObject::connect(timer, &QTimer::timeout, [timer, act, old, previous] {
        QWidget* modal = QApplication::activeModalWidget();
        // The QPointer turns null once the old dialog is deleted, so a new dialog at the same
        // address still counts as new.
        if (modal && (old.isNull() || modal != previous)) {
            // Stopped before acting, because act may run an event loop in which the timer would
            // fire again for the same dialog.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(5);
}

} // namespace commands

// The main window in a temporary program directory with the shipped texts and scripted dialogs; the
// desktop's document opening and program start are recorded.
class CommandsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt",
                                   dir / "KorvelNG.txt");
        commands::OpenedUrls.clear();
        commands::StartedPrograms.clear();
        TMainForm::OpenDesktopUrl = [](const QUrl& url) {
            // toLocalFile gives an empty string for a URL that is no local file, so such a call
            // still adds an entry.
            commands::OpenedUrls << url.toLocalFile();
            return true;
        };
        TMainForm::StartWithSystem = [](const QString& program) {
            commands::StartedPrograms << program;
            return true;
        };
        form = std::make_unique<TMainForm>(Directory(), QString());
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_FALSE(form->ExitRequested);
        gui::ShowActive(form.get());
        dialogs.Clear();
    }
    void TearDown() override {
        // The hooks are still in place here, so nothing the destruction sets off can reach the
        // real desktop.
        form.reset();
        TMainForm::OpenDesktopUrl = TMainForm::OpenWithDesktop;
        TMainForm::StartWithSystem = TMainForm::StartProgram;
    }
    QString Directory() const { return QString::fromStdString(dir.Path().string()); }
    QString Path(const std::string& relative) const { return QString::fromStdString((dir / relative).string()); }
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories((dir / relative).parent_path());
        TempDir::WriteFile(dir / relative, bytes);
    }
    std::string Read(const std::string& relative) const { return TempDir::ReadFile(dir / relative); }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(dir / relative); }
    QString Allg(const char* key) const {
        return QString::fromStdString(LanguageTexts(dir / "KorvelNG.txt").Text("Allg", key));
    }

    TempDir dir;
    TempDir runtime;
    ScriptedDialogs dialogs;
    // Declared last and so destroyed first, while the folders and the dialogs still exist.
    std::unique_ptr<TMainForm> form;
};
