/*
 * Covers the general port page: which rows and functions a board kind offers, which records a
 * store may touch, when a port counts as in use, and what survives saving and reopening the file.
 * Most tests set a board range and port records, call Open so that the page loads them, change
 * controls and call Store. SetBoard takes the slot and the first and last port counted from 1,
 * Port() takes a record counted from 0, and control names end in the row on the page, so on a
 * board from port 9 row 3 is Port(10). Page and store work on form->WorkingImage, which the tests
 * read directly.
 */
#include "tests/pages/system/PortsFixture.h"

#include <algorithm>
#include <cstring>

namespace {

QString Ports(const char* key) {
    return QString("Ports.") + key;
}

// Ports of the next board, to prove a store leaves them alone.
void FillWithSentinel(PortEntry& port) {
    // Fills padding bytes too, so that a plain memcmp against a second filled record is reliable.
    std::memset(&port, 0x5A, sizeof port);
}

bool IsSentinel(const PortEntry& port) {
    PortEntry sentinel;
    FillWithSentinel(sentinel);
    return std::memcmp(&port, &sentinel, sizeof port) == 0;
}

} // namespace

// A new PSTN configuration, saved and opened as a user does it.
class PortsPage : public PortsFixture {
protected:
    // Loads it with its tree; the slot of the base unit, -1 when there is none.
    int LoadNewConfiguration() {
        Configuration configuration;
        NewConfigurationChoice choice;
        choice.ConfigType = 6;
        choice.SystemName = "Ports";
        // A failed build gives the same -1 as a missing base unit, so callers need just one check.
        if (!BuildNewConfiguration(configuration.Image, configuration.Options, choice)) {
            return -1;
        }
        configuration.Options.SmsChannelOn = 0;
        Load(configuration);
        // The board table is searched after the tree has been built; the base unit is the board
        // whose ports start at 1.
        form->GlobalFkt->BuildNavigationTree();
        const auto base = std::find_if(form->BoardRangeTable.begin(), form->BoardRangeTable.end(),
                                       [](const BoardRange& range) { return range.FirstPort == 1; });
        return base == form->BoardRangeTable.end() ? -1
                                                   : static_cast<int>(base - form->BoardRangeTable.begin());
    }
    // Saves the configuration and opens the file again.
    void SaveAndReopen() {
        const QString path = QString::fromStdString((dir / "Ports.PSTN").string());
        // A failed ASSERT in here ends this helper but not the calling test, which then goes on
        // with its own checks.
        ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path));
        // Emptied before reading, so that whatever the test finds afterwards came from the file
        // and was not left over in memory.
        Clear(form->WorkingImage);
        ASSERT_EQ(form->OpenConfigurationFile(path), 0);
    }
};

TEST_F(PortsPage, RowsAndFunctionsByKind) {
    struct Case {
        int Kind;
        int ConfigType;
        int Family;
        int Rows;
        QStringList Functions;
    };
    // These five open the list for every kind tested here; the cases append what differs. The
    // comparison includes the order.
    const QStringList common = {Ports("StrPortFktDefault"), Ports("StrPortFktFreiRem"),
                                Ports("StrPortFktScharf"), Ports("StrPortFktScharfbereit"),
                                Ports("StrPortFktSabo")};
    const Case cases[] = {
        {25, 1, 2, 2,
         common +
             QStringList{Ports("StrPortFktSum"), Ports("StrPortFktSirene"), Ports("StrPortFktMdmPowerD")}},
        {26, 6, 2, 8, common + QStringList{Ports("StrPortFktSirene")}},
        {28, 6, 3, 2, common + QStringList{Ports("StrPortFktSirene"), Ports("StrPortFkt_Nak")}},
        {35, 0, 2, 4, common + QStringList{Ports("StrPortFktSirene")}},
        {38, 9, 2, 8, common + QStringList{Ports("StrPortFktSirene"), Ports("StrPortFktMdmPowerD")}},
        {27, 6, 2, 3, common + QStringList{Ports("StrPortFktSirene")}},
        {30, 6, 2, 1, common + QStringList{Ports("StrPortFktSirene")}},
        {39, 6, 2, 4, common + QStringList{Ports("StrPortFktSirene")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        Configuration configuration = ConfigurationOfType(c.ConfigType);
        configuration.Options.DeviceFamily = c.Family;
        Load(configuration);
        // The range has eight ports for every kind, so a smaller number of rows comes from the
        // kind: kind 25 shows two of them.
        SetBoard(2, 9, 16);
        Open(c.Kind, 2);
        for (int n = 1; n <= 8; ++n) {
            EXPECT_EQ(Shown(QString("EditPortBez%1").arg(n)), n <= c.Rows) << n;
        }
        EXPECT_EQ(Entries("CoBoxFkt1"), c.Functions);
        EXPECT_TRUE(MissingKeys().empty());
    }
}

TEST_F(PortsPage, TitleAndLabelsFollowTheTransmissionMode) {
    SetBoard(3, 11, 18);
    Open(26, 3);
    EXPECT_EQ(Control<QLabel>("LabelPorts")->text(),
              Ports("LabelPorts") + "   " + form->Texts.TreeTexts[26] + "   11 - 18");
    EXPECT_EQ(Control<QLabel>("LabelGerP1")->text(), "Linie.TxtGer3");
    EXPECT_EQ(Control<QLabel>("LabelAdrP2")->text(), "Linie.TextAdr2");

    // The page is opened again because the headings are chosen while it is being set up.
    form->WorkingImage.SystemSettings.Ubertragung = 1;
    Open(26, 3);
    EXPECT_EQ(Control<QLabel>("LabelGerP1")->text(), "Linie.TxtGer00");
    EXPECT_EQ(Control<QLabel>("LabelAdrP2")->text(), "Linie.TextAdr12");
}

TEST_F(PortsPage, BoardWithFewPortsStoresOnlyItsOwnRecords) {
    SetBoard(1, 1, 2);
    // The page has controls for eight rows but the board has two ports. Records 2 to 7 belong to
    // other boards, and a store that ran over all rows would overwrite them.
    for (int r = 2; r < 8; ++r) {
        FillWithSentinel(Port(r));
    }
    Open(25, 1);
    Control<CheckBox>("CBoxNSL1")->SetChecked(true);
    // The NSL channel puts the port in use, and a used port without a description would set
    // StoreError.
    Control<QLineEdit>("EditPortBez1")->setText("Tor");
    Store();
    EXPECT_FALSE(form->StoreError);
    EXPECT_EQ(Port(0).Opt1, 1);
    EXPECT_EQ(Port(0).BoardSlot, 1);
    EXPECT_EQ(Port(0).BoardType, 1);
    EXPECT_EQ(Port(0).Assigned, 1);
    // The stored number is the record index, counted from 0, so port 2 holds 1.
    EXPECT_EQ(Port(1).PortNumber, 1);
    for (int r = 2; r < 8; ++r) {
        EXPECT_TRUE(IsSentinel(Port(r))) << r;
    }
}

TEST_F(PortsPage, RujWithLineFunctionsStoresSixPorts) {
    // The option cuts the board from eight ports to six: ports 3 to 10 are records 2 to 9, and the
    // store stops after record 7.
    form->WorkingOptionBlock.LineFunctionOption = 1;
    SetBoard(2, 3, 10);
    FillWithSentinel(Port(8));
    FillWithSentinel(Port(9));
    Open(26, 2);
    Store();
    EXPECT_EQ(page->PortCount(), 6);
    EXPECT_EQ(Port(7).PortNumber, 7);
    EXPECT_TRUE(IsSentinel(Port(8)));
    EXPECT_TRUE(IsSentinel(Port(9)));
}

// A board node without a port range (first port 0) and a board at the end of the table.
TEST_F(PortsPage, NeverReadsOrWritesOutsideThePortTable) {
    // First port 0 would give record -1, so the page must have no ports, show no rows and leave
    // the image identical byte for byte.
    SetBoard(4, 0, 0);
    const ConfigImage before = form->WorkingImage;
    Open(33, 4);
    EXPECT_EQ(page->PortCount(), 0);
    EXPECT_FALSE(Shown("EditPortBez1"));
    Store();
    EXPECT_EQ(std::memcmp(&before, &form->WorkingImage, sizeof before), 0);

    // Kind 38 can have eight rows, but this range has three ports. Row 3 is port 152, which is
    // record 151.
    SetBoard(5, 150, 152);
    SetName(Port(151), "Letzter");
    Open(38, 5);
    EXPECT_EQ(page->PortCount(), 3);
    EXPECT_EQ(Control<QLineEdit>("EditPortBez3")->text(), "Letzter");
    EXPECT_FALSE(Shown("EditPortBez4"));
    Control<QLineEdit>("EditPortBez3")->setText("Letzter Port");
    Store();
    EXPECT_STREQ(Port(151).Text, "Letzter Port");
}

TEST_F(PortsPage, PortOfALineShowsTheInternalFunctionAndKeepsIt) {
    SetBoard(2, 9, 16);
    Port(10).Function = 1;
    Port(10).BoardSlot = 2;
    Port(10).BoardType = 2;
    Port(10).Assigned = 1;
    SetName(Port(10), "Linie 3");
    Open(26, 2);
    auto* box = Control<QComboBox>("CoBoxFkt3");
    EXPECT_EQ(box->currentText(), Ports("StrPortFktIntern"));
    EXPECT_FALSE(box->isEnabled());
    // The internal function is added just to the box of the port that has it, so a user cannot
    // choose it for another port.
    EXPECT_EQ(Entries("CoBoxFkt1").count(Ports("StrPortFktIntern")), 0);
    // Loading a second time must not add the entry again.
    page->TransferData(0);
    EXPECT_EQ(Entries("CoBoxFkt3").count(Ports("StrPortFktIntern")), 1);
    Store();
    EXPECT_EQ(Port(10).Function, 1);
    EXPECT_EQ(Port(10).Assigned, 1);
}

TEST_F(PortsPage, InUseByKind) {
    struct Case {
        int Kind;
        int Ports;
        bool CheckNsl;
        int BoardType; // stored; 0 also for a port not in use
        int Assigned;
    };
    // Kinds 27, 30, 31 and 39 are in use without any channel; the others need the NSL box checked.
    // Kinds 32 and 33 are assigned although their board type stays 0.
    const Case cases[] = {
        {25, 2, false, 0, 0},  {25, 2, true, 1, 1},  {26, 8, true, 2, 1},  {28, 2, true, 4, 1},
        {29, 2, true, 8, 1},   {32, 2, true, 0, 1},  {33, 2, true, 0, 1},  {35, 4, true, 9, 1},
        {38, 8, false, 0, 0},  {38, 8, true, 10, 1}, {27, 3, false, 3, 1}, {30, 1, false, 11, 1},
        {31, 3, false, 12, 1}, {39, 4, false, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        Load(ConfigurationOfType(6));
        // The last port follows from the number of ports: two ports on a board from port 9 end at
        // 8 + 2 = 10.
        SetBoard(2, 9, 8 + c.Ports);
        for (int r = 8; r < 16; ++r) {
            // Named in advance, because a used port without a description would bring up a message
            // and set StoreError.
            SetName(Port(r), "Port");
        }
        Open(c.Kind, 2);
        Control<CheckBox>("CBoxNSL1")->SetChecked(c.CheckNsl);
        // Cleared here, so that the messages checked below come from the store alone.
        dialogs.Clear();
        Store();
        EXPECT_EQ(Port(8).BoardType, c.BoardType);
        EXPECT_EQ(Port(8).Assigned, c.Assigned);
        EXPECT_EQ(Port(8).BoardSlot, c.Assigned ? 2 : 0);
        EXPECT_FALSE(form->StoreError);
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
    }
}

TEST_F(PortsPage, UsedPortWithoutDescriptionIsRefusedAfterTheStore) {
    SetBoard(2, 9, 16);
    Open(26, 2);
    Control<CheckBox>("CBoxDTMF3")->SetChecked(true);
    Store();
    // The message counts rows on the page, so port 11 is reported as 3. It does not undo the
    // store: the channel and the board type are already in the record.
    EXPECT_EQ(Messages(), QStringList{"3: " + Ports("MsgBezError")});
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Port(10).Opt2, 1);
    EXPECT_EQ(Port(10).BoardType, 2);
}

TEST_F(PortsPage, LeavingTheSummaryFunctionClearsTheSummaryFieldsAtOnce) {
    SetBoard(1, 1, 2);
    for (int row = 0; row < 2; ++row) {
        Port(row).Function = 6;
        std::fill(std::begin(Port(row).Fn6Bits), std::end(Port(row).Fn6Bits), 1);
        std::fill(std::begin(Port(row).Fn6Values), std::end(Port(row).Fn6Values), 77);
    }
    Open(25, 1);
    ASSERT_TRUE(Shown("FrameSum1"));
    ASSERT_TRUE(Shown("FrameSum2"));
    EXPECT_EQ(Control<QLineEdit>("EditSumDelayWay1")->text(), "77");
    // No Store follows: the change of function itself empties the fields in the working image. The
    // second output keeps its 77.
    Choose("CoBoxFkt1", 0);
    EXPECT_FALSE(Shown("FrameSum1"));
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(Port(0).Fn6Bits[k], 0) << k;
    }
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(Port(0).Fn6Values[k], 0) << k;
    }
    EXPECT_EQ(Port(1).Fn6Values[0], 77);
    EXPECT_TRUE(form->Modified);
}

TEST_F(PortsPage, PowerDownFunctionCreatesAndFreesItsControls) {
    SetBoard(2, 9, 16);
    Open(26, 2);
    // Looked up by text, because the position depends on which functions the list offers; indexOf
    // gives -1 if it is missing.
    const int powerDown = static_cast<int>(Entries("CoBoxFkt2").indexOf(Ports("StrPortFktMdmPowerD")));
    ASSERT_GE(powerDown, 0);
    Choose("CoBoxFkt2", powerDown);
    // The extra controls are numbered from 0, unlike the fixed ones: EditFeld1 and CoBox1 belong
    // to row 2, next to EditPortZeit2.
    ASSERT_NE(page->findChild<QLineEdit*>("EditFeld1"), nullptr);
    EXPECT_NE(page->findChild<QLabel*>("NLabel1"), nullptr);
    auto* path = page->findChild<QComboBox*>("CoBox1");
    ASSERT_NE(path, nullptr);
    // This function fixes the time at 3 and locks the field, and 3 is also what the store writes.
    EXPECT_EQ(Control<QLineEdit>("EditPortZeit2")->text(), "3");
    EXPECT_FALSE(Control<QLineEdit>("EditPortZeit2")->isEnabled());
    EXPECT_EQ(Control<QLabel>("LabelBez")->text(), Ports("LabelWayBez"));
    page->findChild<QLineEdit*>("EditFeld1")->setText("45");
    path->setCurrentIndex(1);
    Control<QLineEdit>("EditPortBez2")->setText("Modem");
    Store();
    EXPECT_EQ(Port(9).Function, 8);
    EXPECT_EQ(Port(9).Fn8Value, 45);
    EXPECT_EQ(Port(9).Fn8Flag, 1);
    EXPECT_EQ(Port(9).Time, 3);

    // A new page has to create the extra controls again from the stored function 8 and fill them
    // from the record.
    Open(26, 2);
    EXPECT_EQ(page->findChild<QLineEdit*>("EditFeld1")->text(), "45");
    EXPECT_EQ(page->findChild<QComboBox*>("CoBox1")->currentIndex(), 1);
    // Another function removes the controls at once, and the next store resets the value that
    // belonged to them.
    Choose("CoBoxFkt2", 0);
    EXPECT_EQ(page->findChild<QWidget*>("EditFeld1"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>("NLabel1"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>("CoBox1"), nullptr);
    Store();
    EXPECT_EQ(Port(9).Fn8Value, 0);
}

TEST_F(PortsPage, AlarmBoxModeDisablesEveryFunctionBoxAfterEveryLoad) {
    form->Settings.AlarmBoxMode = 1;
    SetBoard(2, 9, 16);
    Open(26, 2);
    EXPECT_TRUE(Entries("CoBoxFkt1").contains(Ports("StrPortFktAlarmBox")));
    // A reload sets the boxes again and must not enable them on the way.
    page->TransferData(0);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_FALSE(Control<QComboBox>(QString("CoBoxFkt%1").arg(n))->isEnabled()) << n;
    }
}

TEST_F(PortsPage, UnofferedFunctionCodeIsKept) {
    SetBoard(2, 9, 16);
    Port(8).Function = 13;
    SetName(Port(8), "VPN");
    Open(26, 2);
    // Code 13 has no entry in the list, so nothing is selected; the store must take that as
    // unchanged and not write -1 or 0.
    EXPECT_EQ(Control<QComboBox>("CoBoxFkt1")->currentIndex(), -1);
    Store();
    EXPECT_EQ(Port(8).Function, 13);
}

TEST_F(PortsPage, AreaMaskWithoutTheAreasOptionIsAreaZero) {
    SetBoard(2, 9, 16);
    Port(8).Function = 3;
    SetName(Port(8), "Scharf");
    Open(26, 2);
    EXPECT_FALSE(Shown("PanelBereich1"));
    Store();
    // Without the option there are no areas to choose, and the mask becomes 1, which is bit 0 for
    // area 0.
    EXPECT_EQ(Port(8).Mask[0], 1);

    form->WorkingOptionBlock.GroupOption = 1;
    form->WorkingImage.LineTable[0].Kind = 2;
    form->WorkingImage.LineTable[0].GroupKey = 5;
    Open(26, 2);
    EXPECT_TRUE(Shown("PanelBereich1"));
    EXPECT_TRUE(Control<CheckBox>("ChBoxP1_5")->isEnabled());
    EXPECT_FALSE(Control<CheckBox>("ChBoxP1_6")->isEnabled());
}

TEST_F(PortsPage, SavedAndReopenedUsedPortsReadBack) {
    const int slot = LoadNewConfiguration();
    ASSERT_GE(slot, 0);
    Open(25, slot);
    Control<QLineEdit>("EditPortBez1")->setText("Rolltor");
    Control<CheckBox>("CBoxDTMF1")->SetChecked(true);
    Control<QLineEdit>("EditPortZeit1")->setText("12");
    Store();
    ASSERT_FALSE(form->StoreError);
    // The page goes before the records are changed by hand and the image is replaced by the
    // reopened file.
    page.reset();
    // A used port with board type 0, as a panel page stores it, stays out of the device image.
    Port(1).Assigned = 1;
    Port(1).BoardSlot = slot;
    Port(1).Opt1 = 1;
    SetName(Port(1), "Panel");

    SaveAndReopen();
    EXPECT_STREQ(Port(0).Text, "Rolltor");
    EXPECT_EQ(Port(0).Opt2, 1);
    EXPECT_EQ(Port(0).Time, 12);
    EXPECT_EQ(Port(0).Assigned, 1);
    EXPECT_EQ(Port(0).BoardType, 1);
    // Port 2 was assigned and named in memory, so finding it empty shows that the file did not
    // carry it.
    EXPECT_EQ(Port(1).Assigned, 0);
    EXPECT_STREQ(Port(1).Text, "");
}

// A port without function or channel is not stored, so its name could not be kept: the name is
// editable only while the port is in use, a name typed then is saved and read back, and a change
// that makes the port unused clears the name on screen instead of dropping it unseen.
TEST_F(PortsPage, APortNameIsTypedOnlyWhereItIsKept) {
    const int slot = LoadNewConfiguration();
    ASSERT_GE(slot, 0);
    Open(25, slot);
    // Shown and active, because real key presses and clicks follow.
    gui::ShowActive(page.get());
    auto* name1 = Control<QLineEdit>("EditPortBez1");
    auto* name2 = Control<QLineEdit>("EditPortBez2");
    EXPECT_FALSE(name1->isEnabled()) << "no function, no channel: the port is not stored";
    // A disabled field ignores the keys, so nothing typed here can be lost later.
    QTest::keyClicks(name1, "Verloren");
    EXPECT_EQ(name1->text(), "");

    gui::Click(Control<CheckBox>("CBoxNSL1"));
    ASSERT_TRUE(name1->isEnabled());
    gui::TypeInto(name1, "Rolltor");
    // Port 2 gets a function and no channel, which shows that either one alone puts a port in use.
    Choose("CoBoxFkt2", 1);
    ASSERT_TRUE(name2->isEnabled()) << "a function of its own";
    gui::TypeInto(name2, "Tor frei");
    Store();
    ASSERT_FALSE(form->StoreError);
    page.reset();

    SaveAndReopen();
    Open(25, slot);
    EXPECT_EQ(Control<QLineEdit>("EditPortBez1")->text(), "Rolltor");
    EXPECT_EQ(Control<QLineEdit>("EditPortBez2")->text(), "Tor frei");
    EXPECT_TRUE(Control<QLineEdit>("EditPortBez1")->isEnabled());

    // This is a newly built page, so it has to be made active again before the click.
    gui::ShowActive(page.get());
    // The second click takes away the only channel; without a function the port falls out of use
    // and its name is cleared before any store.
    gui::Click(Control<CheckBox>("CBoxNSL1"));
    EXPECT_FALSE(Control<QLineEdit>("EditPortBez1")->isEnabled());
    EXPECT_EQ(Control<QLineEdit>("EditPortBez1")->text(), "") << "what the store drops is not shown";
}
