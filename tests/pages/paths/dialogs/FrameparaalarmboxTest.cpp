/*
 * Drives the alarm box dialog, opened as "3" with AlarmBox=1 in the settings, and checks how its
 * port, its time and its ten network entries reach the alarm box block. A store works from the top
 * down and writes as it goes: a refused port leaves the block alone, while a refusal at a later
 * entry leaves the values before it written. Within one entry the mask is checked first, then the
 * address is written, then it is tested for being a network address. Entries count from 1 in the
 * widgets and from 0 in the block.
 */
#include "pages/paths/Frameparaalarmbox.h"
#include "tests/pages/paths/dialogs/HostDialogFixture.h"
#include "widgets/ComboBox.h"

#include <QGroupBox>

namespace {

// Mask means that the mask itself is refused. NotNetwork means that the mask is good but the
// address has bits set outside it.
enum class NetworkOutcome { Stored, Mask, NotNetwork };

// The octets are texts because they are entered as such. Proposal is read for NotNetwork alone and
// is the network address at the end of the message.
struct NetworkCase {
    std::array<const char*, 4> Address;
    std::array<const char*, 4> Mask;
    NetworkOutcome Outcome;
    const char* Proposal;
};

#include "tests/pages/paths/dialogs/AlarmBoxOracleCases.inc"

class AlarmBoxTest : public HostDialogTest {
protected:
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n[Sonderfunktion]\r\nAlarmBox=1\r\n";
    }
    void SetUp() override {
        HostDialogTest::SetUp();
        initial = ConfigurationOfType(9);
        // A reference into initial, so these values reach the form through the Load at the end.
        AlarmBoxBlock& box = initial.Image.AlarmBoxBlock;
        box.AlarmBoxPort = 4000;
        box.AlarmBoxWord = 5;
        for (int k = 0; k < 10; ++k) {
            PutAddress(box.Pair[k].Address, QString("10.%1.0.0").arg(100 + k));
            PutAddress(box.Pair[k].Mask, "255.255.0.0");
        }
        Load(initial);
    }
    AlarmBoxBlock& Box() { return form->WorkingImage.AlarmBoxBlock; }
    // k runs from 1 to 10, so Network(dialog, 1) shows Pair[0].
    static TFrameIP_Adr* Network(const TFormNeutral& dialog, int k) {
        return Address(&dialog, "FrameNetzAdr" + QString::number(k));
    }
    static TFrameIP_Adr* Mask(const TFormNeutral& dialog, int k) {
        return Address(&dialog, "FrameSubAdr" + QString::number(k));
    }
    static Edit* Port(const TFormNeutral& dialog) { return gui::Find<Edit>(&dialog, "EditALBoxPort"); }

    Configuration initial;
};

// Neither the block nor the settings give a port.
class AlarmBoxWithoutPortTest : public AlarmBoxTest {
protected:
    // The key must be present with 0: with no AlarmBoxPort key, a block port of 0 makes the dialog
    // show 53240.
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n[Sonderfunktion]\r\nAlarmBox=1\r\nAlarmBoxPort=0\r\n";
    }
};

TEST_F(AlarmBoxTest, ShowsTheBlockWithNumberedNetworks) {
    auto dialog = Open("3");
    EXPECT_EQ(gui::ValueOf(dialog.get(), "EditALBoxPort"), "4000");
    // The list shows the stored number, which is not its index: index 6 is stored as 8 in a later
    // test.
    EXPECT_EQ(gui::ValueOf(dialog.get(), "CoBALBoxMaxVbDauer"), "5");
    EXPECT_EQ(gui::ValueOf(dialog.get(), "GroupBox"), QString());
    EXPECT_EQ(gui::Find<QGroupBox>(dialog.get(), "GroupBox")->title(), Text("FrameALBox", "LabelGroupBox"));
    EXPECT_EQ(Shown(Network(*dialog, 1)), "10.100.0.0");
    EXPECT_EQ(Shown(Mask(*dialog, 10)), "255.255.0.0");
    EXPECT_EQ(Network(*dialog, 1)->LabelAdr->text(), "1.    " + Text("FrameALBox", "LabelNetzAdr"));
    EXPECT_EQ(Network(*dialog, 10)->LabelAdr->text(), "10.  " + Text("FrameALBox", "LabelNetzAdr"));
    EXPECT_EQ(Mask(*dialog, 3)->LabelAdr->text(), Text("FrameALBox", "LabelSubNetMask"));
    EXPECT_EQ(Network(*dialog, 4)->pos(), QPoint(12, 120 + 75));
    EXPECT_EQ(Mask(*dialog, 4)->pos(), QPoint(290, 120 + 75));
    // Filling the edits while opening must not count as a change by the user.
    EXPECT_FALSE(form->Modified);
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

// Enters one address and mask pair per case into the first entry and leaves the other nine valid,
// so the outcome depends on that pair.
TEST_F(AlarmBoxTest, NetworkEntriesAgreeWithTheOracle) {
    for (const NetworkCase& c : NetworkCases) {
        const Octets address{c.Address[0], c.Address[1], c.Address[2], c.Address[3]};
        const Octets mask{c.Mask[0], c.Mask[1], c.Mask[2], c.Mask[3]};
        SCOPED_TRACE(QStringList(address.begin(), address.end()).join('.').toStdString() + "/" +
                     QStringList(mask.begin(), mask.end()).join('.').toStdString());
        Load(initial);
        auto dialog = Open("3");
        Enter(Network(*dialog, 1), address);
        Enter(Mask(*dialog, 1), mask);
        const bool closed = Store(*dialog);
        switch (c.Outcome) {
        case NetworkOutcome::Stored:
            EXPECT_TRUE(closed);
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
            // toInt turns an empty octet into 0, so a blank field is expected to be stored as 0.
            EXPECT_EQ(Bytes(Box().Pair[0].Mask),
                      (std::vector<int>{QString(c.Mask[0]).toInt(), QString(c.Mask[1]).toInt(),
                                        QString(c.Mask[2]).toInt(), QString(c.Mask[3]).toInt()}));
            break;
        case NetworkOutcome::Mask:
            EXPECT_FALSE(closed);
            EXPECT_EQ(Messages(), QStringList{Allg("MsgIpSubError")});
            break;
        case NetworkOutcome::NotNetwork:
            EXPECT_FALSE(closed);
            EXPECT_EQ(Messages(), QStringList{Text("FrameALBox", "MsgIpNoNetAdr") + " " + c.Proposal});
            break;
        }
        if (c.Outcome != NetworkOutcome::Mask) {
            std::vector<int> expected;
            for (const char* octet : c.Address) {
                expected.push_back(QString(octet).toInt());
            }
            EXPECT_EQ(Bytes(Box().Pair[0].Address), expected) << "written before the network test";
        } else {
            // A refused mask stops the entry before its address is written, so the loaded value
            // remains.
            EXPECT_EQ(Bytes(Box().Pair[0].Address), (std::vector<int>{10, 100, 0, 0}));
        }
    }
}

// Makes the fourth entry fail in different ways and checks what the store has written before it
// and left alone behind it.
TEST_F(AlarmBoxTest, RefusalAtTheFourthEntryLeavesTheFirstThreeWritten) {
    struct Case {
        const char* Address;
        const char* Mask;
        QString Message;
        const char* Focus;
    };
    const Case cases[] = {
        {"10.0.0.0", "...", Allg("MsgVPNNetzSubNError"), "FrameSubAdr4"},
        {"10.0.0.0", "0.0.0.0", Allg("MsgVPNNetzSubNError"), "FrameSubAdr4"},
        {"10.0.0.0", "255.0.255.0", Allg("MsgIpSubError"), "FrameSubAdr4"},
        {"10.0.0.0", "25.0.0.0", Allg("MsgIpSubError"), "FrameSubAdr4"},
        {"10.9.0.0", "255.0.0.0", Text("FrameALBox", "MsgIpNoNetAdr") + " 10.0.0.0", "FrameNetzAdr4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Address) + "/" + c.Mask);
        Load(initial);
        auto dialog = Open("3");
        Enter(Network(*dialog, 1), "192.168.1.0");
        Enter(Mask(*dialog, 1), "255.255.255.0");
        Enter(Network(*dialog, 2), "0.0.0.0");
        Enter(Mask(*dialog, 2), "1.2.3.4");
        Enter(Network(*dialog, 3), "...");
        Enter(Network(*dialog, 4), c.Address);
        Enter(Mask(*dialog, 4), c.Mask);
        // A valid change behind the refused entry, which must not arrive: Pair[4] stays
        // 10.104.0.0.
        Enter(Network(*dialog, 5), "172.16.0.0");
        Port(*dialog)->setText("5000");
        gui::Find<ComboBox>(dialog.get(), "CoBALBoxMaxVbDauer")->SetItemIndex(6);
        EXPECT_FALSE(Store(*dialog));
        EXPECT_EQ(Messages(), QStringList{c.Message});
        // A refused mask gets the focus in the mask field, a refused network address in the
        // address field.
        EXPECT_EQ(dialog->focusWidget(), Address(dialog.get(), c.Focus)->EditAdr[0])
            << "the focus goes there";
        EXPECT_EQ(Box().AlarmBoxPort, 5000);
        EXPECT_EQ(Box().AlarmBoxWord, 8);
        // Already set although the store was refused. It stays 0 when the port is refused, because
        // nothing is written then.
        EXPECT_EQ(form->WorkingOptionBlock.ConfigVariant, 8);
        EXPECT_EQ(Bytes(Box().Pair[0].Address), (std::vector<int>{192, 168, 1, 0}));
        EXPECT_EQ(Bytes(Box().Pair[0].Mask), (std::vector<int>{255, 255, 255, 0}));
        for (int k : {1, 2}) {
            EXPECT_EQ(Bytes(Box().Pair[k].Address), (std::vector<int>{0, 0, 0, 0})) << "not in use: cleared";
            EXPECT_EQ(Bytes(Box().Pair[k].Mask), (std::vector<int>{0, 0, 0, 0}));
        }
        for (int k = 4; k < 10; ++k) {
            EXPECT_EQ(Bytes(Box().Pair[k].Address), (std::vector<int>{10, 100 + k, 0, 0})) << k + 1;
        }
        EXPECT_EQ(gui::ValueOf(dialog.get(), "EditALBoxPort"), "5000") << "the input stays";
    }
}

TEST_F(AlarmBoxTest, PortFromTheSettingsAndItsMessages) {
    // Changed before Open, because the dialog takes its values from the block. Port 0 falls back
    // to 53240, and 12 has no item in the list, hence index -1.
    Box().AlarmBoxPort = 0;
    Box().AlarmBoxWord = 12;
    {
        auto dialog = Open("3");
        EXPECT_EQ(gui::ValueOf(dialog.get(), "EditALBoxPort"), "53240");
        EXPECT_EQ(gui::Find<ComboBox>(dialog.get(), "CoBALBoxMaxVbDauer")->ItemIndex(), -1);
        Edit* port = Port(*dialog);
        gui::MoveFocus(port);
        port->setCursorPosition(5);
        gui::Key(port, Qt::Key_Backspace);
        EXPECT_TRUE(Messages().isEmpty()) << "5324 is a port";
        // From "5324" the first three keys leave 532, 53 and 5, which are still ports. The fourth
        // empties the edit and gives the one message.
        for (int i = 0; i < 4; ++i) {
            gui::Key(port, Qt::Key_Backspace);
        }
        EXPECT_EQ(Messages(), QStringList{Text("FrameALBox", "MsgPortError")}) << "at the last digit";
        dialogs.Clear();
        // The x is dropped, and 6553 is valid. The next 6 makes 65536, one above the highest port.
        QTest::keyClicks(port, "x6553");
        EXPECT_TRUE(Messages().isEmpty());
        EXPECT_EQ(port->text(), "6553");
        gui::Key(port, Qt::Key_6);
        EXPECT_EQ(Messages(), QStringList{Text("FrameALBox", "MsgPortError")}) << "65536";
        EXPECT_TRUE(form->Modified);
        // A valid port is needed again before the store can close the dialog.
        port->setText("53240");
        EXPECT_TRUE(Store(*dialog)) << Messages().join("|").toStdString();
    }
    EXPECT_EQ(Box().AlarmBoxPort, 53240);
    // With no item selected the store has no new time to write.
    EXPECT_EQ(Box().AlarmBoxWord, 12) << "a time outside the list is kept";
}

TEST_F(AlarmBoxWithoutPortTest, PortZeroDisablesTheFirstEntryAndIsRefused) {
    Box().AlarmBoxPort = 0;
    auto dialog = Open("3");
    EXPECT_TRUE(Messages().isEmpty()) << "loading shows no message";
    EXPECT_FALSE(gui::Find<ComboBox>(dialog.get(), "CoBALBoxMaxVbDauer")->isEnabled());
    EXPECT_FALSE(Network(*dialog, 1)->EditAdr[0]->isEnabled());
    EXPECT_FALSE(Mask(*dialog, 1)->EditAdr[0]->isEnabled());
    EXPECT_EQ(Shown(Mask(*dialog, 1)), "255.255.255.0");
    EXPECT_TRUE(Network(*dialog, 2)->EditAdr[0]->isEnabled());
    EXPECT_FALSE(Store(*dialog));
    EXPECT_EQ(Messages(), QStringList{Text("FrameALBox", "MsgPortError")});
    EXPECT_EQ(form->WorkingOptionBlock.ConfigVariant, 0) << "nothing written";
    EXPECT_EQ(Bytes(Box().Pair[0].Mask), (std::vector<int>{255, 255, 0, 0}));
}

TEST_F(AlarmBoxTest, BackKeepsTheStoredBlockAndStoreButtonSitsAtTheGroupBox) {
    auto dialog = Open("3");
    // The position of the group box is mapped into PanelNeutral so that it can be compared with
    // the x of the button.
    EXPECT_EQ(dialog->ButtonStore->x(),
              gui::Find<QGroupBox>(dialog.get(), "GroupBox")->mapTo(dialog->PanelNeutral, QPoint(0, 0)).x() +
                  1);
    Enter(Network(*dialog, 1), "10.9.0.5");
    Enter(Mask(*dialog, 1), "255.255.255.0");
    EXPECT_FALSE(Store(*dialog));
    gui::Click(dialog->ButtonBack);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Bytes(Box().Pair[0].Address), (std::vector<int>{10, 9, 0, 5})) << "not restored by Back";
}

} // namespace
