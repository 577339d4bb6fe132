/*
 * Runs the server as a single instance with a window. main claims the instance lock first, so a
 * second start ends with code 0 before it touches the working directory or the options. Then it
 * enters the working directory, reads the options, creates the window, starts the server's main
 * thread and stays in the Qt event loop until the program quits.
 */
#include "platform/desktop/DesktopSetup.h"
#include "platform/instance/InstanceServer.h"
#include "server/ServerMainThread.h"
#include "server/ServerStartup.h"
#include "server/ui/ServerWindow.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

// The language of the server's own texts.
constexpr const char* ServerLanguage = "de";

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    DesktopSetup::Prepare(ServerLanguage);
    // Declared before instance, whose callback holds a reference to it, and after app, so that
    // every return destroys the window while the application still exists.
    std::unique_ptr<ServerWindow> window;
    InstanceServer instance(ServerLockName);
    // A "close" from outside closes the window, as the user would.
    const InstanceServer::StartResult started = instance.Start([&app, &window] {
        // Queued, so the close runs from the event loop in the thread of app; a request that
        // arrives while there is no window does nothing.
        QMetaObject::invokeMethod(
            &app,
            [&window] {
                if (window) {
                    window->close();
                }
            },
            Qt::QueuedConnection);
    });
    if (started == InstanceServer::StartResult::AlreadyRunning) {
        return 0;
    }
    if (started == InstanceServer::StartResult::NoControlSocket) {
        std::fprintf(stderr, "WinUrdo: no control socket, the server cannot be closed from outside\n");
    }
    if (!EnterWorkingDirectory()) {
        std::fprintf(stderr, "WinUrdo: no working directory (WINURDO_DIR or XDG_DATA_HOME)\n");
        return 1;
    }
    if (!ReadServerOptions(JoinCommandLine(argc, argv))) {
        return 0;
    }
    window.reset(CreateServerWindow());
    LogServerStart();
    StartServerMainThread();
    const int result = QApplication::exec();
    window.reset();
    instance.Stop();
    return result;
}
