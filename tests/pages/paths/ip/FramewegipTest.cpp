/*
 * Tests the IP path page: which WAN and LAN frames it builds for a configuration, how the choice
 * in one frame shows, hides or locks parts of the others, and what a store checks and writes. A
 * test opens the page on a prepared configuration, changes entries and reads the messages and the
 * blocks of the working image. The first WAN interface is kept in the IP path block, while the LAN
 * frame and a second WAN interface share the LAN block. The order of checks and writes within a
 * store is part of what is tested.
 */
#include "pages/paths/Frame_PPP.h"
#include "tests/pages/paths/ip/IpPageFixture.h"

#include <QFrame>
#include <QPushButton>

#include <functional>

namespace {

using WanTest = IpPageTest;

// Builds the page for a range of configurations and expects each to open without marking the form
// as modified and to store without a complaint.
TEST_F(WanTest, SubFramesFollowTypeSubTypeAndFamily) {
    struct Case {
        int Type, SubType, Family;
        bool Wan1, Lan, Wan2;
    };
    // For type 9, family 1 gives one WAN frame, family 2 adds the LAN frame, and subtype 5 puts a
    // second WAN frame in place of the LAN. Type 2 with subtype 4 and family 1 has the LAN frame
    // alone, and type 6 has no frame at all.
    const Case cases[] = {
        {9, 0, 1, true, false, false}, {9, 0, 2, true, true, false},  {9, 5, 2, true, false, true},
        {2, 4, 1, false, true, false}, {2, 0, 1, true, false, false}, {2, 4, 2, true, true, false},
        {3, 0, 3, true, false, false}, {7, 5, 2, true, false, true},  {6, 0, 2, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Type << "/" << c.SubType << "/" << c.Family);
        auto* page = Enter(Ip(c.Type, c.SubType, c.Family), 5);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(form->IpPage, page);
        EXPECT_EQ(page->findChild<TFrameIpExtern*>("Frame1IpExtern") != nullptr, c.Wan1);
        EXPECT_EQ(page->findChild<TFrameIpIntern*>("FrameIpIntern") != nullptr, c.Lan);
        EXPECT_EQ(page->findChild<TFrameIpExtern*>("Frame2IpExtern") != nullptr, c.Wan2);
        EXPECT_EQ(page->PanelIP1->isVisible(), c.Wan1);
        // The second panel holds either the LAN frame or the second WAN frame, so one of them is
        // enough to show it.
        EXPECT_EQ(page->PanelIP2->isVisible(), c.Lan || c.Wan2);
        // The first interface is numbered in its caption when there is a second one, which is the
        // case for subtype 5.
        EXPECT_EQ(gui::ValueOf(page, "LabelIp1"), Text("FrameWeg", c.SubType == 5 ? "IpWAN1" : "IpExtern"));
        EXPECT_FALSE(form->Modified);
        EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
        EXPECT_TRUE(form->StoreActiveFrame()) << Messages().join("|").toStdString();
        // Destroying the frames must also reset the form's pointer to the page, or it would point
        // to a deleted page when the next row begins.
        form->DestroyAllFrames();
        EXPECT_EQ(form->IpPage, nullptr);
    }
}

TEST_F(WanTest, PppoeShowsThePppTargetsOnlyBesideALanInterface) {
    for (const int family : {1, 2}) {
        SCOPED_TRACE(family);
        auto* page = Open(Ip(9, 0, family));
        // Item 2 is PPPoE. The address entries are hidden in both families, but the panel with the
        // PPP targets appears just for family 2, which has the LAN frame.
        Choose(Wan1()->CBoxTcpFct, 2);
        EXPECT_TRUE(Wan1()->FrameOwnAdr->isHidden());
        EXPECT_TRUE(Wan1()->FrameDns1Adr->isHidden());
        EXPECT_EQ(page->PanelPPP->isVisible(), family == 2);
        EXPECT_EQ(page->findChild<TFrame_PPP*>("Frame_PPP") != nullptr, family == 2);
        Choose(Wan1()->CBoxTcpFct, 1);
        EXPECT_FALSE(page->PanelPPP->isVisible());
        EXPECT_FALSE(Wan1()->FrameOwnAdr->isHidden());
    }
}

TEST_F(WanTest, LanFunctionFollowsTheWanFunction) {
    Open(Qxl());
    // Switches the LAN on first, so that its fall to 0 with the WAN is a visible change. Turning
    // the WAN on again unlocks the box.
    Choose(Lan()->CBoxTCPActiv, 1);
    Choose(Wan1()->CBoxTcpFct, 0);
    EXPECT_EQ(Lan()->CBoxTCPActiv->ItemIndex(), 0);
    EXPECT_FALSE(Lan()->CBoxTCPActiv->isEnabled());
    Choose(Wan1()->CBoxTcpFct, 1);
    EXPECT_TRUE(Lan()->CBoxTCPActiv->isEnabled());

    // Two WAN interfaces are not coupled.
    Open(Ip(9, 5, 2));
    // Wan2 is set before Wan1 goes to 0, so a coupling between the two would show as a lost
    // choice.
    Choose(Wan2()->CBoxTcpFct, 1);
    Choose(Wan1()->CBoxTcpFct, 0);
    EXPECT_EQ(Wan2()->CBoxTcpFct->ItemIndex(), 1);
    EXPECT_TRUE(Wan2()->CBoxTcpFct->isEnabled());
}

TEST_F(WanTest, PortForwardingButtonForEthernetBehindAnIpRouter) {
    struct Case {
        int Wan, Lan;
        bool Shown;
    };
    // Both functions have to be 1. Changing either of them hides the button.
    for (const Case& c : {Case{1, 1, true}, Case{1, 2, false}, Case{2, 1, false}, Case{1, 3, false}}) {
        SCOPED_TRACE(testing::Message() << c.Wan << "/" << c.Lan);
        Open(Qxl());
        Choose(Wan1()->CBoxTcpFct, c.Wan);
        Choose(Lan()->CBoxTCPActiv, c.Lan);
        EXPECT_EQ(Wan1()->ButtonPortForW->isVisible(), c.Shown);
    }
    // The last row left the WAN at 1 and the LAN at 3, so this one choice brings the button back
    // for the click.
    Choose(Lan()->CBoxTCPActiv, 1);
    bool held = false;
    // Has to be set up before the click, because the click does not return until the modal dialog
    // is closed, and this handler closes it. While the dialog is open the frame points to it;
    // afterwards the pointer is null.
    gui::WhenModal([&](QWidget* modal) {
        held = Wan1()->HostDialog == modal && modal->findChild<QWidget*>("FramePortForW") != nullptr;
        modal->close();
    });
    gui::Click(Wan1()->ButtonPortForW);
    EXPECT_TRUE(held);
    EXPECT_EQ(Wan1()->HostDialog, nullptr);
}

// Each check refuses with its message and ends the store: the own address typed before is not stored.
// A case also carries the faults of every later case, so an earlier check must win.
TEST_F(WanTest, StoreChecksInTheirOrder) {
    using Edit = std::function<void(TFrameIpExtern*)>;
    struct Case {
        const char* Name;
        Edit Change;
        QString Message;
    };
    // The rows stand in the order in which the store makes its checks, and the loop below depends
    // on that.
    const Case cases[] = {
        {"ntp interval", [](auto* w) { Enter(w->FrameNtpAdr, "1.2.3.4"); }, Allg("MsgNtpIntvError")},
        {"source port", [](auto* w) { w->EditSourcePort->setText("65536"); }, Allg("MsgIPSourceError")},
        {"remote port", [](auto* w) { w->EditTcpRPort->setText("70000"); }, Allg("MsgIPPortError")},
        {"same ports",
         [](auto* w) {
             // Both numbers are valid ports; the fault is that they are equal.
             w->EditSourcePort->setText("4000");
             w->EditTcpRPort->setText("4000");
         },
         Allg("MsgPortError")},
        {"mask", [](auto* w) { Enter(w->FrameSubAdr, "255.0.255.0"); }, Allg("MsgIpSubError")},
        {"gateway", [](auto* w) { Enter(w->FrameGate1Adr, "10.0.0.1"); }, Allg("MsgIpCfgError")},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Name);
        Open(Ip(9, 0, 1));
        Enter(Wan1()->FrameOwnAdr, "192.168.1.9");
        Wan1()->ChBoxPing->SetChecked(true);
        // Counts down from the last row to row i, so the row under test is applied last and wins
        // where two rows edit the same entry. For i = 1 the ports are first set to 4000 and 4000,
        // then the remote port to 70000 and at last the source port to 65536.
        for (std::size_t later = std::size(cases); later-- > i;) {
            cases[later].Change(Wan1());
        }
        // Answers the question about the missing NTP interval, which then refuses the store.
        // Answering Yes lets it go on, as the NTP test below shows.
        dialogs.AnswerMessage(MsgResult::No);
        EXPECT_EQ(Store(), QStringList{c.Message});
        EXPECT_TRUE(form->StoreError);
        // These are the loaded values. The new address and the ping flag set above must not have
        // reached the image.
        EXPECT_EQ(Bytes(WanBlock().WanAddress1), (std::vector<int>{192, 168, 1, 5}));
        EXPECT_EQ(WanBlock().Ping, 0);
        EXPECT_EQ(WanBlock().TcpRPort, 23);
    }
}

// A refusing address entry stores nothing after it, but the function and the flags are written.
TEST_F(WanTest, RefusingAddressEntryStopsTheLaterEntries) {
    Open(Ip(9, 0, 1));
    Enter(Wan1()->FrameOwnAdr, "192.168.1.9");
    // 300 is no valid octet. The own address is stored before this entry and the DNS address after
    // it, so the first one changes and the second one stays at zero.
    Enter(Wan1()->FrameGate1Adr, "192.168.1.300");
    Enter(Wan1()->FrameDns1Adr, "9.9.9.9");
    Wan1()->ChBoxPing->SetChecked(true);
    EXPECT_EQ(Store(), QStringList{Text("FrameWeg", "LabelGateway1") + " --> " + Allg("MsgIPGatewError")});
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Bytes(WanBlock().WanAddress1), (std::vector<int>{192, 168, 1, 9}));
    EXPECT_EQ(Bytes(WanBlock().WanAddress3), (std::vector<int>{192, 168, 1, 1}));
    EXPECT_EQ(Bytes(WanBlock().WanAddress5), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(WanBlock().Ping, 1);
}

TEST_F(WanTest, DhcpWritesTheDefaultAddresses) {
    Open(Ip(9, 0, 1));
    Tick(Wan1()->ChBoxDhcpIP);
    EXPECT_FALSE(Wan1()->FrameOwnAdr->EditAdr[0]->isEnabled());
    EXPECT_TRUE(Store().isEmpty());
    EXPECT_EQ(Bytes(WanBlock().WanAddress1), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(WanBlock().WanAddress2), (std::vector<int>{255, 255, 255, 0}));
    EXPECT_EQ(Bytes(WanBlock().WanAddress3), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(WanBlock().DhcpIp, 1);
}

TEST_F(WanTest, PppoeKeepsTheHiddenAddresses) {
    Configuration configuration = Ip(9, 0, 1);
    IpPathBlock& wan = configuration.Image.IpPathBlock;
    // Both flags start at 1, so the zeros expected after the store show that choosing PPPoE clears
    // them.
    wan.DhcpNtp = wan.DhcpDns = 1;
    wan.NtpInterval = 60;
    PutAddress(wan.WanAddress5, "8.8.8.8");
    PutAddress(wan.WanAddress6, "8.8.4.4");
    Open(configuration);
    Choose(Wan1()->CBoxTcpFct, 2);
    Enter(Wan1()->FrameNtpAdr, "5.6.7.8");
    EXPECT_TRUE(Store().isEmpty());
    // One choice in the box is stored in two fields: PPPoE as 1 and 1, Ethernet as 1 and 0.
    EXPECT_EQ(WanBlock().TcpFctActive, 1);
    EXPECT_EQ(WanBlock().TcpFct, 1);
    EXPECT_EQ(WanBlock().DhcpNtp, 0);
    EXPECT_EQ(WanBlock().DhcpDns, 0);
    EXPECT_EQ(Bytes(WanBlock().WanAddress1), (std::vector<int>{192, 168, 1, 5}));
    EXPECT_EQ(Bytes(WanBlock().WanAddress3), (std::vector<int>{192, 168, 1, 1}));
    EXPECT_EQ(Bytes(WanBlock().WanAddress5), (std::vector<int>{8, 8, 8, 8}));
    EXPECT_EQ(Bytes(WanBlock().WanAddress6), (std::vector<int>{8, 8, 4, 4}));
    EXPECT_STREQ(WanBlock().NtpServer, "5.6.7.8");
}

// The question comes when the function is on, no interval is set, and a server is given or NTP
// comes by DHCP. Yes sets the interval to 1440 and the store goes on.
TEST_F(WanTest, NtpServerWithoutIntervalAsks) {
    struct Case {
        const char* Server;
        bool DhcpNtp;
        int Function;
        MsgResult Answer;
        bool Asked;
        int Interval;
        const char* Stored;
    };
    const Case cases[] = {
        {"0.0.0.0", false, 1, MsgResult::Yes, false, 0, "0.0.0.0"},
        {"1.2.3.4", false, 1, MsgResult::Yes, true, 1440, "1.2.3.4"},
        {"0.0.0.0", true, 1, MsgResult::Yes, true, 1440, "0.0.0.0"},
        {"1.2.3.4", false, 0, MsgResult::Yes, false, 0, "1.2.3.4"},
        {"not.an.address", false, 1, MsgResult::Yes, false, 0, "0.0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Server);
        Configuration configuration = Ip(9, 0, 1);
        IpPathBlock& wan = configuration.Image.IpPathBlock;
        std::strcpy(wan.NtpServer, c.Server);
        wan.TcpFctActive = c.Function;
        wan.DhcpIp = wan.DhcpNtp = c.DhcpNtp ? 1 : 0;
        Open(configuration);
        dialogs.AnswerMessage(c.Answer);
        EXPECT_EQ(Store(), c.Asked ? QStringList{Allg("MsgNtpIntvError")} : QStringList{});
        // The message was a question answered with Yes, so it must not leave the store marked as
        // failed.
        EXPECT_FALSE(form->StoreError);
        EXPECT_EQ(WanBlock().NtpInterval, c.Interval);
        EXPECT_STREQ(WanBlock().NtpServer, c.Stored);
    }
}

TEST_F(WanTest, EqualPortsPassWhileOneIsHidden) {
    for (const int panelVariant : {0, 2}) {
        SCOPED_TRACE(panelVariant);
        Configuration configuration = Ip(9, 0, 1);
        configuration.Image.SystemTypeWords.PanelVariant = panelVariant;
        // Equal to the remote port 23 that the configuration already holds. The clash counts just
        // for panel variant 2, where this second port is visible.
        configuration.Image.IpPathBlock.TcpGmaRPort = 23;
        Open(configuration);
        EXPECT_EQ(Wan1()->EditTcpGMARPort->isVisible(), panelVariant == 2);
        if (panelVariant == 2) {
            EXPECT_EQ(gui::ValueOf(Wan1(), "LabelRemotePGMA"), Text("FrameWeg", "LabelRemotePGMADaitem"));
        }
        EXPECT_EQ(Store(), panelVariant == 2 ? QStringList{Allg("MsgPortError")} : QStringList{});
    }
}

TEST_F(WanTest, SecondInterfaceRefusesABadMaskEvenWhenOff) {
    Configuration configuration = Ip(9, 5, 2);
    PutAddress(configuration.Image.IpLanBlock.LanAddress, "10.0.0.5");
    Open(configuration);
    EXPECT_EQ(Wan2()->CBoxTcpFct->count(), 2);
    EXPECT_EQ(Wan2()->CBoxTcpFct->ItemIndex(), 0);
    Enter(Wan2()->FrameSubAdr, "255.0.255.0");
    Enter(Wan2()->FrameOwnAdr, "10.0.0.6");
    EXPECT_EQ(Store(), QStringList{Allg("MsgIpSubError")});
    EXPECT_EQ(Bytes(LanBlock().LanAddress), (std::vector<int>{10, 0, 0, 5}));

    Choose(Wan2()->CBoxTcpFct, 1);
    Enter(Wan2()->FrameSubAdr, "255.0.0.0");
    Enter(Wan2()->FrameGate1Adr, "10.0.0.1");
    Tick(Wan2()->ChBoxFireWall);
    EXPECT_TRUE(Store().isEmpty());
    // Item 1 of the second WAN interface is stored as 4 in the field that the LAN frame uses for
    // its own function.
    EXPECT_EQ(LanBlock().TcpActiv, 4);
    EXPECT_EQ(Bytes(LanBlock().LanAddress3), (std::vector<int>{10, 0, 0, 1}));
    EXPECT_EQ(LanBlock().FireWall, 1);
}

// Runs the page with the alarm box switched on in the settings, with a port of its own that must
// turn up in the image.
class AlarmBoxModeTest : public IpPageTest {
protected:
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n[Sonderfunktion]\r\nAlarmBox=1\r\nAlarmBoxPort=50001\r\n";
    }
};

// No store takes place here: opening the page is enough to change the image. It starts with the
// function off and the second field at 1, and both are turned round to the values for Ethernet.
TEST_F(AlarmBoxModeTest, ConstructionForcesEthernetIntoTheImage) {
    Configuration configuration = Qxl();
    configuration.Image.IpPathBlock.TcpFctActive = 0;
    configuration.Image.IpPathBlock.TcpFct = 1;
    auto* page = Open(configuration);
    EXPECT_EQ(WanBlock().TcpFctActive, 1);
    EXPECT_EQ(WanBlock().TcpFct, 0);
    EXPECT_EQ(WanBlock().TcpRPort, 0);
    // Comes from AlarmBoxPort in the settings text, not from the configuration.
    EXPECT_EQ(form->WorkingImage.AlarmBoxBlock.AlarmBoxPort, 50001);
    EXPECT_EQ(Wan1()->CBoxTcpFct->count(), 2);
    EXPECT_FALSE(Wan1()->CBoxTcpFct->isEnabled());
    EXPECT_FALSE(Wan1()->EditTcpRPort->isVisible());
    // The LAN function is preset and locked as well, so the user can change neither interface
    // function in this mode.
    EXPECT_EQ(Lan()->CBoxTCPActiv->ItemIndex(), 3);
    EXPECT_FALSE(Lan()->CBoxTCPActiv->isEnabled());
    ASSERT_TRUE(Wan1()->ButtonAlBox->isVisible());
    EXPECT_TRUE(Wan1()->ButtonAlBox->isEnabled());
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});

    bool held = false;
    gui::WhenModal([&](QWidget* modal) {
        held = Wan1()->HostDialog == modal && modal->findChild<QWidget*>("FrameALBox") != nullptr;
        modal->close();
    });
    gui::Click(Wan1()->ButtonAlBox);
    EXPECT_TRUE(held);
    EXPECT_EQ(page->Wan1Frame->HostDialog, nullptr);
}

TEST_F(WanTest, HostNameMustStartWithALetter) {
    Configuration configuration = Ip(9, 0, 1);
    configuration.Image.IpPathBlock.DhcpIp = 1;
    auto* page = Open(configuration);
    for (const char* name : {"geraet-1", "", "1geraet"}) {
        SCOPED_TRACE(name);
        Wan1()->EditDHCPName->setText(name);
        dialogs.Clear();
        // Calls the check made on leaving the page directly, without a store. An empty name
        // passes; a leading digit is refused.
        page->RunExitValidators();
        EXPECT_EQ(Messages(), *name == '1' ? QStringList{form->GlobalFkt->MsgDHCPFirstChar} : QStringList{});
    }
}

// A locked configuration can be looked at but not changed. The store gives no message and leaves
// the image as it was.
TEST_F(WanTest, LockedCustomerStoresNothing) {
    Configuration configuration = Qxl();
    configuration.Options.LockState = 1;
    Open(configuration);
    // Taken after opening, since building the page may itself change the image, and compared byte
    // by byte so that a write to any block is noticed.
    const ConfigImage before = form->WorkingImage;
    // Set from code, which still works on a locked entry, so there is a changed value that the
    // store has to ignore.
    Enter(Wan1()->FrameOwnAdr, "10.9.9.9");
    Lan()->CBoxTCPActiv->SetItemIndex(1);
    EXPECT_TRUE(Store().isEmpty());
    EXPECT_EQ(std::memcmp(&before, &form->WorkingImage, sizeof before), 0);
    EXPECT_FALSE(Wan1()->CBoxTcpFct->isEnabled());
    EXPECT_FALSE(Wan1()->FrameOwnAdr->isEnabled());
    // The buttons that lead to further dialogs stay usable, so their settings can still be viewed.
    EXPECT_TRUE(Wan1()->ButtonPortForW->isEnabled());
    EXPECT_FALSE(Lan()->CBoxTCPActiv->isEnabled());
    EXPECT_TRUE(Lan()->ButtonVPNManu->isEnabled());
}

} // namespace
