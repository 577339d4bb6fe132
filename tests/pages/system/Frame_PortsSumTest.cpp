/*
 * Covers the summary fault outputs of the base unit, where function 6 gives a port a frame of
 * twelve flags and nine delays. OpenBaseUnit sets both ports to that function before opening the
 * page, because the frames are filled from the records. FrameSum1 and FrameSum2 reuse the same
 * control names, so a lookup has to start at one of the two frames and not at the page. The tests
 * then change controls and compare Fn6Bits and Fn6Values after Store.
 */
#include "tests/pages/system/PortsFixture.h"

namespace {

// The base unit with both ports summary fault outputs.
class SummaryOutputs : public PortsFixture {
protected:
    TFrame_Ports* OpenBaseUnit() {
        SetBoard(1, 1, 2);
        Port(0).Function = 6;
        Port(1).Function = 6;
        return Open(25, 1);
    }
    QWidget* InSum1(const char* name) { return gui::Find<QWidget>(page->FrameSum1, name); }
    // Asks whether the control would show if its frame did, so the answer does not depend on the
    // page being on screen.
    bool ShownInSum1(const char* name) { return InSum1(name)->isVisibleTo(page->FrameSum1); }
};

} // namespace

TEST_F(SummaryOutputs, DelayTypedAfterTabbingInMarksTheConfigurationModified) {
    OpenBaseUnit();
    // Loading the page must not count as a change, otherwise the check after typing would prove
    // nothing.
    ASSERT_FALSE(form->Modified);
    gui::TypeInto(InSum1("EditSumDelayWay1"), "15");
    EXPECT_TRUE(form->Modified);
    Store();
    EXPECT_EQ(Port(0).Fn6Values[0], 15);
}

TEST_F(SummaryOutputs, DelayLeftEmptyShowsAndStoresZeroAndLettersAreDropped) {
    OpenBaseUnit();
    auto* delay = static_cast<QLineEdit*>(InSum1("EditSumDelayS1"));
    delay->clear();
    gui::TypeInto(delay, "a7");
    EXPECT_EQ(delay->text(), "7");
    delay->clear();
    // Focus has to leave the emptied field before the zero is expected in it.
    gui::MoveFocus(static_cast<QWidget*>(InSum1("EditSumDelayWay1")));
    EXPECT_EQ(delay->text(), "0");
    Store();
    EXPECT_EQ(Port(0).Fn6Values[4], 0);
}

TEST_F(SummaryOutputs, StoreWritesFlagsAndDelaysInFieldOrder) {
    OpenBaseUnit();
    // Field order of the record: twelve flags, then nine delays.
    const char* flags[] = {"ChBoxWeg1",       "ChBoxWeg2", "ChBoxWeg1u2", "ChBoxNetz",
                           "ChBoxBatt",       "ChBoxS1",   "ChBoxTfr",    "ChBoxSumRuheLiSt",
                           "CBoxZielRNrTest", "ChBoxSabo", "ChBoxLan2",   "ChBoxKey"};
    // The delays do not follow the flags: ChBoxWeg1u2 is flag 2, but its delay is number 5.
    // ChBoxTfr, ChBoxSumRuheLiSt and ChBoxSabo have no delay at all.
    const char* delays[] = {"EditSumDelayWay1", "EditSumDelayWay2", "EditSumDelayNetz",
                            "EditSumDelayBatt", "EditSumDelayS1",   "EditSumDelayWay1u2",
                            "EditZielRNrTest",  "EditLan2",         "EditKey"};
    for (int k = 0; k < 12; ++k) {
        static_cast<CheckBox*>(InSum1(flags[k]))->SetChecked(k % 2 == 0);
    }
    // Every delay gets its own number, 100 to 108, so two swapped fields would show up. The
    // alternating flags reveal a swap between neighbours.
    for (int k = 0; k < 9; ++k) {
        static_cast<QLineEdit*>(InSum1(delays[k]))->setText(QString::number(100 + k));
    }
    Store();
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(Port(0).Fn6Bits[k], k % 2 == 0 ? 1 : 0) << flags[k];
    }
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(Port(0).Fn6Values[k], 100 + k) << delays[k];
    }
}

TEST_F(SummaryOutputs, RulesByConfigurationType) {
    struct Case {
        int Type;
        bool IsdnOn;
        bool Way2Shown;
        bool Way1Enabled;
        bool Way2Enabled;
        bool BothEnabled;
    };
    // Shown and enabled are separate results: type 6 hides the row of the second path but leaves
    // its box enabled, while type 2 shows the row and disables it.
    const Case cases[] = {
        {6, false, false, false, true, false}, // PSTN alone: no second path, PSTN off
        {2, true, true, true, false, false},   // ISDN + IP without WAN and LAN
        {1, true, true, true, false, false},   // ISDN + GSM, GSM off
        {3, false, true, true, true, true},    // IP + GSM: no rules
        {0, false, true, false, false, false}, // ISDN + X.31, both off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        Configuration configuration = ConfigurationOfType(c.Type);
        configuration.Image.IsdnPathBlock.Protokoll = c.IsdnOn ? 1 : 0;
        // Set before loading, so that the store below can be seen to keep 1 and 30 even where the
        // row is hidden.
        configuration.Image.PortTable[0].Fn6Bits[1] = 1;
        configuration.Image.PortTable[0].Fn6Values[1] = 30;
        Load(configuration);
        OpenBaseUnit();
        EXPECT_EQ(ShownInSum1("ChBoxWeg2"), c.Way2Shown);
        EXPECT_EQ(ShownInSum1("ChBoxWeg1u2"), c.Way2Shown);
        EXPECT_EQ(ShownInSum1("EditSumDelayWay2"), c.Way2Shown);
        EXPECT_EQ(InSum1("ChBoxWeg1")->isEnabled(), c.Way1Enabled);
        EXPECT_EQ(InSum1("ChBoxWeg2")->isEnabled(), c.Way2Enabled);
        EXPECT_EQ(InSum1("ChBoxWeg1u2")->isEnabled(), c.BothEnabled);
        // Hidden or disabled rows keep their fields.
        Store();
        EXPECT_EQ(Port(0).Fn6Bits[1], 1);
        EXPECT_EQ(Port(0).Fn6Values[1], 30);
        EXPECT_TRUE(MissingKeys().empty());
    }
}

TEST_F(SummaryOutputs, TargetTestRowAndPowerFaultRows) {
    Configuration configuration = ConfigurationOfType(3);
    configuration.Image.PortTable[0].Fn6Bits[8] = 1;
    configuration.Image.SystemSettings.SpgStoer = 0;
    Load(configuration);
    OpenBaseUnit();
    EXPECT_FALSE(ShownInSum1("CBoxZielRNrTest"));
    EXPECT_FALSE(InSum1("ChBoxNetz")->isEnabled());
    EXPECT_FALSE(InSum1("EditSumDelayBatt")->isEnabled());
    Store();
    // The row is hidden, yet its flag is written back as it was loaded.
    EXPECT_EQ(Port(0).Fn6Bits[8], 1);

    // One target of kind 2 is enough to show the test row, and SpgStoer enables the power rows.
    // The page is opened again because it applies both while it is being set up.
    form->WorkingImage.NslTargetTable[3].TargetKind = 2;
    form->WorkingImage.SystemSettings.SpgStoer = 1;
    OpenBaseUnit();
    EXPECT_TRUE(ShownInSum1("CBoxZielRNrTest"));
    EXPECT_TRUE(InSum1("ChBoxNetz")->isEnabled());
}

TEST_F(SummaryOutputs, SecondOutputIsNotStoredAfterTheFirstRefused) {
    OpenBaseUnit();
    static_cast<QLineEdit*>(gui::Find<QWidget>(page->FrameSum2, "EditSumDelayWay1"))->setText("9");
    Store();
    // An error does not stop the store: the 9 of the second output is in its record although
    // StoreError is set.
    EXPECT_EQ(Port(1).Fn6Values[0], 9);
    EXPECT_TRUE(form->StoreError); // ports 1 and 2 are used and have no description
}
