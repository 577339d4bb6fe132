#pragma once

#include "link/SessionMessages.h"
#include "link/SessionTimer.h"
#include "link/forms/WindowTimers.h"
#include "shell/TransferWindow.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class HelpdeskView;

class Cfg_Daten_Fkt;
class ComboBox;
class Edit;
class ManualSessionClock;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;
class SessionClock;
class LinkWindowHost;

// The data transfer window: the user picks a way and a job, the OK step creates the session, and
// the window owns it while it runs: it takes the session messages, runs the supervision timers,
// ends the job and deletes the session shortly after. Hidden and shown by the main window, which
// deletes it.
class TFormDatTransfer : public QDialog, public SessionOwner, public TransferWindow {
    Q_OBJECT

    // Before the timers, which live in it.
    WindowTimers windowTimers_;

public:
    static constexpr int HelpContextTransfer = 14;
    static constexpr int DialWaitMs = 500;
    static constexpr int KeepAliveMs = 9000;
    static constexpr int UserRequestMs = 15000;
    static constexpr int HistoryCount = 5;
    // TimerVXRKeepAlive: this long without relay traffic ends the relay connection.
    static constexpr int RelayIdleMs = 180000;

    // The opening mode is a decimal text; the timers and the session's waits run on `clock` when
    // one is given (tests), else on Qt timers.
    TFormDatTransfer(LinkWindowHost& main, const QString& mode, ManualSessionClock* clock = nullptr);
    ~TFormDatTransfer() override;

    // Way group.
    QFrame* PanelWay = nullptr;
    QGroupBox* GroupBoxWeg = nullptr;
    QRadioButton* RadioButtonSeriell = nullptr;
    QRadioButton* RadioButtonUSB = nullptr;
    QRadioButton* RadioButtonISDNISDN = nullptr;
    QRadioButton* RadioButtonISDNGSM = nullptr;
    QRadioButton* RadioButtonModPSTN = nullptr;
    QRadioButton* RadioButtonModGSM = nullptr;
    QRadioButton* RadioButtonTCP = nullptr;
    QRadioButton* RadioButtonVXR = nullptr;
    ComboBox* ComboBoxSerielle = nullptr;
    QPushButton* ButtonEditIni = nullptr;
    // Address fields.
    QLabel* LabelRufNr = nullptr;
    Edit* EditRufNr = nullptr;
    QLabel* LabelPort = nullptr;
    Edit* EditIp5 = nullptr;
    QListWidget* AuswListe = nullptr;
    QLabel* LabelPassw = nullptr;
    Edit* EditPassw = nullptr;
    QLabel* LabelUser = nullptr;
    Edit* EditUser = nullptr;
    // Relay fields.
    QLabel* LabelDev_ID = nullptr;
    Edit* EditVXR_ID = nullptr;
    QLabel* LabelDevPwd = nullptr;
    Edit* EditDevPwd = nullptr;
    QLabel* LabelKey = nullptr;
    Edit* EditKey = nullptr;
    QPushButton* ButtonDevConnect = nullptr;
    QPushButton* ButtonDevDisconnect = nullptr;
    QPushButton* ButtonBackground = nullptr;
    QLabel* LabelVXRInfo = nullptr;
    // Action group.
    QGroupBox* GroupBoxAktion = nullptr;
    QRadioButton* RadioButtonTerminal = nullptr;
    QRadioButton* RadioButtonSenden = nullptr;
    QRadioButton* RadioButtonEmpf = nullptr;
    QRadioButton* RadioButtonEmpfoAns = nullptr;
    QRadioButton* RadioButtonUpdate = nullptr;
    QRadioButton* RadioButtonHlpDsk = nullptr;
    QRadioButton* RadioButtonBSIKey = nullptr;
    QRadioButton* RadioButtonBSIScKey = nullptr;
    QRadioButton* RadioButtonCHIASMUSKey = nullptr;
    QRadioButton* RadioButtonAESKey = nullptr;
    QRadioButton* RadioButtonHistory = nullptr;
    ComboBox* CoboBoxHist = nullptr;
    QLabel* LAllgAktionTxt = nullptr;
    // Buttons and the info pane.
    QPushButton* ButtonDatTransOK = nullptr;
    QPushButton* ButtonVerbTrennen = nullptr;
    QPushButton* ButtonDatTransAbb = nullptr;
    QPushButton* ButtonDatUebern = nullptr;
    QLabel* LabelVerbInfos = nullptr;
    QTextEdit* RichEditVerbInfos = nullptr;

    SessionTimer& TimerCfgData;
    SessionTimer& TimerKeepAlive;
    SessionTimer& TimerCtrl;
    SessionTimer& TimerUserRequest;
    SessionTimer& DestroyClass;
    SessionTimer& TimerConnect;
    SessionTimer& TimerVXRKeepAlive;

    // Window state.
    int OpeningMode = 1;
    bool SessionActive = false;
    bool StartFailed = false;
    bool DisconnectShown = false;
    bool UserAbort = false;
    bool UserDisconnect = false;
    QString ServerAutoStart;
    int ModemPause = 2000;
    // The history kind of each entry of CoboBoxHist.
    std::vector<int> HistoryKinds;

    // Choice of way and job.
    void UpdateJobControls();
    void ApplyWayTexts();
    bool CheckDialNumber();
    void ButtonDatTransOKClick();

    // Session messages and the end of a job.
    void OnPortData(const QByteArray& bytes);
    void OnPortConnect();
    void OnPortCallback();
    void OnPortHangup(int code);
    void CmAbbruchDat(int result);

    // Buttons and timers.
    void ButtonDatTransAbbClick();
    void ButtonVerbTrennenClick();
    void ButtonDatUebernClick();
    void TimerCfgDataTimer();
    void TimerCtrlTimer();
    void TimerUserRequestTimer();
    void TimerKeepAliveTimer();
    void TimerConnectTimer();
    void TimerVXRKeepAliveTimer();
    void DestroyClassTimer();
    void StopSessionTimers();
    void EndSilentServiceSession();
    void SetVxrControls(bool enable) override;
    // The relay connect mode.
    void ButtonDevConnectClick();
    void ButtonDevDisconnectClick();
    void ButtonBackgroundClick();
    void OnVxrConnected() override;
    void OnVxrDisconnected() override;
    void PrepareRelayResume(int kind) override;
    void ChooseTerminalAction() override;
    void PrepareNumberEntry() override;
    int Job() const override { return OpeningMode; }
    void SetJob(int job) override { OpeningMode = job; }
    void RestartVxrKeepAliveTimer() override;
    void PrepareServiceJob(bool loadNumberHistory) override;
    QString RelayRegisteredText() const override;
    QString RelayDeviceConnectedText() const override;
    QString DisconnectReasonText(int slot) const override;
    void AppendColouredInfo(const QString& text, const QColor& colour) override;

    // Recent numbers and serial ports.
    void LoadNumberHistory();
    void SaveNumberHistory();
    void AuswListeClick();
    void ShowComPortNames(int index);
    void ComboBoxSerielleChange();
    void ButtonEditIniClick();

    // The way chosen.
    bool SerialOrUsbWay() const;
    bool TcpOrRelayWay() const;
    bool DialledWay() const;

    // SessionOwner
    void HandleSessionMessage(const SessionMessage& message) override;
    void HandleDeviceText(const QByteArray& text) override;

    // TransferWindow
    Cfg_Daten_Fkt* Session() const override { return session_.get(); }
    bool IsShown() const override { return isVisible(); }
    void HideWindow() override { hide(); }
    void SetKeepAliveTimer(bool enable) override;
    bool Connected() const override { return connected_; }
    void LeaveConnectedState() override { connected_ = false; }
    bool RelayWayChosen() const override;
    bool OkEnabled() const override;
    bool DisconnectEnabled() const override;
    void EnableOk(bool enable) override;
    void EnableCancel(bool enable) override;
    void EnableDisconnect(bool enable) override;
    void EnableActionGroup(bool enable) override;
    void EnableWayGroup(bool enable) override;
    void ShowVxrMode(bool on) override;
    void StartDestroyTimer() override;
    void EndSession(int kind) override;
    void ResetAfterLinkEnd(int code) override;
    void ClearConnectionInfo() override;
    void AppendConnectionInfo(const QString& text) override;
    QString ChooseProgrammeFile() override;
    QString MissingFileText() const override;

    // A text of section "FormDatTrans" read by the constructor.
    QString Text(const QString& key) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The steps of the OK button: the checks and the way, then (after the dial wait) the job.
    struct Start {
        int Way = 0;
        QString Address;
        QString FileName;
        int Job = 0;
        QByteArray Password;
        int HistoryKind = 0;
        QString RelayKey;
    };
    bool PrepareStart(Start& start);
    bool ChooseWay(Start& start);
    bool ChooseTcpAddress(Start& start);
    bool ChooseDialledAddress(Start& start);
    void ContinueStart(Start start);
    // `deviceConnect`: the relay's device connect, which runs what the relay's OK step leaves.
    bool ChooseJob(Start& start, bool deviceConnect = false);
    bool ChooseFirmwareFile(Start& start);
    void CreateSession(const Start& start);

    void BuildLayout();
    void BuildWayGroup();
    void BuildAddressFields();
    void BuildDeviceFields();
    void BuildActionGroup();
    void BuildButtons();
    void ReadTexts();
    void ApplyFixedLayout();
    void CheckLastWay();
    void ConnectHandlers();
    void ConnectEntryFields();

    void ShowBox(const QString& text);
    void AppendInfo(const QString& text, Qt::GlobalColor colour = Qt::black);
    void LogLine(const QString& text);
    void LogAt9(const QString& text);
    void EnableMainWindow();
    void DeleteSession();
    // Step 9 of the end of a job: the received configuration shown, the window hidden.
    void ShowReceivedAndHide();
    bool RelayStays() const;
    void StopServiceView(HelpdeskView& view);
    void ContinueConnect();
    bool ReceiveChecked() const;
    bool AnyOfModes(std::initializer_list<int> modes) const;
    QRadioButton* CheckedWay() const;
    QString RelayKeyText() const;

    // The recent-entry file of the way, empty for serial and USB.
    QString HistoryFile() const;
    QString CurrentEntry() const;
    QStringList ConfigurationEntries() const;
    QString ConfigurationAddress() const;

    LinkWindowHost& main_;
    std::unique_ptr<SessionClock> ownClock_;
    SessionClock* clock_ = nullptr;
    std::unique_ptr<Cfg_Daten_Fkt> session_;
    bool connected_ = false;
    // Device text of the current block went to the terminal view.
    bool textPassed_ = false;
    // The texts the window reads, by key (the keys of its sections do not collide).
    QHash<QString, QString> texts_;
    std::array<QString, 2> relayStatus_;
    // The session's user-abort flag: the serial way logs out with it at the end of the job.
    bool sessionUserAbort_ = false;
    // Deferred steps run only while the window lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
