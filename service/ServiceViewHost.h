#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
struct ConfigImage;
struct OptionBlock;
class HelpdeskView;
class QTreeWidget;
class TFrame_HlpDsk;

// What the online service view needs of the main window: its files, modes, the working
// configuration, the service tree and a few of its controls. TMainForm implements it.
class ServiceViewHost {
public:
    virtual ~ServiceViewHost() = default;

    // The language file and the program settings file.
    virtual QString LanguageFile() const = 0;
    virtual QString SettingsFile() const = 0;

    // Modes of the main window.
    virtual bool ServiceCentreMode() const = 0;
    virtual bool AlarmBoxMode() const = 0;
    virtual bool SpecialFunctionMode() const = 0;
    virtual bool GofDeviceFlag() const = 0;

    // The working configuration held during the session (the device's).
    virtual const ConfigImage& WorkingConfiguration() const = 0;
    virtual const OptionBlock& WorkingOptions() const = 0;
    // The 41 translated node names of the navigation trees; a node kind is an index into them.
    virtual QStringList NodeNames() const = 0;

    // Controls and state of the main window.
    virtual QTreeWidget* ServiceTree() = 0;
    virtual bool MainImageVisible() const = 0;
    virtual void SetMainImageVisible(bool visible) = 0;
    virtual void SetHelpContext(int context) = 0;
    virtual void UpdateServiceCenterMenu(bool callEnabled, bool modeRequired) = 0;
    // The first occurrence of a two-character placeholder such as "%1" replaced.
    virtual QString ReplacePlaceholder(const QString& text, const QString& placeholder,
                                       const QString& replacement) const = 0;
    // The main window's session dispatcher.
    virtual void SessionCommand(int action, int subCode, int flag, const QStringList& texts) = 0;
    // The status panel: the data panel with its progress bar, action label and transfer pictures 1
    // and 2, and the action label's idle text.
    virtual QFrame* DataPanel() = 0;
    virtual QProgressBar* ActionProgressBar() = 0;
    virtual QLabel* ActionLabel() = 0;
    virtual QWidget* TransferImage(int number) = 0;
    virtual QString IdleActionText() const = 0;
    virtual QTreeWidget* NavigationTree() = 0;
    // ButtonChKndHlpDsk.
    virtual QPushButton* CustomerSwitchButton() = 0;
    // Session start and end of the main window.
    virtual void OpenHelpdeskView() = 0;
    virtual void LeaveHelpdeskView(int code) = 0;
    virtual bool ServiceCentreMenuVisible() const = 0;
    // The flag that keeps Save and Back disabled while a session runs.
    virtual void SetKeepSaveBackDisabled(bool keep) = 0;
    // The configuration parked at the session start comes back (or the document closes when none
    // was open), then the customer lock as the unlock entry allows.
    virtual void RestoreParkedConfiguration() = 0;
    virtual void EnableMainCommands(bool enable) = 0;
    // The configuration page shows again, with the navigation tree when a configuration is open.
    virtual void ShowConfigurationView() = 0;
    // The frame is being destroyed: the main window forgets it.
    virtual void ServiceViewDestroyed(TFrame_HlpDsk* frame, HelpdeskView* view) = 0;

    // What the reply displays read: the trace log and its level ([Log] Aktiv), the device type as
    // the program writes serial numbers, and the setting [System] HlpDskChk.
    virtual void LogLine(const QString& text) = 0;
    virtual int TraceLevel() const = 0;
    virtual QString FormatSerialNumber(const QString& serial) const = 0;
    virtual int HelpdeskCheckSetting() const = 0;

    // Service commands. SessionCommand action 2 with flag RawByteHidden sends a raw byte that no
    // trace shows (a password typed into the device's terminal).
    static constexpr int RawByteHidden = 2;
    // The service access request through the password dialog (kind 0 lines, 1 areas).
    virtual void AskHelpdeskAccess(int number, int second, int kind) = 0;
    // The password dialog of a password-protected function: the group as its mode, the code.
    virtual void AskPasswordFunction(int group, int code) = 0;
    virtual void SendDeviceControl(int value, bool flag, int kind, const QString& text) = 0;
    virtual void SetTerminalRedirected(bool redirected) = 0;
    virtual void PassTerminalByte(std::uint8_t byte, int index, int count) = 0;
    // The device clock command from a date and a time text.
    virtual void SendDeviceDateTime(const QString& date, const QString& time) = 0;
    // The help command of the main window.
    virtual void ShowHelp() = 0;
    // The selected service-tree node's panel is drawn again (the main window's tree handler).
    virtual void RefreshServiceNode() = 0;
};
