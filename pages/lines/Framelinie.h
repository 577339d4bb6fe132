#pragma once

#include "model/ConfigImage.h"
#include "shell/PageFrame.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

class CheckBox;
class ComboBox;
class Edit;
class PageControl;
class QFrame;
class QLabel;
class QPushButton;
class TFrame_SecFkt;
class TFrameBitMuster;
class TFrameZAJ_Line_BMA_Para;

// The lines of one board, four rows at a time, with their message settings on the NSL, SMS and voice
// tabs, their security functions and the bit patterns of a BYD board. A page for one virtual line shows
// a single row.
class TFrame_Linie : public PageFrame {
public:
    static constexpr int Rows = 4;
    static constexpr int PageButtonCount = 8;
    static constexpr int TypeCount = 100;
    static constexpr int NslColumns = 8;
    static constexpr int SmsColumns = 8;
    static constexpr int VoiceColumns = 12;

    enum Tab { TabNsl, TabSecFct, TabSms, TabVoice, TabBitm };

    // Board slot 0 and kind 34 for the virtual lines; a virtual line 1..32 shows that line alone.
    TFrame_Linie(QWidget* owner, int boardSlot, int boardKind, int virtualLine);
    ~TFrame_Linie() override;

    // The controls of one row on the header panel and on each tab.
    struct LineRow {
        QFrame* Panel = nullptr; // PGlobHideLine3/4 for rows 3 and 4
        QLabel* LabelNr = nullptr;
        ComboBox* CBoxRTyp = nullptr;
        CheckBox* ChBoxNeg = nullptr;
        ComboBox* CBoxLiFkt = nullptr;
        CheckBox* ChBoxAbs = nullptr;
        CheckBox* ChBoxScharf = nullptr;
        CheckBox* ChBoxSirene = nullptr;
        Edit* EditLiTxt = nullptr;
        ComboBox* CBoxVritLi = nullptr;
        QPushButton* ButtonVirtCfg = nullptr;
        Edit* EditLVerz = nullptr;
        ComboBox* CBoxBereich = nullptr;

        QFrame* NslPanel = nullptr;
        QLabel* LabelNslNr = nullptr; // LabelNr5..8
        ComboBox* CBoxTyp = nullptr;
        Edit* EditVDSCode = nullptr;
        CheckBox* ChBoxNak = nullptr;
        CheckBox* ChBoxAlertInd = nullptr;
        CheckBox* ChBoxNslOne = nullptr;
        QLabel* LabelGerL = nullptr;
        QLabel* LabelAdrL = nullptr;
        QLabel* LabelPrim = nullptr;
        QLabel* LabelSek = nullptr;
        std::array<ComboBox*, NslColumns> Nsl{};
        std::array<QLabel*, NslColumns> NslNumbers{};

        QFrame* SmsPanel = nullptr;
        QLabel* LabelSmsNr = nullptr;
        Edit* EditSMSText = nullptr;
        ComboBox* CBoxSmsAusl = nullptr;
        CheckBox* ChBoxSmsNak = nullptr;
        CheckBox* ChBoxSmsOne = nullptr;
        std::array<ComboBox*, SmsColumns> Sms{};

        QFrame* VoicePanel = nullptr;
        QLabel* LabelVoiceNr = nullptr;
        ComboBox* CBoxVoice = nullptr;
        ComboBox* CBoxVoAusl = nullptr;
        CheckBox* ChBoxVoNak = nullptr;
        CheckBox* ChBoxOne = nullptr;
        std::array<ComboBox*, VoiceColumns> Voice{};

        QLabel* LabelSecFkt = nullptr; // LabelSecFkt5..8
    };
    std::array<LineRow, Rows> Row{};

    // Header panel.
    QFrame* PanelSperr1 = nullptr;
    QLabel* LabelLinien = nullptr;
    QLabel* LabelLiNr = nullptr;
    QLabel* Label10K = nullptr;
    QLabel* LabelNegiert = nullptr;
    QLabel* LabelLiFkt = nullptr;
    QLabel* LabelAbSchaltb = nullptr;
    QLabel* LabelScharf = nullptr;
    QLabel* LabelSirene = nullptr;
    QLabel* LabelBez = nullptr;
    QLabel* LabelVirtLi = nullptr;
    QLabel* LLiVerz = nullptr;
    QLabel* LabelBereich = nullptr;
    CheckBox* CheckBoxPulse = nullptr;
    CheckBox* CheckLtgCheck = nullptr;

    // Tabs.
    PageControl* PageControlLinie = nullptr;
    QWidget* TabSheetNSL = nullptr;
    QWidget* TabSheetSecFct = nullptr;
    QWidget* TabSheetSms = nullptr;
    QWidget* TabSheetVoice = nullptr;
    QWidget* TabSheetBitm = nullptr;
    QLabel* LabelTyp = nullptr;
    QLabel* LabelCode = nullptr;
    QLabel* LabelNak = nullptr;
    QLabel* LabelAlertInd = nullptr;
    QLabel* LabelNSLAlle = nullptr;
    QLabel* LabelZiele = nullptr;
    QLabel* LabelSMSText = nullptr;
    QLabel* LabelSmsAusl = nullptr;
    QLabel* LabelSMSNak = nullptr;
    QLabel* LabelSmsAlle = nullptr;
    QLabel* LabelSmsZiele = nullptr;
    QPushButton* ButtonSmsPara = nullptr;
    QLabel* LabelAnsage = nullptr;
    QLabel* LabelVoAusl = nullptr;
    QLabel* LabelVoNak = nullptr;
    QLabel* LabelOnlyOne = nullptr;
    QLabel* LabelVoiceZiele = nullptr;

    std::array<QPushButton*, PageButtonCount> Button{};

    // Members of the page.
    int BoardSlot = 0;
    int BoardKind = 0;
    int VirtualLine = 0;
    int RowCount = 0;
    int FirstLine = 0;
    int PageButton = 0;
    bool SecurityTabShown = false;
    std::array<int, Rows> SavedTypeIndex{};
    std::array<QString, TypeCount> TypeCodes{};
    std::array<int, 6> ResistorCodes{};
    std::array<int, 15> LineFunctionCodes{};
    QString NoTargetText;
    QString RememberedVoiceText;
    bool HasWopanTargets = false;
    bool HasOtherTargets = false;
    // Texts of the page's section.
    QString TxtGer, TextAdr, MsgWopanError, MsgWopanZielError, MsgFktDelete, MsgBlocksWithPort,
        MsgSchaltfWithPort, MsgNurEineBlSuJeBereich, MsgChangeFktCfg, MsgBereichError, MsgVirtLiUsed,
        StrSoFktMl, MsgLinieNichtGespeichert, MIW_Fkt_NONE, MIW_Fkt1, MIW_Fkt2, MIW_Fkt3, MIW_DiodenMelder,
        MIW_FrequenzMelder, TxtBMA;
    // The security-function sub-page of each row, null where the row has none.
    std::array<TFrame_SecFkt*, Rows> SecurityPages{};

    // Page steps the main window runs.
    void SetPageEnabled(bool enable) override;
    void ReloadPage() override;
    void ReloadAfterBack() override;
    void RunExitValidators() override;
    void BeforeLeave() override;
    void AfterStore() override;

    void ShowPageRows(int offset);
    void Button1Click(int button);
    bool SwitchPage(int offset, int mode);
    void ShowRowPanels(int mode);
    void SetupSpecialFunctionRow(int mode);
    void EnableRowControlsByBoard();
    void LayoutColumns();
    void LayoutTargetColumns();
    void ShowLineNumberColumn();
    void UpdateLineNumberColumn();
    void SetBoardHeader(int slot, int kind);
    void ShowSecurityTab(bool show);
    void UpdateRowOptionControl();
    void FillLineFunctionList();
    void LayoutMiwRows();
    void LayoutZajRows();
    void LayoutBitPatternRows();
    void PageControlLinieChanging(bool& allowChange);
    void PageControlLinieChange();
    void CheckLineNumbersOnNslTab();
    // Row 0..3; change kind 0 general, 2 SMS text, 3 announcement.
    QString DefaultRowText(int row, int change);
    void RefreshRowTexts();
    int IndexOfLineFunction(int code) const;
    // The type item of the row's code.
    void SyncTypeFromCode(int row);
    QString VirtualLineLabel(int virtualLine) const;
    void UpdateAddressLabel(int row);
    void CheckStored(int mode);
    // Names in one message the rows whose text the file will not keep: typed since the rows were
    // loaded, or kept until now.
    void ReportRowsNotKept();
    // The rows' texts and whether their lines were kept when the rows were loaded; -1: not yet loaded.
    void RememberLoadedRows();
    bool RowKept(int row) const;
    int RememberedFirstLine = -1;
    std::array<QString, Rows> LoadedTexts{};
    std::array<bool, Rows> LoadedKept{};
    void UpdateSecurityPage(int row, bool reset);

    // Handlers.
    void CheckLtgCheckClick();
    void EditLiTxt1Exit(int row);
    void EditVDSCode1Exit(int row);
    void CBoxTyp1Exit(int row);
    void CBoxLiFkt1Change(int row);
    void CBoxBereich1Change(int row);
    void CBoxVritLi1Exit(int row);
    void UpdateRowByType(int row);
    void UpdateSwitchableColumn();
    void FunctionsFromBitPatterns();
    void SwitchableFromBitPatterns();
    // The page's checks: the message of the first failed rule, empty when the store may stand.
    QString CheckPage();

    // The page's rows shown as a single virtual line.
    bool SingleVirtualLine() const { return VirtualLine != 0; }

    // ZAJ line measurement: 0 idle, 1 resting level running, 2 alarm level running, 3 result received.
    int MeasureState = 0;
    int RestLevel = 0;
    int RestFine = 0;
    int AlarmLevel = 0;
    int AlarmFine = 0;
    int MeasuredResistance = 0; // 255 = none
    int MeasureStatus = 0;      // 255 = none; bit 0 pulse, bit 1 polarity
    // The device's measurement reply: type, level step, raw fine value, resistance code, status.
    void ShowZajMeasurement(std::span<const std::uint8_t> reply);
    // The measured values into the ZAJ parameter sub-page.
    void ApplyZajMeasurement();
    void ClearZajMeasurement();
    static int MapMeasurementFine(int raw);

    // Sub-pages of ZAJ and BYD boards, owned by the page.
    TFrameZAJ_Line_BMA_Para* ZajParameterPage = nullptr;
    TFrameBitMuster* BitPatternPage = nullptr;
    void CreateBoardSubPages();
    void TransferBoardSubPages(int mode);
    void UpdateZajParameterPage();
    void ShowBitPatternPage();
    // Message entry, line-function and area rules; a row of -1 is no sender.
    enum RowCheckMode { CheckFunction = 0, CheckArea = 1 };
    void CBoxTyp1Change(int row, bool fromCode);
    void CBoxNSLL1Z1Change(int row, int column);
    void EditSMSText1Exit(int row);
    void CBoxVoice1Enter(int row);
    void CBoxVoice1Change(int row);
    void CBoxVoice1Exit(int row);
    void CBoxVritLi1Enter(int row);
    void EditLVerz1Exit(int row);
    void ButtonVirtCfg1Click(int row);
    void ButtonSmsParaClick();
    void CBoxLiFkt1Enter(int row);
    void CBoxLiFkt1Exit(int row);
    void CBoxBereich1Enter(int row);
    void CBoxBereich1Exit(int row);
    // Empty when the row's function or area may stand, else the clash message.
    QString CheckRowChange(int row, int mode, bool interactive);
    void UpdateSecurityAreaBoxes(int row);
    // The area boxes of every row with an arming or blocking sub-page.
    void UpdateArmingAreaBoxes();
    // The line-function code of the row's selected item; 0 for rows without a function list.
    int RowFunctionCode(int row) const;
    bool VirtualLineExitBusy = false;
    int EnteredLineNumberIndex = 0;
    int PreviousFunctionIndex = 0;
    int PreviousAreaIndex = 0;
    bool RowCheckBusy = false;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildHeader();
    void BuildGeneralRow(int row);
    void BuildTabs();
    void BuildNslRow(int row);
    void BuildSmsRow(int row);
    void BuildVoiceRow(int row);
    void BuildPageButtons();
    void ReadTexts();
    void FillTriggerLists();
    void FillResistorList();
    void FillTypeLists();
    void ApplyKindLayout();
    void ShowPageButtons(int count);
    void ChooseFirstTab();
    void ConnectHandlers();
    void ApplyBoardDefaults(bool withPorts);

    // Load and store of one row and of the live tab's targets.
    void LoadTargets();
    void LoadRow(int row);
    void LoadRowMessages(int row);
    bool StoreRow(int row);
    void StoreRowMessages(int row);
    void StoreTargets();
    void StoreMiwFunction(int row, LineEntry& line);
    void LinkMiwPort(int channel, int boardFunction);
    void LayoutMessageColumns();
    void ShowAnnouncements();

    bool TabLive(int tab) const;
    int ActiveTab() const;
    void ActivateTab(int tab);
    int RowsTransferred() const;
    int LineOf(int row) const { return FirstLine + row; }
    int FirstLineNumberOfSlot() const;
    bool RowHasSecurityFunction(int row) const;

    void ConnectEntryRules();
    void MiwBoardFunctionChange();
    int RowArea(int row) const;
    void RefillVirtualLineCombos();
    bool codeFromType_ = false;
};
