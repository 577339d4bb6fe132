#pragma once

#include "link/Cfgdatenfkt.h"
#include "link/QtSessionClock.h"
#include "link/SessionMessages.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <memory>

// The window's part for one job of the command-line tool: it creates the session with its three
// timers, hands it the connection and the bytes, gives up when the device stops answering and
// runs the event loop until the job has ended.
class LinkToolOwner : public QObject, public SessionOwner {
public:
    // The window's link watchdog: a device silent this long ends the job.
    static constexpr int WatchdogMs = 60000;

    // `skipWaits`: the session's prescribed waits run at once (the test clock).
    LinkToolOwner(SessionHost& host, bool skipWaits, int watchdogMs = WatchdogMs);
    ~LinkToolOwner() override;

    // Runs the job to its end; false when the device stopped answering.
    bool Run(const Cfg_Daten_Fkt::Arguments& arguments);
    Cfg_Daten_Fkt* Session() const { return session_.get(); }

    void HandleSessionMessage(const SessionMessage& message) override;

private:
    // Deferred steps at once.
    class ImmediateClock : public SessionClock {
    public:
        explicit ImmediateClock(SessionClock& inner) : inner_(inner) {}
        void Defer(int, std::function<void()> step) override { inner_.Defer(0, std::move(step)); }

    private:
        SessionClock& inner_;
    };

    void End();
    void GiveUp();

    SessionHost& host_;
    QTimer cfgData_;
    QTimer ctrl_;
    QTimer userRequest_;
    QtSessionTimer cfgDataTimer_{cfgData_};
    QtSessionTimer ctrlTimer_{ctrl_};
    QtSessionTimer userRequestTimer_{userRequest_};
    QtSessionClock clock_{this};
    ImmediateClock immediate_{clock_};
    SessionClock& sessionClock_;
    std::unique_ptr<Cfg_Daten_Fkt> session_;
    QEventLoop loop_;
    bool ended_ = false;
    bool gaveUp_ = false;
};
