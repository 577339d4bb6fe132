#pragma once

#include "link/SessionMessages.h"
#include "servicecenter/table/SiteCursor.h"
#include "servicecenter/table/SiteTable.h"
#include "shell/ServiceCentreWindow.h"

#include <QMap>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ManualSessionClock;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPoint;
class QPushButton;
class QRadioButton;
class QTableView;
class QTextEdit;
class QFrame;
class QKeyEvent;
class QScrollBar;
class QTimer;
class QToolButton;
class ServiceCentreHost;
class SessionClock;
class SessionTimer;
class SiteTableModel;

// The service center: a stay-on-top window over the site table ConvCfg.dbf, in which every row
// describes one installed device. The main window keeps it while service-centre mode is on.
class TFormConversion_Center : public QWidget, public ServiceCentreWindow {
    Q_OBJECT

public:
    static constexpr int UpdateFileLimit = 10;

    // Opens the site table (creating "dbf" and the table when missing) and builds the window; null,
    // after a message naming the file, when the table is not a site table. With a clock its timers
    // and waits run on that clock (tests).
    static TFormConversion_Center* Open(ServiceCentreHost& host, ManualSessionClock* clock = nullptr);
    ~TFormConversion_Center() override;

    // What the main window's session dispatcher uses.
    Cfg_Daten_Fkt* ActiveSession() const override;
    void SetKeepAliveTimer(bool enable) override;
    void AppendConnectionInfo(const QString& text) override;
    void ShowRowMessage(const QString& text) override;
    bool TransferChoiceChecked() const override;
    bool ReadMode() const override;
    void ShowWindow() override;

    // Window commands.
    void ButtonBeendenClick();
    void ButtonHintergrundClick();
    void ButtonDelInfoClick();
    void Image1Click();

    // Site table operations.
    void ButtonDatenScanClick();
    void ScanCustomerFiles();
    // Kind 0 scan, 1 received from the device, 2 read by a service session.
    void UpdateRowFromConfiguration(const QString& stem, int kind);
    void OpenRowConfiguration();
    bool LocateRow(const std::array<int, 3>& fields, const std::array<QString, 3>& values);
    int CountDuplicatePaths();
    bool CheckNumberDigits(const QString& number);
    bool CheckSiteIdentification();
    void PrepareTransferPanel(int job);
    void SetMainToolbarMode(bool open);

    // Update files: the popup's entries write their caption into the row's Update column; the
    // button applies the row's file after the row check and a confirmation.
    void Datei1Click(QObject* sender);
    void ButtonUpdateClick();
    // Applies the file of that name in the folder Update to the main window's configuration, marks
    // it modified when something changed and reloads the shown page. Keys for targets without a
    // name are not applied and are named in the info pane. False, with nothing applied or marked, for an
    // empty name, a name that is not a plain file name and a file that is missing or cannot be read.
    bool ApplyUpdateFile(const QString& name);
    // Keys of an update file that set nothing: in the info pane, outside a batch also in a box.
    void ReportUnappliedKeys(const std::vector<std::string>& keys);
    // MsgNoFileUpdate with the file's name, as the button shows it and a batch lists it.
    QString NoUpdateFileText(const QString& name) const;

    // CSV import and export, table history.
    void ButtonLoadFileClick();
    void ButtonExpFileClick();
    bool WriteExportFile();
    void SaveTableHistory();
    void EndImport();

    // A text of the window's section by its key ("**" when missing).
    QString Text(const QString& key) const;
    // The grid follows the cursor of TableConVer.
    void ShowCursorRow();

    // The site table and its two cursors.
    std::unique_ptr<SiteTable> Table;
    SiteCursor TableConVer;
    SiteCursor TableSet;

    // The update files of the "Update" folder, entries 1 to 10.
    std::array<QString, UpdateFileLimit + 1> UpdateFileNames;
    QString AutoStart;
    int RemoteWay = 0;
    int RetryState = 0;
    int SecondQuality = 0;
    bool Closing = false;
    bool Background = false;
    // Rufnummer, Weg, Rufnummer2, Weg2 as they were when the row last went into editing.
    std::array<std::string, 4> SavedPaths;
    Cfg_Daten_Fkt* Session = nullptr;

    QTableView* DBGrid1 = nullptr;
    QLineEdit* EditSurch = nullptr;
    QToolButton* Image1 = nullptr;
    QWidget* DBNavigator = nullptr;
    QCheckBox* ChBoxReadModus = nullptr;
    QPushButton* ButtonDatenScan = nullptr;
    QPushButton* ButtonUpdate = nullptr;
    QPushButton* ButtonLoadFile = nullptr;
    QPushButton* ButtonExpFile = nullptr;
    QLabel* LabelPwd = nullptr;
    QLineEdit* DBEditPwd = nullptr;
    QLabel* LabelUser = nullptr;
    QLineEdit* DBEditUser = nullptr;
    QGroupBox* GroupBoxAktion = nullptr;
    QRadioButton* RadioButtonEmpf = nullptr;
    QRadioButton* RadioButtonHelpdesk = nullptr;
    QRadioButton* RadioButtonUpdate = nullptr;
    QRadioButton* RadioButtonSenden = nullptr;
    QRadioButton* RadioButtonTerminal = nullptr;
    QPushButton* ButtonAnwahl = nullptr;
    QPushButton* ButtonTrennen = nullptr;
    QLabel* LabelVerbInfos = nullptr;
    QTextEdit* RichEditVerbInfos = nullptr;
    QPushButton* ButtonDelInfo = nullptr;
    QPushButton* ButtonHintergrund = nullptr;
    QPushButton* ButtonBeenden = nullptr;
    QMenu* PopupMenuWeg = nullptr;
    QMenu* PopupMenuUpdate = nullptr;
    SessionTimer* TimerCfgData = nullptr;
    SessionTimer* TimerKeepAlive = nullptr;
    SessionTimer* TimerCtrl = nullptr;
    SessionTimer* TimerUserRequest = nullptr;
    SessionTimer* TimerDisconnet = nullptr;
    SessionTimer* TimerStoppImport = nullptr;
    SessionTimer* TimerAufbau = nullptr;

    // The batch run: dialling a row, the session's messages and timers, hanging up.
    void ButtonAnwahlClick();
    void DialCurrentRow();
    void SetState(int flag);
    void StopTimer();
    void ButtonTrennenClick();
    // Hangs up within 1.5 s; by the user (Trennen) or after a dial that timed out.
    void HangUp(bool byUser);
    void DisconnectActive();
    void HandleSessionMessage(const SessionMessage& message);
    void HandleDeviceText(const QByteArray& text);
    void TimerCfgDataTimer();
    // The link watchdog: a device that acknowledged and then sends nothing ends as no answer.
    void TimerCtrlTimer();
    void EndWithoutAnswer();
    void TimerKeepAliveTimer();
    void TimerUserRequestTimer();
    void TimerDisconnetTimer();
    void TimerAufbauTimer();
    // The actions over a connected link and the end of a job.
    bool PrepareSend();
    bool CheckSendNumbers();
    bool RunDataCheck();
    bool PrepareFirmware();
    void StartActionOnLink();
    void SendQualityQuery(bool second);
    // A received configuration is followed by the signal quality query (firmware 5.14 or later and a
    // type with a GSM module).
    bool QualityQueryDue() const;
    void CmAbbruch(int result);
    // The device refused the login: in a read batch the row counts under its own reason.
    void LoginRefused();
    // The grid: column rules, keys, the path popup, order, row storing and changing, the filler
    // panel and the read batch.
    void SelectColumn(int position);
    void ShowPathMenuItems();
    void PathMenuClick(const QString& path);
    void DBGrid1TitleClick(int column);
    void TableConVerBeforeEdit();
    // False when the row was refused (its saved paths written back).
    bool TableConVerBeforePost();
    // Stores a row in editing through the before-store hook; false when the hook refused it.
    bool PostRow();
    void DataSource1DataChange();
    void AdjustGridFiller(bool inserting);
    void ChBoxReadModusClick();
    void ReadNextSelectedRow(int index);
    // The record numbers of the grid's selected rows, in the table's record order.
    const std::vector<std::size_t>& SelectedRecords() const;

    int ConnectingFlag = 0;
    int DisconnectCountdown = 0;
    bool HangUpByUser = false;
    bool BannerFlag = false;
    int TransferWay = 0;
    QString DialString;
    QString FirmwareFile;
    int JobCode = 0;
    QString ServerHost;
    QByteArray ScrambledPassword;
    bool DuplicateRefused = false;
    int CurrentColumn = 0;
    std::string LastFileName;
    int ReadRowCount = 0;
    int ReadNextIndex = 0;
    // Why a row of the read batch was not read: no number or way, no answer, its number or address
    // refused, its configuration not readable, its login refused.
    enum NotReadReason {
        NotReadNoPath,
        NotReadNoAnswer,
        NotReadRefused,
        NotReadUnreadable,
        NotReadLoginRefused,
        NotReadNotSaved,
        NotReadReasons
    };
    // The rows not read, by reason.
    std::array<int, NotReadReasons> NotReadCounts{};
    // The dialled row has not been read yet; it counts under the pending reason when the batch moves on.
    bool NotReadCounted = false;
    NotReadReason PendingReason = NotReadNoAnswer;
    QFrame* Panel1 = nullptr;
    QScrollBar* ScrollBar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFormConversion_Center(ServiceCentreHost& host, std::unique_ptr<SiteTable> table, ManualSessionClock* clock);
    void ReadTexts();
    void BuildLayout();
    void BuildNavigator();
    void BuildActionGroup();
    void BuildTimers(ManualSessionClock* clock);
    SessionTimer* AddTimer(const char* name, int interval, void (TFormConversion_Center::*handler)());
    // The run's helpers.
    void DeleteSession();
    void ShowInfo(const QString& text);
    void ShowBox(const QString& text);
    bool AskYesNo(const QString& text);
    // Runs the step after the wait, unless the window has gone meanwhile.
    void After(int milliseconds, std::function<void()> step);
    void CmConnect();
    void GetData(const QByteArray& bytes);
    void CmHangUp(int code);
    void CallBackMessage(int remote);
    void EndReadRow();
    void LeaveServiceView();
    void DeleteServiceView();
    // The row has a second path: its QXTyp names none of the types of one path.
    bool HasSecondPath() const;
    void GridKeyDown(QKeyEvent* event, bool& handled);
    bool GridKeyPress(QChar& key);
    void ShowGridPopup(const QPoint& position);
    void InstallGridEditing();
    void NoteSelectedRecords();
    void RestoreSelectedRecords();
    void StoreCell(int position, int column, const QString& text);
    // A row of the read batch that is not dialled: counted as not read, the batch goes on.
    void SkipReadRow(const QString& text, NotReadReason reason);
    bool RefuseRow(const QString& text, NotReadReason reason);
    // The dialled row that was not read counts under its pending reason.
    void CountPendingRow();
    void ClearNotRead();
    void ContinueDial();
    void EndReadBatch(int index, int selected);
    void FillUpdateMenu();
    void SetGridColumns();
    void SetTabOrder();
    void NavigatorClick(int button);
    void OnGridRowChanged(int row);
    void RefreshGrid();
    // The grid's current cell: the cursor's row in that column (the first when none).
    void ShowCursorCell(int column);
    // A duplicate path of the current row outside read mode: MsgRecordError, the row's saved paths
    // written back; true when refused so.
    bool RefuseDuplicatePaths();
    void Trace(const QString& text) const;
    bool TraceOn() const;
    // A question with OK and Cancel; true for OK.
    bool Confirm(const QString& text);
    // The data panel of the main window for a transfer with that action text.
    void ShowProgressPanel(const QString& action);
    void StepProgress(int count);
    bool IsCandidateExtension(const QString& extension) const;
    void RenameCustomerFile(const QString& folder, const QString& stem, const QString& extension);
    void FillDeviceData();
    // The filter that shows only the current row: its file name and each of its paths that has a
    // number (path kind and number).
    std::vector<SiteCursor::Condition> CurrentRowFilter() const;

    ServiceCentreHost& host_;
    SiteTableModel* model_ = nullptr;
    QMap<QString, QString> texts_;
    bool syncingGrid_ = false;
    SessionClock* clock_ = nullptr;
    std::unique_ptr<SessionClock> ownClock_;
    std::vector<std::unique_ptr<SessionTimer>> ownTimers_;
    // The owner a session reports to: only the window's current session gets through.
    struct SessionLink : SessionOwner {
        explicit SessionLink(TFormConversion_Center& window) : Window(window) {}
        void HandleSessionMessage(const SessionMessage& message) override;
        void HandleDeviceText(const QByteArray& text) override;
        TFormConversion_Center& Window;
        bool Current = true;
    };
    struct RetiredSession {
        std::unique_ptr<SessionLink> Link;
        std::unique_ptr<Cfg_Daten_Fkt> Session;
    };
    std::unique_ptr<SessionLink> sessionLink_;
    // Sessions ended inside their own calls; deleted on the next turn of the event loop.
    std::vector<RetiredSession> retired_;
    // The grid's selected rows by record number, kept across new orders of the rows.
    std::vector<std::size_t> selectedRecords_;
    // They were every row shown when the selection was last noted.
    bool allSelected_ = false;
    bool linkInUse_ = false;
    QMenu* gridMenu_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
