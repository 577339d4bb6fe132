#pragma once

#include <QString>

class QColor;

class Cfg_Daten_Fkt;

// What the main window's session dispatcher needs of the data transfer window: its session, its
// keep-alive timer, the controls of its connected state and its connection info pane.
class TransferWindow {
public:
    virtual ~TransferWindow() = default;

    // The session it drives, or null.
    virtual Cfg_Daten_Fkt* Session() const = 0;
    virtual bool IsShown() const = 0;
    virtual void HideWindow() = 0;
    // TimerKeepAlive, at 9,000 ms when switched on.
    virtual void SetKeepAliveTimer(bool enable) = 0;

    // The connected state and its controls.
    virtual bool Connected() const = 0;
    virtual void LeaveConnectedState() = 0;
    virtual bool RelayWayChosen() const = 0;
    virtual bool OkEnabled() const = 0;         // ButtonDatTransOK
    virtual bool DisconnectEnabled() const = 0; // ButtonVerbTrennen
    virtual void EnableOk(bool enable) = 0;
    virtual void EnableCancel(bool enable) = 0; // ButtonDatTransAbb
    virtual void EnableDisconnect(bool enable) = 0;
    virtual void EnableActionGroup(bool enable) = 0; // GroupBoxAktion
    virtual void EnableWayGroup(bool enable) = 0;    // GroupBoxWeg
    virtual void ShowVxrMode(bool on) = 0;
    // The DestroyClass timer that deletes the session.
    virtual void StartDestroyTimer() = 0;
    virtual void EndSession(int kind) = 0;
    virtual void ResetAfterLinkEnd(int code) = 0;

    // RichEditVerbInfos.
    virtual void ClearConnectionInfo() = 0;
    virtual void AppendConnectionInfo(const QString& text) = 0;
    virtual void AppendColouredInfo(const QString& text, const QColor& colour) = 0;

    // The relay connect mode: the texts shown on relay events ("MsgVXRRegOk", "MsgVXRDevConn" and
    // the ten slots of the disconnect-reason table, empty for a slot without text) and the
    // window's steps on them.
    virtual QString RelayRegisteredText() const = 0;
    virtual QString RelayDeviceConnectedText() const = 0;
    virtual QString DisconnectReasonText(int slot) const = 0;
    virtual void SetVxrControls(bool enable) = 0;
    virtual void OnVxrConnected() = 0;
    virtual void OnVxrDisconnected() = 0;
    // The return to a live relay session, by kind: 0 data transfer (the action group shown, sending
    // only for a configuration with a system name), 1 service session, 2 BSI key, 3 CHIASMUS key,
    // 4 AES key (their action checked, the opening mode set and its text shown for the group).
    virtual void PrepareRelayResume(int kind) = 0;
    virtual void ChooseTerminalAction() = 0; // RadioButtonTerminal
    // A window for a call or a measurement: the number field emptied, the recent numbers loaded
    // into a list 70 pixels high.
    virtual void PrepareNumberEntry() = 0;
    // The opening mode, which names the job of a window opened for one.
    virtual int Job() const = 0;
    virtual void SetJob(int job) = 0;
    // TimerVXRKeepAlive starts again from its full interval.
    virtual void RestartVxrKeepAliveTimer() = 0;

    // The programme file dialog of a ZAJ upload: the chosen path, empty when cancelled; and the
    // text shown for a chosen file that does not exist.
    virtual QString ChooseProgrammeFile() = 0;
    virtual QString MissingFileText() const = 0;
    // The service job of the service view: its choice, the number list (when asked) and the
    // controls laid out for it, or the relay display while a relay connection is up.
    virtual void PrepareServiceJob(bool loadNumberHistory) = 0;
};
