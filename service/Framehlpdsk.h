#pragma once

#include "link/HelpdeskView.h"
#include "link/forms/WindowTimers.h"
#include "platform/dialogs/ConfirmBox.h"
#include "service/Errormsglist.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class ManualSessionClock;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextEdit;
class ServiceViewHost;
class SessionTimer;
class TFormHlpdskDbg;
class TFrameHlpDskWart;
namespace ServiceReplies {
struct IoAreaRecord;
struct IoConfigRecord;
struct IoStatusRecord;
} // namespace ServiceReplies

// The console of an online service session with one connected device: its identification, the live
// states of lines, ports, areas and system conditions, both transmission paths with their signal
// bars, a text log, and the service commands. The main window owns it across sessions.
class TFrame_HlpDsk : public QWidget, public HelpdeskView, public MessageWindowOwner {
public:
    static constexpr int LedCount = 95;
    static constexpr int LegendCount = 39;
    static constexpr int NodeKindCount = 41;

    // The timers run on `clock` when one is given (tests), else on Qt timers.
    TFrame_HlpDsk(ServiceViewHost& host, QWidget* owner, ManualSessionClock* clock = nullptr);
    ~TFrame_HlpDsk() override;

    ServiceViewHost& Host() const { return host_; }

    // A component by its name; a name that is not one aborts.
    QWidget* Component(const QString& name) const;
    template <typename T> T* Get(const QString& name) const { return static_cast<T*>(Component(name)); }

    // Control tables.
    std::array<QPushButton*, 10> PortButtons{};
    std::array<QLabel*, 16> LineLedImages{};
    std::array<QPushButton*, 15> LineButtons{};
    std::array<QPushButton*, 16> AreaButtons{};
    std::array<QPushButton*, 16> UnblockButtons{};
    std::array<QLabel*, 16> AreaLedImages{};
    std::array<QLabel*, 16> LineAreaLabels{};
    std::array<QLabel*, 16> AreaLineLabels{};
    std::array<QLabel*, 16> AreaDeviceLabels{};
    std::array<QLabel*, 10> PortInvertLabels{};

    // Texts read at construction and shown later, one per key.
    std::array<QString, 6> StatusNames;
    std::array<QString, 2> PspecTexts;
    std::array<QString, 8> PathNames;
    std::array<QString, 10> MessageTexts;
    struct StoredTexts {
        QString ButtonTrennen, ButtonVerb, ButtonTxtStoe, ButtonTxtEntStoe, ButtonTxtWartEin,
            ButtonTxtWartAus, ButtonSimEin, ButtonTxtAlleEin, ButtonTxtAlleAus, ButtonIPPara, ButtonTxtPara1,
            ButtonTxtPara2, ButtonZAJUpload, LabelLinkUp, LabelLinkDown, LabelAlleZiele,
            LabelSchnittstDeaktiv, StrLabelMode, StrTreeKnoten0, LabelGerAdr, LabelAbSchaltL, NichtAktiv,
            PageCtrlNsl, WartungAktivTxt, WartungVerlTxt;
    } Texts;

    // Device and session state.
    int DeviceConfigType = 0;
    int DeviceVariant = 0;
    QString DeviceVersionText;
    int Path1Kind = 0;
    int Path2Kind = 0;
    int Path1State = 0;
    int Path2State = 0;
    bool LocalLink = false;
    int VersionThreshold = 0;
    bool MainImageWasVisible = false;
    TFrameHlpDskWart* MaintenancePage = nullptr;
    TFormHlpdskDbg* DebugDialog = nullptr;
    bool TrafficBlinkOn = false;
    int VirtualHalf = 0;
    int SelectedNodeKind = 0;
    int NodeBoardCode = 0;
    bool KeyTestAllowed = false;
    int PanelVariant = 0;
    int SixteenLineOption = 0;
    std::array<std::uint16_t, 16> BoardTypeCodes{};
    std::array<std::array<int, 3>, 16> BoardVersions{};
    QString ServicePassword;
    bool ServicePasswordEntered = false;
    bool MaintenancePromptOpen = false;
    bool IoTreeReady = false;
    struct Destination {
        std::array<QString, 6> Texts; // the first is the name
    };
    std::array<Destination, 8> DestinationList;
    std::array<int, 16> IoLineTable{};
    int GsmRedLimit = 0;
    int GsmYellowLimit = 0;
    int GsmGreenLimit = 0;
    int GsmRedBackground = 0;
    int GsmYellowBackground = 0;
    int GsmGreenBackground = 0;

    // Inputs and outputs (HD_KONFIG_IO, HD_STATUS_GER, HD_KONFIG_IO_BER, HD_STATUS_IPDEV): one flag
    // (0 or 1) per line, virtual line, port or area, indexes from 0.
    static constexpr int LineCount = 256;
    static constexpr int VirtualLineCount = 32;
    static constexpr int PortCount = 152;
    static constexpr int AreaCount = 16;
    // The tables the reply displays' block does not keep.
    std::array<std::uint8_t, LineCount> LineBlockingAllowed{}, LineBlocked{};
    std::array<std::uint8_t, PortCount> PortConfigured{}, PortSwitchable{}, PortState{}, PortInverted{};
    bool MainBoardPort3State = false, MainBoardPort4State = false;
    bool MainBoardPort3Inverted = false, MainBoardPort4Inverted = false;
    std::array<std::uint8_t, AreaCount> AreaMask1{}, AreaMask2{}, AreaMask3{}, AreaInUse{};
    std::array<QString, LineCount> LineAreaTexts;
    std::array<QString, PortCount> PortAreaTexts;
    std::array<QString, VirtualLineCount> VirtualLineAreaTexts;
    bool Interface2Fault = false;
    // Board line display: the device line and port of the first rows.
    int FirstLine = 0;
    int FirstPort = 0;
    // Service commands: which path the detail panel shows (0 none); the confirmation box the view
    // has open (the maintenance extension question), which CloseConfirmDialog closes.
    int PathDetailsShown = 0;
    ConfirmBox ConfirmDialog;
    // The test clock the frame's timers run on, else none; the clock dialog's timer runs on it too.
    ManualSessionClock* TimerClock = nullptr;

    // What the system information, texts, destinations and status replies keep.
    std::array<std::uint8_t, 16> SlotBoardTypes{};
    std::array<int, 16> SlotBoardKinds{};
    std::uint16_t SlotInactiveMask = 0;
    // Per occupied slot n = 1-16 (element 0 stays 0): the counts in use and those of the four
    // board tables.
    using SlotCounts = std::array<int, 17>;
    SlotCounts SlotLineCounts{}, SlotPortCounts{}, SlotLineCounts15{}, SlotPortCounts8{}, SlotLineCounts16{},
        SlotPortCounts10{};
    std::array<QString, 256> LineTexts;
    std::array<QString, 152> PortTexts;
    std::array<QString, 32> VirtualLineTexts;
    QString ServiceTreeText;
    bool ChannelNslOn = false;
    bool ChannelSmsOn = false;
    bool ChannelVoiceOn = false;
    bool AreaSwitchingLines = false;
    bool MaintenanceRight = false;
    bool DestinationsForCommissioning = false;
    int DestinationRequestCount = 0;
    int DestinationCount = 0;
    std::uint16_t SlotTriggeredMask = 0;
    std::uint16_t SlotDisturbedMask = 0;
    int KeyManuChias = 0;
    int KeyManuAES = 0;
    struct FaultCallTarget {
        int State = 0; // 1 good
        int Used = 0;  // takes part in fault calls
        int Path = 0;  // 0 path 1, 1 path 2
    };
    std::array<FaultCallTarget, 8> FaultCallTargets{};
    int LinkUp = 0;
    int MaintenanceMinutesLeft = 0;
    // The input/output tables the tree images read (flags 0 or 1).
    bool VirtualNodeShown = false;
    bool VirtualLinesConfigured = false;
    std::array<std::uint8_t, 32> VirtualLineConfigured{}, VirtualLineState{};
    std::array<std::uint8_t, 256> LineConfigured{}, LineState{}, LineState2{}, AreaSwitchingLineFlags{},
        LineFunctionFlags{};
    bool SimulationPossible = false;
    // The LED of the commissioning step in progress.
    QLabel* ActiveTestLed = nullptr;
    // The hint of the path-1 LED and captions (HintFremdBelegt).
    QString PathBusyHint;
    // DeviceVersionText as a number, 0 when it is none.
    int FirmwareVersion() const;
    // Steps of the system information and status displays.
    void BuildServiceTree();
    void LoadServiceTree();
    void ShowSystemLeds(const ServiceReplies::SystemStatusRecord& record);
    bool ShowKeyState(const ServiceReplies::SystemStatusRecord& record);
    void ShowPathButtons();
    void ShowPathCaptions(const ServiceReplies::SystemStatusRecord& record);
    void ShowPathState(int path, const ServiceReplies::PathStatus& state);
    void ShowMaintenanceTime(int minutes);
    void ShowIpParameters(const ServiceReplies::SystemStatusRecord& record);
    // PathNames[kind], the number for a kind without a name.
    QString PathName(int kind) const;
    void CopyLed(const char* target, const char* source);
    QLabel* MaintenancePageImage(const char* name) const;
    // Check panels: the destination list kept while the system check is open, the run in progress and
    // its errors.
    static constexpr int TestErrorSlots = 32;
    std::array<Destination, 8> DestinationListBackup;
    int TestStepIndex = 0;
    int TestEventKind = 0;
    int TestErrorCount = 0;
    std::array<QString, TestErrorSlots> TestErrorTexts;
    int TestErrorTextCount = 0;
    bool TestStoppedByUser = false;
    // The LED image of a check result status.
    static int CheckStatusImage(int status);

    // Timers.
    SessionTimer* TimerHlpDskTraffic = nullptr;
    SessionTimer* TimerHlpDskTerm = nullptr;
    SessionTimer* TimerLedFremd = nullptr;
    SessionTimer* TimerKeyChange = nullptr;
    SessionTimer* TimerWartung = nullptr;
    SessionTimer* TimerBeep = nullptr;

    // Components other code uses by name.
    QLabel* ImageRemoteCfg = nullptr;
    QTextEdit* RichEditHlpDsk = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QPushButton* ButtonTrennen = nullptr;
    QPushButton* ButtonAbbruch = nullptr;
    QPushButton* ButtonZAJUpload = nullptr;
    QPushButton* ButtonSim = nullptr;
    QPushButton* ButtonBL16 = nullptr;

    // The message windows opened so far; they live as long as the frame.
    std::vector<TFormErrorMsgTxt*> MessageWindows;

    // The LEDs: the first `count` of the LED order grey (0: all 95); the legends in their colours.
    void ResetLeds(int count);
    void LoadLedImages();
    // An image component takes a copy of image `index` of ImageListLed.
    void SetLed(QLabel* image, int index) const;

    // Node panel and command enabling.
    void ShowNodePanel(const QString& nodeName, int nodeIndex) override;
    void EnableCommands(bool enable) override;
    void SetControlsEnabled(bool enable) override;
    void EnableCommissioningOptions();
    void ShowAreaRows(bool show);
    void ShowRemoteCfgLed();
    void ApplyAlarmBoxLayout();
    void CheckBox1Click();

    // The window message of the message windows; handled synchronously on the GUI thread.
    void WindowMessage(int message, int wParam, const QString& lParam) override;
    QString LanguageFile() const override;

    // Session start and end.
    void StartTransferAnimation() override;
    void TimerHlpDskTrafficTimer();
    void ButtonTrennenClick() override;
    void ButtonTerminalClick();
    void ButtonHistorieClick();
    void ButtonCloseClick();
    void ButtonAbbruchClick() override;
    void RestoreMainLayout();

    // Reply records.
    void ShowSystemInfo(const ServiceReplies::SystemInfoRecord& record, int configType, const QString& versionText,
                        const QString& versionNumber, int subType) override;
    void ShowDataAccessInfo(const ServiceReplies::OptionTextRecord& options) override;
    void ShowText(const ServiceReplies::TextRecord& record) override;
    void ShowDestinationConfig(const ServiceReplies::DestinationRecord& record) override;
    void UpdateMaintenanceRight();
    void ShowPanelInterfaceName();
    void StoreBoardVersions(const ServiceReplies::SystemStatusRecord& record);
    void LayoutTestButtons(bool enable);

    // Device status.
    void ShowSystemStatus(const ServiceReplies::SystemStatusRecord& record) override;
    void ShowFaultCallState();
    void ResetPathDetails(int path, int keep);
    void MirrorPathLedsToMaintenancePage();
    void ShowIpPathDetails();
    void UpdateTreeImages(int mode);
    void GreyTreeLeds();
    void MaintenanceEnded(int flag);

    // Inputs, outputs and IP device status.
    void ShowDeviceIo(std::span<const std::uint8_t> record, int kind) override;
    // The session's threshold for a device whose HD_KONFIG_IO is of the older, short form.
    void SetRecordFormat(int format) override { VersionThreshold = format; }
    void ShowIpDeviceStatus(std::span<const std::uint8_t> record) override;

    // Debug trace dialog.
    void ButtonDebugClick();

    // Board line display.
    void ShowLinePanel(int nodeIndex, int virtualOffset);

    // System check panel.
    void ShowSystemCheckResult(std::span<const std::uint8_t> record) override;
    void EnableSystemCheckControls(bool tick) override;
    void EnableSystemCheckButtons(bool ready) override;
    void ResetKeyLed() override;
    void ShowMessageWindow(const QString& text) override;
    void CBoxZiel1Change();
    void ButtonSysCheckClick();
    void ResetSystemCheckImages();
    int NextSystemCheckTest(int count);
    void ButtonTestStartClick();
    void ButtonTestEndeClick();
    void ButtonSchliessenClick();
    void ButtonBackHelpdeskClick();
    void ButtonAlleClick();
    void ChBoxPingIPZielClick();
    void ChBoxPingAlleZieleClick();
    void EditManuIP1KeyPress(QChar& key);
    void EditPingLenChange();
    void Button1Click(QPushButton* sender);

    // Service commands.
    void FlagLinesByFunction() override;
    void CollectNslTargets() override;
    void CloseConfirmDialog() override;
    QString FormatDeviceAddress(int line);
    void ButtonDetails1WegClick();
    void ButtonDetails2WegClick();
    void ButtonDetailsSystemClick();
    void ButtonModemInfosClick();
    void ButtonIpParaCloseClick();
    void Button18Click();
    void ShowPathDetails(int path);
    void SendTerminalShortcut(int digit);
    void ButtonHistErrorClick(QPushButton* sender);
    void ButtonPort1Click(QPushButton* sender);
    void ButtonBL1Click(QPushButton* sender);
    void ButtonBer0Click(QPushButton* sender);
    void ButBlockAufh0Click(QPushButton* sender);
    void ButtonSimClick();
    void ButtonVirt1Click();
    void ButtonVirt2Click();
    void ButtonWartClick();
    void ButtonWarteschlClick();
    void ButtonWarteSDelClick();
    void ButtonErstAuslDelClick();
    void ButtonSaboRueckClick();
    void ButtonIsdnStoerClick();
    void Button2WegStoerClick();
    void ButtonSigTestClick();
    void ButtonClockSetClick();
    // The device's clock reading, seconds of its local wall-clock time since 1970.
    void ShowDeviceClock(std::uint32_t seconds);
    void ButtonZAJUploadClick();
    void ButtonASKeyChangeClick();
    void TimerHlpDskTermTimer();
    void TimerLedFremdTimer();
    void TimerBeepTimer();

    // Commissioning panel.
    void ShowCommissioningResult(std::span<const std::uint8_t> record) override;
    void EnableCommissioningControls(bool tick) override;
    void EnableCommissioningButtons(bool ready) override;
    void ResetCommissioningImages();
    int NextCommissioningTest(int count);
    void CBoxInbZiel1Change();
    void ButtonInBStartClick();
    void ButtonInBEndeClick();
    void ButtonInbAbbClick();
    void ButtonInbAlleClick();
    void ButtonAsInBTestClick();
    void ChBoxInBZieleClick();
    void ChBoxInBAlleZieleClick();
    void TimerKeyChangeTimer();

    // Maintenance test page.
    void ShowMaintenancePanel(bool show) override;
    void ButtonWartTestClick();
    void CopyLineLedToMaintenancePage(int position);
    void TimerWartungTimer();
    void MaintenanceExtensionAnswered(std::optional<MsgResult> answer);
    void StopCountdownAtZero();

    // What the session, the dispatcher and the terminal window use.
    void EnableUploadControl(bool enable) override;
    int SelectedNodeIndex() const override;
    void RestoreCaption() override;
    bool IsShown() const override { return isVisible(); }
    void SetLocalLink(bool local) override { LocalLink = local; }
    void SetViewEnabled(bool enable) override;
    void StartTrafficTimer() override;
    void StopTrafficTimer() override;
    bool DisconnectCaptionShown() const override;
    bool KeepsDataPanel() const override;
    std::array<int, 4> SelectedZajAddress() const override;
    void SetDisplayTimer(int milliseconds) override;
    void ShowTextPage() override;
    QString LastLogLine() const override;
    void ReplaceLastLogLine(const QString& text) override;
    void AppendLogText(const QString& text) override;
    bool BeepTimerRunning() const override;
    void StopBeepTimer() override;
    bool MaintenanceRunning() const override;
    void EnableConnectionButtons(bool enable) override;
    void ShowLedImage(QLabel& target, int index) const override;
    // The call to the service center (FramehlpdskCallPaths.cpp).
    CallPaths DevicePaths() const override;
    bool SystemCheckPanelShown() const override;
    bool CommissioningPanelShown() const override;
    void StopKeyChangeTimer() override;
    void ForgetServicePassword() override;
    bool MaintenancePageOpen() const override { return MaintenancePage != nullptr; }
    void RefuseMaintenancePassword() override;
    QWidget* ViewWidget() override { return this; }
    void ResetView() override;
    bool MaintenanceTestRunning() const override;
    void StopMaintenanceTimer() override;
    void SetMainImageWasVisible(bool visible) override { MainImageWasVisible = visible; }
    bool MainImageWasShown() const override { return MainImageWasVisible; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();
    void BuildPathDetailBox();
    void FitPathDetailBox();
    void FillControlTables();
    void ReadTexts();
    void ReadSignalBarSettings();
    void BuildTimers();
    void ConnectSessionButtons();
    void ConnectMaintenanceButtons();
    void ShowMasks(int panelMask, int portButtonMask, int portLedMask);
    int BoardNumberOfSelectedNode() const;
    QString ZajUploadVersion(int board) const;

    // Inputs and outputs, service commands and the line display.
    void ShowIoConfig(const ServiceReplies::IoConfigRecord& record);
    void ShowIoStatus(const ServiceReplies::IoStatusRecord& record);
    void ShowIoAreas(const ServiceReplies::IoAreaRecord& record);
    void ShowVirtualNode();
    void ReadSwitchingLines(const ServiceReplies::IoStatusRecord& record);
    void LayoutSecondInterface(bool dhcp);
    void ShowSecondInterfaceAsPath2();
    bool VirtualViewOn() const;
    void ComputeFirstLine(int board);
    void ComputeFirstPort(int board);
    int LineLedPicture(int line) const;
    bool LineBlockEnabled(int line) const;
    void ShowLineRow(int row, int virtualOffset);
    void ShowPortRow(int row, bool mainBoard);
    void ShowAreaRow(int area);
    void ConnectCommandButtons();
    bool Line16ButtonInUse() const;
    bool LineSimulationNode() const;
    void FitPathPanel(const char* panel, const char* ledPrefix, const char* led);
    void AskPasswordOf(const char* button);
    void SendPathFaultSimulation(const char* button, const char* path);
    // Check panels.
    void ConnectCheckPanels();
    // The service password rule: the dialog sends `dialogCode` while no password is kept, else
    // `directCode` goes out with the kept one; false when the dialog was cancelled.
    bool SendWithServicePassword(int group, int dialogCode, int directCode, const QString& text1,
                                 const QString& text2);
    void SendCheckRequest(int group, int code, const QString& text2 = {}, const QString& text3 = {},
                          const QString& text4 = {});
    void ClearTestErrors();
    // An error answer is counted; a failed destination test also names the destination and number.
    void CountTestError(bool destinationTest, const QString& destinationName);
    QStringList RunSummary() const;
    void OpenMessageWindow(const QStringList& lines);
    // The destination record of the selected item of a destination box; none without a selection.
    const Destination* SelectedDestination(const char* comboName) const;
    // The call-number boxes of a destination box follow the selected destination.
    void TickCallNumbers(const char* comboName, const char* boxPrefix);
    int FirstTickedCallNumber(const char* boxPrefix) const;
    // Ticks or unticks the two destination options and the enabled call-number boxes of a panel.
    void TickDestinationOptions(const char* single, const char* all, const char* boxPrefix, bool tick);
    void EnableDestinationControls(const char* comboName, const char* single, const char* all,
                                   const char* boxPrefix, bool enable);
    // After a final destination answer: the next destination of "all", or the options done.
    void AdvanceDestination(const char* comboName, const char* single, const char* all, const char* boxPrefix,
                            const char* ledPrefix, const char* pingPrefix);
    void ApplySystemCheckRule();
    // EditManuIP1 to EditManuIP4 joined by dots.
    QString ManualAddress() const;
    bool Ticked(const char* name) const;
    void Tick(const char* name, bool tick);
    void SendCommissioningRequest(int code, const QString& text2 = {}, const QString& text3 = {},
                                  const QString& text4 = {});
    void ShowEventResult(int image, int status);
    void ShowMaintenanceResult(int code, int status, int image);

    ServiceViewHost& host_;
    WindowTimers windowTimers_;
    QHash<QString, QWidget*> components_;
};
