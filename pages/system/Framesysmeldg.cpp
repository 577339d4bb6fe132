/*
 * Runs the page that edits which system events are reported over NSL, SMS or voice, and to which
 * targets. Controls and rows are built once in the constructor; after that, data moves between the
 * working image and the controls of the active tab only, for the set in CurrentSet. Loading turns
 * stored target numbers into combo positions, and storing resets switched-off events, writes rows
 * and slots to the image and then checks the result there. Changing the tab or the set always
 * stores first, and goes on only if no StoreError is raised. All tabs share one target panel,
 * which is moved to the active sheet and laid out again for its channel.
 */
#include "pages/system/Framesysmeldg.h"

#include "common/Cp1252.h"
#include "model/OptionFlags.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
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

#include <algorithm>
#include <span>

namespace {

using Row = TFrame_SysMeldEvent;

constexpr int HelpContextSysMsg = 6;
constexpr int FamilyQxl = 2;
constexpr int FamilyVqx = 3;
constexpr int RowLeft = 25;
constexpr int RowTop = 29;
constexpr int NslRowWidth = 290;
constexpr int ResetRowWidth = 560;
constexpr int PanelTop = 300;
constexpr int GridColumnStep = 180;
constexpr int GridLeft = 20;
constexpr int PrimaryAlternativeLeft = 105;
// The tops of the three combo lines in the target panel. Voice fills all three; NSL and SMS use
// the first two, which also line up with LabelPrim and LabelSek.
constexpr int GridTops[] = {49, 74, 98};
constexpr int SlotLabelWidth = 16;
constexpr int SlotComboWidth = 145;

// The heads above the first row (top 29): one line, or two with the line number head.
constexpr int HeadTop = 10;
constexpr int TwoLineHeadTop = 14;
constexpr int HeadHeight = 15;

// What a row puts into its controls when its event is not switched on, in row order.
constexpr int DefaultDelays[Row::DelayRowCount] = {0, 0, 0, 60, 15, 5, 0};
// Written only into switched-off NSL rows. The index is the event index, as in DefaultDelays: the
// row with index 3 goes back to a delay of 60 and code 32.
constexpr int DefaultCodes[Row::EventCount] = {0x3A, 0x3B, 0x00, 0x32, 0x33, 0x55, 0x23, 0x52, 0x63};

// A row is named by its prefix and the event index plus one, so NSL row 5 becomes "Event6".
// PlaceEventRow looks for exactly that name to position ComboBoxS1Stoer, so the two must change
// together.
constexpr const char* RowNamePrefix[TFrame_SysMeldg::TabCount] = {"Event", "EventSms", "EventVo"};
constexpr const char* TabNames[TFrame_SysMeldg::TabCount] = {"TabSheetNSL", "TabSheetSMS", "TabSheetVoice"};
constexpr const char* TabKeys[TFrame_SysMeldg::TabCount] = {"PageCtrlNsl", "PageCtrlSMS", "PageCtrlVoice"};
constexpr const char* SetLabelNames[TFrame_SysMeldg::TabCount] = {"LabelNrNsl", "LabelNrSms", "LabelNrVo"};

// CBoxZ1..CBoxZ12 in the order of the NSL and SMS slots 1..8 (zero-based).
constexpr int NslSlotCombo[TFrame_SysMeldg::NslSlotCount] = {0, 1, 3, 4, 6, 7, 9, 10};
// The number label of CBoxZ1..CBoxZ12.
constexpr const char* SlotLabelNames[TFrame_SysMeldg::VoiceSlotCount] = {
    "Label27", "Label28", "Label1", "Label29", "Label30", "Label2",
    "Label31", "Label32", "Label3", "Label4",  "Label5",  "Label6"};

// Labels of the page: name, language key, tab (-1: the target panel), position.
struct LabelPlace {
    // Has to be unique on the page, since ReadTexts finds the label again by this name. Key may
    // repeat: the three tabs share the texts of their first two heads.
    const char* Name;
    const char* Key;
    int Tab;
    int Left;
    int Top;
    int Width;
};
constexpr LabelPlace Labels[] = {
    {"LabelAuslNsl", "LabelAuslNsl", Row::Nsl, 25, 10, 140},
    {"LabelZeitNsl", "LabelZeitNsl", Row::Nsl, 170, 10, 75},
    {"LabelMeldart", "LabelMeldart", Row::Nsl, 247, HeadTop, 75}, // over the code and line number columns
    {"LabelLineNsl", "LabelLineNsl", Row::Nsl, 288, TwoLineHeadTop, 35},
    {"LabelMeld", "LabelMeld", Row::Nsl, 325, 10, 140},
    {"LabelAuslSms", "LabelAuslNsl", Row::Sms, 25, 10, 140},
    {"LabelZeitSms", "LabelZeitNsl", Row::Sms, 170, 10, 75},
    {"LabelSmsTxt", "LabelSmsTxt", Row::Sms, 245, 10, 210},
    {"LabelAuslVoice", "LabelAuslNsl", Row::Voice, 25, 10, 140},
    {"LabelZeitVoice", "LabelZeitNsl", Row::Voice, 170, 10, 75},
    {"LabelVoice", "LabelVoice", Row::Voice, 245, 10, 245},
    {"LabelZieleNsl", "LabelZieleNsl", -1, 20, 6, 200},
    {"LabelAnEineNsl", "LabelAnEineNsl", -1, 282, 6, 250},
    {"LabelPrim", "LabelPrimär", -1, 15, 52, 85},
    {"LabelSek", "LabelSekundär", -1, 15, 77, 85},
};

// A message type preset: the row whose code it sets, and the codes of items 1 and 2.
struct MessageTypeChoice {
    // A member pointer, because the table is constant while the combo belongs to a page object
    // that exists only later.
    ComboBox* TFrame_SysMeldg::*Combo;
    int Event;
    const char* Code1;
    const char* Code2;
};
// The order is fixed: the three combo handlers pass 0, 1 and 2 as an index into this table. The
// codes are compared as text with the row's edit field, so they have to be spelled the way the
// field shows them.
constexpr MessageTypeChoice MessageTypeChoices[] = {
    {&TFrame_SysMeldg::ComboBoxWeg1Stoer, Row::Weg1, "34", "3A"},
    {&TFrame_SysMeldg::ComboBoxWeg2Stoer, Row::Weg2, "34", "3B"},
    {&TFrame_SysMeldg::ComboBoxS1Stoer, Row::S1Stoer, "55", "30"},
};

ConfigImage& Image() {
    return MainForm->WorkingImage;
}

const OptionBlock& Options() {
    return MainForm->WorkingOptionBlock;
}

// The words are listed in channel order, and the channel indexes them without a check, so it has
// to be 0 to 2.
bool ChannelOn(int channel) {
    const OptionBlock& options = Options();
    const std::int32_t words[] = {options.NslChannelOn, options.SmsChannelOn, options.VoiceChannelOn};
    return words[channel] != 0;
}

// Position -> target number of the used targets of a channel (position 0 = none).
std::span<const std::int32_t> UsedTargets(int channel) {
    // The result is a view of the helper's own list, not a copy. LoadData and StoreData call
    // BuildUsedTargetIndexes before they use it, so that positions fit the current targets.
    const Global_Fkt& helper = *MainForm->GlobalFkt;
    switch (channel) {
    case Row::Nsl:
        return helper.UsedNslTargets;
    case Row::Sms:
        return helper.UsedSmsTargets;
    default:
        return helper.UsedVoiceTargets;
    }
}

// Target number -> position among the used targets (0 = not used).
std::span<const std::int32_t> RunningNumbers(int channel) {
    // The inverse of UsedTargets: if target 5 is the second one in use, UsedTargets holds 5 at
    // position 2 and this list holds 2 at index 5.
    const Global_Fkt& helper = *MainForm->GlobalFkt;
    switch (channel) {
    case Row::Nsl:
        return helper.NslRunningNumbers;
    case Row::Sms:
        return helper.SmsRunningNumbers;
    default:
        return helper.VoiceRunningNumbers;
    }
}

// Targets count from 1 and the tables from 0, so target 1 reads entry 0. Target 0 means "none" and
// must not be passed, as the subtraction would turn it into a huge index.
QString TargetName(int channel, int target) {
    const ConfigImage& image = Image();
    const auto t = static_cast<std::size_t>(target - 1);
    switch (channel) {
    case Row::Nsl:
        return FieldText(image.NslTargetTable[t].Name);
    case Row::Sms:
        return FieldText(image.SmsTargetTable[t].Name);
    default:
        return FieldText(image.VoiceTargetTable[t].Name);
    }
}

// The fields of one message set that the page itself edits.
struct SetFields {
    // These point straight into the working image, so writing through them changes the stored set
    // at once. EventEnabled is read over EventCount entries and TargetNo over TargetSlotCount
    // entries.
    std::int32_t* EventEnabled;
    std::int32_t* AllTargets;
    std::int32_t* TargetNo;
};

// Gives the three record types one common shape, so that storing and checking need no branch per
// channel. The set counts from 0 and is not range checked.
SetFields FieldsOf(int channel, int set) {
    ConfigImage& image = Image();
    const auto s = static_cast<std::size_t>(set);
    switch (channel) {
    case Row::Nsl: {
        SysMsgNsl& record = image.SysMsgNslTable[s];
        return {record.EventEnabled, &record.AllTargets, record.TargetNo};
    }
    case Row::Sms: {
        SysMsgSms& record = image.SysMsgSmsTable[s];
        return {record.EventEnabled, &record.AllTargets, record.TargetNo};
    }
    default: {
        SysMsgVoice& record = image.SysMsgVoiceTable[s];
        return {record.EventEnabled, &record.AllTargets, record.TargetNo};
    }
    }
}

bool HasTarget(const std::int32_t* targets, int target) {
    return std::find(targets, targets + TargetSlotCount, target) != targets + TargetSlotCount;
}

// The first slot (1-based) whose NSL target is of type 1 without the reporting flag, 0 when none.
int FirstSlotWithoutReporting(const std::int32_t* targets, std::size_t flag) {
    for (std::size_t slot = 0; slot < TargetSlotCount; ++slot) {
        const int t = targets[slot];
        // Empty slots hold 0. They and numbers beyond the table are skipped before t - 1 is used
        // as an index.
        if (t < 1 || t > static_cast<int>(NslTargetCount)) {
            continue;
        }
        const NslTargetEntry& target = Image().NslTargetTable[t - 1];
        if (target.TargetKind == 1 && target.KindOneFlags[flag] == 0) {
            // Counted from 1 so that 0 stays free for "none", and because the number is appended
            // to the message. With targets 3, 0, 5 where only target 5 lacks the flag, the result
            // is 3.
            return static_cast<int>(slot) + 1;
        }
    }
    return 0;
}

QLabel* AddLabel(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* label = NewControl<QLabel>(parent, name);
    label->setGeometry(left, top, width, 16);
    return label;
}

QLabel* BoldLabel(QWidget* parent, const QString& name, int left, int top, int width, int pixelSize = 0) {
    QLabel* label = AddLabel(parent, name, left, top, width);
    QFont font = label->font();
    font.setBold(true);
    // A size of 0 keeps the default font size and the height of 16. A given size also enlarges the
    // label, for example 20 pixels of text in a height of 24.
    if (pixelSize > 0) {
        font.setPixelSize(pixelSize);
        label->resize(width, pixelSize + 4);
    }
    label->setFont(font);
    return label;
}

} // namespace

TFrame_SysMeldg::TFrame_SysMeldg(QWidget* owner) : PageFrame(owner, "SysMeld") {
    setObjectName("Frame_SysMeldg");
    resize(898, 600);
    MainForm->HelpContext = HelpContextSysMsg;
    BuildControls();
    // Only the tab sheets follow the customer lock.
    setEnabled(true);
    // Needs the tab sheets, so it has to come after BuildControls.
    SetPageEnabled(!CustomerLocked());
    ReadTexts();
    // The names have to be complete before the rows are created, because each row receives the
    // list in its constructor. The entry for "no announcement" comes first.
    if (ChannelOn(Row::Voice)) {
        MainForm->GlobalFkt->ListAnnouncementFiles();
        announcements_ << NoAnnouncementName;
        for (const std::string& name : MainForm->GlobalFkt->AnnouncementNames()) {
            // The first empty name ends the list; later entries are not looked at.
            if (name.empty()) {
                break;
            }
            announcements_ << QString::fromStdString(Cp1252ToUtf8(name));
        }
    }
    PageControlLinie->SetActivePage(Row::Nsl);
    for (int channel = 0; channel < TabCount; ++channel) {
        // A channel that is off gets no rows, so its entries in rows_ stay null, and its tab is
        // hidden rather than removed. That keeps the tab index equal to the channel number.
        if (ChannelOn(channel)) {
            CreateEventRows(channel);
        } else {
            PageControlLinie->setTabVisible(channel, false);
        }
    }
    // Starts on the first channel that is on, in the order NSL, SMS, voice.
    for (int channel = 0; channel < TabCount; ++channel) {
        if (ChannelOn(channel)) {
            PageControlLinie->SetActivePage(channel);
            break;
        }
    }
    ShowActiveTab();
    LoadPage();
}

TFrame_SysMeldg::~TFrame_SysMeldg() {
    // Cleared only if it still points to this page, so that a page registered in the meantime
    // keeps its entry.
    if (MainForm->SysMsgPage == this) {
        MainForm->SysMsgPage = nullptr;
    }
    // The rows are children of the tab sheets by now. Deleting one takes it out of its parent, so
    // Qt does not delete it a second time when the sheets go.
    for (auto& rows : rows_) {
        for (TFrame_SysMeldEvent*& row : rows) {
            delete row;
            row = nullptr;
        }
    }
    if (MainForm->PVoiceRec->isVisible()) {
        MainForm->PVoiceRec->hide();
        MainForm->GlobalFkt->StopAnnouncementPlayback();
    }
}

void TFrame_SysMeldg::BuildControls() {
    LabelSystemMeld = BoldLabel(this, "LabelSystemMeld", 7, 12, 380, 20);
    for (int set = 0; set < SetButtonCount; ++set) {
        auto* button =
            NewControl<QPushButton>(this, QString("Button%1").arg(set + 1), QString::number(set + 1));
        button->setGeometry(400 + 30 * set, 10, 25, 25);
        button->setVisible(set < 2);
        // The lambda keeps its own copy of the set index, counted from 0, while the caption counts
        // from 1.
        connect(button, &QPushButton::clicked, this, [this, set] { Button1Click(set); });
        SetButtons[static_cast<std::size_t>(set)] = button;
    }
    PageControlLinie = NewControl<PageControl>(this, "PageControlLinie");
    PageControlLinie->setGeometry(5, 45, 878, 470); // inside the page of the main window (885)
    // OnChanging comes before the switch and can refuse it, while ActiveChannel still names the
    // tab being left. OnChange comes after it and sees the new tab.
    PageControlLinie->OnChanging = [this](QWidget*, bool& allowChange) {
        PageControlLinieChanging(allowChange);
    };
    PageControlLinie->OnChange = [this](QWidget*) { PageControlLinieChange(); };
    for (int channel = 0; channel < TabCount; ++channel) {
        BuildTab(channel);
    }
    // Needs the NSL sheet from BuildTab as the parent of the panel, and has to run before the
    // labels are made, since those with tab -1 are placed on that panel.
    BuildTargetGrid();
    for (const LabelPlace& place : Labels) {
        QWidget* parent = place.Tab < 0 ? PanelZiele : TabSheets[static_cast<std::size_t>(place.Tab)];
        AddLabel(parent, place.Name, place.Left, place.Top, place.Width);
    }
    LabelLineNsl = findChild<QLabel*>("LabelLineNsl");
    LabelLineNsl->resize(35, HeadHeight);
    LabelAnEineNsl = findChild<QLabel*>("LabelAnEineNsl");
    LabelPrim = findChild<QLabel*>("LabelPrim");
    LabelSek = findChild<QLabel*>("LabelSek");
    QFont bold = LabelPrim->font();
    bold.setBold(true);
    findChild<QLabel*>("LabelZieleNsl")->setFont(bold);
    MarkSetButton(0);
}

void TFrame_SysMeldg::BuildTab(int channel) {
    const auto c = static_cast<std::size_t>(channel);
    auto* sheet = NewControl<QWidget>(PageControlLinie, TabNames[c]);
    PageControlLinie->addTab(sheet, QString());
    TabSheets[c] = sheet;
    LabelNr[c] = BoldLabel(sheet, SetLabelNames[c], 620, HeadTop, 40);
    // The set buttons mark the set shown; the lone number at the end of the heads said nothing.
    LabelNr[c]->hide();
    if (channel != Row::Nsl) {
        return;
    }
    ComboBoxWeg1Stoer = NewControl<ComboBox>(sheet, "ComboBoxWeg1Stoer");
    // The left edge is 25 + 290 + 10 = 325, just right of the NSL row. The tops 32, 57 and 157 are
    // 3 pixels below the lines of rows 0, 1 and 5, which start at 29, 54 and 154.
    ComboBoxWeg1Stoer->setGeometry(RowLeft + NslRowWidth + 10, 32, 140, 21);
    ComboBoxWeg1Stoer->OnChange = [this](QWidget*) { ComboBoxWeg1StoerChange(); };
    ComboBoxWeg2Stoer = NewControl<ComboBox>(sheet, "ComboBoxWeg2Stoer");
    ComboBoxWeg2Stoer->setGeometry(RowLeft + NslRowWidth + 10, 57, 140, 21);
    ComboBoxWeg2Stoer->OnChange = [this](QWidget*) { ComboBoxWeg2StoerChange(); };
    ComboBoxS1Stoer = NewControl<ComboBox>(sheet, "ComboBoxS1Stoer");
    ComboBoxS1Stoer->setGeometry(RowLeft + NslRowWidth + 10, 157, 140, 21);
    ComboBoxS1Stoer->OnChange = [this](QWidget*) { ComboBoxS1StoerChange(); };
}

void TFrame_SysMeldg::BuildTargetGrid() {
    PanelZiele = NewControl<QFrame>(TabSheets[Row::Nsl], "PanelZiele");
    PanelZiele->setGeometry(5, PanelTop, 862, 128); // inside the tab of the page control
    PanelZiele->setFrameShape(QFrame::StyledPanel);
    CBoxAlleZiele = NewControl<CheckBox>(PanelZiele, "CBoxAlleZiele");
    CBoxAlleZiele->setGeometry(262, 4, 18, 20);
    CBoxAlleZiele->OnClick = [this](QWidget*) { CBoxZ1Change(); };
    for (int z = 0; z < VoiceSlotCount; ++z) {
        const auto k = static_cast<std::size_t>(z);
        CBoxZ[k] = NewControl<ComboBox>(PanelZiele, QString("CBoxZ%1").arg(z + 1));
        CBoxZ[k]->resize(SlotComboWidth, 21);
        CBoxZ[k]->OnChange = [this](QWidget*) { CBoxZ1Change(); };
        SlotLabels[k] = NewControl<QLabel>(PanelZiele, SlotLabelNames[k]);
        SlotLabels[k]->resize(SlotLabelWidth, 16);
        SlotLabels[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The twelve combos stand in four columns of three. NSL and SMS take the upper two of each
    // column, so every third combo is left out.
    for (int slot = 0; slot < NslSlotCount; ++slot) {
        TargetCombos[static_cast<std::size_t>(slot)] = CBoxZ[static_cast<std::size_t>(NslSlotCombo[slot])];
    }
    // The voice part lists the same twelve combos again in plain order; no further controls are
    // made. CBoxZ4, for instance, is both NSL slot index 2 and voice slot index 3, at entries 2
    // and 11.
    std::copy(CBoxZ.begin(), CBoxZ.end(), TargetCombos.begin() + NslSlotCount);
}

void TFrame_SysMeldg::ReadTexts() {
    LabelSystemMeld->setText(Text("LabelSystemMeld"));
    for (const LabelPlace& place : Labels) {
        findChild<QLabel*>(place.Name)->setText(Text(place.Key));
    }
    for (int channel = 0; channel < TabCount; ++channel) {
        PageControlLinie->setTabText(channel, Text("PageCtrl", TabKeys[channel]));
    }
    const QString manual = Text("MldgArt_Manu");
    // The item order matters: item 0 is the manual entry, and items 1 and 2 stand for Code1 and
    // Code2 in MessageTypeChoices.
    ComboBoxS1Stoer->SetItems({manual, Text("MldgArt_System_Def"), Text("MldgArt_System_Allg")});
    for (ComboBox* combo : {ComboBoxWeg1Stoer, ComboBoxWeg2Stoer}) {
        combo->SetItems({manual, Text("Allgemein"), Text("Wegespez")});
    }
    for (ComboBox* combo : {ComboBoxS1Stoer, ComboBoxWeg1Stoer, ComboBoxWeg2Stoer}) {
        combo->SetItemIndex(0);
    }
}

void TFrame_SysMeldg::CreateEventRows(int channel) {
    auto& rows = rows_[static_cast<std::size_t>(channel)];
    const ConfigImage& image = Image();
    // Rows 1 and 2 share one line.
    const bool sharedLine = image.SystemTypeWords.ConfigSubType == 4 && Options().DeviceFamily != FamilyQxl;
    for (int event = 0; event < Row::EventCount; ++event) {
        auto*& row = rows[static_cast<std::size_t>(event)];
        // Existing rows are kept, so a second call adds only what is absent.
        if (row) {
            continue;
        }
        row = new TFrame_SysMeldEvent(this, event, channel, announcements_);
        // On a shared line every row from Lan2 on moves up by one line of 25 pixels. Row 8 then
        // starts at 29 + 175 = 204 instead of 229, and Lan2 has the same top as the row before it.
        const int offset = 25 * (sharedLine && event >= Row::Lan2 ? event - 1 : event);
        PlaceEventRow(row, TabSheets[static_cast<std::size_t>(channel)],
                      QString("%1%2").arg(RowNamePrefix[channel]).arg(event + 1), RowLeft, RowTop + offset);
        if (channel == Row::Nsl) {
            SetWidth(row, row->IsResetRow ? ResetRowWidth : NslRowWidth);
        }
    }
    // The rules address rows by their index without a null check, so all rows of the tab have to
    // exist first.
    ApplyTabRules(channel);
}

void TFrame_SysMeldg::PlaceEventRow(TFrame_SysMeldEvent* row, QWidget* parent, const QString& name, int left,
                                    int top) {
    row->setParent(parent);
    row->setObjectName(name);
    row->move(left, top);
    // Qt hides a widget when its parent changes, so the row has to be shown again after setParent.
    row->show();
    // The preset follows its row because the top depends on the shared line: 157 normally, 132
    // when the rows from Lan2 on have moved up. SMS and voice rows have other prefixes and never
    // match.
    if (name == "Event6") {
        SetTop(ComboBoxS1Stoer, top + 3);
    }
}

// Rows that the configuration type and the device family hide or disable.
void TFrame_SysMeldg::ApplyTabRules(int channel) {
    const auto& rows = rows_[static_cast<std::size_t>(channel)];
    const SystemTypeWords& words = Image().SystemTypeWords;
    const int type = words.ConfigType;
    const int family = Options().DeviceFamily;
    const bool noLan2 = type == 10 || type == 11 || family == FamilyVqx;
    const bool noWeg2 = type == 6 || type == 9 || type == 10;
    if (channel == Row::Nsl) {
        // The keyboard focus goes from each row to the preset beside it and then to the next row.
        // Without these calls Qt would follow the order of creation, in which the presets come
        // before the rows.
        setTabOrder(rows[Row::Weg1], ComboBoxWeg1Stoer);
        setTabOrder(ComboBoxWeg1Stoer, rows[Row::Weg2]);
        setTabOrder(rows[Row::Weg2], ComboBoxWeg2Stoer);
        setTabOrder(ComboBoxWeg2Stoer, rows[Row::Lan2]);
        if (family == FamilyQxl) {
            setTabOrder(rows[Row::Revision], ComboBoxS1Stoer);
        } else if (words.ConfigSubType == 4) {
            ComboBoxS1Stoer->setFocusPolicy(Qt::NoFocus);
        } else {
            setTabOrder(rows[Row::S1Stoer], ComboBoxS1Stoer);
            setTabOrder(ComboBoxS1Stoer, rows[Row::Sabotage]);
        }
        if (noLan2) {
            SetTop(ComboBoxWeg1Stoer, 32);
            SetTop(ComboBoxWeg2Stoer, 57);
        }
    } else if (channel == Row::Sms) {
        // One of the two rows is disabled on devices outside both families: Weg2 for subtype 4,
        // otherwise Lan2.
        if (family != FamilyQxl && family != FamilyVqx) {
            rows[words.ConfigSubType == 4 ? Row::Weg2 : Row::Lan2]->setEnabled(false);
        }
    } else {
        // Voice always disables exactly one of the two. The condition mirrors the shared line in
        // CreateEventRows: where the rows share a line, Lan2 stays usable and Weg2 is disabled.
        const bool lan2Off = words.ConfigSubType != 4 || family == FamilyQxl;
        rows[lan2Off ? Row::Lan2 : Row::Weg2]->setEnabled(false);
    }
    // Hidden rows stay in rows_, so they are still loaded, reset and stored with the others.
    if (noLan2) {
        rows[Row::Lan2]->hide();
    }
    if (noWeg2) {
        rows[Row::Weg2]->hide();
        ComboBoxWeg2Stoer->hide();
    }
}

int TFrame_SysMeldg::ActiveChannel() const {
    // Works as a channel number because BuildControls adds the tabs in channel order and hidden
    // tabs keep their index.
    return PageControlLinie->currentIndex();
}

bool TFrame_SysMeldg::PrimaryAlternativeLayout() const {
    return (Options().FeatureBits & FeatureFlag::PrimaryAlternativeTargets) != 0 &&
           ActiveChannel() == Row::Nsl;
}

int TFrame_SysMeldg::SlotCount() const {
    return ActiveChannel() == Row::Voice ? VoiceSlotCount : NslSlotCount;
}

ComboBox* TFrame_SysMeldg::Slot(int slot) const {
    // Voice slots begin after the eight NSL and SMS entries, so voice slot 0 is TargetCombos[8].
    const int offset = ActiveChannel() == Row::Voice ? NslSlotCount : 0;
    return TargetCombos[static_cast<std::size_t>(offset + slot)];
}

void TFrame_SysMeldg::SetPageEnabled(bool enable) {
    // Acts on the sheets and not on the page, so a locked page still lets the user change tabs and
    // sets. The target panel lies on a sheet and is locked with it.
    for (QWidget* sheet : TabSheets) {
        sheet->setEnabled(enable);
    }
}

void TFrame_SysMeldg::ArrangeTargetGrid() {
    const bool voice = ActiveChannel() == Row::Voice;
    const bool pairs = PrimaryAlternativeLayout();
    // The layouts use different combos, so everything is hidden first and only the slots of the
    // current layout are shown again.
    for (ComboBox* combo : CBoxZ) {
        combo->hide();
    }
    for (QLabel* label : SlotLabels) {
        label->hide();
    }
    const int rowsPerColumn = voice ? 3 : 2;
    for (int slot = 0; slot < SlotCount(); ++slot) {
        const int z = voice ? slot : NslSlotCombo[slot];
        ComboBox* combo = CBoxZ[static_cast<std::size_t>(z)];
        QLabel* label = SlotLabels[static_cast<std::size_t>(z)];
        const int column = slot / rowsPerColumn;
        // The paired layout has three columns, so slots 6 and 7 have no place. They are set to "no
        // target", and a later store writes 0 for them instead of keeping targets the user cannot
        // see.
        if (pairs && column == 3) {
            combo->SetItemIndex(0);
            continue;
        }
        const int left = (pairs ? PrimaryAlternativeLeft : GridLeft) + GridColumnStep * column;
        const int top = GridTops[slot % rowsPerColumn];
        label->move(left, top + 3);
        // In the paired layout both combos of a column carry the same number, as they are the
        // primary and secondary target of one pair.
        label->setText(QString::number(pairs ? column + 1 : slot + 1));
        combo->move(left + SlotLabelWidth + 10, top);
        label->show();
        combo->show();
    }
    LabelPrim->setVisible(pairs);
    LabelSek->setVisible(pairs);
}

void TFrame_SysMeldg::ShowActiveTab() {
    CBoxAlleZiele->show();
    LabelAnEineNsl->show();
    ArrangeTargetGrid();
    PanelZiele->setParent(TabSheets[static_cast<std::size_t>(ActiveChannel())]);
    // A change of parent can move the panel and also hides it, so its top is set and it is shown
    // again afterwards.
    SetTop(PanelZiele, PanelTop);
    PanelZiele->show();
}

void TFrame_SysMeldg::MarkSetButton(int set) {
    for (int k = 0; k < SetButtonCount; ++k) {
        QPushButton* button = SetButtons[static_cast<std::size_t>(k)];
        QFont font = button->font();
        font.setBold(k == set);
        font.setUnderline(k == set);
        button->setFont(font);
    }
    // The numbers on all tabs change together, because one CurrentSet applies to every channel.
    for (QLabel* label : LabelNr) {
        label->setText(QString::number(set + 1));
    }
}

void TFrame_SysMeldg::FillSlots() {
    const int channel = ActiveChannel();
    const auto used = UsedTargets(channel);
    const auto running = RunningNumbers(channel);
    // Item 0 is "no target", so the item index of a combo equals the position in the list of used
    // targets. StoreSlots relies on this.
    QStringList items{NoTarget};
    for (std::size_t position = 1; position < used.size() && used[position] != 0; ++position) {
        items << TargetName(channel, used[position]);
    }
    const std::int32_t* stored = FieldsOf(channel, CurrentSet).TargetNo;
    for (int slot = 0; slot < SlotCount(); ++slot) {
        ComboBox* combo = Slot(slot);
        combo->SetItems(items);
        // With targets 2 and 5 in use, a stored 5 has running number 2 and selects item 2. Numbers
        // out of range or no longer in use select item 0, and the next store then writes 0.
        const int t = stored[slot];
        combo->SetItemIndex(
            t > 0 && t < static_cast<int>(running.size()) ? running[static_cast<std::size_t>(t)] : 0);
    }
}

void TFrame_SysMeldg::StoreSlots() {
    const int channel = ActiveChannel();
    const auto used = UsedTargets(channel);
    const SetFields fields = FieldsOf(channel, CurrentSet);
    for (int slot = 0; slot < SlotCount(); ++slot) {
        // The way back from FillSlots: item 2 gives the target number at position 2. No selection,
        // item 0 or a position beyond the list is stored as 0.
        const int position = Slot(slot)->ItemIndex();
        fields.TargetNo[slot] = position > 0 && position < static_cast<int>(used.size())
                                    ? used[static_cast<std::size_t>(position)]
                                    : 0;
    }
    *fields.AllTargets = CBoxAlleZiele->Checked() ? 1 : 0;
}

void TFrame_SysMeldg::LoadData() {
    const int channel = ActiveChannel();
    const auto& rows = rows_[static_cast<std::size_t>(channel)];
    if (channel < 0 || !rows[0]) {
        return;
    }
    // Has to come first, since FillSlots and the test for available targets read the lists it
    // builds.
    MainForm->GlobalFkt->BuildUsedTargetIndexes();
    FillSlots();
    CBoxAlleZiele->SetChecked(*FieldsOf(channel, CurrentSet).AllTargets != 0);
    // Position 0 is never a target, so a 0 at position 1 means that the channel has no target in
    // use.
    const bool targets = UsedTargets(channel)[1] != 0;
    for (TFrame_SysMeldEvent* row : rows) {
        // The row has to know its set before TransferData(0) loads it; the same index then applies
        // when it is stored.
        row->SetIndex = CurrentSet;
        row->TargetsAvailable = targets;
        row->TransferData(0);
    }
    if (channel == Row::Nsl) {
        // Has to follow the loading of the rows, because the presets are derived from the code
        // texts shown in them.
        SyncMessageTypeChoices();
    }
    UpdateRowOptions();
}

void TFrame_SysMeldg::UpdateRowOptions() {
    const bool lineHead = Options().SysMsgLineNumbers != 0;
    LabelLineNsl->setVisible(lineHead);
    // One line of heads; with the line head, two: "Meldungsart" above, the others in line with
    // the line head below it.
    const int top = lineHead ? TwoLineHeadTop : HeadTop;
    for (const char* head : {"LabelAuslNsl", "LabelZeitNsl", "LabelMeld"}) {
        QLabel* label = findChild<QLabel*>(head);
        label->setGeometry(label->x(), top, label->width(), HeadHeight);
    }
    LabelNr[Row::Nsl]->setGeometry(LabelNr[Row::Nsl]->x(), top, LabelNr[Row::Nsl]->width(), HeadHeight);
    QLabel* messageType = findChild<QLabel*>("LabelMeldart");
    // With the line number head, this head fills 0 to 14 and the others 14 to 29, where the first
    // row begins. Without it, all share one line from 10 to 25.
    messageType->setGeometry(messageType->x(), lineHead ? 0 : HeadTop, messageType->width(),
                             lineHead ? TwoLineHeadTop : HeadHeight);
    for (TFrame_SysMeldEvent* row : rows_[static_cast<std::size_t>(ActiveChannel())]) {
        row->UpdateOptionalControls();
    }
    ArrangeTargetGrid();
}

void TFrame_SysMeldg::ResetUncheckedEvents() {
    const int channel = ActiveChannel();
    bool anyChecked = false;
    for (TFrame_SysMeldEvent* row : rows_[static_cast<std::size_t>(channel)]) {
        if (row->ChBoxEvent->Checked()) {
            anyChecked = true;
            continue;
        }
        // Rows from DelayRowCount on have no entry in DefaultDelays, so the index has to be tested
        // first.
        if (row->EventIndex < Row::DelayRowCount) {
            row->CoBoxDelayEvent->SetItemIndex(Row::DelayIndexOf(DefaultDelays[row->EventIndex]));
        }
        switch (channel) {
        case Row::Nsl:
            row->EditTextEvent->setText("0");
            row->EditEvMeldArt->setText(Global_Fkt::HexByteToText(DefaultCodes[row->EventIndex]));
            break;
        case Row::Sms:
            row->EditTextEvent->clear();
            break;
        default:
            row->CoBoxVoiceEvent->SetText(NoAnnouncementName);
            break;
        }
    }
    // One event that is on is enough to keep the targets. Only a set without events loses them.
    if (anyChecked) {
        return;
    }
    // When the set has no events, the "all targets" box is still left as it is for NSL with
    // primary and alternative targets and for SMS on a GofDevice. Voice always clears it.
    const bool keepAllTargets = channel == Row::Nsl
                                    ? (Options().FeatureBits & FeatureFlag::PrimaryAlternativeTargets) != 0
                                : channel == Row::Sms ? MainForm->GofDevice
                                                      : false;
    if (!keepAllTargets) {
        CBoxAlleZiele->SetChecked(false);
    }
    for (int slot = 0; slot < SlotCount(); ++slot) {
        Slot(slot)->SetItemIndex(0);
    }
}

namespace {

// Events are on and no target is chosen: such a set is not stored.
bool EventsWithoutTarget(const SetFields& fields) {
    const auto on = [](std::int32_t value) { return value != 0; };
    // Only the slots count as targets. A set with "all targets" ticked but every slot at 0 is
    // still one without a target.
    return std::any_of(fields.EventEnabled, fields.EventEnabled + Row::EventCount, on) &&
           std::none_of(fields.TargetNo, fields.TargetNo + TargetSlotCount, on);
}

} // namespace

void TFrame_SysMeldg::BeforeLeave() {
    QStringList lost;
    for (int channel = 0; channel < TabCount; ++channel) {
        if (!PageControlLinie->isTabVisible(channel)) {
            continue;
        }
        for (int set = 0; set < static_cast<int>(SysMsgCount); ++set) {
            // The shown set is checked by the store.
            if ((channel != ActiveChannel() || set != CurrentSet) && EventsWithoutTarget(FieldsOf(channel, set))) {
                // Named by tab caption and set number counted from 1, so the second set appears as
                // the caption followed by 2. All finds go into one message, which informs but does
                // not stop the leaving.
                lost << PageControlLinie->tabText(channel) + " " + QString::number(set + 1);
            }
        }
    }
    if (!lost.isEmpty()) {
        Dialogs::ShowMessage(Text("MsgSatzOhneZiel") + " " + lost.join(", "));
    }
}

void TFrame_SysMeldg::StoreData() {
    const int channel = ActiveChannel();
    const auto& rows = rows_[static_cast<std::size_t>(channel)];
    if (channel < 0 || !rows[0]) {
        return;
    }
    MainForm->GlobalFkt->BuildUsedTargetIndexes();
    // Works on the controls, so it has to run before the rows and slots are written; otherwise old
    // values of switched-off events would reach the image.
    ResetUncheckedEvents();
    for (TFrame_SysMeldEvent* row : rows) {
        row->TransferData(1);
    }
    StoreSlots();
    // The check reads the image and not the controls, so it comes last. After an earlier
    // StoreError it is skipped, and no second refusal is raised.
    if (!MainForm->StoreError && CheckSysMeld()) {
        Refuse(ErrorText);
    }
}

bool TFrame_SysMeldg::CheckSysMeld() {
    const int channel = ActiveChannel();
    const SetFields fields = FieldsOf(channel, CurrentSet);
    const std::int32_t* enabled = fields.EventEnabled;
    const std::int32_t* targets = fields.TargetNo;
    const bool anyEvent =
        std::any_of(enabled, enabled + Row::EventCount, [](std::int32_t on) { return on != 0; });
    const auto& rows = rows_[static_cast<std::size_t>(channel)];
    const auto fail = [this](const QString& message) {
        ErrorText = message;
        return true;
    };
    if (channel == Row::Voice) {
        const SysMsgVoice& record = Image().SysMsgVoiceTable[static_cast<std::size_t>(CurrentSet)];
        for (int event = 0; event < Row::EventCount; ++event) {
            // Every event that is on needs an announcement. This comes before the target check, so
            // if both are wrong, the announcement message is the one shown.
            const auto name = TextOf(record.Announcement[event]);
            if (enabled[event] != 0 && (name.empty() || name == NoAnnouncementName)) {
                return fail(Text("Allg", "MsgNoVoiceSelect"));
            }
        }
    }
    if (EventsWithoutTarget(fields)) {
        return fail(Text("Allg", "MsgDestError"));
    }
    if (channel != Row::Nsl) {
        return false;
    }
    // For subtype 3, target 2 may be used only together with target 1. The slots 2, 0 fail, while
    // 1, 2 or 3 alone pass. Without an event that is on, the rule does not apply.
    if (anyEvent && Image().SystemTypeWords.ConfigSubType == 3 && HasTarget(targets, 2) &&
        !HasTarget(targets, 1)) {
        return fail(Text("Allg", "MsgCDMZielError"));
    }
    // Ties a pair of events to one flag of the NSL target. The rule applies as soon as either
    // event is on, and the first rule broken decides the message.
    struct ReportingRule {
        int First;
        int Second;
        std::size_t Flag; // of KindOneFlags
        const char* Key;
    };
    constexpr ReportingRule rules[] = {{Row::Weg1, Row::Weg2, 0, "MsgWopanWegSt"},
                                       {Row::NetzStoeAL, Row::AkkuStoeAL, 1, "MsgWopanSpgSt"}};
    for (const ReportingRule& rule : rules) {
        if (!rows[rule.First] || !rows[rule.Second] ||
            (enabled[rule.First] == 0 && enabled[rule.Second] == 0)) {
            continue;
        }
        // The slot number is not 0 only if a target fails the rule; it is appended to the text so
        // that the user can find the slot.
        if (const int slot = FirstSlotWithoutReporting(targets, rule.Flag)) {
            return fail(Text("Allg", rule.Key) + QString::number(slot));
        }
    }
    return false;
}

QString TFrame_SysMeldg::CodeText(int event) const {
    const TFrame_SysMeldEvent* row = rows_[Row::Nsl][static_cast<std::size_t>(event)];
    return row ? row->EditEvMeldArt->text() : QString();
}

void TFrame_SysMeldg::SetCodeText(int event, const QString& text) {
    if (TFrame_SysMeldEvent* row = rows_[Row::Nsl][static_cast<std::size_t>(event)]) {
        row->EditEvMeldArt->setText(text);
    }
}

void TFrame_SysMeldg::SyncMessageTypeChoices() {
    for (const MessageTypeChoice& choice : MessageTypeChoices) {
        if (!rows_[Row::Nsl][static_cast<std::size_t>(choice.Event)]) {
            continue;
        }
        // The preset shows what the code field holds: for Weg1, "34" gives item 1, "3A" gives item
        // 2 and any other text gives item 0, the manual entry.
        const QString code = CodeText(choice.Event);
        (this->*choice.Combo)->SetItemIndex(code == choice.Code1 ? 1 : code == choice.Code2 ? 2 : 0);
    }
}

// Items 1 and 2 of a preset write their code into the row; item 0 leaves it.
void TFrame_SysMeldg::ApplyMessageTypeChoice(int index) {
    // Counts as a change even for item 0, where the code stays as it was.
    MarkModified();
    const MessageTypeChoice& choice = MessageTypeChoices[index];
    const int item = (this->*choice.Combo)->ItemIndex();
    if (item == 1 || item == 2) {
        SetCodeText(choice.Event, item == 1 ? choice.Code1 : choice.Code2);
    }
}

void TFrame_SysMeldg::ComboBoxWeg1StoerChange() {
    ApplyMessageTypeChoice(0);
}

void TFrame_SysMeldg::ComboBoxWeg2StoerChange() {
    ApplyMessageTypeChoice(1);
}

void TFrame_SysMeldg::ComboBoxS1StoerChange() {
    ApplyMessageTypeChoice(2);
}

void TFrame_SysMeldg::CBoxZ1Change() {
    // Shared by all target combos and the "all targets" box. The choice stays in the controls
    // until StoreSlots writes it to the image.
    MarkModified();
}

void TFrame_SysMeldg::PageControlLinieChanging(bool& allowChange) {
    {
        // Storing resets and rewrites controls, which must not count as a change by the user. The
        // inner block ends the pause as soon as the store is done.
        const ChangeTrackingPause pause;
        TransferData(1);
    }
    if (MainForm->StoreError) {
        allowChange = false;
    }
}

void TFrame_SysMeldg::PageControlLinieChange() {
    const ChangeTrackingPause pause;
    // The panel has to be on the new tab with its layout before the data is loaded.
    ShowActiveTab();
    TransferData(0);
}

void TFrame_SysMeldg::Button1Click(int set) {
    {
        const ChangeTrackingPause pause;
        TransferData(1);
    }
    if (MainForm->StoreError) {
        return;
    }
    // Must not change before the store above, since StoreSlots and CheckSysMeld use CurrentSet to
    // find the record. If the store fails, the old set stays selected and marked.
    CurrentSet = set;
    MarkSetButton(set);
    TransferData(0);
}
