/*
 * Tests the event rows of the system message page: their delay list, code edit, line number, SMS
 * text and announcement, and when a row is enabled, hidden or captioned differently. A test builds
 * a configuration, opens the page on it, works the widgets, stores, and then compares the working
 * image and the messages given. The page has to be opened first, because the rows and tables are
 * reached through the page and form that the fixture holds. Store carries the rows into the image,
 * and TransferData(0) carries a changed image back into the rows.
 */
#include "tests/pages/system/SysMeldFixture.h"

#include <filesystem>
#include <functional>

namespace {

// The delay choice as the rows must offer it: 0..60 minutes, then hours with a decimal comma.
QStringList ExpectedDelayTexts() {
    // Gives 87 texts: indices 0 to 60 are the minutes, 61 to 67 the seven written out here, 68 to
    // 86 the hours 6 to 24. Index 61 is thus 90 minutes and 86 is 1440, and the tests that choose
    // by index depend on this order.
    QStringList texts;
    for (int minutes = 0; minutes <= 60; ++minutes) {
        texts << QString("%1 Min").arg(minutes);
    }
    texts << "1,5 Std"
          << "2,0 Std"
          << "2,5 Std"
          << "3,0 Std"
          << "3,5 Std"
          << "4,0 Std"
          << "5,0 Std";
    for (int hours = 6; hours <= 24; ++hours) {
        texts << QString("%1,0 Std").arg(hours);
    }
    return texts;
}

// Reads the texts in list order, so one comparison covers order and number as well as the words.
// An empty box gives an empty list.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// A configuration whose first NSL set reports every event to target 1.
Configuration AllEventsOn(Configuration configuration) {
    // The Event::Revision row is disabled and unchecked while this option is 0, and the
    // Event::Lan2 row of type 1 is disabled without the LAN setting, so both are switched on for
    // the event flags to take effect.
    configuration.Options.MaintenanceFunctions = 1;
    configuration.Image.IpLanBlock.TcpActiv = 2;
    // Fills every set of the three channels, so a test may use any tab. Target 1 in the first slot
    // is enough to keep a store from refusing the set for events without a target.
    for (std::size_t s = 0; s < SysMsgCount; ++s) {
        std::fill(std::begin(configuration.Image.SysMsgNslTable[s].EventEnabled),
                  std::end(configuration.Image.SysMsgNslTable[s].EventEnabled), 1);
        std::fill(std::begin(configuration.Image.SysMsgSmsTable[s].EventEnabled),
                  std::end(configuration.Image.SysMsgSmsTable[s].EventEnabled), 1);
        std::fill(std::begin(configuration.Image.SysMsgVoiceTable[s].EventEnabled),
                  std::end(configuration.Image.SysMsgVoiceTable[s].EventEnabled), 1);
        configuration.Image.SysMsgNslTable[s].TargetNo[0] = 1;
        configuration.Image.SysMsgSmsTable[s].TargetNo[0] = 1;
        configuration.Image.SysMsgVoiceTable[s].TargetNo[0] = 1;
    }
    return configuration;
}

// Adds announcement files and a search for converted ones to the page fixture. Everything is made
// below dir, so the announcement lists hold just what the test itself put there.
class SysMeldEventTest : public SysMeldTest {
protected:
    // A WAV file made by sox in the announcement folder.
    void MakeAnnouncement(const std::filesystem::path& folder, const std::string& name) {
        std::filesystem::create_directories(folder);
        const std::string command = "sox -n -r 8000 -c 1 -b 16 '" + (folder / (name + ".wav")).string() +
                                    "' synth 0.2 sine 440 vol 0.5";
        // A fatal assertion needs a function that returns void and leaves only this helper, not
        // the test that called it. The command as failure text shows what was run.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::filesystem::path Folder() const { return dir / "Ansagen"; }
    // Works on its own copy. With NSL and SMS off the page opens on the voice tab, so the voice
    // rows can be used without a tab click and the store it would cause.
    static Configuration VoiceOnly(Configuration configuration) {
        configuration.Options.NslChannelOn = 0;
        configuration.Options.SmsChannelOn = 0;
        return configuration;
    }
    // Searches the whole test folder with its subfolders, not just the announcement folder, so a
    // converted file is found wherever below it was written.
    bool AnyPcmFile() const {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
            if (entry.path().extension() == ".pcm") {
                return true;
            }
        }
        return false;
    }
};

// Checks both directions of a delay: from the image to the list through TransferData, and from the
// list to the image through Store. The rows for Event::Reset and Event::Revision have no delay, so
// their box must be hidden.
TEST_F(SysMeldEventTest, DelayListReadsAndWritesMinutes) {
    Open(AllEventsOn(MessageConfiguration()));
    ComboBox* delay = Row(Event::Nsl, Event::Weg1)->CoBoxDelayEvent;
    EXPECT_EQ(Items(delay), ExpectedDelayTexts());
    EXPECT_EQ(Items(Row(Event::Nsl, Event::Sabotage)->CoBoxDelayEvent), ExpectedDelayTexts());
    EXPECT_TRUE(Row(Event::Nsl, Event::Reset)->CoBoxDelayEvent->isHidden());
    EXPECT_TRUE(Row(Event::Nsl, Event::Revision)->CoBoxDelayEvent->isHidden());

    struct Case {
        int Minutes;
        QString Shown; // empty: no entry
    };
    // The last two values fall between the entries: 100 lies between 90 and 120, and 61 follows
    // the last whole minute. They show an empty box and must still be in the image after the
    // store, so storing the page does not change a delay it cannot show.
    const Case cases[] = {{0, "0 Min"},     {60, "60 Min"},     {90, "1,5 Std"}, {300, "5,0 Std"},
                          {360, "6,0 Std"}, {1440, "24,0 Std"}, {100, ""},       {61, ""}};
    for (const Case& c : cases) {
        Nsl().EventDelay[Event::Weg1] = c.Minutes;
        page_->TransferData(0);
        EXPECT_EQ(delay->currentText(), c.Shown) << c.Minutes;
        Store();
        ASSERT_FALSE(form->StoreError);
        EXPECT_EQ(Nsl().EventDelay[Event::Weg1], c.Minutes);
    }
    struct Chosen {
        int Item;
        int Minutes;
    };
    // The indices follow the order of the list: 61 is 1,5 hours or 90 minutes, 67 is 5,0 hours or
    // 300, 86 is 24,0 hours or 1440, and 60 is the last entry whose index equals its minutes.
    for (const Chosen& c : {Chosen{61, 90}, Chosen{67, 300}, Chosen{86, 1440}, Chosen{60, 60}}) {
        Choose(delay, c.Item);
        Store();
        EXPECT_EQ(Nsl().EventDelay[Event::Weg1], c.Minutes) << c.Item;
    }
}

TEST_F(SysMeldEventTest, CodeEditTakesTwoHexDigitsBelow80) {
    Open(AllEventsOn(MessageConfiguration()));
    Edit* code = Row(Event::Nsl, Event::Weg1)->EditEvMeldArt;
    struct Case {
        const char* Typed;
        const char* Shown;
    };
    // Input is turned down in two ways. A value of hex 80 or more becomes 0, while a character
    // that is no hex digit just drops out, so G5 leaves 5 and 3x4 leaves 34. Letters end in upper
    // case.
    const Case cases[] = {{"80", "0"}, {"7F", "7F"}, {"7f", "7F"}, {"8", "8"},
                          {"a0", "0"}, {"G5", "5"},  {"3x4", "34"}};
    for (const Case& c : cases) {
        Retype(code, c.Typed);
        EXPECT_EQ(code->text(), c.Shown) << c.Typed;
    }
    Retype(code, "7f");
    Store();
    // The edit holds hex text and the image the number. Position 0 of the codes belongs to the
    // Event::Weg1 row.
    EXPECT_EQ(Nsl().MessageCode[0], 0x7F);

    Retype(code, "");
    // The 0 is put in when the focus leaves the edit, so the focus has to move before the text is
    // compared.
    gui::MoveFocus(Row(Event::Nsl, Event::Weg2)->EditEvMeldArt);
    EXPECT_EQ(code->text(), "0") << "an emptied code becomes 0 on exit";
}

// Follows the link both ways: a chosen preset writes its code into the row's edit, and a code that
// fits no preset puts the preset list back to item 0.
TEST_F(SysMeldEventTest, MessageTypePresetsAndCodesFollowEachOther) {
    TFrame_SysMeldg* page = Open(AllEventsOn(MessageConfiguration()));
    // The defaults 3A, 3B and 55 are the presets "Allgemein" and "MldgArt_System_Def".
    EXPECT_EQ(page->ComboBoxWeg1Stoer->ItemIndex(), 2);
    EXPECT_EQ(page->ComboBoxWeg2Stoer->ItemIndex(), 2);
    EXPECT_EQ(page->ComboBoxS1Stoer->ItemIndex(), 1);
    struct Case {
        ComboBox* Preset;
        int Event;
        int Item;
        const char* Code;
    };
    // Each list starts on its default, so the other item comes first and the default after it,
    // which makes both choices real changes. Item 1 gives 34 for both paths, but item 2 gives 3A
    // for one and 3B for the other.
    const Case cases[] = {
        {page->ComboBoxWeg1Stoer, Event::Weg1, 1, "34"},  {page->ComboBoxWeg1Stoer, Event::Weg1, 2, "3A"},
        {page->ComboBoxWeg2Stoer, Event::Weg2, 1, "34"},  {page->ComboBoxWeg2Stoer, Event::Weg2, 2, "3B"},
        {page->ComboBoxS1Stoer, Event::S1Stoer, 2, "30"}, {page->ComboBoxS1Stoer, Event::S1Stoer, 1, "55"}};
    for (const Case& c : cases) {
        Choose(c.Preset, c.Item);
        EXPECT_EQ(Row(Event::Nsl, c.Event)->EditEvMeldArt->text(), c.Code);
    }
    Choose(page->ComboBoxS1Stoer, 0);
    EXPECT_EQ(Row(Event::Nsl, Event::S1Stoer)->EditEvMeldArt->text(), "55") << "item 0 changes nothing";

    Retype(Row(Event::Nsl, Event::Weg2)->EditEvMeldArt, "12");
    gui::MoveFocus(Row(Event::Nsl, Event::S1Stoer)->EditEvMeldArt);
    EXPECT_EQ(page->ComboBoxWeg2Stoer->ItemIndex(), 0);
}

TEST_F(SysMeldEventTest, LineNumberIsAWholeNumberUpTo255) {
    Configuration configuration = AllEventsOn(MessageConfiguration());
    configuration.Options.SysMsgLineNumbers = 1;
    // Start values that no accepted case produces: 42 and 60 are still there afterwards only if
    // nothing was written for this row.
    configuration.Image.SysMsgNslTable[0].LineNo[Event::NetzStoeAL] = 42;
    configuration.Image.SysMsgNslTable[0].EventDelay[Event::NetzStoeAL] = 60;
    struct Case {
        const char* Typed;
        int Stored; // -1: refused
    };
    // 255 is the upper limit and 256 the first value refused. The letter in 2a5 drops out, which
    // leaves 25, and an empty edit is refused, not read as 0.
    const Case cases[] = {{"255", 255}, {"0", 0}, {"2a5", 25}, {"256", -1}, {"", -1}};
    for (const Case& c : cases) {
        TFrame_SysMeldg* page = Open(configuration);
        EXPECT_FALSE(page->LabelLineNsl->isHidden());
        TFrame_SysMeldEvent* mains = Row(Event::Nsl, Event::NetzStoeAL);
        ASSERT_FALSE(mains->EditTextEvent->isHidden());
        Retype(Row(Event::Nsl, Event::Weg1)->EditTextEvent, "7");
        // Entry 10 is 10 minutes. It is changed along with the line number to show that a refused
        // number also holds back the delay of its own row.
        Choose(mains->CoBoxDelayEvent, 10);
        Retype(mains->EditTextEvent, c.Typed);
        Store();
        const bool refused = c.Stored < 0;
        EXPECT_EQ(Messages(), refused ? QStringList{Text("Allg", "MsgAnzLine")} : QStringList{}) << c.Typed;
        EXPECT_EQ(form->StoreError, refused) << c.Typed;
        EXPECT_EQ(Nsl().LineNo[Event::NetzStoeAL], refused ? 42 : c.Stored) << c.Typed;
        EXPECT_EQ(Nsl().EventDelay[Event::NetzStoeAL], refused ? 60 : 10) << c.Typed;
        EXPECT_EQ(Nsl().LineNo[Event::Weg1], 7) << "the other rows are stored";
    }
    configuration.Options.SysMsgLineNumbers = 0;
    TFrame_SysMeldg* page = Open(configuration);
    EXPECT_TRUE(page->LabelLineNsl->isHidden());
    EXPECT_TRUE(Row(Event::Nsl, Event::Weg1)->EditTextEvent->isHidden());
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

// Seeds each field with its own index, so the text in a row tells which position it reads. It then
// writes row numbers and checks that they land in the same positions. Line numbers and
// announcements go by the row index itself, codes and SMS texts by the two tables.
TEST_F(SysMeldEventTest, RowsMapTheirFieldsInTheThreeOrders) {
    // Row -> position of its message type code and of its SMS text.
    const int codeAt[Event::EventCount] = {0, 1, 2, 3, 4, 5, 9, 6, 8};
    // Row 2 uses the last text and each row after it sits one position lower: row 3 shows Text 2
    // and row 8 shows Text 7.
    const int textAt[Event::EventCount] = {0, 1, 8, 2, 3, 4, 5, 6, 7};
    Configuration configuration = AllEventsOn(MessageConfiguration());
    for (int k = 0; k < 10; ++k) {
        configuration.Image.SysMsgNslTable[0].MessageCode[k] = 0x10 + k;
    }
    for (int k = 0; k < Event::EventCount; ++k) {
        configuration.Image.SysMsgNslTable[0].LineNo[k] = 100 + k;
        SetText(configuration.Image.SysMsgSmsTable[0].EventText[k], "Text " + std::to_string(k));
        SetText(configuration.Image.SysMsgVoiceTable[0].Announcement[k], "Ansage " + std::to_string(k));
    }
    Open(configuration);
    for (int r = 0; r < Event::EventCount; ++r) {
        TFrame_SysMeldEvent* row = Row(Event::Nsl, r);
        EXPECT_EQ(row->objectName(), QString("Event%1").arg(r + 1));
        // Row 6 reads position 9, so the image holds hex 19 and the edit must show 19.
        EXPECT_EQ(row->EditEvMeldArt->text(), QString::number(0x10 + codeAt[r], 16).toUpper()) << r;
        EXPECT_EQ(row->EditTextEvent->text(), QString::number(100 + r)) << r;
        // Read as hex, rows 0 to 8 get 60 to 68. That stays below the limit of 80 and differs from
        // the seeded 10 to 19.
        row->EditEvMeldArt->setText(QString("6%1").arg(r));
    }
    Store();
    ASSERT_FALSE(form->StoreError);
    for (int r = 0; r < Event::EventCount; ++r) {
        EXPECT_EQ(Nsl().MessageCode[codeAt[r]], 0x60 + r) << r;
    }
    EXPECT_EQ(Nsl().MessageCode[7], 0x17) << "RReset belongs to no row";

    // Changing the tab stores the NSL rows once more, so they must still be acceptable at this
    // point.
    ClickTab(Event::Sms);
    for (int r = 0; r < Event::EventCount; ++r) {
        TFrame_SysMeldEvent* row = Row(Event::Sms, r);
        EXPECT_EQ(row->objectName(), QString("EventSms%1").arg(r + 1));
        EXPECT_EQ(row->EditTextEvent->text(), QString("Text %1").arg(textAt[r])) << r;
        row->EditTextEvent->setText(QString("Neu %1").arg(r));
    }
    Store();
    for (int r = 0; r < Event::EventCount; ++r) {
        EXPECT_EQ(TextOf(Sms().EventText[textAt[r]]), "Neu " + std::to_string(r)) << r;
    }

    ClickTab(Event::Voice);
    for (int r = 0; r < Event::EventCount; ++r) {
        EXPECT_EQ(Row(Event::Voice, r)->objectName(), QString("EventVo%1").arg(r + 1));
        EXPECT_EQ(Row(Event::Voice, r)->CoBoxVoiceEvent->currentText(), QString("Ansage %1").arg(r)) << r;
    }
    Store();
    ASSERT_FALSE(form->StoreError);
    // No file of this name was made. A name from the image is shown and stored again even when the
    // announcement folder lacks it.
    EXPECT_EQ(TextOf(Voice().Announcement[6]), "Ansage 6");
}

TEST_F(SysMeldEventTest, AnnouncementsAreListedOnceAndTestedByTheConversion) {
    MakeAnnouncement(Folder(), "Hallo");
    MakeAnnouncement(Folder(), "Alarm");
    // The extension is enough to get it into the list; that it cannot be converted shows only when
    // it is chosen.
    TempDir::WriteFile(Folder() / "Kaputt.wav", "RIFF\x10\0\0\0WAVEdata");
    Open(AllEventsOn(VoiceOnly(MessageConfiguration())));
    // The names come sorted and without extension after the entry for none, although Hallo was
    // made before Alarm. Indices 2 and 3 below are therefore Hallo and Kaputt.
    const QStringList listed{"-----", "Alarm", "Hallo", "Kaputt"};
    for (int r = 0; r < Event::EventCount; ++r) {
        EXPECT_EQ(Items(Row(Event::Voice, r)->CoBoxVoiceEvent), listed) << r;
    }
    ComboBox* announcement = Row(Event::Voice, Event::Weg2)->CoBoxVoiceEvent;
    EXPECT_EQ(announcement->currentText(), "-----");
    gui::TypeInto(announcement, "x");
    EXPECT_EQ(announcement->currentText(), "-----") << "typing is blocked";

    dialogs.Clear();
    Choose(announcement, 3);
    EXPECT_EQ(announcement->currentText(), "-----") << "a file the conversion refuses";
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("Kaputt: "));

    dialogs.Clear();
    Choose(announcement, 2);
    EXPECT_EQ(announcement->currentText(), "Hallo");
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(form->PVoiceRec->isVisible());
    EXPECT_EQ(std::filesystem::path(form->GlobalFkt->Player.FileName().toStdString()),
              Folder() / "Hallo.wav");
    EXPECT_FALSE(AnyPcmFile()) << "the test conversion writes nothing";
    // Empties the name in the image behind the page's back, so the comparison after the store
    // proves that the store took Hallo from the list.
    Voice().Announcement[1][0] = 0;
    Store();
    EXPECT_EQ(TextOf(Voice().Announcement[1]), "Hallo");

    page_.reset();
    EXPECT_FALSE(form->PVoiceRec->isVisible()) << "the player is hidden with the page";
}

TEST_F(SysMeldEventTest, AnnouncementNameWithAPathPlaysAndConvertsNothing) {
    MakeAnnouncement(Folder(), "Hallo");
    // This file exists where the name below points to, one level above the announcement folder. A
    // missing file can therefore not be the reason that nothing is played.
    MakeAnnouncement(dir.Path(), "Geheim");
    Configuration configuration = AllEventsOn(VoiceOnly(MessageConfiguration()));
    SetText(configuration.Image.SysMsgVoiceTable[0].Announcement[0], "../Geheim");
    SetText(configuration.Image.SysMsgVoiceTable[0].Announcement[1], "Hallo");
    Open(configuration);
    // Loads a good file into the player first. Its name is compared again later, to show that
    // entering the other list left the player alone.
    gui::MoveFocus(Row(Event::Voice, Event::Weg2)->CoBoxVoiceEvent);
    ASSERT_TRUE(form->PVoiceRec->isVisible()) << "entering a list prepares the player";
    const QString hallo = form->GlobalFkt->Player.FileName();
    EXPECT_EQ(std::filesystem::path(hallo.toStdString()), Folder() / "Hallo.wav");
    // Hidden by hand, so the check after entering the other list sees only what that entry does.
    form->PVoiceRec->hide();

    ComboBox* announcement = Row(Event::Voice, Event::Weg1)->CoBoxVoiceEvent;
    EXPECT_EQ(announcement->currentText(), "../Geheim");
    gui::MoveFocus(announcement);
    EXPECT_FALSE(form->PVoiceRec->isVisible());
    EXPECT_EQ(form->GlobalFkt->Player.FileName(), hallo);

    dialogs.Clear();
    // Calls the change handler directly, because the box already shows the name and choosing an
    // entry would bring a different one. The handler must put none in its place and leave no
    // converted file.
    Row(Event::Voice, Event::Weg1)->CoBoxVoiceEventChange();
    EXPECT_EQ(announcement->currentText(), "-----");
    EXPECT_FALSE(form->PVoiceRec->isVisible());
    EXPECT_FALSE(AnyPcmFile());
}

TEST_F(SysMeldEventTest, RevisionRowNeedsMaintenanceFunctionsAndTargets) {
    struct Case {
        int Maintenance;
        bool Targets;
        bool Enabled;
        bool Checked;
    };
    // Both conditions disable the row, but only the missing option takes away its check mark.
    // Without targets the mark stays, so the stored flag survives.
    const Case cases[] = {{0, true, false, false}, {1, true, true, true}, {1, false, false, true}};
    for (const Case& c : cases) {
        Configuration configuration = AllEventsOn(MessageConfiguration());
        configuration.Options.MaintenanceFunctions = c.Maintenance;
        // A target without a name is not offered, so emptying all names leaves the page with no
        // targets.
        if (!c.Targets) {
            for (NslTargetEntry& target : configuration.Image.NslTargetTable) {
                SetText(target.Name, "");
            }
        }
        TFrame_SysMeldg* page = Open(configuration);
        CheckBox* revision = Row(Event::Nsl, Event::Revision)->ChBoxEvent;
        EXPECT_EQ(revision->isEnabled(), c.Enabled) << c.Maintenance << c.Targets;
        EXPECT_EQ(revision->Checked(), c.Checked) << c.Maintenance << c.Targets;
        EXPECT_EQ(Row(Event::Nsl, Event::Weg1)->ChBoxEvent->isEnabled(), c.Targets);
        page->TransferData(0);
        EXPECT_EQ(revision->Checked(), c.Checked) << "after every load";
    }
    // Works on the page of the last case, with maintenance on and no targets: the disabled row
    // still writes its 1.
    Store();
    EXPECT_EQ(Nsl().EventEnabled[Event::Revision], 1);
    Open(AllEventsOn(MessageConfiguration()));
    // Changes the option under the open page, and the reload then clears the check mark. The flag
    // in the image goes to 0 with the store.
    form->WorkingOptionBlock.MaintenanceFunctions = 0;
    page_->TransferData(0);
    Store();
    EXPECT_EQ(Nsl().EventEnabled[Event::Revision], 0) << "the next store switches it off";
}

TEST_F(SysMeldEventTest, EventSwitchesFollowTypeAndSettings) {
    struct Case {
        const char* Name;
        int Type;
        int SubType;
        std::function<void(Configuration&)> Prepare;
        int Event;
        bool Enabled;
        bool Hidden;
    };
    const auto none = [](Configuration&) {};
    // A path that the type does not have hides the row, while a path or fault that is only
    // switched off leaves it in view but disabled. Type 2 with sub-type 4 has the LAN row enabled
    // with no preparation, which type 1 does not.
    const Case cases[] = {
        {"second path", 1, 0, none, Event::Weg2, true, false},
        {"no second path", 6, 0, none, Event::Weg2, false, true},
        {"LAN off", 1, 0, none, Event::Lan2, false, false},
        {"LAN on", 1, 0, [](Configuration& c) { c.Image.IpLanBlock.TcpActiv = 2; }, Event::Lan2, true, false},
        {"sub-type 4", 2, 4, none, Event::Lan2, true, false},
        {"no LAN row for GSM", 10, 0, none, Event::Lan2, false, true},
        {"power faults blocked", 1, 0, [](Configuration& c) { c.Image.SystemSettings.SpgStoer = 0; },
         Event::AkkuStoeAL, false, false},
        {"power faults", 1, 0, none, Event::NetzStoeAL, true, false},
    };
    for (const Case& c : cases) {
        Configuration configuration = MessageConfiguration(c.Type, c.SubType);
        c.Prepare(configuration);
        Open(configuration);
        TFrame_SysMeldEvent* row = Row(Event::Nsl, c.Event);
        EXPECT_EQ(row->ChBoxEvent->isEnabled(), c.Enabled) << c.Name;
        // isHidden tells whether the row itself was hidden; isVisible would also be false for a
        // row whose parent is not shown.
        EXPECT_EQ(row->isHidden(), c.Hidden) << c.Name;
    }
}

// Replaces the fixture's list of sections for the test below, which compares literal German
// captions and not texts looked up by key.
class SysMeldCaptionTest : public SysMeldEventTest {
protected:
    std::set<std::string> VerbatimSections() const override { return {"SysMeld", "MainForm"}; }
};

TEST_F(SysMeldCaptionTest, CaptionsNamePathsAndPanelInterfaces) {
    struct Case {
        int Type;
        int SubType;
        std::function<void(ConfigImage&)> Prepare;
        int Event;
        QString Caption;
    };
    const auto none = [](ConfigImage&) {};
    // PanelVariant counts only together with a COM function of 6, tried here on two different
    // ports. The last case sets variant 2 alone, and the caption stays that of S1.
    const Case cases[] = {
        {1, 0, none, Event::Weg1, "Störung ISDN"},
        {1, 0, none, Event::Weg2, "Störung GSM"},
        {3, 5, none, Event::Weg1, "Störung IP1"},
        {3, 5, none, Event::Lan2, "Störung IP2"},
        {1, 0, none, Event::S1Stoer, "Störung S1"},
        {1, 0, [](ConfigImage& i) { i.SystemFlagsTail.PanelInterface = 2; }, Event::S1Stoer,
         "Störung Zentrale"},
        {1, 0, [](ConfigImage& i) { i.SystemTypeWords.GmaVariant = 1; }, Event::S1Stoer,
         "Störung GMA-Schnittstelle"},
        {1, 0,
         [](ConfigImage& i) {
             i.SystemSettings.Com3Function = 6;
             i.SystemTypeWords.PanelVariant = 1;
         },
         Event::S1Stoer, "Störung Hager-Zentrale"},
        {1, 0,
         [](ConfigImage& i) {
             i.SystemSettings.Com2Function = 6;
             i.SystemTypeWords.PanelVariant = 2;
         },
         Event::S1Stoer, "Störung Daitem-Zentrale"},
        {1, 0, [](ConfigImage& i) { i.SystemTypeWords.PanelVariant = 2; }, Event::S1Stoer, "Störung S1"},
    };
    for (const Case& c : cases) {
        Configuration configuration = MessageConfiguration(c.Type, c.SubType);
        c.Prepare(configuration.Image);
        Open(configuration);
        EXPECT_EQ(Row(Event::Nsl, c.Event)->ChBoxEvent->text(), c.Caption) << c.Type << " " << c.Event;
        EXPECT_EQ(Row(Event::Voice, c.Event)->ChBoxEvent->text(), c.Caption) << c.Type << " " << c.Event;
    }
}

} // namespace
