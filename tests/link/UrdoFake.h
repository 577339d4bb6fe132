#pragma once

// The scripted control server tools/urdofake as a child process: its events are read as they come
// while the test's event loop runs.

#include "tests/support/QtWaitUntil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>

namespace linktest {

class UrdoFake {
public:
    UrdoFake() {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { Drain(); });
    }
    ~UrdoFake() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Starts it on free ports, or starts a running one again with new options on new ports (the
    // events of its old connections are no longer reported); false when it did not come up.
    bool Start(const QStringList& arguments) {
        const QStringList options = QStringList{"--command-port", "0", "--terminal-port", "0"} + arguments;
        Events.clear();
        if (process_.state() == QProcess::Running) {
            Send("restart " + QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(options)).toJson(QJsonDocument::Compact)));
        } else {
            process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process_.start("python3", QStringList{KORVEL_SOURCE_DIR "/tools/urdofake/urdofake.py"} + options);
        }
        if (!WaitFor("ports ")) {
            return false;
        }
        // What the old connections reported before the start is dropped.
        Events = Events.mid(Events.indexOf(QRegularExpression("ports .*")));
        const QStringList ports = Events.first().split(' ');
        CommandPort = static_cast<quint16>(ports.value(1).toUInt());
        TerminalPort = static_cast<quint16>(ports.value(2).toUInt());
        return CommandPort != 0 && TerminalPort != 0;
    }
    // A command line: "cmd TEXT", "term TEXT", "callback TEXT" or "close KIND".
    void Send(const QString& command) {
        process_.write((command + "\n").toLatin1());
        QCoreApplication::processEvents();
    }
    // Waits for an event that starts with `prefix`, the `count`-th of them.
    bool WaitFor(const QString& prefix, int count = 1, int milliseconds = 5000) {
        return WaitProcessingEvents([&] { return Count(prefix) >= count; }, milliseconds);
    }
    int Count(const QString& prefix) {
        Drain();
        return static_cast<int>(std::count_if(Events.begin(), Events.end(),
                                              [&](const QString& event) { return event.startsWith(prefix); }));
    }
    // The lines a client sent on the connection `kind` ("cmd", "term").
    QStringList Lines(const QString& kind) const {
        QStringList lines;
        for (const QString& event : Events) {
            if (event.startsWith(kind + " ")) {
                lines << event.mid(kind.size() + 1);
            }
        }
        return lines;
    }

    QStringList Events;
    quint16 CommandPort = 0;
    quint16 TerminalPort = 0;

private:
    // Takes in the whole lines it has written; a wait inside QProcess may have buffered them
    // without a signal.
    void Drain() {
        while (process_.canReadLine()) {
            Events << QString::fromLatin1(process_.readLine()).trimmed();
        }
    }

    QProcess process_;
};

// A loopback port nobody listens on at the moment.
inline quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace linktest
