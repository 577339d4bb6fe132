/*
 * Checks the port pages of boards whose kind fixes what their ports do: acknowledgement outputs
 * (kinds 30 and 31), the fire panel (39) and the alarm outputs of kind 27. A test fills the port
 * records and the board range first, since Open loads the controls from them, then works the
 * controls, calls Store and compares the records. Board ranges count ports from 1 and Port()
 * counts records from 0, so port 17 is Port(16).
 */
#include "tests/pages/system/PortsFixture.h"

namespace {

// Expected texts are the text keys themselves: Ports("TxtBMA") + " 2" is "Ports.TxtBMA 2".
QString Ports(const char* key) {
    return QString("Ports.") + key;
}

class FixedRolePorts : public PortsFixture {
protected:
    // A MIW board in slot 3 with its lines from 1 and its ports from 17; the acknowledgement mode of
    // the lines of its acknowledgement ports.
    TFrame_Ports* OpenMiw(int kind, int ackMode) {
        form->BoardRangeTable[3].FirstLine = 1;
        // The three possible ports belong to lines three apart, records 0, 3 and 6. Kind 30 has
        // just port 17, and the other kind opened here, 31, has ports 17 to 19.
        for (int line : {0, 3, 6}) {
            form->WorkingImage.LineTable[line].LineSelect = ackMode;
        }
        SetBoard(3, 17, kind == 30 ? 17 : 19);
        return Open(kind, 3);
    }
    QLineEdit* EditOf(const QString& name) { return Control<QLineEdit>(name); }
};

} // namespace

TEST_F(FixedRolePorts, AcknowledgementTimesZeroShowTheDefaultsAndPositiveStoresZero) {
    Port(16).Fn7Mode = 1;
    SetName(Port(16), "Quittung");
    OpenMiw(30, 1);
    EXPECT_TRUE(Control<QRadioButton>("RButtonNeg")->isChecked());
    // The record holds 0 for both times; the page shows 2 and 240 in their place.
    EXPECT_EQ(EditOf("EditTimeQuittPortPos")->text(), "2");
    EXPECT_EQ(EditOf("EditTimeQuittPortNeg")->text(), "240");
    EXPECT_FALSE(Shown("EditPortBez2"));

    // The positive mode has no times, so the store writes zeros and not the defaults that were on
    // screen. Function 7 and board type 11 come from the board kind, as the test never sets them.
    Control<QRadioButton>("RButtonPos")->setChecked(true);
    EXPECT_FALSE(Shown("EditTimeQuittPortPos"));
    EXPECT_FALSE(Shown("EditTimeQuittPortNeg"));
    Store();
    EXPECT_EQ(Port(16).Function, 7);
    EXPECT_EQ(Port(16).Fn7Mode, 0);
    EXPECT_EQ(Port(16).Time, 0);
    EXPECT_EQ(Port(16).Fn7Value, 0);
    EXPECT_EQ(Port(16).BoardType, 11);
    EXPECT_FALSE(form->StoreError);
}

TEST_F(FixedRolePorts, PortOfALineWithoutAcknowledgementKeepsItsPanelDisabledAndUnloaded) {
    Port(16).Fn7Mode = 1;
    Port(16).Time = 5;
    Port(16).Fn7Value = 50;
    OpenMiw(30, 0);
    EXPECT_FALSE(Control<QWidget>("PanelQuittPort")->isEnabled());
    EXPECT_FALSE(EditOf("EditPortBez1")->isEnabled());
    // The stored 5 must not appear: a disabled panel is not loaded from its record.
    EXPECT_NE(EditOf("EditTimeQuittPortPos")->text(), "5");
    EXPECT_FALSE(Control<QRadioButton>("RButtonNeg")->isChecked());
}

TEST_F(FixedRolePorts, EmptyPositiveTimeOfTheSecondPanelTakesItsDefaultAlone) {
    for (int r = 16; r < 19; ++r) {
        Port(r).Fn7Mode = 1;
        Port(r).Time = 4;
        Port(r).Fn7Value = 100;
    }
    OpenMiw(31, 1);
    EXPECT_EQ(Control<QLabel>("LabelNr2")->text(), Ports("TxtBMA") + " 2");
    // The default appears as soon as the field is emptied, without a change of focus. Suffix 1 is
    // the second panel and belongs to Port(17); its neighbours keep 4.
    EditOf("EditTimeQuittPortPos1")->clear();
    EXPECT_EQ(EditOf("EditTimeQuittPortPos1")->text(), "2");
    EXPECT_EQ(EditOf("EditTimeQuittPortPos")->text(), "4");
    EXPECT_EQ(EditOf("EditTimeQuittPortPos2")->text(), "4");
    Store();
    for (int r = 16; r < 19; ++r) {
        EXPECT_EQ(Port(r).Function, 7) << r;
        EXPECT_EQ(Port(r).BoardType, 12) << r;
    }
    EXPECT_EQ(Port(17).Time, 2);
}

TEST_F(FixedRolePorts, FirePanelModesAndTimes) {
    struct Case {
        int Mode;
        int Time;
        int StoredTime;
        bool SecondEdit;
    };
    // Modes 2 and 4 keep a time and turn 0 into 2, while modes 1 and 3 store 0 even over a 7. The
    // second edit exists in mode 4 alone, and just there the 300 survives the store.
    const Case cases[] = {
        {2, 0, 2, false}, {4, 0, 2, true}, {3, 0, 0, false}, {1, 7, 0, false}, {2, 9, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        // Loaded afresh for every case, so that no stored value carries over into the next one.
        Load(ConfigurationOfType(6));
        SetBoard(4, 21, 24);
        Port(20).Fn7Mode = c.Mode;
        Port(20).Time = c.Time;
        Port(20).Fn7Value = 300;
        Port(21).Time = 6;
        Open(39, 4);
        auto* second = page->findChild<QLineEdit*>("EditFeld0");
        ASSERT_EQ(second != nullptr, c.SecondEdit);
        if (second) {
            EXPECT_EQ(second->text(), "300");
        }
        Store();
        EXPECT_EQ(Port(20).Fn7Mode, c.Mode);
        EXPECT_EQ(Port(20).Time, c.StoredTime);
        EXPECT_EQ(Port(20).Fn7Value, c.SecondEdit ? 300 : 0);
        EXPECT_EQ(Port(21).Time, 6);
        EXPECT_EQ(Port(20).BoardType, 5);
    }
}

TEST_F(FixedRolePorts, FirePanelModeChangeCreatesAndFreesTheSecondTime) {
    SetBoard(4, 21, 24);
    Port(20).Fn7Mode = 3;
    Open(39, 4);
    Choose("CoBoxZAJ", 3);
    ASSERT_NE(page->findChild<QLineEdit*>("EditFeld0"), nullptr);
    EXPECT_EQ(page->findChild<QLineEdit*>("EditFeld0")->text(), "240");
    EXPECT_EQ(EditOf("EditPortZeit1")->text(), "2");
    EXPECT_EQ(EditOf("EditPortZeit2")->text(), "0");
    // The second time must be gone from the page at once, because findChild would still find a
    // hidden edit. The first time is hidden and set to 0 instead.
    Choose("CoBoxZAJ", 1);
    EXPECT_EQ(page->findChild<QWidget*>("EditFeld0"), nullptr);
    EXPECT_FALSE(Shown("EditPortZeit1"));
    EXPECT_EQ(EditOf("EditPortZeit1")->text(), "0");
}

TEST_F(FixedRolePorts, DefaultDescriptionsFillEmptyStoredOnes) {
    SetBoard(4, 21, 24);
    SetName(Port(22), "Tor");
    Open(39, 4);
    // The description holds at most 20 characters.
    EXPECT_EQ(EditOf("EditPortBez1")->text(), (Ports("DefautTxtQuittung") + " (R)").left(20));
    EXPECT_EQ(EditOf("EditPortBez3")->text(), "Tor");
    Store();
    // The record holds CP1252, where the umlaut is a single byte, so it is converted before the
    // comparison.
    EXPECT_EQ(QString::fromStdString(Cp1252ToUtf8(Port(21).Text)),
              (Ports("DefautTxtStörung") + " (ST)").left(20));
    EXPECT_FALSE(form->StoreError);
}

TEST_F(FixedRolePorts, AlarmSimulationOnlyWithNslAndNeverWithHelpdesk) {
    form->WorkingOptionBlock.FeatureBits = 0x08;
    SetBoard(2, 9, 11);
    Port(10).Opt1 = 1;
    Port(10).FeatureBit = 1;
    Open(27, 2);
    auto* simulation = Control<CheckBox>("ChBoxAlSim");
    auto* nsl = Control<CheckBox>("CBoxNSL3");
    auto* helpdesk = Control<CheckBox>("CBoxHlpDsk3");
    ASSERT_TRUE(Shown("ChBoxAlSim"));
    EXPECT_TRUE(simulation->Checked());
    EXPECT_TRUE(simulation->isEnabled());
    // Simulation and helpdesk exclude each other, and the box checked last wins.
    helpdesk->SetChecked(true);
    EXPECT_FALSE(simulation->Checked());
    simulation->SetChecked(true);
    EXPECT_FALSE(helpdesk->Checked());
    nsl->SetChecked(false);
    EXPECT_FALSE(simulation->isEnabled());
    EXPECT_FALSE(simulation->Checked());
    // Simulation was cleared and disabled along with NSL, so NSL has to come back first.
    nsl->SetChecked(true);
    simulation->SetChecked(true);
    Store();
    EXPECT_EQ(Port(10).FeatureBit, 1);
    EXPECT_EQ(Port(10).Opt3, 0);

    form->WorkingOptionBlock.FeatureBits = 0;
    Open(27, 2);
    EXPECT_FALSE(Shown("ChBoxAlSim"));
}
