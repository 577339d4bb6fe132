/*
 * Edits the port records of one board, one row of controls per record, in a layout that depends on
 * the board kind. The constructor finds the first port, builds and labels the rows, fills the
 * function boxes, rearranges them for the kind and then loads; each step needs what the earlier
 * ones made. A new function passes through CoBoxFkt1Change, which shows, hides and moves the rest
 * of its row. Storing writes the rows into the working image and then looks for used ports without
 * a description. Boards with fixed roles hide the function box and give their rows set meanings.
 */
#include "pages/system/Frame_Ports.h"

#include "common/Cp1252.h"
#include "model/FieldText.h"
#include "pages/system/FrameSumStoerP.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <initializer_list>

namespace {

const char* const Section = "Ports";

constexpr int HelpContextPorts = 10;
constexpr int TableSize = static_cast<int>(::PortCount);
constexpr int BaseUnitKind = 25;
constexpr int DavKind = 27;
constexpr int Miw1Kind = 30;
constexpr int Miw3Kind = 31;
constexpr int RujBydKind = 37;
constexpr int ZajKind = 39;
constexpr int RujKind = 26;

constexpr int CodeDefault = 0;
constexpr int CodeIntern = 1;
constexpr int CodeSum = 6;
constexpr int CodeQuitt = 7;
constexpr int CodePowerDown = 8;
constexpr int CodeAlarmBox = 10;
constexpr int CodeSiren = 11;
constexpr int CodeNak = 12;

// The panels and places of the rows.
constexpr int PanelTop = 50;
constexpr int PanelWidth = 880;
constexpr int PortRow2Top = 80;
constexpr int RowPitch = 66;
constexpr int FunctionLeft = 110;
constexpr int FunctionWidth = 165;
constexpr int DescriptionLeft = 281;
constexpr int DescriptionWidth = 190;
constexpr int InvertLeft = 480;
constexpr int ChannelLeft = 505;
constexpr int ChannelWidth = 300;
constexpr int HelpDeskLeft = 110;
constexpr int TimeLabelLeft = 182;
constexpr int TimeEditLeft = 246;
constexpr int TimeEditWidth = 40;
constexpr int AckPanelNegWidth = 389;

// The functions a box offers, in entry order, with the condition of each.
enum class Offer { Always, BaseUnit, Vqx, AlarmBox, PowerDownTypes };
struct FunctionEntry {
    // The number kept in PortEntry::Function. The entries are not in numeric order and some may be
    // left out, so a box index has to be turned into a code through FunctionCodes.
    int Code;
    const char* Key;
    // Checked by Offered() when the boxes are filled.
    Offer When;
};
constexpr FunctionEntry FunctionEntries[] = {
    {0, "StrPortFktDefault", Offer::Always},     {2, "StrPortFktFreiRem", Offer::Always},
    {3, "StrPortFktScharf", Offer::Always},      {4, "StrPortFktScharfbereit", Offer::Always},
    {5, "StrPortFktSabo", Offer::Always},        {6, "StrPortFktSum", Offer::BaseUnit},
    {11, "StrPortFktSirene", Offer::Always},     {12, "StrPortFkt_Nak", Offer::Vqx},
    {10, "StrPortFktAlarmBox", Offer::AlarmBox}, {8, "StrPortFktMdmPowerD", Offer::PowerDownTypes},
};

// Per board kind: the board type a used port records and the panels of rows 3, 4 and 5-8 (bits 0-2).
struct KindEntry {
    int Kind;
    // 0 is also the mark of an unused port, so the ports of kinds 32 and 33 pass CheckDescriptions
    // without a description.
    int BoardType;
    // 3 allows rows 3 and 4, 7 adds rows 5 to 8, and 0 leaves the first two rows.
    int RowMask;
};
constexpr KindEntry KindTable[] = {
    {25, 1, 0}, {26, 2, 7}, {27, 3, 1}, {28, 4, 0}, {29, 8, 0},  {30, 11, 0}, {31, 12, 1},
    {32, 0, 0}, {33, 0, 0}, {35, 9, 3}, {37, 6, 7}, {38, 10, 7}, {39, 5, 3},
};

// The codes of the fire-panel mode box, in entry order, with their keys.
constexpr int ZajCodes[] = {3, 1, 2, 4};
// Runs in step with ZajCodes: entry 0 shows StrZAJ_PFKT3 and stores 3, entry 1 shows StrZAJ_PFKT1
// and stores 1. Both arrays must be changed together.
constexpr const char* ZajKeys[] = {"StrZAJ_PFKT3", "StrZAJ_PFKT1", "StrZAJ_PFKT2", "StrZAJ_PFKT4"};

// Read with the page's texts but not shown.
constexpr const char* UnshownKeys[] = {"StrResetDauer", "StrWeg", "HintStrVerzoegerung", "HintStrResetDauer",
                                       "StrPortFkt_VPNSTS"};

// Null for a kind that is not listed, such as 34; the callers then use board type 0 and show no
// panel beyond rows 1 and 2.
const KindEntry* KindOf(int kind) {
    for (const KindEntry& entry : KindTable) {
        if (entry.Kind == kind) {
            return &entry;
        }
    }
    return nullptr;
}

// An edit the user emptied therefore stores 0 and does not keep the former value.
int NumberOr0(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// False for empty text too, so RuntimeEditExit reports an emptied field as not numeric.
bool NumberText(const QString& text) {
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

void Mark() {
    MainForm->GlobalFkt->MarkConfigurationModified();
}

bool Offered(Offer when, int boardKind) {
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    switch (when) {
    case Offer::Always:
        return true;
    case Offer::BaseUnit:
        return boardKind == BaseUnitKind;
    case Offer::Vqx:
        return MainForm->WorkingOptionBlock.DeviceFamily == 3;
    case Offer::AlarmBox:
        return MainForm->Settings.AlarmBoxMode != 0;
    case Offer::PowerDownTypes:
        // Holds for types 1 to 5 and 7 to 11.
        return type != 0 && type != 6 && type >= 1 && type <= 11;
    }
    return false;
}

// An acknowledgement time "0" or empty shows the default of the panel's polarity.
void SetEmptyQuittTime(Edit* edit, const QString& fallback) {
    const QString text = edit->text();
    // Runs inside the edit's own change handler, and setting the text can start that handler
    // again. The comparison with the fallback stops the repetition when the fallback is "0"
    // itself; with "240" the second pass finds a text that is neither "0" nor empty.
    if ((text == "0" || text.isEmpty()) && text != fallback) {
        edit->setText(fallback);
    }
}

bool AreasOption() {
    return MainForm->WorkingOptionBlock.GroupOption != 0;
}

bool AlarmBoxMode() {
    return MainForm->Settings.AlarmBoxMode != 0;
}

} // namespace

// The order follows from what each step needs. The port range settles RowsLoaded(), the layout
// makes the controls that receive texts, entries and area states, and ApplyKindLayout creates the
// summary frames and the ZAJ box that LoadData and LoadRow use. The steps after LoadPage adapt
// controls to the loaded values.
TFrame_Ports::TFrame_Ports(QWidget* owner, int boardKind, int boardNumber)
    : PageFrame(owner, Section), boardKind_(boardKind), boardNumber_(boardNumber) {
    setObjectName("Frame_Ports");
    MainForm->HelpContext = HelpContextPorts;
    // A bare placeholder comes back as the path name alone; both are kept for the path box of
    // function 8.
    pathNames_[0] = MainForm->GlobalFkt->InsertPathNames("%1");
    pathNames_[1] = MainForm->GlobalFkt->InsertPathNames("%2");
    {
        const BoardRange range = BoardRangeOfPage();
        firstPort_ = range.FirstPort;
        // Port numbers count from 1 and table indexes from 0: a range of 17 to 24 within the table
        // gives index 16 and 24 - 17 + 1 = 8 ports. A first port outside the table skips the
        // block, so no record is used.
        if (firstPort_ > 0 && firstPort_ <= TableSize) {
            firstPortIndex_ = firstPort_ - 1;
            const int last = std::min<int>(range.LastPort, TableSize);
            // With the line function option a board of kind 26 gives up its last two ports. They
            // are still loaded, but StoreData and CheckDescriptions stop at portCount_, so eight
            // ports become six stored ones.
            const int lineFunctionCut =
                boardKind_ == RujKind && MainForm->WorkingOptionBlock.LineFunctionOption != 0 ? 2 : 0;
            portCount_ = std::clamp(last - firstPort_ + 1 - lineFunctionCut, 0, RowsLoaded());
        }
    }
    BuildLayout();
    ReadTexts();
    FillFunctionEntries();
    FindAreaAvailability();
    ApplyKindLayout();

    const KindEntry* kind = KindOf(boardKind_);
    const int mask = kind ? kind->RowMask : 0;
    PanelPort1_2->setVisible(RowsLoaded() > 0);
    // A panel needs its mask bit and also a record behind its first row. With three rows loaded,
    // row 3 can show while row 4 stays hidden whatever the mask says.
    PanelPort3->setVisible((mask & 1) != 0 && RowsLoaded() > 2);
    PanelPort4->setVisible((mask & 2) != 0 && RowsLoaded() > 3);
    PanelPort5_8->setVisible((mask & 4) != 0 && RowsLoaded() > 4);

    const BoardRange range = BoardRangeOfPage();
    // A kind outside the text table leaves the name in the heading empty instead of indexing past
    // the table.
    const QString treeText = boardKind_ >= 0 && boardKind_ < MainTexts::TreeKeyCount
                                 ? MainForm->Texts.TreeTexts[boardKind_]
                                 : QString();
    LabelPorts->setText(LabelPorts->text() + "   " + treeText + "   " + QString::number(range.FirstPort) +
                        " - " + QString::number(range.LastPort));
    const bool continuous = MainForm->WorkingImage.SystemSettings.Ubertragung != 0;
    for (PortRow& row : Rows) {
        row.LabelGerP->setText(txtGer_ + (continuous ? QString("00") : QString::number(boardNumber_)));
    }
    UpdateAddressLabels();

    LoadPage();
    // The steps below change controls by program. With tracking off CoBoxFkt1Change does not reset
    // a port's values; the former state returns at the end.
    const bool tracking = MainForm->ChangeTracking;
    MainForm->ChangeTracking = false;
    if (AlarmBoxMode()) {
        CoBoxFkt1Change(Rows[0].CoBoxFkt);
        CoBoxFkt1Change(Rows[1].CoBoxFkt);
        Rows[0].CoBoxFkt->setEnabled(false);
        Rows[1].CoBoxFkt->setEnabled(false);
    }
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    if (type == 7 || type == 9) {
        for (PortRow& row : Rows) {
            row.CBoxDTMF->setEnabled(false);
        }
    }
    // Brings the enabled state of ChBoxAlSim in line with the NSL tick that was loaded.
    if (AlarmSimulationOn()) {
        CBoxNSL3Click();
    }
    ApplyFeatureOptions();
    // Called directly because toggled is not emitted when the loaded polarity is the one already
    // set. A panel loaded as Pos would otherwise keep its time fields visible.
    if (IsAckBoard()) {
        for (int k = 0; k < 3; ++k) {
            RButtonPosClick(k);
        }
    }
    MainForm->ChangeTracking = tracking;
}

// Clears the pointer the main form holds, so that nothing reaches the page through it after
// deletion.
TFrame_Ports::~TFrame_Ports() {
    MainForm->PortsPage = nullptr;
}

// A board number outside the table gives a default range, so callers need no test of their own
// before reading it.
BoardRange TFrame_Ports::BoardRangeOfPage() const {
    if (boardNumber_ < 0 || boardNumber_ >= static_cast<int>(BoardSlotCount)) {
        return {};
    }
    return MainForm->BoardRangeTable[static_cast<std::size_t>(boardNumber_)];
}

// The number of rows with a record behind them. It is smaller than RowCount when the board starts
// near the end of the table: three records before the end give 3. Without a first port it is 0,
// and the loading loops do nothing.
int TFrame_Ports::RowsLoaded() const {
    if (firstPortIndex_ < 0) {
        return 0;
    }
    return std::min(RowCount, TableSize - firstPortIndex_);
}

// Valid for rows below RowsLoaded(). The reference leads into the working image, so an assignment
// through it takes effect at once.
PortEntry& TFrame_Ports::Record(int row) {
    return MainForm->WorkingImage.PortTable[firstPortIndex_ + row];
}

bool TFrame_Ports::IsFixedRoleBoard() const {
    return boardKind_ == DavKind || IsAckBoard() || boardKind_ == ZajKind;
}

bool TFrame_Ports::AlarmSimulationOn() const {
    return (MainForm->WorkingOptionBlock.FeatureBits & 0x08) != 0;
}

int TFrame_Ports::StoredBoardType() const {
    const KindEntry* kind = KindOf(boardKind_);
    return kind ? kind->BoardType : 0;
}

bool TFrame_Ports::HasQuittPanel(int row) const {
    return (boardKind_ == Miw1Kind && row == 0) || (boardKind_ == Miw3Kind && row < 3);
}

// ---- Construction

void TFrame_Ports::BuildLayout() {
    resize(PanelWidth, 700);
    LabelPorts = NewControl<QLabel>(this, "LabelPorts");
    LabelPorts->setGeometry(4, 4, 700, 18);
    QFont bold = LabelPorts->font();
    bold.setBold(true);
    LabelPorts->setFont(bold);
    LabelFkt = NewControl<QLabel>(this, "LabelFkt");
    LabelFkt->setGeometry(FunctionLeft, 30, FunctionWidth, 16);
    LabelBez = NewControl<QLabel>(this, "LabelBez");
    LabelBez->setGeometry(DescriptionLeft, 30, InvertLeft - 20 - DescriptionLeft - 2, 16);
    LabelInvers = NewControl<QLabel>(this, "LabelInvers");
    LabelInvers->setGeometry(InvertLeft - 20, 30, 60, 16);
    LabelBereich = NewControl<QLabel>(this, "LabelBereich");
    LabelBereich->setGeometry(ChannelLeft + 50, 30, 100, 16);

    PanelPort1_2 = NewControl<QFrame>(this, "PanelPort1_2");
    PanelPort3 = NewControl<QFrame>(this, "PanelPort3");
    PanelPort4 = NewControl<QFrame>(this, "PanelPort4");
    PanelPort5_8 = NewControl<QFrame>(this, "PanelPort5_8");
    PanelPort1_2->setGeometry(0, PanelTop, PanelWidth, PortRow2Top + 60);
    PanelPort3->setGeometry(0, Bottom(PanelPort1_2), PanelWidth, RowPitch);
    PanelPort4->setGeometry(0, Bottom(PanelPort3), PanelWidth, RowPitch);
    PanelPort5_8->setGeometry(0, Bottom(PanelPort4), PanelWidth, 4 * RowPitch);
    for (QFrame* panel : {PanelPort3, PanelPort4, PanelPort5_8}) {
        panel->hide();
    }
    for (int n = 0; n < RowCount; ++n) {
        BuildRow(n);
    }
    // Takes the place of the DTMF box, which the layouts of the boards that show ChBoxAlSim hide.
    // Rows[2] must exist by now, for the parent and for the geometry.
    ChBoxAlSim = NewControl<CheckBox>(Rows[2].PanelP, "ChBoxAlSim");
    ChBoxAlSim->setGeometry(Rows[2].CBoxDTMF->geometry());
    ChBoxAlSim->hide();
    ChBoxAlSim->OnClick = [this](QWidget*) { ChBoxAlSimClick(); };
    // Replaces the handler that BuildRow installed for row 3, since NSL and ChBoxAlSim depend on
    // each other there. CBoxNSL3Click does the marking, so the change is still recorded.
    Rows[2].CBoxNSL->OnClick = [this](QWidget*) {
        CBoxNSL3Click();
        UpdateDescriptionEdit(2);
    };
    Rows[2].CBoxHlpDsk->OnClick = [this](QWidget*) {
        CBoxHlpDsk3Click();
        UpdateDescriptionEdit(2);
    };
    for (int k = 0; k < 3; ++k) {
        BuildQuittPanel(k);
    }
}

void TFrame_Ports::BuildRow(int n) {
    PortRow& row = Rows[static_cast<std::size_t>(n)];
    const QString number = QString::number(n + 1);
    // Tops are relative to the panel. Rows 1 and 2 share one and start at 4 and 80, rows 3 and 4
    // start at 4 in panels of their own, and rows 5 to 8 lie at 4, 70, 136 and 202 in the last
    // one.
    row.PortPanel = n < 2 ? PanelPort1_2 : n == 2 ? PanelPort3 : n == 3 ? PanelPort4 : PanelPort5_8;
    row.Top = n == 1 ? PortRow2Top : n < 4 ? 4 : 4 + RowPitch * (n - 4);
    QFrame* panel = row.PortPanel;
    const int top = row.Top;

    row.LabelNr = NewControl<QLabel>(panel, "LabelNr" + number);
    row.LabelNr->setGeometry(4, top + 4, 20, 16);
    row.LabelNr->setText(number);
    row.LabelGerP = NewControl<QLabel>(panel, "LabelGerP" + number);
    row.LabelGerP->setGeometry(26, top + 4, 40, 16);
    row.LabelAdrP = NewControl<QLabel>(panel, "LabelAdrP" + number);
    row.LabelAdrP->setGeometry(68, top + 4, 40, 16);
    row.CoBoxFkt = NewControl<ComboBox>(panel, "CoBoxFkt" + number);
    row.CoBoxFkt->setGeometry(FunctionLeft, top, FunctionWidth, 22);
    // The description is updated second, because it depends on the new entry and on channel ticks
    // that CoBoxFkt1Change may just have cleared.
    row.CoBoxFkt->OnChange = [this, n](QWidget* sender) {
        CoBoxFkt1Change(sender);
        UpdateDescriptionEdit(n);
    };
    // Remembers the entry before the user changes it, so that CoBoxFkt1Change can tell a new
    // choice from the same one picked again. A single field serves all rows and has to be
    // refreshed whenever a box gets the focus.
    Events(row.CoBoxFkt).OnEnter = [this](QWidget* sender) {
        LastFunctionIndex = static_cast<ComboBox*>(sender)->currentIndex();
    };
    row.EditPortBez = NewControl<Edit>(panel, "EditPortBez" + number);
    row.EditPortBez->setGeometry(DescriptionLeft, top, DescriptionWidth, 22);
    row.EditPortBez->setMaxLength(20);
    row.EditPortBez->OnChange = [](QWidget*) { Mark(); };
    // Hidden below, yet it carries port.Nibble from LoadRow to StoreRow. Without the box that
    // value would have to be kept in another way.
    row.CoBoxBereich = NewControl<ComboBox>(panel, "CoBoxBereich" + number);
    row.CoBoxBereich->setGeometry(InvertLeft + 24, top, 40, 22);
    QStringList areas;
    for (int a = 0; a < static_cast<int>(AreaCount); ++a) {
        areas << QString::number(a);
    }
    row.CoBoxBereich->SetItems(areas);
    row.CoBoxBereich->SetItemIndex(0);
    row.CoBoxBereich->OnChange = [](QWidget*) { Mark(); };
    row.CoBoxBereich->hide();
    row.CBoxInvers = NewControl<CheckBox>(panel, "CBoxInvers" + number);
    row.CBoxInvers->setGeometry(InvertLeft, top + 3, 20, 18);
    row.CBoxInvers->OnClick = [](QWidget*) { Mark(); };

    row.PanelP = NewControl<QFrame>(panel, "PanelP" + number);
    row.PanelP->setGeometry(ChannelLeft, top, ChannelWidth, 24);
    row.CBoxNSL = NewControl<CheckBox>(row.PanelP, "CBoxNSL" + number);
    row.CBoxNSL->setGeometry(0, 3, 50, 18);
    row.CBoxNSL->OnClick = [this, n](QWidget*) {
        Mark();
        UpdateDescriptionEdit(n);
    };
    row.CBoxDTMF = NewControl<CheckBox>(row.PanelP, "CBoxDTMF" + number);
    row.CBoxDTMF->setGeometry(52, 3, 56, 18);
    row.CBoxDTMF->OnClick = [this, n](QWidget*) {
        Mark();
        UpdateDescriptionEdit(n);
    };
    row.CBoxHlpDsk = NewControl<CheckBox>(row.PanelP, "CBoxHlpDsk" + number);
    row.CBoxHlpDsk->setGeometry(HelpDeskLeft, 3, 70, 18);
    row.CBoxHlpDsk->OnClick = [this, n](QWidget*) {
        Mark();
        UpdateDescriptionEdit(n);
    };
    row.LabelTime = NewControl<QLabel>(row.PanelP, "LabelTime" + number);
    row.LabelTime->setGeometry(TimeLabelLeft, 4, 60, 16);
    row.LabelTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.EditPortZeit = NewControl<Edit>(row.PanelP, "EditPortZeit" + number);
    row.EditPortZeit->setGeometry(TimeEditLeft, 1, TimeEditWidth, 22);
    row.EditPortZeit->setMaxLength(4);
    row.EditPortZeit->OnChange = [](QWidget*) { Mark(); };
    Global_Fkt::InstallKeyFilter(row.EditPortZeit, Global_Fkt::KeyFilter::Digits);
    Events(row.EditPortZeit).OnExit = [this, n](QWidget* sender) {
        MainForm->GlobalFkt->CheckMaskEditDigitsOnly(static_cast<Edit*>(sender));
        // In row 1 of a kind 39 board a time left at 0 becomes 2 once an entry after the first is
        // chosen. CoBoxZAJ is null on other kinds, hence its test before the index is read.
        if (n == 0 && boardKind_ == ZajKind && CoBoxZAJ && CoBoxZAJ->currentIndex() > 0 &&
            Rows[0].EditPortZeit->text() == "0") {
            Rows[0].EditPortZeit->setText("2");
        }
    };

    row.PanelBereich = NewControl<QFrame>(panel, "PanelBereich" + number);
    row.PanelBereich->setGeometry(ChannelLeft, top, ChannelWidth, 40);
    row.LBereich = NewControl<QLabel>(row.PanelBereich, "LBereich" + number);
    row.LBereich->setGeometry(0, 3, 60, 16);
    for (int a = 0; a < static_cast<int>(AreaCount); ++a) {
        CheckBox* box = NewControl<CheckBox>(row.PanelBereich, QString("ChBoxP%1_%2").arg(n + 1).arg(a));
        box->setText(QString::number(a));
        // Eight boxes to a line: area 10 would be in column 2 of the second line, at x 62 + 29 * 2
        // = 120 and y 2 + 19 = 21.
        box->setGeometry(62 + 29 * (a % 8), 2 + 19 * (a / 8), 29, 18);
        box->OnClick = [](QWidget*) { Mark(); };
        row.ChBoxP[static_cast<std::size_t>(a)] = box;
    }
    row.PanelBereich->hide();
}

void TFrame_Ports::BuildQuittPanel(int k) {
    const QString suffix = k == 0 ? QString() : QString::number(k);
    QuittPanel& quitt = QuittPanels[static_cast<std::size_t>(k)];
    PortRow& row = Rows[static_cast<std::size_t>(k)];
    quitt.Panel = NewControl<QFrame>(row.PortPanel, "PanelQuittPort" + suffix);
    quitt.Panel->setGeometry(FunctionLeft, row.Top + 28, ChannelWidth, 24);
    quitt.RButtonPos = NewControl<QRadioButton>(quitt.Panel, "RButtonPos" + suffix);
    quitt.RButtonPos->setGeometry(0, 3, 50, 18);
    quitt.RButtonPos->setText("Pos");
    // Checked before the signal is connected, so building the panel does not run RButtonPosClick.
    // The two buttons share a parent, and Qt lets just one of them be checked.
    quitt.RButtonPos->setChecked(true);
    quitt.RButtonNeg = NewControl<QRadioButton>(quitt.Panel, "RButtonNeg" + suffix);
    quitt.RButtonNeg->setGeometry(52, 3, 50, 18);
    quitt.RButtonNeg->setText("Neg");
    quitt.LTimeQuittPortPos = NewControl<QLabel>(quitt.Panel, "LTimeQuittPortPos" + suffix);
    quitt.LTimeQuittPortPos->setGeometry(104, 4, 70, 16);
    quitt.EditTimeQuittPortPos = NewControl<Edit>(quitt.Panel, "EditTimeQuittPortPos" + suffix);
    quitt.EditTimeQuittPortPos->setGeometry(176, 1, 36, 22);
    quitt.EditTimeQuittPortPos->setMaxLength(3);
    quitt.LTimeQuittPortNeg = NewControl<QLabel>(quitt.Panel, "LTimeQuittPortNeg" + suffix);
    quitt.LTimeQuittPortNeg->setGeometry(216, 4, 120, 16);
    quitt.EditTimeQuittPortNeg = NewControl<Edit>(quitt.Panel, "EditTimeQuittPortNeg" + suffix);
    quitt.EditTimeQuittPortNeg->setGeometry(340, 1, 44, 22);
    quitt.EditTimeQuittPortNeg->setMaxLength(4);
    for (QRadioButton* button : {quitt.RButtonPos, quitt.RButtonNeg}) {
        // A change makes one button go off and the other on, and both emit toggled. Passing on the
        // one that goes on runs the handler once.
        connect(button, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on) {
                RButtonPosClick(k);
            }
        });
    }
    quitt.EditTimeQuittPortPos->OnChange = [this, k](QWidget*) { EditTimeQuittPortPosChange(k); };
    quitt.EditTimeQuittPortNeg->OnChange = [this, k](QWidget*) { EditTimeQuittPortNegChange(k); };
    for (Edit* edit : {quitt.EditTimeQuittPortPos, quitt.EditTimeQuittPortNeg}) {
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
    }
    quitt.Panel->hide();
}

void TFrame_Ports::ReadTexts() {
    for (QLabel* label : {LabelPorts, LabelBez, LabelBereich, LabelInvers, LabelFkt}) {
        // The object name doubles as the text key, so renaming one of these labels also changes
        // which text it gets.
        label->setText(Text(label->objectName().toStdString()));
    }
    txtGer_ = Text("Linie", "TxtGer");
    textAdr_ = Text("Linie", "TextAdr");
    labelTime_ = Text("LabelTime");
    strVerzoegerung_ = Text("StrVerzoegerung");
    labelWayBez_ = Text("LabelWayBez");
    msgBezError_ = Text("MsgBezError");
    strPortFktIntern_ = Text("StrPortFktIntern");
    for (const char* key : UnshownKeys) {
        Text(key);
    }
    for (PortRow& row : Rows) {
        row.LBereich->setText(Text("LabelBereich"));
        row.CBoxNSL->setText(Text("LabelNsl"));
        row.CBoxDTMF->setText(Text("LabelDtmf"));
        row.CBoxHlpDsk->setText(Text("LabelHlpdsk"));
        row.LabelTime->setText(labelTime_);
        row.PanelBereich->move(row.PanelBereich->x(), row.PanelP->y());
    }
    ChBoxAlSim->setText(Text("LabelAlSim"));
    for (QuittPanel& quitt : QuittPanels) {
        quitt.RButtonPos->setText(Text("RButtonPos"));
        quitt.RButtonNeg->setText(Text("RButtonNeg"));
        quitt.LTimeQuittPortPos->setText(Text("LabelTime2"));
        quitt.LTimeQuittPortNeg->setText(Text("MIWTxtNegQuitt"));
    }
}

// Builds the entries and their codes in step, leaving out what this device does not offer. An
// index therefore has no fixed meaning: index 5 is code 6 on the base unit but code 11 on other
// boards.
void TFrame_Ports::FillFunctionEntries() {
    QStringList entries;
    FunctionCodes.clear();
    for (const FunctionEntry& entry : FunctionEntries) {
        if (Offered(entry.When, boardKind_)) {
            entries << Text(entry.Key);
            FunctionCodes.push_back(entry.Code);
        }
    }
    // Function 1 gets a code but no visible entry. It has to stay last, because LoadRow adds the
    // missing item at the end and selects it by FunctionCodeCount - 1. With the six entries that
    // are always offered, its index is 6 and the count 7.
    FunctionCodes.push_back(CodeIntern);
    FunctionCodeCount = static_cast<int>(FunctionCodes.size());
    for (PortRow& row : Rows) {
        row.CoBoxFkt->SetItems(entries);
        row.CoBoxFkt->SetItemIndex(0);
    }
}

// Notes for each area whether a line of kind 2 or 4 belongs to it, and whether a line with FlagC
// set does. CoBoxFkt1Change uses the first set for functions 3 and 11 and the second for function
// 4. Lines whose group key is outside the table are passed over.
void TFrame_Ports::FindAreaAvailability() {
    for (const LineEntry& line : MainForm->WorkingImage.LineTable) {
        if (line.GroupKey < 0 || line.GroupKey >= static_cast<int>(AreaCount)) {
            continue;
        }
        const auto area = static_cast<std::size_t>(line.GroupKey);
        if (line.Kind == 2 || line.Kind == 4) {
            AreaOfArmingLine[area] = true;
        }
        if (line.FlagC != 0) {
            AreaOfReadyLine[area] = true;
        }
    }
    for (PortRow& row : Rows) {
        for (std::size_t a = 0; a < AreaCount; ++a) {
            row.ChBoxP[a]->setEnabled(AreaOfArmingLine[a]);
        }
    }
}

void TFrame_Ports::ApplyKindLayout() {
    switch (boardKind_) {
    case BaseUnitKind:
        // The second argument is an index into the whole port table, so the frames work on records
        // 0 and 1 and not on an offset from this page's first port. On other board kinds both
        // pointers stay null, which the users of the frames test.
        FrameSum1 = new TFrameSumStoerP(this, 0);
        FrameSum1->setObjectName("FrameSum1");
        FrameSum1->move(549, PanelPort1_2->y() + 20);
        FrameSum2 = new TFrameSumStoerP(this, 1);
        FrameSum2->setObjectName("FrameSum2");
        FrameSum2->move(549, FrameSum1->y() + 150);
        FrameSum1->hide();
        FrameSum2->hide();
        break;
    case DavKind:
        LayoutDav();
        break;
    case Miw1Kind:
    case Miw3Kind:
        LayoutMiw();
        break;
    case ZajKind:
        LayoutZaj();
        break;
    default:
        break;
    }
}

// The description takes the place of the hidden function box and becomes 20 wider. CoBoxFkt1Change
// leaves this position alone for fixed-role boards with function 0.
void TFrame_Ports::MoveDescriptionsLeft() {
    LabelFkt->hide();
    LabelBez->move(FunctionLeft, LabelBez->y());
    for (PortRow& row : Rows) {
        row.CoBoxFkt->hide();
        row.EditPortBez->setGeometry(FunctionLeft, row.Top, DescriptionWidth + 20, 22);
    }
}

// Sets the starting layout, with the inversion boxes hidden. ApplyFeatureOptions follows after
// loading and shows the relay controls when DavRelayFunction is set.
void TFrame_Ports::LayoutDav() {
    for (PortRow& row : Rows) {
        row.CBoxDTMF->hide();
        row.EditPortZeit->hide();
        row.LabelTime->hide();
    }
    Rows[0].PanelP->hide();
    Rows[1].PanelP->hide();
    for (int n = 0; n < 3; ++n) {
        Rows[static_cast<std::size_t>(n)].CBoxInvers->hide();
    }
    LabelInvers->hide();
    if (MainForm->WorkingOptionBlock.DavRelayFunction == 0) {
        for (int n = 0; n < 2; ++n) {
            Rows[static_cast<std::size_t>(n)].CBoxNSL->hide();
            Rows[static_cast<std::size_t>(n)].CBoxHlpDsk->hide();
        }
    }
    MoveDescriptionsLeft();
    // Default texts, set before the records are loaded: LoadRow keeps them when a fixed-role board
    // has no stored description.
    Rows[0].EditPortBez->setText(Text("DefautTxtStörung"));
    Rows[1].EditPortBez->setText(Text("DefautTxtQuittung"));
    Rows[2].EditPortBez->setText(Text("DefautTxtFernschalten"));
}

void TFrame_Ports::LayoutMiw() {
    const ConfigImage& image = MainForm->WorkingImage;
    const BoardRange range = BoardRangeOfPage();
    const int ackPorts = boardKind_ == Miw1Kind ? 1 : 3;
    for (int k = 0; k < ackPorts; ++k) {
        // Each acknowledgement port goes with the first of three lines. With FirstLine 13 the
        // ports look at line indexes 12, 15 and 18. If that line is not selected, the row's
        // description and panel are disabled, and LoadQuittPanel then skips the panel.
        const int line = range.FirstLine - 1 + 3 * k;
        const bool enabled =
            line >= 0 && line < static_cast<int>(LineCount) && image.LineTable[line].LineSelect != 0;
        PortRow& row = Rows[static_cast<std::size_t>(k)];
        QuittPanel& quitt = QuittPanels[static_cast<std::size_t>(k)];
        row.EditPortBez->setEnabled(enabled);
        for (QWidget* control : std::initializer_list<QWidget*>{
                 quitt.Panel, quitt.RButtonPos, quitt.RButtonNeg, quitt.EditTimeQuittPortPos,
                 quitt.EditTimeQuittPortNeg, quitt.LTimeQuittPortPos, quitt.LTimeQuittPortNeg}) {
            control->setEnabled(enabled);
        }
        row.LabelGerP->setEnabled(enabled);
        row.LabelAdrP->setEnabled(enabled);
        row.LabelNr->setText(Text("TxtBMA") + " " + QString::number(k + 1));
        row.LabelNr->resize(60, 16);
        row.LabelGerP->move(FunctionLeft, row.LabelGerP->y());
        row.LabelAdrP->move(FunctionLeft + 42, row.LabelAdrP->y());
        quitt.Panel->show();
    }
    for (PortRow& row : Rows) {
        row.CBoxDTMF->hide();
        row.EditPortZeit->hide();
        row.LabelTime->hide();
        row.CoBoxFkt->hide();
    }
    for (int n = 0; n < 3; ++n) {
        Rows[static_cast<std::size_t>(n)].PanelP->hide();
        Rows[static_cast<std::size_t>(n)].PanelBereich->hide();
    }
    Rows[1].CBoxHlpDsk->hide();
    Rows[1].CBoxInvers->hide();
    Rows[2].CBoxInvers->hide();
    LabelFkt->hide();
    for (PortRow& row : Rows) {
        row.CBoxInvers->move(Right(row.EditPortBez) + 6, row.CBoxInvers->y());
    }
    // Row 2 shares its panel with row 1, so on the board with one acknowledgement port its
    // controls have to be hidden one by one.
    if (boardKind_ == Miw1Kind) {
        PortRow& second = Rows[1];
        for (QWidget* control :
             std::initializer_list<QWidget*>{second.PanelBereich, second.EditPortBez, second.LabelAdrP,
                                             second.LabelGerP, second.LabelNr}) {
            control->hide();
        }
    }
}

void TFrame_Ports::LayoutZaj() {
    Rows[0].PanelP->hide();
    Rows[1].PanelP->hide();
    for (int n = 0; n < 4; ++n) {
        Rows[static_cast<std::size_t>(n)].CBoxInvers->hide();
    }
    LabelInvers->hide();
    MoveDescriptionsLeft();
    Rows[2].PanelP->show();
    Rows[3].PanelP->show();
    for (int n = 0; n < 2; ++n) {
        PortRow& row = Rows[static_cast<std::size_t>(n)];
        row.CBoxDTMF->hide();
        row.CBoxNSL->hide();
        row.CBoxHlpDsk->hide();
    }
    Rows[0].EditPortZeit->hide();
    Rows[0].LabelTime->hide();
    Rows[0].EditPortBez->setText(Text("DefautTxtQuittung") + " (R)");
    Rows[1].EditPortBez->setText(Text("DefautTxtStörung") + " (ST)");
    Rows[2].EditPortBez->setText(Text("DefautTxtFernschalten") + " (F)");
    Rows[3].EditPortBez->setText(Text("DefautTxtFernschalten") + " (F2)");
    // The null test keeps a second call from making another box. Its parent, the PanelP of row 1,
    // is hidden above and shown again when CoBoxFkt1Change handles function 0.
    if (!CoBoxZAJ) {
        CoBoxZAJ = NewControl<ComboBox>(Rows[0].PanelP, "CoBoxZAJ");
        CoBoxZAJ->setGeometry(1, 1, 170, 20);
        QStringList entries;
        for (const char* key : ZajKeys) {
            entries << Text(key);
        }
        CoBoxZAJ->SetItems(entries);
        CoBoxZAJ->SetItemIndex(0);
        CoBoxZAJ->OnChange = [this](QWidget*) { CoBoxZAJChange(); };
    }
}

void TFrame_Ports::UpdateAddressLabels() {
    const bool continuous = MainForm->WorkingImage.SystemSettings.Ubertragung != 0;
    for (int n = 0; n < RowCount; ++n) {
        // With Ubertragung set the addresses run on through the whole table: the first row of a
        // board that starts at port 9 shows 8 + 0 + 1 = 9. Otherwise the rows of a board count
        // from 1.
        const int address = continuous ? firstPortIndex_ + n + 1 : n + 1;
        Rows[static_cast<std::size_t>(n)].LabelAdrP->setText(textAdr_ + QString::number(address));
    }
}

// Has to follow loading, since the area panels depend on the function of each row and
// SetUpAlarmSimulation reads the NSL tick of row 3. The clearing of area boxes comes last, when it
// is settled which panels show.
void TFrame_Ports::ApplyFeatureOptions() {
    if (boardKind_ == DavKind) {
        const bool relay = MainForm->WorkingOptionBlock.DavRelayFunction != 0;
        for (int n = 0; n < 2; ++n) {
            PortRow& row = Rows[static_cast<std::size_t>(n)];
            row.PanelP->setVisible(relay);
            row.CBoxNSL->setVisible(relay);
            row.CBoxHlpDsk->setVisible(relay);
        }
        LabelInvers->setVisible(relay);
        for (int n = 0; n < 3; ++n) {
            Rows[static_cast<std::size_t>(n)].CBoxInvers->setVisible(relay);
        }
    }
    if (boardKind_ == DavKind || IsAckBoard()) {
        SetUpAlarmSimulation();
    }
    for (int n = 0; n < RowCount; ++n) {
        const int code = FunctionCodeOfRow(n);
        if (code == 3 || code == 4 || code == CodeSiren) {
            Rows[static_cast<std::size_t>(n)].PanelBereich->setVisible(AreasOption());
        }
    }
    ClearDisabledAreaBoxes();
}

void TFrame_Ports::ClearDisabledAreaBoxes() {
    for (PortRow& row : Rows) {
        // isVisibleTo(this) asks whether the panel would show once the page does. isVisible()
        // would be false while the page is still being constructed, and the panels would all be
        // skipped.
        if (!row.PanelBereich->isVisibleTo(this)) {
            continue;
        }
        for (CheckBox* box : row.ChBoxP) {
            if (!box->isEnabled()) {
                box->SetChecked(false);
            }
        }
    }
}

// ---- Function change

int TFrame_Ports::FunctionCodeOfRow(int row) const {
    // -1 means that no entry is chosen, as LoadRow leaves it for a stored code the box does not
    // offer. StoreRow then keeps the code in the record.
    const int index = Rows[static_cast<std::size_t>(row)].CoBoxFkt->currentIndex();
    return index >= 0 && index < FunctionCodeCount ? FunctionCodes[static_cast<std::size_t>(index)] : -1;
}

// Leaving function 6 empties the summary fields in the record at once, not when the page is
// stored, because TransferData(1) follows the clearing; a locked configuration is left as it is.
// Rows after the second have no frame. For row 1 the space the frame needed is given back by
// moving row 2 up to 80.
void TFrame_Ports::ClearSumFrame(int row) {
    TFrameSumStoerP* frame = row == 0 ? FrameSum1 : row == 1 ? FrameSum2 : nullptr;
    if (frame) {
        frame->hide();
        frame->ClearAll();
        frame->TransferData(1);
    }
    if (row == 0) {
        SetPort2RowTop(PortRow2Top);
    }
}

// Moves row 2 with everything attached to it and then stacks the panels below again, from top to
// bottom, as each takes its place from the one above. For y 285 the first panel becomes 285 + 60 =
// 345 high, for 80 it is 140.
void TFrame_Ports::SetPort2RowTop(int y) {
    PortRow& row = Rows[1];
    // Must be kept current, because CoBoxFkt1Change and CreatePowerDownControls place controls by
    // it later.
    row.Top = y;
    PanelPort1_2->resize(PanelPort1_2->width(), y + 60);
    for (QLabel* label : {row.LabelNr, row.LabelGerP, row.LabelAdrP}) {
        label->move(label->x(), y + 4);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{row.CoBoxFkt, row.EditPortBez, row.PanelP}) {
        control->move(control->x(), y);
    }
    row.CBoxInvers->move(row.CBoxInvers->x(), y + 3);
    // The areas lie under PanelP while that is shown, as for function 11, and otherwise take its
    // line.
    row.PanelBereich->move(row.PanelBereich->x(), row.PanelP->isVisibleTo(this) ? y + 24 : y);
    if (row.PowerDownPathBox) {
        row.PowerDownPathBox->move(row.PowerDownPathBox->x(), y);
    }
    QuittPanels[1].Panel->move(QuittPanels[1].Panel->x(), y + 28);
    if (FrameSum2) {
        FrameSum2->move(FrameSum2->x(), PanelPort1_2->y() + y);
    }
    PanelPort3->move(0, Bottom(PanelPort1_2));
    PanelPort4->move(0, Bottom(PanelPort3));
    PanelPort5_8->move(0, Bottom(PanelPort4));
}

// Fits one row to its function; called for the user's choice and for each loaded row. It drops the
// summary frame unless function 6 is chosen, arranges the panels by code, creates or frees the
// controls of function 8, and finally resets the values when the user picked something new. The
// row is found by its box, and a sender that is no function box is ignored.
void TFrame_Ports::CoBoxFkt1Change(QWidget* sender) {
    const auto found = std::find_if(Rows.begin(), Rows.end(),
                                    [sender](const PortRow& row) { return row.CoBoxFkt == sender; });
    if (found == Rows.end()) {
        return;
    }
    const int n = static_cast<int>(found - Rows.begin());
    PortRow& row = *found;
    Mark();
    row.LabelTime->setText(labelTime_);
    row.LabelTime->setToolTip(QString());
    const int index = row.CoBoxFkt->currentIndex();
    const int code = FunctionCodeOfRow(n);
    // Without a chosen entry the code is -1, and the row keeps its present layout.
    if (code < 0 || code > 13) {
        return;
    }
    if (code == CodeQuitt || code == 9) {
        LastFunctionIndex = index;
        return;
    }
    if (code != CodeSum) {
        ClearSumFrame(n);
    }
    const bool fixedLayout = IsFixedRoleBoard();
    row.PanelBereich->hide();
    switch (code) {
    case CodeDefault: {
        bool shown = true;
        if (IsAckBoard()) {
            shown = false;
            if (boardKind_ == Miw3Kind) {
                // On this board row 2 goes to 90 instead of 80, further below the acknowledgement
                // panel that lies 28 under row 1. For row 1 ClearSumFrame has just set it to 80,
                // so this has to come after it.
                SetPort2RowTop(90);
            }
        } else if (boardKind_ == DavKind && n < 2 && MainForm->WorkingOptionBlock.DavRelayFunction == 0) {
            shown = false;
        } else if (boardKind_ == ZajKind && n == 1) {
            shown = false;
        }
        row.PanelP->setVisible(shown);
        // Takes back what functions 8, 10 and 11 hide, move or disable, so that a return to
        // function 0 gives the standard row. Fixed-role boards are left out because their layout
        // methods decided about these controls.
        if (!fixedLayout) {
            row.CBoxNSL->show();
            row.CBoxDTMF->show();
            row.CBoxHlpDsk->move(HelpDeskLeft, row.CBoxHlpDsk->y());
            row.LabelTime->move(TimeLabelLeft, row.LabelTime->y());
            row.EditPortZeit->move(TimeEditLeft, row.EditPortZeit->y());
            row.EditPortZeit->setEnabled(true);
        }
        break;
    }
    case 2:
    case 5:
    case 13:
    case CodeIntern:
        row.PanelP->hide();
        break;
    case 3:
    case 4:
    case CodeSiren: {
        row.PanelP->setVisible(code == CodeSiren);
        if (code == CodeSiren) {
            row.CBoxNSL->hide();
            row.CBoxDTMF->hide();
        }
        // Function 11 keeps PanelP for its time, so the areas go 24 lower; functions 3 and 4 hide
        // that panel and put the areas in its line.
        row.PanelBereich->move(row.PanelBereich->x(), code == CodeSiren ? row.Top + 24 : row.Top);
        row.PanelBereich->setVisible(AreasOption());
        const auto& available = code == 4 ? AreaOfReadyLine : AreaOfArmingLine;
        for (std::size_t a = 0; a < AreaCount; ++a) {
            row.ChBoxP[a]->setEnabled(available[a]);
        }
        break;
    }
    case CodeSum:
        row.PanelP->hide();
        if (n == 0 && FrameSum1) {
            FrameSum1->show();
            // Makes room for the first summary frame, which starts beside row 1 and reaches far
            // below it. ClearSumFrame takes the row back to 80.
            SetPort2RowTop(285);
        } else if (n == 1 && FrameSum2) {
            FrameSum2->show();
        }
        break;
    case CodePowerDown:
    case CodeAlarmBox:
        row.PanelP->show();
        row.CBoxNSL->hide();
        row.CBoxDTMF->hide();
        row.CBoxHlpDsk->move(0, row.CBoxHlpDsk->y());
        row.LabelTime->move(72, row.LabelTime->y());
        row.EditPortZeit->move(136, row.EditPortZeit->y());
        // The time is fixed for these two functions: ResetPortForFunction puts in 3 for function 8
        // and 0 for function 10.
        row.EditPortZeit->setEnabled(false);
        break;
    case CodeNak:
        row.PanelP->hide();
        // A used port needs a description to pass CheckDescriptions, so an empty one starts with
        // the name of the function.
        if (row.EditPortBez->text().isEmpty()) {
            row.EditPortBez->setText(row.CoBoxFkt->currentText());
        }
        break;
    default:
        break;
    }
    if (code == CodePowerDown) {
        // Comes before the description is placed, because that starts at the right edge of the new
        // path box and shrinks to 137 to leave room for it.
        CreatePowerDownControls(n);
        row.EditPortBez->setGeometry(Right(row.PowerDownPathBox) + 2, row.Top, 137, 22);
        LabelBez->setText(labelWayBez_);
    } else {
        FreePowerDownControls(n);
        if (!(code == CodeDefault && fixedLayout)) {
            row.EditPortBez->setGeometry(DescriptionLeft, row.Top, DescriptionWidth, 22);
        }
    }
    // Values are reset for a new choice by the user. Picking the same entry again, a change made
    // with tracking off and a revert all keep what the row holds.
    if (index != LastFunctionIndex && MainForm->ChangeTracking && !MainForm->Reverting) {
        ResetPortForFunction(n, code);
    }
    LastFunctionIndex = index;
}

// Each control is tested by itself, so a repeated call makes nothing twice and keeps the text
// already entered. Label and edit follow the right edge of EditPortZeit, which CoBoxFkt1Change
// must have moved before. The path box belongs to the port panel and not to PanelP, because it
// stands beside the function box.
void TFrame_Ports::CreatePowerDownControls(int n) {
    PortRow& row = Rows[static_cast<std::size_t>(n)];
    const QString number = QString::number(n);
    if (!row.PowerDownLabel) {
        row.PowerDownLabel = NewControl<QLabel>(row.PanelP, "NLabel" + number);
        row.PowerDownLabel->setText(strVerzoegerung_);
        row.PowerDownLabel->setGeometry(Right(row.EditPortZeit) + 6, 4, 80, 16);
        row.PowerDownLabel->show();
    }
    if (!row.PowerDownEdit) {
        row.PowerDownEdit = NewControl<Edit>(row.PanelP, "EditFeld" + number);
        row.PowerDownEdit->setText("0");
        row.PowerDownEdit->setMaxLength(3);
        row.PowerDownEdit->setGeometry(Right(row.PowerDownLabel) + 4, 1, row.EditPortZeit->width(), 22);
        row.PowerDownEdit->OnChange = [](QWidget*) { Mark(); };
        Global_Fkt::InstallKeyFilter(row.PowerDownEdit, Global_Fkt::KeyFilter::Digits);
        Events(row.PowerDownEdit).OnExit = [this](QWidget*) { RuntimeEditExit(); };
        row.PowerDownEdit->show();
    }
    if (!row.PowerDownPathBox) {
        row.PowerDownPathBox = NewControl<ComboBox>(row.PortPanel, "CoBox" + number);
        row.PowerDownPathBox->SetItems({pathNames_[0], pathNames_[1]});
        row.PowerDownPathBox->SetItemIndex(0);
        row.PowerDownPathBox->setGeometry(Right(row.CoBoxFkt) + 2, row.Top, 50, 22);
        row.PowerDownPathBox->OnChange = [](QWidget*) { Mark(); };
        row.PowerDownPathBox->show();
    }
}

// The pointers must become null: StoreRow takes them as the sign that function 8 is chosen and
// writes 0 to Fn8Value and Fn8Flag without them. Deleting a null pointer does nothing, so other
// functions can call this freely.
void TFrame_Ports::FreePowerDownControls(int n) {
    PortRow& row = Rows[static_cast<std::size_t>(n)];
    delete row.PowerDownLabel;
    delete row.PowerDownEdit;
    delete row.PowerDownPathBox;
    row.PowerDownLabel = nullptr;
    row.PowerDownEdit = nullptr;
    row.PowerDownPathBox = nullptr;
}

// Changes the controls alone; the record follows with StoreRow. Function 8 starts with a time of
// 3, the others with 0.
void TFrame_Ports::ResetPortForFunction(int n, int code) {
    PortRow& row = Rows[static_cast<std::size_t>(n)];
    row.EditPortZeit->setText(code == CodePowerDown ? "3" : "0");
    for (CheckBox* box : {row.CBoxNSL, row.CBoxDTMF, row.CBoxHlpDsk, row.CBoxInvers}) {
        box->SetChecked(false);
    }
    for (CheckBox* box : row.ChBoxP) {
        box->SetChecked(false);
    }
}

// One handler for all edits made at run time, so it goes through them all instead of asking for
// the sender. A delay of function 8 may stay 0, while ZajEdit turns 0 into 240 without a message;
// text that is no number brings the message in both cases.
void TFrame_Ports::RuntimeEditExit() {
    for (PortRow& row : Rows) {
        if (row.PowerDownEdit && !NumberText(row.PowerDownEdit->text())) {
            Dialogs::ShowMessage(MainForm->GlobalFkt->MsgOnlyNumeric);
            row.PowerDownEdit->setText("0");
        }
    }
    if (ZajEdit) {
        if (ZajEdit->text() == "0") {
            ZajEdit->setText("240");
        } else if (!NumberText(ZajEdit->text())) {
            Dialogs::ShowMessage(MainForm->GlobalFkt->MsgOnlyNumeric);
            ZajEdit->setText("240");
        }
    }
}

// ---- Load and store

void TFrame_Ports::LoadData() {
    // Loading takes two passes: the first fills the controls from the records, the second lays out
    // each row by the function now chosen. The Fn8 values come after CoBoxFkt1Change, because that
    // call creates the two controls that receive them.
    const int rows = RowsLoaded();
    for (int n = 0; n < rows; ++n) {
        LoadRow(n);
    }
    for (int n = 0; n < rows; ++n) {
        PortRow& row = Rows[static_cast<std::size_t>(n)];
        CoBoxFkt1Change(row.CoBoxFkt);
        UpdateDescriptionEdit(n);
        const PortEntry& port = Record(n);
        if (row.PowerDownEdit) {
            row.PowerDownEdit->setText(QString::number(port.Fn8Value));
        }
        if (row.PowerDownPathBox) {
            row.PowerDownPathBox->SetItemIndex(port.Fn8Flag);
        }
    }
    // Waits for the function handlers, which decide whether a frame shows. A hidden frame keeps
    // the zeros from ClearSumFrame.
    for (TFrameSumStoerP* frame : {FrameSum1, FrameSum2}) {
        if (frame && frame->isVisibleTo(this)) {
            frame->TransferData(0);
        }
    }
    // Both rules come last: CoBoxFkt1Change shows panels and enables area boxes by function and
    // would undo them.
    ApplyKind37Rule();
    DisableAreasTakenByLines();
}

void TFrame_Ports::LoadRow(int n) {
    PortRow& row = Rows[static_cast<std::size_t>(n)];
    const PortEntry& port = Record(n);
    const std::string_view description = TextOf(port.Text);
    if (!IsFixedRoleBoard() || !description.empty()) {
        row.EditPortBez->setText(QString::fromStdString(Cp1252ToUtf8(description)));
    }
    row.CoBoxBereich->SetItemIndex(port.Nibble);
    row.CBoxInvers->SetChecked(port.FlagA != 0);

    if (port.Function == CodeIntern) {
        // Added at most once: with six entries and a count of 7 the item gets index 6, and the
        // next load finds seven items. The box is then disabled, so function 1 can be seen but
        // neither chosen nor left by hand.
        if (row.CoBoxFkt->count() < FunctionCodeCount) {
            row.CoBoxFkt->addItem(strPortFktIntern_);
        }
        row.CoBoxFkt->SetItemIndex(FunctionCodeCount - 1);
        row.CoBoxFkt->setEnabled(false);
    } else {
        // The search stops before the last code, which is function 1 and was handled above. A code
        // the box does not offer gives -1, an empty choice.
        const auto code = std::find(FunctionCodes.begin(), FunctionCodes.end() - 1, port.Function);
        row.CoBoxFkt->SetItemIndex(
            code == FunctionCodes.end() - 1 ? -1 : static_cast<int>(code - FunctionCodes.begin()));
        row.CoBoxFkt->setEnabled(!AlarmBoxMode());
    }

    if (HasQuittPanel(n)) {
        LoadQuittPanel(n);
    } else if (boardKind_ == ZajKind && n == 0) {
        const auto mode = std::find(std::begin(ZajCodes), std::end(ZajCodes), port.Fn7Mode);
        CoBoxZAJ->SetItemIndex(mode == std::end(ZajCodes) ? -1
                                                          : static_cast<int>(mode - std::begin(ZajCodes)));
        // Set before CoBoxZAJChange, which keeps the time when the chosen code equals the one in
        // the record. ZajEdit can be filled only afterwards, as that call creates it for code 4
        // and frees it for the others.
        row.EditPortZeit->setText(QString::number(port.Time));
        CoBoxZAJChange();
        if (ZajEdit) {
            ZajEdit->setText(QString::number(port.Fn7Value));
        }
    } else {
        row.EditPortZeit->setText(QString::number(port.Time));
    }

    const bool davWithoutRelay =
        boardKind_ == DavKind && n < 2 && MainForm->WorkingOptionBlock.DavRelayFunction == 0;
    // Without the relay function the two boxes are not shown, so they are unticked here and
    // StoreRow writes 0 for them.
    row.CBoxNSL->SetChecked(!davWithoutRelay && port.Opt1 != 0);
    row.CBoxHlpDsk->SetChecked(!davWithoutRelay && port.Opt3 != 0);
    row.CBoxDTMF->SetChecked(port.Opt2 != 0);
    if (port.Function == 3 || port.Function == 4 || port.Function == CodeSiren) {
        for (std::size_t a = 0; a < AreaCount; ++a) {
            row.ChBoxP[a]->SetChecked(port.Mask[a] != 0);
        }
    }
    if (n == 2 && (boardKind_ == DavKind || IsAckBoard()) && AlarmSimulationOn()) {
        ChBoxAlSim->SetChecked(port.FeatureBit != 0);
    }
}

void TFrame_Ports::LoadQuittPanel(int n) {
    QuittPanel& quitt = QuittPanels[static_cast<std::size_t>(n)];
    if (!quitt.Panel->isEnabled()) {
        return;
    }
    const PortEntry& port = Record(n);
    // Both values at 0 count as not yet set and give 2 and 240; one value other than 0 is enough
    // to take the numbers from the record. The polarity is set after the times, because the
    // handler it can start looks at them.
    const bool defaults = port.Time == 0 && port.Fn7Value == 0;
    quitt.EditTimeQuittPortPos->setText(defaults ? QString("2") : QString::number(port.Time));
    quitt.EditTimeQuittPortNeg->setText(defaults ? QString("240") : QString::number(port.Fn7Value));
    (port.Fn7Mode == 0 ? quitt.RButtonPos : quitt.RButtonNeg)->setChecked(true);
}

// Covers portCount_ rows, which can be fewer than were loaded. The description check has to stay
// at the end: it reads the records just written, and a summary frame sets StoreError to false when
// it stores, which would wipe out the check's result.
void TFrame_Ports::StoreData() {
    for (int n = 0; n < portCount_; ++n) {
        StoreRow(n);
    }
    if (FrameSum1 && FrameSum1->isVisibleTo(this)) {
        FrameSum1->TransferData(1);
    }
    if (FrameSum2 && FrameSum2->isVisibleTo(this) && !MainForm->StoreError) {
        FrameSum2->TransferData(1);
    }
    if (CheckDescriptions()) {
        MainForm->StoreError = true;
    }
}

void TFrame_Ports::StoreRow(int n) {
    PortRow& row = Rows[static_cast<std::size_t>(n)];
    PortEntry& port = Record(n);
    port.PortNumber = firstPortIndex_ + n;
    // Back to Windows-1252, the encoding LoadRow decodes, in which a character takes one byte.
    SetText(port.Text, Utf8ToCp1252(row.EditPortBez->text().toStdString()));
    // Cleared before the branches below fill what applies to the row. The plain branch does not
    // write Fn7Value, so a former value would otherwise stay.
    port.Time = 0;
    port.Fn7Value = 0;
    port.Nibble = std::max(0, row.CoBoxBereich->currentIndex());
    port.FlagA = row.CBoxInvers->Checked() ? 1 : 0;
    port.Fn8Value = row.PowerDownEdit ? NumberOr0(row.PowerDownEdit->text()) : 0;
    port.Fn8Flag = row.PowerDownPathBox ? std::max(0, row.PowerDownPathBox->currentIndex()) : 0;
    // Function 7 is no entry of the function box, so an acknowledgement board has to set it here.
    if (IsAckBoard()) {
        port.Function = CodeQuitt;
    } else if (const int code = FunctionCodeOfRow(n); code >= 0) {
        port.Function = code;
    }
    if (HasQuittPanel(n)) {
        StoreQuittPanel(n);
    } else if (boardKind_ == ZajKind && n == 0) {
        port.Fn7Mode = CoBoxZAJ->currentIndex() >= 0 ? ZajCodes[CoBoxZAJ->currentIndex()] : port.Fn7Mode;
        port.Time = NumberOr0(row.EditPortZeit->text());
        // Codes 2 and 4 need a time, so 0 is raised to 2; the check when leaving the edit does not
        // cover a time that was never visited. For code 3 a 0 is stored as it is.
        if ((port.Fn7Mode == 2 || port.Fn7Mode == 4) && port.Time == 0) {
            port.Time = 2;
        }
        if (ZajEdit) {
            port.Fn7Value = NumberOr0(ZajEdit->text());
        }
    } else {
        port.Time = NumberOr0(row.EditPortZeit->text());
        port.Opt1 = row.CBoxNSL->Checked() ? 1 : 0;
    }
    port.Opt2 = row.CBoxDTMF->Checked() ? 1 : 0;
    port.Opt3 = row.CBoxHlpDsk->Checked() ? 1 : 0;
    if (n == 2 && (boardKind_ == DavKind || IsAckBoard()) && AlarmSimulationOn()) {
        port.FeatureBit = ChBoxAlSim->Checked() ? 1 : 0;
    }
    if (port.Function == 3 || port.Function == 4 || port.Function == CodeSiren) {
        // The area panel is hidden without the areas option and the user cannot tick anything, so
        // area 0 is made part of the mask.
        if (!AreasOption()) {
            row.ChBoxP[0]->SetChecked(true);
        }
        for (std::size_t a = 0; a < AreaCount; ++a) {
            port.Mask[a] = row.ChBoxP[a]->Checked() ? 1 : 0;
        }
    }
    // Decided by the controls, not by the record. An unused port gives up its board with all four
    // fields at 0; since the first used port also has index 0, Assigned tells the two apart.
    const bool inUse = RowInUse(n);
    port.BoardSlot = inUse ? boardNumber_ : 0;
    port.BoardType = inUse ? StoredBoardType() : 0;
    port.IndexInBoard = inUse ? n : 0;
    port.Assigned = inUse ? 1 : 0;
}

// Index 0 is function 0 on all boards, so a larger index means a real function, and -1 counts as
// none. One channel tick is enough even with function 0, and on a fixed-role board the answer is
// true for all rows.
bool TFrame_Ports::RowInUse(int n) const {
    const PortRow& row = Rows[static_cast<std::size_t>(n)];
    return row.CBoxNSL->Checked() || row.CBoxDTMF->Checked() || row.CBoxHlpDsk->Checked() ||
           row.CoBoxFkt->currentIndex() > 0 || IsFixedRoleBoard();
}

// The record of a port not in use is not stored, so its description is editable only while the
// port is in use; a description the user's change would drop is cleared where it is seen.
void TFrame_Ports::UpdateDescriptionEdit(int n) {
    if (IsFixedRoleBoard()) { // every port of such a board is stored
        return;
    }
    Edit* edit = Rows[static_cast<std::size_t>(n)].EditPortBez;
    const bool inUse = RowInUse(n);
    // The test of isEnabled() limits the clearing to the moment the port goes out of use. With
    // tracking off or during a revert the text stays.
    if (!inUse && edit->isEnabled() && MainForm->ChangeTracking && !MainForm->Reverting) {
        edit->clear();
    }
    edit->setEnabled(inUse);
}

void TFrame_Ports::StoreQuittPanel(int n) {
    const QuittPanel& quitt = QuittPanels[static_cast<std::size_t>(n)];
    PortEntry& port = Record(n);
    // With Pos chosen RButtonPosClick has set both times to 0, so the record gets 0, 0 and mode 0.
    port.Time = NumberOr0(quitt.EditTimeQuittPortPos->text());
    port.Fn7Value = NumberOr0(quitt.EditTimeQuittPortNeg->text());
    port.Fn7Mode = quitt.RButtonNeg->isChecked() ? 1 : 0;
}

// Looks at the records, so StoreRow must have run. It stops at the first used port without a
// description and names it by its row counted from 1: index 2 is reported as 3. True means that an
// error was found.
bool TFrame_Ports::CheckDescriptions() {
    for (int n = 0; n < portCount_; ++n) {
        const PortEntry& port = Record(n);
        if (port.BoardType != 0 && TextOf(port.Text).empty()) {
            Dialogs::ShowMessage(QString::number(n + 1) + ": " + msgBezError_);
            return true;
        }
    }
    return false;
}

void TFrame_Ports::ApplyKind37Rule() {
    // On a kind 37 board the description remains the one thing to edit; the function box still
    // shows but is locked.
    if (boardKind_ != RujBydKind) {
        return;
    }
    LabelInvers->hide();
    for (PortRow& row : Rows) {
        row.CoBoxFkt->setEnabled(false);
        row.PanelP->hide();
        row.PanelBereich->hide();
        row.CBoxInvers->hide();
    }
}

// Takes away the areas that lines of kind 2 or 4 on a board of type 6 already use; KindTable
// records that type for kind 37. The boxes are disabled in all rows, whatever function a row has
// at the time.
void TFrame_Ports::DisableAreasTakenByLines() {
    const ConfigImage& image = MainForm->WorkingImage;
    const bool virtualLines = image.SystemSettings.MeldgartLock != 0;
    for (const LineEntry& line : image.LineTable) {
        if ((line.Kind != 2 && line.Kind != 4) || line.BoardType != 6) {
            continue;
        }
        int area = line.GroupKey;
        // With MeldgartLock set a line can refer to another one by its number, counted from 1:
        // reference 5 takes the group key from LineTable[4]. A reference of 0 or above
        // VirtualLineCount leaves the line's own key in force.
        if (virtualLines && line.Reference >= 1 && line.Reference <= static_cast<int>(VirtualLineCount)) {
            area = image.LineTable[line.Reference - 1].GroupKey;
        }
        if (area < 0 || area >= static_cast<int>(AreaCount)) {
            continue;
        }
        for (PortRow& row : Rows) {
            row.ChBoxP[static_cast<std::size_t>(area)]->setEnabled(false);
        }
    }
}

// ---- Fixed-role boards

void TFrame_Ports::SetUpAlarmSimulation() {
    PortRow& third = Rows[2];
    if (AlarmSimulationOn()) {
        // The box starts at x 52 and is 95 wide, so it ends at 147; the help desk box moves from
        // 110 to 160 to stay clear of it. The other branch takes that box back in line with row 2.
        ChBoxAlSim->setGeometry(third.CBoxDTMF->x(), third.CBoxDTMF->y(), 95, ChBoxAlSim->height());
        ChBoxAlSim->show();
        ChBoxAlSim->setEnabled(third.CBoxNSL->Checked());
        third.CBoxHlpDsk->move(HelpDeskLeft + 50, third.CBoxHlpDsk->y());
    } else {
        ChBoxAlSim->hide();
        ChBoxAlSim->resize(46, ChBoxAlSim->height());
        ChBoxAlSim->SetChecked(false);
        third.CBoxHlpDsk->move(Rows[1].CBoxHlpDsk->x(), third.CBoxHlpDsk->y());
    }
}

// Alarm simulation depends on NSL: without that tick ChBoxAlSim is cleared and cannot be ticked.
void TFrame_Ports::CBoxNSL3Click() {
    Mark();
    const bool nsl = Rows[2].CBoxNSL->Checked();
    ChBoxAlSim->setEnabled(nsl);
    if (!nsl) {
        ChBoxAlSim->SetChecked(false);
    }
}

// The help desk box and ChBoxAlSim exclude each other. This handler and ChBoxAlSimClick act on a
// tick alone, so clearing the other box cannot send the two into a loop.
void TFrame_Ports::CBoxHlpDsk3Click() {
    Mark();
    if (Rows[2].CBoxHlpDsk->Checked()) {
        ChBoxAlSim->SetChecked(false);
    }
}

void TFrame_Ports::ChBoxAlSimClick() {
    Mark();
    if (ChBoxAlSim->Checked()) {
        Rows[2].CBoxHlpDsk->SetChecked(false);
    }
}

// Shows the times for negative polarity and hides them for positive. The constructor also calls it
// for each panel, so it must give the right state without a real click.
void TFrame_Ports::RButtonPosClick(int panel) {
    Mark();
    if (!IsAckBoard()) {
        return;
    }
    QuittPanel& quitt = QuittPanels[static_cast<std::size_t>(panel)];
    const bool negative = quitt.RButtonNeg->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{quitt.LTimeQuittPortPos, quitt.LTimeQuittPortNeg,
                                         quitt.EditTimeQuittPortPos, quitt.EditTimeQuittPortNeg}) {
        control->setVisible(negative);
    }
    if (negative) {
        // One time at 0 is enough to replace both: 5 and 0 become 2 and 240.
        if (quitt.EditTimeQuittPortPos->text() == "0" || quitt.EditTimeQuittPortNeg->text() == "0") {
            quitt.EditTimeQuittPortPos->setText("2");
            quitt.EditTimeQuittPortNeg->setText("240");
        }
        // The last edit ends at 340 + 44 = 384, which the normal panel width of 300 would cut off.
        quitt.Panel->resize(AckPanelNegWidth, quitt.Panel->height());
    } else {
        quitt.EditTimeQuittPortPos->setText("0");
        quitt.EditTimeQuittPortNeg->setText("0");
        quitt.Panel->resize(Rows[1].PanelP->width(), quitt.Panel->height());
    }
}

void TFrame_Ports::EditTimeQuittPortPosChange(int panel) {
    Mark();
    const QuittPanel& quitt = QuittPanels[static_cast<std::size_t>(panel)];
    // Runs on each change of the text, so an emptied field gets its default back while the user is
    // still typing: "2" with Neg, "0" with Pos.
    SetEmptyQuittTime(quitt.EditTimeQuittPortPos, quitt.RButtonNeg->isChecked() ? "2" : "0");
}

void TFrame_Ports::EditTimeQuittPortNegChange(int panel) {
    Mark();
    const QuittPanel& quitt = QuittPanels[static_cast<std::size_t>(panel)];
    SetEmptyQuittTime(quitt.EditTimeQuittPortNeg, quitt.RButtonNeg->isChecked() ? "240" : "0");
}

void TFrame_Ports::CoBoxZAJChange() {
    Mark();
    if (!CoBoxZAJ) {
        return;
    }
    PortRow& row = Rows[0];
    const int index = CoBoxZAJ->currentIndex();
    // No entry gives code 0, which counts as untimed and hides the time.
    const int code = index >= 0 ? ZajCodes[index] : 0;
    const bool timed = code == 2 || code == 3 || code == 4;
    row.LabelTime->setVisible(timed);
    row.EditPortZeit->setVisible(timed);
    // Compared with the record and not with the previous entry, so loading, or going back to the
    // stored mode, keeps the time in the edit. Another timed mode starts at 2, and code 1 has no
    // time and sets 0.
    if (timed && firstPortIndex_ >= 0 && code != Record(0).Fn7Mode) {
        row.EditPortZeit->setText("2");
    } else if (code == 1) {
        row.EditPortZeit->setText("0");
    }
    if (code == 4) {
        // Code 4 has a second time. The box ends at 171, the new label starts at 180 and its edit
        // at 273, so the first time moves right to 320 and 413 and the panel becomes wider.
        row.PanelP->resize(450, row.PanelP->height());
        row.LabelTime->move(320, row.LabelTime->y());
        row.EditPortZeit->move(413, row.EditPortZeit->y());
        if (!ZajLabel) {
            ZajLabel = NewControl<QLabel>(row.PanelP, "NLabel0");
            // Borrowed from the first acknowledgement panel, which is built and given its texts on
            // every board kind, even where it stays hidden.
            ZajLabel->setText(QuittPanels[0].LTimeQuittPortNeg->text());
            ZajLabel->setGeometry(180, 5, 90, 16);
            ZajLabel->show();
        }
        if (!ZajEdit) {
            ZajEdit = NewControl<Edit>(row.PanelP, "EditFeld0");
            ZajEdit->setMaxLength(3);
            ZajEdit->setGeometry(273, 1, Rows[1].EditPortZeit->width(), 22);
            ZajEdit->setText("240");
            ZajEdit->OnChange = [](QWidget*) { Mark(); };
            Global_Fkt::InstallKeyFilter(ZajEdit, Global_Fkt::KeyFilter::Digits);
            Events(ZajEdit).OnExit = [this](QWidget*) { RuntimeEditExit(); };
            ZajEdit->show();
        }
    } else {
        // Row 2 serves as the pattern for the normal width and positions, so the changes for code
        // 4 are undone without separate numbers.
        row.PanelP->resize(Rows[1].PanelP->width(), row.PanelP->height());
        FreeZajRuntimeControls();
        row.LabelTime->move(Rows[1].LabelTime->x(), row.LabelTime->y());
        row.EditPortZeit->move(Rows[1].EditPortZeit->x(), row.EditPortZeit->y());
    }
}

// A null ZajEdit tells StoreRow that there is no second time, and Fn7Value then stays at the 0 it
// was given first.
void TFrame_Ports::FreeZajRuntimeControls() {
    delete ZajLabel;
    delete ZajEdit;
    ZajLabel = nullptr;
    ZajEdit = nullptr;
}
