#pragma once

#include <QString>

class QAction;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class SessionHost;
struct ConfigImage;
struct OptionBlock;

// What the service center window needs of the main window: the trace log, the folders, the
// document and its configuration, and the controls of the data panel and the tool bar.
// TMainForm implements it.
class ServiceCentreHost {
public:
    virtual ~ServiceCentreHost() = default;

    // The main window, owner of the service center window.
    virtual QWidget* HostWindow() = 0;

    // The trace log and the level of [Log] Aktiv.
    virtual void LogLine(const QString& text) = 0;
    virtual int TraceLevel() const = 0;

    // The program folder with its trailing separator, the language and settings files in it, and the
    // data folder of the customer files (with its trailing separator).
    virtual QString ProgramFolder() const = 0;
    virtual QString LanguageFile() const = 0;
    virtual QString SettingsFile() const = 0;
    virtual QString DataFolder() const = 0;

    // The document: change tracking (row changes open configurations only while it is on), the Back
    // and modified marks, storing the open page, the save questions, the store-error flag.
    virtual bool ChangeTrackingOn() const = 0;
    virtual void SetChangeTracking(bool on) = 0;
    virtual void ClearBackAndModified() = 0;
    virtual bool StoreActiveFrame() = 0;
    virtual bool AskSaveChanges(int variant) = 0;
    virtual int AskSaveChangesCode() = 0;
    virtual void ClearStoreError() = 0;

    // The configuration: loading a customer file (0 loaded, 2 not), the working copies, the type
    // texts of [TypText] (0-11) and the IP sub-type texts (0-5).
    virtual int OpenConfigurationFile(const QString& path) = 0;
    virtual ConfigImage& WorkingConfiguration() = 0;
    virtual OptionBlock& WorkingOptions() = 0;
    virtual QString TypeText(int type) const = 0;
    virtual QString IpTypeText(int subType) const = 0;
    // The device kinds that change what the targets page offers a new target.
    virtual bool AlarmBoxMode() const = 0;
    virtual bool GofDeviceFlag() const = 0;

    // The view of the loaded configuration: shown after a row's file was opened (caption, document
    // menus, lock, navigation tree with its first and second node, last dialog outcome and
    // store-error flag cleared), closed, and the navigation tree shown again when it is hidden.
    virtual void ShowOpenedConfiguration() = 0;
    virtual void CloseConfigurationView() = 0;
    virtual void ShowConfigurationTree() = 0;
    // The modified mark with Save and Back (nothing while change tracking is off or the customer is
    // locked), and the shown configuration page reloaded from the image.
    virtual void MarkConfigurationModified() = 0;
    virtual void ReloadActiveFrame() = 0;

    // Leaving service-centre mode (the menu command), which destroys the window.
    virtual void LeaveServiceCentre() = 0;
    virtual bool ServiceViewExists() const = 0;
    virtual void SetHelpContext(int context) = 0;
    virtual void DeleteDataCheckDialog() = 0;

    // Controls of the main window.
    virtual QFrame* DataPanel() = 0;
    virtual QProgressBar* ActionProgressBar() = 0;
    virtual QLabel* ActionLabel() = 0;
    virtual QLabel* DataSizeLabel() = 0;
    virtual QWidget* MainPicture() = 0;
    virtual QWidget* TransferImage(int number) = 0; // ImageTrf1, ImageTrf2
    virtual QPushButton* ToolButton(const QString& name) = 0;
    virtual QAction* MenuItem(const QString& name) const = 0;

    // The batch run. The session host of the window's sessions (messages, panels, dispatcher).
    virtual SessionHost& Sessions() = 0;
    // The plausibility check before a send (false: the check window shows the problems), the
    // configuration file stored, the device clock sent through the active session.
    virtual bool CheckBeforeSend() = 0;
    virtual bool StoreSendFile() = 0;
    virtual void SendDeviceDateTime(const QString& date, const QString& time) = 0;
    // The transfer result: 1 when the session has received a configuration.
    virtual int TransferResult() const = 0;
    virtual void SetTransferResult(int result) = 0;
    // The received configuration becomes the main window's (false when it cannot be opened).
    virtual bool ShowReceivedConfiguration(int kind) = 0;
    // The configuration saved as customer file; with skipChecks the page store and checks are left out.
    // False when the file was not written.
    virtual bool SaveCustomerFile(bool skipChecks) = 0;
    // The communication server started when it is not running.
    virtual void StartServer() = 0;
    // The service view: opened for a service session, shown in a session, ended, deleted (the
    // configuration page shown again when the navigation tree is visible).
    virtual void StartServiceSession() = 0;
    virtual void ShowServiceViewOnLink() = 0;
    virtual bool ServiceViewInSession() const = 0;
    virtual void LeaveHelpdeskView(int code) = 0;
    virtual void DeleteServiceView() = 0;
    // A text of the main window's language file.
    virtual QString MainText(const QString& section, const QString& key) const = 0;
};
