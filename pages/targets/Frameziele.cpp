/*
 * Edits the NSL, SMS and voice targets of the working image on three tabs. The constructor builds
 * the controls, derives from the configuration type which paths are offered and locked, fills the
 * lists and only then loads the values, since selections are list positions. NSL and voice rows
 * are a window onto longer tables, so a row is translated into a table index first. A store
 * handles the current tab alone, checks its rows before writing them, and runs further checks
 * afterwards. Some fields are stored differently for substitute targets, which occur with
 * configuration type 7 and sub-type 3.
 */
#include "pages/targets/Frameziele.h"

#include "common/Cp1252.h"
#include "common/ini/IniFile.h"
#include "model/ConfigImage.h"
#include "model/SmsServers.h"
#include "model/TransmissionPaths.h"
#include "pages/targets/ZieleContext.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/MaskEdit.h"
#include "widgets/PageControl.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

using namespace ziele;

namespace {

constexpr int FrameWidth = 890;
constexpr int FrameHeight = 615;
constexpr int RowTop = 24;
constexpr int RowHeight = 118;
constexpr int LineHeight = 24;
constexpr int EditHeight = 21;
constexpr int NameLeft = 13;
constexpr int NameWidth = 190;
constexpr int ListRowHeight = 26;
constexpr int IpParaPanelWidth = 395;
constexpr int IpTestPanelLeft = 205; // over the path and type columns, as the IP parameter panel
// One byte of the field is kept for the terminating zero.
constexpr int CallNumberCapacity = sizeof NslTargetEntry{}.CallNumber[0] - 1;
constexpr int MinutesPerDay = 1440;
constexpr int MinutesPerHour = 60;
constexpr int SecondsPerMinute = 60;
constexpr int DefaultMaxConnectionDays = 45;
constexpr int MaxHour = 23;
constexpr int SubstitutePollDefault = 15;
// Written to TransferValue1 of a substitute target, whose typed interval goes to IpTiming4
// instead.
constexpr int SubstituteTargetPoll = 8;
constexpr const char* NoAnnouncement = "-----";
constexpr const char* NoSubstitute = "-";

// What the configuration type locks and shows with the SVC box; the caption is the name of the
// packet-switched path.
enum class SvcCaption { Hidden, Ip, IpGprs, Gprs, Umts };

// Starting values per configuration type. The two defaults are positions in the path lists, used
// for targets without a name; the locks disable the matching combo boxes.
struct TypeShape {
    int DefaultNsl;
    int DefaultVoice;
    bool LockNsl;
    bool LockSms;
    bool LockVoice;
    SvcCaption Svc;
};

// Indexed by configuration type 0-11; the sub-type and alarm-box exceptions are applied in ApplyConfigType.
constexpr std::array<TypeShape, 12> TypeShapes{{
    {0, 0, false, false, true, SvcCaption::Hidden},
    {0, 0, false, false, false, SvcCaption::Hidden},
    {0, 0, false, false, true, SvcCaption::Ip},
    {1, 1, false, true, true, SvcCaption::Ip},
    {0, 0, false, false, false, SvcCaption::Hidden},
    {0, 0, false, false, true, SvcCaption::Ip},
    {0, 0, true, false, true, SvcCaption::Hidden},
    {0, 1, false, true, true, SvcCaption::IpGprs},
    {0, 0, false, false, true, SvcCaption::Gprs},
    {0, 0, true, false, true, SvcCaption::Ip},
    {0, 0, true, true, true, SvcCaption::Hidden},
    {0, 1, false, true, true, SvcCaption::Umts},
}};

// Labels that read a key of another name; every other label reads its own name.
struct LabelKey {
    const char* Name;
    const char* Key;
};

// The heading tables and the arrays of left edges below them belong together by position, so an
// entry added to one needs its partner in the other.
constexpr LabelKey NslHeads[] = {
    {"LabelBez", "LabelBez"}, {"LabelWeg", "LabelWeg"}, {"LabelTyp", "LabelTyp"}, {"LabelID", "LabelID"},
};
constexpr int NslHeadLefts[] = {NameLeft, 208, 298, 610};

constexpr LabelKey SmsHeads[] = {
    {"LabelSMSName", "LabelBez"}, {"LabelSMSWeg", "LabelServer"}, {"LabelSMSRufNr", "LabelSMSRufNr"}};
constexpr int SmsHeadLefts[] = {30, 230, 420};

constexpr LabelKey VoiceHeads[] = {
    {"LabelVoiceName", "LabelBez"},   {"LabelVoiceWeg", "LabelWeg"},  {"LabelVoiceRufNr", "LabelSMSRufNr"},
    {"LabelDtmf", "LabelDtmf"},       {"LabelVbTry", "LabelVersuch"}, {"LabelVbDelay", "LabelPause"},
    {"LabelRufzeit", "LabelRufzeit"}, {"LabelQuitt", "LabelQuitt"},
};
constexpr int VoiceHeadLefts[] = {30, 225, 320, 475, 580, 635, 690, 745};

// The order is relied on: StoreNslRow recognises the WOPAN type as the text at position 1.
constexpr const char* TypeKeys[] = {"Typ_VDS_STD", "Typ_WOPAN", "Typ_ZUM", "Typ_QJW", "Typ_AES", "Typ_VDS_IP"};
constexpr const char* EventNumberKeys[] = {"Send_Evt_Nb_NONE", "Send_Evt_Nb_8Bit", "Send_Evt_Nb_16Bit"};

// A number typed into an edit, or the fallback when the text is not a number.
int NumberOf(const QString& text, int fallback) {
    // Surrounding spaces are ignored, and a negative number is returned as it is: " 12 " gives 12,
    // an empty text the fallback.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Longer numbers are not cut: 7 gives "07", 120 gives "120".
QString TwoDigits(int value) {
    return QString::number(value).rightJustified(2, u'0');
}

// Minutes as "dd,hh".
QString DaysHoursText(std::int32_t minutes) {
    // Whole hours only: 1530 minutes are 1 day and 90 minutes, shown as "01,01", so the last 30
    // minutes do not appear in the text.
    const int days = minutes / MinutesPerDay;
    const int hours = (minutes - days * MinutesPerDay) / MinutesPerHour;
    return TwoDigits(days) + "," + TwoDigits(hours);
}

// "dd,hh" as minutes; days that are not a number count 45, hours that are not 0.
std::int32_t MinutesOfDaysHours(const QString& text) {
    // "01,05" gives 1440 + 300 = 1740. Without a comma the whole text counts as days.
    const qsizetype comma = text.indexOf(u',');
    const QString days = comma < 0 ? text : text.left(comma);
    const QString hours = comma < 0 ? QString() : text.mid(comma + 1, 2);
    return NumberOf(days, DefaultMaxConnectionDays) * MinutesPerDay + NumberOf(hours, 0) * MinutesPerHour;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, int left, int top) {
    auto* label = NewControl<QLabel>(parent, name);
    label->setText(text);
    label->adjustSize();
    label->move(left, top);
    return label;
}

template <typename Control> Control* Placed(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* control = NewControl<Control>(parent, name);
    control->setGeometry(left, top, width, EditHeight);
    return control;
}

} // namespace

// The steps depend on each other: ReadTexts supplies the type names, ApplyConfigType the path
// names and locks that FillPathCombos needs, and the SMS server list has to exist before LoadPage
// can find stored codes in it.
TFrame_Ziele::TFrame_Ziele(QWidget* owner) : PageFrame(owner, "Ziele") {
    setObjectName("Frame_Ziele");
    resize(FrameWidth, FrameHeight);
    MainForm->HelpContext = 5;
    LabelZiele = NewControl<QLabel>(this, "LabelZiele");
    QFont title = LabelZiele->font();
    title.setBold(true);
    title.setPixelSize(20);
    LabelZiele->setFont(title);
    LabelZiele->move(12, 8);
    PageControlZiele = NewControl<PageControl>(this, "PageControlZiele");
    PageControlZiele->setGeometry(5, 40, FrameWidth - 10, FrameHeight - 45);
    // Created without a parent; addTab hands the three sheets to the page control.
    TabSheetNSL = NewControl<QWidget>(nullptr, "TabSheetNSL");
    TabSheetSms = NewControl<QWidget>(nullptr, "TabSheetSms");
    TabSheetVoice = NewControl<QWidget>(nullptr, "TabSheetVoice");
    PageControlZiele->addTab(TabSheetNSL, QString());
    PageControlZiele->addTab(TabSheetSms, QString());
    PageControlZiele->addTab(TabSheetVoice, QString());
    BuildNslTab();
    BuildSmsTab();
    BuildVoiceTab();
    ConnectEntryHandlers();
    ConnectTabHandlers();
    // Disables the contents of the tabs, not the page control itself.
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
    ReadTexts();
    ApplyConfigType();
    FillPathCombos();
    PrepareSubstituteColumn();
    FillSmsServerCombos();
    PageControlZiele->SetActivePage(0);
    ShowChannelTabs();
    // The announcement files are listed only if the voice channel is on; otherwise its three boxes
    // get no entries here.
    if (MainForm->WorkingOptionBlock.VoiceChannelOn != 0) {
        FillAnnouncementCombos();
    }
    LoadPage();
    // From here to the end of the constructor, handlers are called to bring the display in line
    // with the loaded values; that must not count as a change by the user.
    const ChangeTrackingPause pause;
    for (int row = 0; row < NslRowCount; ++row) {
        CBoxWeg1Change(NslRows[row].CBoxWeg);
        ShowWopanLineRange(row);
    }
    // The rebuilt rows take their KWOD boxes from the image; a target that has a substitute keeps its
    // box set.
    UpdateSubstituteRows();
    SetWidth(PanelIpPara, IpParaPanelWidth);
    UpdateIpButtons();
    UpdateAckColumn();
    PageControlZieleChange();
}

TFrame_Ziele::~TFrame_Ziele() {
    MainForm->TargetsPage = nullptr;
    // The recorder window is reached through the main window and would otherwise stay open after
    // the page is gone.
    if (MainForm->PVoiceRec != nullptr && MainForm->PVoiceRec->isVisible()) {
        MainForm->PVoiceRec->hide();
        MainForm->GlobalFkt->StopAnnouncementPlayback();
    }
}

void TFrame_Ziele::SetPageEnabled(bool enable) {
    for (QWidget* tab : {TabSheetNSL, TabSheetSms, TabSheetVoice}) {
        tab->setEnabled(enable);
    }
}

// Repeats two of the updates the constructor makes after its load, since a plain load does not
// include them.
void TFrame_Ziele::ReloadAfterBack() {
    TransferData(0);
    UpdateAckColumn();
    UpdateIpButtons();
}

void TFrame_Ziele::RunExitValidators() {
    EditNslZ1ID1Exit(nullptr);
}

// ---- Construction ----

void TFrame_Ziele::BuildNslTab() {
    for (std::size_t i = 0; i < std::size(NslHeads); ++i) {
        NewLabel(TabSheetNSL, NslHeads[i].Name, Text(NslHeads[i].Key), NslHeadLefts[i], 4);
    }
    // Created without text, because ReadTexts sets the caption by configuration type.
    LabelRufNr = NewLabel(TabSheetNSL, "LabelRufNr", QString(), 414, 4);
    LShowWeg = NewLabel(TabSheetNSL, "LShowWeg", Text("LShowWeg"), 760, 4);
    LShowVolt = NewLabel(TabSheetNSL, "LShowVolt", Text("LShowVolt"), 785, 4);
    LabelKwod = NewLabel(TabSheetNSL, "LabelKwod", QString(), 838, 4);
    for (int row = 0; row < NslRowCount; ++row) {
        BuildNslRow(row);
        BuildAddressPanel(row);
    }
    // The button line follows the rows: with four of them, 24 + 4 * 118 + 6 = 502.
    const int bottom = RowTop + NslRowCount * RowHeight + 6;
    Button1 = NewControl<QPushButton>(TabSheetNSL, "Button1", "1 - 4");
    Button1->setGeometry(NameLeft, bottom, 55, 25);
    Button2 = NewControl<QPushButton>(TabSheetNSL, "Button2", "5 - 8");
    Button2->setGeometry(NameLeft + 60, bottom, 55, 25);
    ChBoxSvcDontWaitFF = NewControl<CheckBox>(TabSheetNSL, "ChBoxSvcDontWaitFF");
    ChBoxSvcDontWaitFF->setGeometry(140, bottom + 3, 400, 20);
    ButtonIpPara = NewControl<QPushButton>(TabSheetNSL, "ButtonIpPara");
    ButtonIpPara->setGeometry(560, bottom, 150, 25);
    ButtonIpTestPara = NewControl<QPushButton>(TabSheetNSL, "ButtonIpTestPara");
    ButtonIpTestPara->setGeometry(715, bottom, 150, 25);
    ChBoxSvcDontWaitFF->OnClick = [this](QWidget*) { ChBoxKwod1Click(); };
    BuildIpPanels();
    // Connected only now, since part of each row's edits comes from BuildIpPanels.
    for (int row = 0; row < NslRowCount; ++row) {
        ConnectRowHandlers(row);
    }
}

void TFrame_Ziele::BuildNslRow(int row) {
    NslRow& r = NslRows[row];
    // Rows count from 0 and control names from 1: row 1, field 2 becomes EditNslZ2RNr3.
    const QString n = QString::number(row + 1);
    const int top = RowTop + row * RowHeight;
    r.LabelNr = NewLabel(TabSheetNSL, "LabelNr" + n, n, 2, top + 3);
    // The combo box and the name edit start at the same left edge; PrepareSubstituteColumn hides
    // the box and, except with type 7, widens the edit to the full column.
    r.CBoxEr = Placed<ComboBox>(TabSheetNSL, "CBoxEr" + n, NameLeft, top, 28);
    r.EditNslBez = Placed<Edit>(TabSheetNSL, "EditNslBez" + n, NameLeft, top, 158);
    r.EditNslBez->setMaxLength(20);
    r.LabelRedund = NewLabel(TabSheetNSL, "LabelRedund" + n, QString(), NameLeft, top + LineHeight + 3);
    SetWidth(r.LabelRedund, NameWidth);
    r.CBoxWeg = Placed<ComboBox>(TabSheetNSL, "CBoxWeg" + n, 208, top, 85);
    r.CBoxTyp = Placed<ComboBox>(TabSheetNSL, "CBoxTyp" + n, 298, top, 110);
    r.CoBoxEvNb = Placed<ComboBox>(TabSheetNSL, "CoBoxEvNb" + n, 298, top + LineHeight, 110);
    r.ChBoxPortInv = Placed<CheckBox>(TabSheetNSL, "ChBoxPortInv" + n, 298, top + 2 * LineHeight, 110);
    r.ChBoxBlockSts = Placed<CheckBox>(TabSheetNSL, "ChBoxZ" + n + "BlockSts", 298, top + 2 * LineHeight + 18, 110);
    r.ChBoxWayChange = Placed<CheckBox>(TabSheetNSL, "ChBoxWayChange" + n, 298, top + 2 * LineHeight + 36, 110);
    for (int k = 0; k < 4; ++k) {
        const QString kn = QString::number(k + 1);
        r.EditNslRNr[k] = Placed<MaskEdit>(TabSheetNSL, "EditNslZ" + n + "RNr" + kn, 414, top + k * LineHeight, 170);
        // The typing limit follows the path when the edit is entered; a loaded text is never cut.
        r.EditNslRNr[k]->setMaxLength(CallNumberCapacity);
        r.EditNslID[k] = Placed<Edit>(TabSheetNSL, "EditNslZ" + n + "ID" + kn, 610, top + k * LineHeight, 100);
        r.EditNslID[k]->setMaxLength(12);
    }
    const char* ranges[] = {"_1_8", "_9_16", "_17_24", "_25_32"};
    const char* rangeTexts[] = {"1-8", "9-16", "17-24", "25-32"};
    for (int k = 0; k < 4; ++k) {
        r.LabelRange[k] = NewLabel(TabSheetNSL, "LabelZ" + n + ranges[k], rangeTexts[k], 714, top + k * LineHeight + 3);
    }
    r.ChBoxShowWayTrbl = Placed<CheckBox>(TabSheetNSL, "ChBoxShowWayTrbl" + n, 762, top, 20);
    r.ChBoxShowVoltTrbl = Placed<CheckBox>(TabSheetNSL, "ChBoxShowVoltTrbl" + n, 787, top, 20);
    r.ChBoxWopan16 = Placed<CheckBox>(TabSheetNSL, "ChBoxZ" + n + "Wopan16", 762, top + LineHeight, 110);
    r.ChBoxKwod = Placed<CheckBox>(TabSheetNSL, "ChBoxKwod" + n, 845, top, 20);
}

void TFrame_Ziele::BuildIpPanels() {
    // The panels are created after the rows, so they lie above them in the stacking order and
    // cover them when shown.
    PanelIpPara = NewControl<QFrame>(TabSheetNSL, "PanelIpPara");
    PanelIpPara->setFrameShape(QFrame::Panel);
    PanelIpPara->setAutoFillBackground(true);
    // The IP panels open over the name, way and type columns: the addresses and the IDs stay in sight.
    PanelIpPara->setGeometry(NameLeft, 6, IpParaPanelWidth, RowTop + NslRowCount * RowHeight - 6);
    PanelIpTestPara = NewControl<QFrame>(TabSheetNSL, "PanelIpTestPara");
    PanelIpTestPara->setFrameShape(QFrame::Panel);
    PanelIpTestPara->setAutoFillBackground(true);
    PanelIpTestPara->setGeometry(IpTestPanelLeft, 4, 255, RowTop + NslRowCount * RowHeight - 4);
    TrustCentreHeads = {NewLabel(PanelIpPara, "LAutoSRufNr", Text("LAutoSRufNr"), 4, 2),
                        NewLabel(PanelIpPara, "LAutoSTryTime", Text("LAutoSTryTime"), 128, 2),
                        NewLabel(PanelIpPara, "LAutoSTryDelay", Text("LAutoSTryDelay"), 164, 2)};
    LabelIpPara = NewLabel(PanelIpPara, "LabelIpPara", Text("LabelIpPara"), 204, 2);
    Label33 = NewLabel(PanelIpPara, "Label33", "X", IpParaPanelWidth - 14, 2);
    Label35 = NewLabel(PanelIpTestPara, "Label35", "X", 255 - 14, 2);
    struct Field {
        const char* Label;
        const char* Edit;
    };
    constexpr Field times[] = {
        {"LabelPollfre", "EditPollfre"}, {"LabelToleranz", "EditToleranz"}, {"LabelRouteTime", "EditRouteTime"},
        {"LabelRouteInt", "EditRouteInt"}};
    constexpr Field tests[] = {{"LabelIntervall", "EditTestInt"},
                               {"LabelCntStoer", "EditTestCnt"},
                               {"LabelDelay", "EditTestDelay"},
                               {"LabelIntBeiStoe", "EditTestIntBeiStoe"}};
    for (int row = 0; row < NslRowCount; ++row) {
        NslRow& r = NslRows[row];
        const QString n = QString::number(row + 1);
        const int top = RowTop + row * RowHeight + 8;
        for (int k = 0; k < 4; ++k) {
            const QString kn = QString::number(k + 1);
            const int y = top + k * LineHeight;
            r.EditRufNr[k] = Placed<Edit>(PanelIpPara, "EditZ" + n + "RufNr" + kn, 4, y, 120);
            r.EditRufNr[k]->setMaxLength(20);
            r.EditTryTime[k] = Placed<Edit>(PanelIpPara, "EditZ" + n + "TryTime" + kn, 128, y, 32);
            r.EditTryDelay[k] = Placed<Edit>(PanelIpPara, "EditZ" + n + "TryDelay" + kn, 164, y, 32);
        }
        std::array<Edit*, 4> timeEdits{};
        std::array<QLabel*, 4> timeLabels{};
        for (int k = 0; k < 4; ++k) {
            const int y = top + k * LineHeight;
            timeLabels[k] = NewLabel(PanelIpPara, times[k].Label + n, Text(times[k].Label), 204, y + 3);
            timeEdits[k] = Placed<Edit>(PanelIpPara, times[k].Edit + n, 340, y, 48);
            r.TestLabels[k] = NewLabel(PanelIpTestPara, tests[k].Label + n, Text(tests[k].Label), 4, y + 3);
        }
        // These assignments go by the order of times; inserting a field there shifts the ones
        // after it.
        r.EditPollfre = timeEdits[0];
        r.EditToleranz = timeEdits[1];
        r.EditRouteTime = timeEdits[2];
        r.EditRouteInt = timeEdits[3];
        r.LabelPollfre = timeLabels[0];
        r.LabelToleranz = timeLabels[1];
        r.LabelRouteTime = timeLabels[2];
        r.LabelRouteInt = timeLabels[3];
        // Two digits allow at most 99 minutes, stored as 99 * 60 = 5940 seconds.
        r.EditRouteTime->setMaxLength(2);
        r.EditRouteInt->setMaxLength(2);
        r.EditPollfre->setMaxLength(2);
        r.MaskEditMaxVbTime = Placed<MaskEdit>(PanelIpPara, "MaskEditMaxVbTime" + n, 340, top + 4 * LineHeight - 2, 48);
        // The comma of the mask is what MinutesOfDaysHours and the hour check in StoreNslTab look
        // for to part days from hours.
        r.MaskEditMaxVbTime->SetEditMask("99,99;1;_");
        r.EditTestInt = Placed<Edit>(PanelIpTestPara, "EditTestInt" + n, 200, top, 48);
        r.EditTestCnt = Placed<Edit>(PanelIpTestPara, "EditTestCnt" + n, 200, top + LineHeight, 48);
        r.EditTestDelay = Placed<Edit>(PanelIpTestPara, "EditTestDelay" + n, 200, top + 2 * LineHeight, 48);
        r.EditTestIntBeiStoe = Placed<Edit>(PanelIpTestPara, "EditTestIntBeiStoe" + n, 200, top + 3 * LineHeight, 48);
        r.EditTestInt->setMaxLength(3);
        r.EditTestCnt->setMaxLength(2);
        r.EditTestDelay->setMaxLength(3);
        r.EditTestIntBeiStoe->setMaxLength(3);
        for (int k = 0; k < 4; ++k) {
            r.EditTryTime[k]->setMaxLength(4);
            r.EditTryDelay[k]->setMaxLength(4);
        }
    }
    PanelIpPara->hide();
    PanelIpTestPara->hide();
}

void TFrame_Ziele::BuildSmsTab() {
    for (std::size_t i = 0; i < std::size(SmsHeads); ++i) {
        NewLabel(TabSheetSms, SmsHeads[i].Name, Text(SmsHeads[i].Key), SmsHeadLefts[i], 4);
    }
    for (int row = 0; row < SmsRowCount; ++row) {
        SmsRow& r = SmsRows[row];
        const QString n = QString::number(row + 1);
        const int top = RowTop + row * ListRowHeight;
        // The names continue a fixed numbering: SMS rows start at Label17 and voice rows at
        // Label25, so they stay distinct with up to eight SMS rows.
        r.LabelNr = NewLabel(TabSheetSms, "Label" + QString::number(17 + row), n, 8, top + 3);
        r.EditSmsBez = Placed<Edit>(TabSheetSms, "EditSmsBez" + n, 30, top, NameWidth);
        r.EditSmsBez->setMaxLength(20);
        r.CBoxWegSMS = Placed<ComboBox>(TabSheetSms, "CBoxWegSMS" + n, 230, top, 180);
        r.EditSmsRufNr = Placed<Edit>(TabSheetSms, "EditSmsRufNr" + n, 420, top, 150);
        r.EditSmsRufNr->setMaxLength(16);
        for (Edit* edit : {r.EditSmsBez, r.EditSmsRufNr}) {
            // The handler only records that something changed; the contents are checked when the
            // tab is stored.
            edit->OnChange = [](QWidget*) { MarkModified(); };
        }
        r.CBoxWegSMS->OnChange = [](QWidget*) { MarkModified(); };
    }
    const int bottom = RowTop + SmsRowCount * ListRowHeight + 16;
    NewLabel(TabSheetSms, "LabelDeviceText", Text("LabelDeviceText"), 30, bottom + 3);
    EditSMSDeviceText = Placed<Edit>(TabSheetSms, "EditSMSDeviceText", 150, bottom, 260);
    EditSMSDeviceText->setMaxLength(30);
    EditSMSDeviceText->OnChange = [](QWidget*) { MarkModified(); };
    ButtonSmsPara = NewControl<QPushButton>(TabSheetSms, "ButtonSmsPara");
    ButtonSmsPara->setGeometry(420, bottom - 2, 150, 25);
}

void TFrame_Ziele::BuildVoiceTab() {
    for (std::size_t i = 0; i < std::size(VoiceHeads); ++i) {
        NewLabel(TabSheetVoice, VoiceHeads[i].Name, Text(VoiceHeads[i].Key), VoiceHeadLefts[i], 4);
    }
    for (int row = 0; row < VoiceRowCount; ++row) {
        VoiceRow& r = VoiceRows[row];
        const QString n = QString::number(row + 1);
        const int top = RowTop + row * ListRowHeight;
        r.LabelNr = NewLabel(TabSheetVoice, "Label" + QString::number(25 + row), n, 8, top + 3);
        r.EditVoiceBez = Placed<Edit>(TabSheetVoice, "EditVoiceBez" + n, 30, top, NameWidth);
        r.EditVoiceBez->setMaxLength(20);
        r.CBoxWegVoice = Placed<ComboBox>(TabSheetVoice, "CBoxWegVoice" + n, 225, top, 90);
        r.EditVoiceRufNr = Placed<Edit>(TabSheetVoice, "EditVoiceRufNr" + n, 320, top, 150);
        r.EditVoiceRufNr->setMaxLength(20);
        r.EditVoiceDTMF = Placed<Edit>(TabSheetVoice, "EditVoiceDTMF" + n, 475, top, 100);
        r.EditVoiceDTMF->setMaxLength(10);
        r.EditVoiceVbTry = Placed<Edit>(TabSheetVoice, "EditVoiceVbTry" + n, 580, top, 50);
        r.EditVoiceVbDelay = Placed<Edit>(TabSheetVoice, "EditVoiceVbDelay" + n, 635, top, 50);
        r.EditRufzeit = Placed<Edit>(TabSheetVoice, "EditRufzeit" + n, 690, top, 50);
        for (Edit* edit : {r.EditVoiceVbTry, r.EditVoiceVbDelay, r.EditRufzeit}) {
            edit->setMaxLength(2);
        }
        r.ChBoxQuitt = Placed<CheckBox>(TabSheetVoice, "ChBoxQuitt" + n, 752, top, 20);
        for (Edit* edit : {r.EditVoiceBez, r.EditVoiceRufNr, r.EditVoiceDTMF, r.EditVoiceVbTry, r.EditVoiceVbDelay,
                           r.EditRufzeit}) {
            edit->OnChange = [](QWidget*) { MarkModified(); };
        }
        r.CBoxWegVoice->OnChange = [](QWidget*) { MarkModified(); };
        r.ChBoxQuitt->OnClick = [](QWidget*) { MarkModified(); };
    }
    const int pagingTop = RowTop + VoiceRowCount * ListRowHeight + 8;
    const char* pages[][2] = {
        {"Button1_8", "1 - 8"}, {"Button9_16", "9 - 16"}, {"Button17_24", "17 - 24"}, {"Button25_32", "25 - 32"}};
    int left = 30;
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        VoicePageButtons[i] = NewControl<QPushButton>(TabSheetVoice, pages[i][0], pages[i][1]);
        VoicePageButtons[i]->setGeometry(left, pagingTop, 65, 25);
        left += 70;
    }
    const int announcementTop = pagingTop + 40;
    // The order is that of AnnouncementNames in the image: load and store walk the three boxes in
    // this order too.
    ComboBox** combos[] = {&CBoxZVoice, &CBoxOpenVoice, &CBoxCloseVoice};
    const char* labels[][2] = {
        {"LabelVoice", "CBoxZVoice"}, {"LabelVoiceOpen", "CBoxOpenVoice"}, {"LabelVoiceClose", "CBoxCloseVoice"}};
    for (int i = 0; i < 3; ++i) {
        const int top = announcementTop + i * ListRowHeight;
        NewLabel(TabSheetVoice, labels[i][0], Text(labels[i][0]), 30, top + 3);
        ComboBox* combo = Placed<ComboBox>(TabSheetVoice, labels[i][1], 180, top, 300);
        combo->SetStyle(ComboBox::Style::Text);
        *combos[i] = combo;
    }
}

void TFrame_Ziele::ReadTexts() {
    LabelZiele->setText(Text("LabelZiele"));
    LabelZiele->adjustSize();
    ButtonIpPara->setText(Text("ButtonIpPara"));
    ButtonIpTestPara->setText(Text("ButtonIpTestPara"));
    // Configuration type 9 alone is headed with the IP address text; the other types get the call
    // number text.
    numberCaption_ = Text(ConfigType() == 9 ? "LabelIPAdr" : "LabelRufNr");
    LabelRufNr->setText(numberCaption_);
    LabelRufNr->adjustSize();
    labelRedundanz_ = Text("LabelRedundanz");
    labelRedundanz1_ = Text("LabelRedundanz1");
    PageControlZiele->setTabText(0, Text("PageCtrl", "PageCtrlNsl"));
    PageControlZiele->setTabText(1, Text("PageCtrl", "PageCtrlSMS"));
    PageControlZiele->setTabText(2, Text("PageCtrl", "PageCtrlVoice"));
    msgIpError_ = Text("Allg", "MsgIpError");
    QStringList eventNumbers;
    for (const char* key : EventNumberKeys) {
        eventNumbers << Text(key);
    }
    for (NslRow& r : NslRows) {
        r.ChBoxWopan16->setText(Text("ChBoxWopan16Li"));
        r.CoBoxEvNb->setToolTip(Text("HintSendEv_Nb"));
        r.CoBoxEvNb->SetItems(eventNumbers);
        r.CoBoxEvNb->SetItemIndex(0);
        // Each key serves twice: "PortInv" reads ChBoxPortInv as caption and HintBoxPortInv as
        // tool tip.
        const std::pair<CheckBox*, const char*> boxes[] = {
            {r.ChBoxPortInv, "PortInv"}, {r.ChBoxBlockSts, "BlockSts"}, {r.ChBoxWayChange, "WayChange"}};
        for (const auto& [box, key] : boxes) {
            box->setText(Text(std::string("ChBox") + key));
            box->setToolTip(Global_Fkt::ExpandLineBreaks(Text(std::string("HintBox") + key)));
        }
        r.CBoxWeg->setToolTip(Text("ErsatzZielError"));
    }
    LabelKwod->setText(Text("LabelKwod"));
    LabelKwod->adjustSize();
    for (const char* key : TypeKeys) {
        // Appended to whatever the list holds, so this has to run once per page; a second run
        // would double the entries.
        TypeNames << Text(key);
    }
    ButtonSmsPara->setText(Text("FormSmsPara", "ButtonSmsPara"));
}

void TFrame_Ziele::ApplyConfigType() {
    // Keeps the index inside TypeShapes: a type of 15 is treated as 11, a negative one as 0.
    const int type = std::clamp(ConfigType(), 0, 11);
    const int subType = SubType();
    const bool alarmBox = MainForm->Settings.AlarmBoxMode != 0;
    const TypeShape& shape = TypeShapes[static_cast<std::size_t>(type)];
    const QString* names = MainForm->GlobalFkt->PathNames;
    // value() expects each type from 0 to 11 to have an entry. The second path is optional;
    // without it the name is empty, and FillPathCombos leaves an empty name out of the NSL list.
    const ConfigTypePaths paths = PathsOfConfigType(type).value();
    const QString first = names[static_cast<int>(paths.First)];
    const QString second = paths.Second ? names[static_cast<int>(*paths.Second)] : QString();
    // Sub-type 5 lists the first path twice, for its two WAN entries, which moves the second path
    // to position 2.
    PathEntryNames = subType == 5 ? std::array<QString, 3>{first, first, second}
                                  : std::array<QString, 3>{first, second, QString()};
    // One value per position of the path list: 1 marks the second path, at position 1 here and at
    // position 2 once sub-type 5 has inserted its extra entry.
    NslPathKindTable = {0, 1, 0};
    DefaultNslPath = shape.DefaultNsl;
    DefaultVoicePath = shape.DefaultVoice;
    // The table knows only the type; sub-type 4 of type 2 locks the path in addition.
    NslPathLocked = shape.LockNsl || (type == 2 && subType == 4);
    SmsServerLocked = shape.LockSms;
    VoicePathLocked = shape.LockVoice;
    SvcCaption svc = shape.Svc;
    // Sub-type 3 of type 2 hides the box although the table shows it for type 2.
    if (type == 2 && subType == 3) {
        svc = SvcCaption::Hidden;
    }
    if (type == 3) {
        // The alarm box is held on the first path. Otherwise the second path is the default, which
        // sits at position 2 with sub-type 5 and at position 1 without it.
        DefaultNslPath = alarmBox ? 0 : subType == 5 ? 2 : 1;
        NslPathLocked = alarmBox;
    }
    if (subType == 5 && (type == 3 || type == 7)) {
        NslPathKindTable = {0, 0, 1};
    }
    const QString ip = names[Global_Fkt::PathIp];
    // In the order of SvcCaption, whose value is the index; the empty text belongs to Hidden.
    const QString captions[] = {QString(), ip, ip + "/" + names[Global_Fkt::PathGprs], names[Global_Fkt::PathGprs],
                                names[Global_Fkt::PathUmts]};
    ChBoxSvcDontWaitFF->setText(captions[static_cast<int>(svc)] + " " + Text("ChBox_SvcDontWaitFF"));
    ChBoxSvcDontWaitFF->setVisible(svc != SvcCaption::Hidden);
    // Only targets 1-4 are reachable in the IP + GPRS type.
    Button1->setVisible(type != 7);
    Button2->setVisible(type != 7);
}

void TFrame_Ziele::FillPathCombos() {
    // The position chosen in this list is stored as PathSelect, so the order of the entries is
    // part of the stored data.
    QStringList nslEntries;
    if (SubType() == 5) {
        nslEntries << Text("FrameWeg", "IpWAN1") << Text("FrameWeg", "IpWAN2") << PathEntryNames[2];
    } else {
        for (int i = 0; i < 2; ++i) {
            if (!PathEntryNames[i].isEmpty()) {
                nslEntries << PathEntryNames[i];
            }
        }
    }
    const bool nslLocked = PathCombosLocked();
    for (NslRow& r : NslRows) {
        r.CBoxWeg->SetItems(nslEntries);
        r.CBoxWeg->setEnabled(!nslLocked);
    }
    for (SmsRow& r : SmsRows) {
        // The SMS boxes are only locked or released here; their entries come from
        // FillSmsServerCombos.
        r.CBoxWegSMS->setEnabled(!SmsServerLocked);
    }
    // Two entries in all cases: with sub-type 5 the duplicate of the first path is passed over, so
    // position 1 still means the second path.
    const QStringList voiceEntries{PathEntryNames[0], SubType() == 5 ? PathEntryNames[2] : PathEntryNames[1]};
    for (VoiceRow& r : VoiceRows) {
        r.CBoxWegVoice->SetItems(voiceEntries);
        r.CBoxWegVoice->setEnabled(!VoicePathLocked);
    }
}

bool TFrame_Ziele::PathCombosLocked() const {
    // Sub-type 3 presets the paths of its first two targets in LoadNslRowChoices, so the boxes
    // offer no choice there.
    return NslPathLocked || SubType() == 3;
}

// Decides how the name column is divided. Only type 7 keeps room beside the name for the
// substitute box; sub-type 3 otherwise widens the name but still fills the box, because the store
// reads the substitute from it.
void TFrame_Ziele::PrepareSubstituteColumn() {
    const bool fixedColumn = ConfigType() == 7 || SubType() == 3;
    for (int row = 0; row < NslRowCount; ++row) {
        NslRow& r = NslRows[row];
        if (!fixedColumn) {
            r.EditNslBez->setGeometry(NameLeft, r.EditNslBez->y(), NameWidth, EditHeight);
            r.CBoxEr->hide();
            r.LabelRedund->hide();
            continue;
        }
        r.CBoxEr->hide();
        r.LabelRedund->hide();
        QStringList entries{NoSubstitute};
        if (SubType() == 3 && row == 1) {
            entries << "1";
            // Goes straight into the working image, without waiting for a store. Target numbers
            // count from 1, so table entry 1, the second target, names the first as the one it
            // replaces.
            Image().NslTargetTable[1].SubstituteTarget = 1;
        }
        r.CBoxEr->SetItems(entries);
        // The last entry is "1" on that row and "-" on the others.
        r.CBoxEr->SetItemIndex(static_cast<int>(entries.size()) - 1);
        r.CBoxEr->setEnabled(SubType() != 3);
        if (ConfigType() != 7) {
            r.EditNslBez->setGeometry(NameLeft, r.EditNslBez->y(), NameWidth, EditHeight);
        }
    }
}

// Entries and SmsServerCodes grow in step, which lets load and store translate between position
// and code. An entry added without its code would shift the ones after it.
void TFrame_Ziele::FillSmsServerCombos() {
    const int type = ConfigType();
    QStringList entries;
    SmsServerCodes.clear();
    if (HasGsmModem(type)) {
        entries << MainForm->GlobalFkt->PathNames[Global_Fkt::PathGsm];
        SmsServerCodes.push_back(SmsServerGsmModem);
    }
    // These three types take no servers from the settings; for the others, a server appears only
    // if its key exists in the type's section.
    if (type != 3 && type != 10 && type != 11) {
        const IniFile settings(MainForm->SettingsFilePath());
        const char* section = SmsServerSection(type);
        for (const SmsServerKey& key : SmsServerKeys) {
            if (settings.ValueExists(section, key.Key)) {
                entries << QString::fromStdString(settings.ReadString(section, key.Key, ""));
                SmsServerCodes.push_back(key.Code);
            }
        }
    }
    for (SmsRow& r : SmsRows) {
        r.CBoxWegSMS->SetItems(entries);
        // Stays selected on the first load when LoadSmsRows finds no entry for the stored code.
        r.CBoxWegSMS->SetItemIndex(0);
    }
}

void TFrame_Ziele::ShowChannelTabs() {
    const OptionBlock& options = MainForm->WorkingOptionBlock;
    // Hiding a tab leaves the positions of the others unchanged, so StoreData can go by 0, 1 and
    // 2.
    PageControlZiele->setTabVisible(0, options.NslChannelOn != 0);
    PageControlZiele->setTabVisible(1, options.SmsChannelOn != 0);
    PageControlZiele->setTabVisible(2, options.VoiceChannelOn != 0);
}

void TFrame_Ziele::FillAnnouncementCombos() {
    Global_Fkt& global = *MainForm->GlobalFkt;
    global.ListAnnouncementFiles();
    QStringList entries{NoAnnouncement};
    for (const std::string& name : global.AnnouncementNames()) {
        // The first empty name ends the list; names after it are not read.
        if (name.empty()) {
            break;
        }
        entries << QString::fromStdString(Cp1252ToUtf8(name));
    }
    for (ComboBox* combo : {CBoxZVoice, CBoxOpenVoice, CBoxCloseVoice}) {
        // Keeps the refill from running the boxes' signal handlers.
        const QSignalBlocker blocker(combo);
        combo->SetItems(entries);
    }
}

// ---- Load ----

// With sub-type 3 the row of target 2 keeps its fixed entry "1", so the store keeps target 2 the
// substitute of target 1.
int TFrame_Ziele::SubstituteEntryOfRow(int row) const {
    // Type 7 goes by the stored substitute, translated into a position of that row's choices.
    if (ConfigType() == 7) {
        return SubstituteChoiceIndex(Image().NslTargetTable[TargetOfRow(row)].SubstituteTarget, row);
    }
    // Compares the target and not the row: while targets 5 to 8 are shown, the second row holds
    // target 6, so it falls back to entry 0, "-".
    return SubType() == 3 && TargetOfRow(row) == 1 ? NslRows[row].CBoxEr->count() - 1 : 0;
}

// Goes by the image, not by the combo box. The index counts from 0, so 1 is the second target.
bool TFrame_Ziele::IsSubstituteTarget(int target) const {
    return (ConfigType() == 7 && Image().NslTargetTable[target].SubstituteTarget != NoSubstituteTarget) ||
           (SubType() == 3 && target == 1);
}

void TFrame_Ziele::LoadData() {
    // The choices have to be there before the loop below selects one of them.
    if (ConfigType() == 7) {
        FillSubstituteChoices(AllRows);
    }
    LoadNslRows();
    LoadSmsRows();
    LoadVoiceRows();
    EditSMSDeviceText->setText(FieldText(Image().SystemWordsB.SmsDeviceText));
    for (int row = 0; row < NslRowCount; ++row) {
        NslRow& r = NslRows[row];
        r.CBoxEr->SetItemIndex(SubstituteEntryOfRow(row));
        // Needs the names from LoadNslRows, as an empty name edit selects the defaults.
        LoadNslRowChoices(row);
    }
    bool svc = false;
    for (int row = 0; row < NslRowCount; ++row) {
        const NslTargetEntry& target = Image().NslTargetTable[TargetOfRow(row)];
        NslRow& r = NslRows[row];
        r.ChBoxShowWayTrbl->SetChecked(target.KindOneFlags[KindOneShowPathFault] != 0);
        r.ChBoxShowVoltTrbl->SetChecked(target.KindOneFlags[KindOneShowVoltageFault] != 0);
        r.ChBoxWopan16->SetChecked(target.KindOneFlags[KindOneWopan16Lines] != 0);
        r.ChBoxKwod->SetChecked(target.LinkOption != 0);
        r.ChBoxBlockSts->SetChecked(target.FlagB != 0);
        r.ChBoxPortInv->SetChecked(target.FlagC != 0);
        r.ChBoxWayChange->SetChecked(target.FlagD != 0);
        r.CoBoxEvNb->SetItemIndex(target.TwoBitCode);
    }
    for (const NslTargetEntry& target : Image().NslTargetTable) {
        // One box stands for a flag that the store writes to all targets; it is shown set if a
        // single target has it, even one that is not on display.
        svc = svc || target.FlagA != 0;
    }
    ChBoxSvcDontWaitFF->SetChecked(svc);
    ComboBox* announcements[] = {CBoxZVoice, CBoxOpenVoice, CBoxCloseVoice};
    for (std::size_t i = 0; i < AnnouncementNameCount; ++i) {
        const QString name = FieldText(Image().AnnouncementNames[i]);
        // An empty name in the image is shown as the dashes of the first entry.
        announcements[i]->SetText(name.isEmpty() ? QString(NoAnnouncement) : name);
    }
    SplitAddressNumbers();
    UpdateSubstituteRows();
}

void TFrame_Ziele::LoadNslRows() {
    for (int row = 0; row < NslRowCount; ++row) {
        NslRow& r = NslRows[row];
        const int t = TargetOfRow(row);
        const NslTargetEntry& target = Image().NslTargetTable[t];
        r.EditNslBez->setText(FieldText(target.Name));
        // A target without a name counts as unused: its numbers and IDs are shown blank even if
        // the image still holds some.
        const bool named = !r.EditNslBez->text().isEmpty();
        for (int k = 0; k < 4; ++k) {
            r.EditNslRNr[k]->SetText(named ? FieldText(target.CallNumber[k]) : QString());
            r.EditNslID[k]->setText(named ? FieldText(target.Identifier[k]) : QString());
        }
        // For a substitute target the edit shows IpTiming4, because TransferValue1 then holds the
        // fixed value set by StoreSubstituteTimes.
        r.EditPollfre->setText(QString::number(IsSubstituteTarget(t) ? target.IpTiming4 : target.TransferValue1));
        r.EditToleranz->setText(QString::number(target.TransferValue2));
        // Seconds become whole minutes: 150 shows as 2 and is written back as 120.
        r.EditRouteTime->setText(QString::number(target.IpTiming1 / SecondsPerMinute));
        r.EditRouteInt->setText(QString::number(target.IpTiming2));
        r.EditTestInt->setText(QString::number(target.TimingMinutes));
        r.EditTestCnt->setText(QString::number(target.TimingByte1));
        r.EditTestDelay->setText(QString::number(target.TimingByte2));
        r.EditTestIntBeiStoe->setText(QString::number(target.TimingValue));
        r.MaskEditMaxVbTime->SetText(DaysHoursText(target.IpTiming3));
        for (int k = 0; k < 4; ++k) {
            const TrustCentreEntry& entry = target.TrustCentre[k];
            r.EditRufNr[k]->setText(FieldText(entry.TcId));
            r.EditTryTime[k]->setText(QString::number(entry.TcValue1));
            r.EditTryDelay[k]->setText(QString::number(entry.TcValue2));
        }
    }
}

void TFrame_Ziele::LoadNslRowChoices(int row) {
    NslRow& r = NslRows[row];
    const int t = TargetOfRow(row);
    // An unnamed row gets preset choices, a named one those of the image. In both branches the
    // path is selected before the type list is filled, and the type only after it, since it can be
    // selected only from a filled list.
    if (r.EditNslBez->text().isEmpty()) {
        int path = DefaultNslPath;
        // Entry 1 for configuration types 4 to 6, otherwise entry 0.
        int type = ConfigType() >= 4 && ConfigType() <= 6 ? 1 : 0;
        if (SubType() == 3 && t <= 1) {
            // Sub-type 3 presets a pair: the first target gets path 1 with type entry 1, the
            // second path 0 with type entry 2.
            path = t == 0 ? 1 : 0;
            type = t == 0 ? 1 : 2;
        }
        r.CBoxWeg->SetItemIndex(path);
        FillTypeChoices(row);
        r.CBoxTyp->SetItemIndex(type);
    } else {
        r.CBoxWeg->SetItemIndex(Image().NslTargetTable[t].PathSelect);
        FillTypeChoices(row);
        SelectTypeOfCode(row, Image().NslTargetTable[t].TargetKind);
    }
    UpdateRowOptions(row);
}

void TFrame_Ziele::LoadSmsRows() {
    for (int row = 0; row < SmsRowCount; ++row) {
        SmsRow& r = SmsRows[row];
        const SmsTargetEntry& target = Image().SmsTargetTable[row];
        r.EditSmsBez->setText(FieldText(target.Name));
        r.EditSmsRufNr->setText(FieldText(target.Number));
        // Searched from the end, so the last of several entries with the same code is chosen. The
        // distance to rend, less one, is the position from the front: a match on the first of
        // three entries gives 1 - 1 = 0.
        const auto later = std::find(SmsServerCodes.rbegin(), SmsServerCodes.rend(), target.Option);
        if (later != SmsServerCodes.rend()) {
            r.CBoxWegSMS->SetItemIndex(static_cast<int>(SmsServerCodes.rend() - later) - 1);
        }
    }
}

void TFrame_Ziele::LoadVoiceRows() {
    for (int row = 0; row < VoiceRowCount; ++row) {
        VoiceRow& r = VoiceRows[row];
        // The rows show one page of the table, offset by its first visible target.
        const VoiceTargetEntry& target = Image().VoiceTargetTable[FirstVisibleVoiceTarget + row];
        r.EditVoiceBez->setText(FieldText(target.Name));
        r.EditVoiceRufNr->setText(FieldText(target.Number1));
        r.EditVoiceDTMF->setText(FieldText(target.Number2));
        r.ChBoxQuitt->SetChecked(target.NakOption != 0);
        r.EditVoiceVbTry->setText(QString::number(target.Byte9));
        r.EditVoiceVbDelay->setText(QString::number(target.Value10));
        r.EditRufzeit->setText(QString::number(target.Repeat));
        // The stored path is ignored for an unnamed row, which gets the default of the
        // configuration type.
        r.CBoxWegVoice->SetItemIndex(r.EditVoiceBez->text().isEmpty() ? DefaultVoicePath : target.ViaGsm);
    }
}

// ---- Store ----

void TFrame_Ziele::StoreData() {
    // Only the current tab is stored; edits on the other two are not written by this call.
    const int tab = PageControlZiele->currentIndex();
    const bool stored = tab == 0 ? StoreNslTab() : tab == 1 ? StoreSmsTab() : StoreVoiceTab();
    if (!stored) {
        // Set here for a failed tab store, so the caller sees the failure whichever tab reported
        // it.
        MainForm->StoreError = true;
        return;
    }
    // This check and the limits below come after the write, so a refusal here leaves the new
    // values in the image.
    CheckEncryptedNumberCount();
    if (MainForm->StoreError) {
        return;
    }
    if (CheckNumberLimits()) {
        Refuse(PageMessage);
    }
}

bool TFrame_Ziele::StoreNslTab() {
    // Read from the label so that messages count targets as displayed: with the first label at 5,
    // row 2 is reported as 7.
    const int firstNumber = NslRows[0].LabelNr->text().toInt();
    for (int row = 0; row < NslRowCount; ++row) {
        // A true result means a problem. The rows are all checked before the first name is
        // written, so a bad row does not leave the tab half stored.
        if (CheckNslTarget(NslRows[row].EditNslBez->text(), row, firstNumber + row)) {
            return false;
        }
    }
    for (int row = 0; row < NslRowCount; ++row) {
        const QString time = NslRows[row].MaskEditMaxVbTime->Text();
        // Only a substitute target stores this time, so only there can it be refused: "10,24"
        // fails, because 24 is above 23.
        if (IsSubstituteTarget(TargetOfRow(row)) && NumberOf(time.mid(time.indexOf(u',') + 1, 2), 0) > MaxHour) {
            return Refuse(Text("Allg", "MsgVerbTime"));
        }
    }
    for (int row = 0; row < NslRowCount; ++row) {
        SetFieldText(Image().NslTargetTable[TargetOfRow(row)].Name, NslRows[row].EditNslBez->text());
    }
    // Comes before the rows are stored, because StoreNslRow takes the call numbers from the edits.
    JoinAddressNumbers();
    for (int row = 0; row < NslRowCount; ++row) {
        StoreNslRow(row);
    }
    const std::int32_t svc = ChBoxSvcDontWaitFF->Checked() ? 1 : 0;
    // All targets of the table get the flag, not just the rows on display.
    for (NslTargetEntry& target : Image().NslTargetTable) {
        target.FlagA = svc;
    }
    // Type 11 passes 0 as the mode, type 10 makes no call, and the other types pass the stored LAN
    // mode.
    if (ConfigType() == 11) {
        MainForm->GlobalFkt->UpdateTargetAvailability(0);
    }
    if (ConfigType() != 10 && ConfigType() != 11) {
        MainForm->GlobalFkt->UpdateTargetAvailability(Image().IpPathBlock.LanModeWan);
    }
    return true;
}

void TFrame_Ziele::StoreNslRow(int row) {
    NslRow& r = NslRows[row];
    NslTargetEntry& target = Image().NslTargetTable[TargetOfRow(row)];
    const bool named = !r.EditNslBez->text().isEmpty();
    for (int k = 0; k < 4; ++k) {
        // Clearing the name removes a target's numbers: they are emptied in the edit here and,
        // through the next statement, in the image.
        if (!named) {
            r.EditNslRNr[k]->SetText(QString());
        }
        SetFieldText(target.CallNumber[k], r.EditNslRNr[k]->Text());
    }
    const bool wopan = r.CBoxTyp->Text() == TypeNames.value(1);
    for (int k = 0; k < 4; ++k) {
        // IDs 2 to 4 are kept only for the WOPAN type; another type keeps just the first.
        if (!named || (k > 0 && !wopan)) {
            r.EditNslID[k]->clear();
        }
        if (named) {
            SetFieldText(target.Identifier[k], r.EditNslID[k]->text());
        }
    }
    // Provisional for a substitute target: StoreSubstituteTimes below replaces it, so that call
    // has to stay after this line.
    target.TransferValue1 = NumberOf(r.EditPollfre->text(), 0);
    target.TransferValue2 = NumberOf(r.EditToleranz->text(), 0);
    target.IpTiming1 = NumberOf(r.EditRouteTime->text(), 0) * SecondsPerMinute;
    target.IpTiming2 = NumberOf(r.EditRouteInt->text(), 0);
    target.TimingMinutes = NumberOf(r.EditTestInt->text(), 0);
    target.TimingByte1 = NumberOf(r.EditTestCnt->text(), 0);
    target.TimingByte2 = NumberOf(r.EditTestDelay->text(), 0);
    target.TimingValue = NumberOf(r.EditTestIntBeiStoe->text(), 0);
    StoreSubstituteTimes(row);
    for (int k = 0; k < 4; ++k) {
        TrustCentreEntry& entry = target.TrustCentre[k];
        SetFieldText(entry.TcId, r.EditRufNr[k]->text());
        entry.TcValue1 = NumberOf(r.EditTryTime[k]->text(), 0);
        entry.TcValue2 = NumberOf(r.EditTryDelay[k]->text(), 0);
    }
    target.PathSelect = r.CBoxWeg->ItemIndex();
    target.TargetKind = TypeCodeOfEntry(row);
    // "-" is no number and so yields NoSubstituteTarget; "1" is stored as 1.
    target.SubstituteTarget = NumberOf(r.CBoxEr->Text(), NoSubstituteTarget);
    target.KindOneFlags[KindOneShowPathFault] = r.ChBoxShowWayTrbl->Checked() ? 1 : 0;
    target.KindOneFlags[KindOneShowVoltageFault] = r.ChBoxShowVoltTrbl->Checked() ? 1 : 0;
    target.KindOneFlags[KindOneWopan16Lines] = r.ChBoxWopan16->Checked() ? 1 : 0;
    target.LinkOption = r.ChBoxKwod->Checked() ? 1 : 0;
    target.FlagB = r.ChBoxBlockSts->Checked() ? 1 : 0;
    target.TwoBitCode = r.CoBoxEvNb->ItemIndex();
    target.FlagC = r.ChBoxPortInv->Checked() ? 1 : 0;
    target.FlagD = r.ChBoxWayChange->Checked() ? 1 : 0;
}

void TFrame_Ziele::StoreSubstituteTimes(int row) {
    // Other targets leave early, with IpTiming3 and IpTiming4 untouched.
    if (!IsSubstituteTarget(TargetOfRow(row))) {
        return;
    }
    NslRow& r = NslRows[row];
    NslTargetEntry& target = Image().NslTargetTable[TargetOfRow(row)];
    target.TransferValue1 = SubstituteTargetPoll;
    // An empty or unreadable text counts as 15, where an ordinary target would get 0.
    target.IpTiming4 = NumberOf(r.EditPollfre->text(), SubstitutePollDefault);
    target.IpTiming3 = MinutesOfDaysHours(r.MaskEditMaxVbTime->Text());
}

bool TFrame_Ziele::StoreSmsTab() {
    // Same order as on the NSL tab: the rows are all checked before any is written.
    const int firstNumber = SmsRows[0].LabelNr->text().toInt();
    for (int row = 0; row < SmsRowCount; ++row) {
        if (CheckSmsTarget(SmsRows[row].EditSmsBez->text(), row, firstNumber + row)) {
            return false;
        }
    }
    for (int row = 0; row < SmsRowCount; ++row) {
        const SmsRow& r = SmsRows[row];
        SmsTargetEntry& target = Image().SmsTargetTable[row];
        SetFieldText(target.Name, r.EditSmsBez->text());
        SetFieldText(target.Number, r.EditSmsRufNr->text());
        const int entry = r.CBoxWegSMS->ItemIndex();
        // Without a valid selection the stored code is kept.
        if (entry >= 0 && entry < static_cast<int>(SmsServerCodes.size())) {
            target.Option = SmsServerCodes[static_cast<std::size_t>(entry)];
        }
    }
    SetFieldText(Image().SystemWordsB.SmsDeviceText, EditSMSDeviceText->text());
    return true;
}

bool TFrame_Ziele::StoreVoiceTab() {
    const int firstNumber = VoiceRows[0].LabelNr->text().toInt();
    for (int row = 0; row < VoiceRowCount; ++row) {
        if (CheckVoiceTarget(VoiceRows[row].EditVoiceBez->text(), row, firstNumber + row)) {
            return false;
        }
    }
    for (int row = 0; row < VoiceRowCount; ++row) {
        const VoiceRow& r = VoiceRows[row];
        // The same offset as in LoadVoiceRows, so the values return to the targets they came from.
        VoiceTargetEntry& target = Image().VoiceTargetTable[FirstVisibleVoiceTarget + row];
        SetFieldText(target.Name, r.EditVoiceBez->text());
        SetFieldText(target.Number1, r.EditVoiceRufNr->text());
        SetFieldText(target.Number2, r.EditVoiceDTMF->text());
        target.NakOption = r.ChBoxQuitt->Checked() ? 1 : 0;
        // An unreadable number counts as 1 in these three fields, not as 0 as in the NSL rows.
        target.Byte9 = NumberOf(r.EditVoiceVbTry->text(), 1);
        target.Value10 = NumberOf(r.EditVoiceVbDelay->text(), 1);
        target.Repeat = NumberOf(r.EditRufzeit->text(), 1);
        target.ViaGsm = r.CBoxWegVoice->ItemIndex();
    }
    ComboBox* announcements[] = {CBoxZVoice, CBoxOpenVoice, CBoxCloseVoice};
    // The announcements are stored once for the tab, whichever page of rows is on display.
    for (std::size_t i = 0; i < AnnouncementNameCount; ++i) {
        SetFieldText(Image().AnnouncementNames[i], announcements[i]->Text());
    }
    return true;
}
