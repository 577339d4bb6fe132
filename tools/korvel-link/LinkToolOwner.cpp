#include "tools/korvel-link/LinkToolOwner.h"

using namespace SessionMessages;

namespace {

// The data transfer window's timers: supervision, control and user request.
constexpr int CfgDataMs = 8000;
constexpr int UserRequestMs = 15000;

} // namespace

LinkToolOwner::LinkToolOwner(SessionHost& host, bool skipWaits, int watchdogMs)
    : host_(host), sessionClock_(skipWaits ? static_cast<SessionClock&>(immediate_) : clock_) {
    cfgData_.setInterval(CfgDataMs);
    ctrl_.setInterval(watchdogMs);
    userRequest_.setInterval(UserRequestMs);
    connect(&cfgData_, &QTimer::timeout, this, [this] {
        if (session_ && !ended_ && session_->CfgDataTick() == Cfg_Daten_Fkt::CfgDataTickResult::GiveUp) {
            GiveUp();
        }
    });
    // The link watchdog: the device went silent in the middle of the job.
    connect(&ctrl_, &QTimer::timeout, this, [this] {
        if (session_ && !ended_ && !session_->TimersExempt()) {
            session_->SetLinkAlive(false);
            GiveUp();
        }
    });
}

LinkToolOwner::~LinkToolOwner() {
    session_.reset();
}

bool LinkToolOwner::Run(const Cfg_Daten_Fkt::Arguments& arguments) {
    session_ = std::make_unique<Cfg_Daten_Fkt>(*this, host_, sessionClock_,
                                               Cfg_Daten_Fkt::Timers{cfgDataTimer_, ctrlTimer_, userRequestTimer_},
                                               arguments);
    if (!ended_) {
        loop_.exec();
    }
    return !gaveUp_;
}

void LinkToolOwner::HandleSessionMessage(const SessionMessage& message) {
    if (message.Code == WM_PORTCONNECT && session_) {
        session_->OnConnected();
    } else if (message.Code == WM_PORTDATA && session_) {
        session_->Receive(message.Data);
    } else if (message.Code == WM_PORTEND) {
        End();
    }
}

void LinkToolOwner::GiveUp() {
    gaveUp_ = true;
    End();
}

// The session may still be on the stack: the loop ends, the session is deleted later.
void LinkToolOwner::End() {
    ended_ = true;
    cfgData_.stop();
    ctrl_.stop();
    loop_.quit();
}
