/*
 * Tests the system message page as a whole: which channel tabs show, what the target slots offer,
 * what a store checks and writes, and whether the tables survive saving and reopening. Changing
 * the tab, the set or the tree node first stores the shown set; a refusal gives a message, sets
 * StoreError and keeps the user in place. One panel of target lists moves to the sheet of the
 * active tab, so a CBoxZ entry means a slot of the active channel and set. Table indices count
 * from 0, but target numbers and the set and slot numbers in messages count from 1, and a stored
 * target of 0 means none.
 */
#include "common/LanguageTexts.h"
#include "model/NewConfiguration.h"
#include "tests/pages/system/SysMeldFixture.h"
#include "tests/support/FixtureLanguage.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace {

// Copies the first count numbers of a table field into a vector, so one comparison covers them all
// and a failure prints both lists. The count has to stay within the array.
std::vector<int> Words(const std::int32_t* words, std::size_t count) {
    return {words, words + count};
}

// An announcement name as the file keeps it: "-----" and the empty name both stand for none.
std::string_view Announced(std::span<const char> field) {
    const std::string_view name = TextOf(field);
    return name == "-----" ? std::string_view() : name;
}

TEST_F(SysMeldTest, ChannelsOffHideTheirTabsAndKeepTheirTables) {
    Configuration configuration = MessageConfiguration();
    // SMS goes off while every set of its table holds an event, a target and a text, so a page
    // that cleared or reset them would fail the byte comparison below.
    configuration.Options.SmsChannelOn = 0;
    for (SysMsgSms& sms : configuration.Image.SysMsgSmsTable) {
        sms.EventEnabled[3] = 1;
        sms.AllTargets = 1;
        sms.TargetNo[0] = 2;
        SetText(sms.EventText[2], "Netz weg");
    }
    const Configuration original = configuration;
    TFrame_SysMeldg* page = Open(configuration);
    PageControl* tabs = page->PageControlLinie;
    EXPECT_TRUE(tabs->isTabVisible(Event::Nsl));
    EXPECT_FALSE(tabs->isTabVisible(Event::Sms));
    EXPECT_TRUE(tabs->isTabVisible(Event::Voice));
    // The rows of a channel that is off are not created at all, which is more than being hidden.
    // The ninth row of the other two channels shows that theirs were built to the end.
    EXPECT_EQ(page->findChild<QWidget*>("EventSms1"), nullptr);
    EXPECT_NE(page->findChild<QWidget*>("Event9"), nullptr);
    EXPECT_NE(page->findChild<QWidget*>("EventVo9"), nullptr);
    // Stores from both remaining tabs, as each is a separate chance to write into the SMS table.
    // The moves between the tabs store as well.
    Store();
    ClickTab(Event::Voice);
    ASSERT_EQ(page->ActiveChannel(), Event::Voice);
    Store();
    ClickTab(Event::Nsl);
    ASSERT_EQ(page->ActiveChannel(), Event::Nsl);
    EXPECT_EQ(std::memcmp(form->WorkingImage.SysMsgSmsTable, original.Image.SysMsgSmsTable,
                          sizeof original.Image.SysMsgSmsTable),
              0);

    // SMS is still off from above, so voice is the only channel left. The page has to open on it
    // and bring the target panel along.
    configuration.Options.NslChannelOn = 0;
    page = Open(configuration);
    EXPECT_EQ(page->ActiveChannel(), Event::Voice);
    EXPECT_EQ(page->PanelZiele->parentWidget()->objectName(), "TabSheetVoice");
    EXPECT_FALSE(page->CBoxZ[11]->isHidden());
    EXPECT_EQ(page->CBoxZ[11]->currentText(), TFrame_SysMeldg::NoTarget);
}

// The NSL tab's column heads, with the shipped texts, with and without the line number head: no two
// say the same, none shown lies on another, the heads of one line stand in line, and the event rows
// lie one below the other.
TEST_F(SysMeldTest, ColumnHeadsAndRowsLieApart) {
    for (const int lineNumbers : {0, 1}) {
        SCOPED_TRACE(lineNumbers);
        Configuration configuration = MessageConfiguration();
        configuration.Options.SysMsgLineNumbers = lineNumbers;
        TFrame_SysMeldg* page = Open(configuration);
        // The shipped words are put into the labels here, because the check for repeated texts
        // means something only with the real words.
        const LanguageTexts shipped(ShippedLanguageFile());
        QStringList texts;
        QList<QLabel*> heads;
        for (const char* name : {"LabelAuslNsl", "LabelZeitNsl", "LabelMeldart", "LabelLineNsl", "LabelMeld"}) {
            auto* head = page->findChild<QLabel*>(name);
            ASSERT_NE(head, nullptr) << name;
            head->setText(QString::fromStdString(shipped.Text("SysMeld", name)));
            EXPECT_FALSE(texts.contains(head->text())) << name << " repeats " << head->text().toStdString();
            texts << head->text();
            if (head->isHidden()) {
                continue;
            }
            // Compares with the shown heads gathered so far, so each pair is tested once. A hidden
            // head is checked for a repeated text but takes up no place.
            for (const QLabel* other : heads) {
                EXPECT_FALSE(head->geometry().intersects(other->geometry()))
                    << name << " on " << other->objectName().toStdString();
            }
            heads << head;
        }
        // One line of heads, the set number with them; with the line head "Meldungsart" stands above.
        const int top = page->findChild<QLabel*>("LabelAuslNsl")->y();
        for (const char* name : {"LabelZeitNsl", "LabelMeld", "LabelNrNsl"}) {
            EXPECT_EQ(page->findChild<QLabel*>(name)->y(), top) << name;
        }
        const QLabel* messageType = page->findChild<QLabel*>("LabelMeldart");
        if (lineNumbers == 0) {
            EXPECT_EQ(messageType->y(), top);
        } else {
            EXPECT_EQ(page->findChild<QLabel*>("LabelLineNsl")->y(), top);
            EXPECT_LE(messageType->geometry().bottom(), top);
        }
    }
    TFrame_SysMeldg* page = Open(MessageConfiguration());
    for (int event = 1; event < 9; ++event) {
        const QWidget* row = page->findChild<QWidget*>(QString("Event%1").arg(event));
        const QWidget* next = page->findChild<QWidget*>(QString("Event%1").arg(event + 1));
        ASSERT_TRUE(row && next);
        // Only two shown rows at different heights are compared; rows at the same height do not
        // lie one below the other.
        if (!row->isHidden() && !next->isHidden() && row->y() != next->y()) {
            EXPECT_FALSE(row->geometry().intersects(next->geometry())) << event;
        }
    }
    // The main window gives a page 885 pixels.
    EXPECT_LE(page->PageControlLinie->geometry().right(), 884);
}

TEST_F(SysMeldTest, RefusedTabOrSetChangeKeepsTheInputAndRetries) {
    TFrame_SysMeldg* page = Open(MessageConfiguration());
    CheckBox* weg1 = Row(Event::Nsl, Event::Weg1)->ChBoxEvent;
    // An event with no target in any slot is a state the store refuses. The steps below try to
    // leave it by tab, by set button and by the same tab again.
    gui::Click(weg1);
    ASSERT_TRUE(weg1->Checked());
    EXPECT_TRUE(form->Modified);
    const QStringList refused{Text("Allg", "MsgDestError")};

    dialogs.Clear();
    ClickTab(Event::Sms);
    EXPECT_EQ(Messages(), refused);
    EXPECT_EQ(page->ActiveChannel(), Event::Nsl);
    EXPECT_TRUE(form->StoreError);
    EXPECT_TRUE(weg1->Checked());
    // The store writes the rows before it checks them, so a refusal does not mean that the image
    // is unchanged.
    EXPECT_EQ(Nsl().EventEnabled[Event::Weg1], 1) << "the refused values are in the image";

    dialogs.Clear();
    gui::Click(page->SetButtons[1]);
    EXPECT_EQ(Messages(), refused);
    EXPECT_EQ(page->CurrentSet, 0);
    EXPECT_EQ(Value("LabelNrNsl"), "1");
    EXPECT_FALSE(page->findChild<QLabel*>("LabelNrNsl")->isVisibleTo(page)) << "a lone number in the heads";

    dialogs.Clear();
    // After a refusal the SMS tab must not count as active already, or this second click would
    // change nothing and store nothing.
    ClickTab(Event::Sms);
    EXPECT_EQ(Messages(), refused) << "the same tab retries the store";
    EXPECT_EQ(page->ActiveChannel(), Event::Nsl);

    // Item 0 is the entry for no target, so item 2 is target number 2 and the store writes 2.
    Choose(page->CBoxZ[0], 2);
    ASSERT_EQ(page->CBoxZ[0]->currentText(), "Leitstelle 2");
    dialogs.Clear();
    ClickTab(Event::Sms);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(form->StoreError);
    EXPECT_EQ(page->ActiveChannel(), Event::Sms);
    EXPECT_EQ(Nsl().TargetNo[0], 2);
    // The panel has moved with the tab and its lists now show the slots of the SMS set, which has
    // no target stored. The 2 chosen before belongs to the NSL set.
    EXPECT_EQ(page->PanelZiele->parentWidget()->objectName(), "TabSheetSMS");
    EXPECT_EQ(page->CBoxZ[0]->currentText(), TFrame_SysMeldg::NoTarget);
}

TEST_F(SysMeldTest, EveryRuleOfTheCheckHasItsMessage) {
    struct Case {
        const char* Name;
        int Channel; // the first channel on
        int SubType;
        std::function<void(ConfigImage&)> Prepare;
        QString Message; // empty: accepted
    };
    // Turns index 1 of the table, which is target number 2, into a target of kind 1 that takes
    // path faults, power faults or both, as the two flags say.
    const auto wopan = [](ConfigImage& image, bool pathFaults, bool powerFaults) {
        NslTargetEntry& target = image.NslTargetTable[1];
        target.TargetKind = 1;
        target.KindOneFlags[0] = pathFaults ? 1 : 0;
        target.KindOneFlags[1] = powerFaults ? 1 : 0;
    };
    const Case cases[] = {
        {"events without target", Event::Nsl, 0,
         [](ConfigImage& i) { i.SysMsgNslTable[0].EventEnabled[6] = 1; }, Text("Allg", "MsgDestError")},
        {"target 2 without 1", Event::Nsl, 3,
         [](ConfigImage& i) {
             // With sub-type 3 a set that uses target 2 needs target 1 as well. The next case puts
             // target 1 in the last slot, index 11, which shows that it need not stand before
             // target 2.
             i.SysMsgNslTable[0].EventEnabled[0] = 1;
             i.SysMsgNslTable[0].TargetNo[0] = 2;
         },
         Text("Allg", "MsgCDMZielError")},
        {"target 2 with 1", Event::Nsl, 3,
         [](ConfigImage& i) {
             i.SysMsgNslTable[0].EventEnabled[0] = 1;
             i.SysMsgNslTable[0].TargetNo[0] = 2;
             i.SysMsgNslTable[0].TargetNo[11] = 1;
         },
         ""},
        {"path fault to WOPAN in slot 10", Event::Nsl, 0,
         [&](ConfigImage& i) {
             // The target takes power faults but no path faults, so the path event is refused.
             // Target 1 in the first slot is no obstacle, and the message must name slot 10, which
             // is index 9. The check covers that slot although it has no list on the page.
             wopan(i, false, true);
             i.SysMsgNslTable[0].EventEnabled[Event::Weg2] = 1;
             i.SysMsgNslTable[0].TargetNo[0] = 1;
             i.SysMsgNslTable[0].TargetNo[9] = 2;
         },
         Text("Allg", "MsgWopanWegSt") + "10"},
        {"path fault to WOPAN with path faults", Event::Nsl, 0,
         [&](ConfigImage& i) {
             wopan(i, true, false);
             i.SysMsgNslTable[0].EventEnabled[Event::Weg1] = 1;
             i.SysMsgNslTable[0].TargetNo[1] = 2;
         },
         ""},
        {"battery fault to WOPAN", Event::Nsl, 0,
         [&](ConfigImage& i) {
             // The reverse case: path faults are taken and power faults are not, so the battery
             // event is refused. Index 1 appears in the message as slot 2.
             wopan(i, true, false);
             i.SysMsgNslTable[0].EventEnabled[Event::AkkuStoeAL] = 1;
             i.SysMsgNslTable[0].TargetNo[1] = 2;
         },
         Text("Allg", "MsgWopanSpgSt") + "2"},
        {"SMS without target", Event::Sms, 0, [](ConfigImage& i) { i.SysMsgSmsTable[0].EventEnabled[3] = 1; },
         Text("Allg", "MsgDestError")},
        {"voice without announcement", Event::Voice, 0,
         [](ConfigImage& i) {
             i.SysMsgVoiceTable[0].EventEnabled[1] = 1;
             i.SysMsgVoiceTable[0].TargetNo[0] = 1;
             // The dashes are the list's entry for none, so a field that holds them counts as
             // having no announcement although it is not empty.
             SetText(i.SysMsgVoiceTable[0].Announcement[1], "-----");
         },
         Text("Allg", "MsgNoVoiceSelect")},
        {"voice with announcement", Event::Voice, 0,
         [](ConfigImage& i) {
             i.SysMsgVoiceTable[0].EventEnabled[1] = 1;
             i.SysMsgVoiceTable[0].TargetNo[0] = 1;
             SetText(i.SysMsgVoiceTable[0].Announcement[1], "Hallo");
         },
         ""},
    };
    for (const Case& c : cases) {
        Configuration configuration = MessageConfiguration(1, c.SubType);
        // The comparisons rest on the tab order NSL, SMS, voice. For Event::Sms this line switches
        // NSL off and the next keeps SMS on; for Event::Voice both go off. The page opens on the
        // first channel that is on, so no tab click can store too early.
        configuration.Options.NslChannelOn = c.Channel == Event::Nsl;
        configuration.Options.SmsChannelOn = c.Channel <= Event::Sms;
        c.Prepare(configuration.Image);
        TFrame_SysMeldg* page = Open(configuration);
        ASSERT_EQ(page->ActiveChannel(), c.Channel) << c.Name;
        Store();
        // Compares the whole list, so a second message for the same fault would fail too.
        EXPECT_EQ(Messages(), c.Message.isEmpty() ? QStringList{} : QStringList{c.Message}) << c.Name;
        EXPECT_EQ(form->StoreError, !c.Message.isEmpty()) << c.Name;
    }
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

TEST_F(SysMeldTest, SlotOfATargetNoLongerOfferedShowsNoneAndStoresZero) {
    struct Case {
        const char* Name;
        int Type;
        std::function<void(ConfigImage&)> Prepare;
        QStringList Offered;
    };
    // Both cases take target 3 out of the offer, once by emptying its name and once by making it
    // the substitute of target 1 in type 7. The first slot still holds 3 when the page loads.
    const Case cases[] = {
        {"name emptied",
         1,
         [](ConfigImage& i) { SetText(i.NslTargetTable[2].Name, ""); },
         {TFrame_SysMeldg::NoTarget, "Leitstelle 1", "Leitstelle 2"}},
        {"substitute in type 7",
         7,
         [](ConfigImage& i) { i.NslTargetTable[0].SubstituteTarget = 3; },
         {TFrame_SysMeldg::NoTarget, "Leitstelle 1", "Leitstelle 2"}},
    };
    for (const Case& c : cases) {
        Configuration configuration = MessageConfiguration(c.Type);
        SysMsgNsl& stored = configuration.Image.SysMsgNslTable[0];
        // Needed because a store with no checked event clears the slots anyway. Target 2 in the
        // second slot keeps the store from being refused when the first slot becomes 0.
        stored.EventEnabled[Event::Sabotage] = 1;
        stored.TargetNo[0] = 3;
        stored.TargetNo[1] = 2;
        c.Prepare(configuration.Image);
        TFrame_SysMeldg* page = Open(configuration);
        QStringList offered;
        for (int i = 0; i < page->CBoxZ[0]->count(); ++i) {
            offered << page->CBoxZ[0]->itemText(i);
        }
        EXPECT_EQ(offered, c.Offered) << c.Name;
        EXPECT_EQ(page->CBoxZ[0]->currentText(), TFrame_SysMeldg::NoTarget) << c.Name;
        EXPECT_EQ(page->CBoxZ[1]->currentText(), "Leitstelle 2") << c.Name;
        Store();
        EXPECT_FALSE(form->StoreError) << c.Name;
        EXPECT_EQ(Nsl().TargetNo[0], 0) << c.Name;
        EXPECT_EQ(Nsl().TargetNo[1], 2) << c.Name;
    }
}

TEST_F(SysMeldTest, TabWithoutCheckedEventGetsDefaultsAndLosesItsTargets) {
    Configuration configuration = MessageConfiguration();
    SysMsgNsl& nsl = configuration.Image.SysMsgNslTable[0];
    // Seeds targets, codes, delays and texts while no event is checked. The lists compared after
    // the store then show which values were replaced and which were kept.
    nsl.TargetNo[0] = 1;
    nsl.TargetNo[7] = 2;
    nsl.TargetNo[9] = 3; // not on the page
    nsl.AllTargets = 1;
    nsl.LineNo[Event::NetzStoeAL] = 9;
    nsl.MessageCode[3] = 0x11;
    nsl.MessageCode[7] = 0x41;
    nsl.EventDelay[Event::NetzStoeAL] = 30;
    nsl.EventDelay[Event::S1Stoer] = 45;
    SysMsgSms& sms = configuration.Image.SysMsgSmsTable[0];
    SetText(sms.EventText[0], "Weg weg");
    sms.AllTargets = 1;
    sms.TargetNo[3] = 1;
    SysMsgVoice& voice = configuration.Image.SysMsgVoiceTable[0];
    SetText(voice.Announcement[2], "Hallo");
    voice.TargetNo[11] = 1;
    voice.AllTargets = 1;
    Open(configuration);

    Store();
    ASSERT_FALSE(form->StoreError);
    // Index 9 keeps its 3 because no list on the page stands for it, while the 1 at index 0 and
    // the 2 at index 7 are cleared.
    EXPECT_EQ(Words(Nsl().TargetNo, 12), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0}));
    EXPECT_EQ(Nsl().AllTargets, 0);
    EXPECT_EQ(Nsl().LineNo[Event::NetzStoeAL], 0);
    // The seeded hex 11 at index 3 gives way to the default 32. Index 7 belongs to no row and
    // keeps its 41.
    EXPECT_EQ(Words(Nsl().MessageCode, 10),
              (std::vector<int>{0x3A, 0x3B, 0, 0x32, 0x33, 0x55, 0x52, 0x41, 0x63, 0x23}));
    // The seeded 30 and 45 are gone: the defaults are 60, 15 and 5 at indices 3 to 5 and 0
    // elsewhere.
    EXPECT_EQ(Words(Nsl().EventDelay, 7), (std::vector<int>{0, 0, 0, 60, 15, 5, 0}));

    ClickTab(Event::Sms);
    Store();
    EXPECT_EQ(TextOf(Sms().EventText[0]), "");
    EXPECT_EQ(Sms().TargetNo[3], 0);
    EXPECT_EQ(Sms().AllTargets, 0);

    ClickTab(Event::Voice);
    Store();
    // An unused announcement is stored as the dashes, while an unused SMS text is stored empty.
    EXPECT_EQ(TextOf(Voice().Announcement[2]), "-----");
    EXPECT_EQ(Voice().TargetNo[11], 0);
    EXPECT_EQ(Voice().AllTargets, 0);

    // Opens the seeded configuration again, in which AllTargets is still 1. With this feature the
    // store keeps that 1, even though no event is checked.
    configuration.Options.FeatureBits = FeatureFlag::PrimaryAlternativeTargets;
    Open(configuration);
    Store();
    EXPECT_EQ(Nsl().AllTargets, 1) << "kept with primary and alternative targets";
}

TEST_F(SysMeldTest, PrimaryAndAlternativeTargetsClearSlots7And8) {
    Configuration configuration = MessageConfiguration();
    configuration.Options.FeatureBits = FeatureFlag::PrimaryAlternativeTargets;
    SysMsgNsl& nsl = configuration.Image.SysMsgNslTable[0];
    nsl.EventEnabled[Event::Weg1] = 1;
    // All eight slots are filled, so the two zeros at the end can only come from the store. The
    // page offers the first six as three pairs and hides the last two lists.
    const int targets[8] = {1, 2, 3, 1, 2, 3, 1, 2};
    std::copy(std::begin(targets), std::end(targets), nsl.TargetNo);
    TFrame_SysMeldg* page = Open(configuration);
    EXPECT_TRUE(page->CBoxZ[9]->isHidden());
    EXPECT_TRUE(page->CBoxZ[10]->isHidden());
    EXPECT_TRUE(gui::Find<QLabel>(page, "Label4")->isHidden());
    EXPECT_FALSE(page->LabelPrim->isHidden());
    EXPECT_FALSE(page->LabelSek->isHidden());
    QStringList numbers;
    for (const char* label : {"Label27", "Label28", "Label29", "Label30", "Label31", "Label32"}) {
        numbers << Value(label);
    }
    EXPECT_EQ(numbers, (QStringList{"1", "1", "2", "2", "3", "3"}));
    Store();
    EXPECT_EQ(Words(Nsl().TargetNo, 8), (std::vector<int>{1, 2, 3, 1, 2, 3, 0, 0}));

    ClickTab(Event::Voice);
    // The voice tab has no pairs. The panel is the same one, so hidden lists and changed labels
    // must be put back when it moves there.
    EXPECT_FALSE(page->CBoxZ[9]->isHidden());
    EXPECT_TRUE(page->LabelPrim->isHidden());
    EXPECT_EQ(Value("Label6"), "12");
}

TEST_F(SysMeldTest, ResetRowChoosesItsKindAndNeverTouchesTheRResetCode) {
    Configuration configuration = MessageConfiguration();
    configuration.Options.FeatureBits = FeatureFlag::BlockStatus;
    // No row writes index 7. The reset row keeps its code at index 6 even with the other reset
    // kind chosen, so this 41 must still be there at the end.
    configuration.Image.SysMsgNslTable[0].MessageCode[7] = 0x41;
    // The reset event is switched on later, and without a target the store would then be refused.
    configuration.Image.SysMsgNslTable[0].TargetNo[0] = 1;
    TFrame_SysMeldg* page = Open(configuration);
    TFrame_SysMeldEvent* reset = Row(Event::Nsl, Event::Reset);
    EXPECT_EQ(reset->objectName(), "Event8");
    EXPECT_EQ(reset->width(), 560);
    EXPECT_EQ(Row(Event::Nsl, Event::Weg1)->width(), 290);
    EXPECT_FALSE(reset->CBoxBlocksts->isHidden());
    EXPECT_FALSE(reset->CoBoxResetR->isEnabled());
    // Checking the event is what enables the list of reset kinds, so it has to come before the
    // choice.
    gui::Click(reset->ChBoxEvent);
    ASSERT_TRUE(reset->CoBoxResetR->isEnabled());
    // Item 1 disables the code edit but leaves its text. The store reads the edit all the same,
    // which is why hex 52 still arrives at index 6.
    Choose(reset->CoBoxResetR, 1);
    EXPECT_EQ(reset->CoBoxResetR->currentText(), Text("SysMeld", "RResetMldg"));
    EXPECT_FALSE(reset->EditEvMeldArt->isEnabled());
    gui::Click(reset->CBoxBlocksts);
    Store();
    ASSERT_FALSE(form->StoreError);
    EXPECT_EQ(Nsl().ResetKind, 1);
    EXPECT_EQ(Nsl().BlockStatus, 1);
    EXPECT_EQ(Nsl().MessageCode[6], 0x52) << "stored from the unchanged edit";
    EXPECT_EQ(Nsl().MessageCode[7], 0x41);

    // Loads the row from the image just stored, so the disabled edit now follows from ResetKind
    // and not from the choice made by hand.
    page->TransferData(0);
    EXPECT_EQ(reset->CoBoxResetR->ItemIndex(), 1);
    EXPECT_FALSE(reset->EditEvMeldArt->isEnabled());
    // Unchecking the event puts the kind back to item 0 and clears and disables the block status,
    // so neither stays set in a row that is off.
    gui::Click(reset->ChBoxEvent);
    EXPECT_EQ(reset->CoBoxResetR->ItemIndex(), 0);
    EXPECT_FALSE(reset->CBoxBlocksts->Checked());
    EXPECT_FALSE(reset->CBoxBlocksts->isEnabled());
}

TEST_F(SysMeldTest, SetButtonsStoreTheShownSetAndLoadTheChosenOne) {
    Configuration configuration = MessageConfiguration();
    // The two sets differ in event and target, so the check marks and the first slot tell which
    // set is loaded.
    configuration.Image.SysMsgNslTable[0].EventEnabled[Event::Weg1] = 1;
    configuration.Image.SysMsgNslTable[0].TargetNo[0] = 1;
    configuration.Image.SysMsgNslTable[1].EventEnabled[Event::Sabotage] = 1;
    configuration.Image.SysMsgNslTable[1].TargetNo[0] = 3;
    TFrame_SysMeldg* page = Open(configuration);
    EXPECT_TRUE(page->SetButtons[2]->isHidden());
    EXPECT_TRUE(page->SetButtons[3]->isHidden());
    EXPECT_TRUE(page->SetButtons[0]->font().bold());
    // So far this change is only in the list. It reaches set 0 because the button click stores the
    // shown set before it loads the other one.
    Choose(page->CBoxZ[1], 2);

    gui::Click(page->SetButtons[1]);
    EXPECT_EQ(page->CurrentSet, 1);
    EXPECT_EQ(Value("LabelNrNsl"), "2");
    EXPECT_TRUE(page->SetButtons[1]->font().underline());
    EXPECT_FALSE(page->SetButtons[0]->font().bold());
    EXPECT_EQ(Nsl(0).TargetNo[1], 2) << "the shown set is stored first";
    EXPECT_FALSE(Row(Event::Nsl, Event::Weg1)->ChBoxEvent->Checked());
    EXPECT_TRUE(Row(Event::Nsl, Event::Sabotage)->ChBoxEvent->Checked());
    EXPECT_EQ(page->CBoxZ[0]->currentText(), "Leitstelle 3");

    // The lists are not all in slot order: CBoxZ[3] stands for index 2 of TargetNo, while CBoxZ[1]
    // above stood for index 1. The value goes to set 1, which is the shown one now.
    Choose(page->CBoxZ[3], 1);
    gui::Click(page->SetButtons[0]);
    EXPECT_EQ(Nsl(1).TargetNo[2], 1) << "CBoxZ4 is slot 3";
    EXPECT_EQ(page->CBoxZ[0]->currentText(), "Leitstelle 1");
}

TEST_F(SysMeldTest, LockedPageIsDisabledAndStoresNothing) {
    Configuration configuration = MessageConfiguration();
    configuration.Options.LockState = 1;
    TFrame_SysMeldg* page = Open(configuration);
    // The lock disables the tab sheets and leaves the page widget itself enabled.
    EXPECT_FALSE(page->TabSheets[0]->isEnabled());
    EXPECT_TRUE(page->isEnabled());
    // Set by code, since a click has no effect on a disabled box. The store now has a difference
    // it could write, and must not.
    Row(Event::Nsl, Event::Weg1)->ChBoxEvent->SetChecked(true);
    Store();
    EXPECT_EQ(Nsl().EventEnabled[Event::Weg1], 0);
    // Enables the sheets again, although nothing here has reset the lock state.
    page->SetPageEnabled(true);
    EXPECT_TRUE(page->TabSheets[2]->isEnabled());
}

TEST_F(SysMeldTest, SavedAndReopenedTablesReadBackFieldEqual) {
    // Starts from a newly built configuration, as this one goes through a real file. The target
    // tables come from the message configuration, so that the slots below refer to named targets.
    Configuration configuration;
    NewConfigurationChoice choice;
    choice.ConfigType = 1;
    choice.SystemName = "Meldungen";
    ASSERT_TRUE(BuildNewConfiguration(configuration.Image, configuration.Options, choice));
    const Configuration named = MessageConfiguration();
    std::copy(std::begin(named.Image.NslTargetTable), std::end(named.Image.NslTargetTable),
              configuration.Image.NslTargetTable);
    std::copy(std::begin(named.Image.SmsTargetTable), std::end(named.Image.SmsTargetTable),
              configuration.Image.SmsTargetTable);
    std::copy(std::begin(named.Image.VoiceTargetTable), std::end(named.Image.VoiceTargetTable),
              configuration.Image.VoiceTargetTable);
    configuration.Options.NslChannelOn = configuration.Options.SmsChannelOn = 1;
    configuration.Options.VoiceChannelOn = 1;
    configuration.Options.MaintenanceFunctions = 1;
    configuration.Image.SystemSettings.SpgStoer = 1;
    // Puts the shipped format file and an announcement into the test folder. The voice events
    // below all use the name Hallo, which is this announcement.
    std::filesystem::copy_file(ShippedLanguageFile().parent_path() / "KorvelNG.fmt", dir / "KorvelNG.fmt");
    std::filesystem::create_directory(dir / "Ansagen");
    ASSERT_EQ(std::system(("sox -n -r 8000 -c 1 -b 16 " + (dir / "Ansagen" / "Hallo.wav").string() +
                           " synth 0.2 sine 440 vol 0.5")
                              .c_str()),
              0);
    for (int s = 0; s < static_cast<int>(SysMsgCount); ++s) {
        SysMsgNsl& nsl = configuration.Image.SysMsgNslTable[s];
        SysMsgSms& sms = configuration.Image.SysMsgSmsTable[s];
        SysMsgVoice& voice = configuration.Image.SysMsgVoiceTable[s];
        for (int e = 0; e < Event::EventCount; ++e) {
            // The values differ by event and by set, so data that ends up in the wrong place
            // shows. In set 0 the events 0, 3 and 6 are off, in set 1 the events 2, 5 and 8.
            nsl.EventEnabled[e] = sms.EventEnabled[e] = voice.EventEnabled[e] = (e + s) % 3 != 0;
            nsl.LineNo[e] = 20 * e + s;
            SetText(sms.EventText[e], "Satz " + std::to_string(s) + " Text " + std::to_string(e));
            SetText(voice.Announcement[e], "Hallo");
        }
        for (int e = 0; e < Event::DelayRowCount; ++e) {
            // NSL and SMS walk the delay table from opposite ends: event 2 in set 1 takes entry 23
            // for NSL and entry 75 for SMS. Voice takes plain minutes, here 2 * 2 + 1 = 5.
            nsl.EventDelay[e] = Event::SysEventDelayMinutes[static_cast<std::size_t>(11 * e + s)];
            sms.EventDelay[e] = Event::SysEventDelayMinutes[static_cast<std::size_t>(86 - 5 * e - s)];
            voice.EventDelay[e] = 2 * e + s;
        }
        for (int k = 0; k < 10; ++k) {
            // The mask keeps the code below hex 80, the limit of the edit. Code 9 of set 1 is 13 *
            // 9 + 1 = 118.
            nsl.MessageCode[k] = (13 * k + s) & 0x7F;
        }
        nsl.ResetKind = s % 2;
        nsl.BlockStatus = s % 2;
        nsl.AllTargets = sms.AllTargets = voice.AllTargets = s % 2;
        for (int slot = 0; slot < 12; ++slot) {
            // Gives 0 to 3, with 0 as an empty slot, while voice gets 1 to 3 and has no empty
            // slot. Slot index 3 in set 1 becomes 0 here and 2 for voice.
            nsl.TargetNo[slot] = sms.TargetNo[slot] = (slot + s) % 4;
            voice.TargetNo[slot] = (slot + s) % 3 + 1;
        }
    }
    TFrame_SysMeldg* page = Open(configuration);
    // Passes the shown set of each channel through the page, so the file gets what the page
    // writes; the other sets are saved as filled in above. NSL is already open, so the first round
    // needs no click.
    for (int channel : {Event::Nsl, Event::Sms, Event::Voice, Event::Nsl}) {
        if (page->ActiveChannel() != channel) {
            ClickTab(channel);
        }
        Store();
        ASSERT_FALSE(form->StoreError) << channel << Messages().join("|").toStdString();
    }
    // The page goes before the image is copied, so the copy holds the final values. The file is
    // compared with this copy and not with the configuration filled above, which the page's stores
    // may have changed.
    page_.reset();
    const ConfigImage stored = form->WorkingImage;
    const QString path = QString::fromStdString((dir / "Meldungen.ISDNGSM").string());
    ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path)) << Messages().join("|").toStdString();
    // Overwrites the tables in memory, so equal values afterwards must come from the file and not
    // from what was still there.
    std::memset(form->WorkingImage.SysMsgNslTable, 0x5A, sizeof form->WorkingImage.SysMsgNslTable);
    std::memset(form->WorkingImage.SysMsgSmsTable, 0x5A, sizeof form->WorkingImage.SysMsgSmsTable);
    std::memset(form->WorkingImage.SysMsgVoiceTable, 0x5A, sizeof form->WorkingImage.SysMsgVoiceTable);
    ASSERT_EQ(form->OpenConfigurationFile(path), 0) << Messages().join("|").toStdString();

    const ConfigImage& read = form->WorkingImage;
    for (std::size_t s = 0; s < SysMsgCount; ++s) {
        const SysMsgNsl& a = stored.SysMsgNslTable[s];
        const SysMsgNsl& b = read.SysMsgNslTable[s];
        EXPECT_EQ(Words(b.EventEnabled, 9), Words(a.EventEnabled, 9)) << s;
        EXPECT_EQ(b.ResetKind, a.ResetKind) << s;
        EXPECT_EQ(b.BlockStatus, a.BlockStatus) << s;
        EXPECT_EQ(Words(b.EventDelay, 7), Words(a.EventDelay, 7)) << s;
        EXPECT_EQ(b.AllTargets, a.AllTargets) << s;
        EXPECT_EQ(Words(b.TargetNo, 12), Words(a.TargetNo, 12)) << s;
        EXPECT_EQ(Words(b.LineNo, 9), Words(a.LineNo, 9)) << s;
        EXPECT_EQ(Words(b.MessageCode, 10), Words(a.MessageCode, 10)) << s;
        const SysMsgSms& c = stored.SysMsgSmsTable[s];
        const SysMsgSms& d = read.SysMsgSmsTable[s];
        EXPECT_EQ(Words(d.EventEnabled, 9), Words(c.EventEnabled, 9)) << s;
        EXPECT_EQ(Words(d.EventDelay, 7), Words(c.EventDelay, 7)) << s;
        EXPECT_EQ(d.AllTargets, c.AllTargets) << s;
        EXPECT_EQ(Words(d.TargetNo, 12), Words(c.TargetNo, 12)) << s;
        const SysMsgVoice& e = stored.SysMsgVoiceTable[s];
        const SysMsgVoice& f = read.SysMsgVoiceTable[s];
        EXPECT_EQ(Words(f.EventEnabled, 9), Words(e.EventEnabled, 9)) << s;
        EXPECT_EQ(Words(f.EventDelay, 7), Words(e.EventDelay, 7)) << s;
        EXPECT_EQ(f.AllTargets, e.AllTargets) << s;
        EXPECT_EQ(Words(f.TargetNo, 12), Words(e.TargetNo, 12)) << s;
        for (std::size_t k = 0; k < SysEventCount; ++k) {
            // A text is compared up to its end, so bytes behind it in the field do not count.
            EXPECT_EQ(TextOf(d.EventText[k]), TextOf(c.EventText[k])) << s << " " << k;
            EXPECT_EQ(Announced(f.Announcement[k]), Announced(e.Announcement[k])) << s << " " << k;
        }
    }
}

TEST_F(SysMeldTest, MainWindowKeepsARefusingPageAndBackReloadsIt) {
    TFrame_SysMeldg* page = OpenInTree(MessageConfiguration());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->SysMsgPage, page);
    EXPECT_EQ(form->HelpContext, 6);
    CheckBox* sabotage = page->Rows(Event::Nsl)[Event::Sabotage]->ChBoxEvent;
    // An event without a target makes the store on leaving fail, so the tree selection below must
    // not replace the page.
    gui::Click(sabotage);
    EXPECT_TRUE(form->Modified);

    dialogs.Clear();
    form->SelectTreeNode(2);
    EXPECT_EQ(form->ActiveFrame(), page);
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgDestError")});

    // Reverting reloads the open page without closing it. With the event gone, the same node
    // change succeeds.
    form->RevertToSaved();
    EXPECT_FALSE(sabotage->Checked());
    EXPECT_EQ(Nsl().EventEnabled[Event::Sabotage], 0);
    form->SelectTreeNode(2);
    // From here on page serves only as an address to compare with, because its frame has been
    // replaced.
    EXPECT_NE(form->ActiveFrame(), page);
    EXPECT_EQ(form->SysMsgPage, nullptr);
    EXPECT_NE(form->HelpContext, 6);
}

TEST_F(SysMeldTest, ShippedLanguageFileHasEveryKeyThePageReads) {
    // Each variant after the first sets a condition under which the page can need other texts:
    // paired targets with block status, the panel interface, the panel variants with a COM
    // function of 6, and a sub-type.
    const std::function<void(Configuration&)> variants[] = {
        [](Configuration&) {},
        [](Configuration& c) {
            c.Options.FeatureBits = FeatureFlag::PrimaryAlternativeTargets | FeatureFlag::BlockStatus;
        },
        [](Configuration& c) { c.Image.SystemFlagsTail.PanelInterface = 1; },
        [](Configuration& c) { c.Image.SystemTypeWords.GmaVariant = 1; },
        [](Configuration& c) {
            c.Image.SystemSettings.Com2Function = 6;
            c.Image.SystemTypeWords.PanelVariant = 1;
        },
        [](Configuration& c) {
            c.Image.SystemSettings.Com4Function = 6;
            c.Image.SystemTypeWords.PanelVariant = 2;
        },
        [](Configuration& c) { c.Image.SystemTypeWords.ConfigSubType = 5; },
    };
    for (const auto& variant : variants) {
        Configuration configuration = MessageConfiguration(3);
        variant(configuration);
        TFrame_SysMeldg* page = Open(configuration);
        // Every refusal of the page.
        page->Rows(Event::Nsl)[0]->ChBoxEvent->SetChecked(true);
        // The checked event has no target, so this store has to fetch the refusal text as well.
        Store();
        ClickTab(Event::Voice);
    }
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

} // namespace

// Sets the page does not show are not checked by the store; one with events and no target is dropped
// on save, so leaving the page names it. The shown set keeps its refusal.
TEST_F(SysMeldTest, LeavingThePageNamesSetsWithEventsAndNoTarget) {
    Configuration configuration = MessageConfiguration();
    // The page shows set 0, which has no events. The faulty sets are others, so nothing refuses
    // the store and leaving can go on.
    configuration.Image.SysMsgNslTable[1].EventEnabled[Event::Sabotage] = 1;
    configuration.Image.SysMsgNslTable[1].TargetNo[0] = 0;
    configuration.Image.SysMsgSmsTable[2].EventEnabled[Event::Sabotage] = 1;
    // Events with a target are kept: no word about them.
    configuration.Image.SysMsgNslTable[3].EventEnabled[Event::Sabotage] = 1;
    configuration.Image.SysMsgNslTable[3].TargetNo[0] = 1;
    TFrame_SysMeldg* page = OpenInTree(configuration);
    ASSERT_NE(page, nullptr);
    // The tab texts are read while the page still exists, because leaving replaces it.
    const QString nsl = page->PageControlLinie->tabText(Event::Nsl);
    const QString sms = page->PageControlLinie->tabText(Event::Sms);

    dialogs.Clear();
    form->SelectTreeNode(2);
    EXPECT_NE(form->ActiveFrame(), page);
    // Each part is the tab text and the set number counted from 1: NSL index 1 becomes 2 and SMS
    // index 2 becomes 3. The message is a notice only, as the page has already been left.
    EXPECT_EQ(Messages(), QStringList{Text("SysMeld", "MsgSatzOhneZiel") + " " + nsl + " 2, " + sms + " 3"});

    // Targets given: leaving is silent.
    form->WorkingImage.SysMsgNslTable[1].TargetNo[0] = 1;
    // Written straight into the working image while the page is closed, so its lists cannot
    // overwrite the new targets.
    form->WorkingImage.SysMsgSmsTable[2].TargetNo[0] = 1;
    form->SelectTreeNode(1);
    // Drops anything the selection of node 1 has reported, so the check covers the move to node 2
    // alone.
    dialogs.Clear();
    form->SelectTreeNode(2);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}
