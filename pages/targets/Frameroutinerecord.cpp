/*
 * Builds and fills the controls for one routine call: start time, interval or weekdays, options, a
 * target grid and parameter panels. The same set of controls serves the NSL, SMS and voice
 * channels, with channel_ deciding the differences and recordIndex_ naming the call. The
 * constructor's order matters: controls come first, texts before the area list that uses one of
 * them, and the announcement and area lists before LoadPage. Targets stand in a grid with three
 * rows per column but are addressed by slot, and SlotPosition translates from slot to grid
 * position.
 */
#include "pages/targets/Frameroutinerecord.h"

#include "common/Cp1252.h"
#include "model/OptionFlags.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>

using routine::AddLabel;

namespace {

constexpr int ListHeight = 21;
constexpr int TargetListWidth = 125;
constexpr int TargetTops[] = {24, 48, 72};
// A list is 125 wide and its number label starts 13 before it, so columns 138 apart touch without
// overlapping: 307 + 125 = 432 and 445 - 13 = 432.
constexpr std::array<int, 3> NormalColumns = {307, 445, 583};
constexpr std::array<int, 3> PrimaryColumns = {392, 530, 668};
constexpr int FourthColumn = 721;
constexpr int PrimaryLabelLeft = 310;
constexpr int PrimaryLabelWidth = 64; // up to the first slot number
// The slot numbers stand right before their lists, clear of the list to their left.
constexpr int NumberLabelWidth = 12;
constexpr int WeekdayStep = 38;
constexpr int MaxAnnouncements = 1024;

// Grid position (column * 3 + row) of the list that edits target slot k.
constexpr int SlotPosition[TFrame_Routine_Record::SlotCount] = {0, 1, 3, 4, 6, 7, 9, 10, 2, 5, 8, 11};

// A caption of section Routine: control name and language key.
struct Caption {
    // A pointer to member lets the table be a compile-time constant; ReadTexts applies it to its
    // own frame once the labels exist.
    QLabel* TFrame_Routine_Record::*Label;
    const char* Key;
};
constexpr Caption Captions[] = {
    {&TFrame_Routine_Record::LabelTage, "LabelTage"},
    {&TFrame_Routine_Record::LabelStd, "LabelStd"},
    {&TFrame_Routine_Record::LabelMin, "LabelMin"},
    {&TFrame_Routine_Record::LabelAnEine, "LabelAnEine"},
    {&TFrame_Routine_Record::LabelAuslZeit1, "LabelAuslZeit1"},
    {&TFrame_Routine_Record::LabelInterv1, "LabelInterv1"},
    {&TFrame_Routine_Record::LabelRNSLNb1, "LabelRNSLNb"},
    {&TFrame_Routine_Record::LabelVorl1, "LabelVorl"},
    {&TFrame_Routine_Record::LabelPrim, "LabelPrimär"},
    {&TFrame_Routine_Record::LabelSek, "LabelSekundär"},
    {&TFrame_Routine_Record::LabelBerAusl, "LabelBerAusl"},
};

struct BoxCaption {
    CheckBox* TFrame_Routine_Record::*Box;
    const char* Key;
};
// ChBoxGMA1 is absent here because ApplyPanelTrigger chooses its text from the system settings.
constexpr BoxCaption BoxCaptions[] = {
    {&TFrame_Routine_Record::ChBoxRRuf1, "ChBoxRRuf"},
    {&TFrame_Routine_Record::ChBoxAbs1, "ChBoxAbs"},
    {&TFrame_Routine_Record::ChBoxAltern1, "ChBoxAltern"},
    {&TFrame_Routine_Record::ChBoxPQuitt1, "ChBoxPQuitt1"},
};

// The item index depends on withNone: with "--" at index 0 the value n sits at n - first + 1, so
// hour 23 of a list from 0 to 23 has index 24; without it the index is n - first. With twoDigits,
// 5 is written as 05.
QStringList NumberItems(int first, int last, bool twoDigits, bool withNone) {
    QStringList items;
    if (withNone) {
        items << "--";
    }
    for (int n = first; n <= last; ++n) {
        items << (twoDigits ? QString("%1").arg(n, 2, 10, QChar('0')) : QString::number(n));
    }
    return items;
}

// The first item is selected before callers attach OnChange, so building a list does not run their
// handlers.
ComboBox* AddList(QWidget* parent, const QString& name, int left, int top, int width, const QStringList& items) {
    auto* list = NewControl<ComboBox>(parent, name);
    list->setGeometry(left, top, width, ListHeight);
    list->SetItems(items);
    list->SetItemIndex(0);
    return list;
}

CheckBox* AddBox(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* box = NewControl<CheckBox>(parent, name);
    box->setGeometry(left, top, width, 20);
    return box;
}

Edit* AddEdit(QWidget* parent, const QString& name, int left, int top, int width, int maxLength) {
    auto* edit = NewControl<Edit>(parent, name);
    edit->setGeometry(left, top, width, ListHeight);
    edit->setMaxLength(maxLength);
    return edit;
}

QFrame* AddPanel(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* panel = NewControl<QFrame>(parent, name);
    panel->setGeometry(left, top, width, height);
    return panel;
}

} // namespace

TFrame_Routine_Record::TFrame_Routine_Record(QWidget* owner, int recordIndex, int channel)
    : PageFrame(owner, "Routine"), channel_(channel), recordIndex_(recordIndex) {
    resize(FrameWidth, FrameHeight);
    MainForm->HelpContext = routine::HelpContextRoutine;
    BuildControls();
    // Only the panels follow the customer lock.
    setEnabled(true);
    SetRecordEnabled(!CustomerLocked());
    SetRecordIndex(recordIndex);
    LayoutTargets();
    ReadTexts();
    // The weekday boxes share the place of the interval lists, so the panel is put at the day
    // list's position and starts hidden.
    P_W_Tag->move(CBoxIntervTage1->x(), CBoxIntervTage1->y());
    P_W_Tag->hide();
    ApplyPanelTrigger();
    FillAnnouncementList();
    FillAreaList();
    LoadPage();
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    // The count is read after LoadPage because BuildTargets puts just one entry in the list, with
    // which the box would be hidden in every case. It stays available only with at least three
    // items and system type 1 or 4.
    if (TargetLists[0]->count() < 3 || (type != 1 && type != 4)) {
        ChBoxAltern1->hide();
    }
}

// The panel belongs to MainForm, so deleting this frame would neither close it nor end a running
// playback.
TFrame_Routine_Record::~TFrame_Routine_Record() {
    if (MainForm->PVoiceRec->isVisible()) {
        MainForm->PVoiceRec->hide();
        MainForm->GlobalFkt->StopAnnouncementPlayback();
    }
}

// Takes the zero-based index and shows it plus one, so 2 reads as 3. The controls are not reloaded
// here: a caller must store the old call beforehand and load the new one afterwards, as the page's
// range buttons do.
void TFrame_Routine_Record::SetRecordIndex(int index) {
    recordIndex_ = index;
    LabelRoutine1->setText(QString::number(index + 1));
}

void TFrame_Routine_Record::SetRecordEnabled(bool enable) {
    // PanelRRuf1 is the parent of the other three. Qt keeps a child disabled that was disabled
    // explicitly, even when its parent is enabled again, so all four are set in both directions.
    for (QFrame* panel : {PanelNSLPara, PanelSmsPara, PanelVoicePara, PanelRRuf1}) {
        panel->setEnabled(enable);
    }
}

void TFrame_Routine_Record::BuildControls() {
    PanelRRuf1 = AddPanel(this, "PanelRRuf1", 0, 0, FrameWidth, FrameHeight);
    PanelRRuf1->setFrameShape(QFrame::StyledPanel);
    LabelRoutine1 = AddLabel(PanelRRuf1, "LabelRoutine1", 6, 4, 20);
    QFont bold = LabelRoutine1->font();
    bold.setBold(true);
    LabelRoutine1->setFont(bold);
    BuildSchedule();
    BuildOptions();
    BuildTargets();
    // Must follow BuildOptions, because the panels take their top edge from CoBoxBerNr: 159 - 4 =
    // 155.
    BuildParameterPanels();
}

void TFrame_Routine_Record::BuildSchedule() {
    LabelAuslZeit1 = AddLabel(PanelRRuf1, "LabelAuslZeit1", 30, 4, 110);
    // The start hour and minute lists begin with "--", so their item index is the value plus one;
    // in the interval lists below, index and value are equal.
    CBoxAuslZeitStd1 = AddList(PanelRRuf1, "CBoxAuslZeitStd1", 30, 22, 48, NumberItems(0, 23, true, true));
    AddLabel(PanelRRuf1, "LabelDoppelpunkt", 80, 25, 6, ":");
    CBoxAuslZeitMin1 = AddList(PanelRRuf1, "CBoxAuslZeitMin1", 86, 22, 48, NumberItems(0, 59, true, true));
    LabelVorl1 = AddLabel(PanelRRuf1, "LabelVorl1", 150, 4, 140);
    EditVorl1 = AddEdit(PanelRRuf1, "EditVorl1", 150, 22, 40, 3);
    LabelInterv1 = AddLabel(PanelRRuf1, "LabelInterv1", 30, 50, 110);
    CBoxIntervTage1 = AddList(PanelRRuf1, "CBoxIntervTage1", 30, 68, 44, NumberItems(0, 45, false, false));
    LabelTage = AddLabel(PanelRRuf1, "LabelTage", 76, 71, 28);
    CommaLabels[0] = AddLabel(PanelRRuf1, "LabelKomma1", 104, 71, 6, ",");
    CBoxIntervStd1 = AddList(PanelRRuf1, "CBoxIntervStd1", 112, 68, 44, NumberItems(0, 23, true, false));
    LabelStd = AddLabel(PanelRRuf1, "LabelStd", 158, 71, 28);
    CommaLabels[1] = AddLabel(PanelRRuf1, "LabelKomma2", 186, 71, 6, ",");
    CBoxIntervMin1 = AddList(PanelRRuf1, "CBoxIntervMin1", 194, 68, 44, NumberItems(0, 59, true, false));
    LabelMin = AddLabel(PanelRRuf1, "LabelMin", 240, 71, 28);
    ScheduleLists = {CBoxIntervTage1, CBoxAuslZeitStd1, CBoxIntervStd1, CBoxAuslZeitMin1, CBoxIntervMin1};
    for (ComboBox* start : {CBoxAuslZeitStd1, CBoxAuslZeitMin1}) {
        start->OnChange = [this, start](QWidget*) { CBoxAuslZeitStd1Change(start); };
    }
    for (ComboBox* interval : {CBoxIntervTage1, CBoxIntervStd1, CBoxIntervMin1}) {
        interval->OnChange = [this](QWidget*) {
            MarkModified();
            UpdateScheduleControls();
        };
    }
    P_W_Tag = AddPanel(PanelRRuf1, "P_W_Tag", 30, 68, WeekdayStep * WeekdayCount, 22);
    // The panel is created after the interval lists and therefore lies above them; without a
    // filled background they would show through between the boxes.
    P_W_Tag->setAutoFillBackground(true);
    for (int d = 0; d < WeekdayCount; ++d) {
        CheckBox* box = AddBox(P_W_Tag, QString("CheckBox%1").arg(d + 1), WeekdayStep * d, 1, WeekdayStep);
        box->OnClick = [this, box](QWidget*) { CheckBox1Click(box); };
        Weekdays[static_cast<std::size_t>(d)] = box;
    }
    EditVorl1->OnChange = [this](QWidget*) {
        MarkModified();
        const QString number = QString::number(routine::NumberOf(EditVorl1->text()));
        if (EditVorl1->text() != number) {
            EditVorl1->setText(number);
        }
    };
    Global_Fkt::InstallKeyFilter(EditVorl1, Global_Fkt::KeyFilter::Digits);
}

void TFrame_Routine_Record::BuildOptions() {
    const auto markOnly = [](QWidget*) { MarkModified(); };
    ChBoxAbs1 = AddBox(PanelRRuf1, "ChBoxAbs1", 30, 98, 130);
    ChBoxRRuf1 = AddBox(PanelRRuf1, "ChBoxRRuf1", 165, 98, 130);
    ChBoxAltern1 = AddBox(PanelRRuf1, "ChBoxAltern1", 30, 120, 130);
    ChBoxGMA1 = AddBox(PanelRRuf1, "ChBoxGMA1", 165, 120, 130);
    ChBoxGMA1->hide();
    ChBoxPQuitt1 = AddBox(PanelRRuf1, "ChBoxPQuitt1", 165, 142, 130);
    ChBoxPQuitt1->hide();
    ChBoxAlternZeile1 = AddBox(PanelRRuf1, "ChBoxAlternZeile1", 30, 142, 130);
    ChBoxAlternZeile1->hide();
    for (CheckBox* box : {ChBoxAbs1, ChBoxRRuf1, ChBoxGMA1}) {
        box->OnClick = markOnly;
    }
    for (CheckBox* box : {ChBoxAltern1, ChBoxAlternZeile1}) {
        box->OnClick = [this](QWidget*) { ChBoxAltern1Click(); };
    }
    // ChBoxPQuitt1 runs ChBoxGMA1Click, whereas ChBoxGMA1 itself only marks the change, so follow
    // this wiring and not the handler's name.
    ChBoxPQuitt1->OnClick = [this](QWidget*) { ChBoxGMA1Click(); };
    LabelBerAusl = AddLabel(PanelRRuf1, "LabelBerAusl", 30, 162, 88);
    CoBoxBerNr = AddList(PanelRRuf1, "CoBoxBerNr", 120, 159, 150, {});
    CoBoxBerNr->OnChange = markOnly;
}

void TFrame_Routine_Record::BuildTargets() {
    AddLabel(PanelRRuf1, "LabelZieleRoutine", 297, 4, 140);
    CBoxEine1 = AddBox(PanelRRuf1, "CBoxEine1", 450, 3, 18);
    CBoxEine1->OnClick = [](QWidget*) { MarkModified(); };
    LabelAnEine = AddLabel(PanelRRuf1, "LabelAnEine", 470, 4, 200);
    LabelPrim = AddLabel(PanelRRuf1, "LabelPrim", PrimaryLabelLeft, TargetTops[0] + 3, PrimaryLabelWidth);
    LabelSek = AddLabel(PanelRRuf1, "LabelSek", PrimaryLabelLeft, TargetTops[1] + 3, PrimaryLabelWidth);
    // The position counts down each column of three, so position 7 is CBoxR1Z8 in column 2, row 1,
    // at top 48. The left edge of 0 is provisional until PlaceTargetColumns sets it.
    for (int position = 0; position < SlotCount; ++position) {
        const auto p = static_cast<std::size_t>(position);
        const QString number = QString::number(position + 1);
        TargetLists[p] = AddList(PanelRRuf1, "CBoxR1Z" + number, 0, TargetTops[position % 3], TargetListWidth,
                                 {routine::NoTarget});
        TargetLists[p]->OnChange = [](QWidget*) { MarkModified(); };
        TargetLabels[p] = AddLabel(PanelRRuf1, "LabelR1Z" + number, 0, TargetTops[position % 3] + 3,
                                   NumberLabelWidth);
        TargetLabels[p]->setAlignment(Qt::AlignRight);
    }
    // Gives access to the same lists in slot order. Slots 0 to 7 use the upper two rows and 8 to
    // 11 the third: slot 2 is position 3 at the top of column 1, slot 8 is position 2 at the foot
    // of column 0.
    for (int slot = 0; slot < SlotCount; ++slot) {
        SlotLists[static_cast<std::size_t>(slot)] = TargetLists[static_cast<std::size_t>(SlotPosition[slot])];
    }
}

void TFrame_Routine_Record::BuildParameterPanels() {
    const int top = CoBoxBerNr->y() - 4;
    // The three parameter panels take the same rectangle, and LabelTargets picks among them by
    // channel.
    PanelNSLPara = AddPanel(PanelRRuf1, "PanelNSLPara", 297, top, 560, 26);
    LabelRNSLNb1 = AddLabel(PanelNSLPara, "LabelRNSLNb1", 10, 6, 110);
    EditNslLiNb1 = AddEdit(PanelNSLPara, "EditNslLiNb1", 125, 3, 40, 3);
    EditKwz1 = AddEdit(PanelNSLPara, "EditKwz1", 180, 3, 40, 3);
    EditKwz1->hide();
    EditR1Time2TrblWay2 = AddEdit(PanelNSLPara, "EditR1Time2TrblWay2", 230, 3, 30, 2);
    EditR1Time2TrblWay2->hide();
    AddLabel(PanelNSLPara, "LR1Time2TrblWay2", 270, 6, 200)->hide();
    for (Edit* edit : {EditNslLiNb1, EditKwz1, EditR1Time2TrblWay2}) {
        edit->OnChange = [edit](QWidget*) {
            MarkModified();
            const QString number = QString::number(routine::NumberOf(edit->text()));
            if (edit->text() != number) {
                edit->setText(number);
            }
        };
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
    }
    PanelSmsPara = AddPanel(PanelRRuf1, "PanelSmsPara", 297, top, 560, 26);
    AddLabel(PanelSmsPara, "LabelRSMSTxt1", 10, 6, 110);
    EditRSMS1 = AddEdit(PanelSmsPara, "EditRSMS1", 125, 3, 250, 30);
    EditRSMS1->OnChange = [](QWidget*) { MarkModified(); };
    PanelVoicePara = AddPanel(PanelRRuf1, "PanelVoicePara", 297, top, 560, 26);
    AddLabel(PanelVoicePara, "LabelRVo1", 10, 6, 110);
    CBoxRVoice1 = AddList(PanelVoicePara, "CBoxRVoice1", 125, 3, 250, {NoAnnouncementName});
    CBoxRVoice1->OnChange = [this](QWidget*) { CBoxRVoice1Change(); };
    Events(CBoxRVoice1).OnEnter = [this](QWidget*) { CBoxRVoice1Enter(); };
}

void TFrame_Routine_Record::ReadTexts() {
    for (const Caption& caption : Captions) {
        (this->*caption.Label)->setText(Text(caption.Key));
    }
    for (const BoxCaption& caption : BoxCaptions) {
        (this->*caption.Box)->setText(Text(caption.Key));
    }
    // These labels were not kept in a pointer when they were built, so they are found by object
    // name; a name changed in only one place would give a null pointer here.
    findChild<QLabel*>("LabelZieleRoutine")->setText(Text("LabelZieleRoutine"));
    findChild<QLabel*>("LabelRSMSTxt1")->setText(Text("LabelRSMSTxt"));
    findChild<QLabel*>("LabelRVo1")->setText(Text("LabelRVo"));
    findChild<QLabel*>("LR1Time2TrblWay2")->setText(Text("LabelTime2TrblWay2"));
    const QString dayHint = Global_Fkt::ExpandLineBreaks(Text("HintRoutineTag"));
    for (QWidget* control : std::initializer_list<QWidget*>{LabelAuslZeit1, CBoxAuslZeitStd1, CBoxAuslZeitMin1}) {
        control->setToolTip(dayHint);
    }
    const QString intervalHint = Global_Fkt::ExpandLineBreaks(Text("HintRoutineIntervall"));
    for (QWidget* control :
         std::initializer_list<QWidget*>{LabelInterv1, CBoxIntervTage1, CBoxIntervStd1, CBoxIntervMin1}) {
        control->setToolTip(intervalHint);
    }
    const QString weekdayHint = Global_Fkt::ExpandLineBreaks(Text("HintW_Tag"));
    for (int d = 0; d < WeekdayCount; ++d) {
        CheckBox* box = Weekdays[static_cast<std::size_t>(d)];
        box->setText(Text("CheckBox" + std::to_string(d + 1)));
        box->setToolTip(weekdayHint);
    }
    StrRoutineAllg = Text("StrRoutineAllg");
    // FillAreaList uses this text as its first item, so it must be read before that list is
    // filled.
    StrBerGesamtScharf = Text("StrBerGesamtScharf");
}

// The three tests are independent and a later match overwrites the caption: with both
// PanelInterface and GmaVariant set, the box ends up with the ChBoxGMA text. With none set it
// stays hidden, as BuildOptions left it.
void TFrame_Routine_Record::ApplyPanelTrigger() {
    const ConfigImage& image = MainForm->WorkingImage;
    if (image.SystemFlagsTail.PanelInterface != 0) {
        ChBoxGMA1->setText(Text("ChBoxAbi"));
        ChBoxGMA1->show();
    }
    if (image.SystemTypeWords.PanelVariant != 0) {
        ChBoxGMA1->setText(Text(image.SystemTypeWords.PanelVariant == 1 ? "ChBoxGMAHager" : "ChBoxGMADaitem"));
        ChBoxGMA1->show();
    }
    if (image.SystemTypeWords.GmaVariant != 0) {
        ChBoxGMA1->setText(Text("ChBoxGMA"));
        ChBoxGMA1->show();
    }
}

void TFrame_Routine_Record::FillAnnouncementList() {
    // In the other cases the list keeps the single no-announcement entry from
    // BuildParameterPanels.
    if (channel_ != static_cast<int>(RoutineChannel::Voice) || MainForm->WorkingOptionBlock.VoiceChannelOn == 0) {
        return;
    }
    MainForm->GlobalFkt->ListAnnouncementFiles();
    QStringList items{NoAnnouncementName};
    for (const std::string& name : MainForm->GlobalFkt->AnnouncementNames()) {
        // An empty name ends the list. The items also include the no-announcement entry, so the
        // loop stops at 1025 items, which is 1024 names.
        if (name.empty() || items.size() > MaxAnnouncements) {
            break;
        }
        // QString::fromStdString expects UTF-8, so the name is converted first; otherwise umlauts
        // would be garbled.
        items << QString::fromStdString(Cp1252ToUtf8(name));
    }
    CBoxRVoice1->SetItems(items);
    CBoxRVoice1->SetItemIndex(0);
}

void TFrame_Routine_Record::FillAreaList() {
    // Areas that get no item of their own map to 0, the StrBerGesamtScharf entry.
    AreaItemMap.fill(0);
    QStringList items{StrBerGesamtScharf};
    if (MainForm->WorkingOptionBlock.GroupOption != 0) {
        CoBoxBerNr->show();
        std::array<std::int32_t, AreaCount> used{};
        MainForm->GlobalFkt->MarkUsedLineKeys(used);
        for (int area = 0; area < AreaCount; ++area) {
            if (used[static_cast<std::size_t>(area)] != 0) {
                // The size before appending is the index of the new item: with areas 2 and 5 in
                // use, 2 maps to item 1 and 5 to item 2.
                AreaItemMap[static_cast<std::size_t>(area)] = static_cast<int>(items.size());
                items << QString::number(area);
            }
        }
    }
    CoBoxBerNr->SetItems(items);
    CoBoxBerNr->SetItemIndex(0);
}

// Restricted to the NSL channel, so on SMS and voice frames the feature bit does not change the
// layout.
bool TFrame_Routine_Record::PrimaryAlternativeLayout() const {
    return channel_ == static_cast<int>(RoutineChannel::Nsl) &&
           (MainForm->WorkingOptionBlock.FeatureBits & FeatureFlag::PrimaryAlternativeTargets) != 0;
}

int TFrame_Routine_Record::EditedSlots() const {
    return channel_ == static_cast<int>(RoutineChannel::Voice) ? SlotCount : 8;
}

void TFrame_Routine_Record::LabelTargets() {
    const RoutineChannel kind = ChannelKind();
    PanelNSLPara->setVisible(kind == RoutineChannel::Nsl);
    PanelSmsPara->setVisible(kind == RoutineChannel::Sms);
    PanelVoicePara->setVisible(kind == RoutineChannel::Voice);
    const bool voice = kind == RoutineChannel::Voice;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const auto p = static_cast<std::size_t>(SlotPosition[slot]);
        // For channels other than voice only slots below 8 pass, which hides the third grid row.
        const bool shown = slot < EditedSlots();
        TargetLists[p]->setVisible(shown);
        TargetLabels[p]->setVisible(shown);
        // Voice numbers follow the grid, the other channels follow the slot: position 3 holds slot
        // 2 and reads 4 for voice but 3 otherwise.
        TargetLabels[p]->setText(QString::number(voice ? SlotPosition[slot] + 1 : slot + 1));
    }
}

void TFrame_Routine_Record::PlaceTargetColumns(const std::array<int, 3>& lefts) {
    for (int position = 0; position < SlotCount; ++position) {
        const auto p = static_cast<std::size_t>(position);
        const int column = position / 3;
        // The array covers three columns; positions 9 to 11 form the fourth, which has a fixed
        // place.
        const int left = column < 3 ? lefts[static_cast<std::size_t>(column)] : FourthColumn;
        SetLeft(TargetLists[p], left);
        SetLeft(TargetLabels[p], left - NumberLabelWidth - 1);
    }
}

void TFrame_Routine_Record::LayoutTargets() {
    const bool primary = PrimaryAlternativeLayout();
    LabelPrim->setVisible(primary);
    LabelSek->setVisible(primary);
    ChBoxAltern1->setEnabled(!primary);
    PlaceTargetColumns(primary ? PrimaryColumns : NormalColumns);
    if (!primary) {
        LabelTargets();
        return;
    }
    for (int slot = 0; slot < 6; ++slot) {
        // An upper and a lower slot share one number: slots 4 and 5 both read 3.
        TargetLabels[static_cast<std::size_t>(SlotPosition[slot])]->setText(QString::number(slot / 2 + 1));
    }
    // Slots 6 and 7, at positions 9 and 10, have no place in this layout. They are set to item 0
    // before hiding, so that a target nobody can see does not stay selected.
    for (int slot : {6, 7}) {
        const auto p = static_cast<std::size_t>(SlotPosition[slot]);
        TargetLists[p]->SetItemIndex(0);
        TargetLists[p]->hide();
        TargetLabels[p]->hide();
    }
}
