#pragma once

#include "service/replies/DestinationRecord.h"
#include "service/replies/OptionTextRecord.h"
#include "service/replies/SystemInfoRecord.h"
#include "service/replies/SystemStatusRecord.h"
#include "service/replies/TextRecord.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

class QLabel;
class QWidget;

// What the session, the session dispatcher and the terminal window need of the online service
// view: the readers of the service reply records, the few controls and timers they switch and its
// text log. The main window hands out the one it holds, or none.
class HelpdeskView {
public:
    virtual ~HelpdeskView() = default;

    // The records the session decoded; the version number is the firmware version as a decimal text.
    virtual void ShowSystemInfo(const ServiceReplies::SystemInfoRecord& record, int configType,
                                const QString& versionText, const QString& versionNumber, int subType) = 0;
    virtual void ShowText(const ServiceReplies::TextRecord& record) = 0;
    virtual void ShowSystemStatus(const ServiceReplies::SystemStatusRecord& record) = 0;
    // Kind 3 HD_STATUS_GER, 4 HD_KONFIG_IO, 8 HD_KONFIG_IO_BER.
    virtual void ShowDeviceIo(std::span<const std::uint8_t> record, int kind) = 0;
    // The record format ShowDeviceIo reads HD_KONFIG_IO with.
    virtual void SetRecordFormat(int format) = 0;
    virtual void ShowDestinationConfig(const ServiceReplies::DestinationRecord& record) = 0;
    virtual void ShowSystemCheckResult(std::span<const std::uint8_t> record) = 0;
    virtual void ShowCommissioningResult(std::span<const std::uint8_t> record) = 0;
    virtual void ShowIpDeviceStatus(std::span<const std::uint8_t> record) = 0;
    // The option text read in a service session.
    virtual void ShowDataAccessInfo(const ServiceReplies::OptionTextRecord& options) = 0;
    // The ZAJ programme upload: the control, and the index of the selected tree node.
    virtual void EnableUploadControl(bool enable) = 0;
    virtual int SelectedNodeIndex() const = 0;
    virtual void EnableCommands(bool enable) = 0;
    // The caption label gets its default text back.
    virtual void RestoreCaption() = 0;

    virtual bool IsShown() const = 0;
    // The session runs over the serial cable or USB.
    virtual void SetLocalLink(bool local) = 0;
    // The whole view, with its tree.
    virtual void SetViewEnabled(bool enable) = 0;
    // TimerHlpDskTraffic.
    virtual void StartTrafficTimer() = 0;
    virtual void StopTrafficTimer() = 0;
    // ButtonTrennen shows the disconnect caption the view keeps for it.
    virtual bool DisconnectCaptionShown() const = 0;
    virtual void ShowMaintenancePanel(bool show) = 0;
    // The data panel stays while the view's own transfer runs.
    virtual bool KeepsDataPanel() const = 0;
    // The selected tree node's board: its type code and three version numbers (zeros without one).
    virtual std::array<int, 4> SelectedZajAddress() const = 0;
    // The close handler: ends the service session and closes the view.
    virtual void ButtonAbbruchClick() = 0;
    // The display timer, set while device text arrives and the terminal window is hidden.
    virtual void SetDisplayTimer(int milliseconds) = 0;

    // The text log RichEditHlpDsk; its text page is shown first when it is not.
    virtual void ShowTextPage() = 0;
    virtual QString LastLogLine() const = 0;
    virtual void ReplaceLastLogLine(const QString& text) = 0;
    virtual void AppendLogText(const QString& text) = 0;

    // The steps the data transfer window runs when a service connection starts.
    virtual void StartTransferAnimation() = 0;
    virtual void FlagLinesByFunction() = 0;
    virtual void CollectNslTargets() = 0;
    // TimerBeep, and the confirmation box it beeps for.
    virtual bool BeepTimerRunning() const = 0;
    virtual void StopBeepTimer() = 0;
    virtual void CloseConfirmDialog() = 0;
    // The device's maintenance is running.
    virtual bool MaintenanceRunning() const = 0;
    // ButtonTrennen and ButtonAbbruch; the disconnect handler.
    virtual void EnableConnectionButtons(bool enable) = 0;
    virtual void ButtonTrennenClick() = 0;
    // An image component (the main window's transfer picture) takes a copy of an image of ImageListLed.
    virtual void ShowLedImage(QLabel& target, int index) const = 0;
    // The system-check and commissioning panels: shown, options ticked, ready for a start.
    virtual bool SystemCheckPanelShown() const = 0;
    virtual bool CommissioningPanelShown() const = 0;
    virtual void EnableSystemCheckControls(bool tick) = 0;
    virtual void EnableSystemCheckButtons(bool ready) = 0;
    virtual void EnableCommissioningControls(bool tick) = 0;
    virtual void EnableCommissioningButtons(bool ready) = 0;
    // The LED of the check step in progress turns grey.
    virtual void ResetKeyLed() = 0;
    virtual void StopKeyChangeTimer() = 0;
    // The service password is forgotten and TimerKeyChange stopped.
    virtual void ForgetServicePassword() = 0;
    // The maintenance test page: open, and the device refused its password.
    virtual bool MaintenancePageOpen() const = 0;
    virtual void RefuseMaintenancePassword() = 0;
    // A message window with the text, shown without waiting.
    virtual void ShowMessageWindow(const QString& text) = 0;

    // What the main window does with the view around a session.
    virtual QWidget* ViewWidget() = 0;
    // Every LED grey, the state images loaded again.
    virtual void ResetView() = 0;
    // The panel of a service-tree node, and the console controls.
    virtual void ShowNodePanel(const QString& nodeName, int nodeIndex) = 0;
    virtual void SetControlsEnabled(bool enable) = 0;
    // The maintenance page runs a test (its start button shows the stop caption).
    virtual bool MaintenanceTestRunning() const = 0;
    // TimerWartung.
    virtual void StopMaintenanceTimer() = 0;
    // The main picture's visibility while the view shows.
    virtual void SetMainImageWasVisible(bool visible) = 0;
    virtual bool MainImageWasShown() const = 0;

    // The connected device's paths, as the call to the service center offers them: its
    // configuration type, the names of its first and second path and the on-flags of its first,
    // second and IP path.
    struct CallPaths {
        int ConfigType = 0;
        QString FirstName;
        QString SecondName;
        int FirstOn = 0;
        int SecondOn = 0;
        int IpOn = 0;
    };
    virtual CallPaths DevicePaths() const = 0;
};
