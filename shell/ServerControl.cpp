// Starting and stopping the communication server.
#include "shell/Main.h"

#include "common/LanguageTexts.h"
#include "common/ini/IniCache.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/ServerInstance.h"
#include "shell/LanguageText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>

namespace {

// The limit StopServer passes on with its close request.
constexpr auto ServerCloseTimeout = std::chrono::seconds(10);

// Beside an installed program, else the one of the build tree.
QString DefaultServerProgram() {
    // WinUrdo is looked for in the directory of the running executable first; the path compiled in
    // as KORVEL_WINURDO_BUILD_PATH is used without checking that it exists.
    const QString beside = QCoreApplication::applicationDirPath() + "/WinUrdo";
    return QFile::exists(beside) ? beside : QString(KORVEL_WINURDO_BUILD_PATH);
}

} // namespace

// An empty msn leaves out the /n= switch, while /p stands before the split parameters.
// splitCommand breaks para at spaces and keeps double-quoted parts together: msn 101 with para /a
// "b c" gives /n=101, /p, /a and b c.
QStringList TMainForm::ServerArguments(const QString& msn, const QString& para) {
    QStringList arguments;
    if (!msn.isEmpty()) {
        arguments << "/n=" + msn;
    }
    arguments << "/p";
    arguments << QProcess::splitCommand(para);
    return arguments;
}

void TMainForm::StartServer() {
    const auto ini = IniCache::Get(SettingsFilePath());
    const QString msn = QString::fromStdString(ini->ReadString("Urdo", "MSN", ""));
    const int visible = ini->ReadInteger("Urdo", "Visi", 0);
    const QString para = QString::fromStdString(ini->ReadString("Urdo", "Para", ""));
    LogLine("Fkt: Urdo Starten/Beenden");
    // A held lock means a server is already running, so none is started and ServerStartedByUs
    // keeps its value.
    if (isInstanceLockHeld(ServerLockName)) {
        return;
    }
    LogLine("Urdo Parameter einstellen: Starten");
    const QString program = ServerProgram.isEmpty() ? DefaultServerProgram() : ServerProgram;
    QProcess process;
    process.setProgram(program);
    process.setArguments(ServerArguments(msn, para));
    process.setWorkingDirectory(QDir(ProgramDirectory).absolutePath());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The path is made absolute because the child gets its own working directory, from which a
    // relative path would resolve differently.
    environment.insert("WINURDO_DIR", QDir(ProgramDirectory).absolutePath());
    // Visi 0, which is also the default when the key is missing, selects Qt's offscreen platform,
    // so the server runs without visible windows.
    if (visible == 0) {
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    }
    process.setProcessEnvironment(environment);
    // The detached process outlives the local QProcess object. It takes the program, arguments,
    // directory and environment set above, so those must come first.
    if (!process.startDetached()) {
        LogLine("Urdo Start fehlgeschlagen: " + program + " (" + process.errorString() + ")");
        const QString message = LangText(LanguageTexts(LanguageFilePath()), "Allg", "MsgUrdoStartError");
        Dialogs::ShowMessage(message + " " + program);
        return;
    }
    ServerStartedByUs = true;
}

void TMainForm::StopServer() {
    if (!ServerStartedByUs) {
        return;
    }
    // Cleared before the lock is checked, so the flag also goes back when the server has already
    // ended by itself.
    ServerStartedByUs = false;
    LogLine("Fkt: Urdo Starten/Beenden");
    if (isInstanceLockHeld(ServerLockName)) {
        LogLine("WM_CLOSE an Urdo senden");
        requestServerClose(ServerLockName, ServerCloseTimeout);
    }
}

void TMainForm::MenuExtraUrdoClick() {
    // A server started from here is stopped before its parameters are shown; this handler does not
    // start it again.
    if (ServerStartedByUs) {
        StopServer();
    }
    if (ShowServerParameters) {
        ShowServerParameters(*this);
    }
}
