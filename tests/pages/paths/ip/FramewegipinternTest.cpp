/*
 * Drives the LAN part of the IP path page the way a user would and checks both what the widgets
 * show and what lands in the form's working image. A test builds a configuration, opens the page
 * on it, edits controls and then runs Store, which returns the messages the page raised; an empty
 * list means the store was accepted. Some effects reach the working image without a store, so
 * several tests read the image right after a click or choice. The last test also goes through a
 * file on disk.
 */
#include "tests/pages/paths/ip/IpPageFixture.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

// Starts from the fixture's Qxl configuration, whose LAN is off, and adds a working router setup
// plus a way to set and count the LAN fault reports.
class LanTest : public IpPageTest {
protected:
    // An IP router on 192.168.0.1/24 with a link check every 1:30.
    static Configuration Router() {
        Configuration configuration = Qxl();
        IpLanBlock& lan = configuration.Image.IpLanBlock;
        lan.TcpActiv = 1;
        PutAddress(lan.LanAddress, "192.168.0.1");
        lan.IntMin = 1;
        lan.IntSek = 30;
        PutAddress(lan.LanAddress5, "192.168.0.254");
        return configuration;
    }
    // Turns on the Lan2 flag and event 2 in the three message tables, so that a later clearing has
    // something to clear in each of them.
    static void SetLanFaultReports(Configuration& configuration) {
        ConfigImage& image = configuration.Image;
        image.SystemSettings.Lan2 = 1;
        for (std::size_t set = 0; set < SysMsgCount; ++set) {
            image.SysMsgNslTable[set].EventEnabled[2] = 1;
            image.SysMsgSmsTable[set].EventEnabled[2] = 1;
            image.SysMsgVoiceTable[set].EventEnabled[2] = 1;
        }
    }
    // Adds the flags up instead of testing them one by one, so a single leftover makes the sum
    // differ from 0. With everything set the sum is 1 + 3 * SysMsgCount; the 13 expected below
    // therefore means four message sets. It reads the working image, so it sees changes made
    // before any store.
    int LanFaultReports() const {
        const ConfigImage& image = form->WorkingImage;
        int count = image.SystemSettings.Lan2;
        for (std::size_t set = 0; set < SysMsgCount; ++set) {
            count += image.SysMsgNslTable[set].EventEnabled[2] + image.SysMsgSmsTable[set].EventEnabled[2] +
                     image.SysMsgVoiceTable[set].EventEnabled[2];
        }
        return count;
    }
};

// Sets LanNameOn, Mode2Flag and LanMode on top of the router so their display can be told from the
// defaults. With LanNameOn at 1 the DHCP button appears and the DHCP check box does not; the VPN
// button stays hidden because the function is router.
TEST_F(LanTest, LoadShowsTheBlock) {
    Configuration configuration = Router();
    configuration.Image.IpLanBlock.LanNameOn = 1;
    configuration.Image.IpLanBlock.Mode2Flag = 1;
    configuration.Image.IpLanBlock.LanMode = 4;
    Open(configuration);
    EXPECT_EQ(gui::ValueOf(Lan(), "CBoxTCPActiv"), Text("FrameWegIpIntern", "WegIPRouter"));
    EXPECT_EQ(gui::ValueOf(Lan(), "CBoxLanMode"), Text("FrameWeg", "LanMode100FD"));
    EXPECT_EQ(gui::ValueOf(Lan(), "EditIntSek"), "30");
    EXPECT_EQ(ShownAddress(Lan()->FrameCheckAdr), "192.168.0.254");
    EXPECT_FALSE(Lan()->ChBoxDhcp->isVisible());
    EXPECT_TRUE(Lan()->ButtonDHCP->isVisible());
    EXPECT_TRUE(Lan()->ChBoxPassThrough->isVisible());
    EXPECT_TRUE(Lan()->ChBoxPassThrough->Checked());
    EXPECT_FALSE(Lan()->ButtonVPNManu->isVisible());
    EXPECT_EQ(Lan()->FrameOwnAdr->EditAdr[0]->toolTip(), Text("FrameWegIpIntern", "AdrHint"));
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

TEST_F(LanTest, NoIntervalStoresTheLinkCheckDefaults) {
    Configuration configuration = Router();
    IpLanBlock& lan = configuration.Image.IpLanBlock;
    // Minutes and seconds both 0 mean no link check. The 7 and 9 that follow differ from the
    // defaults 3 and 60, so the store has to replace them to pass.
    lan.IntMin = lan.IntSek = 0;
    lan.Retrys2Trbl = 7;
    lan.RetryDelay = 9;
    Open(configuration);
    EXPECT_FALSE(Lan()->EditRetrys2Trbl->isEnabled());
    EXPECT_TRUE(Store().isEmpty());
    EXPECT_EQ(LanBlock().Retrys2Trbl, 3);
    EXPECT_EQ(LanBlock().RetryDelay, 60);
    EXPECT_EQ(Bytes(LanBlock().LanAddress5), (std::vector<int>{0, 0, 0, 0}));

    // With an interval the check address must be filled.
    Retype(Lan()->EditIntMin, "5");
    EXPECT_TRUE(Lan()->EditRetrys2Trbl->isEnabled());
    EnterAddress(Lan()->FrameCheckAdr, {"", "", "", ""});
    EXPECT_EQ(Store(), QStringList{Text("FrameWegIpIntern", "LabelCheckAdr") + " --> " + Allg("MsgIPAdrError")});
}

// Corrections happen when the focus leaves an edit, which is why each case moves it to another
// control before reading the text. Seconds are capped, so 75 becomes 59, and an emptied edit gets
// its own default: 0 for the interval, 3 and 60 for the retries.
TEST_F(LanTest, LeavingTheLinkCheckEditsCorrectsThem) {
    struct Case {
        const char* Edit;
        const char* Typed;
        const char* Left;
    };
    // The cases share one page, so their order matters. After the emptied seconds and minutes the
    // interval is 0, which disables the retry count; typing 999 minutes restores an interval
    // before the retry edits are used.
    const Case cases[] = {{"EditIntSek", "7", "7"},     {"EditIntSek", "75", "59"}, {"EditIntSek", "", "0"},
                          {"EditIntMin", "", "0"},      {"EditIntMin", "999", "999"},
                          {"EditRetrys2Trbl", "", "3"}, {"EditRetryDelay", "", "60"}};
    Open(Router());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Edit << " " << c.Typed);
        auto* edit = Lan()->findChild<Edit*>(c.Edit);
        Retype(edit, c.Typed);
        gui::MoveFocus(Lan()->CBoxLanMode);
        EXPECT_EQ(edit->text(), c.Left);
    }
}

TEST_F(LanTest, OwnAddressAndMaskChecks) {
    struct Case {
        int Function;
        const char* Own;
        const char* Mask;
        QString Message;
    };
    const Case cases[] = {
        {1, "0.0.0.0", "255.255.255.0", Allg("MsgIpFktError")},
        {1, "192.168.0.2", "255.0.255.0", Allg("MsgIpSubError")},
        {3, "0.0.0.0", "255.255.255.0", {}},
        {3, "0.0.0.0", "255.0.255.0", Allg("MsgIpSubError")},
        {0, "0.0.0.0", "255.0.255.0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Function << " " << c.Own << " " << c.Mask);
        Open(Router());
        Choose(Lan()->CBoxTCPActiv, c.Function);
        // Gives the store a visible change: an accepted store writes mode 2, a refused one leaves
        // the loaded 0 and function 1.
        Lan()->CBoxLanMode->SetItemIndex(2);
        EnterAddress(Lan()->FrameOwnAdr, OctetsOf(c.Own));
        EnterAddress(Lan()->FrameSubAdr, OctetsOf(c.Mask));
        EXPECT_EQ(Store(), c.Message.isEmpty() ? QStringList{} : QStringList{c.Message});
        EXPECT_EQ(LanBlock().LanMode, c.Message.isEmpty() ? 2 : 0);
        EXPECT_EQ(LanBlock().TcpActiv, c.Message.isEmpty() ? c.Function : 1);
    }
}

// Choosing off (0) or switch (3) clears the reports in the working image at once, with no store in
// between.
TEST_F(LanTest, OffOrSwitchClearsTheLanFaultReports) {
    for (const int item : {0, 3}) {
        SCOPED_TRACE(item);
        Configuration configuration = Router();
        SetLanFaultReports(configuration);
        Open(configuration);
        EXPECT_EQ(LanFaultReports(), 13);
        Choose(Lan()->CBoxTCPActiv, item);
        EXPECT_EQ(LanFaultReports(), 0);
        EXPECT_FALSE(Lan()->ChBoxFireWall->Checked());
        EXPECT_EQ(Lan()->GroupBoxPing->isVisible(), item == 0);
        // Going back to router does not bring the reports back; the clearing is final.
        Choose(Lan()->CBoxTCPActiv, 1);
        EXPECT_EQ(LanFaultReports(), 0);
    }
    // A LAN loaded switched off keeps them until the user chooses.
    Configuration configuration = Qxl();
    SetLanFaultReports(configuration);
    Open(configuration);
    EXPECT_EQ(LanFaultReports(), 13);
}

// A refused VPN store is partial: the new own address is written, but the function stays at router
// until a tunnel has been filled in.
TEST_F(LanTest, VpnIsRefusedUntilATunnelHasAServer) {
    Open(Router());
    Choose(Lan()->CBoxTCPActiv, 2);
    ASSERT_TRUE(Lan()->ButtonVPNManu->isVisible());
    Enter(Lan()->FrameOwnAdr, "192.168.0.7");
    EXPECT_EQ(Store(), QStringList{Allg("MsgVPNError")});
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Bytes(LanBlock().LanAddress), (std::vector<int>{192, 168, 0, 7}));
    EXPECT_EQ(LanBlock().TcpActiv, 1);

    QStringList shown;
    // The handler is registered before the click because the click opens a modal dialog and does
    // not return until that closes.
    gui::WhenModal([&](QWidget* modal) {
        FillStaticTunnel(gui::Find<TFrameWegIPInt_Vpn>(modal, "VPN1"));
        gui::Click(gui::Find<QPushButton>(modal, "ButtonStore"));
        shown = Messages();
        // A dialog that refused to store would stay open and block the test, so it is closed here;
        // the messages were copied beforehand for the check below.
        if (modal->isVisible()) {
            modal->close();
        }
    });
    // Removes the earlier VPN refusal, so that what the handler collects comes from the dialog
    // alone.
    dialogs.Clear();
    gui::Click(Lan()->ButtonVPNManu);
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
    EXPECT_TRUE(Store().isEmpty());
    EXPECT_EQ(LanBlock().TcpActiv, 2);
}

// The button runs the address check itself. An octet of 300 gives a message naming the field; with
// a valid address the dialog opens and the address is already in the working image, without a call
// to Store.
TEST_F(LanTest, DhcpButtonStoresTheAddressesFirst) {
    Configuration configuration = Router();
    configuration.Image.IpLanBlock.LanNameOn = 1;
    Open(configuration);
    Enter(Lan()->FrameOwnAdr, "192.168.0.300");
    dialogs.Clear();
    gui::Click(Lan()->ButtonDHCP);
    EXPECT_EQ(Messages(), QStringList{Text("FrameWegIpIntern", "LabelTCPAdr") + " --> " + Allg("MsgIPAdrError")});

    Enter(Lan()->FrameOwnAdr, "192.168.0.3");
    bool opened = false;
    gui::WhenModal([&](QWidget* modal) {
        opened = modal->findChild<QWidget*>("FrameDhcpS") != nullptr;
        modal->close();
    });
    gui::Click(Lan()->ButtonDHCP);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Bytes(LanBlock().LanAddress), (std::vector<int>{192, 168, 0, 3}));
}

// What the page stored is what a saved and reopened file holds.
TEST_F(LanTest, SavedAndReopenedBlocksReadBack) {
    struct Case {
        const char* Name;
        int Function;
        bool PassThrough;
    };
    for (const Case& c : {Case{"router", 1, true}, Case{"vpn", 2, false}}) {
        SCOPED_TRACE(c.Name);
        Configuration configuration = Router();
        // Both cases get the same tunnel, so the difference read back at the end comes from the
        // chosen function alone.
        VpnEntry& tunnel = configuration.Image.VpnTable[0];
        tunnel.VpnFkt = 1;
        PutAddress(tunnel.OwnIpAddress, "80.1.2.3");
        tunnel.VpnValue = 4500;
        std::strcpy(tunnel.ServerName, "vpn.example");
        Open(configuration);
        Choose(Wan1()->CBoxTcpFct, 1);
        Enter(Wan1()->FrameDns1Adr, "1.1.1.1");
        Enter(Wan1()->FrameNtpAdr, "5.6.7.8");
        Retype(Wan1()->EditNtp, "60");
        Retype(Wan1()->EditSourcePort, "5000");
        Tick(Wan1()->ChBoxFireWall);
        Choose(Lan()->CBoxTCPActiv, c.Function);
        // Tick clicks the box and so toggles it; it yields 1 only because the box was loaded
        // clear.
        if (c.PassThrough) {
            Tick(Lan()->ChBoxPassThrough);
        }
        Retype(Lan()->EditIntSek, "45");
        ASSERT_TRUE(Store().isEmpty()) << Messages().join("|").toStdString();
        const QString path = QString::fromStdString((dir / "Kunde.IP").string());
        ASSERT_TRUE(form->GlobalFkt->StoreConfigurationFile(0, path)) << Messages().join("|").toStdString();
        // The page goes away before the image beneath it is overwritten.
        page_.reset();
        ConfigImage& image = form->WorkingImage;
        // Fills the blocks with a pattern, so a field the file does not restore cannot pass by
        // still holding its old value.
        std::memset(&image.IpPathBlock, 0x5A, sizeof image.IpPathBlock);
        std::memset(&image.IpLanBlock, 0x5A, sizeof image.IpLanBlock);
        std::memset(image.VpnTable, 0x5A, sizeof image.VpnTable);
        ASSERT_EQ(form->OpenConfigurationFile(path), 0) << Messages().join("|").toStdString();

        const IpPathBlock& wan = WanBlock();
        EXPECT_EQ(wan.TcpFctActive, 1);
        EXPECT_EQ(Bytes(wan.WanAddress1), (std::vector<int>{192, 168, 1, 5}));
        EXPECT_EQ(Bytes(wan.WanAddress3), (std::vector<int>{192, 168, 1, 1}));
        EXPECT_EQ(Bytes(wan.WanAddress5), (std::vector<int>{1, 1, 1, 1}));
        EXPECT_STREQ(wan.NtpServer, "5.6.7.8");
        EXPECT_EQ(wan.NtpInterval, 60);
        EXPECT_EQ(wan.SourcePort, 5000);
        EXPECT_EQ(wan.TcpRPort, 23);
        EXPECT_EQ(wan.FireWall, 1);
        const IpLanBlock& lan = LanBlock();
        EXPECT_EQ(lan.TcpActiv, c.Function);
        EXPECT_EQ(lan.Mode2Flag, c.PassThrough ? 1 : 0);
        EXPECT_EQ(Bytes(lan.LanAddress), (std::vector<int>{192, 168, 0, 1}));
        EXPECT_EQ(Bytes(lan.LanAddress5), (std::vector<int>{192, 168, 0, 254}));
        EXPECT_EQ(lan.IntMin, 1);
        EXPECT_EQ(lan.IntSek, 45);
        // The tunnel's own address survives only with the VPN function; for a router it reads back
        // as zeros.
        EXPECT_EQ(Bytes(image.VpnTable[0].OwnIpAddress),
                  c.Function == 2 ? (std::vector<int>{80, 1, 2, 3}) : (std::vector<int>{0, 0, 0, 0}));

        // Opens the page again on the reread image, to show that the widgets accept it as well.
        Open(Configuration{image, form->WorkingOptionBlock});
        EXPECT_EQ(Lan()->CBoxTCPActiv->ItemIndex(), c.Function);
        EXPECT_EQ(ShownAddress(Wan1()->FrameNtpAdr), "5.6.7.8");
    }
}

} // namespace
