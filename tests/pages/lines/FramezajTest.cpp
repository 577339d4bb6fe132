/*
 * Drives the lines page for a board in slot 1, its embedded parameter sub-page and the separate
 * measurement frame through their widgets, then compares what they show with the line records in
 * the working image. Opening a page loads the record, TransferData(1) writes the entries back and
 * TransferData(0) loads them again. A measurement runs through the page's MeasureState: 1 waits
 * for a resting level, 2 for an alarm level, 3 means a reply has come, and 0 is idle. Replies
 * enter through the form and land in fields of the open page, a timer tick of the frame displays
 * them, and ButtonBack carries them into the parameter entries. The page must therefore exist
 * before the frame is used, and both must be gone before the form is torn down.
 */
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "model/NewConfiguration.h"
#include "pages/lines/Framelinie.h"
#include "pages/lines/Framezaj_li_bma_para.h"
#include "pages/lines/Framezaj_messung.h"
#include "pages/lines/LinePages.h"
#include "shell/Form_neutral.h"
#include "shell/Globalfkt.h"
#include "tests/support/PageHarness.h"
#include "tests/support/QtWaitUntil.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// The board goes by two numbers that must not be exchanged: 39 is passed to the page's
// constructor, 5 is written into the slot and range tables.
constexpr int ZajKind = 39;
constexpr int ZajTypeCode = 5;
// The first line of the ZAJ board in slot 1 (lines 9 and 10).
constexpr int FirstLine = 8;

// A ZAJ board in slot 1. The program defaults are 14 mA (alarm) and 5 mA (idle), with the idle controls
// shown; the measurement texts are the shipped ones, so that their "%1" placeholders are filled.
class ZajTest : public PageHarness {
protected:
    // The log is switched on because HasTraceLine reads it. The 14 and 5 are also the values the
    // tests expect when an entry falls back after refused input or when a record holds zeros.
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=1\r\nWriteDirect=1\r\n"
               "[Sonderfunktion]\r\nZAJSchwellwertA=14\r\nZAJSchwellwertR=5\r\nZAJRuheFkt=1\r\n";
    }
    // Texts from sections outside this set appear as section and key, which is why expected
    // messages read like "Allg.MsgOnlyNumeric".
    std::set<std::string> VerbatimSections() const override { return {"LinieZAJMessPara"}; }

    void SetUp() override {
        // The base must run first, since the lines below already work on the form.
        PageHarness::SetUp();
        RegisterLinePages();
        SetLineDefaults(Image(), false);
        Image().BoardSlotTable[1].BoardType = ZajTypeCode;
        form->BoardRangeTable[0] = {1, 1, 8, 1, 2};
        form->BoardRangeTable[1] = {ZajTypeCode, 9, 10, 3, 4};
        // A line in use keeps its values when the page applies the board's defaults.
        Image().LineSmsTable[FirstLine].Mode = 1;
        // The first row's board function that shows the parameters.
        First().LineSelect = 1;
        // Copied last so that the reference equals the prepared image and differences can come
        // only from what a test does.
        form->ReferenceImage = Image();
    }
    void TearDown() override {
        // The interval is static and one test lowers it to 1, so it is put back here before
        // another test creates a frame.
        TFrameZAJ_Messung::TimerInterval = 1000;
        // The frame goes before the page whose results it shows, and the page before the base
        // tears down the form it was built on.
        frame.reset();
        page.reset();
        PageHarness::TearDown();
    }

    ConfigImage& Image() { return form->WorkingImage; }
    LineEntry& First() { return Image().LineTable[FirstLine]; }

    TFrame_Linie* Open(int kind = ZajKind) {
        // Emptied in a step of its own: with reset(new ...) alone, the new page would be
        // constructed while the old one still existed.
        page.reset();
        page.reset(new TFrame_Linie(form.get(), 1, kind, 0));
        // Replies reach the page through this pointer. It does not own the page, so it has to be
        // set again for every new one.
        form->LinesPage = page.get();
        page->show();
        QApplication::processEvents();
        return page.get();
    }
    TFrameZAJ_Line_BMA_Para* Para() const {
        return gui::Find<TFrameZAJ_Line_BMA_Para>(page.get(), "TFrameZAJ_Line_BMA_Para");
    }
    template <typename T> T* InPara(const char* name) const { return gui::Find<T>(Para(), name); }

    // The measurement sub-page as its host window shows it, over the open lines page.
    TFrameZAJ_Messung* Measurement() {
        // Call Open() first. The frame gets no page as an argument, yet its ticks and buttons work
        // on the state of the open one.
        frame = std::make_unique<TFrameZAJ_Messung>(nullptr);
        frame->show();
        return frame.get();
    }
    template <typename T> T* InFrame(const char* name) const { return gui::Find<T>(frame.get(), name); }
    QString Shown(const char* name) const { return InFrame<QLabel>(name)->text(); }

    // The device's reply to a measurement request: type 10, step, raw fine value, resistance, status.
    void Reply(std::vector<std::uint8_t> bytes) { form->ShowZajMeasurement(bytes); }

    // Reads the text straight from the shipped language file, so expected strings do not depend on
    // what the form has loaded.
    static QString Shipped(const char* key) {
        return QString::fromStdString(LanguageTexts(ShippedLanguageFile()).Text("LinieZAJMessPara", key));
    }
    static QString Fill(const char* key, const QString& value) { return Shipped(key).replace("%1", value); }

    // Looks for a part of a line in the whole log written so far, so "RuhePegel:7" would also
    // match a level of 70. A negative check covers everything the test has done up to that point.
    bool HasTraceLine(const std::string& text) const {
        std::istringstream log(TempDir::ReadFile(dir / "QX2Konf.log"));
        for (std::string line; std::getline(log, line);) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // A new PSTN configuration with a ZAJ board in slot 1.
    static Configuration NewZajConfiguration() {
        Configuration configuration;
        NewConfigurationChoice choice;
        choice.ConfigType = 6;
        choice.SystemName = "Zaj";
        // EXPECT is used because an ASSERT can only stand in a function that returns void. After a
        // failure the helper still returns the configuration.
        EXPECT_TRUE(BuildNewConfiguration(configuration.Image, configuration.Options, choice));
        // Set after the build, which fills the same image.
        configuration.Image.BoardSlotTable[1].BoardType = ZajTypeCode;
        return configuration;
    }
    // The lines page of the ZAJ board, as the main window opens it.
    void OpenLinesPage() {
        // Unlike Open(), this neither shows the page nor processes events, so checks on it must
        // not rely on real visibility. Callers release an earlier page before calling it again.
        page.reset(new TFrame_Linie(form.get(), 1, ZajKind, 0));
        form->LinesPage = page.get();
        // Switched on once the page has been built, so that the edits a test makes afterwards
        // count as changes.
        form->ChangeTracking = true;
    }
    // Both callers release the page first, because the working image is cleared underneath it. A
    // failed ASSERT leaves only this helper, and the calling test carries on.
    void SaveAndReopen() {
        const QString path = QString::fromStdString((dir / "Zaj.PSTN").string());
        ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path)) << Messages().join("|").toStdString();
        // Emptied between saving and opening, so that values found afterwards can only have come
        // from the file.
        Clear(form->WorkingImage);
        ASSERT_EQ(form->OpenConfigurationFile(path), 0) << Messages().join("|").toStdString();
    }

    // The test owns the page, while the form merely points to it through LinesPage.
    std::unique_ptr<TFrame_Linie> page;
    std::unique_ptr<TFrameZAJ_Messung> frame;
};

// Expected text when a threshold exceeds the limit of the chosen resistance. The spacing belongs
// to the comparison.
QString LimitMessage(int limit) {
    return "LinieBMAPara.MsgSchwelleError " + QString::number(limit) +
           " LinieBMAPara.LabelEinheit    LinieBMAPara.MsgSchwelleDefault";
}

TEST_F(ZajTest, ThresholdEditsKeepToTheLimitOfTheResistance) {
    struct Case {
        int Item; // 0 code 16, 1 code 0, 2 code 3
        const char* Edit;
        const char* Input;
        bool Pasted; // set as a paste would, past the key filter
        const char* Shown;
        QString Message;
    };
    // Item 1 allows up to 15, so 15 stays and 16 is refused; item 2 refuses 31 with a limit of 30,
    // and item 0 accepts 30. Refused input puts back the program default, 14 for alarm and 5 for
    // idle, with one message. An alarm value of 0 is raised to 1 without a message, while an idle
    // value of 0 is allowed.
    const Case cases[] = {
        {1, "EditWertAlarm", "15", false, "15", {}},
        {1, "EditWertAlarm", "16", false, "14", LimitMessage(15)},
        {0, "EditWertAlarm", "30", false, "30", {}},
        {2, "EditWertAlarm", "31", false, "14", LimitMessage(30)},
        {1, "EditWertRuhe", "16", false, "5", LimitMessage(15)},
        {1, "EditWertAlarm", "0", false, "1", {}},
        {1, "EditWertRuhe", "0", false, "0", {}},
        {1, "EditWertAlarm", "1x", true, "14", "Allg.MsgOnlyNumeric"},
        {1, "EditWertRuhe", "x", true, "5", "Allg.MsgOnlyNumeric"},
    };
    for (const Case& c : cases) {
        Open();
        InPara<ComboBox>("CoBoxWiderstand")->SetItemIndex(c.Item);
        // Drops whatever the setup has reported, so that the list compared below holds just the
        // messages of this edit.
        dialogs.Clear();
        Edit* edit = InPara<Edit>(c.Edit);
        if (c.Pasted) {
            edit->setText(c.Input);
        } else {
            gui::TypeInto(edit, c.Input);
        }
        EXPECT_EQ(edit->text(), c.Shown) << c.Edit << " " << c.Input;
        EXPECT_EQ(Messages(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message})
            << c.Edit << " " << c.Input;
        EXPECT_TRUE(form->Modified) << c.Input;
    }
    // A narrower resistance refuses the alarm value that the wider one allowed.
    Open();
    InPara<ComboBox>("CoBoxWiderstand")->SetItemIndex(0);
    gui::TypeInto(InPara<Edit>("EditWertAlarm"), "30");
    dialogs.Clear();
    // Choosing as a user does checks the value already entered against the new limit: 30 is above
    // 15, so the alarm entry returns to 14.
    gui::Choose(InPara<ComboBox>("CoBoxWiderstand"), 1);
    EXPECT_EQ(InPara<Edit>("EditWertAlarm")->text(), "14");
    EXPECT_EQ(Messages(), QStringList{LimitMessage(15)});
    // Typing letters does nothing.
    gui::TypeInto(InPara<Edit>("EditWertRuhe"), "ab");
    EXPECT_EQ(InPara<Edit>("EditWertRuhe")->text(), "5");
    EXPECT_TRUE(MissingKeys().empty());
}

// The alarm value must be strictly greater than 1.15 times the idle value: 10 is below 10.35 and
// refused, 11 passes, 23 against exactly 23 is refused, 24 passes. The last case shows that a
// hidden idle entry is checked as well. A refusal sets StoreError and reports, but both values are
// in the record all the same.
TEST_F(ZajTest, StoreRefusesAnIdleThresholdTooCloseToTheAlarmThresholdAndStillWritesIt) {
    struct Case {
        int Alarm;
        int Idle;
        bool IdleShown;
        bool Refused;
    };
    // 9 x 1.15 = 10.35; 20 x 1.15 = 23 exactly.
    const Case cases[] = {{10, 9, true, true},  {11, 9, true, false}, {23, 20, true, true},
                          {24, 20, true, false}, {10, 9, false, true}};
    for (const Case& c : cases) {
        // Set before the page is opened, because the visibility of the idle entry is checked on
        // the page built from it.
        form->Settings.ZajRuheFkt = c.IdleShown ? 1 : 0;
        Open();
        {
            // While tracking is paused the entries keep what they are given, even 23 and 24, which
            // exceed the 15 that one of the resistances allows. The block ends the pause before
            // the store.
            const ChangeTrackingPause pause;
            InPara<Edit>("EditWertAlarm")->setText(QString::number(c.Alarm));
            InPara<Edit>("EditWertRuhe")->setText(QString::number(c.Idle));
        }
        EXPECT_EQ(InPara<Edit>("EditWertRuhe")->isHidden(), !c.IdleShown);
        dialogs.Clear();
        page->TransferData(1);
        // Refused and accepted cases alternate, so a StoreError left standing from the case before
        // would show up here.
        EXPECT_EQ(form->StoreError, c.Refused) << c.Alarm << "/" << c.Idle;
        EXPECT_EQ(Messages().contains("LinieBMAPara.MsgSchwellError"), c.Refused) << c.Alarm << "/" << c.Idle;
        EXPECT_EQ(First().ZajA, c.Alarm);
        EXPECT_EQ(First().ZajB, c.Idle);
    }
}

TEST_F(ZajTest, LoadsTheRecordOrTheProgramDefaultsAndStoresTheResistanceCode) {
    struct Case {
        int Alarm, Idle, Code;
        const char* ShownAlarm;
        const char* ShownIdle;
        int Item;
        int StoredAlarm, StoredIdle, StoredCode;
    };
    // The list position is not the code: code 16 is item 0, code 0 is item 1 and code 3 is item 2.
    // A record of zeros shows the defaults 14 and 5, and storing then writes those into it. Code 7
    // is not in the list, so it shows item 0 and is stored as 16.
    const Case cases[] = {
        {0, 0, 0, "14", "5", 1, 14, 5, 0},    {12, 4, 16, "12", "4", 0, 12, 4, 16},
        {12, 4, 3, "12", "4", 2, 12, 4, 3},   {12, 4, 7, "12", "4", 0, 12, 4, 16},
    };
    for (const Case& c : cases) {
        First().ZajA = c.Alarm;
        First().ZajB = c.Idle;
        First().ZajMode = c.Code;
        Open();
        EXPECT_EQ(InPara<Edit>("EditWertAlarm")->text(), c.ShownAlarm) << c.Code;
        EXPECT_EQ(InPara<Edit>("EditWertRuhe")->text(), c.ShownIdle) << c.Code;
        EXPECT_EQ(InPara<ComboBox>("CoBoxWiderstand")->ItemIndex(), c.Item) << c.Code;
        page->TransferData(1);
        // The pairs used here pass the distance check: 5 x 1.15 = 5.75 is below 14, and 4 x 1.15 =
        // 4.6 is below 12.
        EXPECT_FALSE(form->StoreError) << Messages().join("|").toStdString();
        EXPECT_EQ(First().ZajA, c.StoredAlarm);
        EXPECT_EQ(First().ZajB, c.StoredIdle);
        EXPECT_EQ(First().ZajMode, c.StoredCode);
    }
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(ZajTest, ShownOnlyWhileTheFirstRowStandsOnTheSecondBoardFunction) {
    Open();
    EXPECT_FALSE(Para()->isHidden());
    EXPECT_EQ(Para()->geometry().topLeft(), QPoint(400, 43));
    // A choice in the row takes effect at once, without a store.
    gui::Choose(page->Row[0].CBoxLiFkt, 0);
    EXPECT_TRUE(Para()->isHidden());
    gui::Choose(page->Row[0].CBoxLiFkt, 1);
    EXPECT_FALSE(Para()->isHidden());
    First().LineSelect = 0;
    // With 0 the page is filled from the record, so the changed LineSelect has to hide the
    // sub-page just as a choice by the user does.
    page->TransferData(0);
    EXPECT_TRUE(Para()->isHidden());
}

TEST_F(ZajTest, OptionsSurviveASaveAndReopen) {
    Configuration configuration = NewZajConfiguration();
    configuration.Options.SmsChannelOn = 1;
    SetText(configuration.Image.SmsTargetTable[0].Name, "Handy");
    SetText(configuration.Image.SmsTargetTable[0].Number, "0171234");
    Load(configuration);
    // The range is read after this call and its board code is checked, so that the line index fits
    // the loaded configuration and not the ranges from SetUp.
    form->GlobalFkt->BuildNavigationTree();
    const BoardRange range = form->BoardRangeTable[1];
    ASSERT_EQ(range.BoardCode, ZajTypeCode);
    // FirstLine counts from 1, the line tables from 0.
    const int line = range.FirstLine - 1;
    // A line that sends a message is in use: it keeps its values and is written to the file.
    Image().LineSmsTable[line].Mode = 1;
    Image().LineSmsTable[line].Target[0] = 1;
    Image().LineTable[line].LineSelect = 1;
    OpenLinesPage();
    InPara<CheckBox>("ChBoxOption1")->SetChecked(false);
    InPara<CheckBox>("ChBoxOption2")->SetChecked(true);
    InPara<CheckBox>("ChBoxPuls")->SetChecked(true);
    InPara<CheckBox>("ChBoxPol")->SetChecked(true);
    page->TransferData(1);
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    page.reset();

    std::filesystem::copy_file(ShippedLanguageFile().parent_path() / "KorvelNG.fmt", dir / "KorvelNG.fmt");
    SaveAndReopen();
    // The stored sense differs between the flags: an unchecked ChBoxOption1 goes with ZajFlag3 =
    // 1, whereas the checked pulse and polarity boxes give 1 in the other two.
    EXPECT_EQ(Image().LineTable[line].ZajFlag3, 1);
    EXPECT_EQ(Image().LineTable[line].ZajFlag2, 1);
    EXPECT_EQ(Image().LineTable[line].ZajFlag1, 1);
    OpenLinesPage();
    EXPECT_FALSE(InPara<CheckBox>("ChBoxOption1")->Checked());
    // This box was checked before the save and is expected unchecked after reopening, while the
    // other three keep their state.
    EXPECT_FALSE(InPara<CheckBox>("ChBoxOption2")->Checked());
    EXPECT_TRUE(InPara<CheckBox>("ChBoxPuls")->Checked());
    EXPECT_TRUE(InPara<CheckBox>("ChBoxPol")->Checked());
}

// A first line that sends no message has no line record: its parameters still reach the file, come
// back, and opening the page again keeps them.
TEST_F(ZajTest, ParametersOfAFirstLineWithoutMessagesSurviveASaveAndReopen) {
    Configuration configuration = NewZajConfiguration();
    configuration.Options.SmsChannelOn = 0;
    Load(configuration);
    form->GlobalFkt->BuildNavigationTree();
    const int line = form->BoardRangeTable[1].FirstLine - 1;
    Image().LineTable[line].LineSelect = 1;
    OpenLinesPage();
    // isVisibleTo asks whether the sub-page would appear if the page were shown, which
    // OpenLinesPage does not do.
    ASSERT_TRUE(Para()->isVisibleTo(page.get()));
    // Chosen before the thresholds, since 20 would be above the limit of 15 that item 1 sets. With
    // item 2 it is within 30, and 8 x 1.15 = 9.2 leaves enough distance for the store to be
    // accepted.
    InPara<ComboBox>("CoBoxWiderstand")->SetItemIndex(2);
    InPara<Edit>("EditWertAlarm")->setText("20");
    InPara<Edit>("EditWertRuhe")->setText("8");
    InPara<CheckBox>("ChBoxOption1")->SetChecked(false);
    InPara<CheckBox>("ChBoxPuls")->SetChecked(true);
    InPara<CheckBox>("ChBoxPol")->SetChecked(true);
    page->TransferData(1);
    ASSERT_FALSE(form->StoreError) << Messages().join("|").toStdString();
    page.reset();
    OpenLinesPage();
    EXPECT_EQ(InPara<Edit>("EditWertAlarm")->text(), "20") << "opening the page again keeps the values";
    page.reset();

    SaveAndReopen();
    const LineEntry& read = Image().LineTable[line];
    EXPECT_EQ(read.ZajA, 20);
    EXPECT_EQ(read.ZajB, 8);
    // Item 2 of the list comes back as code 3: the record holds the code, not the position.
    EXPECT_EQ(read.ZajMode, 3);
    EXPECT_EQ(read.ZajFlag3, 1);
    EXPECT_EQ(read.ZajFlag2, 1);
    EXPECT_EQ(read.ZajFlag1, 1);
    OpenLinesPage();
    EXPECT_EQ(InPara<ComboBox>("CoBoxWiderstand")->ItemIndex(), 2);
    EXPECT_EQ(InPara<Edit>("EditWertAlarm")->text(), "20");
    EXPECT_EQ(InPara<Edit>("EditWertRuhe")->text(), "8");
    EXPECT_FALSE(InPara<CheckBox>("ChBoxOption1")->Checked());
    EXPECT_TRUE(InPara<CheckBox>("ChBoxPuls")->Checked());
    EXPECT_TRUE(InPara<CheckBox>("ChBoxPol")->Checked());
}

TEST_F(ZajTest, MeasurementButtonOpensTheMeasurementHostWithTheResultCleared) {
    Open();
    // Values other than 0 are planted so that the zeros expected later prove that the button
    // cleared them.
    page->RestLevel = 7;
    page->MeasuredResistance = 1;
    bool openWhileShown = false;
    bool hosted = false;
    // Must be registered before the click, because the click does not return until the modal
    // window has been closed, and this handler is what closes it.
    gui::WhenModal([&](QWidget* modal) {
        openWhileShown = form->ZajMeasurementOpen;
        auto* host = dynamic_cast<TFormNeutral*>(modal);
        hosted = host != nullptr && dynamic_cast<TFrameZAJ_Messung*>(host->Hosted()) != nullptr;
        modal->close();
    });
    InPara<QPushButton>("ButtonMess")->click();
    EXPECT_TRUE(openWhileShown);
    EXPECT_TRUE(hosted);
    EXPECT_FALSE(form->ZajMeasurementOpen);
    EXPECT_EQ(page->RestLevel, 0);
    EXPECT_EQ(page->MeasuredResistance, 0);
    // A refused store keeps it closed.
    page->RestLevel = 7;
    // With the error already set, the click must stop before it clears the results, so the planted
    // 7 survives. No handler waits to close a window this time.
    form->StoreError = true;
    InPara<QPushButton>("ButtonMess")->click();
    EXPECT_EQ(page->RestLevel, 7);
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(ZajTest, RepliesAreTakenOnlyByTheShownLinesPageWhileAMeasurementIsMarked) {
    Open();
    // Resting level: step, mapped fine value and status, and the trace line.
    page->MeasureState = 1;
    // Level 7, raw fine value 10 mapped to 6, resistance 1, status 3. For a resting measurement
    // the resistance byte is not taken over, so MeasuredResistance stays 0.
    Reply({10, 7, 10, 1, 3});
    EXPECT_EQ(page->MeasureState, 3);
    EXPECT_EQ(page->RestLevel, 7);
    EXPECT_EQ(page->RestFine, 6);
    EXPECT_EQ(page->MeasureStatus, 3);
    EXPECT_EQ(page->MeasuredResistance, 0);
    EXPECT_TRUE(HasTraceLine("RuhePegel:7"));
    // Alarm level with the resistance; a code past the resistance list is no value.
    struct Case {
        std::uint8_t Code;
        int Resistance;
    };
    // Codes 0 and 1 are kept as they are; 2 and 200 lie past the list and become 255, the mark for
    // no value.
    for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{2, 255}, Case{200, 255}}) {
        page->MeasureState = 2;
        Reply({10, 18, 3, c.Code, 0});
        EXPECT_EQ(page->AlarmLevel, 18);
        EXPECT_EQ(page->AlarmFine, 2);
        EXPECT_EQ(page->MeasuredResistance, c.Resistance) << int(c.Code);
    }
    EXPECT_TRUE(HasTraceLine("AlarmPegel:18"));
    // Without a measurement marked only the state changes.
    for (int state : {0, 3}) {
        page->MeasureState = state;
        Reply({10, 9, 1, 0, 0});
        EXPECT_EQ(page->MeasureState, 3);
        EXPECT_EQ(page->RestLevel, 7);
        EXPECT_EQ(page->AlarmLevel, 18);
    }
    EXPECT_FALSE(HasTraceLine("RuhePegel:9"));
    EXPECT_FALSE(HasTraceLine("AlarmPegel:9"));
    // A short reply and a reply with no lines page shown are dropped.
    page->MeasureState = 1;
    // One byte short of the five a reply needs, so not even the state moves.
    Reply({10, 9, 1, 0});
    EXPECT_EQ(page->MeasureState, 1);
    form->LinesPage = nullptr;
    Reply({10, 9, 1, 0, 0});
    EXPECT_EQ(page->MeasureState, 1);
    EXPECT_EQ(page->RestLevel, 7);
}

TEST_F(ZajTest, FineValueMap) {
    // Raw values 0 to 15 fold onto steps 0 to 9, so neighbours can share a step, such as 8 and 9,
    // which both give 5. Anything outside that range gives 0, which cannot be told apart from a
    // raw 0.
    const std::pair<int, int> map[] = {{0, 0},  {1, 1},  {2, 1},  {3, 2},  {4, 3},  {5, 3},  {6, 4},
                                       {7, 4},  {8, 5},  {9, 5},  {10, 6}, {11, 7}, {12, 7}, {13, 8},
                                       {14, 8}, {15, 9}, {16, 0}, {99, 0}, {255, 0}, {-1, 0}};
    for (const auto& [raw, step] : map) {
        EXPECT_EQ(TFrame_Linie::MapMeasurementFine(raw), step) << raw;
    }
}

TEST_F(ZajTest, ResultsShowTheLevelsResistanceAndPulse) {
    const QString rest = Shipped("LabelRuheSpg") + ": ";
    const QString alarm = Shipped("LabelAlarmSpg") + ": ";
    const QString notOk = Shipped("StrLabelNotOk");
    // First is the label with the measured value as level and fine step, Second the label of the
    // same name with "1" appended, which shows the whole number derived from it: 18.4 gives 16,
    // 1.6 gives 1, and 1.5 gives 0 with the text for the minimum. Levels 0 and 255 count as not
    // usable in both labels. With status 2 the pulse text takes the place of the resting value in
    // the first label.
    struct Case {
        const char* Button;
        std::vector<std::uint8_t> Reply;
        const char* Label;
        QString First;
        QString Second;
    };
    // Raw fine 9 maps to 5, raw 10 to 6.
    const Case cases[] = {
        {"ButtonRuheSpg", {10, 1, 9, 0, 0}, "LabelPegelRuhe", rest + Fill("StrLabelPegelRuhe", "1.5"),
         rest + Fill("StrLabelPegelRuheMin", "0")},
        {"ButtonRuheSpg", {10, 1, 10, 0, 0}, "LabelPegelRuhe", rest + Fill("StrLabelPegelRuhe", "1.6"),
         rest + Fill("StrLabelPegelRuhe", "1")},
        {"ButtonRuheSpg", {10, 255, 9, 0, 0}, "LabelPegelRuhe", rest + notOk, rest + notOk},
        {"ButtonRuheSpg", {10, 0, 0, 0, 0}, "LabelPegelRuhe", rest + notOk, rest + notOk},
        {"ButtonRuheSpg", {10, 5, 1, 0, 2}, "LabelPegelRuhe", Shipped("StrPulsTxtNeg"),
         rest + Fill("StrLabelPegelRuhe", "1")},
        {"ButtonAlarmSpg", {10, 18, 6, 1, 0}, "LabelPegelAlarm", alarm + Fill("StrLabelPegelAlarm", "18.4"),
         alarm + Fill("StrLabelPegelAlarm", "16")},
        {"ButtonAlarmSpg", {10, 255, 6, 1, 0}, "LabelPegelAlarm", alarm + notOk, alarm + notOk},
    };
    for (const Case& c : cases) {
        Open();
        Measurement();
        // The answer has to be queued before the click, which asks the question and needs a reply
        // to go on.
        dialogs.AnswerMessage(MsgResult::Yes);
        InFrame<QPushButton>(c.Button)->click();
        // Marks the measurement as the device's acknowledgement would, since Reply() ignores the
        // levels unless the state is 1 or 2.
        page->MeasureState = c.Button == std::string("ButtonRuheSpg") ? 1 : 2;
        Reply(c.Reply);
        // Called directly rather than waiting for the timer. This tick finds state 3, shows the
        // result, stops the timer and returns the state to 0.
        frame->TimerZAJTimer();
        EXPECT_FALSE(frame->TimerZAJ->isActive());
        EXPECT_EQ(page->MeasureState, 0);
        EXPECT_FALSE(InFrame<QFrame>("PanelErg")->isHidden());
        EXPECT_TRUE(InFrame<QLabel>("LabelNoMessung")->isHidden());
        EXPECT_EQ(Shown(c.Label), c.First) << c.Label << " " << int(c.Reply[1]);
        EXPECT_EQ(Shown((std::string(c.Label) + "1").c_str()), c.Second) << c.Label << " " << int(c.Reply[1]);
    }
    // Pulse flags and resistance class; values outside the lists leave the labels as they were.
    struct Pulse {
        int Flags;
        int Resistance;
        QString Pulse;
        QString Resistance_;
    };
    const QString pulse = Shipped("StrLabelPulsePol");
    const QString resistance = Shipped("StrLabelWiderst");
    const QString classes[] = {Text("LinieBMAPara", "WiderStandWert1"), Text("LinieBMAPara", "WiderStandWert2")};
    // The two low bits of the flags each select one of two texts: 3 gives StrPuls4 and StrPuls2, 0
    // gives StrPuls3 and StrPuls1. The value 255 is not read as bits, and resistance 2 lies beyond
    // the two classes, so those labels keep their bare captions.
    const Pulse pulses[] = {
        {3, 0, pulse + ": " + Shipped("StrPuls4") + "  " + Shipped("StrPuls2"), resistance + ": " + classes[0]},
        {0, 1, pulse + ": " + Shipped("StrPuls3") + "  " + Shipped("StrPuls1"), resistance + ": " + classes[1]},
        {255, 2, pulse + ":", resistance + ":"},
        {255, 255, pulse + ":", resistance + ":"},
    };
    for (const Pulse& p : pulses) {
        Open();
        Measurement();
        dialogs.AnswerMessage(MsgResult::No);
        InFrame<QPushButton>("ButtonRuheSpg")->click();
        // State 3 makes the next tick treat the fields set below as a finished result, although
        // the question was answered with No.
        page->MeasureState = 3;
        page->RestLevel = 4;
        page->MeasureStatus = p.Flags;
        page->MeasuredResistance = p.Resistance;
        frame->TimerZAJTimer();
        for (const char* label : {"LabelPulse", "LabelPulse1"}) {
            EXPECT_EQ(Shown(label), p.Pulse) << p.Flags;
        }
        for (const char* label : {"LabelWiderSt", "LabelWiderSt1"}) {
            EXPECT_EQ(Shown(label), p.Resistance_) << p.Resistance;
        }
    }
    EXPECT_TRUE(MissingKeys().empty());
}

TEST_F(ZajTest, AnsweringNoStartsNothingAndTheDisplayStaysIdle) {
    Open();
    Measurement();
    dialogs.AnswerMessage(MsgResult::No);
    InFrame<QPushButton>("ButtonAlarmSpg")->click();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text, Shipped("MsgTxtAlarm"));
    EXPECT_EQ(dialogs.Shown()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.Shown()[0].icon, MsgIcon::Question);
    // The timer runs even after a No; the tick that follows finds state 0 and shows the idle
    // display.
    EXPECT_TRUE(frame->TimerZAJ->isActive());
    frame->TimerZAJTimer();
    EXPECT_EQ(page->MeasureState, 0);
    EXPECT_TRUE(InFrame<QProgressBar>("ProgressZAJ")->isHidden());
    EXPECT_FALSE(InFrame<QLabel>("LabelNoMessung")->isHidden());
    EXPECT_TRUE(InFrame<QFrame>("PanelErg")->isHidden());
    EXPECT_TRUE(InFrame<QPushButton>("ButtonAlarmSpg")->isEnabled());
    EXPECT_TRUE(InFrame<QPushButton>("ButtonRuheSpg")->isEnabled());
}

TEST_F(ZajTest, NoResultWithin120TicksEndsTheWait) {
    // Set before the frame is created, so that the one tick left to the real timer comes quickly.
    // At the usual 1000 the full wait of 120 ticks lasts two minutes.
    TFrameZAJ_Messung::TimerInterval = 1;
    Open();
    Measurement();
    dialogs.AnswerMessage(MsgResult::Yes);
    InFrame<QPushButton>("ButtonAlarmSpg")->click();
    // Stopped so that the ticks are counted by the loop alone.
    frame->TimerZAJ->stop();
    page->MeasureState = 2; // the device acknowledged the request
    // Makes 119 calls, one fewer than the limit, so the wait must still be running: the bar stands
    // at 119, one second is left and the buttons stay locked.
    for (int tick = 1; tick < TFrameZAJ_Messung::WaitTicks; ++tick) {
        frame->TimerZAJTimer();
    }
    EXPECT_EQ(InFrame<QProgressBar>("ProgressZAJ")->value(), 119);
    EXPECT_FALSE(InFrame<QProgressBar>("ProgressZAJ")->isHidden());
    EXPECT_EQ(Shown("LabelSek"), Fill("LabelSek", "1"));
    EXPECT_FALSE(InFrame<QPushButton>("ButtonAlarmSpg")->isEnabled());
    EXPECT_EQ(page->MeasureState, 2);
    dialogs.Clear();
    // The last tick comes from the timer.
    frame->TimerZAJ->start();
    ASSERT_TRUE(WaitProcessingEvents([&] { return !frame->TimerZAJ->isActive(); }));
    EXPECT_EQ(InFrame<QProgressBar>("ProgressZAJ")->value(), 120);
    EXPECT_TRUE(InFrame<QProgressBar>("ProgressZAJ")->isHidden());
    EXPECT_EQ(Messages(), QStringList{Shipped("MsgTxtMeßError")});
    EXPECT_EQ(page->MeasureState, 0);
    for (const char* button : {"ButtonAlarmSpg", "ButtonRuheSpg"}) {
        EXPECT_TRUE(InFrame<QPushButton>(button)->isEnabled()) << button;
    }
    // A new measurement waits the full time again.
    dialogs.AnswerMessage(MsgResult::Yes);
    InFrame<QPushButton>("ButtonAlarmSpg")->click();
    frame->TimerZAJ->stop();
    page->MeasureState = 2;
    frame->TimerZAJTimer();
    // A value of 1 after a single tick shows that the count began again at 0 and did not continue
    // from 120.
    EXPECT_EQ(InFrame<QProgressBar>("ProgressZAJ")->value(), 1);
    EXPECT_EQ(page->MeasureState, 2);
}

TEST_F(ZajTest, TakeOverWritesTheMeasuredValuesIntoTheParameters) {
    // Levels are turned into whole thresholds, 7.2 into 6 and 18.4 into 16, while a level of 0 or
    // 255 leaves the loaded 4 or 12 alone. Resistance 0 selects item 1, 1 selects item 2, and 255
    // keeps item 0. In the status, 1 stands for pulse and 2 for polarity; 255 sets neither.
    struct Case {
        int RestLevel, RestFine, AlarmLevel, AlarmFine, Resistance, Status;
        const char* Idle;
        const char* Alarm;
        int Item;
        bool Polarity, Pulse;
    };
    // The record loads idle 4, alarm 12, resistance item 0, polarity and pulse off.
    const Case cases[] = {
        {7, 2, 18, 4, 1, 1, "6", "16", 2, false, true},
        {255, 3, 0, 0, 0, 2, "4", "12", 1, true, false},
        {0, 0, 25, 1, 255, 255, "4", "22", 0, false, false},
    };
    for (const Case& c : cases) {
        // Written afresh for every case, so that each page loads the same starting values.
        First().ZajA = 12;
        First().ZajB = 4;
        First().ZajMode = 16;
        First().ZajFlag1 = First().ZajFlag2 = 0;
        First().LineSelect = 1;
        Open();
        // Cleared after opening, so that the flag checked below can only come from the take-over.
        form->Modified = false;
        Measurement();
        page->RestLevel = c.RestLevel;
        page->RestFine = c.RestFine;
        page->AlarmLevel = c.AlarmLevel;
        page->AlarmFine = c.AlarmFine;
        page->MeasuredResistance = c.Resistance;
        page->MeasureStatus = c.Status;
        page->MeasureState = 3;
        frame->TimerZAJTimer();
        dialogs.Clear();
        InFrame<QPushButton>("ButtonBack")->click();
        // The button locks itself once the values have been taken over.
        EXPECT_FALSE(InFrame<QPushButton>("ButtonBack")->isEnabled());
        EXPECT_EQ(Messages(), QStringList{Shipped("MsgTxtDatenGespeichert")});
        EXPECT_TRUE(form->Modified);
        EXPECT_EQ(InPara<Edit>("EditWertRuhe")->text(), c.Idle) << c.RestLevel;
        EXPECT_EQ(InPara<Edit>("EditWertAlarm")->text(), c.Alarm) << c.AlarmLevel;
        EXPECT_EQ(InPara<ComboBox>("CoBoxWiderstand")->ItemIndex(), c.Item) << c.Resistance;
        EXPECT_EQ(InPara<CheckBox>("ChBoxPol")->Checked(), c.Polarity) << c.Status;
        EXPECT_EQ(InPara<CheckBox>("ChBoxPuls")->Checked(), c.Pulse) << c.Status;
    }
    // Without a ZAJ page the take-over only marks the configuration modified.
    Image().BoardSlotTable[1].BoardType = 1;
    // An eight-line board of type 1 replaces the one in slot 1, so the page opened next has no
    // parameter sub-page.
    form->BoardRangeTable[1] = {1, 9, 16, 3, 4};
    Open(25);
    form->Modified = false;
    page->MeasuredResistance = 1;
    // Called directly on the page. ZajParameterPage is null here, so the call must cope with that
    // and still set Modified.
    page->ApplyZajMeasurement();
    EXPECT_TRUE(form->Modified);
    EXPECT_EQ(page->ZajParameterPage, nullptr);
}

} // namespace
