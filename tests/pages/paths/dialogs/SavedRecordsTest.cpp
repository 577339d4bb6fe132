/*
 * Checks that the host dialogs keep typed addresses and that what they store survives a round trip
 * through a configuration file. The fixture prepares one configuration in which all four dialog
 * kinds can be opened. The round trip fills the dialogs one after the other into the shared
 * working image, saves it, overwrites the blocks concerned and opens the file again, so the values
 * compared at the end can come from nowhere but the file.
 */
#include "model/FieldText.h"
#include "pages/paths/Framedhcpserverrecord.h"
#include "pages/paths/Frameportforwardingrecord.h"
#include "pages/paths/Framewegipintvpn.h"
#include "shell/Globalfkt.h"
#include "tests/pages/paths/AddressTyping.h"
#include "tests/pages/paths/dialogs/HostDialogFixture.h"
#include "tests/support/QtWaitUntil.h"
#include "widgets/ComboBox.h"
#include "widgets/MaskEdit.h"

#include <QWindow>

#include <cstring>

namespace {

// In alarm-box mode the file carries the alarm-box block too.
class SavedRecordsTest : public HostDialogTest {
protected:
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n[Sonderfunktion]\r\nAlarmBox=1\r\n";
    }
    void SetUp() override {
        HostDialogTest::SetUp();
        Configuration configuration = ConfigurationOfType(9);
        configuration.Options.SmsChannelOn = 0; // no SMS format file needed
        configuration.Options.DeviceFamily = 2;
        configuration.Image.IpLanBlock.TcpActiv = 2; // VPN
        PutAddress(configuration.Image.IpLanBlock.LanAddress, "192.168.1.1");
        PutAddress(configuration.Image.IpLanBlock.LanMask, "255.255.255.0");
        Load(configuration);
    }
    // Opens a dialog, lets the caller edit it and expects the store to be accepted. A failed
    // ASSERT_TRUE leaves just this helper, so the calling test carries on with its next step.
    void Fill(const QString& kind, const std::function<void(TFormNeutral&)>& edit) {
        auto dialog = Open(kind);
        edit(*dialog);
        ASSERT_TRUE(Store(*dialog)) << kind.toStdString() << ": " << Messages().join("|").toStdString();
    }
};

// Every address entry of the host dialogs keeps what is typed: the DHCP server (0), port
// forwarding (1), the VPN tunnel (2) and the alarm box (3).
TEST_F(SavedRecordsTest, EveryHostDialogsAddressesStayAsTyped) {
    for (const char* kind : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(kind);
        auto dialog = Open(kind);
        gui::ShowActive(dialog.get());
        dialog->windowHandle()->requestActivate(); // the modal dialog over the main window
        // Keys go to the active window and activation arrives through the event loop, so typing
        // has to wait for it.
        ASSERT_TRUE(WaitProcessingEvents([&] { return QApplication::activeWindow() == dialog.get(); }));
        // The other kinds have no such child, and the pointer is then null.
        if (auto* vpn = dialog->findChild<TFrameWegIPInt_Vpn*>("VPN1")) {
            FillStaticTunnel(vpn); // its addresses are reachable with a tunnel only
        }
        // The count must be at least one, so a dialog in which no address entry was found fails
        // instead of passing unchecked.
        EXPECT_GE(addresstyping::ExpectTypedAddressesStay(dialog.get()), 1);
    }
}

// The order matters: all four dialogs are stored before the save, and the blocks are overwritten
// between the save and the open.
TEST_F(SavedRecordsTest, StoredDialogsReadBackAfterSaveAndOpen) {
    Fill("3", [](TFormNeutral& dialog) {
        gui::Find<Edit>(&dialog, "EditALBoxPort")->setText("4711");
        gui::Find<ComboBox>(&dialog, "CoBALBoxMaxVbDauer")->SetItemIndex(3);
        Enter(Address(&dialog, "FrameNetzAdr1"), "192.168.4.0");
        Enter(Address(&dialog, "FrameSubAdr1"), "255.255.252.0");
        // Pair 2 is left out on purpose: pairs 1 and 3 must come back at index 0 and 2, with zeros
        // at index 1 between them.
        Enter(Address(&dialog, "FrameNetzAdr3"), "10.0.0.0");
        Enter(Address(&dialog, "FrameSubAdr3"), "255.0.0.0");
    });
    Fill("0", [](TFormNeutral& dialog) {
        Enter(Address(&dialog, "BerVonAdr"), "192.168.1.100");
        Enter(Address(&dialog, "BerBisAdr"), "192.168.1.200");
        auto* row = gui::Find<TFrameDhcpServRec>(&dialog, "AdrRec1");
        Enter(row->DHCPOwnAdr, "192.168.1.150");
        // Mixed case goes in and upper case is expected back: 00-1a-2B becomes 00-1A-2B.
        row->EditMacAdr->SetText("00-1a-2B-3C-4D-5E");
    });
    Fill("1", [](TFormNeutral& dialog) {
        auto* row = gui::Find<TFramePortFwdRec>(&dialog, "PortForWarding0");
        row->CoBoxProtokoll->SetItemIndex(1);
        row->EditPort1->setText("8080");
        Enter(row->FOwnAdr, "192.168.1.20");
        row->EditPort2->setText("80");
    });
    Fill("2", [](TFormNeutral& dialog) {
        auto* vpn = gui::Find<TFrameWegIPInt_Vpn>(&dialog, "VPN1");
        vpn->CBoxVPNFKT->SetItemIndex(1);
        Enter(vpn->FrameServer, "80.1.2.3");
        // Not the 4500 that an empty tunnel shows, so a fallback to that default would fail the
        // comparison.
        vpn->FrameServer->EditPort->setText("4501");
        vpn->EditServerName->setText("vpn.example");
        vpn->EditIdent->setText("geraet1");
        vpn->EditAuthKey->setText("auth");
        vpn->EditVPNKey->setText("schluessel");
        vpn->EditNetName1->setText("Zentrale");
        Enter(vpn->FrameVPNSubAdr[0], "10.1.0.0");
        Enter(vpn->FrameVPNSubAdr[1], "255.255.0.0");
    });
    const QString path = QString::fromStdString((dir / "Kunde.IP").string());
    ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path)) << Messages().join("|").toStdString();
    // A reference and not a copy: the checks below read through it what opening the file has put
    // into the working image.
    ConfigImage& image = form->WorkingImage;
    // Puts 90 into every byte, so an address the file does not restore would read 90.90.90.90.
    // Without this the checks would pass on values still in memory from the dialogs.
    std::memset(&image.AlarmBoxBlock, 0x5A, sizeof image.AlarmBoxBlock);
    std::memset(&image.DhcpServerBlock, 0x5A, sizeof image.DhcpServerBlock);
    std::memset(image.PortForwardTable, 0x5A, sizeof image.PortForwardTable);
    std::memset(image.VpnTable, 0x5A, sizeof image.VpnTable);
    // Opening reports success as 0, unlike the save above, which returns true.
    ASSERT_EQ(form->OpenConfigurationFile(path), 0) << Messages().join("|").toStdString();

    const AlarmBoxBlock& box = image.AlarmBoxBlock;
    EXPECT_EQ(box.AlarmBoxPort, 4711);
    EXPECT_EQ(box.AlarmBoxWord, 5);
    EXPECT_EQ(Bytes(box.Pair[0].Address), (std::vector<int>{192, 168, 4, 0}));
    EXPECT_EQ(Bytes(box.Pair[0].Mask), (std::vector<int>{255, 255, 252, 0}));
    EXPECT_EQ(Bytes(box.Pair[1].Address), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(box.Pair[2].Mask), (std::vector<int>{255, 0, 0, 0}));
    EXPECT_EQ(form->WorkingOptionBlock.ConfigVariant, 8);

    const DhcpServerBlock& dhcp = image.DhcpServerBlock;
    EXPECT_EQ(Bytes(dhcp.RangeStart), (std::vector<int>{192, 168, 1, 100}));
    EXPECT_EQ(Bytes(dhcp.RangeEnd), (std::vector<int>{192, 168, 1, 200}));
    // The row named AdrRec1 is entry 1, so dialog rows and table entries both count from 0.
    EXPECT_EQ(Bytes(dhcp.Entry[1].Address), (std::vector<int>{192, 168, 1, 150}));
    EXPECT_EQ(TextOf(dhcp.Entry[1].Mac), "00-1A-2B-3C-4D-5E");

    const PortForwardRow& rule = image.PortForwardTable[0];
    EXPECT_EQ(rule.Used, 1);
    EXPECT_EQ(rule.Protocol, 1);
    EXPECT_EQ(rule.Port1, 8080);
    EXPECT_EQ(rule.Port2, 80);
    EXPECT_EQ(Bytes(rule.Address), (std::vector<int>{192, 168, 1, 20}));
    // No rule was entered in this row. Reading 0 and not 0x5A shows that unused rows are restored
    // from the file as well.
    EXPECT_EQ(image.PortForwardTable[1].Used, 0);

    const VpnEntry& vpn = image.VpnTable[0];
    EXPECT_EQ(vpn.VpnFkt, 1);
    EXPECT_EQ(Bytes(vpn.OwnIpAddress), (std::vector<int>{80, 1, 2, 3}));
    EXPECT_EQ(vpn.VpnValue, 4501);
    EXPECT_EQ(TextOf(vpn.ServerName), "vpn.example");
    EXPECT_EQ(TextOf(vpn.Ident), "geraet1");
    EXPECT_EQ(TextOf(vpn.AuthKey), "auth");
    EXPECT_EQ(TextOf(vpn.VpnKey), "schluessel");
    EXPECT_EQ(TextOf(vpn.NetName1), "Zentrale");
    EXPECT_EQ(Bytes(vpn.Net1Address), (std::vector<int>{10, 1, 0, 0}));
    EXPECT_EQ(Bytes(vpn.Net1Mask), (std::vector<int>{255, 255, 0, 0}));
}

} // namespace
