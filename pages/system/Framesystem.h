/*
 * Holds the system settings page together: controls are plain pointers, while the stored
 * configuration lives in the main window's working image. A typical board handler compares the
 * changed control with the stored value, refuses or asks the user where lines, ports or outputs
 * are in use, and puts the control back on a refusal. After an accepted change it marks the page
 * modified, calls TransferData and rebuilds the tree. Handlers therefore depend on the stored
 * codes still being the old ones when they start. The item remembered on entering the S1 box
 * serves to undo a refused change there.
 */
#pragma once

#include "pages/system/ComItemLists.h"
#include "shell/PageFrame.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class CheckBox;
class ComboBox;
class Edit;
class MaskEdit;
class PageControl;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

// The system settings page: summary faults and their delays, the acknowledge port, power-fault and
// sabotage reporting, voice and DTMF timing, the special functions, the message channels with their
// forced-disconnect options, the serial ports, the extension boards and the panel interface.
class TFrame_System : public PageFrame {
public:
    // Rows are numbered from 1 to 15, which is why the row arrays below have one entry more than
    // this count.
    static constexpr int BoardRowCount = 15;
    // The serial ports' group: its width without the baud rates, and where its lists begin (after
    // captions as long as "Schnittstelle 1"); the extension bus list stands right of it.
    static constexpr int ComGroupWidth = 214;
    static constexpr int ComBoxLeft = 80;
    static constexpr int ExtensionLeft = 290;

    explicit TFrame_System(QWidget* owner);
    ~TFrame_System() override;

    // Always false: the page reports nothing through it.
    bool CheckData() const { return false; }
    void SetPageEnabled(bool enable) override;
    void ReloadPage() override;
    void ReloadAfterBack() override;
    // Runs the nine validators in the main window's order; sets the panel check first.
    void RunExitValidators() override;

    // Validators, the OnExit handlers of their edits.
    void EditSumDelayWay1Exit(QWidget* sender);
    void EditDtmfEingabePauseExit(QWidget* sender);
    void EditDtmfWaitOutExit(QWidget* sender);
    void EditDtmfWaitInExit(QWidget* sender);
    void MaskEditDelayStartExit(QWidget* sender);
    void EditZeitBisStoeExit(QWidget* sender);
    void EditPQuittSchaltzExit(QWidget* sender);
    void EditVdsCodeExit(QWidget* sender);
    void EditAlertIndTimeExit(QWidget* sender);

    // Serial ports.
    void FillComLists();
    void SetComLabels(int family);
    void ApplyFamilyComRules(int family);
    void UpdateBaudRateBoxes();
    void CBoxCom2Change(QWidget* sender);
    void CBoxCom3Change(QWidget* sender);
    void CBoxCom4Change(QWidget* sender);
    void CBoxCom2Enter(QWidget* sender);
    void CBoxCom3Enter(QWidget* sender);
    void CBoxCom4Enter(QWidget* sender);
    void CBoxbaudR2Change(QWidget* sender);

    // Panel interfaces.
    void LoadPanelInterfaceLists();
    void FindPanelComPort(bool fromImage);
    void ApplyPanelComPort();
    void ShowPanelTabs();
    void UpdatePanelTypeEnabling();
    void CBoxABIGMAIdxChange(QWidget* sender);
    void CBoxDaitemChange(QWidget* sender);
    void CBoxHagerChange(QWidget* sender);
    void CBoxVds2465Change(QWidget* sender);
    bool ConfirmLineReset();
    bool ConfirmPanelReset();
    bool StorePanelTypeChange();

    // Extension board rows.
    void LayoutBoardRows();
    // Goes by the items now chosen in the boxes, not by the stored codes, and does nothing unless
    // item 0 of CBoxS1 is selected.
    void UpdateFirstRows();
    // Reads the type boxes, so it can judge a new choice before that choice is stored.
    bool ExceedsBoardLimits() const;
    void ApplyBoardTypeChange(int row);
    // With one set, just the row first is updated; otherwise first is ignored and rows 1 to 15 are
    // updated.
    void UpdateRowDeactivation(int first, bool one);
    void UpdateMultilockColumn();
    bool LinesInUseFrom(int first) const;
    bool PortsInUseFrom(int first) const;
    // Serves the type boxes of the rows; the sender tells which row changed, and an unknown sender
    // is ignored.
    void CBoxType1Change(QWidget* sender);
    void CBoxS1Change(QWidget* sender);
    void CBoxS1Enter(QWidget* sender);
    // Acts on the state the box has now, so CBoxType1Change can also call it directly for a box
    // that is already unchecked.
    void ChBoxSuML1Click(QWidget* sender);

    // Option panels and reporting channels.
    void UpdateOptionControls();
    void CBoxMeldungNSLClick(QWidget* sender);
    void ComboBoxSpgStoerChange(QWidget* sender);
    void ButtonOptionenClick(QWidget* sender);
    void ButtonOptionenVoClick(QWidget* sender);
    void ButtonSoClick(QWidget* sender);
    void ButtonVoStandardClick();
    void ComboBoxMeldgartChange(QWidget* sender);
    void CBoxRetryCntChange(QWidget* sender);
    void EditVdsCodeChange();
    void ShowSelectedMessageCode();

    int PanelComPort = 0; // 0 none, else 2, 3 or 4
    int PanelComState = 0;

    // The single control pointers from here on have no initializer, unlike the row arrays, so each
    // must be set before anything reads it.
    QLabel* LabelSystem;
    QPushButton* ButtonOptionen;
    QPushButton* ButtonOptionenVo;
    QPushButton* ButtonSo;

    QFrame* PanelSperr1;
    QLabel* LabelMeldung;
    CheckBox* CBoxMeldungNSL;
    CheckBox* CBoxMeldungSMS;
    CheckBox* CBoxMeldungVoice;
    QFrame* PanelZwangstrennen;
    QLabel* LabelTrennen;
    CheckBox* CBoxTrennenL_NSL;
    CheckBox* CBoxTrennenL_SMS;
    CheckBox* CBoxTrennenL_Voice;
    CheckBox* CBoxTrennenS_NSL;
    CheckBox* CBoxTrennenS_SMS;
    CheckBox* CBoxTrennenS_Voice;
    CheckBox* CBoxTrennenR_NSL;
    CheckBox* CBoxTrennenR_SMS;
    CheckBox* CBoxTrennenR_Voice;
    CheckBox* ChBoxTrennenPPP;
    ComboBox* CBoxRemoteTime;
    QLabel* LabelRemoteTime;
    QGroupBox* GroupBoxCom;
    QLabel* LabelCom2;
    QLabel* LabelCom3;
    QLabel* LabelCom4;
    QLabel* LabelBaudRate;
    ComboBox* CBoxCom2;
    ComboBox* CBoxCom3;
    ComboBox* CBoxCom4;
    ComboBox* CBoxbaudR2;
    ComboBox* CBoxbaudR3;
    ComboBox* CBoxbaudR4;
    ComboBox* CBoxBg;
    QLabel* LabelBgAusw;
    ComboBox* CBoxS1;
    QLabel* LabelS1;
    QLabel* LabelS1Erw;
    QLabel* LabelBgAktiv;
    QLabel* LabelSU_ML;
    // The four row arrays are indexed by row number. The board row code works on entries 1 to 15
    // and leaves entry 0 alone.
    std::array<QLabel*, BoardRowCount + 1> RowLabels{};
    std::array<ComboBox*, BoardRowCount + 1> TypeBoxes{};
    // A box here can be used just while its row has a board; UpdateRowDeactivation unchecks and
    // disables it otherwise.
    std::array<CheckBox*, BoardRowCount + 1> DeactivatedBoxes{};
    std::array<CheckBox*, BoardRowCount + 1> MultilockBoxes{};
    PageControl* PageControlGMA;
    QWidget* TabSheetABI;
    QWidget* TabSheetDaitem;
    QWidget* TabSheetHager;
    QWidget* TabSheetVdS2465;
    QLabel* LabelABIGMA;
    ComboBox* CBoxABIGMAIdx;
    CheckBox* ChBoxAbiStoe;
    QLabel* LabelDaitem;
    ComboBox* CBoxDaitem;
    CheckBox* ChBoxDaitemStoe;
    QLabel* LabelHager;
    ComboBox* CBoxHager;
    CheckBox* ChBoxHagerStoe;
    QLabel* LabelVdS2465;
    ComboBox* CBoxVds2465;
    CheckBox* ChBoxVds2465Stoe;

    QFrame* PanelSysOptionen;
    QLabel* LabelSpgStoer;
    ComboBox* ComboBoxSpgStoer;
    QLabel* LabelUeberTragung;
    ComboBox* ComboBoxUbertragung;
    QLabel* LabelMeldgSabo;
    ComboBox* ComboBoxMeldgart;
    QLabel* LabelVdsCode;
    Edit* EditVdsCode;
    QLabel* LabelFctNslEvtTransmission;
    QLabel* LabelFctNslEvtAnz;
    ComboBox* CoBoxFctNslEvtAnwahlen;
    CheckBox* ChBoxEvtZielPrioOff;
    CheckBox* ChBoxRemRCFreig;
    ComboBox* CBoxVdsInvrs;
    CheckBox* CheckBoxLfdNr;
    ComboBox* ComboBoxWaitQueue;
    QGroupBox* GroupBoxPQuitt;
    QLabel* LabelQuittPortFkt;
    ComboBox* ComboBoxQuittPortFkt;
    QLabel* LabelSchaltzeit;
    Edit* EditPQuittSchaltz;
    QLabel* LabelZeitBisStoe;
    Edit* EditZeitBisStoe;
    CheckBox* ChBoxPQuittRuhe;
    QGroupBox* GroupBoxPSumm;
    QLabel* LabelPSumDelay;
    CheckBox* ChBoxWeg1;
    CheckBox* ChBoxWeg2;
    CheckBox* ChBoxWeg1u2;
    CheckBox* ChBoxNetz;
    CheckBox* ChBoxBatt;
    CheckBox* ChBoxS1;
    CheckBox* ChBoxTfr;
    CheckBox* ChBoxSumRuheLiSt;
    CheckBox* CBoxZielRNrTest;
    CheckBox* ChBoxSabo;
    CheckBox* ChBoxLan2;
    CheckBox* ChBoxKey;
    Edit* EditSumDelayWay1;
    Edit* EditSumDelayWay2;
    Edit* EditSumDelayWay1u2;
    Edit* EditSumDelayNetz;
    Edit* EditSumDelayBatt;
    Edit* EditSumDelayS1;
    Edit* EditZielRNrTest;
    Edit* EditLan2;
    Edit* EditKey;
    QGroupBox* GroupBoxAutoFkt;
    CheckBox* ChBoxWLokal;
    CheckBox* ChBoxWRemote;

    QFrame* PanelVoiceOptionen;
    QGroupBox* GroupBoxVoPara;
    QLabel* LabelRetryCnt;
    ComboBox* CBoxRetryCnt;
    QLabel* LabelDelayStart;
    MaskEdit* MaskEditDelayStart;
    QLabel* LabelDelayRetry;
    MaskEdit* MaskEditDelayRetry;
    QLabel* LabelDelayEinzel;
    MaskEdit* MaskEditDelayEinzel;
    QLabel* LabelZielWWCnt;
    ComboBox* CBoxZielWWCnt;
    QGroupBox* GroupBoxDtmf;
    QLabel* LabelDtmfEingabePause;
    Edit* EditDtmfEingabePause;
    QLabel* LabelDtmfWaitOut;
    Edit* EditDtmfWaitOut;
    QLabel* LabelDtmfWaitIn;
    Edit* EditDtmfWaitIn;
    CheckBox* ChBoxUseGsm;
    QPushButton* ButtonVoStandard;

    QFrame* PanelSoFkt;
    QLabel* LabelSoFkt;
    QLabel* LabelExtLedFkt;
    ComboBox* ComboBoxExtLed;
    QLabel* LabelAlertIndTime;
    Edit* EditAlertIndTime;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    // One serial port: its combo boxes, the uses of its items and its stored codes.
    struct ComPort {
        int Number;
        ComboBox* Box;
        ComboBox* Baud;
        std::vector<ComUse>* Uses;
        std::int32_t* Function;
        std::int32_t* BaudCode;
    };

    void BuildControls();
    void BuildTopAndChannels();
    void BuildComAndBoards();
    void BuildPanelTabs();
    void BuildSystemOptions();
    void BuildVoiceAndSpecialOptions();
    void ConnectHandlers();
    void ReadTexts();
    void ApplyTypeRules();
    void ApplyFamilyAndModeRules();
    void ApplyTargetTestVisibility();
    void ApplyLan2Enabling();
    void HideForAlarmBox();
    void PlaceVoiceButton();
    void FillMessageTypes();
    void SelectPanelTab();
    void TogglePanel(QFrame* panel);

    // The array is returned by value, but its entries hold pointers, so writing through them
    // reaches the same controls and stored codes. LayoutBoardRows looks at entry 0 to learn
    // whether the extension bus is in use.
    std::array<ComPort, 3> ComPorts();
    ComUse UseOf(const ComPort& port) const;
    int FirstItemWithUse(const ComPort& port, ComUse use) const;
    void SetComItems(ComboBox* box, const std::vector<ComUse>& uses);
    QString ComUseText(ComUse use, bool umtsList) const;
    int PanelPortOfBoxes();
    void LoadComPorts();
    void StoreComPorts();
    void ComPortChange(int index);
    void ClearBoardRows();
    // The board rows.
    void ShowRow(int row, bool shown);
    QStringList OfferedTypeNames() const;
    void FillTypeBoxes();
    // Undoes a refused choice by showing the stored code again, so it has to run before the new
    // choice is transferred.
    void RestoreRow(int row);
    // Returns 0 for a sender that is neither a type box nor a Multilock box of a row; callers must
    // test for that before using it as an index.
    int RowOf(const QWidget* sender) const;
    int BusKind() const;
    bool BoardOutputsUsedFrom(int row) const;
    // The panel interfaces.
    void PanelTypeChange(ComboBox* box, int imageItem, int s1Caption);
    void ApplyPowerFaultDefault(bool panelChosen);
    bool ComUsesMatchStoredCodes();
    void SetS1Caption(int index);
    // The reporting channels.
    bool RefuseChannelOff(CheckBox* box, bool named, const QString& message);
    // The questions and resets shared by the handlers.
    bool AskLineDel(const QString& text) const;
    // Both arguments are zero-based, one less than the line and port numbers in the question shown
    // to the user.
    void ResetLines(int firstLine, int firstPort);
    void RebuildTree();
    void CheckPanelType();
    void StorePanelWords();
    void ClearRemotePortAccess();

    static void SetNumber(Edit* edit, int value);
    static int NumberOf(const Edit* edit, int fallback);
    static int MaskNumberOf(const MaskEdit* edit);
    std::vector<Edit*> DelayEdits() const;
    std::vector<Edit*> NumberEdits() const;
    // The check boxes and combo boxes stored as plain fields.
    std::vector<std::pair<CheckBox*, std::int32_t*>> CheckFields() const;
    std::vector<std::pair<ComboBox*, std::int32_t*>> ComboFields() const;
    std::vector<std::pair<Edit*, std::int32_t*>> NumberFields() const;
    std::vector<std::pair<MaskEdit*, std::int32_t*>> MaskFields() const;

    std::vector<ComUse> Com2Uses;
    std::vector<ComUse> Com34Uses;
    std::array<QString, 8> BoardTypeNames{};
    // Maps a type box item to its board code. BoardTypeItems maps the other way, from codes 0 to
    // 13 to an item, and the two must agree or a restored row would show another board than the
    // stored one.
    std::array<int, 9> BoardTypeCodes{};
    std::array<int, 14> BoardTypeItems{};
    // The bus kinds behind items 0 and 1 of CBoxS1. The first is the small bus, limited to three
    // visible rows.
    std::array<int, 2> S1Kinds{};
    std::array<QString, 5> S1Captions{};
    std::vector<QString> MessageTypeCodes;
    // Shown when a change would leave a gap between the boards of the small bus.
    QString MsgS1Error;
    QString MsgBeiSysMldgAktiv;
    QString MsgComError;
    QString MsgComGsmError;
    QString MsgSysMldgAktivKontr;
    // Shown when a line before the board still switches an output on that board or a later one.
    QString MsgBgDelNotPosibel;
    QString MsgBeiPortsAktiv;
    QString MsgBeiSystemAktiv;
    QString MsgComGMAError;
    QString MsgHlpDskWart;
    QString StrGOFFixKey;
    QString TxtMLPort9;
    QString TxtMLPort10;
    std::array<int, 3> comEntered_{};
    // The CBoxS1 item at the time the box was entered. The change handler needs it because the box
    // itself already shows the new item by then.
    int s1Entered_ = 0;
};
