/*
 * Starts the program: it applies the single-instance rule, builds the main window and runs the
 * event loop. Two helpers prepare the program directory with shipped files and read its language
 * setting.
 */
#include "shell/ProgramEntry.h"

#include "common/LanguageTexts.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/instance/SingleInstance.h"
#include "shell/Main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

#include <memory>

namespace {

constexpr const char* InstanceName = "ABMUTEXKORVII";

int RunMainWindow(const QString& programDirectory, const QString& commandLine, bool runLoop) {
    QApplication::setApplicationDisplayName("Korvel");
    const QString folder = QDir(programDirectory).absolutePath() + "/";
    if (QFile::exists(folder + "PRG_ICON.ICO")) {
        QApplication::setWindowIcon(QIcon(folder + "PRG_ICON.ICO"));
    }
    auto window = std::make_unique<TMainForm>(programDirectory, commandLine);
    // The constructor can ask to end the program; the window is then destroyed without being
    // shown.
    if (window->ExitRequested) {
        return 0;
    }
    window->show();
    window->activateWindow();
    // Without the loop the window is destroyed on return, right after being shown.
    return runLoop ? QApplication::exec() : 0;
}

} // namespace

int ProgramEntry(const QString& programDirectory, const QStringList& arguments, bool runLoop) {
    const QString commandLine = arguments.join(' ');
    // Only the exact argument SERVER matches. This start skips the instance check and hands the
    // window an empty command line.
    if (commandLine == "SERVER") {
        return RunMainWindow(programDirectory, {}, runLoop);
    }
    // Declared here so that it stays alive until the main window has closed.
    SingleInstance instance(InstanceName);
    if (!instance.TryAcquire()) {
        Dialogs::ShowMessage("Programm kann nur einmal gestartet werden");
        return 0;
    }
    return RunMainWindow(programDirectory, commandLine, runLoop);
}

void SeedProgramDirectory(const QString& programDirectory, const QString& shippedDirectory) {
    const QDir shipped(shippedDirectory);
    for (const QString& name : shipped.entryList(QDir::Files)) {
        const QString target = QDir(programDirectory).filePath(name);
        // Existing files are left alone, so a repeated run keeps changed settings.
        if (!QFile::exists(target)) {
            QFile::copy(shipped.filePath(name), target);
            // A copy takes over the source's permissions, which may be read-only, so the owner is
            // given write access.
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
}

QString ProgramLanguage(const QString& programDirectory) {
    const LanguageTexts texts((QDir(programDirectory).filePath("KorvelNG.txt")).toStdString());
    const QString language = QString::fromStdString(texts.Text("Version", "Sprache"));
    // "**" stands for a missing entry and becomes an empty string.
    return language == "**" ? QString() : language;
}
