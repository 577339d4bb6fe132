#pragma once

#include "codec/CodecContext.h"
#include "common/TraceLog.h"
#include "link/SessionHost.h"
#include "link/SessionTimer.h"
#include "link/forms/LinkWindowHost.h"
#include "model/BoardRange.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "platform/dialogs/Dialogs.h"
#include "service/ServiceViewHost.h"
#include "servicecenter/ServiceCentreHost.h"
#include "shell/MainSettings.h"
#include "shell/MainTexts.h"
#include "shell/PageFrame.h"
#include "shell/PageHost.h"
#include "shell/PageHosting.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
class Cfg_Daten_Fkt;
class Global_Fkt;
class LanguageTexts;
class ServiceCentreWindow;
class TerminalWindow;
class TransferWindow;

class TFrame_HlpDsk;
class TData_Check;

// The configuration program's one main window. It owns the document, the
// helper object, the trace log and the texts of the language file.
class TMainForm : public QMainWindow,
                  public LinkWindowHost,
                  public ServiceCentreHost,
                  public ServiceViewHost {
    Q_OBJECT

public:
    static constexpr const char* ProgramVersion = "6.10";
    static constexpr const char* LanguageVersion = "2.2";
    static constexpr int BoardCodeCount = 14;
    static constexpr int AnnouncementNameLimit = 53;

    // `programDirectory` holds the language, settings and log files;
    // `commandLine` is the file to open (empty for none).
    TMainForm(const QString& programDirectory, const QString& commandLine, QWidget* owner = nullptr);
    ~TMainForm() override;

    // The options' snapshot for Back and the parked copies (the working copy is the pages' part).
    ConfigImage HelpdeskSaveImage{};
    OptionBlock ReferenceOptionBlock{};
    OptionBlock HelpdeskSaveOptionBlock{};

    // Document state.
    bool BackPossible = false;
    int TreeChangeGuard = 0;
    bool SkipSaveChecksOnce = false;
    // Set by a save that wrote its file.
    bool CustomerFileSaved = false;
    bool SessionRunning = false;
    bool GsmVoiceFlag = false;        // set by the encoders while saving
    bool IpWanFlag = false;           // set by the encoders while saving
    bool IpLanFlag = false;           // set by the encoders while saving
    bool ConfigurationReceived = false; // a configuration image has come from a device

    // Program state.
    QString HelpFile;
    bool ServerStartedByUs = false;
    QString ServerProgram; // the communication server's executable
    bool HasMiwBoard = false;
    // Set once the exit command has run: the program ends.
    bool ExitRequested = false;

    // Board capacity tables by board code.
    std::array<int, BoardCodeCount> BoardLineCountsPlain{};
    std::array<int, BoardCodeCount> BoardPortCountsPlain{};
    std::array<int, BoardCodeCount> BoardLineCountsLiFkt{};
    std::array<int, BoardCodeCount> BoardPortCountsLiFkt{};
    std::array<int, BoardCodeCount> BoardLineCounts{};
    std::array<int, BoardCodeCount> BoardPortCounts{};

    // The service view's frame and the check window while they exist.
    TFrame_HlpDsk* HelpdeskFrame = nullptr;
    TData_Check* DataCheckDialog = nullptr;

    // Components other windows use.
    QPushButton* BitBtnNeu = nullptr;
    QPushButton* BitBtnOeffnen = nullptr;
    QPushButton* BitBtnHlpDsk = nullptr;
    QPushButton* BitBtnSpeichern = nullptr;
    QPushButton* BitBtnBack = nullptr;
    QPushButton* BitBtnDatentrans = nullptr;
    QPushButton* BitBtnBeenden = nullptr;
    QPushButton* BitBtnCfgCheck = nullptr;
    QLabel* LabelPlayVoice = nullptr;
    QPushButton* ButtonPlay = nullptr;
    QPushButton* ButtonStopp = nullptr;
    QLabel* ImageMain = nullptr;
    QLabel* LabelGofTyp = nullptr;
    QMenu* MenuServiceCenter = nullptr;

    std::filesystem::path LanguageFilePath() const override;
    std::filesystem::path SettingsFilePath() const override;
    QAction* MenuItem(const QString& name) const override;
    // Before a command that leaves the service view while it is up: the view's session end.
    void EndServiceViewFirst();
    // A whole menu with its entries (and their keys); each entry keeps its own state for its return.
    void EnableMenu(const QString& name, bool enable);
    QString StatusPanelText(int panel) const override;
    void SetStatusPanelText(int panel, const QString& text) override;

    // Trace log (any thread).
    void LogLine(const QString& text) override;
    void LogDataByte(std::uint8_t byte, int flush, const QString& prefix);
    void LogVxrByte(std::uint8_t byte, int mode, const QString& prefix);
    void LogTerminalText(const QString& text);
    TraceLog& Trace() override { return traceLog_; }

    // The activation handler: settings, then texts.
    void FormActivate();
    // The exit command of BitBtnBeenden and MenuDateiBeenden.
    void BitBtnBeendenClick();

    // Document commands. A sender of null is an internal call.
    void BitBtnOeffnenClick();
    // 0 loaded, 2 not loaded.
    int OpenConfigurationFile(const QString& path) override;
    // After an import of an older format: each NSL target's link option from its link mode.
    void DeriveNslTargetFlags();
    // An imported configuration names no device family (the old formats carry none): asks the user for
    // one; true when the document has a family afterwards.
    bool AskDeviceFamily();
    void BitBtnNeuClick();
    void MenuDateiCloseClick(QObject* sender);
    void BitBtnBackClick();
    void RevertToSaved();
    void MenuDateiSperrenClick();
    void MenuDateiEntSperrenClick();
    // Stores the page, asks to save changes, then shows the export and import dialog.
    void MenuDateiExportImportClick();
    // True: the caller may go on.
    bool AskSaveChanges(int variant) override;
    // 2 go on, 5 cancelled, 6 storing is blocked by StoreError.
    int AskSaveChangesCode() override;
    void UpdateCaption();
    void EnableDocumentMenus(bool open);
    // The sender is the menu item MenuDateiSave, the button BitBtnSpeichern or null.
    void MenuDateiSaveClick(QObject* sender);
    void BitBtnSpeichernClick(QObject* sender);
    QString ShortenFileStem(const QString& stem);
    // A name that becomes part of a path: no folder separators, no leading dots, no trailing blanks.
    static QString PlainFileName(QString name);
    QString NextHistoryCopyName();
    // The data folder "Daten" with a trailing '/'.
    QString DataFolder() const override;
    // The path of the configuration under its system name in the data folder.
    QString ConfigurationPath(const QString& folder, const QString& stem) const;
    // What the codec works on: the working copies and the program's settings, messages and log.
    CodecContext MakeCodecContext(const LanguageTexts* texts);

    // Page hosting.
    void TreeViewChanging(QTreeWidgetItem* node, bool& allowChange);
    void TreeViewChange(QTreeWidgetItem* node);
    // Selects the tree node of that absolute index, as a click on it does.
    void SelectTreeNode(int absoluteIndex);
    void PlaceFrame(QWidget* page);
    // The shown page stores itself; false when it refused its input.
    bool StoreActiveFrame() override;
    void ReloadActiveFrame() override;
    void RecreateActiveFrame();
    // Takes the snapshot and deletes the configuration page; always true.
    bool DestroyAllFrames();
    void ShowActiveFrame(bool show) override;
    void SetActiveFrameEnabled(bool enable);
    void TreeViewMouseEnter();
    // The configuration page shown, or null.
    PageFrame* ActiveFrame() const { return activeFrame_; }
    // Creates the page of a tree node; a test installs its own.
    std::function<PageFrame*(TMainForm&, const PageRequest&)> PageFactory = CreateConfigurationPage;

    // What device sessions need of the main window.
    QString PendingErrorText;
    // The firmware file check's last-error text.
    QString LastErrorText;
    QString DeviceSerialText; // the first 8 characters of the connected device's name
    int MinimumDeviceVersion = 0;
    std::array<std::uint8_t, 24> TransmissionKeyArea{};
    std::array<std::uint8_t, 18> ShortKeyArea{};
    // What the online service view needs of the main window.
    bool AlarmBoxMode() const override { return Settings.AlarmBoxMode != 0; }
    bool SpecialFunctionMode() const override { return Settings.SpecialMode != 0; }
    bool GofDeviceFlag() const override { return GofDevice; }
    const ConfigImage& WorkingConfiguration() const override { return WorkingImage; }
    const OptionBlock& WorkingOptions() const override { return WorkingOptionBlock; }
    QStringList NodeNames() const override;
    QTreeWidget* ServiceTree() override { return TreeViewHlpdsk; }
    bool MainImageVisible() const override;
    void SetMainImageVisible(bool visible) override;
    void SetHelpContext(int context) override { HelpContext = context; }
    void UpdateServiceCenterMenu(bool callEnabled, bool modeRequired) override;
    void ServiceViewDestroyed(TFrame_HlpDsk* frame, HelpdeskView* view) override;
    int HelpdeskCheckSetting() const override { return Settings.HlpDskChk; }
    QString IdleActionText() const override;
    QTreeWidget* NavigationTree() override { return TreeView; }
    QPushButton* CustomerSwitchButton() override { return ButtonChKndHlpDsk; }
    bool ServiceCentreMenuVisible() const override;
    void SetKeepSaveBackDisabled(bool keep) override { DoNotEnableSaveBack = keep; }
    void RestoreParkedConfiguration() override;
    void EnableMainCommands(bool enable) override;
    void ShowConfigurationView() override;
    void AskPasswordFunction(int group, int code) override;
    void SetTerminalRedirected(bool redirected) override { TerminalRedirected = redirected; }
    void SendDeviceDateTime(const QString& date, const QString& time) override;
    void ShowHelp() override { MenuHilfeHelpClick(); }
    void RefreshServiceNode() override;
    PasswordEntry AskServicePassword(QWidget* owner, int group, int code, const QString& text1,
                                     const QString& text2) override;
    QString GeneralText(const QString& key) const override { return Texts.AllgText(key); }

    // The online service view: started by the Service button (or, without sender, by the transfer
    // window and the service center), created or reset with its transfer window, switched against
    // the device's configuration, and ended.
    void BitBtnHlpDskClick(QObject* sender = nullptr);
    void OpenHelpdeskView() override;
    void ButtonChKndHlpDskClick();
    void TreeViewHlpdskChange(QTreeWidgetItem* node);
    void TreeViewHlpdskChanging(QTreeWidgetItem* node, bool& allowChange);
    void LeaveHelpdeskView(int code) override;
    // Creates the service view; set by the program, which links the view's library.
    static inline HelpdeskView* (*MakeHelpdeskView)(TMainForm&) = nullptr;
    // The clock of the session end's wait; a test sets its own.
    SessionClock* ServiceClock = nullptr;
    SessionClock& ViewClock();
    // The BSI key file (kind 0), BSI (kind 2) and AES (kind 3) key entry of a key job.
    void RunTransmissionKeyEntry(int kind);
    // The words of the running maintenance test.
    std::array<std::uint32_t, 12> MaintenanceTestWords{};
    void SetMaintenanceTestBlock(const std::array<std::uint32_t, 12>& words) override { MaintenanceTestWords = words; }
    std::optional<QString> AskMaintenancePassword(QWidget* owner) override;
    int TraceLevel() const override { return Settings.LogLevel; }
    int TraceSendCount() const override { return Settings.LogAnzSend; }
    QString ProgramFolder() const override { return ProgramDirectory; }
    QString LanguageFile() const override;
    QString SettingsFile() const override;
    bool ServiceCentreMode() const override { return ServiceCenterMode; }
    bool ServiceCentreReadMode() const override;
    bool GofDeviceType() const override { return GofDevice; }
    bool CallBackAnnounced() const override { return CallBackAnnouncedFlag; }
    void SetCallBackAnnounced(bool announced) override { CallBackAnnouncedFlag = announced; }
    // The device announced a call-back: the connection that comes next is that call-back.
    bool CallBackConnection() const override { return CallBackAnnouncedFlag; }
    bool MeasurementDialogOpen() const override { return ZajMeasurementOpen; }
    ConfigurationFacts Configuration() const override;
    QString ConfigTypeText(int type) const override;
    QString SubTypeText(int subType) const override;
    QString FamilyMismatchText() const override { return Texts.FamilyMismatch; }
    QString UnsupportedJobText() const override { return Texts.UnsupportedJob; }
    void SetMinimumVersion(int version) override { MinimumDeviceVersion = version; }
    QString PendingError() const override { return PendingErrorText; }
    void SetPendingError(const QString& text) override { PendingErrorText = text; }
    void ClearPendingError() override { PendingErrorText.clear(); }
    void SetLastError(const QString& text) override { LastErrorText = text; }
    void SetLastDialogOutcome(int outcome) override { LastResult = outcome; }
    void StoreDeviceSerialNumber(const QString& serial) override;
    // The customer record's serial number (its first 8 characters), shown in the status bar.
    void SetCustomerSerialNumber(const QString& serial);
    TransferArea& Transfers() override;
    AnnouncementTable& LocalAnnouncements() override;
    bool ReceiveWithoutAnnouncements() const override { return ReceiveWithoutAnnouncementsChosen; }
    bool ConvertAnnouncement(const QString& name, int direction) override;
    void DeleteAnnouncementPcmFiles() override;
    std::span<const std::uint8_t> TransmissionKey() const override { return TransmissionKeyArea; }
    std::span<const std::uint8_t> ShortKey() const override { return ShortKeyArea; }
    QString ReplacePlaceholder(const QString& text, const QString& placeholder,
                               const QString& replacement) const override;
    QString FormatSerialNumber(const QString& serial) const override;
    QByteArray ScrambleText(const QByteArray& text) const override;
    bool UmtsPageOpen() const override { return UmtsPage != nullptr; }
    void SetDeviceSerialText(const QString& text) override { DeviceSerialText = text; }
    // A progress line into every open connection view.
    void AppendConnectionInfo(const QString& text) override;
    void ShowMessageBox(const QString& text, bool error) override;
    bool AskYesNo(const QString& text) override;
    void ResetProgress(bool visible) override;
    void AdvanceProgress(int count) override;
    void SetProgress(int maximum, int position) override;
    void SetProgressPosition(int position) override;
    void ShowRemainingBytes(int count) override;
    void ShowDataPanel() override;
    void HideDataPanel() override;
    void HideAnnouncementPanel() override;
    HelpdeskView* ServiceView() override { return ServiceViewWindow; }
    void ShowServiceViewAtLogin() override;
    void ShowZajMeasurement(std::span<const std::uint8_t> record) override;
    int ZajMeasurementBoard() const override;
    void SetZajMeasureState(int state) override;
    std::array<std::uint32_t, 12> MaintenanceTestBlock() const override { return MaintenanceTestWords; }
    bool StoreProviderTable(const std::array<ProviderValue, 8>& entries, std::uint8_t firstSelection,
                            std::uint8_t secondSelection) override;
    QString ProviderKindText(int kind) const override;
    QString UnknownTypeText() const override { return Texts.UnknownConfigType; }
    void SendDeviceClock() override;

    // The relay way: the relay message kind and the relay events shown in the data transfer window.
    int VxrMessageKind() const override { return RelayMessageKind; }
    void SetVxrMessageKind(int kind) override { RelayMessageKind = kind; }
    QByteArray TransferUserText() const override;
    void RestartVxrKeepAliveTimer() override;
    void ShowRelayRegistered() override;
    void ShowRelayDeviceConnected() override;
    // Codes 0 to 40 add the text of their slot (codes 10 to 40 have none), higher codes a box.
    void ShowDisconnectReason(int code) override;

    // The session dispatcher: actions 1-25 on the active session and the windows that show it.
    void SessionCommand(int action, int subCode = 0, int flag = 0, const QStringList& texts = {}) override;
    // Device control command over the active session; kind 0 switches (BKMD_SCHALT_REQ), kind 2
    // sets the clock ("hh:mm:ss dd.mm.yyyy").
    void SendDeviceControl(int value, bool flag, int kind, const QString& text) override;
    // The service access request through the password dialog: kind 0 or 1.
    void AskHelpdeskAccess(int first, int second, int kind) override;
    // Each byte of a received block of device text; `index` its place in the block of `count`.
    void PassTerminalByte(std::uint8_t byte, int index, int count) override;
    // The buffered device text into the terminal window or the service view's log.
    void FlushTerminalBuffer() override;
    // The session of the data transfer window, or of the service centre's selected slot.
    Cfg_Daten_Fkt* ActiveSession() const;
    // The terminal window, one at a time.
    void CreateTerminalForm() override;
    void DeleteTerminalForm();

    // The service center window while it exists; the main window deletes it.
    ServiceCentreWindow* ConversionCenterWindow = nullptr;
    // Creates the service center window (null when its table cannot be used); set by the program,
    // which links the window's library.
    static inline ServiceCentreWindow* (*MakeServiceCentreWindow)(TMainForm&) = nullptr;
    // The service-centre menu: entering the mode opens the window, leaving it destroys the window.
    void MenuServiceCenteraktivierenClick();
    void MenuServiceCenterdeaktivierenClick();

    // What the service center window needs of the main window.
    QWidget* HostWindow() override { return this; }
    QWidget* PageArea() override { return centralWidget(); }
    bool ChangeTrackingOn() const override { return ChangeTracking; }
    void SetChangeTracking(bool on) override { ChangeTracking = on; }
    void ClearBackAndModified() override;
    void ClearStoreError() override { StoreError = false; }
    ConfigImage& WorkingConfiguration() override { return WorkingImage; }
    OptionBlock& WorkingOptions() override { return WorkingOptionBlock; }
    QString TypeText(int type) const override;
    QString IpTypeText(int subType) const override;
    void ShowOpenedConfiguration() override;
    void CloseConfigurationView() override;
    void ShowConfigurationTree() override;
    void MarkConfigurationModified() override;
    void LeaveServiceCentre() override { MenuServiceCenterdeaktivierenClick(); }
    // The service center's batch run.
    SessionHost& Sessions() override { return *this; }
    bool CheckBeforeSend() override;
    bool StoreSendFile() override;
    int TransferResult() const override { return LastResult; }
    void SetTransferResult(int result) override { LastResult = result; }
    bool SaveCustomerFile(bool skipChecks) override;
    void ShowCodecMessage(const QString& text);
    void StartServiceSession() override;
    void ShowServiceViewOnLink() override;
    bool ServiceViewInSession() const override;
    void DeleteServiceView() override;
    QString MainText(const QString& section, const QString& key) const override;
    bool ServiceViewExists() const override { return HelpdeskFrame != nullptr || ServiceViewWindow != nullptr; }
    void DeleteDataCheckDialog() override;
    QFrame* DataPanel() override { return PanelDaten; }
    QProgressBar* ActionProgressBar() override { return ProgressBarAktion; }
    QLabel* ActionLabel() override { return LabelAktionText; }
    QLabel* DataSizeLabel() override { return LabelDataSize; }
    QWidget* MainPicture() override;
    QWidget* TransferImage(int number) override;
    QPushButton* ToolButton(const QString& name) override;
    TerminalWindow* TerminalForm = nullptr;
    // Creates the terminal window; set by the program, which links the window's library.
    static inline TerminalWindow* (*MakeTerminalWindow)(TMainForm&) = nullptr;
    // Runs the password dialog modally with its mode and texts (number, text 1, text 2); a test
    // installs its own.
    static void RunPasswordCheck(TMainForm& form, const QString& mode, const QStringList& texts);
    static inline void (*ShowPasswordCheck)(TMainForm&, const QString& mode, const QStringList& texts) =
        RunPasswordCheck;
    // The communication server: started when none runs, closed only when this program started it.
    void StartServer() override;
    void StopServer() override;
    // The server parameters menu: a server this program started is stopped first.
    void MenuExtraUrdoClick();
    // Shows the server parameters dialog modally; set where the dialog is linked.
    static inline void (*ShowServerParameters)(TMainForm&) = nullptr;
    // "/n=" + MSN when set, "/p", then the parameter text split at blanks (double quotes keep a group).
    static QStringList ServerArguments(const QString& msn, const QString& para);

    // Announcements: WAV to PCM (direction 0) or PCM to WAV (1) for line kind 0 (ISDN) or 1 (PSTN).
    struct AnnouncementCoding {
        int SampleRate = 0;
        bool MuLaw = false;
        int Quality = 0;
    };
    bool ConvertAnnouncement(const QString& name, int direction, int lineKind, int conversionKind) override;
    AnnouncementCoding ReadAnnouncementCoding(int lineKind) const;
    bool CheckAnnouncementFile(int lineKind);
    void MenuBearbeitenWavPcmClick();
    void MenuBearbeiten1WavPcmClick();

    // A new data transfer window for the device's provider list (job 19), called by the GSM and
    // UMTS path pages.
    void OpenTransferFormForCall() override;

    // The data transfer window: one at a time, created by the program's factory with an opening mode.
    static inline TransferWindow* (*MakeTransferWindow)(TMainForm&, const QString& mode) = nullptr;
    // The data transfer command (button, menu, or the check window's Ignore without sender): the
    // button and the menu bring back a live relay session; otherwise the old window goes, the page
    // is stored, the check runs and the save question is asked, and a new transfer window opens in
    // the opening mode "1" ("0" after an ignored blocking problem, without the question).
    void BitBtnDatentransClick(QObject* sender);
    // Shows the transfer window of a live relay session again for kind 0 data transfer, 1 service
    // session, 2 BSI key, 3 CHIASMUS key, 4 AES key; false when there is none.
    bool ResumeRelaySession(int kind);
    // Shows the transfer window and disables the main window.
    void ShowTransferWindow();
    // Reopens "Konfig.bin" as the current configuration after a device sent it, with the device's
    // serial number: kind 0 (plain read) marks it modified and saves it (not in service-centre mode
    // with AutoStore), 1 (service session) hides the lock panel, 2 (without announcements) marks it
    // modified. True at once when no configuration was received; false when it does not open.
    bool ShowReceivedConfiguration(int kind) override;
    bool StoreReceivedConfiguration(const QString& path);

    // The report command: stores the page, settles unsaved changes, then shows the report window.
    void MenuExtraReportClick();
    // Shows the report window modally; set by the program, which links the report library.
    static inline void (*ShowReportWindow)(TMainForm&) = nullptr;

    // The ZAJ resting-level (job 28) or alarm-level (job 29) measurement of the shown lines page's
    // board: over the session of a measurement window, else in a transfer window opened for it.
    void StartZajMeasurement(int job) override;

    // Tool commands of the menus: language switch, help and manuals, WAV editor, modem file, About.
    void MenuExtraSpracheClick();
    void MenuHilfeHelpClick() override;
    void MenuHilfeHndBClick();
    void MenuHilfeMontageClick();
    void MenuHilfeFehlerClick();
    void MenuHilfeHistorieClick();
    // Opens a document with the desktop's application; a missing file is named in a message.
    void OpenDocument(const QString& path);
    // The desktop's opening of a document and the start of a program; a test installs its own.
    static bool OpenWithDesktop(const QUrl& url);
    static bool StartProgram(const QString& program);
    static inline bool (*OpenDesktopUrl)(const QUrl&) = OpenWithDesktop;
    static inline bool (*StartWithSystem)(const QString&) = StartProgram;
    void MenuExtraWAVEditClick();
    void MenuExtraWAVEdit2Click();
    void MenuExtraModemClick();
    void MenuHilfeInfoClick();
    // Copies chosen update files into "Sprachen", "Dokumentation" and "Betriebssoftware".
    void MenuExtraUpdateClick();
    // The hidden test menu: the text lengths of a language file into "TextLen.txt".
    void KorveltxtClick();

    // Dialog commands: settings, extended configuration, SMS formats, line parameters, the check.
    void MenuDateiEinstellungenClick();
    void MenuExtraErwCfgClick();
    void MenuBearbeitenSmsFormatClick();
    void MenuExtraLtgParaClick();
    // The analogue line parameter dialog, modal over the owner.
    void ShowLineParameterDialog(QWidget* owner) override;
    void BitBtnCfgCheckClick();
    // Shows the program settings dialog and the SMS format dialog modally (the SMS one only when it
    // can be used); set by the program, which links them.
    static inline void (*ShowSystemSettings)(TMainForm&) = nullptr;
    static inline void (*ShowSmsFormats)(TMainForm&) = nullptr;

    // Key commands. A sender of null is the transfer window's own call.
    void MenuExtraBSIDateiClick(QObject* sender);
    void MenuExtraAESClick();
    void MenuExtraBSIClick();
    // Key job 16 (AES key) or 17 (BSI key).
    void EnterDeviceKey(int job, QObject* sender);

    // The call to the service center while the online service view shows a device.
    void MenuServiceCenterHilfeholenClick();
    // Opening the Service Center menu: the call only without a transfer session on another way.
    void MenuServiceCenterClick();
    // Shows the call dialog modally with its path names and flags; set by the program.
    static inline void (*ShowHelpCall)(TMainForm&, const QString& firstPath, int firstOn, const QString& secondPath,
                                       int secondOn) = nullptr;

    void ToolButtonNeuClick() { BitBtnNeuClick(); }
    void TreeViewExit() { TreeChangeGuard = 0; }
    // The window's layout for a new size; always allowed.
    bool FormCanResize(int newWidth, int newHeight);
    void FormResize();
    // Sizes of the resize in progress and of the last completed one.
    int OfferedHeight = 0;
    int OfferedWidth = 0;
    int PreviousHeight = 0;
    int PreviousWidth = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildLayout();
    void BuildButtons(QWidget* central);
    void BuildPanels(QWidget* central);
    void BuildMenus();
    void ConnectMenuCommands();
    void BuildStatusBar();
    bool CheckLanguageFile();
    void CheckAnnouncementNames();
    void FillBoardTables();
    void LoadPictures();
    bool ReadSettings();
    void ApplyTexts();
    void ShutDown();
    void OnFocusWindowChanged(class QWindow* window);
    void ConnectDocumentCommands();
    void ConnectServiceViewCommands();
    void OnTreeCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void ReturnTreeToShownPage(QTreeWidgetItem* shown);
    void CreateFrame(const PageRequest& request);
    // The node after a successful load or a new configuration: caption, menus, tree, first page.
    void ShowDocument();
    void TakeSnapshot();
    void ApplyLoadedDefaults();
    // The save dialog; false when it was cancelled. Sets the system name and the path.
    bool AskSavePath(QObject* sender, QString& path);
    // Replaces the transfer window by a new one for the job; false when none can be made.
    bool OpenTransferWindow(int job);
    MsgResult AskDocumentQuestion(const QString& key, MsgButtons buttons);
    // Copies a file over another through a temporary file; a failure is shown with the file's name.
    bool ReplaceFile(const QString& source, const QString& target);
    void OpenManual(const char* key);
    // The key dialog's entry, run modally; empty when it was cancelled.
    std::optional<QString> AskKeyEntry(int mode, const QString& number, bool key);
    void ShowKeyTransferWindow(int job, bool problemsFound);

    TraceLog traceLog_;
    std::unique_ptr<Global_Fkt> globalFkt_;
    QLabel* statusPanels_[5] = {};
    bool activatedOnce_ = false;
    bool cameFromOwnWindow_ = false;
    bool shutDown_ = false;
    QPointer<PageFrame> activeFrame_;
    PageRequest activeRequest_;
    QString saveDialogFilter_;
    bool serviceTreeGuard_ = false;
    std::unique_ptr<SessionClock> viewClock_;
};

// The application's one main window, as the shell's own code reaches it; the pages see it as MainForm.
extern TMainForm* MainWindow;
