/*
 * Runs the KWOD fault call page against a working configuration image and checks what it shows,
 * stores and reports. A test typically fills records through Record, calls Open to build the page
 * from them, changes edits or lists, and calls Store; then it reads back the image,
 * form->StoreError and ProblemList. Record data has to be in place before Open, because later
 * changes to the image or options reach the controls only through TransferData(0) or
 * RefreshRecords. The page shows two of four records at a time, so Rec(1) and Rec(2) are display
 * slots and not record numbers.
 */
#include "model/FieldText.h"
#include "model/OptionFlags.h"
#include "pages/targets/Framestoerruf_kwod.h"
#include "pages/targets/Framestoerruf_kwod_rec.h"
#include "pages/targets/Msgcheckcfgbeforstore.h"
#include "pages/targets/TargetPages.h"
#include "shell/PageHosting.h"
#include "tests/support/PageHarness.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives the expected line for one failed test: indent, arrow, then the qualified key itself.
// Problem("MsgNoTime") yields "   --> FrameStoerRufKWOD.MsgNoTime"; spaces and spelling count,
// since the tests compare whole strings.
QString Problem(const char* key) {
    return QString("   --> FrameStoerRufKWOD.") + key;
}

// A complete fault call to KWOD target 1: one window of 1:00 with calls every 5-10 minutes, to target 2.
void Complete(FaultCallRecord& record) {
    // Clearing first drops whatever an earlier loop pass stored in the record, such as a delay of
    // 30/30.
    record = {};
    record.KwodTarget = 1;
    // Order is hours, minutes, interval minimum, interval maximum. The maximum has to be above the
    // minimum: 5 and 10 pass, 5 and 5 would be reported as MsgMaxMinBerInt.
    record.Window[0] = {1, 0, 5, 10};
    record.Targets[0] = 2;
}

// KWOD fault calls of a type 1 configuration: NSL targets 1 and 3 are KWOD targets, 2 is not.
class KwodPageTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        Load(Named());
    }
    void TearDown() override {
        // The page goes while form still exists, because its destruction changes form:
        // FaultCallPage returns to null. Left to the member's own destructor, this would happen
        // only after the harness teardown.
        page_.reset();
        PageHarness::TearDown();
    }

    static Configuration Named(int type = 1) {
        Configuration configuration = ConfigurationOfType(type);
        configuration.Options.FeatureBits = FeatureFlag::KwodFaultCalls;
        const char* names[] = {"Leitstelle 1", "Leitstelle 2", "KWOD 3"};
        for (int t = 0; t < 3; ++t) {
            SetText(configuration.Image.NslTargetTable[t].Name, names[t]);
        }
        // Table indexes start at 0 and target numbers at 1, so entries 0 and 2 are targets 1 and
        // 3. LinkOption 1 is what puts a named target into the CoBoxKWODZiel list; target 2 is
        // offered only as a destination.
        configuration.Image.NslTargetTable[0].LinkOption = 1;
        configuration.Image.NslTargetTable[2].LinkOption = 1;
        return configuration;
    }

    ConfigImage& Image() { return form->WorkingImage; }
    // A reference into the working image, so writes are seen by the next load of the page. The
    // index starts at 0, while the page's labels and the problem list count from 1.
    FaultCallRecord& Record(int index) { return Image().FaultCallTable[index]; }

    // Builds the page through the page factory and hands ownership to page_. A page still held
    // there would be destroyed only after the new one is placed, so a loop has to reset page_
    // before it opens again. The cast relies on the requested page kind being this class.
    TFrameStroerrufKWOD* Open() {
        RegisterTargetPages();
        auto* page = static_cast<TFrameStroerrufKWOD*>(
            CreateConfigurationPage(*form, PageRequest{PageKind::StoerrufKWOD}));
        form->PlaceFrame(page);
        page_.reset(page);
        return page;
    }
    // Finds display slot 1 or 2. After Button3_4 has switched the pair, slot 1 shows record 3 and
    // slot 2 record 4.
    TFrameStoerRufKWODRec* Rec(int n) const {
        return gui::Find<TFrameStoerRufKWODRec>(page_.get(), QString("Rec%1").arg(n));
    }
    template <typename T> T* In(int rec, const QString& name) const { return gui::Find<T>(Rec(rec), name); }
    Edit* EditIn(int rec, const QString& name) const { return In<Edit>(rec, name); }
    // Returns an empty string when there is no problem window, but still returns the text of a
    // hidden one. Tests that need the window to exist or be gone therefore check ProblemList
    // itself.
    QString ProblemText() const {
        return page_->ProblemList ? page_->ProblemList->RichEditMsg->toPlainText() : QString();
    }
    // Argument 1 copies the controls into the image and runs the check; argument 0 goes the other
    // way and reloads the controls.
    void Store() { page_->TransferData(1); }

    std::unique_ptr<TFrameStroerrufKWOD> page_;
};

TEST_F(KwodPageTest, ProblemListHoldsABlockPerRecordWithProblems) {
    struct Case {
        const char* Title;
        bool FirstFails;
        bool SecondFails;
        QString Listed;
    };
    // The second record's block starts with an empty line even if the first record has no
    // problems. The list then begins with a newline, while a lone first block has nothing after
    // it.
    const QString first = "1: Störruf\n" + Problem("MsgKeinIntervall");
    const QString second = "2: Störruf\n" + Problem("MsgMaxMinBerStartv");
    const Case cases[] = {
        {"both records", true, true, first + "\n\n" + second},
        {"only the second", false, true, "\n" + second},
        {"only the first", true, false, first},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Title);
        Complete(Record(0));
        Complete(Record(1));
        if (test.FirstFails) {
            // A duration of 2:00 with interval 0 fails the interval test only; window 1 does have
            // a time, so MsgNoTime stays out.
            Record(0).Window[0] = {2, 0, 0, 0};
        }
        if (test.SecondFails) {
            // Equal values are enough to fail, as the delay maximum has to be greater than the
            // minimum.
            Record(1).DelayMin = 30;
            Record(1).DelayMax = 30;
        }
        Open();
        Store();
        EXPECT_TRUE(form->StoreError);
        ASSERT_TRUE(page_->ProblemList);
        EXPECT_TRUE(page_->ProblemList->isVisible());
        EXPECT_EQ(ProblemText(), test.Listed);
        // Problems do not stop the store.
        EXPECT_EQ(Record(1).DelayMax, test.SecondFails ? 30 : 0);
        page_.reset();
    }
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(KwodPageTest, AStoreWithoutProblemsRemovesTheWindowAndALaterOneMakesANewOne) {
    Complete(Record(0));
    // Equals the minimum of 5 set by Complete, so the first store already reports a problem.
    Record(0).Window[0].IntervalMax = 5;
    Open();
    Store();
    ASSERT_TRUE(page_->ProblemList);
    EXPECT_EQ(ProblemText(), "1: Störruf\n" + Problem("MsgMaxMinBerInt"));

    // 20/20 fails the same test as 5/5. The expected text is identical, so a list that appended
    // instead of replacing would show up here.
    EditIn(1, "EditIntv1")->setText("20");
    EditIn(1, "EditIntv1bis")->setText("20");
    Store();
    ASSERT_TRUE(page_->ProblemList);
    EXPECT_EQ(ProblemText(), "1: Störruf\n" + Problem("MsgMaxMinBerInt")) << "the whole content replaced";

    // 40 is above 20, so this store has no problems; ProblemList becomes null instead of merely
    // being hidden.
    EditIn(1, "EditIntv1bis")->setText("40");
    Store();
    EXPECT_FALSE(form->StoreError);
    EXPECT_FALSE(page_->ProblemList);
    EXPECT_EQ(Record(0).Window[0].IntervalMax, 40);

    // 7 is below the minimum of 20 still in the edit, which makes the next store fail and create a
    // window again.
    EditIn(1, "EditIntv1bis")->setText("7");
    Store();
    ASSERT_TRUE(page_->ProblemList);
    EXPECT_TRUE(page_->ProblemList->isVisible());
}

TEST_F(KwodPageTest, ClosingTheWindowNotifiesOnceAndChangesNothing) {
    // A KWOD target without any window time is enough to make the store fail and open the problem
    // window.
    Record(0).KwodTarget = 1;
    Open();
    Store();
    ASSERT_TRUE(page_->ProblemList);
    TFormCheckCfgBeforStore* window = page_->ProblemList;
    EXPECT_EQ(window->RichEditMsg->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->windowTitle(), Text("MsgDlg", "FormName"));
    // Cleared here so that the check after closing can tell whether closing itself marked the
    // configuration as changed.
    form->Modified = false;
    const ConfigImage before = Image();
    const QString shownWindow1 = EditIn(1, "EditStd1")->text();
    QSignalSpy closed(window, &TFormCheckCfgBeforStore::MsgDialogClosed);

    const std::pair<const char*, std::function<void()>> ways[] = {
        {"button", [&] { gui::Click(window->Button1); }},
        {"system menu", [&] { window->close(); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        // Both ways use the same window. Clearing the spy makes the count apply to this way alone,
        // and show() brings back the window hidden by the previous pass.
        closed.clear();
        window->show();
        close();
        ASSERT_EQ(closed.count(), 1);
        EXPECT_EQ(closed.at(0).at(0).toInt(), 0);
        EXPECT_TRUE(closed.at(0).at(1).toString().isEmpty());
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(page_->ProblemList, window) << "hidden, not destroyed";
    }
    EXPECT_EQ(std::memcmp(&before, &Image(), sizeof before), 0);
    EXPECT_EQ(EditIn(1, "EditStd1")->text(), shownWindow1);
    EXPECT_FALSE(form->Modified);

    Store();
    EXPECT_TRUE(window->isVisible()) << "the next failing store shows it again";
    // Still the one signal from the last pass of the loop: showing the window again does not emit
    // it.
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(KwodPageTest, PageButtonsStoreAndCheckTheShownPairFirst) {
    Record(0).KwodTarget = 1; // no window: MsgNoTime
    Record(2).KwodTarget = 3;
    Open();
    auto* button12 = gui::Find<QPushButton>(page_.get(), "Button1_2");
    auto* button34 = gui::Find<QPushButton>(page_.get(), "Button3_4");
    EXPECT_TRUE(button12->font().bold() && button12->font().underline());
    EXPECT_FALSE(button34->font().bold());

    gui::Click(button34);
    EXPECT_TRUE(form->StoreError);
    // The failed check keeps the first pair on display. RecordIndex counts from 0, so index 0 goes
    // with the label "1:".
    EXPECT_EQ(Rec(1)->RecordIndex, 0);
    EXPECT_EQ(In<QLabel>(1, "LabelNr")->text(), "1:");
    EXPECT_EQ(form->focusWidget(), button12) << "the current pair's button";

    // Item 0 is the dashed entry for no target. Without a KWOD target record 1 has nothing to
    // check, so the next click may leave the pair.
    gui::Choose(In<ComboBox>(1, "CoBoxKWODZiel"), 0);
    gui::Click(button34);
    EXPECT_FALSE(form->StoreError) << "records 3 and 4 are not checked before they are shown";
    EXPECT_EQ(In<QLabel>(1, "LabelNr")->text(), "3:");
    EXPECT_EQ(In<QLabel>(2, "LabelNr")->text(), "4:");
    EXPECT_EQ(In<ComboBox>(1, "CoBoxKWODZiel")->Text(), "KWOD 3");
    EXPECT_TRUE(button34->font().bold() && button34->font().underline());
    EXPECT_FALSE(button12->font().bold() || button12->font().underline());

    gui::Click(button12);
    EXPECT_TRUE(form->StoreError);
    // Only record 3 is listed: it has KWOD target 3 but no window time, and record 4 has no KWOD
    // target.
    EXPECT_EQ(ProblemText(), "3: Störruf\n" + Problem("MsgNoTime"));
    EXPECT_EQ(form->focusWidget(), button34);
    EXPECT_EQ(In<QLabel>(1, "LabelNr")->text(), "3:");
}

// The check of one record: texts put into the edits without the enabling rules, then a store.
TEST_F(KwodPageTest, CheckAddsOneTextPerFailedTestInOrder) {
    struct Case {
        const char* Title;
        std::vector<std::pair<const char*, const char*>> Texts; // edit, text
        bool Destination;
        std::vector<const char*> Problems;
    };
    // A failed test adds one text however many windows break it: minutes 60 and 98 give a single
    // MsgRoutMin. 99:99 passes as no limit. In the last case, window 1 is empty, minute 70 is out
    // of range, window 3 has hours without interval, 8/8 and 4/2 break the two maximum rules, no
    // destination is set and "1;" is not a number, which gives all seven texts in check order.
    const Case cases[] = {
        {"a complete window", {{"EditStd1", "1"}, {"EditIntv1", "5"}}, true, {}},
        {"no time in window 1", {}, true, {"MsgNoTime"}},
        {"99:99 is no time limit", {{"EditStd1", "99"}, {"EditMin1", "99"}, {"EditIntv1", "5"}}, true, {}},
        {"minutes 60 and 98 in two windows",
         {{"EditMin1", "60"}, {"EditIntv1", "5"}, {"EditMin3", "98"}, {"EditIntv3", "5"}},
         true,
         {"MsgRoutMin"}},
        {"a duration without interval",
         {{"EditStd1", "1"}, {"EditIntv1", "5"}, {"EditStd2", "2"}},
         true,
         {"MsgKeinIntervall"}},
        {"interval maximum equal to the minimum",
         {{"EditStd1", "1"}, {"EditIntv1", "5"}, {"EditIntv1bis", "5"}},
         true,
         {"MsgMaxMinBerInt"}},
        {"interval maximum 0 is not tested",
         {{"EditStd1", "1"}, {"EditIntv1", "5"}, {"EditIntv1bis", "0"}},
         true,
         {}},
        {"delay maximum below the minimum",
         {{"EditStd1", "1"}, {"EditIntv1", "5"}, {"EditDelay", "9"}, {"EditDelayBis", "3"}},
         true,
         {"MsgMaxMinBerStartv"}},
        {"a window without destination", {{"EditStd1", "1"}, {"EditIntv1", "5"}}, false, {"MsgDestError"}},
        {"a pasted letter in the hidden Kwz edit",
         {{"EditStd1", "1"}, {"EditIntv1", "5"}, {"EditKwz3", "4x"}},
         true,
         {"MsgOnlyNumeric"}},
        {"every test failing",
         {{"EditMin2", "70"},
          {"EditStd3", "1"},
          {"EditIntv4", "8"},
          {"EditIntv4bis", "8"},
          {"EditDelay", "4"},
          {"EditDelayBis", "2"},
          {"EditStoeRNb", "1;"}},
         false,
         {"MsgNoTime", "MsgRoutMin", "MsgKeinIntervall", "MsgMaxMinBerInt", "MsgMaxMinBerStartv",
          "MsgDestError", "MsgOnlyNumeric"}},
    };
    Open();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Title);
        // The page stays open for all cases, so the record is reset and reloaded below; otherwise
        // texts from the previous case would remain in the edits.
        Record(0) = {};
        Record(0).KwodTarget = 1;
        Record(0).Targets[0] = test.Destination ? 2 : 0;
        page_->TransferData(0);
        {
            // The pause lets texts reach the edits that the enabling rules would reset or refuse.
            // Its scope ends before Store, so the store runs under normal conditions.
            const ChangeTrackingPause pause;
            for (const auto& [name, text] : test.Texts) {
                EditIn(1, name)->setText(text);
            }
        }
        Store();
        std::vector<QString> expected;
        for (const char* key : test.Problems) {
            expected.push_back(Problem(key));
        }
        std::vector<QString> found(Rec(1)->ErrorTexts.begin(), Rec(1)->ErrorTexts.end());
        // Passed tests leave empty entries in ErrorTexts. Dropping them leaves the failed ones in
        // order, ready to compare with the expected list.
        std::erase(found, QString());
        EXPECT_EQ(found, expected);
        EXPECT_EQ(form->StoreError, !expected.empty());
    }
}

TEST_F(KwodPageTest, RecordsWithoutKwodTargetHaveNoProblemsAndAreReset) {
    for (int r = 0; r < 4; ++r) {
        Record(r).Window[1] = {1, 75, 0, 0}; // breaks every window test
        Record(r).DelayMin = 9;
        Record(r).DelayMax = 1;
        Record(r).Targets[0] = 2;
    }
    Open();
    for (const char* name : {"EditStd2", "EditMin2", "EditDelay", "EditDelayBis"}) {
        EXPECT_EQ(EditIn(1, name)->text(), "00") << name;
        EXPECT_FALSE(EditIn(1, name)->isEnabled()) << name;
    }
    Store();
    EXPECT_FALSE(form->StoreError);
    EXPECT_FALSE(page_->ProblemList);
    // The click stores records 1 and 2 and shows 3 and 4. The Store after it is what resets the
    // second pair, which the loop below also checks.
    gui::Click(gui::Find<QPushButton>(page_.get(), "Button3_4"));
    Store();
    EXPECT_FALSE(page_->ProblemList);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Record(r).Window[1].DurationMinutes, 0);
        EXPECT_EQ(Record(r).DelayMin, 0);
        EXPECT_EQ(Record(r).Targets[0], 2) << "destinations stay until the KWOD choice is emptied";
    }
}

TEST_F(KwodPageTest, EmptyingTheKwodTargetClosesWindowsDelayAndDestinations) {
    Complete(Record(0));
    // Window 2 has both duration and interval, which opens window 3. Window 3 is empty, so window
    // 4 stays closed.
    Record(0).Window[1] = {2, 30, 10, 20};
    Record(0).DelayMin = 5;
    Record(0).DelayMax = 9;
    // Index 7 belongs to the eighth destination list, so emptying is checked at both ends of the
    // lists.
    Record(0).Targets[7] = 1;
    Open();
    EXPECT_TRUE(EditIn(1, "EditStd2")->isEnabled());
    EXPECT_TRUE(EditIn(1, "EditStd3")->isEnabled()) << "window 2 is complete";
    EXPECT_FALSE(EditIn(1, "EditStd4")->isEnabled());
    EXPECT_TRUE(EditIn(1, "EditDelayBis")->isEnabled());

    gui::Choose(In<ComboBox>(1, "CoBoxKWODZiel"), 0);
    EXPECT_TRUE(form->Modified);
    for (const char* name :
         {"EditStd1", "EditIntv1", "EditStd2", "EditIntv2bis", "EditDelay", "EditDelayBis"}) {
        EXPECT_EQ(EditIn(1, name)->text(), "00") << name;
        EXPECT_FALSE(EditIn(1, name)->isEnabled()) << name;
    }
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(In<ComboBox>(1, QString("CBoxR2WegZ%1").arg(k))->ItemIndex(), 0);
    }
    Store();
    EXPECT_FALSE(form->StoreError);
    // The stored record has to be zero byte for byte, which also covers fields this test never
    // set.
    FaultCallRecord expected{};
    EXPECT_EQ(std::memcmp(&Record(0), &expected, sizeof expected), 0);
}

TEST_F(KwodPageTest, WindowsOpenOneBelowTheOther) {
    Record(0).KwodTarget = 1;
    Open();
    Edit* hours1 = EditIn(1, "EditStd1");
    Edit* interval1 = EditIn(1, "EditIntv1");
    EXPECT_TRUE(hours1->isEnabled());
    EXPECT_FALSE(EditIn(1, "EditStd2")->isEnabled());
    gui::TypeInto(hours1, "1");
    EXPECT_FALSE(EditIn(1, "EditStd2")->isEnabled()) << "no interval yet";
    // Selecting first makes the typed digit replace the displayed text instead of being added to
    // it.
    interval1->selectAll();
    gui::TypeInto(interval1, "5");
    EXPECT_TRUE(EditIn(1, "EditStd2")->isEnabled());
    EXPECT_TRUE(EditIn(1, "EditIntv1bis")->isEnabled());
    gui::TypeInto(EditIn(1, "EditStd2"), "3");
    EXPECT_FALSE(EditIn(1, "EditStd3")->isEnabled());

    gui::MoveFocus(interval1);
    interval1->selectAll();
    gui::Key(interval1, Qt::Key_Backspace);
    // Deleting the interval closes and clears the next window at once. The interval maximum of the
    // same window follows only when focus leaves the minimum edit, hence the two steps.
    EXPECT_FALSE(EditIn(1, "EditStd2")->isEnabled());
    EXPECT_EQ(EditIn(1, "EditStd2")->text(), "00");
    gui::MoveFocus(EditIn(1, "EditMin1"));
    EXPECT_FALSE(EditIn(1, "EditIntv1bis")->isEnabled()) << "leaving the interval with minimum 0";
    EXPECT_EQ(EditIn(1, "EditIntv1bis")->text(), "00");
}

TEST_F(KwodPageTest, LineNumberIsPaddedByTheStore) {
    form->WorkingOptionBlock.SysMsgLineNumbers = 1;
    Complete(Record(0));
    Record(0).LineNumber = 5;
    // These values, and the eleventh target below, which is beyond the eight destination lists,
    // have to come through a store unchanged.
    Record(0).Kwz = 17;
    Record(0).LoA = 1;
    Record(0).DeviceFlag6 = 1;
    Record(0).Targets[10] = 4;
    Open();
    Edit* line = EditIn(1, "EditStoeRNb");
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), "5");
    EXPECT_EQ(EditIn(1, "EditStd1")->text(), "01");
    Store();
    // The store rewrites the edit with two digits, 5 becoming "05", while the number in the record
    // stays 5.
    EXPECT_EQ(line->text(), "05");
    EXPECT_EQ(Record(0).LineNumber, 5);
    EXPECT_EQ(Record(0).Kwz, 17);
    EXPECT_EQ(Record(0).LoA, 1);
    EXPECT_EQ(Record(0).DeviceFlag6, 1);
    EXPECT_EQ(Record(0).Targets[10], 4);

    form->WorkingOptionBlock.SysMsgLineNumbers = 0;
    // The changed option takes effect on the open page only when its records are refreshed.
    page_->RefreshRecords();
    EXPECT_FALSE(line->isVisible());
}

TEST_F(KwodPageTest, TargetListsFollowNamesKwodFlagsAndSubstitutes) {
    Configuration configuration = Named(7);
    configuration.Image.NslTargetTable[0].SubstituteTarget = 3; // target 3 stands in for target 1
    // Loading comes before the record is filled, because the records written below belong to the
    // newly loaded image.
    Load(configuration);
    Record(0).KwodTarget = 3;
    Record(0).Targets[0] = 3;
    Record(0).Targets[1] = 2;
    Record(0).Targets[2] = 5; // not named
    Open();
    const QStringList destinations{"----------", "Leitstelle 1", "Leitstelle 2"};
    // Target 3 is missing here because it substitutes for target 1, yet it stays available as a
    // KWOD target. A stored destination that is not in this list shows as item 0 and is saved as
    // 0, as happens to 3 and 5 below.
    EXPECT_EQ(gui::Items(In<ComboBox>(1, "CBoxR2WegZ1")), destinations);
    EXPECT_EQ(gui::Items(In<ComboBox>(1, "CoBoxKWODZiel")),
              (QStringList{"----------", "Leitstelle 1", "KWOD 3"}));
    EXPECT_EQ(In<ComboBox>(1, "CoBoxKWODZiel")->Text(), "KWOD 3");
    EXPECT_EQ(In<ComboBox>(1, "CBoxR2WegZ1")->ItemIndex(), 0);
    EXPECT_EQ(In<ComboBox>(1, "CBoxR2WegZ2")->Text(), "Leitstelle 2");
    Store();
    EXPECT_EQ(Record(0).KwodTarget, 3);
    EXPECT_EQ(Record(0).Targets[0], 0);
    EXPECT_EQ(Record(0).Targets[1], 2);
    EXPECT_EQ(Record(0).Targets[2], 0);
}

TEST_F(KwodPageTest, WithoutNamedTargetsEditsAreOffAndTargetsKept) {
    Load(ConfigurationOfType(1));
    form->WorkingOptionBlock.FeatureBits = FeatureFlag::KwodFaultCalls;
    // No target has a name here, so 4 and 6 match no list entry. Unlike the case with named
    // targets, the store has to keep them instead of writing 0.
    Record(0).Targets[0] = 4;
    Record(0).Targets[11] = 6;
    Open();
    for (const char* name :
         {"EditStd1", "EditIntv1bis", "EditStd4", "EditDelay", "EditDelayBis", "EditStoeRNb"}) {
        EXPECT_FALSE(EditIn(1, name)->isEnabled()) << name;
    }
    Store();
    EXPECT_EQ(Record(0).Targets[0], 4);
    EXPECT_EQ(Record(0).Targets[11], 6);
}

TEST_F(KwodPageTest, PrimaryAlternativeLayoutClearsDestinationsSevenAndEight) {
    Complete(Record(0));
    for (int k = 0; k < 12; ++k) {
        Record(0).Targets[k] = 2;
    }
    Open();
    // Lists are stacked in pairs that share an x position, 138 apart: lists 1 and 2 at 313, lists
    // 3 and 4 at 451.
    const int normal[] = {313, 313, 451, 451, 589, 589, 727, 727};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(In<ComboBox>(1, QString("CBoxR2WegZ%1").arg(k))->x(), normal[k - 1]);
    }
    EXPECT_EQ(In<QLabel>(1, "Label37")->text(), "8");
    EXPECT_FALSE(In<QLabel>(1, "LabelPrim2")->isVisible());

    form->WorkingOptionBlock.FeatureBits |= FeatureFlag::PrimaryAlternativeTargets;
    page_->RefreshRecords();
    const int primary[] = {398, 398, 536, 536, 674, 674};
    const char* labels[] = {"Label15", "Label16", "Label17", "Label18", "Label19", "Label20"};
    for (int k = 1; k <= 6; ++k) {
        auto* list = In<ComboBox>(1, QString("CBoxR2WegZ%1").arg(k));
        EXPECT_EQ(list->x(), primary[k - 1]);
        // Two lists stacked in one column carry the same number: k = 1 and 2 give 1, k = 3 and 4
        // give 2, k = 5 and 6 give 3.
        EXPECT_EQ(In<QLabel>(1, labels[k - 1])->text(), QString::number((k + 1) / 2));
        EXPECT_EQ(In<QLabel>(1, labels[k - 1])->x(), list->x() - 10);
    }
    EXPECT_FALSE(In<ComboBox>(1, "CBoxR2WegZ7")->isVisible());
    EXPECT_FALSE(In<QLabel>(1, "Label26")->isVisible());
    EXPECT_TRUE(In<QLabel>(1, "LabelSek2")->isVisible());
    EXPECT_EQ(In<QLabel>(1, "LabelPrim2")->x(), 317);
    Store();
    // Entries 7 and 8 lose their lists in this layout and are stored as 0. Entries 9 to 12 have no
    // list in either layout and keep their 2.
    const std::uint8_t expected[12] = {2, 2, 2, 2, 2, 2, 0, 0, 2, 2, 2, 2};
    EXPECT_EQ(std::memcmp(Record(0).Targets, expected, sizeof expected), 0);
}

TEST_F(KwodPageTest, LockedPageIsDisabledAndStoresNothing) {
    Record(0).KwodTarget = 1;
    LockCustomer();
    Open();
    EXPECT_FALSE(page_->isEnabled());
    // Setting text from code works on a disabled edit too, so the page holds a value that differs
    // from the image and the store has to ignore it. The missing window time must not open a
    // problem window either.
    EditIn(1, "EditStd1")->setText("7");
    Store();
    EXPECT_EQ(Record(0).Window[0].DurationHours, 0);
    EXPECT_FALSE(page_->ProblemList);
}

TEST_F(KwodPageTest, RegisteredForItsNodeAndForgottenWhenDestroyed) {
    Open();
    EXPECT_EQ(static_cast<void*>(form->FaultCallPage), static_cast<void*>(page_.get()));
    EXPECT_EQ(form->HelpContext, 2);
    // The control name and the text key are spelled differently; both are looked up as strings, so
    // neither can be changed alone.
    EXPECT_EQ(gui::ValueOf(page_.get(), "LabelStorrufKWOD"), Text("FrameStoerRufKWOD", "LabelStoerRufKWOD"));
    EXPECT_EQ(In<QLabel>(1, "LabelStoe2Weg")->text(), Text("FrameStoerRufKWOD", "LabelKWOD"));
    EXPECT_EQ(In<QPushButton>(1, "ButtonSekMin")->text(), Text("Routine", "Label2WaySek"));
    // Destroying the page has to clear the form's pointer to it and set the help context back from
    // 2 to 1.
    page_.reset();
    EXPECT_EQ(form->FaultCallPage, nullptr);
    EXPECT_EQ(form->HelpContext, 1);
    EXPECT_TRUE(MissingKeys().empty());
}

} // namespace
