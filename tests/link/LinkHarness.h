/*
 * Stands in for the program around a device session, so that tests can run one without windows or
 * real waiting. Displays, questions and messages are appended as short strings to the host's
 * Events, while settable fields supply the answers the session asks for. TestOwner creates the
 * session on a manual clock, passes connection and data messages on to it and notes the end of the
 * job; a test starts it, advances the clock and then compares the events. Recorder is the plain
 * counterpart for testing a transport alone. The host must outlive the owner, the recorder and the
 * session.
 */
#pragma once

// A headless host and owner window for device sessions, on a program folder with the fixture
// language file (every text is "Section.Key") and a settings file.

#include "common/TraceLog.h"
#include "link/Cfgdatenfkt.h"
#include "link/HelpdeskView.h"
#include "link/ManualSessionClock.h"
#include "link/SessionHost.h"
#include "link/SessionMessages.h"
#include "link/TransferArea.h"
#include "codec/AnnouncementTable.h"
#include "tests/support/FixtureLanguage.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

namespace linktest {

// The fixture file holds this very string as the text of the key, so a test can name the expected
// text without knowing its wording: Key("MsgKernel", "KE_LW_UPDATE_OK") is
// "MsgKernel.KE_LW_UPDATE_OK".
inline QString Key(const char* section, const char* key) {
    return QString(section) + "." + key;
}
inline QString Msg(const char* key) {
    return Key("CfgDatenFkt", key);
}

// A service view that records which reader got which record: "ShowText:<bytes 1-3>" and so on.
class RecordingView : public HelpdeskView {
public:
    // One entry for each recorded call, in order: the method's name, then a colon and the
    // arguments where there are any, a bool as 0 or 1. Setters such as SetLocalLink change a field
    // instead and leave no entry.
    QStringList Calls;

    void ShowSystemInfo(const ServiceReplies::SystemInfoRecord&, int configType, const QString& versionText,
                        const QString& versionNumber, int subType) override {
        // Both texts are put in by one call, so a "%3" inside the first is not mistaken for the
        // place of the second.
        Calls << QString("ShowSystemInfo:%1,%2,%3,%4").arg(configType).arg(versionText, versionNumber).arg(subType);
    }
    void ShowText(const ServiceReplies::TextRecord& record) override {
        Calls << QString("ShowText:%1,%2,%3").arg(record.Kind).arg(record.FirstIndex).arg(record.Count);
    }
    void ShowSystemStatus(const ServiceReplies::SystemStatusRecord&) override { Calls << "ShowSystemStatus"; }
    // Only the kind is kept; the bytes themselves are not recorded.
    void ShowDeviceIo(std::span<const std::uint8_t>, int kind) override { Calls << QString("ShowDeviceIo:%1").arg(kind); }
    void SetRecordFormat(int format) override { Calls << QString("SetRecordFormat:%1").arg(format); }
    void ShowDestinationConfig(const ServiceReplies::DestinationRecord&) override { Calls << "ShowDestinationConfig"; }
    void ShowSystemCheckResult(std::span<const std::uint8_t>) override { Calls << "ShowSystemCheckResult"; }
    void ShowCommissioningResult(std::span<const std::uint8_t>) override { Calls << "ShowCommissioningResult"; }
    void ShowIpDeviceStatus(std::span<const std::uint8_t>) override { Calls << "ShowIpDeviceStatus"; }
    void ShowDataAccessInfo(const ServiceReplies::OptionTextRecord& options) override {
        Calls << QString("ShowDataAccessInfo:%1").arg(options.Length.Received);
    }
    void EnableUploadControl(bool enable) override { Calls << QString("EnableUploadControl:%1").arg(enable); }
    int SelectedNodeIndex() const override { return NodeIndex; }
    int NodeIndex = 1;
    void EnableCommands(bool enable) override { Calls << QString("EnableCommands:%1").arg(enable); }
    void RestoreCaption() override { Calls << "RestoreCaption"; }

    // A test sets these fields to choose what the view answers when the session asks about its
    // state.
    bool Shown = true;
    bool KeepsPanel = false;
    bool DisconnectCaption = true;
    std::array<int, 4> ZajAddress{};
    // Starts with one empty line because LastLogLine and ReplaceLastLogLine need a last element.
    // Splitting gives at least one part, even for an empty text, so the list does not run empty
    // later.
    QStringList Log{""}; // the lines of the text log

    bool IsShown() const override { return Shown; }
    void SetLocalLink(bool local) override { LocalLink = local; }
    bool LocalLink = false;
    void SetViewEnabled(bool enable) override { Calls << QString("SetViewEnabled:%1").arg(enable); }
    void StartTrafficTimer() override { Calls << "StartTrafficTimer"; }
    void StopTrafficTimer() override { Calls << "StopTrafficTimer"; }
    bool DisconnectCaptionShown() const override { return DisconnectCaption; }
    void ShowMaintenancePanel(bool show) override { Calls << QString("ShowMaintenancePanel:%1").arg(show); }
    bool KeepsDataPanel() const override { return KeepsPanel; }
    std::array<int, 4> SelectedZajAddress() const override { return ZajAddress; }
    void ButtonAbbruchClick() override { Calls << "ButtonAbbruchClick"; }
    void SetDisplayTimer(int milliseconds) override { Calls << QString("SetDisplayTimer:%1").arg(milliseconds); }
    void ShowTextPage() override { Calls << "ShowTextPage"; }
    QString LastLogLine() const override { return Log.last(); }
    // The new text may bring several lines; the last of them becomes the line that the next call
    // replaces.
    void ReplaceLastLogLine(const QString& text) override {
        Log.removeLast();
        Log << text.split('\n');
    }
    // With "ab" as the last line, appending "c\nd" leaves the lines "abc" and "d". The sum is a
    // new string, so it stays valid when the old line is removed.
    void AppendLogText(const QString& text) override { ReplaceLastLogLine(Log.last() + text); }

    void StartTransferAnimation() override { Calls << "StartTransferAnimation"; }
    void FlagLinesByFunction() override { Calls << "FlagLinesByFunction"; }
    void CollectNslTargets() override { Calls << "CollectNslTargets"; }
    // This and the similar queries with a fixed false describe a view in which no timer, test or
    // extra panel is active.
    bool BeepTimerRunning() const override { return false; }
    void StopBeepTimer() override { Calls << "StopBeepTimer"; }
    void CloseConfirmDialog() override { Calls << "CloseConfirmDialog"; }
    bool MaintenanceRunning() const override { return false; }
    void EnableConnectionButtons(bool enable) override { Calls << QString("EnableConnectionButtons:%1").arg(enable); }
    void ButtonTrennenClick() override { Calls << "ButtonTrennenClick"; }
    void ShowLedImage(QLabel&, int index) const override { LedImagesShown << index; }
    CallPaths DevicePaths() const override { return Paths; }
    CallPaths Paths;
    // Mutable because ShowLedImage is const; the label is ignored and only the image index is
    // kept.
    mutable QList<int> LedImagesShown;
    bool SystemCheckPanelShown() const override { return false; }
    bool CommissioningPanelShown() const override { return false; }
    void EnableSystemCheckControls(bool tick) override { Calls << QString("EnableSystemCheckControls:%1").arg(tick); }
    void EnableSystemCheckButtons(bool ready) override { Calls << QString("EnableSystemCheckButtons:%1").arg(ready); }
    void EnableCommissioningControls(bool tick) override {
        Calls << QString("EnableCommissioningControls:%1").arg(tick);
    }
    void EnableCommissioningButtons(bool ready) override {
        Calls << QString("EnableCommissioningButtons:%1").arg(ready);
    }
    void ResetKeyLed() override { Calls << "ResetKeyLed"; }
    void StopKeyChangeTimer() override { Calls << "StopKeyChangeTimer"; }
    void ForgetServicePassword() override { Calls << "ForgetServicePassword"; }
    bool MaintenancePageOpen() const override { return false; }
    void RefuseMaintenancePassword() override { Calls << "RefuseMaintenancePassword"; }
    void ShowMessageWindow(const QString& text) override { Calls << "ShowMessageWindow:" + text; }
    // There is no real widget behind this view, so whoever asks for one gets null.
    QWidget* ViewWidget() override { return nullptr; }
    void ResetView() override { Calls << "ResetView"; }
    void ShowNodePanel(const QString& name, int index) override {
        Calls << QString("ShowNodePanel:%1:%2").arg(name).arg(index);
    }
    void SetControlsEnabled(bool enable) override { Calls << QString("SetControlsEnabled:%1").arg(enable); }
    bool MaintenanceTestRunning() const override { return false; }
    void StopMaintenanceTimer() override { Calls << "StopMaintenanceTimer"; }
    void SetMainImageWasVisible(bool visible) override { ImageWasVisible = visible; }
    bool MainImageWasShown() const override { return ImageWasVisible; }
    bool ImageWasVisible = false;
};

// The main window's side: every display call is recorded in one list of events, in order.
class TestHost : public SessionHost {
public:
    // The folder name ends in "/" because the file getters just append the file name to it. The
    // files and the trace log lie in the given folder, so the folder has to outlive the host.
    explicit TestHost(const TempDir& dir, const std::string& settings = "[Log]\r\nAktiv=0\r\n")
        : directory_(QString::fromStdString(dir.Path().string()) + "/"), trace_(dir.Path()) {
        WriteFixtureLanguageFile(dir / "KorvelNG.txt");
        TempDir::WriteFile(dir / "KorvelNG.ini", settings);
    }

    ConfigurationFacts Facts;
    bool ServiceCentre = false;
    bool ServiceCentreRead = false;
    bool Gof = false;
    bool CallBack = false;
    bool CallBackLink = false;
    bool UmtsOpen = false;
    // Questions are answered with yes unless a test sets this to false before the question comes.
    bool Answer = true;
    int MinimumVersion = 0;
    QString Pending;
    QString LastError;
    int Outcome = 0;
    TransferArea Area;
    // LocalAnnouncements dereferences this pointer, so a test may exchange the table but must not
    // leave it empty.
    std::unique_ptr<AnnouncementTable> Local = [] {
        auto table = std::make_unique<AnnouncementTable>();
        table->Total = 0xFFFFFFFF;
        return table;
    }();
    bool WithoutAnnouncements = false;
    // Its result is what the session is told about the conversion; with no hook set, each
    // conversion counts as successful.
    std::function<bool(const QString& name, int direction)> Convert;
    std::function<void()> OnClock;
    int ProgressMaximum = 0;
    int ProgressPosition = 0;
    int Remaining = 0;
    QString DeviceSerial;
    // TestOwner and Recorder append here as well, so the order between a display call and a
    // message can be checked. Tests compare whole lists, so a new kind of entry can break
    // comparisons that have nothing to do with it.
    QStringList Events; // "pane:", "box:", "ask:", "command:", "clock", and the owner's "msg:"
    bool RecordBoxes = true; // off where nothing reads them: a fuzz target shows a box per refused frame
    std::array<std::uint8_t, 24> Key24{};
    std::array<std::uint8_t, 18> Key18{};
    RecordingView View;
    bool ViewShown = true;
    std::array<std::uint32_t, 12> MaintenanceWords{};
    // When false, StoreProviderTable refuses and leaves Providers and ProviderSelections
    // untouched.
    bool ProviderTarget = true;
    std::array<ProviderValue, 8> Providers{};
    std::array<std::uint8_t, 2> ProviderSelections{};

    // The filter makes a new list and the prefix is taken off there; Events itself stays as it
    // was.
    QStringList Panes() const { return Events.filter(QRegularExpression("^pane:")).replaceInStrings("pane:", ""); }
    QStringList Boxes() const { return Events.filter(QRegularExpression("^box:")).replaceInStrings("box:", ""); }

    TraceLog& Trace() override { return trace_; }
    int TraceLevel() const override { return trace_.Level(); }
    int TraceSendCount() const override { return 5; }
    QString ProgramFolder() const override { return directory_; }
    QString LanguageFile() const override { return directory_ + "KorvelNG.txt"; }
    QString SettingsFile() const override { return directory_ + "KorvelNG.ini"; }
    bool ServiceCentreMode() const override { return ServiceCentre; }
    bool ServiceCentreReadMode() const override { return ServiceCentreRead; }
    bool GofDeviceType() const override { return Gof; }
    bool CallBackAnnounced() const override { return CallBack; }
    void SetCallBackAnnounced(bool announced) override { CallBack = announced; }
    bool CallBackConnection() const override { return CallBackLink; }
    bool MeasurementDialogOpen() const override { return false; }
    ConfigurationFacts Configuration() const override { return Facts; }
    // A type becomes "Typ1", "Typ3" and so on, which is how the identity checks find it again
    // inside a message.
    QString ConfigTypeText(int type) const override { return "Typ" + QString::number(type); }
    QString SubTypeText(int subType) const override { return "Sub" + QString::number(subType); }
    QString FamilyMismatchText() const override { return "Familie"; }
    QString UnsupportedJobText() const override { return "Auftrag"; }
    void SetMinimumVersion(int version) override { MinimumVersion = version; }
    QString PendingError() const override { return Pending; }
    void SetPendingError(const QString& text) override { Pending = text; }
    void ClearPendingError() override { Pending.clear(); }
    void SetLastError(const QString& text) override { LastError = text; }
    void SetLastDialogOutcome(int outcome) override { Outcome = outcome; }
    void StoreDeviceSerialNumber(const QString& serial) override { Events << "serial:" + serial; }
    TransferArea& Transfers() override { return Area; }
    AnnouncementTable& LocalAnnouncements() override { return *Local; }
    bool ReceiveWithoutAnnouncements() const override { return WithoutAnnouncements; }
    // Conversions are recorded; WAV to PCM copies the WAV file's bytes, PCM to WAV writes a WAV
    // file through the hook when one is set.
    bool ConvertAnnouncement(const QString& name, int direction) override {
        // Recorded before the hook runs, so events that the hook adds come after this one.
        Events << QString("convert:%1,%2").arg(name).arg(direction);
        return Convert ? Convert(name, direction) : true;
    }
    void DeleteAnnouncementPcmFiles() override { Events << "deletepcm"; }
    // A view of the host's own array, not a copy; it is valid only as long as the host.
    std::span<const std::uint8_t> TransmissionKey() const override { return Key24; }
    std::span<const std::uint8_t> ShortKey() const override { return Key18; }
    QString ReplacePlaceholder(const QString& text, const QString& placeholder,
                               const QString& replacement) const override {
        // Replaces the first occurrence only and takes the placeholder to be two characters long.
        // In "Typ %1 fehlt" it is found at 4, so the text goes on from 6. Without a match the text
        // comes back unchanged.
        const qsizetype at = text.indexOf(placeholder);
        return at < 0 ? text : text.left(at) + replacement + text.mid(at + 2);
    }
    QString FormatSerialNumber(const QString& serial) const override { return "S/N " + serial; }
    QByteArray ScrambleText(const QByteArray& text) const override {
        QByteArray out = text;
        for (char& c : out) {
            // Applying it twice gives the text back: 'A' is 0x41, becomes 0x5E and then 0x41
            // again. The length stays the same.
            c = static_cast<char>(c ^ 0x1F);
        }
        return out;
    }
    bool UmtsPageOpen() const override { return UmtsOpen; }
    void SetDeviceSerialText(const QString& text) override { DeviceSerial = text; }
    void AppendConnectionInfo(const QString& text) override { Events << "pane:" + text; }
    // Returns at once, where a real box would hold up the test until somebody closed it.
    void ShowMessageBox(const QString& text, bool) override {
        if (RecordBoxes) {
            Events << "box:" + text;
        }
    }
    bool AskYesNo(const QString& text) override {
        Events << "ask:" + text;
        return Answer;
    }
    // Only the position goes back to 0; the maximum stays until SetProgress gives a new one.
    void ResetProgress(bool) override { ProgressPosition = 0; }
    // The sum is not held to ProgressMaximum, so a test can see when too much has been counted.
    void AdvanceProgress(int count) override { ProgressPosition += count; }
    void SetProgress(int maximum, int position) override {
        ProgressMaximum = maximum;
        ProgressPosition = position;
    }
    void SetProgressPosition(int position) override { ProgressPosition = position; }
    void ShowRemainingBytes(int count) override { Remaining = count; }
    void ShowDataPanel() override {}
    void HideDataPanel() override { Events << "hidedata"; }
    void HideAnnouncementPanel() override {}
    void SetStatusPanelText(int, const QString&) override {}
    QString StatusPanelText(int) const override { return {}; }
    // The view belongs to the host and the caller gets a plain pointer, or null when ViewShown is
    // false, as if the service view were not there.
    HelpdeskView* ServiceView() override { return ViewShown ? &View : nullptr; }
    void ShowServiceViewAtLogin() override { Events << "view at login"; }
    void ShowZajMeasurement(std::span<const std::uint8_t>) override { Events << "zaj"; }
    int ZajBoard = 0;
    int ZajMeasurementBoard() const override { return ZajBoard; }
    void SetZajMeasureState(int state) override { Events << "zajstate:" + QString::number(state); }
    std::array<std::uint32_t, 12> MaintenanceTestBlock() const override { return MaintenanceWords; }
    bool StoreProviderTable(const std::array<ProviderValue, 8>& entries, std::uint8_t first,
                            std::uint8_t second) override {
        if (ProviderTarget) {
            Providers = entries;
            ProviderSelections = {first, second};
        }
        return ProviderTarget;
    }
    QString ProviderKindText(int kind) const override { return "Art" + QString::number(kind); }
    QString UnknownTypeText() const override { return "TypUnbekannt"; }
    void SessionCommand(int action, int subCode, int flag, const QStringList& texts) override {
        // Action 3 with sub-code 1 gives "command:3,1". A flag of 2 makes it "command:3,1,2".
        // Texts bring the flag in even when it is 0, so "a" and "b" give "command:3,1,0,a,b" and
        // the places stay fixed.
        QString event = QString("command:%1,%2").arg(action).arg(subCode);
        if (flag != 0 || !texts.isEmpty()) {
            event += "," + QString::number(flag) + (texts.isEmpty() ? "" : "," + texts.join(','));
        }
        Events << event;
    }
    void SendDeviceClock() override {
        Events << "clock";
        // The hook comes after the entry, so a reply that it sets off is recorded behind "clock".
        if (OnClock) {
            OnClock();
        }
    }
    void PassTerminalByte(std::uint8_t byte, int index, int count) override {
        // A zero byte is not text but the sign to flush: it is recorded as an event with its index
        // and count, and TerminalBytes does not receive it.
        if (byte != 0) {
            TerminalBytes += static_cast<char>(byte);
        } else {
            Events << QString("terminal-flush:%1,%2").arg(index).arg(count);
        }
    }
    // The relay: the message kind, the user text, and the relay events recorded ("relay:...");
    // a hook runs after each event, as the transfer window's step would.
    int RelayKind = 0;
    QByteArray UserText;
    QByteArray TerminalBytes;
    // Restarts are only counted, as they may come often and would crowd the event list.
    int KeepAliveRestarts = 0;
    std::function<void(const QString& event)> OnRelayEvent;
    int VxrMessageKind() const override { return RelayKind; }
    void SetVxrMessageKind(int kind) override { RelayKind = kind; }
    QByteArray TransferUserText() const override { return UserText; }
    void RestartVxrKeepAliveTimer() override { ++KeepAliveRestarts; }
    void ShowRelayRegistered() override { Relay("relay:registered"); }
    void ShowRelayDeviceConnected() override { Relay("relay:connected"); }
    void ShowDisconnectReason(int code) override { Relay("relay:reason:" + QString::number(code)); }

private:
    void Relay(const QString& event) {
        // The entry is made first, so whatever the hook causes in the session stands after its
        // trigger in the list.
        Events << event;
        if (OnRelayEvent) {
            OnRelayEvent(event);
        }
    }

    QString directory_;
    TraceLog trace_;
};

// A transport's report to its owner as the tests record it (one allocation: fuzz targets record
// many of them).
inline QString Message(int code, int wParam) {
    // The longest result is two times -2147483648, which makes 4 + 11 + 1 + 11 = 27 characters and
    // the terminator, so 32 is enough. snprintf returns the length, which saves measuring the text
    // again.
    char text[32];
    return QString::fromLatin1(text, std::snprintf(text, sizeof text, "msg:%d,%d", code, wParam));
}

// The window that drives a session, as the data transfer window does: it reports the connection
// and the bytes to the session, ticks its CfgData timer and ends the job on WM_PORTEND or when
// the timer gives up.
class TestOwner : public SessionOwner {
public:
    // The session's host and the list the owner records its messages in.
    TestOwner(SessionHost& host, QStringList& events) : host_(host), events_(events) {
        // The three timers are already set up here, as all members are initialised before the
        // constructor's body runs.
        cfgData_.OnTimeout = [this] { Tick(); };
    }
    explicit TestOwner(TestHost& host) : TestOwner(host, host.Events) {}
    // The session goes while the rest of the owner is intact, since it may still report during its
    // own destruction. OnDeviceText is declared below Session and would otherwise be gone by then.
    // Session already reads as null at that time, so such a message is recorded but not passed
    // back.
    ~TestOwner() override { Session.reset(); }

    // Declared first: the session's timers live on it.
    ManualSessionClock Clock;
    std::unique_ptr<Cfg_Daten_Fkt> Session;
    bool Ended = false;
    bool GaveUp = false;
    QByteArray DeviceText;
    bool RecordMessages = true; // off where nothing reads them, as RecordBoxes of the host

    // Ended, GaveUp and DeviceText are not reset, so a second job should get a new owner. Session
    // is still null while the constructor runs.
    void Start(const Cfg_Daten_Fkt::Arguments& arguments) {
        Session = std::make_unique<Cfg_Daten_Fkt>(*this, host_, Clock,
                                                  Cfg_Daten_Fkt::Timers{cfgData_, ctrl_, userRequest_}, arguments);
    }
    // Looks only at the event list, so it turns false when a test clears the events and stays
    // false while RecordMessages is off.
    bool Connected() const { return events_.contains(QString("msg:%1,0").arg(SessionMessages::WM_PORTCONNECT)); }
    // Advances the test clock, taking in what the sockets delivered before each step.
    void Advance(int milliseconds) {
        // Socket data waits in Qt's event queue while the manual clock stands still. Without
        // taking it in first, a timeout could fire although the answer had already arrived.
        Clock.Advance(milliseconds, [] { QCoreApplication::processEvents(); });
    }

    void HandleSessionMessage(const SessionMessage& message) override {
        using namespace SessionMessages;
        // Data messages are left out, as they would fill the list with entries that depend on how
        // the bytes were split up. Recording before acting puts the connect message ahead of what
        // OnConnected causes.
        if (RecordMessages && message.Code != WM_PORTDATA) {
            events_ << Message(message.Code, message.WParam);
        }
        // The test for Session covers messages that arrive while it is being built or destroyed.
        if (message.Code == WM_PORTCONNECT && Session) {
            Session->OnConnected();
        } else if (message.Code == WM_PORTDATA && Session) {
            Session->Receive(message.Data);
        } else if (message.Code == WM_PORTEND) {
            // Only a flag is set and the session lives on, so a test can still question it after
            // the end.
            Ended = true;
        }
    }
    // Device text is kept, or handed on when a receiver is set.
    std::function<void(const QByteArray&)> OnDeviceText;
    void HandleDeviceText(const QByteArray& text) override {
        if (OnDeviceText) {
            OnDeviceText(text);
        } else {
            DeviceText += text;
        }
    }

private:
    void Tick() {
        // Ticks after the end do nothing. On giving up both flags are set, so Ended without GaveUp
        // means that WM_PORTEND came. The timer is switched off here because no further tick is
        // wanted.
        if (Session && !Ended && Session->CfgDataTick() == Cfg_Daten_Fkt::CfgDataTickResult::GiveUp) {
            GaveUp = true;
            Ended = true;
            cfgData_.Disable();
        }
    }

    SessionHost& host_;
    QStringList& events_;
    // These are references to timers that live in Clock, so Clock has to stay declared above them.
    // Start hands the same three to the session, while this owner listens to the first one only.
    ManualSessionClock::Timer& cfgData_ = Clock.AddTimer(8000);
    ManualSessionClock::Timer& ctrl_ = Clock.AddTimer(60000);
    ManualSessionClock::Timer& userRequest_ = Clock.AddTimer(15000);
};

// Records what a transport tells its owner window: the reports, and the data it delivered.
class Recorder : public SessionOwner {
public:
    explicit Recorder(TestHost& host) : host_(host) {}
    void HandleSessionMessage(const SessionMessage& message) override {
        // Unlike TestOwner this also lists the data messages, so tests can count the blocks and
        // check the parameter of each.
        host_.Events << Message(message.Code, message.WParam);
        if (message.Code == SessionMessages::WM_PORTDATA) {
            Data += message.Data;
        }
    }
    // The blocks joined together in order of arrival; where one ends and the next begins can be
    // seen only in the events.
    QByteArray Data;

private:
    TestHost& host_;
};

} // namespace linktest
