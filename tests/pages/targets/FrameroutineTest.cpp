/*
 * Drives the routine calls page with keys and clicks and compares the working image, the dialog
 * messages and the visible controls with what is expected. A test prepares a configuration, Open
 * loads it and builds the page, and Store moves the controls into the image after emptying the
 * message list. The page shows two of a channel's records at a time, and several tests check that
 * moving to another pair or tab stores first and stays put on an error. Derived fixtures add an
 * announcement file for the voice tab and helpers for the path-fault frame. Later tests save to a
 * file and look for missing texts.
 */
#include "model/FieldText.h"
#include "model/NewConfiguration.h"
#include "model/OptionFlags.h"
#include "pages/targets/Frameroutine.h"
#include "pages/targets/Frameroutine2wegrecord.h"
#include "pages/targets/Frameroutinerecord.h"
#include "pages/targets/TargetPages.h"
#include "shell/Globalfkt.h"
#include "shell/PageHosting.h"
#include "tests/support/PageHarness.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Expected texts are written as section and key, so a full message reads "Routine.StrRoutineAllg
// 1: Allg.MsgDestError".
QString Allg(const char* key) {
    return QString("Allg.") + key;
}

// Compares the raw bytes with an empty record, so a value left in any window, delay or target slot
// makes it false.
bool IsZero(const FaultCallRecord& record) {
    const FaultCallRecord zero{};
    return std::memcmp(&record, &zero, sizeof record) == 0;
}

// The routine calls page over a configuration of type 1 (ISDN + GSM) with three named targets in every
// channel; NSL target 4 lies on the second path.
class FrameroutineTest : public PageHarness {
protected:
    // Names are numbered from 1 and rows from 0: row 0 is "Leitstelle 1" with SMS number "01701"
    // and voice number "0301" beside it. Row 3 has PathSelect 1, which the path-fault tests use to
    // tell the two paths apart.
    static Configuration Named(int type = 1, int subType = 0) {
        Configuration configuration = ConfigurationOfType(type, subType);
        for (int t = 0; t < 3; ++t) {
            const std::string n = std::to_string(t + 1);
            SetText(configuration.Image.NslTargetTable[t].Name, "Leitstelle " + n);
            SetText(configuration.Image.SmsTargetTable[t].Name, "Handy " + n);
            SetText(configuration.Image.SmsTargetTable[t].Number, "0170" + n);
            SetText(configuration.Image.VoiceTargetTable[t].Name, "Telefon " + n);
            SetText(configuration.Image.VoiceTargetTable[t].Number1, "030" + n);
        }
        SetText(configuration.Image.NslTargetTable[3].Name, "Zweiter Weg");
        configuration.Image.NslTargetTable[3].PathSelect = 1;
        return configuration;
    }

    // The configuration is loaded before the page is built over the form. A page still held in
    // page_ is destroyed only after the new one has been placed, which is why the loops below drop
    // theirs at the end of each case.
    TFrame_Routine* Open(const Configuration& configuration) {
        Load(configuration);
        RegisterTargetPages();
        auto* page = static_cast<TFrame_Routine*>(
            CreateConfigurationPage(*form, PageRequest{PageKind::Routine, 0, 0, 0, 0, 0}));
        form->PlaceFrame(page);
        page_.reset(page);
        return page;
    }
    void TearDown() override {
        // The page works on the form, so it has to go while the harness still holds that form.
        page_.reset();
        PageHarness::TearDown();
    }

    QWidget* Frame(const char* slot) const { return page_->findChild<QWidget*>(slot); }
    // Both record frames of a tab use the same control names, for example LabelRoutine1, so the
    // search starts at the named frame and not at the page. A missing frame is reported as a
    // failure and gives null.
    template <typename T> T* In(const char* slot, const QString& name) const {
        QWidget* frame = Frame(slot);
        EXPECT_NE(frame, nullptr) << slot;
        return frame ? gui::Find<T>(frame, name) : nullptr;
    }
    void ClickTab(int index) {
        QTabBar* bar = page_->PageControlRoutine->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    void Store() {
        // Drops earlier dialogs, so that Messages() afterwards holds what this store reported.
        dialogs.Clear();
        page_->TransferData(1);
    }
    // The user's choice of a list item with the keyboard.
    static void Choose(ComboBox* box, int index) {
        gui::MoveFocus(box);
        // Counts the key presses from the current entry: from 0 to 8 is eight times Down. A list
        // without a selection stands at -1, so entry 1 takes two presses. If the entry is already
        // chosen, no key is sent.
        const int steps = index - box->ItemIndex();
        for (int step = 0; step < std::abs(steps); ++step) {
            gui::Key(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    static void Retype(QLineEdit* edit, const QString& text) {
        gui::MoveFocus(edit);
        edit->selectAll();
        // Deletes the old text with a key press of its own, so the field is empty for a moment
        // before the new text is typed.
        gui::Key(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Refers to the working image itself, so a test can change a record behind the page or read it
    // after Store. Index 0 is the record that the page labels "1".
    RoutineNslCall& Nsl(int index) { return form->WorkingImage.RoutineNslTable[index]; }
    FaultCallRecord& PathFault() { return form->WorkingImage.RoutineTwoWayRecord; }

    std::unique_ptr<TFrame_Routine> page_;
};

// ---- Page: tabs, record pairs, path-fault frame ----

TEST_F(FrameroutineTest, TabsAndFramesFollowTheChannels) {
    struct Case {
        const char* name;
        bool nsl, sms, voice;
        int activeChannel;
        std::vector<const char*> frames;
    };
    // The active channel is the first one that is switched on, and -1 when all are off. Each case
    // lists the record frames that must exist, and the frames of the other channels must not have
    // been created.
    const Case cases[] = {
        {"AllOn", true, true, true, 0, {"R_NSL1", "R_NSL2"}},
        {"NslOff", false, true, true, 1, {"R_SMS1", "R_SMS2"}},
        {"OnlyVoice", false, false, true, 2, {"R_Voice1", "R_Voice2"}},
        {"AllOff", false, false, false, -1, {}},
    };
    const char* allSlots[] = {"R_NSL1", "R_NSL2", "R_SMS1", "R_SMS2", "R_Voice1", "R_Voice2", "RStoer_NSL"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration configuration = Named();
        configuration.Options.NslChannelOn = c.nsl;
        configuration.Options.SmsChannelOn = c.sms;
        configuration.Options.VoiceChannelOn = c.voice;
        // Switched on in all cases, so the path-fault frame can be missing only because the NSL
        // tab is not the active one.
        configuration.Options.TwoWayRoutineOn = 1;
        TFrame_Routine* page = Open(configuration);
        EXPECT_EQ(page->ActiveChannel(), c.activeChannel);
        const bool on[] = {c.nsl, c.sms, c.voice};
        for (int tab = 0; tab < TFrame_Routine::TabCount; ++tab) {
            EXPECT_EQ(page->PageControlRoutine->isTabVisible(tab), on[tab]) << tab;
        }
        for (const char* slot : allSlots) {
            // A frame is expected if the case lists it. The path-fault frame is in no list and is
            // expected whenever channel 0 is active.
            const bool expected = std::find_if(c.frames.begin(), c.frames.end(), [slot](const char* f) {
                                      return std::strcmp(f, slot) == 0;
                                  }) != c.frames.end() ||
                                  (c.activeChannel == 0 && std::strcmp(slot, "RStoer_NSL") == 0);
            EXPECT_EQ(Frame(slot) != nullptr, expected) << slot;
        }
        EXPECT_EQ(page->PanelStoerruf->isVisible(), c.activeChannel == 0);
        // Filling the controls must not count as a change by the user, and change tracking must be
        // running again afterwards.
        EXPECT_TRUE(form->ChangeTracking);
        EXPECT_FALSE(form->Modified);
        page_.reset();
    }
}

TEST_F(FrameroutineTest, RecordPairSwitchStoresFirstAndKeepsRecordsOnBadInput) {
    TFrame_Routine* page = Open(Named());
    // Sets a start time but no target, which the record check refuses.
    Choose(In<ComboBox>("R_NSL1", "CBoxAuslZeitStd1"), 8);
    dialogs.Clear();
    // The button stores the visible pair before it moves on. Here the store fails, so the page
    // stays at index 0 and still shows record 1.
    gui::Click(page->ButtonErweitert3_4);
    EXPECT_EQ(Messages(), QStringList{"Routine.StrRoutineAllg 1: " + Allg("MsgDestError")});
    EXPECT_EQ(page->FirstRecordIndex, 0);
    EXPECT_EQ(In<QLabel>("R_NSL1", "LabelRoutine1")->text(), "1");
    EXPECT_TRUE(form->StoreError);

    // The list names skip every third number on this tab, so Z4 is the third slot and fills
    // Targets[2].
    Choose(In<ComboBox>("R_NSL1", "CBoxR1Z4"), 2);
    dialogs.Clear();
    gui::Click(page->ButtonErweitert3_4);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    EXPECT_EQ(page->FirstRecordIndex, 2);
    EXPECT_EQ(In<QLabel>("R_NSL1", "LabelRoutine1")->text(), "3");
    EXPECT_EQ(In<QLabel>("R_NSL2", "LabelRoutine1")->text(), "4");
    EXPECT_TRUE(page->ButtonErweitert3_4->font().bold());
    EXPECT_FALSE(page->ButtonErweitert1_2->font().bold());
    // The fields hold list positions and not clock times. Position 0 is "--", so hour 8 means 07
    // and minute 1 means "00". The minute was never chosen here: it was filled in when the hour
    // was.
    EXPECT_EQ(Nsl(0).StartHour, 8);
    EXPECT_EQ(Nsl(0).StartMinute, 1);
    EXPECT_EQ(Nsl(0).Targets[2], 2);
    EXPECT_EQ(In<ComboBox>("R_NSL1", "CBoxAuslZeitStd1")->ItemIndex(), 0);

    // Changes record 4 of the SMS channel behind the page. The tab opened next must show records 3
    // and 4, because the chosen pair carries over from the NSL tab, and it must read them from the
    // image at that moment.
    form->WorkingImage.RoutineSmsTable[3].IntervalHours = 5;
    form->WorkingImage.RoutineSmsTable[3].Targets[0] = 1;
    ClickTab(1);
    EXPECT_EQ(In<QLabel>("R_SMS2", "LabelRoutine1")->text(), "4");
    EXPECT_EQ(In<ComboBox>("R_SMS2", "CBoxIntervStd1")->ItemIndex(), 5);
}

TEST_F(FrameroutineTest, TabChangeIsRefusedWhileARecordFails) {
    TFrame_Routine* page = Open(Named());
    // The lower record gets an interval without a target, so the message has to name record 2.
    Choose(In<ComboBox>("R_NSL2", "CBoxIntervMin1"), 30);
    dialogs.Clear();
    ClickTab(2);
    EXPECT_EQ(Messages(), QStringList{"Routine.StrRoutineAllg 2: " + Allg("MsgDestError")});
    // The refused change leaves the NSL tab active, and the voice frames are not even created.
    EXPECT_EQ(page->ActiveChannel(), 0);
    EXPECT_EQ(Frame("R_Voice1"), nullptr);
}

TEST_F(FrameroutineTest, PathFaultOptionCreatesTheFrameOnTheNslTabAndZeroesTheRecordWhenOff) {
    TFrame_Routine* page = Open(Named());
    // The option is switched on while the SMS tab is open. The frame belongs to the NSL tab, so it
    // must not appear until that tab is opened.
    ClickTab(1);
    form->WorkingOptionBlock.TwoWayRoutineOn = 1;
    page->ApplyPathFaultOption();
    page->TransferData(0);
    EXPECT_EQ(page->RStoer_NSL, nullptr);
    EXPECT_FALSE(page->PanelStoerruf->isVisible());
    ClickTab(0);
    ASSERT_NE(page->RStoer_NSL, nullptr);
    EXPECT_TRUE(page->PanelStoerruf->isVisible());

    PathFault().Window[0].DurationHours = 2;
    PathFault().Window[0].IntervalMin = 30;
    PathFault().Targets[0] = 1;
    PathFault().DelayMin = 5;
    // TransferData(0) goes the other way, from the image to the controls. The 2 hours then show as
    // "02".
    page->TransferData(0);
    EXPECT_EQ(gui::ValueOf(page->RStoer_NSL, "EditStd1"), "02");
    form->WorkingOptionBlock.TwoWayRoutineOn = 0;
    // Switching the option off clears the record at once, without waiting for a store.
    page->ApplyPathFaultOption();
    EXPECT_TRUE(IsZero(PathFault()));
    page->TransferData(0);
    EXPECT_FALSE(page->PanelStoerruf->isVisible());
    // The frame had shown the old values, so a store that still read its controls would put them
    // back. The record must stay empty.
    Store();
    EXPECT_FALSE(form->StoreError);
    EXPECT_TRUE(IsZero(PathFault()));
}

TEST_F(FrameroutineTest, LockedCustomerDisablesInputAndStoresNothing) {
    Configuration configuration = Named();
    configuration.Options.LockState = 1;
    // This call has a start time and no target, which an unlocked page would refuse. The missing
    // error shows that the lock skips the checks as well as the writing.
    configuration.Image.RoutineNslTable[0].StartHour = 3;
    configuration.Image.RoutineNslTable[0].StartMinute = 4;
    TFrame_Routine* page = Open(configuration);
    EXPECT_FALSE(In<QFrame>("R_NSL1", "PanelRRuf1")->isEnabled());
    // The tabs stay usable, so a locked configuration can still be looked through.
    EXPECT_TRUE(page->PageControlRoutine->isEnabled());
    Store();
    EXPECT_EQ(Nsl(0).StartHour, 3);
    EXPECT_FALSE(form->StoreError);
}

// ---- Record frame ----

TEST_F(FrameroutineTest, StartTimeListsCoupleAndSwitchTheWeekdayPanel) {
    Open(Named());
    auto* hour = In<ComboBox>("R_NSL1", "CBoxAuslZeitStd1");
    auto* minute = In<ComboBox>("R_NSL1", "CBoxAuslZeitMin1");
    auto* weekdays = In<QFrame>("R_NSL1", "P_W_Tag");
    auto* intervalDays = In<ComboBox>("R_NSL1", "CBoxIntervTage1");
    EXPECT_FALSE(weekdays->isVisible());
    // Position 10 is 09 hours. Choosing it sets the minute to "00", opens the weekday panel and
    // blocks the interval in days, since a call entered here runs either at a time or at an
    // interval.
    Choose(hour, 10);
    EXPECT_EQ(minute->Text(), "00");
    EXPECT_TRUE(weekdays->isVisible());
    EXPECT_FALSE(intervalDays->isEnabled());
    EXPECT_FALSE(In<QLabel>("R_NSL1", "LabelTage")->isVisible());
    Choose(minute, 31);
    EXPECT_EQ(hour->Text(), "09");

    // The last checked weekday cannot be unchecked.
    auto* monday = In<CheckBox>("R_NSL1", "CheckBox1");
    // Clears Tuesday to Sunday, so that Monday is the last day left.
    for (int d = 2; d <= 7; ++d) {
        gui::Click(In<CheckBox>("R_NSL1", QString("CheckBox%1").arg(d)));
    }
    gui::Click(monday);
    EXPECT_TRUE(monday->Checked());

    // Position 0 of either list means no start time, so clearing the minute also clears the hour.
    // The interval can then be used again.
    Choose(minute, 0);
    EXPECT_EQ(hour->Text(), "--");
    EXPECT_FALSE(weekdays->isVisible());
    EXPECT_TRUE(intervalDays->isEnabled());
    Choose(intervalDays, 2);
    // The rule works in the other direction too: an interval in days blocks the start hour.
    EXPECT_FALSE(hour->isEnabled());

    // Puts a 0 into the image so that the check at the end proves something. Without a start time
    // the store has to set all seven weekdays to 1, even though six boxes were cleared above.
    Nsl(0).Weekdays[3] = 0;
    // A call in use needs a target, or the store would refuse it.
    Choose(In<ComboBox>("R_NSL1", "CBoxR1Z1"), 1);
    Store();
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(Nsl(0).IntervalDays, 2);
    EXPECT_EQ(Nsl(0).StartHour, 0);
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(Nsl(0).Weekdays[d], 1) << d;
    }
}

TEST_F(FrameroutineTest, StoredStartTimeWithIntervalIsKept) {
    Configuration configuration = Named();
    RoutineNslCall& call = configuration.Image.RoutineNslTable[1];
    // Hour 13 and minute 16 are list positions and mean 12:15. Together with an interval of 6
    // hours this is a pair that has to pass through the page unchanged.
    call.StartHour = 13;
    call.StartMinute = 16;
    call.IntervalHours = 6;
    call.Weekdays[0] = 1;
    call.Weekdays[4] = 1;
    call.Targets[0] = 2;
    call.Targets[9] = 7; // slot 10 is not edited on the NSL tab
    Open(configuration);
    Store();
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    const RoutineNslCall& stored = Nsl(1);
    EXPECT_EQ(stored.StartHour, 13);
    EXPECT_EQ(stored.StartMinute, 16);
    EXPECT_EQ(stored.IntervalHours, 6);
    EXPECT_EQ(stored.Targets[0], 2);
    EXPECT_EQ(stored.Targets[9], 7);
    EXPECT_EQ(stored.Weekdays[1], 0);
    // Storing the same values again must not mark the configuration as modified.
    EXPECT_FALSE(form->Modified);
}

TEST_F(FrameroutineTest, MessagesOfTheRecordChecks) {
    struct Case {
        const char* name;
        int tab;
        std::function<void(Configuration&)> set;
        QString message;
    };
    // Takes any call type that has the two start fields, so it serves NSL and SMS records alike.
    // Positions 10 and 1 mean 09:00.
    const auto startAt9 = [](auto& call) {
        call.StartHour = 10;
        call.StartMinute = 1;
    };
    const Case cases[] = {
        {"NslWithoutTargetHasThePrefix", 0, [&](Configuration& c) { startAt9(c.Image.RoutineNslTable[0]); },
         "Routine.StrRoutineAllg 1: " + Allg("MsgDestError")},
        {"SmsWithoutTargetHasNoPrefix", 1, [&](Configuration& c) { startAt9(c.Image.RoutineSmsTable[0]); },
         "1: " + Allg("MsgDestError")},
        {"LineNumberAbove255", 0,
         [&](Configuration& c) {
             c.Options.SysMsgLineNumbers = 1;
             // 256 is the first number above the limit of 255. A target is set as well, so the
             // missing-target message cannot appear in its place.
             c.Image.RoutineNslTable[0].LineNumber = 256;
             c.Image.RoutineNslTable[0].CallBack = 1;
             c.Image.IsdnRemoteTable[2].FlagG = 1;
             c.Image.RoutineNslTable[0].Targets[0] = 1;
         },
         "Routine.StrRoutineAllg 1: " + Allg("MsgAnzLine")},
        {"LeadTimeOfAnHour", 1,
         [&](Configuration& c) {
             c.Options.FeatureBits |= FeatureFlag::RoutineLeadTime;
             c.Image.RoutineSmsTable[1].IntervalHours = 1;
             // A lead time of 60 minutes is as long as the interval of one hour and is refused.
             // This SMS message carries the prefix, while the one for a missing SMS target does
             // not.
             c.Image.RoutineSmsTable[1].LeadTime = 60;
             c.Image.RoutineSmsTable[1].Targets[0] = 1;
         },
         "Routine.StrRoutineAllg 2: " + Allg("MsgRoutineVorl")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration configuration = Named();
        c.set(configuration);
        TFrame_Routine* page = Open(configuration);
        page->PageControlRoutine->SetActivePage(c.tab);
        // The tab was set from code, so the page's change handler is called by hand to bring up
        // the records of that tab. Store() then clears anything reported on the way.
        page->PageControlRoutineChange();
        Store();
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_TRUE(form->StoreError);
        page_.reset();
    }
}

TEST_F(FrameroutineTest, AreaListOffersTheAreasOfArmingLines) {
    Configuration configuration = Named();
    configuration.Options.GroupOption = 1;
    // Lines of kind 2 and kind 4 both add their area to the list, here areas 3 and 12.
    configuration.Image.LineTable[4].Kind = 2;
    configuration.Image.LineTable[4].GroupKey = 3;
    configuration.Image.LineTable[9].Kind = 4;
    configuration.Image.LineTable[9].GroupKey = 12;
    for (int r = 0; r < 2; ++r) {
        RoutineNslCall& call = configuration.Image.RoutineNslTable[r];
        // The interval and the target make both records complete, so the store is not stopped by
        // the check for a target.
        call.IntervalHours = 2;
        call.Targets[0] = 1;
    }
    configuration.Image.RoutineNslTable[0].AreaNumber = 12;
    configuration.Image.RoutineNslTable[1].AreaNumber = 7; // no line uses it any more
    Open(configuration);
    auto* upper = In<ComboBox>("R_NSL1", "CoBoxBerNr");
    EXPECT_EQ(gui::Items(upper), (QStringList{"Routine.StrBerGesamtScharf", "3", "12"}));
    EXPECT_EQ(upper->Text(), "12");
    // Area 7 is not in the list, so the record falls back to the first entry. That entry is stored
    // as 255, while record 1 keeps its 12.
    EXPECT_EQ(In<ComboBox>("R_NSL2", "CoBoxBerNr")->ItemIndex(), 0);
    Store();
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(Nsl(0).AreaNumber, 12);
    EXPECT_EQ(Nsl(1).AreaNumber, 255);
}

TEST_F(FrameroutineTest, PrimaryAlternativeLayoutOnTheNslTabOnly) {
    Configuration configuration = Named();
    configuration.Options.FeatureBits |= FeatureFlag::PrimaryAlternativeTargets;
    RoutineNslCall& call = configuration.Image.RoutineNslTable[0];
    call.IntervalHours = 1;
    call.Targets[0] = 1;
    // Slots 7 and 8 are filled in advance, although this layout does not show them.
    call.Targets[6] = 2;
    call.Targets[7] = 3;
    Open(configuration);
    // The six visible lists form three pairs of a primary and an alternative target, so the labels
    // run 1, 1, 2, 2, 3, 3. The third, sixth and ninth names are skipped.
    const char* primarySlots[] = {"1", "2", "4", "5", "7", "8"};
    const QStringList labels{"1", "1", "2", "2", "3", "3"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(In<QLabel>("R_NSL1", QString("LabelR1Z") + primarySlots[k])->text(), labels[k]) << k;
    }
    EXPECT_FALSE(In<ComboBox>("R_NSL1", "CBoxR1Z10")->isVisible());
    EXPECT_FALSE(In<ComboBox>("R_NSL1", "CBoxR1Z11")->isVisible());
    EXPECT_TRUE(In<QLabel>("R_NSL1", "LabelPrim")->isVisible());
    EXPECT_EQ(In<ComboBox>("R_NSL1", "CBoxR1Z1")->x(), 392);
    Store();
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(Nsl(0).Targets[0], 1);
    // The hidden slots are emptied on store, so the targets 2 and 3 set above are gone. This
    // differs from slot 10 in the ordinary layout, whose value is kept.
    EXPECT_EQ(Nsl(0).Targets[6], 0);
    EXPECT_EQ(Nsl(0).Targets[7], 0);

    // The option does not touch the SMS tab. It keeps its eight slots, and Z11 is the eighth
    // because Z3, Z6 and Z9 are left out.
    ClickTab(1);
    EXPECT_TRUE(In<ComboBox>("R_SMS1", "CBoxR1Z11")->isVisible());
    EXPECT_EQ(In<QLabel>("R_SMS1", "LabelR1Z11")->text(), "8");
    EXPECT_FALSE(In<QLabel>("R_SMS1", "LabelPrim")->isVisible());
}

TEST_F(FrameroutineTest, TargetListsOfferNamedTargetsOnly) {
    Configuration configuration = Named();
    // The name alone decides whether a target is offered, so this one is in the list without a
    // number.
    SetText(configuration.Image.SmsTargetTable[4].Name, "Ohne Nummer");
    SetText(configuration.Image.SmsTargetTable[5].Number, "01709999"); // a number without a name
    configuration.Image.RoutineSmsTable[0].Targets[1] = 6;
    Open(configuration);
    ClickTab(1);
    auto* list = In<ComboBox>("R_SMS1", "CBoxR1Z2");
    EXPECT_EQ(gui::Items(list), (QStringList{"----------", "Handy 1", "Handy 2", "Handy 3", "Ohne Nummer"}));
    EXPECT_EQ(list->ItemIndex(), 0);
    // Row 3 has no name and is left out, so entry 4 of the list is target 5. The store must write
    // the target number and not the list position.
    Choose(In<ComboBox>("R_SMS1", "CBoxR1Z1"), 4);
    Choose(In<ComboBox>("R_SMS1", "CBoxIntervMin1"), 15);
    Store();
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(form->WorkingImage.RoutineSmsTable[0].Targets[0], 5);
    // The slot pointed to target 6, which is not offered. It showed as empty and is stored as 0.
    EXPECT_EQ(form->WorkingImage.RoutineSmsTable[0].Targets[1], 0);
}

class FrameroutineVoiceTest : public FrameroutineTest {
protected:
    void SetUp() override {
        FrameroutineTest::SetUp();
        // The announcement has to be on disk before a page is opened, because the voice list is
        // checked against this folder. The file is a tone of 0.2 seconds, mono, 16 bits at 8000
        // Hz, and making it needs the sox program. If that fails, the test body does not run.
        std::filesystem::create_directory(dir / "Ansagen");
        ASSERT_EQ(std::system(("sox -n -r 8000 -c 1 -b 16 " + (dir / "Ansagen" / "Hallo.wav").string() +
                               " synth 0.2 sine 440 vol 0.5")
                                  .c_str()),
                  0);
    }
};

TEST_F(FrameroutineVoiceTest, AnnouncementThatIsGoneFailsLikeNone) {
    Configuration configuration = Named();
    RoutineVoiceCall& call = configuration.Image.RoutineVoiceTable[0];
    // The interval and the target are valid, so the announcement is the one thing left to refuse.
    call.IntervalDays = 1;
    call.Targets[0] = 2;
    SetText(call.AnnouncementName, "Geloescht");
    SetText(configuration.Image.RoutineVoiceTable[1].AnnouncementName, "Hallo");
    Open(configuration);
    ClickTab(2);
    auto* upper = In<ComboBox>("R_Voice1", "CBoxRVoice1");
    EXPECT_EQ(gui::Items(upper), (QStringList{"-----", "Hallo"}));
    // A name without a file selects nothing at all, which is -1 and not the "-----" entry at 0.
    EXPECT_EQ(upper->ItemIndex(), -1);
    EXPECT_EQ(In<ComboBox>("R_Voice2", "CBoxRVoice1")->Text(), "Hallo");
    Store();
    EXPECT_EQ(Messages(), QStringList{"Routine.StrRoutineAllg 1: " + Allg("MsgNoVoiceSelect")});
    // The store is refused, yet the old name has already been removed from the image.
    EXPECT_EQ(TextOf(form->WorkingImage.RoutineVoiceTable[0].AnnouncementName), "");

    Choose(upper, 1);
    EXPECT_EQ(upper->Text(), "Hallo");
    Store();
    EXPECT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(TextOf(form->WorkingImage.RoutineVoiceTable[0].AnnouncementName), "Hallo");
    // Voice slots 9-12 are edited too.
    EXPECT_TRUE(In<ComboBox>("R_Voice1", "CBoxR1Z12")->isVisible());
    EXPECT_EQ(In<QLabel>("R_Voice1", "LabelR1Z3")->text(), "3");
}

// ---- Path-fault call frame ----

class FrameroutinePathFaultTest : public FrameroutineTest {
protected:
    // Takes its own copy of the configuration to switch the option on. The frame it returns
    // belongs to the page and is gone once page_ is reset.
    TFrame_Routine2Weg_Record* OpenPathFault(Configuration configuration) {
        configuration.Options.TwoWayRoutineOn = 1;
        TFrame_Routine* page = Open(configuration);
        EXPECT_NE(page->RStoer_NSL, nullptr);
        return page->RStoer_NSL;
    }
    Edit* Field(const QString& name) const { return In<Edit>("RStoer_NSL", name); }
    // Messages about this record start with this title, so the tests read it from the frame and
    // put it before the expected text.
    QString Title() const { return In<QLabel>("RStoer_NSL", "LabelStoe2Weg")->text(); }
};

TEST_F(FrameroutinePathFaultTest, DelayBounds) {
    OpenPathFault(Named());
    // Without a minimum delay there is no range, so the upper field is set to 0 and closed.
    Retype(Field("EditDelay"), "0");
    EXPECT_EQ(Field("EditDelayBis")->text(), "0");
    EXPECT_FALSE(Field("EditDelayBis")->isEnabled());
    Retype(Field("EditDelay"), "10");
    EXPECT_TRUE(Field("EditDelayBis")->isEnabled());

    struct Case {
        const char* maximum;
        bool refused;
    };
    // With a minimum of 10, the maximum must be above it: 10 and 9 are refused and 11 is accepted.
    // A 0 is accepted too and means that no upper limit is given.
    for (const Case& c : {Case{"10", true}, Case{"9", true}, Case{"0", false}, Case{"11", false}}) {
        SCOPED_TRACE(c.maximum);
        // Duration, interval and target put the record in use. Without a duration the store would
        // clear it, and the delay could not be compared.
        Retype(Field("EditStd1"), "2");
        Retype(Field("EditIntv1"), "15");
        Choose(In<ComboBox>("RStoer_NSL", "CBoxR2WegZ1"), 1);
        Retype(Field("EditDelayBis"), c.maximum);
        Store();
        EXPECT_EQ(Messages(), c.refused ? QStringList{Title() + ": " + Allg("MsgRoutine2WegBereich")} : QStringList{});
        EXPECT_EQ(form->StoreError, c.refused);
        if (!c.refused) {
            EXPECT_EQ(PathFault().DelayMin, 10);
            EXPECT_EQ(PathFault().DelayMax, QString(c.maximum).toInt());
        }
    }
}

TEST_F(FrameroutinePathFaultTest, IncompleteWindowClearsAndClosesTheWindowsBelow) {
    Configuration configuration = Named();
    FaultCallRecord& record = configuration.Image.RoutineTwoWayRecord;
    record.Targets[0] = 1;
    for (int w = 0; w < 3; ++w) {
        // The values are hours, minutes, shortest and longest interval. Three complete windows
        // open the fourth one for input.
        record.Window[w] = CallWindow{1, 30, 10, 20};
    }
    OpenPathFault(configuration);
    EXPECT_TRUE(Field("EditStd3")->isEnabled());
    EXPECT_TRUE(Field("EditStd4")->isEnabled());
    EXPECT_FALSE(Field("EditIntv4bis")->isEnabled()); // no interval minimum in window 4
    // An interval of 0 makes window 1 incomplete. The windows below depend on it, so all three are
    // emptied and closed, including the two that were filled in, while window 1 keeps its
    // duration.
    Retype(Field("EditIntv1"), "0");
    for (const char* name : {"EditStd2", "EditMin2", "EditIntv2", "EditIntv2bis", "EditStd3", "EditIntv4"}) {
        EXPECT_EQ(Field(name)->text(), "00") << name;
        EXPECT_FALSE(Field(name)->isEnabled()) << name;
    }
    EXPECT_EQ(Field("EditStd1")->text(), "01");
    Store();
    EXPECT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(PathFault().Window[0].DurationHours, 1);
    EXPECT_EQ(PathFault().Window[1].DurationHours, 0);
    EXPECT_EQ(PathFault().Window[2].IntervalMax, 0);
}

TEST_F(FrameroutinePathFaultTest, StoreChecks) {
    struct Case {
        const char* name;
        std::function<void(FaultCallRecord&)> set;
        QString message; // after the title
    };
    // Minutes go up to 59, with 99 as the one special value tested above that, so 60 fails and 99
    // passes. An upper interval limit must be greater than the lower one or 0: 5 to 5 fails, 5 to
    // 0 passes. An empty message means that the store must report nothing.
    const Case cases[] = {
        {"Minutes60", [](FaultCallRecord& r) { r.Window[0] = {1, 60, 10, 0}; r.Targets[0] = 1; },
         Allg("MsgRoutMin")},
        {"Minutes99", [](FaultCallRecord& r) { r.Window[0] = {1, 99, 10, 0}; r.Targets[0] = 1; }, {}},
        {"IntervalFiveToFive", [](FaultCallRecord& r) { r.Window[0] = {1, 0, 5, 5}; r.Targets[0] = 1; },
         Allg("MsgRoutine2WegBereich")},
        {"IntervalFiveToNone", [](FaultCallRecord& r) { r.Window[0] = {1, 0, 5, 0}; r.Targets[0] = 1; }, {}},
        {"DurationWithoutTarget", [](FaultCallRecord& r) { r.Window[0] = {1, 0, 5, 0}; },
         Allg("MsgDestError")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration configuration = Named();
        c.set(configuration.Image.RoutineTwoWayRecord);
        OpenPathFault(configuration);
        Store();
        EXPECT_EQ(Messages(), c.message.isEmpty() ? QStringList{} : QStringList{Title() + ": " + c.message});
        page_.reset();
    }
}

TEST_F(FrameroutinePathFaultTest, UnusedRecordIsCleared) {
    Configuration configuration = Named();
    FaultCallRecord& record = configuration.Image.RoutineTwoWayRecord;
    // Delay and targets are set but no window has a duration, so the record is not in use. The
    // store clears it without a message, whereas a duration without a target is refused.
    record.DelayMin = 30;
    record.AllTargets = 1;
    record.Targets[1] = 1;
    OpenPathFault(configuration);
    Store();
    EXPECT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    EXPECT_EQ(PathFault().DelayMin, 0);
    EXPECT_EQ(PathFault().AllTargets, 0);
    EXPECT_EQ(PathFault().Targets[1], 0);
}

TEST_F(FrameroutinePathFaultTest, TargetsOfTheOtherPathAndTheTitle) {
    struct Case {
        int type;
        QStringList items;
        QString title;
    };
    const Case cases[] = {
        {1, {"----------", "Leitstelle 1", "Leitstelle 2", "Leitstelle 3"},
         "MainForm.QXTYP_ISDN MainForm.QXTYP_GSM"},
        {3, {"----------", "Zweiter Weg"}, "MainForm.QXTYP_IP MainForm.QXTYP_GSM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The list depends on the type: type 1 offers the three targets with PathSelect 0, type 3
        // the one with PathSelect 1.
        TFrame_Routine2Weg_Record* frame = OpenPathFault(Named(c.type));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(gui::Items(In<ComboBox>("RStoer_NSL", "CBoxR2WegZ8")), c.items);
        EXPECT_FALSE(Title().isEmpty());
        // A percent sign left in the title would be a placeholder that was not filled in.
        EXPECT_FALSE(Title().contains('%')) << Title().toStdString();
        page_.reset();
    }
}

// ---- File and texts ----

TEST_F(FrameroutineVoiceTest, RecordsReadBackAfterSaveAndOpen) {
    Configuration configuration;
    NewConfigurationChoice choice;
    choice.ConfigType = 1;
    choice.SystemName = "Routine";
    ASSERT_TRUE(BuildNewConfiguration(configuration.Image, configuration.Options, choice));
    // The new configuration supplies the full image for saving, and just the target names come
    // from Named(). SMS targets are not copied because that channel is switched off below.
    const Configuration named = Named();
    std::copy(std::begin(named.Image.NslTargetTable), std::end(named.Image.NslTargetTable),
              configuration.Image.NslTargetTable);
    std::copy(std::begin(named.Image.VoiceTargetTable), std::end(named.Image.VoiceTargetTable),
              configuration.Image.VoiceTargetTable);
    configuration.Options.NslChannelOn = configuration.Options.VoiceChannelOn = 1;
    configuration.Options.TwoWayRoutineOn = 1;
    configuration.Options.SmsChannelOn = 0;
    Open(configuration);
    Choose(In<ComboBox>("R_NSL1", "CBoxAuslZeitStd1"), 7);
    Choose(In<ComboBox>("R_NSL1", "CBoxAuslZeitMin1"), 31);
    // Z5 is the fourth slot on the NSL tab and is read back as Targets[3]. On the voice tab no
    // names are skipped, so Z12 below is Targets[11].
    Choose(In<ComboBox>("R_NSL1", "CBoxR1Z5"), 3);
    // The weekdays start out checked, so this click clears Wednesday, which is Weekdays[2].
    gui::Click(In<CheckBox>("R_NSL1", "CheckBox3"));
    Choose(In<ComboBox>("R_NSL2", "CBoxIntervTage1"), 2);
    Choose(In<ComboBox>("R_NSL2", "CBoxR1Z1"), 1);
    Retype(In<Edit>("RStoer_NSL", "EditStd1"), "3");
    Retype(In<Edit>("RStoer_NSL", "EditIntv1"), "20");
    Retype(In<Edit>("RStoer_NSL", "EditIntv1bis"), "40");
    Choose(In<ComboBox>("RStoer_NSL", "CBoxR2WegZ1"), 2);
    Store();
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    ClickTab(2);
    Choose(In<ComboBox>("R_Voice1", "CBoxIntervStd1"), 4);
    Choose(In<ComboBox>("R_Voice1", "CBoxR1Z12"), 3);
    Choose(In<ComboBox>("R_Voice1", "CBoxRVoice1"), 1);
    Store();
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    // The page is removed before the image is overwritten and loaded again, so no page is left
    // working on that data.
    page_.reset();

    const ConfigImage stored = form->WorkingImage;
    const QString path = QString::fromStdString((dir / "Routine.ISDNGSM").string());
    ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path)) << Messages().join("|").toStdString();
    // The pattern makes sure that the values below were read from the file and did not simply stay
    // in memory.
    std::memset(form->WorkingImage.RoutineNslTable, 0x5A, sizeof form->WorkingImage.RoutineNslTable);
    std::memset(form->WorkingImage.RoutineVoiceTable, 0x5A, sizeof form->WorkingImage.RoutineVoiceTable);
    std::memset(&form->WorkingImage.RoutineTwoWayRecord, 0x5A, sizeof form->WorkingImage.RoutineTwoWayRecord);
    ASSERT_EQ(form->OpenConfigurationFile(path), 0) << Messages().join("|").toStdString();

    const ConfigImage& read = form->WorkingImage;
    const RoutineNslCall& upper = read.RoutineNslTable[0];
    EXPECT_EQ(upper.StartHour, 7);
    EXPECT_EQ(upper.StartMinute, 31);
    EXPECT_EQ(upper.Targets[3], 3);
    EXPECT_EQ(upper.Weekdays[2], 0);
    EXPECT_EQ(upper.Weekdays[3], 1);
    EXPECT_EQ(read.RoutineNslTable[1].IntervalDays, 2);
    EXPECT_EQ(read.RoutineNslTable[1].Targets[0], 1);
    EXPECT_EQ(read.RoutineVoiceTable[0].IntervalHours, 4);
    EXPECT_EQ(read.RoutineVoiceTable[0].Targets[11], 3);
    EXPECT_EQ(TextOf(read.RoutineVoiceTable[0].AnnouncementName), "Hallo");
    const FaultCallRecord& pathFault = read.RoutineTwoWayRecord;
    EXPECT_EQ(pathFault.Window[0].DurationHours, 3);
    EXPECT_EQ(pathFault.Window[0].IntervalMin, 20);
    EXPECT_EQ(pathFault.Window[0].IntervalMax, 40);
    EXPECT_EQ(pathFault.Targets[0], 2);
    // Compares the whole table with the copy from before saving, which also covers the fields and
    // records that were not entered here.
    EXPECT_EQ(std::memcmp(&read.RoutineNslTable, &stored.RoutineNslTable, sizeof stored.RoutineNslTable), 0);
}

TEST_F(FrameroutineTest, ShippedTextsHaveEveryKeyThePageReads) {
    Configuration configuration = Named();
    configuration.Options.TwoWayRoutineOn = 1;
    // These settings bring in optional parts of the page, so their texts are looked up too. Record
    // frames are created when their tab is opened, so all three tabs have to be visited before the
    // missing keys are counted.
    configuration.Options.FeatureBits = FeatureFlag::RoutineLeadTime;
    configuration.Image.SystemFlagsTail.PanelInterface = 1;
    configuration.Image.SystemTypeWords.PanelVariant = 2;
    Open(configuration);
    ClickTab(1);
    ClickTab(2);
    EXPECT_TRUE(MissingKeys().empty()) << testing::PrintToString(MissingKeys());
}

} // namespace

// Calls the page does not show are not checked by the store; one in use without a target is dropped
// on save, so leaving the page names it. Shown calls keep their refusal, channels that are off are
// not named.
TEST_F(FrameroutineTest, LeavingThePageNamesCallsInUseWithoutTarget) {
    Configuration configuration = Named();
    // Record 4 is not among the two shown at first. It has an interval and no target, so it must
    // be named.
    configuration.Image.RoutineNslTable[3].IntervalHours = 24;
    configuration.Image.RoutineSmsTable[0].IntervalDays = 1;
    configuration.Image.RoutineNslTable[0].IntervalHours = 12; // shown: the store refuses it
    configuration.Image.RoutineNslTable[2].IntervalHours = 6;  // has a target
    configuration.Image.RoutineNslTable[2].Targets[0] = 1;
    TFrame_Routine* page = Open(configuration);
    ASSERT_EQ(page->ActiveChannel(), 0);
    // The message uses the captions of the tabs, so they are read from the page: a list such as
    // "NSL 4, SMS 1" with the captions in front of the record numbers.
    const QString nsl = page->PageControlRoutine->tabText(0);
    const QString sms = page->PageControlRoutine->tabText(1);

    dialogs.Clear();
    // Called directly and without a store, so the refusal of record 1 does not mix into the
    // messages.
    page->BeforeLeave();
    EXPECT_EQ(Messages(), QStringList{Text("Routine", "MsgRoutineOhneZiel") + " " + nsl + " 4, " + sms + " 1"});

    page_.reset();
    configuration.Options.SmsChannelOn = false;
    // A target in the second slot is enough to make record 4 complete. With the SMS channel off as
    // well, nothing is left to report, although record 1 still has no target.
    configuration.Image.RoutineNslTable[3].Targets[1] = 2;
    page = Open(configuration);
    dialogs.Clear();
    page->BeforeLeave();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}
