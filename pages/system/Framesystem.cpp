/*
 * Builds the settings page for the system part of a device configuration and moves its values
 * between the widgets and the working image and option block held by MainForm. The constructor
 * creates the widgets, fills in texts and lists, connects handlers, and then applies the rules
 * that show, hide or enable controls by configuration type. Tables of widget and field address
 * pairs drive both LoadData and StoreData, so a value listed there travels both ways through the
 * same entry. Exit handlers bring edit texts into range, and RunExitValidators runs them in one
 * go. Combo lists must be filled before values are loaded, because combo boxes are stored as bare
 * item indexes.
 */
#include "pages/system/Framesystem.h"

#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/MaskEdit.h"
#include "widgets/PageControl.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr const char* Section = "FrameSystem";
constexpr int HelpContextSystem = 3;
constexpr int DeviceFamilyVqx = 3;
// Two digits, a comma and one digit: the fields behind these edits count tenths, so a stored 20 is
// loaded as "020" and reads 02,0.
constexpr const char* DelayMask = "90,0;0; ";

// The position counts from the parent's corner, not the page's, so moving a control to another
// parent means working out new coordinates.
template <typename Control> Control* Add(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* control = NewControl<Control>(parent, name);
    control->setGeometry(x, y, w, h);
    return control;
}

// The filled background matters because these panels lie on top of other controls; without it,
// what is underneath would show through.
QFrame* AddPanel(QWidget* parent, const QString& name, int x, int y, int w, int h) {
    auto* panel = Add<QFrame>(parent, name, x, y, w, h);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    return panel;
}

// Both ends are included, and from greater than to gives an empty list. Since combo boxes are
// stored by index, the start decides how text and value relate: Numbers(0, 15) makes them equal,
// while Numbers(1, 10) stores one less than the number shown.
QStringList Numbers(int from, int to) {
    QStringList items;
    for (int n = from; n <= to; ++n) {
        items << QString::number(n);
    }
    return items;
}

// Returns a reference to the live working image, so an assignment through it takes effect at once;
// there is no local copy to commit or discard.
ConfigImage& Image() {
    return MainForm->WorkingImage;
}

OptionBlock& Options() {
    return MainForm->WorkingOptionBlock;
}

// One remote-access right in the four remote-access tables, with its port of the IP path.
struct RemoteRight {
    // These are pointers to members, not to data. Applied with .* they pick the same flag out of
    // whichever table entry is at hand, so one constant describes a right for the full length of
    // the tables.
    std::int32_t IsdnRemoteEntry::*Isdn;
    std::int32_t GsmRemoteEntry::*Gsm;
    std::int32_t PstnRemoteEntry::*Pstn;
    std::int32_t IpRemoteEntry::*Ip;
    std::int32_t IpPathBlock::*Port;
};

// The IP table keeps a right in a different flag than the other three tables, FlagC here against
// FlagE, so the member has to be named for each table separately.
constexpr RemoteRight SerialAccess{&IsdnRemoteEntry::FlagE, &GsmRemoteEntry::FlagE, &PstnRemoteEntry::FlagE,
                                   &IpRemoteEntry::FlagC, &IpPathBlock::TcpSerialRPort};
constexpr RemoteRight PanelAccess{&IsdnRemoteEntry::FlagD, &GsmRemoteEntry::FlagD, &PstnRemoteEntry::FlagD,
                                  &IpRemoteEntry::FlagB, &IpPathBlock::TcpGmaRPort};

// Clears the right's flag in each entry of the four tables. The port is cleared once, after the
// loop, because it belongs to the IP path block and not to an entry.
void Withdraw(ConfigImage& image, const RemoteRight& right) {
    for (std::size_t entry = 0; entry < RemoteAccessEntryCount; ++entry) {
        image.IsdnRemoteTable[entry].*right.Isdn = 0;
        image.GsmRemoteTable[entry].*right.Gsm = 0;
        image.PstnRemoteTable[entry].*right.Pstn = 0;
        image.IpRemoteTable[entry].*right.Ip = 0;
    }
    image.IpPathBlock.*right.Port = 0;
}

} // namespace

// The order of the steps carries meaning: widgets must exist before they are locked or labelled,
// ReadTexts fills the lists and board type tables that LoadData indexes, and the visibility rules
// that depend on loaded values follow at the end.
TFrame_System::TFrame_System(QWidget* owner) : PageFrame(owner, Section) {
    setObjectName("Frame_System");
    // Registers the page with the main form; the destructor takes the entry back.
    MainForm->SystemPage = this;
    MainForm->HelpContext = HelpContextSystem;
    BuildControls();
    // Has to follow BuildControls, because SetPageEnabled goes through the panels created there.
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
    ReadTexts();
    ConnectHandlers();
    ApplyTypeRules();
    LayoutBoardRows();
    LoadPage();
    // A scoped object that lives until the constructor ends, so the handlers called by hand below
    // all run while it is in force.
    const ChangeTrackingPause pause;
    ApplyTargetTestVisibility();
    CBoxCom2Change(nullptr);
    if (MainForm->Settings.AlarmBoxMode == 0) {
        UpdateFirstRows();
    }
    if (Image().SystemFlagsTail.PanelInterface != 0) {
        CBoxABIGMAIdxChange(nullptr);
    }
    if (Options().LineFunctionOption != 0) {
        UpdateMultilockColumn();
    }
    // Comes after ApplyTypeRules and sets the same two controls, so the LAN state has the last
    // word on whether ChBoxLan2 and EditLan2 are enabled.
    ApplyLan2Enabling();
    ApplyFamilyAndModeRules();
    // Runs last because it hides controls that earlier steps may have shown, such as ButtonSo,
    // whose visibility is set in ReadTexts. A rule added after it could bring a hidden control
    // back.
    if (MainForm->Settings.AlarmBoxMode != 0) {
        HideForAlarmBox();
    }
}

TFrame_System::~TFrame_System() {
    // The pointer is cleared only while it still names this page; if another page has registered
    // itself in the meantime, its entry must survive.
    if (MainForm->SystemPage == this) {
        MainForm->SystemPage = nullptr;
    }
    // Playback is tied to the visible player panel: when the page goes away while the panel is
    // open, the panel is closed and the announcement stopped.
    if (MainForm->PVoiceRec->isVisible()) {
        MainForm->PVoiceRec->setVisible(false);
        MainForm->GlobalFkt->StopAnnouncementPlayback();
    }
}

// The three option panels are treated last, since their height is measured against the tabs built
// before them and they have to be raised above widgets that already exist.
void TFrame_System::BuildControls() {
    BuildTopAndChannels();
    BuildComAndBoards();
    BuildPanelTabs();
    BuildSystemOptions();
    BuildVoiceAndSpecialOptions();
    // An open panel covers the panel tabs below it whole: no part of their frame shows under it.
    const QRect tabs(PanelSperr1->mapTo(this, PageControlGMA->pos()), PageControlGMA->size());
    for (QFrame* panel : {PanelSysOptionen, PanelVoiceOptionen, PanelSoFkt}) {
        if (panel->geometry().intersects(tabs)) {
            // With the tabs at y 4 inside PanelSperr1, which starts at y 32, the tabs span 36 to
            // 165, as QRect::bottom is top plus height minus 1. A panel at y 32 thus needs 165 + 3
            // - 32 = 136: PanelSoFkt grows from 90 to 136, while the two taller panels keep their
            // height.
            panel->resize(panel->width(), std::max(panel->height(), tabs.bottom() + 3 - panel->y()));
        }
        // Raised above their siblings and hidden, so a panel covers the normal controls as soon as
        // it is made visible and the page opens with the panels closed.
        panel->raise();
        panel->setVisible(false);
    }
}

void TFrame_System::BuildTopAndChannels() {
    LabelSystem = Add<QLabel>(this, "LabelSystem", 8, 6, 300, 20);
    QFont bold = LabelSystem->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    LabelSystem->setFont(bold);
    ButtonOptionen = Add<QPushButton>(this, "ButtonOptionen", 455, 4, 130, 25);
    ButtonSo = Add<QPushButton>(this, "ButtonSo", 590, 4, 130, 25);
    ButtonOptionenVo = Add<QPushButton>(this, "ButtonOptionenVo", 725, 4, 130, 25);

    // Parent of the ordinary controls below the button row. SetPageEnabled can lock them together
    // through this one frame, while the buttons above, being children of the page itself, are not
    // affected.
    PanelSperr1 = Add<QFrame>(this, "PanelSperr1", 0, 32, 885, 588);
    LabelMeldung = Add<QLabel>(PanelSperr1, "LabelMeldung", 8, 4, 300, 16);
    CBoxMeldungNSL = Add<CheckBox>(PanelSperr1, "CBoxMeldungNSL", 8, 22, 135, 20);
    CBoxMeldungSMS = Add<CheckBox>(PanelSperr1, "CBoxMeldungSMS", 148, 22, 135, 20);
    CBoxMeldungVoice = Add<CheckBox>(PanelSperr1, "CBoxMeldungVoice", 288, 22, 150, 20);

    PanelZwangstrennen = Add<QFrame>(PanelSperr1, "PanelZwangstrennen", 4, 46, 440, 102);
    LabelTrennen = Add<QLabel>(PanelZwangstrennen, "LabelTrennen", 4, 2, 400, 16);
    // Addresses of the member pointers, so that the loop can fill them in. Rows follow the letters
    // in kinds and columns follow channels; reordering one without the others would put a name on
    // the wrong member.
    CheckBox** boxes[3][3] = {{&CBoxTrennenL_NSL, &CBoxTrennenL_SMS, &CBoxTrennenL_Voice},
                              {&CBoxTrennenS_NSL, &CBoxTrennenS_SMS, &CBoxTrennenS_Voice},
                              {&CBoxTrennenR_NSL, &CBoxTrennenR_SMS, &CBoxTrennenR_Voice}};
    const char* const kinds = "LSR";
    const char* const channels[3] = {"NSL", "SMS", "Voice"};
    for (int kind = 0; kind < 3; ++kind) {
        for (int channel = 0; channel < 3; ++channel) {
            // Kind 1 with channel 2 gives "CBoxTrennenS_Voice". The name is more than a label for
            // debugging: ReadTexts uses it as the key of the caption.
            const QString name = QString("CBoxTrennen%1_%2").arg(kinds[kind]).arg(channels[channel]);
            constexpr int lefts[3] = {4, 140, 278};
            constexpr int widths[3] = {134, 136, 160}; // the last ends inside the panel (440)
            *boxes[kind][channel] =
                Add<CheckBox>(PanelZwangstrennen, name, lefts[channel], 20 + 20 * kind, widths[channel], 20);
        }
    }
    ChBoxTrennenPPP = Add<CheckBox>(PanelZwangstrennen, "ChBoxTrennenPPP", 4, 80, 300, 20);

    LabelRemoteTime = Add<QLabel>(PanelSperr1, "LabelRemoteTime", 8, 155, 180, 16);
    CBoxRemoteTime = Add<ComboBox>(PanelSperr1, "CBoxRemoteTime", 190, 152, 60, 21);
}

void TFrame_System::BuildComAndBoards() {
    GroupBoxCom = Add<QGroupBox>(PanelSperr1, "GroupBoxCom", 4, 180, ComGroupWidth, 114);
    // Placed at the group's own width, as are the baud rate boxes below, so it lies just beyond
    // the right edge. Making it visible is not enough; the group also has to become wider, because
    // Qt clips children to their parent.
    LabelBaudRate = Add<QLabel>(GroupBoxCom, "LabelBaudRate", ComGroupWidth, 18, 58, 16);
    QLabel** labels[3] = {&LabelCom2, &LabelCom3, &LabelCom4};
    ComboBox** boxes[3] = {&CBoxCom2, &CBoxCom3, &CBoxCom4};
    ComboBox** bauds[3] = {&CBoxbaudR2, &CBoxbaudR3, &CBoxbaudR4};
    // Index 0 stands for port 2: the pass with i = 0 creates LabelCom2, CBoxCom2 and CBoxbaudR2 at
    // y 36, and the one with i = 2 creates those of port 4 at y 88.
    for (int i = 0; i < 3; ++i) {
        const int top = 36 + 26 * i;
        *labels[i] = Add<QLabel>(GroupBoxCom, QString("LabelCom%1").arg(i + 2), 8, top + 3, ComBoxLeft - 10, 16);
        *boxes[i] = Add<ComboBox>(GroupBoxCom, QString("CBoxCom%1").arg(i + 2), ComBoxLeft, top, 128, 21);
        *bauds[i] = Add<ComboBox>(GroupBoxCom, QString("CBoxbaudR%1").arg(i + 2), ComGroupWidth, top, 58, 21);
        (*bauds[i])->SetItems({"1200", "9600", "19200"});
        (*bauds[i])->SetItemIndex(0);
        (*bauds[i])->setVisible(false);
    }
    LabelBaudRate->setVisible(false);
    CBoxBg = Add<ComboBox>(GroupBoxCom, "CBoxBg", 60, 0, 10, 21);
    LabelBgAusw = Add<QLabel>(GroupBoxCom, "LabelBgAusw", 0, 0, 10, 16);
    CBoxBg->setVisible(false);
    LabelBgAusw->setVisible(false);

    LabelS1 = Add<QLabel>(PanelSperr1, "LabelS1", ExtensionLeft, 186, 170, 16);
    CBoxS1 = Add<ComboBox>(PanelSperr1, "CBoxS1", ExtensionLeft, 204, 170, 21);

    LabelS1Erw = Add<QLabel>(PanelSperr1, "LabelS1Erw", 8, 300, 120, 16);
    LabelBgAktiv = Add<QLabel>(PanelSperr1, "LabelBgAktiv", 200, 300, 100, 16);
    LabelSU_ML = Add<QLabel>(PanelSperr1, "LabelSU_ML", 300, 300, 100, 16);
    // Rows count from 1, matching the numbers shown and the index into BoardSlotTable, so element
    // 0 of these arrays gets no widget. Rows are 18 apart: row 1 lies at y 318, row 2 at 336.
    for (int row = 1; row <= BoardRowCount; ++row) {
        const int top = 318 + 18 * (row - 1);
        RowLabels[row] = Add<QLabel>(PanelSperr1, QString("Label%1").arg(row), 8, top + 1, 40, 16);
        RowLabels[row]->setText(QString::number(row));
        TypeBoxes[row] = Add<ComboBox>(PanelSperr1, QString("CBoxType%1").arg(row), 50, top, 140, 18);
        DeactivatedBoxes[row] = Add<CheckBox>(PanelSperr1, QString("ChBoxAbge%1").arg(row), 220, top, 20, 18);
        MultilockBoxes[row] = Add<CheckBox>(PanelSperr1, QString("ChBoxSuML%1").arg(row), 320, top, 20, 18);
    }
}

// Creates four tabs of the same shape from a table: a label, a type list and a fault box on each
// sheet.
void TFrame_System::BuildPanelTabs() {
    PageControlGMA = Add<PageControl>(PanelSperr1, "PageControlGMA", 450, 4, 430, 130);
    struct Tab {
        QWidget** sheet;
        const char* name;
        QLabel** label;
        const char* labelName;
        ComboBox** box;
        const char* boxName;
        CheckBox** fault;
        const char* faultName;
    };
    // The order of the entries is the tab index. SelectPanelTab and CheckPanelType use the numbers
    // 0 to 3 directly, so a tab inserted or moved here must be followed up in both.
    const Tab tabs[] = {
        {&TabSheetABI, "TabSheetABI", &LabelABIGMA, "LabelABIGMA", &CBoxABIGMAIdx, "CBoxABIGMAIdx", &ChBoxAbiStoe,
         "ChBoxAbiStoe"},
        {&TabSheetDaitem, "TabSheetDaitem", &LabelDaitem, "LabelDaitem", &CBoxDaitem, "CBoxDaitem",
         &ChBoxDaitemStoe, "ChBoxDaitemStoe"},
        {&TabSheetHager, "TabSheetHager", &LabelHager, "LabelHager", &CBoxHager, "CBoxHager", &ChBoxHagerStoe,
         "ChBoxHagerStoe"},
        {&TabSheetVdS2465, "TabSheetVdS2465", &LabelVdS2465, "LabelVdS2465", &CBoxVds2465, "CBoxVds2465",
         &ChBoxVds2465Stoe, "ChBoxVds2465Stoe"},
    };
    for (const Tab& tab : tabs) {
        *tab.sheet = NewControl<QWidget>(nullptr, tab.name);
        *tab.label = Add<QLabel>(*tab.sheet, tab.labelName, 8, 12, 150, 16);
        *tab.box = Add<ComboBox>(*tab.sheet, tab.boxName, 160, 9, 200, 21);
        *tab.fault = Add<CheckBox>(*tab.sheet, tab.faultName, 8, 40, 300, 20);
        // The sheet was created without a parent and becomes a child of the tab widget here, which
        // then owns it. The caption stays empty until ReadTexts sets it.
        PageControlGMA->addTab(*tab.sheet, QString());
    }
    // Only the fault box on the first tab has a field behind it in LoadData and StoreData; the
    // other three stay out of sight.
    for (CheckBox* fault : {ChBoxDaitemStoe, ChBoxHagerStoe, ChBoxVds2465Stoe}) {
        fault->setVisible(false);
    }
}

// Fills the system options panel from top to bottom with fixed coordinates. It has the same left
// edge as the panel tabs, so it covers them while open.
void TFrame_System::BuildSystemOptions() {
    PanelSysOptionen = AddPanel(this, "PanelSysOptionen", 450, 32, 432, 586);
    QWidget* panel = PanelSysOptionen;
    LabelSpgStoer = Add<QLabel>(panel, "LabelSpgStoer", 8, 8, 160, 16);
    ComboBoxSpgStoer = Add<ComboBox>(panel, "ComboBoxSpgStoer", 170, 5, 150, 21);
    LabelUeberTragung = Add<QLabel>(panel, "LabelUeberTragung", 8, 34, 160, 16);
    ComboBoxUbertragung = Add<ComboBox>(panel, "ComboBoxUbertragung", 170, 31, 150, 21);
    LabelFctNslEvtTransmission = Add<QLabel>(panel, "LabelFctNslEvtTransmission", 8, 68, 160, 16);
    CoBoxFctNslEvtAnwahlen = Add<ComboBox>(panel, "CoBoxFctNslEvtAnwahlen", 170, 65, 60, 21);
    LabelFctNslEvtAnz = Add<QLabel>(panel, "LabelFctNslEvtAnz", 236, 68, 180, 16);
    ChBoxEvtZielPrioOff = Add<CheckBox>(panel, "ChBoxEvtZielPrioOff", 8, 90, 400, 20);
    LabelMeldgSabo = Add<QLabel>(panel, "LabelMeldgSabo", 8, 118, 160, 16);
    ComboBoxMeldgart = Add<ComboBox>(panel, "ComboBoxMeldgart", 170, 115, 250, 21);
    LabelVdsCode = Add<QLabel>(panel, "LabelVdsCode", 8, 144, 160, 16);
    EditVdsCode = Add<Edit>(panel, "EditVdsCode", 170, 141, 30, 21);
    // The code is one byte written as two hex digits, so more than two characters could not be
    // stored.
    EditVdsCode->setMaxLength(2);
    ChBoxRemRCFreig = Add<CheckBox>(panel, "ChBoxRemRCFreig", 210, 142, 210, 20);
    // Hidden by default; ApplyFamilyAndModeRules shows it for the one device family that has it.
    ChBoxRemRCFreig->setVisible(false);
    CBoxVdsInvrs = Add<ComboBox>(panel, "CBoxVdsInvrs", 330, 31, 90, 21);
    CheckBoxLfdNr = Add<CheckBox>(panel, "CheckBoxLfdNr", 330, 5, 90, 20);
    ComboBoxWaitQueue = Add<ComboBox>(panel, "ComboBoxWaitQueue", 330, 65, 90, 21);
    // The element type is spelled out because the list mixes combo boxes and a check box, for
    // which the compiler cannot deduce a common type. CBoxVdsInvrs and CheckBoxLfdNr are still
    // loaded and stored although they are hidden.
    for (QWidget* hidden : std::initializer_list<QWidget*>{CBoxVdsInvrs, CheckBoxLfdNr, ComboBoxWaitQueue}) {
        hidden->setVisible(false);
    }

    GroupBoxPQuitt = Add<QGroupBox>(panel, "GroupBoxPQuitt", 4, 168, 422, 105);
    LabelQuittPortFkt = Add<QLabel>(GroupBoxPQuitt, "LabelQuittPortFkt", 8, 24, 160, 16);
    ComboBoxQuittPortFkt = Add<ComboBox>(GroupBoxPQuitt, "ComboBoxQuittPortFkt", 166, 21, 100, 21);
    ChBoxPQuittRuhe = Add<CheckBox>(GroupBoxPQuitt, "ChBoxPQuittRuhe", 276, 22, 140, 20);
    LabelSchaltzeit = Add<QLabel>(GroupBoxPQuitt, "LabelSchaltzeit", 8, 50, 160, 16);
    EditPQuittSchaltz = Add<Edit>(GroupBoxPQuitt, "EditPQuittSchaltz", 166, 47, 40, 21);
    EditPQuittSchaltz->setMaxLength(3);
    LabelZeitBisStoe = Add<QLabel>(GroupBoxPQuitt, "LabelZeitBisStoe", 8, 76, 160, 16);
    EditZeitBisStoe = Add<Edit>(GroupBoxPQuitt, "EditZeitBisStoe", 166, 73, 50, 21);
    // Four digits are enough for 4095, the highest value EditZeitBisStoeExit lets through.
    EditZeitBisStoe->setMaxLength(4);

    GroupBoxPSumm = Add<QGroupBox>(panel, "GroupBoxPSumm", 4, 281, 422, 246);
    LabelPSumDelay = Add<QLabel>(GroupBoxPSumm, "LabelPSumDelay", 300, 16, 110, 16);
    struct SumRow {
        CheckBox** box;
        const char* boxName;
        Edit** delay;
        const char* delayName;
    };
    // The sequence of the entries sets the rows on screen, 20 apart from y 34: ChBoxWeg1 at 34,
    // ChBoxWeg2 at 54, ChBoxLan2 at 174. HideForAlarmBox relies on the ChBoxWeg2 row as the new
    // place for ChBoxLan2.
    const SumRow rows[] = {
        {&ChBoxWeg1, "ChBoxWeg1", &EditSumDelayWay1, "EditSumDelayWay1"},
        {&ChBoxWeg2, "ChBoxWeg2", &EditSumDelayWay2, "EditSumDelayWay2"},
        {&ChBoxWeg1u2, "ChBoxWeg1u2", &EditSumDelayWay1u2, "EditSumDelayWay1u2"},
        {&ChBoxNetz, "ChBoxNetz", &EditSumDelayNetz, "EditSumDelayNetz"},
        {&ChBoxBatt, "ChBoxBatt", &EditSumDelayBatt, "EditSumDelayBatt"},
        {&ChBoxS1, "ChBoxS1", &EditSumDelayS1, "EditSumDelayS1"},
        {&CBoxZielRNrTest, "CBoxZielRNrTest", &EditZielRNrTest, "EditZielRNrTest"},
        {&ChBoxLan2, "ChBoxLan2", &EditLan2, "EditLan2"},
        {&ChBoxKey, "ChBoxKey", &EditKey, "EditKey"},
    };
    int top = 34;
    for (const SumRow& row : rows) {
        *row.box = Add<CheckBox>(GroupBoxPSumm, row.boxName, 8, top, 285, 20);
        *row.delay = Add<Edit>(GroupBoxPSumm, row.delayName, 300, top, 50, 20);
        (*row.delay)->setMaxLength(4);
        // After nine rows top is 34 + 9 * 20 = 214, so the three boxes without a delay edit follow
        // at 218. A further row pushes them down and needs a taller group.
        top += 20;
    }
    ChBoxTfr = Add<CheckBox>(GroupBoxPSumm, "ChBoxTfr", 8, top + 4, 135, 20);
    ChBoxSumRuheLiSt = Add<CheckBox>(GroupBoxPSumm, "ChBoxSumRuheLiSt", 145, top + 4, 135, 20);
    ChBoxSabo = Add<CheckBox>(GroupBoxPSumm, "ChBoxSabo", 282, top + 4, 135, 20);

    GroupBoxAutoFkt = Add<QGroupBox>(panel, "GroupBoxAutoFkt", 4, 533, 422, 48);
    ChBoxWLokal = Add<CheckBox>(GroupBoxAutoFkt, "ChBoxWLokal", 8, 20, 140, 20);
    ChBoxWRemote = Add<CheckBox>(GroupBoxAutoFkt, "ChBoxWRemote", 150, 20, 140, 20);
}

// Builds the remaining two overlay panels, voice options and special functions, at the same corner
// as the system options panel.
void TFrame_System::BuildVoiceAndSpecialOptions() {
    PanelVoiceOptionen = AddPanel(this, "PanelVoiceOptionen", 450, 32, 432, 310);
    GroupBoxVoPara = Add<QGroupBox>(PanelVoiceOptionen, "GroupBoxVoPara", 4, 4, 422, 160);
    LabelRetryCnt = Add<QLabel>(GroupBoxVoPara, "LabelRetryCnt", 8, 26, 240, 16);
    CBoxRetryCnt = Add<ComboBox>(GroupBoxVoPara, "CBoxRetryCnt", 250, 23, 60, 21);
    MaskEdit** masks[3] = {&MaskEditDelayStart, &MaskEditDelayRetry, &MaskEditDelayEinzel};
    QLabel** maskLabels[3] = {&LabelDelayStart, &LabelDelayRetry, &LabelDelayEinzel};
    const char* const maskNames[3] = {"MaskEditDelayStart", "MaskEditDelayRetry", "MaskEditDelayEinzel"};
    const char* const maskLabelNames[3] = {"LabelDelayStart", "LabelDelayRetry", "LabelDelayEinzel"};
    // The three delay edits differ in name and member only, so they share mask, size and spacing:
    // y 49, 75 and 101.
    for (int i = 0; i < 3; ++i) {
        const int top = 49 + 26 * i;
        *maskLabels[i] = Add<QLabel>(GroupBoxVoPara, maskLabelNames[i], 8, top + 3, 240, 16);
        *masks[i] = Add<MaskEdit>(GroupBoxVoPara, maskNames[i], 250, top, 50, 21);
        (*masks[i])->SetEditMask(DelayMask);
    }
    LabelZielWWCnt = Add<QLabel>(GroupBoxVoPara, "LabelZielWWCnt", 8, 130, 240, 16);
    CBoxZielWWCnt = Add<ComboBox>(GroupBoxVoPara, "CBoxZielWWCnt", 250, 127, 60, 21);

    GroupBoxDtmf = Add<QGroupBox>(PanelVoiceOptionen, "GroupBoxDtmf", 4, 170, 422, 100);
    QLabel** dtmfLabels[3] = {&LabelDtmfEingabePause, &LabelDtmfWaitOut, &LabelDtmfWaitIn};
    Edit** dtmfEdits[3] = {&EditDtmfEingabePause, &EditDtmfWaitOut, &EditDtmfWaitIn};
    const char* const dtmfNames[3] = {"DtmfEingabePause", "DtmfWaitOut", "DtmfWaitIn"};
    for (int i = 0; i < 3; ++i) {
        const int top = 22 + 25 * i;
        *dtmfLabels[i] = Add<QLabel>(GroupBoxDtmf, QString("Label") + dtmfNames[i], 8, top + 3, 240, 16);
        *dtmfEdits[i] = Add<Edit>(GroupBoxDtmf, QString("Edit") + dtmfNames[i], 250, top, 40, 21);
        (*dtmfEdits[i])->setMaxLength(2);
    }
    ChBoxUseGsm = Add<CheckBox>(PanelVoiceOptionen, "ChBoxUseGsm", 8, 280, 280, 20);
    ButtonVoStandard = Add<QPushButton>(PanelVoiceOptionen, "ButtonVoStandard", 296, 276, 130, 25);

    PanelSoFkt = AddPanel(this, "PanelSoFkt", 450, 32, 432, 90);
    LabelSoFkt = Add<QLabel>(PanelSoFkt, "LabelSoFkt", 8, 6, 300, 16);
    LabelExtLedFkt = Add<QLabel>(PanelSoFkt, "LabelExtLedFkt", 8, 34, 190, 16);
    ComboBoxExtLed = Add<ComboBox>(PanelSoFkt, "ComboBoxExtLed", 200, 31, 150, 21);
    LabelAlertIndTime = Add<QLabel>(PanelSoFkt, "LabelAlertIndTime", 8, 60, 190, 16);
    EditAlertIndTime = Add<Edit>(PanelSoFkt, "EditAlertIndTime", 200, 57, 40, 21);
    EditAlertIndTime->setMaxLength(2);
}

// Gives the controls their handlers. Controls that only need the change recorded share one lambda;
// those with side effects get a method of their own, and similar controls share a method that
// receives the sender.
void TFrame_System::ConnectHandlers() {
    const auto markModified = [](QWidget*) { MarkModified(); };
    // The three CBoxMeldung boxes are left out on purpose of this list: they are connected to
    // CBoxMeldungNSLClick further down, and a second assignment to OnClick would replace the
    // first.
    for (CheckBox* box : {CBoxTrennenL_NSL, CBoxTrennenL_SMS, CBoxTrennenL_Voice, CBoxTrennenS_NSL,
                          CBoxTrennenS_SMS, CBoxTrennenS_Voice, CBoxTrennenR_NSL, CBoxTrennenR_SMS,
                          CBoxTrennenR_Voice, ChBoxTrennenPPP, ChBoxWeg1, ChBoxWeg2, ChBoxWeg1u2, ChBoxNetz,
                          ChBoxBatt, ChBoxS1, ChBoxTfr, ChBoxSumRuheLiSt, CBoxZielRNrTest, ChBoxSabo, ChBoxLan2,
                          ChBoxKey, ChBoxPQuittRuhe, ChBoxWLokal, ChBoxWRemote, ChBoxUseGsm, ChBoxAbiStoe,
                          ChBoxEvtZielPrioOff, ChBoxRemRCFreig, CheckBoxLfdNr}) {
        box->OnClick = markModified;
    }
    for (int row = 1; row <= BoardRowCount; ++row) {
        DeactivatedBoxes[row]->OnClick = markModified;
        // One handler serves the rows; the sender passed along is what tells it which row was
        // clicked.
        MultilockBoxes[row]->OnClick = [this](QWidget* sender) { ChBoxSuML1Click(sender); };
        TypeBoxes[row]->OnChange = [this](QWidget* sender) { CBoxType1Change(sender); };
    }
    for (ComboBox* box : {ComboBoxUbertragung, ComboBoxWaitQueue, ComboBoxExtLed, CBoxRemoteTime, CBoxVdsInvrs,
                          CBoxZielWWCnt, ComboBoxQuittPortFkt, CoBoxFctNslEvtAnwahlen}) {
        box->OnChange = markModified;
    }
    for (ComboBox* box : {CBoxbaudR2, CBoxbaudR3, CBoxbaudR4}) {
        box->OnChange = [this](QWidget* sender) { CBoxbaudR2Change(sender); };
    }
    // The list comes from NumberEdits, so an edit added to NumberFields gets the change mark and
    // the digit filter without a further line here.
    for (Edit* edit : NumberEdits()) {
        edit->OnChange = markModified;
        // The filter sees single key presses. The text as a whole is still parsed by NumberOf when
        // it is stored, with a fallback for text that is not a number.
        Events(edit).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDigits(key); };
    }
    for (Edit* edit : DelayEdits()) {
        Events(edit).OnExit = [this](QWidget* sender) { EditSumDelayWay1Exit(sender); };
    }
    for (MaskEdit* edit : {MaskEditDelayStart, MaskEditDelayRetry, MaskEditDelayEinzel}) {
        edit->OnChange = markModified;
        Events(edit).OnExit = [this](QWidget* sender) { MaskEditDelayStartExit(sender); };
    }
    // Pairs an edit with its own exit method, for the edits whose default or range differs from
    // the common delay rule.
    const std::pair<Edit*, void (TFrame_System::*)(QWidget*)> exits[] = {
        {EditDtmfEingabePause, &TFrame_System::EditDtmfEingabePauseExit},
        {EditDtmfWaitOut, &TFrame_System::EditDtmfWaitOutExit},
        {EditDtmfWaitIn, &TFrame_System::EditDtmfWaitInExit},
        {EditZeitBisStoe, &TFrame_System::EditZeitBisStoeExit},
        {EditPQuittSchaltz, &TFrame_System::EditPQuittSchaltzExit},
        {EditVdsCode, &TFrame_System::EditVdsCodeExit},
        {EditAlertIndTime, &TFrame_System::EditAlertIndTimeExit},
    };
    for (const auto& [edit, handler] : exits) {
        // The copy handler = handler is needed because a structured binding cannot be captured by
        // its plain name before C++20. Capturing by value also keeps the lambda valid after the
        // loop variable is gone.
        Events(edit).OnExit = [this, handler = handler](QWidget* sender) { (this->*handler)(sender); };
    }
    // EditVdsCode is not part of NumberEdits, so it has no digit filter that would conflict with
    // this one and can take the letters A to F.
    Events(EditVdsCode).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyHex(key); };
    EditVdsCode->OnChange = [this](QWidget*) { EditVdsCodeChange(); };
    ComboBoxMeldgart->OnChange = [this](QWidget* sender) { ComboBoxMeldgartChange(sender); };
    CBoxRetryCnt->OnChange = [this](QWidget* sender) { CBoxRetryCntChange(sender); };

    CBoxCom2->OnChange = [this](QWidget* sender) { CBoxCom2Change(sender); };
    CBoxCom3->OnChange = [this](QWidget* sender) { CBoxCom3Change(sender); };
    CBoxCom4->OnChange = [this](QWidget* sender) { CBoxCom4Change(sender); };
    Events(CBoxCom2).OnEnter = [this](QWidget* sender) { CBoxCom2Enter(sender); };
    Events(CBoxCom3).OnEnter = [this](QWidget* sender) { CBoxCom3Enter(sender); };
    Events(CBoxCom4).OnEnter = [this](QWidget* sender) { CBoxCom4Enter(sender); };
    CBoxS1->OnChange = [this](QWidget* sender) { CBoxS1Change(sender); };
    Events(CBoxS1).OnEnter = [this](QWidget* sender) { CBoxS1Enter(sender); };
    CBoxABIGMAIdx->OnChange = [this](QWidget* sender) { CBoxABIGMAIdxChange(sender); };
    CBoxDaitem->OnChange = [this](QWidget* sender) { CBoxDaitemChange(sender); };
    CBoxHager->OnChange = [this](QWidget* sender) { CBoxHagerChange(sender); };
    CBoxVds2465->OnChange = [this](QWidget* sender) { CBoxVds2465Change(sender); };
    PageControlGMA->OnChange = [this](QWidget*) { UpdatePanelTypeEnabling(); };
    ComboBoxSpgStoer->OnChange = [this](QWidget* sender) { ComboBoxSpgStoerChange(sender); };
    for (CheckBox* channel : {CBoxMeldungNSL, CBoxMeldungSMS, CBoxMeldungVoice}) {
        channel->OnClick = [this](QWidget* sender) { CBoxMeldungNSLClick(sender); };
    }
    // The clicked signal does not carry the button, so the lambda hands it over in the place of
    // the sender the method expects.
    connect(ButtonOptionen, &QPushButton::clicked, this, [this] { ButtonOptionenClick(ButtonOptionen); });
    connect(ButtonOptionenVo, &QPushButton::clicked, this, [this] { ButtonOptionenVoClick(ButtonOptionenVo); });
    connect(ButtonSo, &QPushButton::clicked, this, [this] { ButtonSoClick(ButtonSo); });
    connect(ButtonVoStandard, &QPushButton::clicked, this, [this] { ButtonVoStandardClick(); });
}

// Sets the captions and fills the lists, and also builds the tables that translate between list
// items and stored codes. Many controls use their object name as text key, so renaming a control
// in the build methods changes the text it looks up.
void TFrame_System::ReadTexts() {
    const int family = Options().DeviceFamily;
    ButtonOptionen->setText(Text("ButtonOptionen"));
    ButtonOptionenVo->setText(Text("ButtonOptionenVo"));
    ButtonSo->setText(Text("ButtonOptionenSo"));
    ButtonVoStandard->setText(Text("ButtonVoStandard"));
    const std::pair<QString*, const char*> messages[] = {
        {&MsgS1Error, "MsgS1Error"},
        {&MsgBeiSysMldgAktiv, "MsgBeiSysMldgAktiv"},
        {&MsgComError, "MsgComError"},
        {&MsgComGsmError, "MsgComGsmError"},
        {&MsgSysMldgAktivKontr, "MsgSysMldgAktivKontr"},
        {&MsgBgDelNotPosibel, "MsgBgDelNotPosibel"},
        {&MsgBeiPortsAktiv, "MsgBeiPortsAktiv"},
        {&MsgBeiSystemAktiv, "MsgBeiSystemAktiv"},
        {&MsgComGMAError, "MsgComGMAError"},
        {&TxtMLPort9, "TxtMLPort9"},
        {&TxtMLPort10, "TxtMLPort10"},
    };
    for (const auto& [text, key] : messages) {
        *text = Text(key);
    }
    MsgHlpDskWart = Text("CfgDatenFkt", "MsgHlpDskWart");
    StrGOFFixKey = Text("HlpDsk", "StrGOFFixKey");
    // Family 2 gets an empty tool tip, which Qt shows as none.
    const QString comHint = family == 2 ? QString() : Global_Fkt::ExpandLineBreaks(Text("HintTxtCom"));
    for (ComboBox* box : {CBoxCom2, CBoxCom3, CBoxCom4}) {
        box->setToolTip(comHint);
    }

    for (QGroupBox* group : {GroupBoxCom, GroupBoxPQuitt, GroupBoxPSumm, GroupBoxAutoFkt, GroupBoxVoPara, GroupBoxDtmf}) {
        group->setTitle(Text(group->objectName().toStdString()));
    }
    for (QLabel* label :
         {LabelSystem, LabelMeldung, LabelTrennen, LabelRemoteTime, LabelBaudRate, LabelS1Erw, LabelBgAktiv,
          LabelSU_ML, LabelSpgStoer, LabelUeberTragung, LabelFctNslEvtTransmission, LabelFctNslEvtAnz,
          LabelMeldgSabo, LabelVdsCode, LabelQuittPortFkt, LabelSchaltzeit, LabelZeitBisStoe, LabelPSumDelay,
          LabelRetryCnt, LabelDelayStart, LabelDelayRetry, LabelDelayEinzel, LabelZielWWCnt,
          LabelDtmfEingabePause, LabelDtmfWaitOut, LabelDtmfWaitIn, LabelSoFkt, LabelExtLedFkt,
          LabelAlertIndTime}) {
        label->setText(Text(label->objectName().toStdString()));
    }
    // These labels do not use their object names: the first has a key of its own and the other
    // three share one text.
    LabelABIGMA->setText(Text("LabelABI"));
    for (QLabel* label : {LabelDaitem, LabelHager, LabelVdS2465}) {
        label->setText(Text("LabelGMA"));
    }

    CBoxS1->SetItems({Text("Erweiterung", "EW_1_3"), Text("Erweiterung", "EW_1_15")});
    // Runs parallel to the two items just set, item 0 with kind 1 and item 1 with kind 2, so the
    // two lines must be changed together.
    S1Kinds = {1, 2};
    for (QWidget* tab : {TabSheetABI, TabSheetDaitem, TabSheetHager, TabSheetVdS2465}) {
        PageControlGMA->setTabText(PageControlGMA->indexOf(tab), Text(tab->objectName().toStdString()));
    }

    const char* const boardKeys[4] = {"TYP_NONE", "TYP_PYV4", "TYP_PYV4EM", "TYP_MIW1"};
    for (int i = 0; i < 4; ++i) {
        BoardTypeNames[static_cast<std::size_t>(i)] = Text("ZusatzBg", boardKeys[i]);
    }
    // Translates a list item into the stored board code: item 1 is stored as 4, item 2 as 8 and
    // item 3 as 11. StoreData reads it, and BoardTypeItems below is the way back for LoadData.
    BoardTypeCodes = {0, 4, 8, 11, 0, 0, 0, 0, 0};
    // Starting from zero makes a code without an entry below select item 0, the one with the
    // TYP_NONE text.
    BoardTypeItems.fill(0);
    BoardTypeItems[4] = 1;
    BoardTypeItems[8] = 2;
    // Codes 6 and 11 both select item 3. As BoardTypeCodes has only 11 for that item, a slot
    // loaded with 6 is written back as 11.
    BoardTypeItems[6] = 3;
    BoardTypeItems[11] = 3;
    const QStringList boardNames{BoardTypeNames[0], BoardTypeNames[1], BoardTypeNames[2], BoardTypeNames[3]};
    for (int row = 1; row <= BoardRowCount; ++row) {
        TypeBoxes[row]->SetItems(boardNames);
        TypeBoxes[row]->SetItemIndex(0);
    }

    // ChBoxUseGsm is absent here because its caption depends on the configuration type;
    // ApplyTypeRules sets it for types 1 and 4.
    for (CheckBox* box : {CBoxMeldungSMS, CBoxMeldungVoice, CBoxTrennenL_NSL, CBoxTrennenL_SMS, CBoxTrennenL_Voice,
                          CBoxTrennenS_NSL, CBoxTrennenS_SMS, CBoxTrennenS_Voice, CBoxTrennenR_NSL, CBoxTrennenR_SMS,
                          CBoxTrennenR_Voice, CheckBoxLfdNr, ChBoxWLokal, ChBoxWRemote, ChBoxWeg1, ChBoxWeg2,
                          ChBoxNetz, ChBoxBatt, ChBoxS1, ChBoxTfr, ChBoxPQuittRuhe, ChBoxWeg1u2, CBoxZielRNrTest,
                          ChBoxAbiStoe, ChBoxLan2, ChBoxKey, ChBoxDaitemStoe, ChBoxRemRCFreig, ChBoxEvtZielPrioOff}) {
        box->setText(Text(box->objectName().toStdString()));
    }
    // For these three boxes the text key differs from the object name, so they cannot go through
    // the loop above.
    CBoxMeldungNSL->setText(Text("CBoxMeldungNsl"));
    ChBoxSumRuheLiSt->setText(Text("ChBoxSumRuhe"));
    ChBoxTrennenPPP->setText(Text("CBoxTrennenPPP"));
    const char* const s1Keys[5] = {"ChBoxS1", "ChBoxABIS1", "ChBoxGMAS1", "ChBoxHagerS1", "ChBoxDaitemS1"};
    for (int i = 0; i < 5; ++i) {
        S1Captions[static_cast<std::size_t>(i)] = Text(s1Keys[i]);
    }

    ChBoxTrennenPPP->setVisible(MainForm->PppRemoteAccessAvailable);
    ChBoxSumRuheLiSt->setVisible(true);
    // The key contains the single byte F6, written as an escape so that the encoding of the source
    // does not alter it. The escape ends before the r, which is not a hex digit.
    ChBoxSabo->setText(Text("ChBoxSumLiSt\xF6r"));
    ChBoxSabo->setVisible(true);
    // Needs both conditions: a family other than DeviceFamilyVqx, and either special mode or an
    // external LED.
    ButtonSo->setVisible(family != DeviceFamilyVqx &&
                         (MainForm->Settings.SpecialMode != 0 || Options().ExternalLed != 0));
    PlaceVoiceButton();

    const Global_Fkt& fkt = *MainForm->GlobalFkt;
    // Taken before the loop replaces the caption, because for sub type 5 this raw text is the base
    // of two captions, ChBoxWeg1 with path number 1 and ChBoxLan2 with path number 2.
    const QString weg1 = ChBoxWeg1->text();
    for (CheckBox* box : {ChBoxWeg1, ChBoxWeg2, ChBoxWeg1u2}) {
        box->setText(fkt.InsertPathNames(box->text()));
    }
    if (Image().SystemTypeWords.ConfigSubType == 5) {
        const QString named = fkt.InsertPathNames(weg1);
        ChBoxWeg1->setText(fkt.InsertIpPathNumber(named, 1));
        ChBoxLan2->setText(fkt.InsertIpPathNumber(named, 2));
    }

    // For the lists from here on that appear in ComboFields, the position of an item is the stored
    // value. Inserting or sorting items would change the meaning of existing configurations; new
    // ones belong at the end.
    ComboBoxQuittPortFkt->SetItems({Text("QuittPNegativ"), Text("QuittPPositiv")});
    ComboBoxSpgStoer->SetItems(
        {Text("SpgStoerGesperrt"), Text("SpgStoerStandard"), Text("SpgStoerEinzel"), Text("SpgCTec")});
    QStringList led{Text("ExtLedOff"), Text("ExtLedOn"), Text("ExtLedOnTAT")};
    // The extra entry comes last, so the indexes 0 to 2 mean the same for every family.
    if (family != DeviceFamilyVqx) {
        led << Text("ExtLedAuto");
    }
    ComboBoxExtLed->SetItems(led);
    ComboBoxUbertragung->SetItems({Text("UeberTrgGeraete"), Text("UeberTrgfortl")});
    CBoxVdsInvrs->SetItems({Text("VdSNormal"), Text("VdSInvers")});
    FillMessageTypes();
    // Index 0 is the entry "24Std" and the numbers follow it, so from 1 to 7 the index equals the
    // number shown.
    CoBoxFctNslEvtAnwahlen->SetItems(QStringList{"24Std"} + Numbers(1, 7));
    CoBoxFctNslEvtAnwahlen->setToolTip(Global_Fkt::ExpandLineBreaks(Text("HintEvTxt")));
    CoBoxFctNslEvtAnwahlen->SetItemIndex(0);
    ChBoxEvtZielPrioOff->setToolTip(Text("HintEvTxtohneFolge"));
    // Here the lists start at 1 while the index starts at 0: choosing 3 stores 2.
    for (ComboBox* box : {CBoxRetryCnt, CBoxZielWWCnt}) {
        box->SetItems(Numbers(1, 10));
        box->SetItemIndex(0);
    }
    CBoxRemoteTime->SetItems(Numbers(0, 15));
    CBoxRemoteTime->SetItemIndex(0);

    // Must precede the test of PanelComPort, which takes its result from this search.
    FindPanelComPort(true);
    if (PanelComPort != 0) {
        ApplyPanelComPort();
    }
    FillComLists();
    SetComLabels(family);
    ApplyFamilyComRules(family);
}

// ButtonOptionenVo stands right of ButtonSo with the external LED or in special mode, else right of
// ButtonOptionen.
void TFrame_System::PlaceVoiceButton() {
    const bool special = Options().ExternalLed != 0 || MainForm->Settings.SpecialMode != 0;
    SetLeft(ButtonOptionenVo, Right(special ? ButtonSo : ButtonOptionen) + 5);
}

// The message types of [VDS_TYP]: "cc text", the two code characters, a blank, the text.
void TFrame_System::FillMessageTypes() {
    QStringList items;
    // Without this, a second call would append to the old codes while the combo box gets a fresh
    // list, and the indexes would no longer match.
    MessageTypeCodes.clear();
    for (const QString& value : MainForm->Texts.VdsTypes) {
        // Empty entries and those marked "**" offer nothing to choose, so they get neither an item
        // nor a code.
        if (value.isEmpty() || value == "**") {
            continue;
        }
        items << value.mid(3);
        MessageTypeCodes.push_back(value.left(2));
    }
    ComboBoxMeldgart->SetItems(items);
}

// Shows, hides and enables controls by configuration type and sub type. Later blocks override
// earlier ones, for example sub type 4 after the general path rules, so their order matters.
void TFrame_System::ApplyTypeRules() {
    const ConfigImage& image = Image();
    const int type = image.SystemTypeWords.ConfigType;
    const int subType = image.SystemTypeWords.ConfigSubType;
    // Empty for a type without known paths; the path boxes then keep the state they have.
    const std::optional<ConfigTypePaths> paths = PathsOfConfigType(type);
    const bool ipOnly = type == 7 || type == 9;
    PanelZwangstrennen->setVisible(!(ipOnly || type == 3 || type == 10 || type == 11));
    for (QWidget* control : std::initializer_list<QWidget*>{CBoxMeldungSMS, CBoxMeldungVoice, CBoxRemoteTime,
                                                            LabelRemoteTime}) {
        control->setVisible(!ipOnly);
    }
    if (paths) {
        ChBoxWeg1->setEnabled(PathActive(image, paths->First));
        // A type with one path loses the second path's row and the row for both paths together.
        if (!paths->Second) {
            for (QWidget* control : std::initializer_list<QWidget*>{ChBoxWeg2, EditSumDelayWay2, ChBoxWeg1u2,
                                                                    EditSumDelayWay1u2}) {
                control->setVisible(false);
            }
        } else {
            // For type 2 an active TCP setting is enough to offer the second path, even if
            // PathActive says no.
            ChBoxWeg2->setEnabled(PathActive(image, *paths->Second) ||
                                  (type == 2 && image.IpLanBlock.TcpActiv != 0));
        }
    }
    if (type == 0) {
        CBoxZielRNrTest->setEnabled(false);
    }
    if (type == 1 || type == 4) {
        ChBoxUseGsm->setText(Text(type == 1 ? "ChBoxUseGsm" : "ChBoxUsePSTNGsm"));
    }
    if (type == 11) {
        for (QWidget* control : std::initializer_list<QWidget*>{CBoxS1, LabelS1, GroupBoxCom}) {
            control->setVisible(false);
        }
        CBoxCom2->setEnabled(false);
    }
    // The combined box makes sense only with both paths available, so it is worked out after the
    // two single boxes have been decided.
    ChBoxWeg1u2->setEnabled(ChBoxWeg1->isEnabled() && ChBoxWeg2->isEnabled());
    if (subType == 4) {
        ChBoxWeg2->setEnabled(false);
        ChBoxLan2->setEnabled(true);
        EditLan2->setEnabled(true);
    }
    // The key row is shown and enabled for sub types 2, 3 and 5 and for types 8 and 11. In the
    // other cases it is hidden, unticked and set to 0.
    const bool withKey = subType == 2 || subType == 3 || subType == 5 || type == 8 || type == 11;
    for (QWidget* control : std::initializer_list<QWidget*>{ChBoxKey, EditKey}) {
        control->setVisible(withKey);
        control->setEnabled(withKey);
    }
    if (!withKey) {
        ChBoxKey->SetChecked(false);
        EditKey->setText("0");
    }
}

// The target number test is offered only while an NSL target has the target type 2 or 3.
void TFrame_System::ApplyTargetTestVisibility() {
    // One matching target is enough and later entries cannot undo it; a table without a match
    // leaves the test hidden.
    bool offered = false;
    for (const NslTargetEntry& target : Image().NslTargetTable) {
        offered = offered || target.TargetKind == 2 || target.TargetKind == 3;
    }
    CBoxZielRNrTest->setVisible(offered);
    EditZielRNrTest->setVisible(offered);
    if (!CBoxZielRNrTest->isEnabled()) {
        CBoxZielRNrTest->SetChecked(false);
    }
}

// ChBoxLan2 and its edit follow the TCP switch of the LAN block. Switching off drops the tick but
// leaves the number in EditLan2 as it is.
void TFrame_System::ApplyLan2Enabling() {
    const bool lanOn = Image().IpLanBlock.TcpActiv != 0;
    ChBoxLan2->setEnabled(lanOn);
    EditLan2->setEnabled(lanOn);
    if (!lanOn) {
        ChBoxLan2->SetChecked(false);
    }
}

// Rules for DeviceFamilyVqx alone: it has no ABI type list, a fixed ComboBoxSpgStoer and the
// additional ChBoxRemRCFreig. Other families keep the state made by the build methods.
void TFrame_System::ApplyFamilyAndModeRules() {
    if (Options().DeviceFamily != DeviceFamilyVqx) {
        return;
    }
    CBoxABIGMAIdx->setVisible(false);
    LabelABIGMA->setVisible(false);
    ComboBoxSpgStoer->setEnabled(false);
    ChBoxRemRCFreig->setVisible(true);
}

// Reduces the page for alarm box mode. The controls are hidden, not removed, so the field tables
// can still address them.
void TFrame_System::HideForAlarmBox() {
    for (QWidget* control : std::initializer_list<QWidget*>{
             ChBoxWeg2, EditSumDelayWay2, ChBoxWeg1u2, EditSumDelayWay1u2, LabelMeldung, CBoxMeldungNSL,
             CBoxMeldungSMS, CBoxMeldungVoice, GroupBoxCom, CBoxABIGMAIdx, LabelABIGMA, CBoxS1, LabelS1, ButtonSo,
             LabelFctNslEvtTransmission, CoBoxFctNslEvtAnwahlen, LabelUeberTragung, ChBoxEvtZielPrioOff,
             ComboBoxUbertragung, LabelMeldgSabo, ComboBoxMeldgart, LabelVdsCode, EditVdsCode, GroupBoxPQuitt,
             GroupBoxAutoFkt}) {
        control->setVisible(false);
    }
    // The shorter group cuts off the lower rows, because Qt does not paint children outside their
    // parent.
    GroupBoxPSumm->setGeometry(GroupBoxPSumm->x(), 50, GroupBoxPSumm->width(), 65);
    // ChBoxLan2 moves into the row left free by ChBoxWeg2, from the y of 174 it was built with to
    // 54, where it is inside the shortened group.
    ChBoxLan2->move(ChBoxLan2->x(), ChBoxWeg2->y());
    EditLan2->move(EditLan2->x(), EditSumDelayWay2->y());
}

// The lock disables the page's panels; the panel buttons stay usable.
void TFrame_System::SetPageEnabled(bool enable) {
    // The page itself has to stay enabled: in Qt a disabled parent disables its children, and the
    // buttons that open the panels are direct children of the page.
    setEnabled(true);
    for (QFrame* panel : {PanelSperr1, PanelSysOptionen, PanelVoiceOptionen, PanelSoFkt}) {
        panel->setEnabled(enable);
    }
}

void TFrame_System::ReloadPage() {
    TransferData(0);
    CBoxS1Change(nullptr);
}

// Handlers are called by hand between and after two TransferData(0) calls, in a fixed sequence.
// The pause lasts to the closing brace and so covers them all.
void TFrame_System::ReloadAfterBack() {
    const ChangeTrackingPause pause;
    TransferData(0);
    CBoxMeldungNSLClick(nullptr);
    CBoxABIGMAIdxChange(nullptr);
    TransferData(0);
    CBoxS1Change(nullptr);
    ComboBoxSpgStoerChange(nullptr);
    CBoxCom2Change(nullptr);
}

// The table behind loading and storing of the check boxes; adding a pair is enough to have a box
// handled both ways. The addresses point into the live image and option block, so the list is
// built afresh for each use and not kept. ChBoxAbiStoe is missing because its field has the
// opposite sense, and the board row boxes because they belong to slots.
std::vector<std::pair<CheckBox*, std::int32_t*>> TFrame_System::CheckFields() const {
    SystemWordsB& words = Image().SystemWordsB;
    SystemSettings& settings = Image().SystemSettings;
    OptionBlock& options = Options();
    return {
        {CBoxTrennenL_NSL, &words.TrennenL_NSL},     {CBoxTrennenL_SMS, &words.TrennenL_SMS},
        {CBoxTrennenL_Voice, &words.TrennenL_Voice}, {CBoxTrennenS_NSL, &words.TrennenS_NSL},
        {CBoxTrennenS_SMS, &words.TrennenS_SMS},     {CBoxTrennenS_Voice, &words.TrennenS_Voice},
        {CBoxTrennenR_NSL, &words.TrennenR_NSL},     {CBoxTrennenR_SMS, &words.TrennenR_SMS},
        {CBoxTrennenR_Voice, &words.TrennenR_Voice}, {ChBoxTrennenPPP, &words.TrennenPPP},
        {CBoxMeldungNSL, &options.NslChannelOn},     {CBoxMeldungSMS, &options.SmsChannelOn},
        {CBoxMeldungVoice, &options.VoiceChannelOn}, {CheckBoxLfdNr, &options.RunningNumbering},
        {ChBoxWLokal, &settings.WLokal},             {ChBoxWRemote, &settings.WRemote},
        {ChBoxUseGsm, &settings.UseGsm},             {ChBoxSumRuheLiSt, &settings.SumRuheLiSt},
        {ChBoxPQuittRuhe, &settings.PQuittRuhe},     {CBoxZielRNrTest, &settings.ZielRNrTest},
        {ChBoxWeg1, &settings.SumWeg1},              {ChBoxWeg2, &settings.SumWeg2},
        {ChBoxWeg1u2, &settings.SumWeg1u2},          {ChBoxNetz, &settings.SumNetz},
        {ChBoxBatt, &settings.SumBatt},              {ChBoxS1, &settings.SumS1},
        {ChBoxTfr, &settings.SumTfr},                {ChBoxLan2, &settings.Lan2},
        {ChBoxKey, &settings.Key},                   {ChBoxSabo, &settings.Sabo},
        {ChBoxEvtZielPrioOff, &Image().SystemTypeWords.EvtZielPrioOff},
        {ChBoxRemRCFreig, &settings.RemRCFreig},
    };
}

// ComboBoxWaitQueue holds no items: the page leaves its word alone.
std::vector<std::pair<ComboBox*, std::int32_t*>> TFrame_System::ComboFields() const {
    SystemSettings& settings = Image().SystemSettings;
    return {
        {ComboBoxQuittPortFkt, &settings.QuittPortFkt},
        {ComboBoxSpgStoer, &settings.SpgStoer},
        {ComboBoxUbertragung, &settings.Ubertragung},
        {CBoxRetryCnt, &settings.RetryCnt},
        {CBoxVdsInvrs, &settings.VdsInvrs},
        {ComboBoxExtLed, &settings.ExtLed},
        {CBoxZielWWCnt, &settings.ZielWWCnt},
        {CBoxRemoteTime, &Image().SystemWordsB.RemoteTime},
        {CoBoxFctNslEvtAnwahlen, &Image().SystemTypeWords.FctNslEvtAnwahlen},
    };
}

// EditPQuittSchaltz and EditZeitBisStoe are not listed: LoadData and StoreData treat them
// separately, where the first gets a fallback of 2 instead of 0. NumberEdits adds them again for
// the handlers.
std::vector<std::pair<Edit*, std::int32_t*>> TFrame_System::NumberFields() const {
    SystemSettings& settings = Image().SystemSettings;
    return {
        {EditSumDelayWay1, &settings.SumDelayWay1},   {EditSumDelayWay2, &settings.SumDelayWay2},
        {EditSumDelayNetz, &settings.SumDelayNetz},   {EditSumDelayBatt, &settings.SumDelayBatt},
        {EditSumDelayS1, &settings.SumDelayS1},       {EditLan2, &settings.Lan2Value},
        {EditDtmfEingabePause, &settings.DtmfEingabePause}, {EditDtmfWaitOut, &settings.DtmfWaitOut},
        {EditDtmfWaitIn, &settings.DtmfWaitIn},       {EditSumDelayWay1u2, &settings.SumDelayWay1u2},
        {EditAlertIndTime, &settings.AlertIndTime},   {EditZielRNrTest, &settings.ZielRNrTestValue},
        {EditKey, &settings.KeyValue},
    };
}

std::vector<std::pair<MaskEdit*, std::int32_t*>> TFrame_System::MaskFields() const {
    SystemSettings& settings = Image().SystemSettings;
    return {{MaskEditDelayStart, &settings.DelayStart},
            {MaskEditDelayRetry, &settings.DelayRetry},
            {MaskEditDelayEinzel, &settings.DelayEinzel}};
}

// The edits that share EditSumDelayWay1Exit, which turns an empty text into "0".
std::vector<Edit*> TFrame_System::DelayEdits() const {
    return {EditSumDelayWay1, EditSumDelayWay2, EditSumDelayWay1u2, EditSumDelayNetz, EditSumDelayBatt,
            EditSumDelayS1,   EditZielRNrTest,  EditLan2,           EditKey};
}

// Derived from NumberFields, so the two cannot drift apart, plus the two edits that are stored
// separately.
std::vector<Edit*> TFrame_System::NumberEdits() const {
    std::vector<Edit*> edits;
    for (const auto& [edit, field] : NumberFields()) {
        edits.push_back(edit);
    }
    edits.push_back(EditPQuittSchaltz);
    edits.push_back(EditZeitBisStoe);
    return edits;
}

// Copies the working image into the widgets. Lists and translation tables from ReadTexts must be
// in place, and the panel port must be known before the tab is chosen.
void TFrame_System::LoadData() {
    ConfigImage& image = Image();
    for (int row = 1; row <= BoardRowCount; ++row) {
        const int code = image.BoardSlotTable[row].BoardType;
        // Guards the table access: a negative code or one past the end selects item 0 instead of
        // reading outside BoardTypeItems.
        const bool known = code >= 0 && code < static_cast<int>(BoardTypeItems.size());
        TypeBoxes[row]->SetItemIndex(known ? BoardTypeItems[static_cast<std::size_t>(code)] : 0);
    }
    for (const auto& [box, field] : ComboFields()) {
        box->SetItemIndex(*field);
    }
    for (const auto& [box, field] : CheckFields()) {
        box->SetChecked(*field != 0);
    }
    // The field says that the fault message is off, the box that it is on, so the value is turned
    // round here and again in StoreData.
    ChBoxAbiStoe->SetChecked(image.SystemFlagsTail.AbiStoeOff == 0);
    FindPanelComPort(true);
    LoadPanelInterfaceLists();
    for (int row = 1; row <= BoardRowCount; ++row) {
        DeactivatedBoxes[row]->SetChecked(image.BoardSlotTable[row].OptionBit != 0);
        MultilockBoxes[row]->SetChecked(image.BoardSlotTable[row].Option8 != 0);
    }
    for (const auto& [edit, field] : NumberFields()) {
        SetNumber(edit, *field);
    }
    SetNumber(EditPQuittSchaltz, image.SystemSettings.PQuittSchaltz);
    SetNumber(EditZeitBisStoe, image.SystemSettings.ZeitBisStoe);
    for (const auto& [edit, field] : MaskFields()) {
        // The mask expects three digits, so shorter numbers are filled with zeros: 5 becomes "005"
        // and reads 00,5, that is half a second.
        edit->SetText(QString::number(*field).rightJustified(3, '0'));
    }
    LoadComPorts();
    EditVdsCode->setText(Global_Fkt::HexByteToText(static_cast<std::uint32_t>(image.SystemFlagsTail.VdsCode)));
    // Run by hand to select the message type that belongs to the code just loaded. It does nothing
    // while exit checks are skipped.
    EditVdsCodeExit(nullptr);
    SelectPanelTab();
    ShowPanelTabs();
    UpdateRowDeactivation(0, false);
}

// Picks the tab for the stored panel setting and selects its list entry. The first match wins:
// PanelInterface, then GmaVariant, then PanelVariant. With none set, a known panel port opens tab
// 1, otherwise tab 0.
void TFrame_System::SelectPanelTab() {
    const ConfigImage& image = Image();
    int tab = PanelComPort != 0 ? 1 : 0;
    if (image.SystemFlagsTail.PanelInterface != 0) {
        CBoxABIGMAIdx->SetItemIndex(image.SystemFlagsTail.PanelInterface);
        tab = 0;
    } else if (image.SystemTypeWords.GmaVariant != 0) {
        CBoxVds2465->SetItemIndex(image.SystemTypeWords.GmaVariant);
        tab = 3;
    } else if (image.SystemTypeWords.PanelVariant == 2) {
        CBoxDaitem->SetItemIndex(1);
        tab = 1;
    } else if (image.SystemTypeWords.PanelVariant == 1) {
        CBoxHager->SetItemIndex(1);
        tab = 2;
    }
    PageControlGMA->SetActivePage(tab);
}

// Writes the widgets back into the working image and the option block. Storing goes on even when
// CheckPanelType finds a missing panel type; that result is passed on through StoreError alone.
void TFrame_System::StoreData() {
    ConfigImage& image = Image();
    // Comes first because it also looks at the panel words still in the image, which
    // StorePanelWords overwrites further down.
    CheckPanelType();
    for (int row = 1; row <= BoardRowCount; ++row) {
        const int item = TypeBoxes[row]->ItemIndex();
        // An item index outside the table, such as -1 for no selection, is stored as code 0.
        const bool listed = item >= 0 && item < static_cast<int>(BoardTypeCodes.size());
        image.BoardSlotTable[row].BoardType = listed ? BoardTypeCodes[static_cast<std::size_t>(item)] : 0;
    }
    for (const auto& [box, field] : ComboFields()) {
        *field = box->ItemIndex();
    }
    for (const auto& [box, field] : CheckFields()) {
        *field = box->Checked() ? 1 : 0;
    }
    image.SystemFlagsTail.AbiStoeOff = ChBoxAbiStoe->Checked() ? 0 : 1;
    for (int row = 1; row <= BoardRowCount; ++row) {
        image.BoardSlotTable[row].OptionBit = DeactivatedBoxes[row]->Checked() ? 1 : 0;
        image.BoardSlotTable[row].Option8 = MultilockBoxes[row]->Checked() ? 1 : 0;
    }
    for (const auto& [edit, field] : NumberFields()) {
        *field = NumberOf(edit, 0);
    }
    // The fallback 2 is the same default that EditPQuittSchaltzExit puts into the edit.
    image.SystemSettings.PQuittSchaltz = NumberOf(EditPQuittSchaltz, 2);
    image.SystemSettings.ZeitBisStoe = NumberOf(EditZeitBisStoe, 0);
    for (const auto& [edit, field] : MaskFields()) {
        *field = MaskNumberOf(edit);
    }
    image.SystemFlagsTail.VdsCode = Global_Fkt::HexTextToByte(EditVdsCode->text());
    // Must come before ClearRemotePortAccess, which decides by the panel words written here.
    StorePanelWords();
    StoreComPorts();
    ClearRemotePortAccess();
}

// The save button and leaving the page ask for it once: a panel port needs a panel type.
void TFrame_System::CheckPanelType() {
    PageHost& form = *MainForm;
    // Without a panel port the method returns before the flag is cleared, so the check stays armed
    // for a later call. RunExitValidators arms it.
    if (!form.PanelCheckPending || PanelPortOfBoxes() == 0) {
        return;
    }
    form.PanelCheckPending = false;
    // A type counts as given if it is in the image already or chosen in one of the three lists;
    // item 0 means no choice.
    const SystemTypeWords& words = Image().SystemTypeWords;
    if (words.PanelVariant != 0 || words.GmaVariant != 0 || CBoxDaitem->ItemIndex() > 0 ||
        CBoxHager->ItemIndex() > 0 || CBoxVds2465->ItemIndex() > 0) {
        return;
    }
    // Suppressing the message silences the dialog only; the focus change and StoreError still
    // happen.
    if (!form.SuppressPanelMessage) {
        Dialogs::ShowMessage(MsgComGMAError);
    }
    // Indexed by tab number. Tab 0 has no type list to focus, hence the empty first place and the
    // range test before the access.
    ComboBox* const typeBoxes[4] = {nullptr, CBoxDaitem, CBoxHager, CBoxVds2465};
    const int tab = PageControlGMA->currentIndex();
    if (tab > 0 && tab < 4) {
        typeBoxes[tab]->setFocus();
    }
    form.StoreError = true;
}

// Keeps the two ways of naming a panel exclusive: without a panel port only PanelInterface may be
// set, with one only PanelVariant or GmaVariant.
void TFrame_System::StorePanelWords() {
    SystemTypeWords& words = Image().SystemTypeWords;
    SystemFlagsTail& tail = Image().SystemFlagsTail;
    if (PanelPortOfBoxes() == 0) {
        tail.PanelInterface = CBoxABIGMAIdx->ItemIndex();
        words.PanelVariant = 0;
        words.GmaVariant = 0;
        return;
    }
    // If several lists have a choice, CBoxHager goes before CBoxDaitem and both before
    // CBoxVds2465. With item 1 in CBoxDaitem and item 2 in CBoxVds2465, PanelVariant becomes 2 and
    // GmaVariant 0.
    words.PanelVariant = CBoxHager->ItemIndex() > 0 ? 1 : CBoxDaitem->ItemIndex() > 0 ? 2 : 0;
    words.GmaVariant = words.PanelVariant == 0 && CBoxVds2465->ItemIndex() > 0 ? CBoxVds2465->ItemIndex() : 0;
    tail.PanelInterface = 0;
}

// Without a serial port for remote access, and then without a panel, their remote-access rights go.
void TFrame_System::ClearRemotePortAccess() {
    ConfigImage& image = Image();
    const auto ports = ComPorts();
    const bool serialUsed =
        std::any_of(ports.begin(), ports.end(), [this](const ComPort& port) { return UseOf(port) == ComUse::Serial; });
    // One serial port is enough to leave both rights alone, the panel right included.
    if (serialUsed) {
        return;
    }
    Withdraw(image, SerialAccess);
    // A panel named by either word keeps the panel right, even though the serial right has just
    // been withdrawn.
    if (image.SystemTypeWords.PanelVariant == 0 && image.SystemFlagsTail.PanelInterface == 0) {
        Withdraw(image, PanelAccess);
    }
}

void TFrame_System::SetNumber(Edit* edit, int value) {
    edit->setText(QString::number(value));
}

// Surrounding blanks are ignored, so " 12 " gives 12. An empty text, one that is not a number and
// one too large for an int give the fallback.
int TFrame_System::NumberOf(const Edit* edit, int fallback) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Drops the comma to get tenths: "02,0" becomes "020" and then 20. Text that is no number gives 0,
// the result of toInt on failure.
int TFrame_System::MaskNumberOf(const MaskEdit* edit) {
    return edit->Text().remove(',').trimmed().toInt();
}

// Applies the exit checks to a series of edits without the user having to leave them, so defaults
// and limits also reach an edit that still has the focus.
void TFrame_System::RunExitValidators() {
    // Set before the early return, so the panel check is armed even when the exit checks are
    // skipped.
    MainForm->PanelCheckPending = true;
    if (ExitChecksSkipped()) {
        return;
    }
    EditZeitBisStoeExit(EditZeitBisStoe);
    EditPQuittSchaltzExit(EditPQuittSchaltz);
    EditVdsCodeExit(EditVdsCode);
    EditPQuittSchaltzExit(EditPQuittSchaltz);
    EditZeitBisStoeExit(EditZeitBisStoe);
    EditAlertIndTimeExit(EditAlertIndTime);
    for (Edit* edit : {EditSumDelayWay1, EditSumDelayWay2, EditSumDelayWay1u2, EditSumDelayNetz, EditSumDelayBatt,
                       EditSumDelayS1, EditZielRNrTest}) {
        EditSumDelayWay1Exit(edit);
    }
    EditDtmfEingabePauseExit(EditDtmfEingabePause);
    EditDtmfWaitInExit(EditDtmfWaitIn);
    EditDtmfWaitOutExit(EditDtmfWaitOut);
    for (MaskEdit* edit : {MaskEditDelayStart, MaskEditDelayRetry, MaskEditDelayEinzel}) {
        MaskEditDelayStartExit(edit);
    }
}

namespace {

// An empty edit gets its default text.
void DefaultIfEmpty(QLineEdit* edit, const char* fallback) {
    if (edit->text().isEmpty()) {
        edit->setText(fallback);
    }
}

} // namespace

void TFrame_System::EditSumDelayWay1Exit(QWidget* sender) {
    // The cast gives null for a null sender as well as for another kind of widget, and the test
    // below ends the method in both cases.
    auto* edit = dynamic_cast<Edit*>(sender);
    if (ExitChecksSkipped() || !edit) {
        return;
    }
    MainForm->GlobalFkt->CheckDigitsOnly(edit);
    // Placed after CheckDigitsOnly so that it judges the text which that check leaves behind.
    DefaultIfEmpty(edit, "0");
}

// Only an empty edit is changed, to 5; the two methods below do the same with 10.
void TFrame_System::EditDtmfEingabePauseExit(QWidget*) {
    if (!ExitChecksSkipped()) {
        DefaultIfEmpty(EditDtmfEingabePause, "5");
    }
}

void TFrame_System::EditDtmfWaitOutExit(QWidget*) {
    if (!ExitChecksSkipped()) {
        DefaultIfEmpty(EditDtmfWaitOut, "10");
    }
}

void TFrame_System::EditDtmfWaitInExit(QWidget*) {
    if (!ExitChecksSkipped()) {
        DefaultIfEmpty(EditDtmfWaitIn, "10");
    }
}

// Tenths of a second up to 25,5; a half-filled edit is left to the edit's own check.
void TFrame_System::MaskEditDelayStartExit(QWidget* sender) {
    auto* edit = dynamic_cast<MaskEdit*>(sender);
    if (ExitChecksSkipped() || !edit || !edit->RequiredPositionsFilled()) {
        return;
    }
    const QString digits = edit->Text().remove(',').trimmed();
    if (digits.isEmpty()) {
        // The defaults are 1,0 seconds for MaskEditDelayEinzel and 2,0 seconds for the other two.
        edit->SetText(edit == MaskEditDelayEinzel ? "010" : "020");
    } else if (digits.toInt() > 255) {
        // An entry of 30,0 gives the digits 300, which exceeds 255, and is cut to 25,5.
        edit->SetText("255");
    }
}

// Accepts 1 to 4095. An empty edit gets 240 without a message, while a value out of range is
// reported first.
void TFrame_System::EditZeitBisStoeExit(QWidget*) {
    if (ExitChecksSkipped()) {
        return;
    }
    MainForm->GlobalFkt->CheckDigitsOnly(EditZeitBisStoe);
    if (EditZeitBisStoe->text().isEmpty()) {
        EditZeitBisStoe->setText("240");
        return;
    }
    const int value = EditZeitBisStoe->text().toInt();
    if (value != 0 && value < 4096) {
        return;
    }
    Dialogs::ShowMessage(MainForm->Texts.AllgText("MsgZeitBisStoeMax"));
    // Zero is left in place and the focus returns to the edit for a new entry, whereas too large a
    // value, such as 5000, is replaced by the maximum.
    if (value == 0) {
        EditZeitBisStoe->setFocus();
    } else {
        EditZeitBisStoe->setText("4095");
    }
}

void TFrame_System::EditPQuittSchaltzExit(QWidget*) {
    if (ExitChecksSkipped()) {
        return;
    }
    MainForm->GlobalFkt->CheckDigitsOnly(EditPQuittSchaltz);
    // toInt also gives 0 for an empty text, so one test covers both the missing and the zero
    // value.
    if (EditPQuittSchaltz->text().toInt() == 0) {
        EditPQuittSchaltz->setText("2");
    }
}

// Empty and zero both become 20; toInt gives 0 for either.
void TFrame_System::EditAlertIndTimeExit(QWidget*) {
    if (!ExitChecksSkipped() && EditAlertIndTime->text().toInt() == 0) {
        EditAlertIndTime->setText("20");
    }
}

// The message type of the code, else of its group (first character and "0"), else none ("FF").
void TFrame_System::EditVdsCodeExit(QWidget*) {
    if (ExitChecksSkipped()) {
        return;
    }
    const QString code = EditVdsCode->text();
    const auto indexOf = [this](const QString& wanted) {
        // Compares without regard to case, so "a1" finds a code listed as "A1". The result is an
        // index into MessageTypeCodes and so also an item of ComboBoxMeldgart.
        for (std::size_t i = 0; i < MessageTypeCodes.size(); ++i) {
            if (MessageTypeCodes[i].compare(wanted, Qt::CaseInsensitive) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    int item = code.isEmpty() ? -1 : indexOf(code);
    if (item < 0 && !code.isEmpty()) {
        // If "A7" is not listed but "A0" is, the item of "A0" is selected while the edit keeps
        // "A7". A single "A" ends up at the same item.
        item = indexOf(code.left(1) + "0");
    }
    if (item < 0) {
        EditVdsCode->setText("FF");
        // With no match the list still needs a selection, so the first item is shown beside the
        // code "FF".
        item = 0;
    }
    ComboBoxMeldgart->SetItemIndex(item);
}

void TFrame_System::EditVdsCodeChange() {
    MarkModified();
    // Waits for the second character. Checking after the first could replace the half-typed code
    // with "FF".
    if (EditVdsCode->text().size() == 2) {
        EditVdsCodeExit(EditVdsCode);
    }
}

// The way back from list to edit: puts the code of the selected item into EditVdsCode. Without a
// valid selection the edit stays as it is, and a one-character code is filled up with a leading
// zero, "5" to "05".
void TFrame_System::ShowSelectedMessageCode() {
    const int item = ComboBoxMeldgart->ItemIndex();
    if (item >= 0 && item < static_cast<int>(MessageTypeCodes.size())) {
        EditVdsCode->setText(MessageTypeCodes[static_cast<std::size_t>(item)].rightJustified(2, '0'));
    }
}
