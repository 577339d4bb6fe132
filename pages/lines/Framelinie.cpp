/*
 * Shows the lines of one board four at a time, with general settings in a header panel and the
 * NSL, security, SMS and voice settings on tabs below it. The constructor creates the controls,
 * then fills captions and lists, and loads the line data after that. Four row entries hold the
 * controls of the panels, and the page buttons move this window of four over the board's lines.
 * The methods reach their data through MainForm, whose working image, options and ChangeTracking
 * flag are shared with other pages. RunExitValidators, BeforeLeave and AfterStore do the work
 * around leaving and storing.
 */
#include "pages/lines/Framelinie.h"

#include "model/ImageDefaults.h"
#include "model/LineTables.h"
#include "pages/lines/Framelisecfkt.h"
#include "pages/lines/LineLists.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const char* const Section = "Linie";
constexpr int HelpContextLines = 9;

// Header panel: the title, the column captions and four rows.
constexpr int HeaderWidth = 880;
// Four rows end at 38 + 3 * 27 + 26 = 145, which leaves 3 pixels below them. TabsTop lies just
// under this panel and has to move with it.
constexpr int HeaderHeight = 148;
constexpr int CaptionTop = 20;
constexpr int FirstRowTop = 38;
constexpr int RowPitch = 27;
constexpr int RowHeight = 26;
constexpr int ControlTop = 2;
constexpr int ControlHeight = 22;

// Tabs: rows of two lines each.
constexpr int TabsTop = 150;
// The tabs end at 150 + 420 = 570, so the upper row of virtual-line buttons at 571 follows
// directly. The fourth two-line row ends at 40 + 3 * 56 + 54 = 262 inside its sheet.
constexpr int TabsHeight = 420;
constexpr int TabRowTop = 40;
constexpr int TabRowPitch = 56;
constexpr int TabRowHeight = 54;
constexpr int SecurityRowPitch = 97;
constexpr int VoiceTargetLeft = 271;
constexpr int VoiceTargetPitch = 100;
constexpr int VoiceTargetWidth = 95;

constexpr int ButtonLeft = 10;
constexpr int ButtonPitch = 90;
constexpr int ButtonTop = 592;
constexpr int VirtualButtonTop = 571;
constexpr int VirtualLowerButtonTop = 596;

const char* const ButtonCaptions[TFrame_Linie::PageButtonCount] = {
    "1 - 4", "5 - 8", "9 - 12", "13 - 15", "17 - 20", "21 - 24", "25 - 28", "29 - 32"};

// Label captions read from the page's section, by key, and the controls each key captions.
struct CaptionKey {
    const char* Key;
    // Pointers to members let one constant table serve whichever page object reads it. Unused
    // places are null, and ReadTexts skips them.
    QLabel* TFrame_Linie::*Labels[3];
};
const CaptionKey CaptionKeys[] = {
    {"LabelLinien", {&TFrame_Linie::LabelLinien}},
    {"Label10K", {&TFrame_Linie::Label10K}},
    {"LabelAbSchaltb", {&TFrame_Linie::LabelAbSchaltb}},
    {"LabelBez", {&TFrame_Linie::LabelBez}},
    {"LabelTyp", {&TFrame_Linie::LabelTyp}},
    {"LabelCode", {&TFrame_Linie::LabelCode}},
    {"LabelSMSText", {&TFrame_Linie::LabelSMSText}},
    {"LabelZiele", {&TFrame_Linie::LabelZiele, &TFrame_Linie::LabelSmsZiele, &TFrame_Linie::LabelVoiceZiele}},
    {"LabelAnsage", {&TFrame_Linie::LabelAnsage}},
    {"LabelAusl", {&TFrame_Linie::LabelSmsAusl, &TFrame_Linie::LabelVoAusl}},
    {"LLiVerz", {&TFrame_Linie::LLiVerz}},
    {"LabelOnlyOne", {&TFrame_Linie::LabelOnlyOne, &TFrame_Linie::LabelNSLAlle, &TFrame_Linie::LabelSmsAlle}},
    {"LabelNak", {&TFrame_Linie::LabelNak, &TFrame_Linie::LabelSMSNak, &TFrame_Linie::LabelVoNak}},
    {"LabelAlertInd", {&TFrame_Linie::LabelAlertInd}},
    {"LabelBereich", {&TFrame_Linie::LabelBereich}},
    {"LabelLiFkt", {&TFrame_Linie::LabelLiFkt}},
    {"LabelScharf", {&TFrame_Linie::LabelScharf}},
    {"LabelNegiert", {&TFrame_Linie::LabelNegiert}},
    {"LabelSirene", {&TFrame_Linie::LabelSirene}},
};

// Hints by key, with "$" as the line break.
struct HintKey {
    const char* Key;
    QLabel* TFrame_Linie::*Label;
};
const HintKey HintKeys[] = {
    {"HintLabelScharf", &TFrame_Linie::LabelScharf},
    {"HintLabelSirene", &TFrame_Linie::LabelSirene},
    {"HintAbschaltbar", &TFrame_Linie::LabelAbSchaltb},
    {"HintLinienFkt", &TFrame_Linie::LabelLiFkt},
};

// Texts kept in strings of the page rather than in a control; ReadTexts fills them through the
// member pointer.
struct MemberText {
    const char* Key;
    QString TFrame_Linie::*Text;
};
const MemberText MemberTexts[] = {
    {"TxtGer", &TFrame_Linie::TxtGer},
    {"TextAdr", &TFrame_Linie::TextAdr},
    {"MsgWopanError", &TFrame_Linie::MsgWopanError},
    {"MsgWopanZielError", &TFrame_Linie::MsgWopanZielError},
    {"MsgFktDelete", &TFrame_Linie::MsgFktDelete},
    {"MsgBlocksWithPort", &TFrame_Linie::MsgBlocksWithPort},
    {"MsgSchaltfWithPort", &TFrame_Linie::MsgSchaltfWithPort},
    {"MsgNurEineBlSuJeBereich", &TFrame_Linie::MsgNurEineBlSuJeBereich},
    {"MsgChangeFktCfg", &TFrame_Linie::MsgChangeFktCfg},
    {"MsgBereichError", &TFrame_Linie::MsgBereichError},
    {"MsgVirtLiUsed", &TFrame_Linie::MsgVirtLiUsed},
    {"StrSoFktMl", &TFrame_Linie::StrSoFktMl},
    {"MsgLinieNichtGespeichert", &TFrame_Linie::MsgLinieNichtGespeichert},
    {"MIW_Fkt_NONE", &TFrame_Linie::MIW_Fkt_NONE},
    {"MIW_Fkt1", &TFrame_Linie::MIW_Fkt1},
    {"MIW_Fkt2", &TFrame_Linie::MIW_Fkt2},
    {"MIW_Fkt3", &TFrame_Linie::MIW_Fkt3},
    {"MIW_DiodenMelder", &TFrame_Linie::MIW_DiodenMelder},
    {"MIW_FrequenzMelder", &TFrame_Linie::MIW_FrequenzMelder},
    {"TxtBMA", &TFrame_Linie::TxtBMA},
};

// Tab captions of section PageCtrl by tab index.
const char* const TabKeys[] = {"PageCtrlNsl", "PageCtrlSecFct", "PageCtrlSMS", "PageCtrlVoice",
                               "PageCtrlBitm"};

// Control names carry a number counted from 1, while the row index in the code counts from 0, so
// callers add the offset.
QString RowName(const char* stem, int number) {
    return QString(stem) + QString::number(number);
}

template <typename Control>
Control* Place(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* control = NewControl<Control>(parent, name);
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel* Caption(QWidget* parent, const char* name, int left, int top, int width) {
    return Place<QLabel>(parent, name, left, top, width, 16);
}

// Shared by the handlers that have nothing to do beyond recording the change.
void Mark() {
    MainForm->GlobalFkt->MarkConfigurationModified();
}

} // namespace

// The order of the steps matters: the controls must exist before handlers and texts are attached
// to them, and the combo boxes get their entries before LoadPage fills the rows.
TFrame_Linie::TFrame_Linie(QWidget* owner, int boardSlot, int boardKind, int virtualLine)
    : PageFrame(owner, Section), BoardSlot(boardSlot), BoardKind(boardKind), VirtualLine(virtualLine) {
    setObjectName("TFrame_Linie");
    MainForm->HelpContext = HelpContextLines;
    // 255 stays in a row's place until its type box is entered and the real index is stored there.
    SavedTypeIndex.fill(255);
    NoTargetText = "----------";
    BuildHeader();
    BuildTabs();
    BuildPageButtons();
    ConnectHandlers();
    LayoutTargetColumns();
    ReadTexts();
    FillTriggerLists();
    FillLineFunctionList();
    FillResistorList();
    FillTypeLists();
    SetBoardHeader(BoardSlot, BoardKind);
    ApplyKindLayout();
    CreateBoardSubPages();
    ShowPageRows(0);
    LayoutColumns();
    UpdateLineNumberColumn();
    if (CustomerLocked()) {
        // The page buttons and tabs stay usable for reading.
        setEnabled(true);
        // Qt disables the children of a disabled widget, so the frame itself is kept enabled and
        // the lock is put on the header panel and the tab sheets instead.
        SetPageEnabled(false);
    }
    LoadPage();
    EnableRowControlsByBoard();
    if (BoardKind != VirtualLinesBoardKind) {
        UpdateSwitchableColumn();
    }
    ShowSecurityTab(SecurityTabShown);
    // The security tab is settled before this, because ChooseFirstTab asks SecurityTabShown. An
    // ordinary board page gets no tab chosen here while the virtual-lines option is on.
    if (!LineOptions::VirtualLinesOn() || BoardKind == VirtualLinesBoardKind) {
        ChooseFirstTab();
    }
    // Turned on last, after the loading steps have written into the controls.
    MainForm->ChangeTracking = true;
}

TFrame_Linie::~TFrame_Linie() {
    MainForm->HelpContext = 1;
    // An announcement could otherwise go on playing after the page is gone, with the recorder
    // still on show.
    if (MainForm->PVoiceRec != nullptr && MainForm->PVoiceRec->isVisible()) {
        MainForm->PVoiceRec->setVisible(false);
        MainForm->GlobalFkt->StopAnnouncementPlayback();
    }
    // The bit pattern page tests LinesPage for null before calling it, so the pointer must not
    // outlive the page. The comparison spares another page that has been registered meanwhile, and
    // a page opened for one virtual line leaves the pointer alone.
    if (VirtualLine == 0 && MainForm->LinesPage == this) {
        MainForm->LinesPage = nullptr;
    }
}

void TFrame_Linie::BuildHeader() {
    PanelSperr1 = Place<QFrame>(this, "PanelSperr1", 0, 0, HeaderWidth, HeaderHeight);
    LabelLinien = Caption(PanelSperr1, "LabelLinien", 8, 2, 100);
    LabelLiNr = Caption(PanelSperr1, "LabelLiNr", 112, 2, 360);
    QFont bold = LabelLinien->font();
    bold.setBold(true);
    LabelLinien->setFont(bold);
    LabelLiNr->setFont(bold);
    Label10K = Caption(PanelSperr1, "Label10K", LineLayout::ResistorLeft, CaptionTop, 120);
    // The captions of the narrow columns end where the next one begins.
    LabelNegiert = Caption(PanelSperr1, "LabelNegiert", LineLayout::NegatedLeft - 4, CaptionTop,
                           LineLayout::FunctionLeft - (LineLayout::NegatedLeft - 4));
    LabelLiFkt = Caption(PanelSperr1, "LabelLiFkt", LineLayout::FunctionLeft, CaptionTop, 128);
    LabelAbSchaltb = Caption(PanelSperr1, "LabelAbSchaltb", LineLayout::SwitchableLeft - 3, CaptionTop,
                             LineLayout::ArmLeft - LineLayout::SwitchableLeft + 1);
    LabelScharf = Caption(PanelSperr1, "LabelScharf", LineLayout::ArmLeft - 2, CaptionTop,
                          LineLayout::SirenLeft - LineLayout::ArmLeft);
    LabelSirene = Caption(PanelSperr1, "LabelSirene", LineLayout::SirenLeft - 2, CaptionTop, 22);
    LabelBez = Caption(PanelSperr1, "LabelBez", LineLayout::TextLeft, CaptionTop, 200);
    LabelVirtLi = Caption(PanelSperr1, "LabelVirtLi", LineLayout::LineNumberLeft, CaptionTop, 100);
    LLiVerz = Caption(PanelSperr1, "LLiVerz", 0, CaptionTop, 40);
    LabelBereich = Caption(PanelSperr1, "LabelBereich", 0, CaptionTop, 40);
    CheckBoxPulse = Place<CheckBox>(PanelSperr1, "CheckBoxPulse", 560, 2, 150, 16);
    CheckLtgCheck = Place<CheckBox>(PanelSperr1, "CheckLtgCheck", 720, 2, 150, 16);
    // The casts give the list one element type, without which the braces could not be deduced.
    // These four controls start hidden.
    for (QWidget* hidden : {static_cast<QWidget*>(CheckBoxPulse), static_cast<QWidget*>(CheckLtgCheck),
                            static_cast<QWidget*>(LabelNegiert), static_cast<QWidget*>(LLiVerz)}) {
        hidden->setVisible(false);
    }
    for (int row = 0; row < Rows; ++row) {
        BuildGeneralRow(row);
    }
}

// Builds the header part of one row; the panels lie at 38, 65, 92 and 119. Rows 3 and 4 get a
// panel name, such as PGlobHideLine3, while the panels of the first two rows have an empty one.
void TFrame_Linie::BuildGeneralRow(int row) {
    LineRow& r = Row[static_cast<std::size_t>(row)];
    const int n = row + 1;
    r.Panel = Place<QFrame>(PanelSperr1, row >= 2 ? RowName("PGlobHideLine", n) : QString(), 0,
                            FirstRowTop + RowPitch * row, HeaderWidth, RowHeight);
    QWidget* p = r.Panel;
    const int t = ControlTop;
    const int h = ControlHeight;
    r.LabelNr = Place<QLabel>(p, RowName("LabelNr", n), LineLayout::NumberLeft, t + 3, 18, 16);
    r.CBoxRTyp = Place<ComboBox>(p, RowName("CBoxRTyp", n), LineLayout::ResistorLeft, t, 120, h);
    r.ChBoxNeg = Place<CheckBox>(p, RowName("ChBoxNeg", n), LineLayout::NegatedLeft, t + 2, 18, 18);
    r.ChBoxNeg->setVisible(false);
    r.CBoxLiFkt = Place<ComboBox>(p, RowName("CBoxLiFkt", n), LineLayout::FunctionLeft, t, 128, h);
    r.ChBoxAbs = Place<CheckBox>(p, RowName("ChBoxAbs", n), LineLayout::SwitchableLeft, t + 2, 18, 18);
    r.ChBoxScharf = Place<CheckBox>(p, RowName("ChBoxScharf", n), LineLayout::ArmLeft, t + 2, 18, 18);
    r.ChBoxSirene = Place<CheckBox>(p, RowName("ChBoxSirene", n), LineLayout::SirenLeft, t + 2, 18, 18);
    r.EditLiTxt = Place<Edit>(p, RowName("EditLiTxt", n), LineLayout::TextLeft, t, LineLayout::TextWidth, h);
    r.EditLiTxt->setMaxLength(60);
    r.CBoxVritLi = Place<ComboBox>(p, RowName("CBoxVritLi", n), LineLayout::LineNumberLeft, t, 100, h);
    r.ButtonVirtCfg = Place<QPushButton>(p, RowName("ButtonVirtCfg", n), 0, t, 20, h);
    r.ButtonVirtCfg->setText("+");
    r.ButtonVirtCfg->setVisible(false); // shown with the virtual-lines option
    r.EditLVerz = Place<Edit>(p, RowName("EditLVerz", n), 0, t, 35, h);
    r.EditLVerz->setMaxLength(3);
    r.EditLVerz->setVisible(false); // shown by the delay option
    r.CBoxBereich = Place<ComboBox>(p, RowName("CBoxBereich", n), 0, t, 45, h);
    // Listed from 0 without gaps, so the item index equals the area number.
    QStringList areas;
    for (int area = 0; area < static_cast<int>(AreaCount); ++area) {
        areas << QString::number(area);
    }
    r.CBoxBereich->SetItems(areas);
}

void TFrame_Linie::BuildTabs() {
    PageControlLinie = Place<PageControl>(this, "PageControlLinie", 0, TabsTop, HeaderWidth, TabsHeight);
    // The order must match the constants TabNsl to TabBitm and the table TabKeys, because tabs are
    // later addressed by index alone.
    QWidget** sheets[] = {&TabSheetNSL, &TabSheetSecFct, &TabSheetSms, &TabSheetVoice, &TabSheetBitm};
    const char* names[] = {"TabSheetNSL", "TabSheetSecFct", "TabSheetSms", "TabSheetVoice", "TabSheetBitm"};
    for (int tab = 0; tab <= TabBitm; ++tab) {
        *sheets[tab] = NewControl<QWidget>(nullptr, names[tab]);
        // The caption stays empty until ReadTexts. The sheets have to exist before the captions
        // and rows below, which use them as parents.
        PageControlLinie->addTab(*sheets[tab], QString());
    }
    using namespace LineLayout;
    LabelTyp = Caption(TabSheetNSL, "LabelTyp", TabLeft + 10, 4, 120);
    LabelCode = Caption(TabSheetNSL, "LabelCode", 0, 4, 34);
    LabelNak = Caption(TabSheetNSL, "LabelNak", 0, 4, 22);
    LabelAlertInd = Caption(TabSheetNSL, "LabelAlertInd", 0, 4, 22);
    LabelNSLAlle = Caption(TabSheetNSL, "LabelNSLAlle", 0, 4, 22);
    LabelZiele = Caption(TabSheetNSL, "LabelZiele", TabLeft + NslTargetLefts[0], 4, 200);
    LabelSMSText = Caption(TabSheetSms, "LabelSMSText", TabLeft + 10, 4, 120);
    LabelSmsAusl = Caption(TabSheetSms, "LabelSmsAusl", 0, 4, 70);
    LabelSMSNak = Caption(TabSheetSms, "LabelSMSNak", 0, 4, 22);
    LabelSmsAlle = Caption(TabSheetSms, "LabelSmsAlle", 0, 4, 22);
    LabelSmsZiele = Caption(TabSheetSms, "LabelSmsZiele", TabLeft + NslTargetLefts[0], 4, 200);
    ButtonSmsPara = Place<QPushButton>(TabSheetSms, "ButtonSmsPara", 700, 0, 150, 20);
    ButtonSmsPara->setVisible(false);
    LabelAnsage = Caption(TabSheetVoice, "LabelAnsage", TabLeft + 10, 4, 120);
    LabelVoAusl = Caption(TabSheetVoice, "LabelVoAusl", 0, 4, 70);
    LabelVoNak = Caption(TabSheetVoice, "LabelVoNak", 0, 4, 22);
    LabelOnlyOne = Caption(TabSheetVoice, "LabelOnlyOne", 0, 4, 22);
    LabelVoiceZiele = Caption(TabSheetVoice, "LabelVoiceZiele", VoiceTargetLeft, 4, 200);
    for (int row = 0; row < Rows; ++row) {
        BuildNslRow(row);
        BuildSmsRow(row);
        BuildVoiceRow(row);
        // The labels sit at 2, 99, 196 and 293 and are named LabelSecFkt5 to LabelSecFkt8.
        Row[static_cast<std::size_t>(row)].LabelSecFkt = Place<QLabel>(
            TabSheetSecFct, RowName("LabelSecFkt", row + 5), 2, 2 + SecurityRowPitch * row, 16, 16);
    }
}

void TFrame_Linie::BuildNslRow(int row) {
    using namespace LineLayout;
    LineRow& r = Row[static_cast<std::size_t>(row)];
    const int n = row + 1;
    QWidget* p = r.NslPanel = Place<QFrame>(TabSheetNSL, row >= 2 ? RowName("PNSLHideLine", n) : QString(), 0,
                                            TabRowTop + TabRowPitch * row, HeaderWidth - 6, TabRowHeight);
    // Named LabelNr5 to LabelNr8, since the header rows already use LabelNr1 to LabelNr4.
    r.LabelNslNr = Place<QLabel>(p, RowName("LabelNr", n + 4), 0, 5, 18, 16);
    r.CBoxTyp = Place<ComboBox>(p, RowName("CBoxTyp", n), TabLeft + 10, 2, 190, ControlHeight);
    r.EditVDSCode = Place<Edit>(p, RowName("EditVDSCode", n), TabLeft + 204, 2, 30, ControlHeight);
    // Two characters, the length of the codes that FillTypeLists cuts from the type entries.
    r.EditVDSCode->setMaxLength(2);
    r.LabelGerL = Place<QLabel>(p, RowName("LabelGerL", n), TabLeft + 10, LowerLineTop + 3, 45, 16);
    r.LabelAdrL = Place<QLabel>(p, RowName("LabelAdrL", n), TabLeft + 64, LowerLineTop + 3, 28, 16);
    r.ChBoxNak = Place<CheckBox>(p, RowName("ChBoxNak", n), 0, LowerLineTop + 2, 18, 18);
    r.ChBoxAlertInd = Place<CheckBox>(p, RowName("ChBoxAlertInd", n), 0, LowerLineTop + 2, 18, 18);
    r.ChBoxNslOne = Place<CheckBox>(p, RowName("ChBoxNslOne", n), 0, LowerLineTop + 2, 18, 18);
    r.LabelPrim = Place<QLabel>(p, RowName("LabelPrim", n), TabLeft + PrimaryLabelLeft, 5, 70, 16);
    r.LabelSek =
        Place<QLabel>(p, RowName("LabelSek", n), TabLeft + PrimaryLabelLeft, LowerLineTop + 3, 70, 16);
    // Names give line and target counted from 1: row 1, column 0 is CBoxNSLL2Z1 with the number
    // label LabelNSLL2N1.
    for (int column = 0; column < NslColumns; ++column) {
        const auto c = static_cast<std::size_t>(column);
        r.Nsl[c] = Place<ComboBox>(p, QString("CBoxNSLL%1Z%2").arg(n).arg(column + 1), 0, 0, TargetWidth,
                                   ControlHeight);
        r.NslNumbers[c] = Place<QLabel>(p, QString("LabelNSLL%1N%2").arg(n).arg(column + 1), 0, 0, 10, 16);
    }
}

void TFrame_Linie::BuildSmsRow(int row) {
    using namespace LineLayout;
    LineRow& r = Row[static_cast<std::size_t>(row)];
    const int n = row + 1;
    QWidget* p = r.SmsPanel = Place<QFrame>(TabSheetSms, row >= 2 ? RowName("PSMSHideLine", n) : QString(), 0,
                                            TabRowTop + TabRowPitch * row, HeaderWidth - 6, TabRowHeight);
    r.LabelSmsNr = Place<QLabel>(p, RowName("LabelSmsNr", n + 4), 0, 5, 18, 16);
    r.EditSMSText = Place<Edit>(p, RowName("EditSMSText", n), TabLeft + 10, 2, 160, ControlHeight);
    r.EditSMSText->setMaxLength(40);
    r.CBoxSmsAusl =
        Place<ComboBox>(p, RowName("CBoxSmsAusl", n), TabLeft + 173, 2, TriggerWidth, ControlHeight);
    r.ChBoxSmsNak = Place<CheckBox>(p, RowName("ChBoxSmsNak", n), 0, LowerLineTop + 2, 18, 18);
    r.ChBoxSmsOne = Place<CheckBox>(p, RowName("ChBoxSmsOne", n), 0, LowerLineTop + 2, 18, 18);
    // Disabled from the start, and accordingly ConnectHandlers gives it no click handler.
    r.ChBoxSmsOne->setEnabled(false);
    for (int column = 0; column < SmsColumns; ++column) {
        // Targets run down before they run right: columns 0 and 1 share the first left position,
        // column 0 on the upper line and column 1 on the lower.
        r.Sms[static_cast<std::size_t>(column)] = Place<ComboBox>(
            p, QString("CBoxSmsL%1Z%2").arg(n).arg(column + 1), TabLeft + NslTargetLefts[column / 2],
            column % 2 == 0 ? 2 : LowerLineTop, TargetWidth, ControlHeight);
    }
}

void TFrame_Linie::BuildVoiceRow(int row) {
    using namespace LineLayout;
    LineRow& r = Row[static_cast<std::size_t>(row)];
    const int n = row + 1;
    QWidget* p = r.VoicePanel =
        Place<QFrame>(TabSheetVoice, row >= 2 ? RowName("PVoiceHideLine", n) : QString(), 0,
                      TabRowTop + TabRowPitch * row, HeaderWidth - 6, TabRowHeight);
    r.LabelVoiceNr = Place<QLabel>(p, RowName("LabelVoiceNr", n + 4), 0, 5, 18, 16);
    r.CBoxVoice = Place<ComboBox>(p, RowName("CBoxVoice", n), TabLeft + 10, 2, 155, ControlHeight);
    r.CBoxVoice->SetStyle(ComboBox::Style::Text);
    r.CBoxVoAusl =
        Place<ComboBox>(p, RowName("CBoxVoAusl", n), TabLeft + 170, 2, TriggerWidth, ControlHeight);
    r.ChBoxVoNak = Place<CheckBox>(p, RowName("ChBoxVoNak", n), 0, LowerLineTop + 2, 18, 18);
    r.ChBoxOne = Place<CheckBox>(p, RowName("ChBoxOne", n), 0, LowerLineTop + 2, 18, 18);
    for (int column = 0; column < VoiceColumns; ++column) {
        // The same order as for SMS, but with an even pitch: columns 0 and 1 lie at 271, columns 2
        // and 3 at 371. The width of 95 leaves a gap of 5 pixels.
        r.Voice[static_cast<std::size_t>(column)] =
            Place<ComboBox>(p, QString("CBoxVoiceL%1Z%2").arg(n).arg(column + 1),
                            VoiceTargetLeft + VoiceTargetPitch * (column / 2),
                            column % 2 == 0 ? 2 : LowerLineTop, VoiceTargetWidth, ControlHeight);
    }
}

void TFrame_Linie::BuildPageButtons() {
    for (int k = 0; k < PageButtonCount; ++k) {
        // Buttons 5 to 8 reuse the lefts 10, 100, 190 and 280 of the first four. On the
        // virtual-lines page ShowPageButtons gives them a row of their own; until it runs, the
        // buttons are hidden.
        auto* button = Place<QPushButton>(this, RowName("Button", k + 1), ButtonLeft + ButtonPitch * (k % 4),
                                          ButtonTop, 85, 24);
        button->setText(ButtonCaptions[k]);
        button->setVisible(false);
        // With strong focus a click takes the focus from the field being edited, so the field's
        // exit handler runs before the click switches the page.
        button->setFocusPolicy(Qt::StrongFocus);
        Button[static_cast<std::size_t>(k)] = button;
        // k is captured by value because the loop variable is gone when the click comes. The
        // handler expects a number counted from 1.
        QObject::connect(button, &QPushButton::clicked, this, [this, k] { Button1Click(k + 1); });
    }
}

void TFrame_Linie::ReadTexts() {
    for (const CaptionKey& entry : CaptionKeys) {
        const QString text = Text(entry.Key);
        for (QLabel* TFrame_Linie::*label : entry.Labels) {
            if (label != nullptr) {
                (this->*label)->setText(text);
            }
        }
    }
    for (int row = 0; row < Rows; ++row) {
        const LineRow& r = Row[static_cast<std::size_t>(row)];
        r.LabelPrim->setText(Text("LabelPrimär"));
        r.LabelSek->setText(Text("LabelSekundär"));
        r.ButtonVirtCfg->setToolTip(Global_Fkt::ExpandLineBreaks(Text("HintLiVirtBut")));
    }
    for (const HintKey& hint : HintKeys) {
        (this->*hint.Label)->setToolTip(Global_Fkt::ExpandLineBreaks(Text(hint.Key)));
    }
    for (int tab = 0; tab <= TabBitm; ++tab) {
        PageControlLinie->setTabText(tab, Text("PageCtrl", TabKeys[tab]));
    }
    // Hiding a tab keeps its index, so the tab constants stay valid whichever channels are off.
    // TabBitm is hidden here whatever the options say.
    PageControlLinie->setTabVisible(TabBitm, false);
    const OptionBlock& options = MainForm->WorkingOptionBlock;
    PageControlLinie->setTabVisible(TabNsl, options.NslChannelOn != 0);
    PageControlLinie->setTabVisible(TabSms, options.SmsChannelOn != 0);
    PageControlLinie->setTabVisible(TabVoice, options.VoiceChannelOn != 0);
    for (const MemberText& entry : MemberTexts) {
        this->*entry.Text = Text(entry.Key);
    }
    CheckBoxPulse->setText(Text("ChBoxPulse"));
    CheckLtgCheck->setText(Text("ChLtgCheck"));
    // This caption comes from section FormSmsPara, not from the page's own section.
    ButtonSmsPara->setText(Text("FormSmsPara", "ButtonSmsPara"));
}

void TFrame_Linie::FillTriggerLists() {
    // Both lists get the same order, so an index means the same trigger for SMS and for voice.
    const QStringList triggers{Text("TxtKeine"), Text("TxtAusl"), Text("TxtRuhe"), Text("TxtBeide")};
    for (const LineRow& r : Row) {
        r.CBoxSmsAusl->SetItems(triggers);
        r.CBoxVoAusl->SetItems(triggers);
    }
}

void TFrame_Linie::FillResistorList() {
    const LineLists::ResistorList list =
        LineLists::ResistorListOf(MainForm->Settings.SpecialMode != 0, BoardKind);
    QStringList items;
    // Item k of the list belongs to ResistorCodes[k]. Clearing first removes codes left from a
    // longer list; the list must not have more entries than ResistorCodes has places.
    ResistorCodes.fill(0);
    for (std::size_t k = 0; k < list.Count; ++k) {
        items << Text(list.Keys[k]);
        ResistorCodes[k] = list.Codes[k];
    }
    for (const LineRow& r : Row) {
        r.CBoxRTyp->SetItems(items);
    }
    // Replaces the caption that ReadTexts has set, so this method has to run after it.
    if (LineLists::HasSpecialResistors(BoardKind)) {
        Label10K->setText(Text("LabelSoFkt"));
    }
}

void TFrame_Linie::FillTypeLists() {
    const ConfigImage& image = MainForm->WorkingImage;
    HasWopanTargets = false;
    HasOtherTargets = false;
    for (const NslTargetEntry& target : image.NslTargetTable) {
        // Entries without a name are ignored, so they have no influence on which type list is
        // offered.
        if (target.Name[0] != '\0') {
            (target.TargetKind == 1 ? HasWopanTargets : HasOtherTargets) = true;
        }
    }
    const MainTexts& texts = MainForm->Texts;
    // Without a named target of kind 1 the VdsTypes list is used, also when no target is named at
    // all. Nothing but kind 1 gives WopanTypes, and a mixture gives the combined list.
    const QString* list = !HasWopanTargets   ? texts.VdsTypes
                          : !HasOtherTargets ? texts.WopanTypes
                                             : texts.VdsWopanTypes;
    QStringList items;
    for (int k = 0; k < TypeCount; ++k) {
        const QString& entry = list[k];
        if (entry == LanguageTexts::Missing) {
            continue;
        }
        // An entry is a two-character code, one separator and the name: "12 Name" gives code "12"
        // and item "Name". The size before the append is the index the name is about to get, so
        // codes stay beside their names when entries are skipped: with entry 5 missing, entry 6
        // lands at index 5.
        TypeCodes[static_cast<std::size_t>(items.size())] = entry.mid(0, 2);
        items << entry.mid(3);
    }
    for (const LineRow& r : Row) {
        r.CBoxTyp->SetItems(items);
    }
}

// Shows the first count buttons, capped at PageButtonCount, and does not hide the rest. On the
// virtual-lines page buttons 1 to 4 go to 571 and 5 to 8 to 596; elsewhere they lie at 592.
void TFrame_Linie::ShowPageButtons(int count) {
    const bool virtualPage = BoardKind == VirtualLinesBoardKind && VirtualLine == 0;
    for (int k = 0; k < count && k < PageButtonCount; ++k) {
        QPushButton* button = Button[static_cast<std::size_t>(k)];
        SetTop(button, !virtualPage ? ButtonTop : k < 4 ? VirtualButtonTop : VirtualLowerButtonTop);
        button->setVisible(true);
    }
}

// Takes the first available of NSL, security, SMS and voice. With none of them it returns early,
// so the change handler does not run without a chosen tab.
void TFrame_Linie::ChooseFirstTab() {
    const OptionBlock& options = MainForm->WorkingOptionBlock;
    if (options.NslChannelOn != 0) {
        ActivateTab(TabNsl);
    } else if (SecurityTabShown) {
        ActivateTab(TabSecFct);
    } else if (options.SmsChannelOn != 0) {
        ActivateTab(TabSms);
    } else if (options.VoiceChannelOn != 0) {
        ActivateTab(TabVoice);
    } else {
        return;
    }
    PageControlLinieChange();
}

void TFrame_Linie::ConnectHandlers() {
    PageControlLinie->OnChanging = [this](QWidget*, bool& allow) { PageControlLinieChanging(allow); };
    PageControlLinie->OnChange = [this](QWidget*) { PageControlLinieChange(); };
    CheckLtgCheck->OnClick = [this](QWidget*) { CheckLtgCheckClick(); };
    CheckBoxPulse->OnClick = [](QWidget*) { Mark(); };
    for (int row = 0; row < Rows; ++row) {
        // The handlers capture the row index and look the row up again when they run, because this
        // reference is local to the loop body.
        LineRow& r = Row[static_cast<std::size_t>(row)];
        r.EditSMSText->OnChange = [](QWidget*) { Mark(); };
        Events(r.EditLiTxt).OnExit = [this, row](QWidget*) { EditLiTxt1Exit(row); };
        Events(r.EditVDSCode).OnExit = [this, row](QWidget*) { EditVDSCode1Exit(row); };
        Events(r.CBoxTyp).OnEnter = [this, row](QWidget*) {
            // Taken on entry, before the user can change the choice.
            SavedTypeIndex[static_cast<std::size_t>(row)] =
                Row[static_cast<std::size_t>(row)].CBoxTyp->ItemIndex();
        };
        Events(r.CBoxTyp).OnExit = [this, row](QWidget*) { CBoxTyp1Exit(row); };
        r.CBoxLiFkt->OnChange = [this, row](QWidget*) { CBoxLiFkt1Change(row); };
        r.CBoxBereich->OnChange = [this, row](QWidget*) { CBoxBereich1Change(row); };
        // The announcement is chosen, never typed.
        Events(r.CBoxVoice).OnKeyPress = [](QWidget*, QChar& key) {
            if (key == ' ') {
                key = QChar(0);
            }
            Global_Fkt::BlockKeyNameChars(key);
        };
        Events(r.CBoxVoice).OnKeyDown = [this, row](QWidget*, int& key, Qt::KeyboardModifiers) {
            // The text is remembered before the key can take effect. Delete and Backspace are set
            // to zero so that they do not eat into the chosen announcement.
            RememberedVoiceText = Row[static_cast<std::size_t>(row)].CBoxVoice->Text();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                key = 0;
            }
        };
        // Boxes with a rule of their own, such as function and area, were connected above; for
        // these a change only needs to be recorded.
        for (auto* check : {r.ChBoxNeg, r.ChBoxAbs, r.ChBoxScharf, r.ChBoxSirene, r.ChBoxNak, r.ChBoxAlertInd,
                            r.ChBoxNslOne, r.ChBoxSmsNak, r.ChBoxVoNak, r.ChBoxOne}) {
            check->OnClick = [](QWidget*) { Mark(); };
        }
        for (auto* combo : {r.CBoxRTyp, r.CBoxSmsAusl, r.CBoxVoAusl}) {
            combo->OnChange = [](QWidget*) { Mark(); };
        }
        r.EditLiTxt->OnChange = [](QWidget*) { Mark(); };
        r.EditLVerz->OnChange = [](QWidget*) { Mark(); };
    }
    ConnectEntryRules();
}

// Switches to another group of four lines. The current button is recognised by its underlined
// caption, so the font is state here and not mere decoration. A refused switch puts the old marks
// back.
void TFrame_Linie::Button1Click(int button) {
    const int current = [this] {
        for (int k = 0; k < PageButtonCount; ++k) {
            if (Button[static_cast<std::size_t>(k)]->font().underline()) {
                return k;
            }
        }
        return -1;
    }();
    // PageButton must be a usable index even when no button is underlined, hence the fallback to
    // 0.
    PageButton = current < 0 ? 0 : current;
    if (current == button - 1) {
        return;
    }
    // Switching writes other lines into the same controls, which must not count as edits by the
    // user.
    MainForm->ChangeTracking = false;
    if (ActiveTab() == TabVoice) {
        ShowAnnouncements();
    }
    const auto markCurrent = [this](int index) {
        for (int k = 0; k < PageButtonCount; ++k) {
            QFont font = Button[static_cast<std::size_t>(k)]->font();
            font.setBold(k == index);
            font.setUnderline(k == index);
            Button[static_cast<std::size_t>(k)]->setFont(font);
        }
    };
    // No button is marked during the switch. If SwitchPage refuses, the mark returns from current;
    // with current at -1 that leaves none marked.
    markCurrent(-1);
    // First lines count from 0: button 3 starts at 8, button 4 at 12 and button 5 at 16. Button 4
    // alone passes 2, its group being three lines long.
    if (SwitchPage(4 * (button - 1), button == 4 ? 2 : 0)) {
        markCurrent(button - 1);
        PageButton = button - 1;
    } else {
        markCurrent(current);
    }
    // Set again so that the layout steps below run untracked, whatever state SwitchPage left
    // behind.
    MainForm->ChangeTracking = false;
    LayoutColumns();
    ShowSecurityTab(SecurityTabShown);
    if (LineOptions::LineNumberingOn()) {
        for (int row = 0; row < Rows; ++row) {
            UpdateAddressLabel(row);
        }
    }
    // The lock is applied again after the layout steps, so nothing they enable stays open to a
    // locked customer.
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
    MainForm->ChangeTracking = true;
}

void TFrame_Linie::SetPageEnabled(bool enable) {
    for (QWidget* part : {TabSheetNSL, TabSheetSms, TabSheetVoice, static_cast<QWidget*>(PanelSperr1)}) {
        part->setEnabled(enable);
    }
    // On board kinds 27 and 39 the security pages keep their own state, so this lock does not
    // reach them. On other kinds the null test skips places that have no page.
    if (BoardKind == 27 || BoardKind == 39) {
        return;
    }
    for (TFrame_SecFkt* page : SecurityPages) {
        if (page != nullptr) {
            page->setEnabled(enable);
        }
    }
}

// Chooses the defaults by board kind: 27 and Miw3BoardKind have line defaults, 30 and 39 also port
// defaults, which are written when withPorts is set. Other kinds leave the image as it is. The
// controls are not updated here, so a caller has to transfer the data afterwards, as
// ReloadAfterBack does.
void TFrame_Linie::ApplyBoardDefaults(bool withPorts) {
    ConfigImage& image = MainForm->WorkingImage;
    const BoardRangeTable& boards = MainForm->BoardRangeTable;
    const BoardDefaultTexts texts = MainForm->GlobalFkt->BoardDefaults();
    switch (BoardKind) {
    case 27:
        SetDavLineDefaults(image, boards, texts, BoardSlot);
        break;
    case 30:
        SetMiw1LineDefaults(image, boards, texts, BoardSlot);
        if (withPorts) {
            SetMiw1PortDefaults(image, boards, texts, BoardSlot);
        }
        break;
    case Miw3BoardKind:
        SetMiw3LineDefaults(image, boards, texts, BoardSlot);
        break;
    case 39:
        SetZajLineDefaults(image, boards, texts, MainForm->GlobalFkt->DefaultSettings(), BoardSlot);
        if (withPorts) {
            SetZajPortDefaults(image, boards, texts, BoardSlot);
        }
        break;
    default:
        break;
    }
}

void TFrame_Linie::ReloadPage() {
    // -1 matches none of the group starts 0, 4, 8 and so on, so no earlier group counts as
    // remembered during the transfer.
    RememberedFirstLine = -1;
    TransferData(0);
}

void TFrame_Linie::ReloadAfterBack() {
    // The defaults go into the image first, so that the transfer below brings them into the
    // controls.
    ApplyBoardDefaults(true);
    RememberedFirstLine = -1;
    TransferData(0);
    // Lasts to the end of the method. The change handlers below are run by hand to bring dependent
    // controls in line with the reloaded data, which is no edit by the user.
    const ChangeTrackingPause pause;
    EnableRowControlsByBoard();
    for (int row = 0; row < Rows; ++row) {
        CBoxBereich1Change(row);
        CBoxLiFkt1Change(row);
        UpdateRowByType(row);
    }
    UpdateSwitchableColumn();
}

void TFrame_Linie::RunExitValidators() {
    // Line numbers are checked here only with numbering on, virtual lines off and a DAV board
    // present.
    if (!LineOptions::VirtualLinesOn() && LineOptions::LineNumberingOn() && MainForm->HasDavBoard) {
        for (int row = 0; row < Rows; ++row) {
            CBoxVritLi1Exit(row);
        }
    }
    // Moving the focus to the tree makes the field that still has it run its exit handler. The
    // loop below calls the type and code handlers for the four rows as well, so these must bear
    // being run twice in a row.
    if (MainForm->TreeView->isVisible() && !MainForm->ZajMeasurementOpen) {
        MainForm->TreeView->setFocus();
    }
    for (int row = 0; row < Rows; ++row) {
        CBoxTyp1Exit(row);
        EditVDSCode1Exit(row);
    }
}

void TFrame_Linie::BeforeLeave() {
    // On these board kinds an empty line text is left empty.
    if (BoardKind == 27 || BoardKind == 30 || BoardKind == Miw3BoardKind) {
        return;
    }
    for (int row = 0; row < Rows; ++row) {
        Edit* text = Row[static_cast<std::size_t>(row)].EditLiTxt;
        // This covers the four rows on show; lines of other groups are not touched. A text the
        // user has entered is kept, and an empty one becomes the default of its row.
        if (text->text().isEmpty()) {
            text->setText(DefaultRowText(row, 0));
        }
    }
}

void TFrame_Linie::AfterStore() {
    // CheckStored comes first, so an error it raises holds back the second report. StoreError is
    // shared with other pages: the bit pattern page sets it when a required pattern is missing,
    // and that too suppresses the report of rows not kept.
    CheckStored(0);
    if (!MainForm->StoreError) {
        ReportRowsNotKept();
    }
}
