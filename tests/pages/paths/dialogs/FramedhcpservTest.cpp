/*
 * Drives the DHCP server dialog, opened as "0", through its widgets and compares the messages and
 * the block in the form's working image with what is expected. The tests prepare the block before
 * opening the dialog, edit rows, call Store and then read the same block through Block(). A store
 * can be refused for a malformed address, for a MAC and address that do not go together, or for an
 * address outside the range, and the message tells which check refused. Rows count from 0 in
 * widget names and in the block, but from 1 in the range message.
 */
#include "pages/paths/Framedhcpserv.h"
#include "pages/paths/Framedhcpserverrecord.h"
#include "tests/pages/paths/dialogs/HostDialogFixture.h"
#include "widgets/MaskEdit.h"

#include <QClipboard>

#include <cstring>

namespace {

struct RangeCase {
    const char* From;
    const char* To;
    std::vector<const char*> Entries;
    int Outside; // 1-based, 0 when all lie inside
};

#include "tests/pages/paths/dialogs/DhcpRangeOracleCases.inc"

// Compared as literal text, while the other messages are looked up by section and key.
const QString MsgMacWithAddress =
    QString::fromUtf8("Es muß immer eine Mac-Adresse in Verbindung mit einer IP Adresse angegeben werden");

class DhcpServerTest : public HostDialogTest {
protected:
    void SetUp() override {
        HostDialogTest::SetUp();
        initial = ConfigurationOfType(9);
        PutAddress(initial.Image.IpLanBlock.LanAddress, "192.168.1.1");
        PutAddress(initial.Image.IpLanBlock.LanMask, "255.255.255.0");
        Load(initial);
    }
    // Gives a reference into the working image: writes before Open are the dialog's input, reads
    // after Store its result. Write after Load, which the tests use to reset the block.
    DhcpServerBlock& Block() { return form->WorkingImage.DhcpServerBlock; }
    static TFrameDhcpServRec* Row(const TFormNeutral& dialog, int n) {
        return gui::Find<TFrameDhcpServRec>(&dialog, "AdrRec" + QString::number(n));
    }
    // Both texts must fit their fields including the terminating zero. Leaving out name empties
    // the stored name.
    static void SetEntry(DhcpEntry& entry, const QString& address, const char* mac, const char* name = "") {
        PutAddress(entry.Address, address);
        std::strcpy(entry.Mac, mac);
        std::strcpy(entry.Name, name);
    }

    // Kept apart from the form so that a loop can load the same start for every case.
    Configuration initial;
};

TEST_F(DhcpServerTest, RangeCheckAgreesWithTheOracle) {
    for (const RangeCase& c : RangeCases) {
        SCOPED_TRACE(std::string(c.From) + " - " + c.To);
        // Without this reset a case with few entries would inherit the later entries of the case
        // before.
        Load(initial);
        PutAddress(Block().RangeStart, c.From);
        PutAddress(Block().RangeEnd, c.To);
        for (std::size_t k = 0; k < c.Entries.size(); ++k) {
            // A free entry gets the blank MAC mask and a used one a real MAC, otherwise the check
            // that MAC and address go together would refuse the store and hide the range result.
            const bool used = QString(c.Entries[k]) != "0.0.0.0";
            SetEntry(Block().Entry[k], c.Entries[k], used ? "00-1A-2B-3C-4D-5E" : "  -  -  -  -  -  ");
        }
        auto dialog = Open("0");
        const bool closed = Store(*dialog);
        if (c.Outside == 0) {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
        } else {
            EXPECT_FALSE(closed);
            EXPECT_EQ(Messages(),
                      QStringList{Text("DHCPServer", "MsgIpAdrRangeError") + QString::number(c.Outside)});
        }
        // Entries from index 8 on have no row in the dialog. The loop does nothing for a case with
        // eight entries or fewer.
        for (std::size_t k = 8; k < c.Entries.size(); ++k) {
            EXPECT_EQ(Bytes(Block().Entry[k].Address), Bytes(OctetsOf(c.Entries[k])))
                << "the entries not shown keep their values";
        }
    }
}

TEST_F(DhcpServerTest, ShowsTheLanValuesReadOnlyAndTheRows) {
    SetEntry(Block().Entry[0], "192.168.1.150", "00-1A-2B-3C-4D-5E", "Drucker");
    // Index 9 lies behind the eight rows, so its name can only survive the store below if entries
    // without a row are left alone.
    SetEntry(Block().Entry[9], "192.168.1.160", "00-1A-2B-3C-4D-60", "Kamera");
    auto dialog = Open("0");
    EXPECT_EQ(dialog->width(), 750);
    TFrameIP_Adr* own = Address(dialog.get(), "OwnAdr");
    EXPECT_EQ(Shown(own), "192.168.1.1");
    EXPECT_EQ(Shown(Address(dialog.get(), "SubAdr")), "255.255.255.0");
    EXPECT_FALSE(own->EditAdr[0]->isEnabled());
    EXPECT_FALSE(Address(dialog.get(), "SubAdr")->EditAdr[3]->isEnabled());
    EXPECT_TRUE(Address(dialog.get(), "BerVonAdr")->EditAdr[0]->isEnabled());
    EXPECT_EQ(gui::ValueOf(Row(*dialog, 0), "EditMacAdr"), "00-1A-2B-3C-4D-5E");
    EXPECT_EQ(gui::ValueOf(Row(*dialog, 0), "EditName"), "Drucker");
    EXPECT_TRUE(gui::Find<Edit>(Row(*dialog, 0), "EditName")->isReadOnly());
    EXPECT_EQ(Shown(Address(Row(*dialog, 0), "DHCPOwnAdr")), "192.168.1.150");
    EXPECT_EQ(dialog->findChild<QWidget*>("AdrRec8"), nullptr) << "eight rows";
    EXPECT_TRUE(form->SubPageDialogOpen);
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
    EXPECT_TRUE(Store(*dialog));
    EXPECT_EQ(Bytes(form->WorkingImage.IpLanBlock.LanAddress), (std::vector<int>{192, 168, 1, 1}));
    EXPECT_EQ(std::string(Block().Entry[9].Name), "Kamera");
    EXPECT_EQ(std::string(Block().Entry[0].Name), "Drucker");
}

TEST_F(DhcpServerTest, MacAndAddressGoTogether) {
    struct Case {
        const char* Address;
        const char* Mac;
        bool Refused;
    };
    const Case cases[] = {
        {"0.0.0.0", "00-1A-2B-3C-4D-5E", true},        {"192.168.1.150", "  -  -  -  -  -  ", true},
        {"192.168.1.150", "00-00-00-00-00-00", true},  {"0.0.0.0", "00-00-00-00-00-00", false},
        {"192.168.1.150", "00-1A-2B-3C-4D-5E", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Address) + " " + c.Mac);
        Load(initial);
        // The old values differ from those in the cases, which makes an unwritten entry
        // recognizable.
        SetEntry(Block().Entry[1], "10.1.1.1", "AA-BB-CC-DD-EE-FF", "Alt");
        SetEntry(Block().Entry[2], "10.2.2.2", "AA-BB-CC-DD-EE-01", "Alt2");
        auto dialog = Open("0");
        TFrameDhcpServRec* row = Row(*dialog, 1);
        Enter(row->DHCPOwnAdr, c.Address);
        row->EditMacAdr->SetText(c.Mac);
        Enter(Row(*dialog, 2)->DHCPOwnAdr, "10.2.2.3");
        const bool closed = Store(*dialog);
        EXPECT_EQ(closed, !c.Refused);
        if (c.Refused) {
            EXPECT_EQ(Messages(), QStringList{MsgMacWithAddress});
            EXPECT_EQ(Bytes(Block().Entry[1].Address), (std::vector<int>{10, 1, 1, 1}))
                << "the row writes nothing";
            EXPECT_EQ(Bytes(Block().Entry[2].Address), (std::vector<int>{10, 2, 2, 2}))
                << "later rows neither";
            EXPECT_EQ(Shown(row->DHCPOwnAdr), c.Address) << "the input stays";
            continue;
        }
        EXPECT_EQ(Bytes(Block().Entry[2].Address), (std::vector<int>{10, 2, 2, 3}));
        EXPECT_EQ(std::string(Block().Entry[1].Mac), c.Mac);
        const bool mac = QString(c.Address) != "0.0.0.0";
        EXPECT_EQ(std::string(Block().Entry[1].Name), mac ? "Alt" : "") << "a row without MAC loses its name";
    }
}

TEST_F(DhcpServerTest, MacEditTakesHexOnlyAndRestoresABadPaste) {
    SetEntry(Block().Entry[0], "192.168.1.150", "00-1A-2B-3C-4D-5E");
    auto dialog = Open("0");
    MaskEdit* mac = Row(*dialog, 0)->EditMacAdr;
    gui::MoveFocus(mac);
    mac->setCursorPosition(0);
    // From position 0 the keys g, - and Z are dropped and 9 overwrites the first 0, so "00"
    // becomes "90" and the length stays the same.
    QTest::keyClicks(mac, "g-Z9");
    EXPECT_EQ(mac->Text(), "90-1A-2B-3C-4D-5E") << "only hexadecimal digits are typed";
    EXPECT_TRUE(Messages().isEmpty());
    mac->selectAll();
    QApplication::clipboard()->setText("00-1A-2B-3C-4D-5G");
    gui::Key(mac, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Messages(), QStringList{Text("DHCPServer", "MsgMacAdrError")});
    // The text returns to 00, the value from the block, and not to the 90 typed before the paste.
    EXPECT_EQ(mac->Text(), "00-1A-2B-3C-4D-5E") << "the stored text is back";
    // The message of the bad paste has to go before the next check can expect none.
    dialogs.Clear();
    mac->selectAll();
    QApplication::clipboard()->setText("A0-B1-C2-D3-E4-F5");
    gui::Key(mac, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(mac->Text(), "A0-B1-C2-D3-E4-F5");
    EXPECT_TRUE(Store(*dialog));
    EXPECT_EQ(std::string(Block().Entry[0].Mac), "A0-B1-C2-D3-E4-F5");
}

TEST_F(DhcpServerTest, RefusedStoreKeepsTheInputAndBackRestoresTheBlock) {
    PutAddress(initial.Image.DhcpServerBlock.RangeStart, "192.168.1.100");
    PutAddress(initial.Image.DhcpServerBlock.RangeEnd, "192.168.1.200");
    Load(initial);
    auto dialog = Open("0");
    // 300 does not fit an octet, so the message names the label of the field instead of a row.
    Enter(Address(dialog.get(), "BerBisAdr"), "192.168.1.300");
    EXPECT_FALSE(Store(*dialog));
    EXPECT_EQ(Messages(),
              QStringList{Text("DHCPServer", "LabelBerBisAdr") + " --> " + Allg("MsgIPAdrError")});
    EXPECT_EQ(Shown(Address(dialog.get(), "BerBisAdr")), "192.168.1.300");
    // The range now ends at 120 and row 0 holds 130, so the addresses are well formed and the
    // range check refuses entry 1.
    Enter(Address(dialog.get(), "BerBisAdr"), "192.168.1.120");
    Enter(Row(*dialog, 0)->DHCPOwnAdr, "192.168.1.130");
    Row(*dialog, 0)->EditMacAdr->SetText("00-1A-2B-3C-4D-5E");
    EXPECT_FALSE(Store(*dialog));
    EXPECT_EQ(Messages(), QStringList{Text("DHCPServer", "MsgIpAdrRangeError") + "1"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Bytes(Block().RangeEnd), (std::vector<int>{192, 168, 1, 120})) << "written before the check";
    gui::Click(dialog->ButtonBack);
    EXPECT_FALSE(dialog->isVisible());
    // The open flag is read after the dialog object is destroyed, not merely hidden.
    dialog.reset();
    EXPECT_FALSE(form->SubPageDialogOpen);
}

} // namespace
