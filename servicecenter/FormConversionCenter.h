#pragma once

#include "servicecenter/table/SiteCursor.h"
#include "servicecenter/table/SiteTable.h"
#include "shell/ServiceCentreWindow.h"

#include <QMap>
#include <QWidget>

#include <array>
#include <memory>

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
class QTimer;
class QToolButton;
class ServiceCentreHost;
class SiteTableModel;

// The service center: a stay-on-top window over the site table ConvCfg.dbf, in which every row
// describes one installed device. The main window keeps it while service-centre mode is on.
class TFormConversion_Center : public QWidget, public ServiceCentreWindow {
    Q_OBJECT

public:
    static constexpr int UpdateFileLimit = 10;

    // Opens the site table (creating "dbf" and the table when missing) and builds the window; null,
    // after a message naming the file, when the table is not a site table.
    static TFormConversion_Center* Open(ServiceCentreHost& host);
    ~TFormConversion_Center() override;

    // What the main window's session dispatcher uses.
    Cfg_Daten_Fkt* ActiveSession() const override;
    void SetKeepAliveTimer(bool enable) override;
    void AppendConnectionInfo(const QString& text) override;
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
    // it modified and reloads the shown page. False, with nothing applied or marked, for an empty
    // name, a name that is not a plain file name and a file that is missing or cannot be read.
    bool ApplyUpdateFile(const QString& name);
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
    QTimer* TimerCfgData = nullptr;
    QTimer* TimerKeepAlive = nullptr;
    QTimer* TimerCtrl = nullptr;
    QTimer* TimerUserRequest = nullptr;
    QTimer* TimerDisconnet = nullptr;
    QTimer* TimerStoppImport = nullptr;
    QTimer* TimerAufbau = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TFormConversion_Center(ServiceCentreHost& host, std::unique_ptr<SiteTable> table);
    void ReadTexts();
    void BuildLayout();
    void BuildNavigator();
    void BuildActionGroup();
    void BuildTimers();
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
    void ShowUpdateMenu(const QPoint& position);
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

    ServiceCentreHost& host_;
    SiteTableModel* model_ = nullptr;
    QMap<QString, QString> texts_;
    bool syncingGrid_ = false;
};
