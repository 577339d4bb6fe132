#pragma once

// The relay simulator (tools/relaysim) as a process of its own, with the program's login mask and
// key constant; its event lines are read as they come.

#include "link/VxrProtocol.h"
#include "tests/link/SessionLoopback.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace linktest {

inline constexpr const char* RelayPassword = "Relais-PW1";

// The relay simulator as a process of its own; its event lines are read as they come.
class RelaySim {
public:
    ~RelaySim() { Stop(); }
    // Ends the process; Start may run it again.
    void Stop() {
        process_.kill();
        process_.waitForFinished();
        lines_.clear();
        port_.clear();
    }
    bool Start(const QStringList& arguments) {
        process_.setProgram("python3");
        process_.setArguments(QStringList{QString(KORVEL_SOURCE_DIR) + "/tools/relaysim/relaysim.py",
                                          "--mask", "0x" + QString::number(VxrProtocol::LoginMask, 16), "--const",
                                          VxrProtocol::DefaultKeyConstant, "--password", RelayPassword} +
                              arguments);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        if (!WaitFor("PORT ")) {
            return false;
        }
        port_ = Line("PORT ").mid(5);
        return true;
    }
    QString Address() const { return "127.0.0.1:" + port_; }
    bool WaitFor(const QString& prefix) {
        return PumpEventsUntil([&] { return !Line(prefix).isNull(); }, 10000);
    }
    // The first line with that start, or a null text.
    QString Line(const QString& prefix) {
        for (const QString& line : Lines()) {
            if (line.startsWith(prefix)) {
                return line;
            }
        }
        return {};
    }
    QStringList Lines() {
        while (process_.canReadLine()) {
            lines_ << QString::fromLatin1(process_.readLine()).trimmed();
        }
        return lines_;
    }

private:
    QProcess process_;
    QStringList lines_;
    QString port_;
};

} // namespace linktest
