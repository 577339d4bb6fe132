// The maintenance test page on the real main window and service view: rows per node kind and
// channel, row contents, the destination lists, the path checks, the test states and the
// maintenance countdown; the debug trace dialog's list over KorvelDebug.ini files written by crudini.
#include "link/ManualSessionClock.h"
#include "link/SessionTimer.h"
#include "model/FieldText.h"
#include "service/Formhlpdskdbg.h"
#include "service/Framehlpdsk.h"
#include "service/Hlpdskwartung.h"
#include "service/HlpdskwartungRecord.h"
#include "shell/Globalfkt.h"
#include "tests/service/MaintenanceFixture.h"
#include "tests/service/ServiceViewFixture.h"
#include "tests/support/QtWaitUntil.h"
#include "widgets/MaskEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdlib>

namespace {

// Keeps the list order, so a whole list box can be compared with one expected QStringList.
QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->item(i)->text();
    }
    return items;
}

// Puts text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so a'b becomes 'a'\''b'. Values such as "1; 11" and "**" need this, or
// the shell would split or expand them.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

class MaintenancePage : public ServiceViewFixture {
protected:
    // Shipped() looks up QXTYP_ISDN and QXTYP_GSM in MainForm, so that section has to stay in this
    // set.
    std::set<std::string> VerbatimSections() const override { return {"SysMeld", "MainForm"}; }

    // The configuration is loaded before any page exists. A test that needs other data changes the
    // form's working image or option block before OpenPage, or calls ShowForNode again afterwards.
    void SetUp() override {
        ServiceViewFixture::SetUp();
        Configuration configuration = ConfigurationOfType(1);
        maintenance::Fill(configuration.Image, configuration.Options);
        Load(configuration);
    }
    // The service view with a board node "(3) ..." of that kind selected and the page shown.
    TFrameHlpDskWart& OpenPage(int kind = 25) {
        Open();
        QTreeWidget* tree = form->TreeViewHlpdsk;
        tree->clear();
        auto* root = new QTreeWidgetItem(tree, {"Root"});
        auto* node = new QTreeWidgetItem(root, {"(3) " + form->Texts.TreeTexts[kind]});
        tree->setCurrentItem(node);
        frame->SelectedNodeKind = kind;
        frame->ShowMaintenancePanel(true);
        // The frame owns the page pointer and has it ready once the panel is shown, so it is
        // fetched here and not earlier.
        page = frame->MaintenancePage;
        // Index 0 offers the line, system and routine tabs for the default kind 25. Passing the
        // page's own MessageChannel back keeps the channel it has chosen.
        page->ShowForNode(kind, 0, page->MessageChannel);
        return *page;
    }
    // Rows are found by object name: LiEvent, SysEvent or RoutEvent with a number counted from 1.
    // The result is null when no such row was made, which several tests use to prove that a row is
    // absent.
    TFHlpDskWartungRecord* Row(const char* name) const {
        return page->findChild<TFHlpDskWartungRecord*>(name);
    }
    // The assertion leaves only this helper, not the calling test, so a missing row is reported
    // and the test goes on with the old selection.
    void Select(const char* name) {
        TFHlpDskWartungRecord* row = Row(name);
        ASSERT_NE(row, nullptr) << name;
        gui::Click(row->LabelLineTxt);
    }
    // LineRows holds null in the places without a row, so its size says nothing about how many
    // lines are shown.
    int LineRowCount() const {
        return static_cast<int>(std::count_if(page->LineRows.begin(), page->LineRows.end(),
                                              [](auto* row) { return row != nullptr; }));
    }
    QString PageText(const char* key) const { return Text("FrameHlpDskWart", key); }
    // A text of a section the fixture language file keeps as shipped.
    QString Shipped(const char* section, const char* key) const {
        return QString::fromStdString(LanguageTexts(dir / "KorvelNG.txt").Text(section, key));
    }
    // Joins the names, then the numbers, then the paths. The three lists run in parallel, so an
    // expected value has three groups of equal length.
    QStringList Lists() const {
        return Items(page->ListBoxZiele) + Items(page->ListBoxNrAdr) + Items(page->ListBoxWay);
    }
    // The start without the password dialog: the first password record grants right 13 over the
    // local link.
    void AllowLocalStart() {
        // Rights count from 1 and the array from 0, so right 13 is index 12.
        form->WorkingImage.PasswordTable[0].Right[12] = 1;
        frame->LocalLink = true;
    }

    // Set by OpenPage and null before it. Closing the panel destroys the page, so this pointer
    // must not be used after that until OpenPage runs again.
    TFrameHlpDskWart* page = nullptr;
};

// Rows of the node kinds: the board line table's entry (15 or 16 lines for code 2 by the 16-line
// option), the fixed counts, the variants, and the tabs that the node index offers.
TEST_F(MaintenancePage, RowsFollowTheNodeKindAndTheNodeIndex) {
    struct Case {
        int kind;
        int index;
        int sixteen, panelVariant, gmaVariant, panelInterface;
        int lines;
        bool linesTab, systemTab, routineTab, content;
    };
    // The index that offers all three tabs depends on the kind: 0 for kind 25, but 1 for kind 34.
    // Kinds 33, 35 and 38 take their line count from one setting each, for example kind 35 with
    // panel variant 1 gives 8 lines, 2 gives 16 and 3 gives none. Without lines the tabs give way
    // to the "no configuration" label.
    const Case cases[] = {
        {25, 0, 0, 0, 0, 0, 8, true, true, true, true},
        {25, 1, 0, 0, 0, 0, 8, true, false, false, true},
        {34, 1, 0, 0, 0, 0, 16, true, true, true, true},
        {34, 2, 0, 0, 0, 0, 16, true, false, false, true},
        {26, 1, 0, 0, 0, 0, 15, true, false, false, true},
        {26, 1, 1, 0, 0, 0, 16, true, false, false, true},
        {33, 1, 0, 0, 0, 1, 8, true, false, false, true},
        {33, 1, 0, 0, 0, 2, 16, true, false, false, true},
        {35, 1, 0, 1, 0, 0, 8, true, false, false, true},
        {35, 1, 0, 2, 0, 0, 16, true, false, false, true},
        {35, 1, 0, 3, 0, 0, 0, false, false, false, false},
        {38, 1, 0, 0, 2, 0, 16, true, false, false, true},
        {38, 1, 0, 0, 3, 0, 0, false, false, false, false},
        {39, 1, 0, 0, 0, 0, 2, true, false, false, true},
        {32, 1, 0, 0, 0, 0, 8, true, false, false, true},
    };
    OpenPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " index " << c.index);
        // Each round writes all four settings, zeros included, so that no value from an earlier
        // case decides the line count of a later one.
        frame->SixteenLineOption = c.sixteen;
        form->WorkingImage.SystemTypeWords.PanelVariant = c.panelVariant;
        form->WorkingImage.SystemTypeWords.GmaVariant = c.gmaVariant;
        form->WorkingImage.SystemFlagsTail.PanelInterface = c.panelInterface;
        page->StoredNodeKind = -1; // another node: the page refills
        page->ShowForNode(c.kind, c.index, page->MessageChannel);
        EXPECT_EQ(LineRowCount(), c.lines);
        EXPECT_EQ(page->PageControl->isTabVisible(0), c.linesTab);
        EXPECT_EQ(page->PageControl->isTabVisible(1), c.systemTab);
        EXPECT_EQ(page->PageControl->isTabVisible(2), c.routineTab);
        // isVisibleTo asks whether the widget would show if the page did, so the check holds
        // without the page being on the screen.
        EXPECT_EQ(page->PageControl->isVisibleTo(page), c.content);
        EXPECT_EQ(page->LabelNoCfg->isVisibleTo(page), !c.content);
    }
}

TEST_F(MaintenancePage, ChannelsTakeTheFirstPlacesAndChooseTheRows) {
    // Switched off before the page opens, because the page picks its first channel and places the
    // buttons while it is being set up.
    form->WorkingOptionBlock.NslChannelOn = 0;
    OpenPage();
    EXPECT_FALSE(page->RButtonNsl->isVisibleTo(page));
    // With NSL gone, voice moves to the first place at x 3 and SMS follows 70 pixels on. Voice
    // comes first although its channel number is 2 and that of SMS is 1.
    EXPECT_EQ(page->RButtonVoice->x(), 3);
    EXPECT_EQ(page->RButtonSms->x(), 73);
    EXPECT_TRUE(page->RButtonVoice->isChecked());
    EXPECT_EQ(page->MessageChannel, 2);
    // Voice: only lines 1 and 6 are in use; no code or line-number column.
    EXPECT_EQ(Row("LiEvent1")->LabelLineTxt->text(), "Eingang");
    // The row of an unused line is still made, but with an empty text, so the row numbers keep
    // matching the line numbers.
    EXPECT_EQ(Row("LiEvent2")->LabelLineTxt->text(), "");
    EXPECT_FALSE(Row("LiEvent1")->LabelCode->isVisibleTo(page));
    EXPECT_FALSE(page->Get<QLabel>("LabelCode")->isVisibleTo(page));

    gui::Click(page->RButtonSms);
    EXPECT_EQ(page->MessageChannel, 1);
    EXPECT_EQ(Row("LiEvent1")->LabelLineTxt->text(), "Eingang");
    EXPECT_EQ(Row("LiEvent3")->LabelLineTxt->text(), "Fenster") << "used on SMS, not on NSL";
    ASSERT_NE(Row("SysEvent1"), nullptr);
    EXPECT_EQ(Row("SysEvent1")->RowItem, 3) << "the SMS record's mains item";
    EXPECT_EQ(Row("SysEvent2"), nullptr);
    EXPECT_FALSE(page->PageControl->isTabVisible(2)) << "no routine call on SMS";
}

TEST_F(MaintenancePage, WithNoChannelNoRowsAreBuilt) {
    form->WorkingOptionBlock.NslChannelOn = 0;
    form->WorkingOptionBlock.SmsChannelOn = 0;
    form->WorkingOptionBlock.VoiceChannelOn = 0;
    OpenPage();
    // Kind 25 would give 8 line rows, so a count of 0 can only come from the channels being off.
    EXPECT_EQ(LineRowCount(), 0);
    EXPECT_EQ(Row("SysEvent1"), nullptr);
    EXPECT_TRUE(page->LabelNoCfg->isVisibleTo(page));
}

TEST_F(MaintenancePage, LineRowsShowTextCodeAndLineNumber) {
    OpenPage();
    // Packs a row into six strings so that one comparison covers it and a failure prints the whole
    // row. isHidden looks at the LED itself, not at whether its tab is in front.
    const auto row = [this](const char* name) {
        const TFHlpDskWartungRecord* r = Row(name);
        return QStringList{r->LabelNr->text(), r->LabelLineTxt->text(), r->LabelCode->text(), r->LabelLiNr->text(),
                           r->LabelNr->isEnabled() ? "enabled" : "disabled",
                           r->ImageLEDStsIst->isHidden() ? "no LED" : "LED"};
    };
    EXPECT_EQ(row("LiEvent1"), (QStringList{"1", "Eingang", "21", "1", "enabled", "LED"}));
    EXPECT_EQ(row("LiEvent2"), (QStringList{"2", "XX", "22", "2", "disabled", "no LED"}));
    EXPECT_EQ(row("LiEvent3"), (QStringList{"3", "", "", "", "disabled", "no LED"})) << "not reported to NSL";
    EXPECT_TRUE(Row("LiEvent1")->LabelLiNr->isVisibleTo(page)) << "line-number option";

    // Virtual lines: a line not reported to NSL still shows with its virtual-line number.
    form->WorkingImage.SystemSettings.MeldgartLock = 1;
    form->WorkingImage.LineTable[2].Reference = 9;
    // The node index goes from 0 to 1 here and back to 0 further down, so neither call repeats the
    // node already shown.
    page->ShowForNode(25, 1, page->MessageChannel);
    EXPECT_EQ(row("LiEvent3"), (QStringList{"3", "Fenster", "FF", "9", "enabled", "LED"}));

    // Without virtual lines and without the line-number option the number is "---", hidden.
    form->WorkingImage.SystemSettings.MeldgartLock = 0;
    form->WorkingOptionBlock.LineNumbering = 0;
    page->ShowForNode(25, 0, page->MessageChannel);
    EXPECT_EQ(Row("LiEvent1")->LabelLiNr->text(), "---");
    EXPECT_FALSE(Row("LiEvent1")->LabelLiNr->isVisibleTo(page));
}

// The lines shown start after the node panel's first line; none past line 256 is made.
TEST_F(MaintenancePage, LineRowsStopAtTheLastLine) {
    OpenPage();
    frame->FirstLine = 250;
    page->ShowForNode(34, 1, page->MessageChannel);
    EXPECT_EQ(LineRowCount(), 6);
    EXPECT_EQ(Row("LiEvent6")->Line(), 256);
    EXPECT_EQ(Row("LiEvent6")->LabelLineTxt->text(), "Letzte");
}

TEST_F(MaintenancePage, SystemRowsComeByItemThenRecordAndRoutineRowsByRecord) {
    OpenPage();
    struct Expected {
        const char* row;
        int item, record;
        QString number, text, code, lineNumber;
        bool numbered;
    };
    // Item 0 is on in records 0 and 1 and gives the first two rows; items 2 and 6 follow from
    // record 0. The number shown is the record plus one, so it runs 1, 2, 1, 1. The LAN 2 row is
    // the exception in look: its number is disabled and it has no LED.
    const Expected expected[] = {
        {"SysEvent1", 0, 0, "1", "Störung " + Shipped("MainForm", "QXTYP_ISDN"), "31", "7", true},
        {"SysEvent2", 0, 1, "2", "Störung " + Shipped("MainForm", "QXTYP_ISDN"), "41", "0", true},
        {"SysEvent3", 2, 0, "1", "Störung LAN 2", "00", "0", false},
        {"SysEvent4", 6, 0, "1", "Sabotage", "39", "0", true},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.row);
        const TFHlpDskWartungRecord* row = Row(e.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->RowItem, e.item);
        EXPECT_EQ(row->RowRecord, e.record);
        EXPECT_EQ(row->LabelNr->text(), e.number);
        EXPECT_EQ(row->LabelLineTxt->text(), e.text);
        EXPECT_EQ(row->LabelCode->text(), e.code);
        EXPECT_EQ(row->LabelLiNr->text(), e.lineNumber);
        EXPECT_EQ(row->LabelNr->isEnabled(), e.numbered);
        EXPECT_EQ(!row->ImageLEDStsIst->isHidden(), e.numbered);
    }
    EXPECT_EQ(Row("SysEvent5"), nullptr) << "record 2 has no destination";
    // One kind per row slot: item 0 gives 3, item 2 gives 0 and item 6 gives 8. The fifth value is
    // 0 because there is no fifth row, so 0 alone does not tell an empty slot from the LAN 2 row.
    EXPECT_EQ((std::vector<int>(page->SystemRowKinds.begin(), page->SystemRowKinds.begin() + 5)),
              (std::vector<int>{3, 3, 0, 8, 0}));
    ASSERT_NE(Row("RoutEvent1"), nullptr);
    // The routine row keeps its record index 1 although it is the first row made, and shows it as
    // "2".
    EXPECT_EQ(Row("RoutEvent1")->RowRecord, 1);
    EXPECT_EQ(Row("RoutEvent1")->LabelNr->text(), "2");
    EXPECT_EQ(Row("RoutEvent1")->LabelLineTxt->text(), PageText("LabelRoutine"));
    EXPECT_EQ(Row("RoutEvent1")->LabelLiNr->text(), "12");
    EXPECT_EQ(Row("RoutEvent2"), nullptr);

    // The system tab's header; a Lan2 row is selectable and disables the switch button.
    page->PageControl->setCurrentIndex(1);
    // The tabs share one header panel, which moves to the tab in front and gets that tab's column
    // titles.
    EXPECT_EQ(page->PanelHeader->parentWidget(), page->TabSheets[1]);
    EXPECT_EQ(page->Get<QLabel>("LabelSts")->text(), PageText("LabelNr"));
    EXPECT_EQ(page->Get<QLabel>("LabelBez")->text(), PageText("LabelEreig"));
    EXPECT_TRUE(page->Get<QLabel>("LabelInaktiv")->isVisibleTo(page));
    EXPECT_EQ(page->ElementKind, 3) << "the first row, path 1";
    Select("SysEvent3");
    // This is the 0 that SystemRowKinds holds for the third row.
    EXPECT_EQ(page->ElementKind, 0);
    EXPECT_EQ(page->SelectedRowText, "Störung LAN 2");
    EXPECT_FALSE(page->ButtonSchalten->isEnabled());
}

// With every system item on in two records, all 18 rows are made; the tab scrolls so that a user
// can reach the last one.
TEST_F(MaintenancePage, EverySystemRowCanBeScrolledIntoTheTab) {
    for (int record = 0; record < 2; ++record) {
        // Only records 0 and 1 are filled, since both have a destination. Record 2 has none and
        // would add no rows.
        auto& items = form->WorkingImage.SysMsgNslTable[static_cast<std::size_t>(record)].EventEnabled;
        std::fill(std::begin(items), std::end(items), 1);
    }
    OpenPage();
    page->PageControl->setCurrentIndex(1);
    // The geometry checks below need a finished layout, so the page is really shown and its events
    // are run before anything is scrolled.
    page->show();
    QCoreApplication::processEvents();
    // The name is built from the slot count, so the test follows when the number of system rows
    // changes.
    const QString last = "SysEvent" + QString::number(TFrameHlpDskWart::SystemRowSlots);
    TFHlpDskWartungRecord* row = Row(last.toUtf8().constData());
    ASSERT_NE(row, nullptr);
    QWidget* tab = page->PageControl->currentWidget();
    auto* scroll = qobject_cast<QScrollArea*>(tab);
    ASSERT_NE(scroll, nullptr) << "the system tab does not scroll";
    // Margins of 0 scroll just far enough to bring the row in, without extra space that could hide
    // a tab that is slightly too short.
    scroll->ensureWidgetVisible(row, 0, 0);
    QCoreApplication::processEvents();
    // The row's panel is converted to viewport coordinates. Testing the whole rectangle, not just
    // its corner, also catches a row that is cut off at the edge.
    const QRect shown(row->PanelLine->mapTo(scroll->viewport(), QPoint(0, 0)), row->PanelLine->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << shown.x() << "," << shown.y();
}

TEST_F(MaintenancePage, DestinationListsShowNumbersPathsAndSubstitutes) {
    OpenPage();
    const QString isdn = Shipped("MainForm", "QXTYP_ISDN");
    const QString gsm = Shipped("MainForm", "QXTYP_GSM");
    // Line 1 goes to Leitstelle A (two numbers); Ersatz stands in for it.
    EXPECT_EQ(page->SelectedNumberText, "1");
    // A destination with two numbers takes two entries. The second has a blank name and path, so
    // the same row index means the same entry in all three lists.
    EXPECT_EQ(Lists(), (QStringList{"Leitstelle A", " ", "Ersatz", "Nr1: 0301", "Nr2: 0302", "Nr1: 0501", isdn,
                                    " ", isdn}));
    EXPECT_EQ(page->ListBoxZiele->currentRow(), 0);
    EXPECT_EQ(page->ListBoxWay->currentRow(), 0);
    // SubIndex 2 marks the second number of "Leitstelle A". Index is the place in the destination
    // table, so the third entry's 2 points to "Ersatz".
    EXPECT_EQ(page->DestinationEntries[1].SubIndex, 2);
    EXPECT_EQ(page->DestinationEntries[2].Index, 2);

    Select("LiEvent2");
    EXPECT_EQ(Lists(), (QStringList{"Leitstelle B", "Nr1: 0401", gsm})) << "an XX line can be selected";
    Select("LiEvent4");
    EXPECT_EQ(Lists(), (QStringList{"Fremd", "Nr1: 0601", "---"})) << "a path word other than 0 and 1";
    Select("LiEvent5");
    EXPECT_EQ(Lists(), (QStringList{"----------", "----------", "----------"}));
    // The dashes are a filler and not an entry, so nothing is selected.
    EXPECT_EQ(page->ListBoxZiele->currentRow(), -1);

    // A start without a destination line does nothing.
    AllowLocalStart();
    // The local right has just been granted, so the missing destination alone must keep the test
    // idle.
    gui::Click(page->ButtonOKStopp);
    EXPECT_EQ(page->ButtonOKStopp->text(), PageText("ButtonOK"));
    EXPECT_FALSE(page->TestRunning);

    gui::Click(page->RButtonSms);
    EXPECT_EQ(Lists(), (QStringList{"Handy", "Nr: 0171", gsm}));
    gui::Click(page->RButtonVoice);
    // Targets 1 and 5 are entries 0 and 4 of the voice table. "Pforte" has ViaGsm set and shows
    // the GSM path, "Wache" does not and shows ISDN.
    EXPECT_EQ(Lists(), (QStringList{"Wache", "Pforte", "Nr: 110", "Nr: 112", isdn, gsm}));

    // The lists keep in step; a new line resets the result display.
    page->LabelTestErg->setText("alt");
    QListWidget* numbers = page->ListBoxNrAdr;
    // List entries are not widgets, so the click goes to the viewport at the middle of the second
    // entry's rectangle.
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, numbers->visualItemRect(numbers->item(1)).center());
    EXPECT_EQ(page->ListBoxZiele->currentRow(), 1);
    EXPECT_EQ(page->ListBoxWay->currentRow(), 1);
    EXPECT_EQ(page->LabelTestErg->text(), "----");
}

TEST_F(MaintenancePage, ClickingTheSelectedRowKeepsTheListsAndSwitchingReselects) {
    OpenPage();
    // Row 2 serves as a marker: a refill of the lists would put the selection back to 0.
    page->ListBoxZiele->setCurrentRow(2);
    Select("LiEvent1");
    EXPECT_EQ(page->ListBoxNrAdr->currentRow(), 2) << "the selected row again: nothing happens";
    // Going to the routine tab selects its first row. That row belongs to record 1, and its list
    // starts at entry 0, which shows that the marker above is gone.
    page->PageControl->setCurrentIndex(2);
    EXPECT_EQ(page->ElementKind, 2);
    EXPECT_EQ(page->SelectedRecord, 1);
    EXPECT_EQ(page->ListBoxZiele->currentRow(), 0);
    EXPECT_FALSE(page->ButtonSchalten->isEnabled()) << "routine rows switch nothing";
}

// The path checks of the start refuse with their texts and change nothing else.
TEST_F(MaintenancePage, PathChecksRefuseTheStart) {
    struct Case {
        const char* name;
        int channel; // 0 NSL, 1 SMS, 2 voice
        const char* row;
        int path1, path2;
        int used, faultState; // fault-call record of destination 0
        const char* refusal;  // key of the message, or none
    };
    const Case cases[] = {
        {"path off", 0, "LiEvent1", 0, 1, 0, 0, "MsgErrorWegAbgeschaltet"},
        {"faulty, no fault calls", 0, "LiEvent1", 2, 1, 0, 0, "MsgErrorWegStorung"},
        {"fault call reported bad", 0, "LiEvent1", 1, 1, 1, 0, "MsgErrorWegStorung"},
        {"faulty path, fault call good", 0, "LiEvent1", 2, 1, 1, 1, nullptr},
        {"path word 2 is not checked", 0, "LiEvent4", 0, 0, 0, 0, nullptr},
        {"SMS over a faulty path 2", 1, "LiEvent1", 1, 2, 0, 0, "MsgErrorWegStorung"},
        {"SMS over path 2", 1, "LiEvent1", 0, 1, 0, 0, nullptr},
        {"voice over path 1 off", 2, "LiEvent1", 0, 1, 0, 0, "MsgErrorWegAbgeschaltet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPage();
        AllowLocalStart();
        // The order has to match the channel numbers in the cases: 0 NSL, 1 SMS, 2 voice.
        QRadioButton* radios[] = {page->RButtonNsl, page->RButtonSms, page->RButtonVoice};
        gui::Click(radios[c.channel]);
        Select(c.row);
        frame->Path1State = c.path1;
        frame->Path2State = c.path2;
        // The record takes the fault state first and the used flag second, the other way round
        // than in Case.
        frame->FaultCallTargets[0] = {c.faultState, c.used, 0};
        // Drops messages collected so far, so the check below sees only those of the start click.
        dialogs.Clear();
        gui::Click(page->ButtonOKStopp);
        if (c.refusal) {
            EXPECT_EQ(Messages(), QStringList{PageText(c.refusal)});
            EXPECT_EQ(page->ButtonOKStopp->text(), PageText("ButtonOK"));
            EXPECT_FALSE(page->TestRunning);
            EXPECT_EQ(page->LabelTestErg->text(), "----");
        } else {
            EXPECT_TRUE(Messages().isEmpty());
            EXPECT_EQ(page->ButtonOKStopp->text(), PageText("ButtonStopp"));
            EXPECT_TRUE(page->TestRunning);
        }
        frame->ShowMaintenancePanel(false);
        // Each case gets a new service view. The exchange sets the fixture's pointer to null
        // before the delete runs, and the form's pointer is cleared next, so neither is left
        // pointing at the deleted view when OpenPage runs again.
        delete std::exchange(frame, nullptr);
        form->ServiceViewWindow = nullptr;
    }
}

// The password dialog: a cancel leaves the page idle and the password unknown; a confirmed
// password is kept scrambled and the test shows as running with the editing controls off.
TEST_F(MaintenancePage, ThePasswordDialogStartsOrCancels) {
    OpenPage();
    // Path 1 must be good, since the path check would otherwise refuse the start before the
    // password dialog appears.
    frame->Path1State = 1;
    // The handler is set up before the click, because the click does not return until the modal
    // dialog has closed.
    gui::WhenModal([](QWidget* dialog) { gui::Click(gui::Find<QPushButton>(dialog, "ButtonAbb")); });
    gui::Click(page->ButtonOKStopp);
    // "-1" stands for a password not yet known.
    EXPECT_EQ(page->MaintenancePassword, "-1");
    EXPECT_FALSE(page->TestRunning);
    EXPECT_EQ(page->ButtonOKStopp->text(), PageText("ButtonOK"));
    EXPECT_EQ(form->LastResult, 0);

    // The cancelled start left no password behind, so the second click opens the dialog again and
    // needs its own handler.
    gui::WhenModal([](QWidget* dialog) {
        gui::Find<MaskEdit>(dialog, "EditPwd")->SetText("geheim");
        gui::Click(gui::Find<QPushButton>(dialog, "ButtonOk"));
    });
    gui::Click(page->ButtonOKStopp);
    EXPECT_EQ(page->MaintenancePassword, Global_Fkt::ScrambleText("geheim"));
    EXPECT_TRUE(page->TestRunning);
    EXPECT_EQ(page->ButtonOKStopp->text(), PageText("ButtonStopp"));
    EXPECT_EQ(page->LabelTestErg->text(), PageText("LabelAktiv"));
    EXPECT_FALSE(page->PageControl->isEnabled());
    EXPECT_FALSE(page->ListBoxZiele->isEnabled());
    // The lock reaches beyond the page to a button of the main window.
    EXPECT_FALSE(form->ButtonChKndHlpDsk->isEnabled());
    // The switch button keeps its state while the test shows as running.
    const int state = page->SwitchState;
    gui::Click(page->ButtonSchalten);
    EXPECT_EQ(page->SwitchState, state);

    // The device refuses the password: idle, the password is asked again.
    frame->RefuseMaintenancePassword();
    EXPECT_EQ(page->MaintenancePassword, "-1");
    EXPECT_EQ(page->LabelTestErg->text(), PageText("LabelNotPosib"));
    EXPECT_EQ(page->ButtonOKStopp->text(), PageText("ButtonOK"));
    EXPECT_TRUE(page->ListBoxZiele->isEnabled());
}

// The result display by status, and the switch button's two states outside a test.
TEST_F(MaintenancePage, TestStatesShowTheirResult) {
    OpenPage();
    // 5 and 6 have the same text and come last on purpose: the check of status 7 below relies on
    // "LabelAbbuch" still being shown.
    const std::pair<int, const char*> states[] = {{4, "LabelError"}, {3, "LabelOk"}, {0, "LabelNotPosib"},
                                                  {5, "LabelAbbuch"}, {6, "LabelAbbuch"}};
    for (const auto& [state, key] : states) {
        page->ShowTestState(false, state);
        EXPECT_EQ(page->LabelTestErg->text(), PageText(key)) << state;
    }
    page->ShowTestState(false, 7);
    EXPECT_EQ(page->LabelTestErg->text(), PageText("LabelAbbuch")) << "another status leaves the text";
    EXPECT_TRUE(page->ImageErg->pixmap().isNull());
    // ResultText and ShowTestState treat 6 differently: here it gives "LabelNone", while the
    // result display shows "LabelAbbuch" for it.
    EXPECT_EQ(page->ResultText(6), PageText("LabelNone"));
    EXPECT_EQ(page->ResultText(12), "12") << "a status past the ten slots";

    EXPECT_EQ(page->SwitchValue, 0);
    gui::Click(page->ButtonSchalten);
    EXPECT_EQ(page->SwitchValue, 1);
    gui::Click(page->ButtonSchalten);
    EXPECT_EQ(page->SwitchValue, 0);
}

TEST_F(MaintenancePage, ThePanelCoversTheConsoleAndCloses) {
    OpenPage();
    EXPECT_TRUE(frame->Component("PanelGround")->isVisibleTo(frame));
    EXPECT_FALSE(frame->Component("GroupBoxLine")->isVisibleTo(frame));
    EXPECT_EQ(page->parentWidget(), frame->Component("PanelGround"));
    // The page fills the ground panel except for a border: it starts at 1, 3 and is 5 narrower and
    // 8 lower than the panel.
    EXPECT_EQ(page->geometry(), QRect(1, 3, frame->Component("PanelGround")->width() - 5,
                                      frame->Component("PanelGround")->height() - 8));
    // A QPointer turns null when its object is destroyed, so the end of the page can be checked
    // without touching it.
    QPointer<TFrameHlpDskWart> closing = page;
    gui::Click(page->ButtonAbb);
    EXPECT_EQ(frame->MaintenancePage, nullptr);
    EXPECT_FALSE(frame->Component("PanelGround")->isVisibleTo(frame));
    EXPECT_TRUE(frame->Component("GroupBoxLine")->isVisibleTo(frame));
    // The page is deleted later, not at once: the frame's pointer is null right after the click,
    // but the object lives until this event is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
}

// The countdown shows the minutes left; answered No, the extension question is not asked again;
// closed by the status display, the beep stops and the question comes again.
TEST_F(MaintenancePage, TheCountdownShowsTheMinutesAndAsksForAnExtension) {
    OpenPage();
    // The countdown belongs to the service view, so the page is closed and the label is checked on
    // the frame.
    frame->ShowMaintenancePanel(false);
    form->WorkingImage.SystemFlagsTail.MaintLeadMinutes = 5;
    form->WorkingImage.SystemFlagsTail.MaintExtendMinutes = 10;
    auto* wart = frame->Get<QPushButton>("ButtonWart");
    // The button text tells the timer that maintenance is on. With 7 minutes left and a lead time
    // of 5, the ticks give 7, 6, 5, 4 and 3, and the question first comes at 5.
    wart->setText(frame->Texts.ButtonTxtWartAus);
    wart->setEnabled(true);
    frame->MaintenanceMinutesLeft = 7;
    frame->TimerWartung->SetInterval(1000);
    frame->TimerWartung->Enable();
    const auto shown = [this] { return frame->Get<QLabel>("LabelWartungAktiv")->text(); };
    const auto expected = [this](int minutes) {
        return form->ReplacePlaceholder(frame->Texts.WartungAktivTxt, "%1", QString::number(minutes));
    };
    // Moves the test clock by one timer interval and then runs the queued events, so a minute
    // passes without any real waiting.
    const auto tick = [this] {
        clock.Advance(frame->TimerWartung->Interval());
        RunQueuedEvents();
    };
    tick();
    EXPECT_EQ(shown(), expected(7)) << "the first tick after arming does not count";
    EXPECT_TRUE(Messages().isEmpty());
    tick();
    EXPECT_EQ(shown(), expected(6));

    // Within the lead time: asked while beeping; closed by the status display.
    dialogs.LeaveConfirmOpen();
    tick();
    EXPECT_EQ(shown(), expected(5));
    ASSERT_EQ(Messages(), QStringList{frame->Texts.WartungVerlTxt});
    EXPECT_TRUE(frame->ConfirmDialog.IsOpen());
    EXPECT_TRUE(frame->TimerBeep->Enabled());
    EXPECT_TRUE(frame->MaintenancePromptOpen);
    // Closing the question this way counts as no answer: MaintenancePromptOpen goes back to false,
    // so the next tick may ask again.
    frame->CloseConfirmDialog();
    RunQueuedEvents();
    EXPECT_FALSE(frame->TimerBeep->Enabled());
    EXPECT_FALSE(frame->MaintenancePromptOpen);

    // Asked again; No is final.
    dialogs.AnswerConfirm(MsgResult::No);
    tick();
    EXPECT_EQ(Messages().size(), 2);
    EXPECT_FALSE(frame->TimerBeep->Enabled());
    // After No the flag stays true although the dialog is gone, and that keeps the next tick from
    // asking a third time.
    EXPECT_TRUE(frame->MaintenancePromptOpen);
    tick();
    EXPECT_EQ(shown(), expected(3));
    EXPECT_EQ(Messages().size(), 2) << "not asked again";

    // The device leaves maintenance: the label goes, the timer stops.
    wart->setText(frame->Texts.ButtonTxtWartEin);
    tick();
    EXPECT_FALSE(frame->Get<QLabel>("LabelWartungAktiv")->isVisibleTo(frame));
    EXPECT_FALSE(frame->TimerWartung->Enabled());
}

// KorvelDebug.ini written by crudini: the entries offered per configuration type, path names put
// in, entries without a name left out, the stored position selected.
class DebugDialog : public MaintenancePage {
protected:
    // The old file is removed first, because crudini would otherwise add to the entries already in
    // it. The command starts with "true" so that each call can be joined with "&&": the first one
    // to fail stops the chain and makes the assertion fail.
    void WriteDebugFile(const std::vector<std::array<std::string, 3>>& entries) {
        const std::filesystem::path file = dir / "KorvelDebug.ini";
        std::filesystem::remove(file);
        std::string command = "true";
        for (const auto& [section, key, value] : entries) {
            command += " && crudini --set " + Quoted(file.string()) + " " + Quoted(section) + " " + Quoted(key) +
                       " " + Quoted(value);
        }
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Builds a new dialog for each call, so the file is read afresh, and does not show it. The two
    // path names replace %1 and %2 in the entry names.
    QStringList Offered(int type) {
        TFormHlpdskDbg dialog(*frame, QString::number(type), "ISDN", "GSM");
        return gui::Items(dialog.CoBoxDebug);
    }
};

TEST_F(DebugDialog, TheListFollowsTheConfigurationType) {
    // "A" and a missing type list both offer an entry for the types 0 to 11. Debug5 has no name
    // and Debug6 only "**", so neither appears. Debug100 shows that the gap after Debug6 does not
    // end the search, and that a list may use "; " as well as a comma.
    WriteDebugFile({{"Debug1", "Typen", "2,7"},    {"Debug1", "Name", "Zwei und Sieben"},
                    {"Debug2", "Typen", "10"},     {"Debug2", "Name", "Zehn"},
                    {"Debug3", "Typen", "A"},      {"Debug3", "Name", "Trace %1 und %2"},
                    {"Debug4", "Name", "Ohne Typen"}, {"Debug5", "Typen", "A"},
                    {"Debug6", "Typen", "A"},      {"Debug6", "Name", "**"},
                    {"Debug100", "Typen", "1; 11"}, {"Debug100", "Name", "Hundert"}});
    OpenPage();
    const QString off = Text("FrameHlpDskDbg", "LabelAbgeschaltet");
    EXPECT_EQ(Offered(2), (QStringList{off, "Zwei und Sieben", "Trace ISDN und GSM", "Ohne Typen"}));
    EXPECT_EQ(Offered(7), (QStringList{off, "Zwei und Sieben", "Trace ISDN und GSM", "Ohne Typen"}));
    EXPECT_EQ(Offered(10), (QStringList{off, "Zehn", "Trace ISDN und GSM", "Ohne Typen"}));
    // Numbers are compared whole: type 1 matches "1; 11" but not the "10" of Debug2.
    EXPECT_EQ(Offered(1), (QStringList{off, "Trace ISDN und GSM", "Ohne Typen", "Hundert"})) << "not \"10\"";
    EXPECT_EQ(Offered(0), (QStringList{off, "Trace ISDN und GSM", "Ohne Typen"}));
    EXPECT_EQ(Offered(12), QStringList{off}) << "no type beyond 11";
}

TEST_F(DebugDialog, TheStoredPositionIsSelectedAndAMissingFileOffersOnlySwitchedOff) {
    OpenPage();
    // No file has been written yet, so only the entry for "switched off" is left.
    EXPECT_EQ(Offered(1), QStringList{Text("FrameHlpDskDbg", "LabelAbgeschaltet")});
    WriteDebugFile({{"Debug1", "Name", "Eins"}, {"Debug2", "Name", "Zwei"}, {"Debug", "Aktiv", "2"}});
    frame->ButtonDebugClick();
    ASSERT_NE(frame->DebugDialog, nullptr);
    EXPECT_TRUE(frame->DebugDialog->isVisible());
    // Position 0 is "switched off", so the stored 2 selects "Zwei", the second entry of the file.
    EXPECT_EQ(frame->DebugDialog->CoBoxDebug->currentIndex(), 2);
    EXPECT_EQ(frame->DebugDialog->windowTitle(), Text("FrameHlpDskDbg", "CaptionDebug"));
    // The button hides the dialog and does not destroy it, so the next ButtonDebugClick shows the
    // same list again.
    gui::Click(frame->DebugDialog->ButtonAbbruch);
    EXPECT_FALSE(frame->DebugDialog->isVisible());
    WriteDebugFile({{"Debug1", "Name", "Eins"}, {"Debug", "Aktiv", "5"}});
    frame->ButtonDebugClick();
    // The stored position is read again, but the list still has its three entries from the first
    // file. 5 lies outside them, so nothing is selected.
    EXPECT_EQ(frame->DebugDialog->CoBoxDebug->currentIndex(), -1) << "beyond the list";
    EXPECT_EQ(frame->DebugDialog->CoBoxDebug->count(), 3) << "the list is built once";
}

} // namespace
