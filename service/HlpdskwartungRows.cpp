// The maintenance test page's rows: the node's lines, system messages and routine calls on the
// checked channel, the column titles, and the row selection.
#include "model/BoardCapacity.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "service/Framehlpdsk.h"
#include "service/Hlpdskwartung.h"
#include "service/HlpdskwartungRecord.h"
#include "service/HlpdskwartungTables.h"
#include "service/ServiceViewHost.h"

#include "common/Conversions.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

constexpr int TabLines = 0;
constexpr int TabSystem = 1;
constexpr int TabRoutine = 2;
constexpr int VirtualDeviceKind = 34;
constexpr int LineRowPitch = 18;
constexpr int RoutineRowPitch = 22;
constexpr int RowLeft = 5;
constexpr int RowGap = 5;
// FillRows clamps the row count to this limit, so the index into LineRows stays within 0 to 15
// whatever the board table says.
constexpr int MaxLineRows = 16;

bool IsGmaVariant(int word) {
    return word == 1 || word == 2;
}

// Line rows of a node kind: a fixed count, or the board line table's entry.
struct LineRowRule {
    int Kind;
    int Entry; // -1: the count below
    int Count;
};

// Kinds 33, 35 and 38 depend on the configuration and are settled in LineRowCount before this
// table is searched; a kind missing from both falls back to entry 1. Kind 34 has 16 rows in every
// case, while kind 29 has as many as entry 8 of the chosen board table says.
constexpr LineRowRule LineRowRules[] = {
    {25, 1, 0},  {26, 2, 0}, {27, 3, 0}, {28, 4, 0}, {29, 8, 0}, {30, 11, 0}, {31, 12, 0},
    {34, -1, 16}, {36, 7, 0}, {39, 5, 0},
};

// The order counts: ShowHeader shows the first six names on the lines tab and all eight on the
// system tab, so the inactive pair has to stay last.
constexpr const char* LegendNames[] = {"ImageLedRuhe", "LabelRuhe", "ImageLedAusgel", "LabelAusgel",
                                       "ImageLedSabo", "LabelSabo", "ImageLedInaktiv", "LabelInaktiv"};

template <std::size_t N> void DeleteAll(std::array<TFHlpDskWartungRecord*, N>& rows) {
    // The slot is set to null before its row is destroyed, so the array never holds a pointer to a
    // deleted row. Empty slots need no test, because deleting null does nothing.
    for (TFHlpDskWartungRecord*& row : rows) {
        delete std::exchange(row, nullptr);
    }
}

} // namespace

// The sixteen-line option picks the board table, and the node kind then picks either a value from
// the configuration or an entry of that table. The result is a possible number of rows; FillRows
// still limits it.
int TFrameHlpDskWart::LineRowCount(int nodeKind) const {
    const BoardCountTable& table = BoardLineCounts(console_.SixteenLineOption != 0);
    const ConfigImage& image = Image();
    const auto entry = [&table](int index) { return BoardCount(table, index); };
    switch (nodeKind) {
    case 33:
        return image.SystemFlagsTail.PanelInterface == 1 ? 8 : entry(7);
    case 35:
        // Variant 2 gives 16 rows and variant 1 gives 8. Any other value gives none, which leaves
        // the lines tab hidden.
        return image.SystemTypeWords.PanelVariant == 2 ? 16 : image.SystemTypeWords.PanelVariant == 1 ? 8 : 0;
    case 38:
        return IsGmaVariant(image.SystemTypeWords.GmaVariant) ? 16 : 0;
    default:
        break;
    }
    for (const LineRowRule& rule : LineRowRules) {
        if (rule.Kind == nodeKind) {
            return rule.Entry < 0 ? rule.Count : entry(rule.Entry);
        }
    }
    return entry(1);
}

// Rebuilds the page for a tree node: it settles which tabs may show, fills the rows, hides tabs
// that stayed empty and selects the first usable row. The channel argument serves only to detect a
// repeated call; the rows are built for the channel whose radio button is checked.
void TFrameHlpDskWart::ShowForNode(int nodeKind, int nodeIndex, int channel) {
    if (nodeKind == StoredNodeKind && nodeIndex == StoredNodeIndex && channel == MessageChannel) {
        return;
    }
    HasLineRows = HasSystemRows = HasRoutineRows = false;
    StoredNodeKind = nodeKind;
    StoredNodeIndex = nodeIndex;
    DeselectRows();
    // Hiding a tab can move the current index. The blocker stays in force to the end of the
    // method, so the tab widget emits no change signal while rows and flags are only half renewed.
    const QSignalBlocker blocker(PageControl);
    const bool extraTabs = nodeIndex == 0 || (nodeKind == VirtualDeviceKind && nodeIndex == 1);
    PageControl->setTabVisible(TabSystem, extraTabs);
    PageControl->setTabVisible(TabRoutine, extraTabs);
    const int checked = CheckedChannel();
    if (checked == ChannelNsl) {
        ShowHeader();
    } else if (checked >= 0) {
        Component("LabelCode")->hide();
        Component("LabelLiNr")->hide();
    }
    // With no channel checked the three flags stay false, and ShowContent then shows LabelNoCfg in
    // place of the test controls.
    if (checked >= 0) {
        MessageChannel = checked;
        FillRows(nodeKind);
    }
    PageControl->setTabVisible(TabLines, HasLineRows);
    // Only for node index 0 do the two extra tabs depend on having rows. For kind 34 with index 1
    // they stay visible even when empty.
    if (nodeIndex == 0) {
        PageControl->setTabVisible(TabSystem, HasSystemRows);
        PageControl->setTabVisible(TabRoutine, HasRoutineRows);
    }
    // Goes to the first visible tab in the order lines, system messages, routine calls. When no
    // tab is visible, the loop changes nothing.
    if (!PageControl->isTabVisible(PageControl->currentIndex())) {
        for (int tab = 0; tab < PageControl->count(); ++tab) {
            if (PageControl->isTabVisible(tab)) {
                PageControl->setCurrentIndex(tab);
                break;
            }
        }
    }
    // Needed after the tab choice above, because the header is attached to the current sheet and
    // its titles depend on that tab.
    ShowHeader();
    const bool anyRows = HasLineRows || HasSystemRows || HasRoutineRows;
    // For node index 0 a row of any of the three sorts is enough. A higher index needs a line in
    // use, even where the system and routine tabs are visible.
    ShowContent((anyRows && nodeIndex == 0) || (HasLineRows && nodeIndex > 0));
    SelectFirstRow();
}

// Returns -1 when no button is checked. ShowForNode then builds no rows, and SendTestRequest sends
// 0 as the channel.
int TFrameHlpDskWart::CheckedChannel() const {
    if (RButtonNsl->isChecked()) {
        return ChannelNsl;
    }
    if (RButtonVoice->isChecked()) {
        return ChannelVoice;
    }
    return RButtonSms->isChecked() ? ChannelSms : -1;
}

void TFrameHlpDskWart::FillRows(int nodeKind) {
    const ConfigImage& image = Image();
    const int channel = MessageChannel;
    const int base = console_.FirstLine + 1;
    SystemRowKinds.fill(0);
    const int lines = std::min(LineRowCount(nodeKind), MaxLineRows);
    // The old rows have to go before the slots are filled again; otherwise their pointers would be
    // overwritten and the widgets would remain on the sheets.
    DeleteRows();
    const int rowTop = Component("Panel1")->y() + RowGap;

    // Rows past the device's last line are not made.
    for (int d = 0; d < lines && base + d <= wartung::LastLine; ++d) {
        auto* row = new TFHlpDskWartungRecord(*this, channel, 0, TFHlpDskWartungRecord::KindLine, base, d);
        row->setParent(TabSheets[TabLines]);
        row->setObjectName("LiEvent" + QString::number(d + 1));
        row->move(RowLeft, rowTop + LineRowPitch * d);
        row->show();
        LineRows[wartung::At(d)] = row;
        // An unused line still gets a row, but only a line in use on this channel makes the tab
        // count as filled.
        if (wartung::LineUsed(image, channel, base + d)) {
            HasLineRows = true;
        }
        console_.CopyLineLedToMaintenancePage(d);
    }

    // k is the record and c the row, so records without a destination leave no gap. If only
    // records 0 and 3 have one, the second row is RoutEvent2, lies 22 pixels below the first and
    // keeps 3 as its RowRecord.
    int c = 0;
    for (int k = 0; k < static_cast<int>(RoutineCallCount); ++k) {
        if (!wartung::AnyTarget(wartung::RoutineTargets(image, channel, k))) {
            continue;
        }
        auto* row = new TFHlpDskWartungRecord(*this, channel, 0, TFHlpDskWartungRecord::KindRoutine, k, 0);
        row->setParent(TabSheets[TabRoutine]);
        row->setObjectName("RoutEvent" + QString::number(c + 1));
        row->move(RowLeft, rowTop + RoutineRowPitch * c);
        row->show();
        RoutineRows[wartung::At(c)] = row;
        ++c;
        HasRoutineRows = true;
    }

    int r = 0;
    // The item is the outer loop, so the same message of several records stands together. Items 0
    // and 3, both enabled in records 0 and 2, give the rows (0,0), (0,2), (3,0) and (3,2). Matches
    // beyond SystemRowSlots are skipped.
    for (int item = 0; item < static_cast<int>(SysEventCount); ++item) {
        for (int t = 0; t < static_cast<int>(SysMsgCount); ++t) {
            if (r >= SystemRowSlots || !wartung::AnyTarget(wartung::SystemTargets(image, channel, t)) ||
                !wartung::SystemItemOn(image, channel, t, item)) {
                continue;
            }
            CreateSystemRow(item, t, r);
            ++r;
        }
    }
    for (QWidget* sheet : TabSheets) {
        // childrenRect leaves out hidden children, so the rows must have been shown before this.
        // QRect's bottom is the last pixel inside, hence the 1 to turn it into a height.
        sheet->setMinimumHeight(sheet->childrenRect().bottom() + 1);
    }
}

void TFrameHlpDskWart::CreateSystemRow(int item, int record, int position) {
    auto* row = new TFHlpDskWartungRecord(*this, MessageChannel, item, TFHlpDskWartungRecord::KindSystem, record,
                                          position);
    row->setParent(TabSheets[TabSystem]);
    row->setObjectName("SysEvent" + QString::number(position + 1));
    row->move(RowLeft, Component("Panel1")->y() + RowGap + LineRowPitch * position);
    row->show();
    SystemRows[wartung::At(position)] = row;
    HasSystemRows = true;
    const wartung::SystemItem& entry = wartung::SystemItems[wartung::At(item)];
    // FillRows has set all kinds to 0, so an item without a kind simply leaves its position at 0.
    if (entry.Kind != 0) {
        SystemRowKinds[wartung::At(position)] = entry.Kind;
    }
    // Lan2 and Reset have no console LED to mirror, so there is no picture to fetch for them.
    if (entry.Led) {
        row->SetLed(255, console_.Get<QLabel>(entry.Led));
    }
}

// Any row pointer held elsewhere is invalid after this call. The slots stay null until FillRows
// stores new rows.
void TFrameHlpDskWart::DeleteRows() {
    DeleteAll(LineRows);
    DeleteAll(SystemRows);
    DeleteAll(RoutineRows);
}

// Takes the normal colours and fonts back from the row widget, which SelectRow leaves unchanged.
// SelectedNumberText and SelectedRowText are kept, so a caller that wants the same row to be
// selectable again must reset them itself, as PageControlChange and ChannelClicked do.
void TFrameHlpDskWart::DeselectRows() {
    const auto normal = [](TFHlpDskWartungRecord* row) {
        if (row == nullptr) {
            return;
        }
        row->PanelLine->setPalette(row->palette());
        for (QLabel* label : {row->LabelNr, row->LabelLineTxt, row->LabelCode, row->LabelLiNr}) {
            label->setPalette(row->palette());
            label->setFont(row->font());
        }
    };
    std::for_each(LineRows.begin(), LineRows.end(), normal);
    std::for_each(SystemRows.begin(), SystemRows.end(), normal);
    std::for_each(RoutineRows.begin(), RoutineRows.end(), normal);
    // The destinations belong to the selected row and go with the selection; SelectRow fills the
    // lists again.
    ListBoxZiele->clear();
    ListBoxNrAdr->clear();
    ListBoxWay->clear();
}

// Looks for the first row with a text on the current tab. Slots beyond the built rows are null and
// are passed over.
void TFrameHlpDskWart::SelectFirstRow() {
    const int tab = PageControl->currentIndex();
    using Rows = std::span<TFHlpDskWartungRecord* const>;
    const Rows rows = tab == TabSystem ? Rows(SystemRows) : tab == TabRoutine ? Rows(RoutineRows) : Rows(LineRows);
    for (TFHlpDskWartungRecord* row : rows) {
        if (row && !row->LabelLineTxt->text().isEmpty()) {
            // Must be set before SelectRow, which calls RefreshStartButton, and that reads this
            // flag.
            NoSelectableRow = false;
            SelectRow(*row);
            return;
        }
    }
    // Without a usable row the start button gets disabled below, and on the lines tab the rows
    // without text are hidden as well.
    NoSelectableRow = true;
    if (tab == TabLines) {
        for (TFHlpDskWartungRecord* row : LineRows) {
            if (row) {
                row->hide();
            }
        }
    }
    RefreshStartButton(console_.Component("GroupBoxLine")->isEnabled());
}

void TFrameHlpDskWart::ShowHeader() {
    const int tab = PageControl->currentIndex();
    // One header panel serves all three sheets and moves to the current one. The clamp turns the
    // index -1 of a widget without a current tab into sheet 0.
    PanelHeader->setParent(TabSheets[static_cast<std::size_t>(std::clamp(tab, 0, 2))]);
    PanelHeader->move(PanelHeader->x(), 1);
    // Qt hides a widget when its parent changes, so it has to be shown again. Lowering it keeps it
    // behind the rows.
    PanelHeader->show();
    PanelHeader->lower();
    for (std::size_t i = 0; i < std::size(LegendNames); ++i) {
        const bool shown = tab == TabSystem || (tab == TabLines && i < 6);
        Component(LegendNames[i])->setVisible(shown);
    }
    Get<QLabel>("LabelSabo")->setText(tab == TabLines ? HeaderTexts[1] : HeaderTexts[0]);
    Get<QLabel>("LabelBez")->setText(tab == TabLines ? HeaderTexts[2] : HeaderTexts[3]);
    Get<QLabel>("LabelSts")->setText(tab == TabLines ? HeaderTexts[5] : HeaderTexts[4]);
    PlaceLegend();
    const bool nsl = RButtonNsl->isChecked();
    const OptionBlock& options = Options();
    Component("LabelCode")->setVisible(nsl && tab != TabRoutine);
    // The routine tab follows the setting of the system messages. It can therefore show line
    // numbers although its code column is always hidden.
    const int lineNumbers = tab == TabLines ? options.LineNumbering : options.SysMsgLineNumbers;
    Component("LabelLiNr")->setVisible(nsl && lineNumbers != 0);
}

void TFrameHlpDskWart::ShowContent(bool show) {
    for (const char* name : {"PageControl", "ListBoxWay", "ListBoxZiele", "ListBoxNrAdr", "ButtonOKStopp",
                             "ButtonSchalten", "LabelZiele", "ImageErg", "LabelErg", "LabelChange", "Panel3",
                             "LabelTestErg"}) {
        Component(name)->setVisible(show);
    }
    LabelNoCfg->setVisible(!show);
}

void TFrameHlpDskWart::PageControlChange() {
    // SelectRow ignores a row whose number and text equal the stored ones. Resetting both lets the
    // first row of the new tab be selected even if it reads the same as the old one.
    SelectedNumberText = "0";
    SelectedRowText.clear();
    DeselectRows();
    SelectFirstRow();
    ShowHeader();
}

void TFrameHlpDskWart::ChannelClicked(int channel) {
    SelectedNumberText = "0";
    SelectedRowText.clear();
    DeselectRows();
    // On a real switch the channel differs from MessageChannel, so ShowForNode rebuilds the rows
    // although the node is the same.
    ShowForNode(StoredNodeKind, StoredNodeIndex, channel);
    ShowHeader();
}

void TFrameHlpDskWart::RButtonNslClick() {
    ChannelClicked(ChannelNsl);
}

void TFrameHlpDskWart::RButtonVoiceClick() {
    ChannelClicked(ChannelVoice);
}

void TFrameHlpDskWart::RButtonSmsClick() {
    ChannelClicked(ChannelSms);
}

// Makes a row the subject of the next test: it stores the values that SendTestRequest sends later,
// marks the row and fills the destination lists for the row's channel.
void TFrameHlpDskWart::SelectRow(TFHlpDskWartungRecord& row) {
    const QString number = row.LabelNr->text();
    const QString text = row.LabelLineTxt->text();
    if (!row.LabelNr->isEnabled() && text.isEmpty()) {
        return;
    }
    // A second click on the selected row changes nothing, so the chosen destination and the
    // displayed result survive it.
    if (number == SelectedNumberText && text == SelectedRowText) {
        return;
    }
    SelectedNumberText = number;
    SelectedRowText = text;
    ElementKind = SelectedPosition = SwitchValue = SelectedRecord = 0;
    // Has to come before the highlight is set, as it would wipe it out again. It also ensures that
    // the palette copied next starts from the normal colours.
    DeselectRows();
    QPalette highlight = row.PanelLine->palette();
    highlight.setColor(QPalette::Window, highlight.color(QPalette::Highlight));
    highlight.setColor(QPalette::WindowText, Qt::white);
    row.PanelLine->setPalette(highlight);
    for (QLabel* label : {row.LabelNr, row.LabelLineTxt, row.LabelCode, row.LabelLiNr}) {
        label->setPalette(highlight);
    }
    SetStartButton(true);
    if (row.RowChannel == ChannelNsl) {
        if (row.RowKind == TFHlpDskWartungRecord::KindLine) {
            const int code = Image().LineNslTable[wartung::At(row.Line() - 1)].Mode;
            LabelTCode->setText(QString::fromStdString(HexByteToText(static_cast<std::uint32_t>(code))));
            LabelTLiNr->setText(row.LabelLiNr->text());
        } else if (row.RowKind == TFHlpDskWartungRecord::KindSystem) {
            LabelTCode->setText(row.LabelCode->text());
            LabelTLiNr->setText(row.LabelLiNr->text());
        } else {
            LabelTLiNr->clear();
        }
    }
    // ElementKind is 1 for a line, 2 for a routine call and the table's kind for a system message.
    // A line leaves SelectedRecord at 0, because its request carries the position instead.
    switch (row.RowKind) {
    case TFHlpDskWartungRecord::KindLine:
        ElementKind = 1;
        break;
    case TFHlpDskWartungRecord::KindRoutine:
        ElementKind = 2;
        SelectedRecord = row.RowRecord;
        break;
    default:
        ElementKind = wartung::SystemItems[wartung::At(row.RowItem)].Kind;
        SelectedRecord = row.RowRecord;
        break;
    }
    SelectedPosition = row.RowPosition;
    ButtonSchalten->setEnabled(row.RowKind != TFHlpDskWartungRecord::KindRoutine && row.LabelNr->isEnabled());
    // Starting from 2 makes the handler switch to 3, so a new selection begins with SwitchValue 0.
    // The handler refuses to switch while the result label shows the text of a running test.
    SwitchState = 2;
    ButtonSchaltenClick();
    RefreshStartButton(console_.Component("GroupBoxLine")->isEnabled());
    ResetResultDisplay();
    switch (row.RowChannel) {
    case ChannelNsl:
        FillNslDestinations(row.RowRecord, row.RowPosition, row.RowKind);
        break;
    case ChannelVoice:
        FillVoiceDestinations(row.RowRecord, row.RowPosition, row.RowKind);
        break;
    default:
        FillSmsDestinations(row.RowRecord, row.RowPosition, row.RowKind);
        break;
    }
}

void TFrameHlpDskWart::SetStartButton(bool start) {
    // The caption doubles as the state: ButtonOKStoppClick stops the test whenever it reads
    // anything but StartCaption.
    ButtonOKStopp->setText(start ? StartCaption : StopCaption);
    SetEditingEnabled(start);
}

// Locks everything that could change the channel, row or destination; ShowTestState uses it for as
// long as a test runs.
void TFrameHlpDskWart::SetEditingEnabled(bool enable) {
    for (QWidget* widget : std::initializer_list<QWidget*>{PageControl, RButtonNsl, RButtonVoice, RButtonSms,
                                                           ListBoxWay, ListBoxZiele, ListBoxNrAdr}) {
        widget->setEnabled(enable);
    }
    console_.Host().CustomerSwitchButton()->setEnabled(enable);
}

void TFrameHlpDskWart::RefreshStartButton(bool lineGroupEnabled) {
    ButtonOKStopp->setEnabled(!NoSelectableRow);
    // Only while the console's line group is disabled are the LEDs of the existing rows copied
    // afresh.
    if (lineGroupEnabled) {
        return;
    }
    for (int d = 0; d < LineRowSlots; ++d) {
        if (LineRows[wartung::At(d)]) {
            console_.CopyLineLedToMaintenancePage(d);
        }
    }
}

void TFrameHlpDskWart::SetLineRowLed(int position, const QLabel& picture) {
    // A position out of range or without a row is ignored, so the caller need not know how many
    // rows the device has.
    if (position >= 0 && position < LineRowSlots && LineRows[wartung::At(position)]) {
        LineRows[wartung::At(position)]->SetLed(255, &picture);
    }
}

void TFrameHlpDskWart::SetSystemRowLed(int row, const QLabel& picture) {
    if (row >= 0 && row < SystemRowSlots && SystemRows[wartung::At(row)]) {
        SystemRows[wartung::At(row)]->SetLed(255, &picture);
    }
}

int TFrameHlpDskWart::SystemRowKind(int row) const {
    // 0 stands both for a row out of range and for a message without a kind, so a caller cannot
    // tell the two apart.
    return row >= 0 && row < static_cast<int>(SystemRowKinds.size()) ? SystemRowKinds[wartung::At(row)] : 0;
}
