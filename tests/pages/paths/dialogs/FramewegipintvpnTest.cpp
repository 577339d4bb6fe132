/*
 * Drives the VPN frame inside the host dialog of kind "2" and checks which messages a store gives
 * and what it leaves in the first VPN record. The fixture loads a configuration of type 9; a test
 * then opens the dialog, enters values, clicks Store and compares the message list and the record.
 * The record lies in the form's working image, which dialog and tests share, so a configuration
 * has to be loaded before the dialog opens. The table tests load it again for each row, so no row
 * sees what an earlier one stored.
 */
#include "pages/paths/Framewegipintvpn.h"
#include "model/FieldText.h"
#include "tests/pages/paths/dialogs/HostDialogFixture.h"
#include "widgets/ComboBox.h"
#include "widgets/PageControl.h"

#include <QTabBar>

#include <functional>

namespace {

// The checks made on storing put this in front of their text. An octet error on a tab change
// carries the label of the entry instead, as the tab test below shows.
const QString Prefix = "VPN1 --> ";
// Written out here and not looked up by key, so the comparison is with the literal text.
const QString Network1AllNets = QString::fromUtf8("Die Netz Adresse 1 -> '0.0.0.0' bedeutet, dass alle Netze "
                                                  "zugelassen sind, eine andere konfigurierte Regel "
                                                  "Netz 2 greift in diesem Fall nicht mehr! Bitte anpassen");
// The comparison is exact, so the two blanks after "Regel" belong to the expected text.
const QString Network2AllNets = QString::fromUtf8("Die Netz Adresse 2 -> '0.0.0.0' bedeutet, dass alle Netze "
                                                  "zugelassen sind, eine andere konfigurierte Regel  "
                                                  "Netz 1 greift in diesem Fall nicht mehr! Bitte anpassen");

class VpnTest : public HostDialogTest {
protected:
    void SetUp() override {
        HostDialogTest::SetUp();
        Load(ConfigurationOfType(9));
    }
    // Refers into the working image itself, so after a Load or Store the next call reads the new
    // content.
    VpnEntry& Record() { return form->WorkingImage.VpnTable[0]; }
    static TFrameWegIPInt_Vpn* Frame(const TFormNeutral& dialog) {
        return gui::Find<TFrameWegIPInt_Vpn>(&dialog, "VPN1");
    }
    static void FillTunnel(TFrameWegIPInt_Vpn* vpn) { FillStaticTunnel(vpn); }
    static QString Label(const std::string& key) { return Text("FrameWegIpIntern", key); }
};

// Starts each row from a tunnel that passes, spoils it with one edit and compares the whole
// message list, so an extra message or a changed order fails as well as a missing one.
TEST_F(VpnTest, ChecksOfAStaticTunnelInTheirOrder) {
    using Change = std::function<void(TFrameWegIPInt_Vpn*)>;
    struct Case {
        const char* Name;
        Change Edit;
        QStringList Messages;
    };
    const QString configError = Allg("MsgKonfigError");
    // An empty message list means that the store must succeed. 65536 is one above the highest port
    // number, 65535.
    const Case cases[] = {
        {"all set", [](auto*) {}, {}},
        {"client port",
         [](auto* v) { v->EditClientPort->setText("65536"); },
         {Prefix + Allg("MsgIPPortError")}},
        {"no server",
         [](auto* v) { Enter(v->FrameServer, "0.0.0.0"); },
         {Prefix + Label("LabelVPNZielAdr") + ": " + configError}},
        {"empty server",
         [](auto* v) { Enter(v->FrameServer, "..."); },
         {Prefix + Label("LabelVPNZielAdr") + ": " + configError}},
        {"mask and identity",
         [](auto* v) {
             // The mask has a gap in its one bits. It is reported first and the empty identity
             // after it, so a bad mask does not end the checks.
             Enter(v->FrameVPNSubAdr[1], "255.0.255.0");
             v->EditIdent->clear();
         },
         {Prefix + Allg("MsgIpSubError"), Prefix + Label("LabelVPNIndent") + ": " + configError}},
        {"mask only",
         [](auto* v) { Enter(v->FrameVPNSubAdr[1], "255.0.255.0"); },
         {Prefix + Allg("MsgIpSubError")}},
        {"authentication key",
         [](auto* v) { v->EditAuthKey->clear(); },
         {Prefix + Label("LabelVPNAuthKey") + ": " + configError}},
        {"key",
         [](auto* v) { v->EditVPNKey->clear(); },
         {Prefix + Label("LabelVPNKey") + ": " + configError}},
        {"no network",
         [](auto* v) { Enter(v->FrameVPNSubAdr[0], "..."); },
         {Prefix + Allg("MsgVPNNetzError")}},
        {"network without mask",
         [](auto* v) { Enter(v->FrameVPNSubAdr[1], "..."); },
         {Prefix + Allg("MsgVPNNetzSubNError")}},
        {"every network without mask",
         [](auto* v) {
             Enter(v->FrameVPNSubAdr[0], "0.0.0.0");
             Enter(v->FrameVPNSubAdr[1], "...");
         },
         {}},
        {"network 1 all, network 2 set",
         [](auto* v) {
             Enter(v->FrameVPNSubAdr[0], "0.0.0.0");
             Enter(v->FrameVPNSubAdr[2], "10.2.0.0");
             Enter(v->FrameVPNSubAdr[3], "255.255.0.0");
         },
         {Prefix + Network1AllNets}},
        {"network 2 all",
         [](auto* v) { Enter(v->FrameVPNSubAdr[2], "0.0.0.0"); },
         {Prefix + Network2AllNets}},
        {"both all",
         [](auto* v) {
             Enter(v->FrameVPNSubAdr[0], "0.0.0.0");
             Enter(v->FrameVPNSubAdr[2], "0.0.0.0");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The fresh record has an empty identity and a zero server address. The checks after a
        // refusal rely on that to tell stored fields from untouched ones.
        Load(ConfigurationOfType(9));
        auto dialog = Open("2");
        FillTunnel(Frame(*dialog));
        c.Edit(Frame(*dialog));
        EXPECT_EQ(Store(*dialog), c.Messages.isEmpty());
        EXPECT_EQ(Messages(), c.Messages);
        // The list must equal this one message, so the row "mask and identity" with its two
        // messages takes the other branch. With the mask as the sole fault the identity is already
        // written, while the server address stays 0.0.0.0.
        if (c.Messages == QStringList{Prefix + Allg("MsgIpSubError")}) {
            EXPECT_EQ(TextOf(Record().Ident), "geraet1")
                << "a bad mask keeps only the addresses from the store";
            EXPECT_EQ(Bytes(Record().OwnIpAddress), (std::vector<int>{0, 0, 0, 0}));
        } else if (!c.Messages.isEmpty()) {
            EXPECT_EQ(TextOf(Record().Ident), "") << "a refusal stores nothing";
        }
    }
}

TEST_F(VpnTest, StoresTheTunnelAndTheClientPortAsANumber) {
    struct Case {
        const char* Typed;
        bool Refused;
        int Stored;
    };
    // Leading zeros are dropped (00080 gives 80), 65535 is the highest value accepted, 65536 is
    // refused and an empty entry is stored as 0.
    const Case cases[] = {{"00080", false, 80}, {"65535", false, 65535}, {"65536", true, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        Load(ConfigurationOfType(9));
        auto dialog = Open("2");
        TFrameWegIPInt_Vpn* vpn = Frame(*dialog);
        FillTunnel(vpn);
        vpn->EditNetName1->setText("Zentrale");
        vpn->EditClientPort->setText(c.Typed);
        EXPECT_EQ(Store(*dialog), !c.Refused);
        if (c.Refused) {
            EXPECT_EQ(Messages(), QStringList{Prefix + Allg("MsgIPPortError")});
            // After a refusal there is no stored tunnel to compare, so the field checks below are
            // for accepted ports.
            continue;
        }
        EXPECT_EQ(Record().ClientPort, c.Stored);
        EXPECT_EQ(Record().VpnFkt, 1);
        EXPECT_EQ(Bytes(Record().OwnIpAddress), (std::vector<int>{80, 1, 2, 3}));
        EXPECT_EQ(Record().VpnValue, 4500);
        EXPECT_EQ(TextOf(Record().ServerName), "vpn.example");
        EXPECT_EQ(TextOf(Record().Ident), "geraet1");
        EXPECT_EQ(TextOf(Record().AuthKey), "auth");
        EXPECT_EQ(TextOf(Record().VpnKey), "schluessel");
        EXPECT_EQ(TextOf(Record().NetName1), "Zentrale");
        EXPECT_EQ(Bytes(Record().Net1Address), (std::vector<int>{10, 1, 0, 0}));
        EXPECT_EQ(Bytes(Record().Net1Mask), (std::vector<int>{255, 255, 0, 0}));
        EXPECT_EQ(Bytes(Record().Net2Address), (std::vector<int>{255, 255, 255, 255})) << "no network";
        EXPECT_EQ(Bytes(Record().Net2Mask), (std::vector<int>{255, 255, 255, 255}));
        EXPECT_EQ(form->ReferenceImage.VpnTable[0].VpnFkt, 1) << "the snapshot holds the stored record";
    }
}

// The inner block destroys the first dialog before the second one opens, and the second one starts
// from the record the first has stored, a tunnel that is switched on.
TEST_F(VpnTest, AddressWithoutNetworkIsStoredAsNoneAndTheTypeOffChecksNothing) {
    {
        auto dialog = Open("2");
        TFrameWegIPInt_Vpn* vpn = Frame(*dialog);
        FillTunnel(vpn);
        // A mask for network 2 without its address is no error: the store succeeds and writes the
        // "no network" bytes in place of the mask.
        Enter(vpn->FrameVPNSubAdr[3], "255.255.255.0");
        ASSERT_TRUE(Store(*dialog)) << Messages().join("|").toStdString();
        EXPECT_EQ(Bytes(Record().Net2Mask), (std::vector<int>{255, 255, 255, 255}))
            << "the typed mask is dropped";
    }
    auto dialog = Open("2");
    TFrameWegIPInt_Vpn* vpn = Frame(*dialog);
    // With the function at 0 a zero server address and an empty identity pass, though both are
    // refused for a tunnel that is on.
    vpn->CBoxVPNFKT->SetItemIndex(0);
    Enter(vpn->FrameServer, "0.0.0.0");
    vpn->EditIdent->clear();
    EXPECT_TRUE(Store(*dialog)) << Messages().join("|").toStdString();
    EXPECT_EQ(Record().VpnFkt, 0);
    EXPECT_EQ(Bytes(Record().OwnIpAddress), (std::vector<int>{0, 0, 0, 0}));
}

// Leaves the server address at zero but fills other fields with values that differ from the
// defaults, so anything of the old record showing through would be noticed.
TEST_F(VpnTest, RecordWithoutServerLoadsAsAnEmptyTunnel) {
    Record().VpnFkt = 1;
    Record().VpnValue = 1234;
    Record().ClientPort = 99;
    SetText(Record().Ident, "alt");
    SetText(Record().VpnKey, "geheim");
    PutAddress(Record().Net1Address, "10.0.0.0");
    auto dialog = Open("2");
    TFrameWegIPInt_Vpn* vpn = Frame(*dialog);
    EXPECT_EQ(vpn->CBoxVPNFKT->ItemIndex(), 0);
    EXPECT_EQ(Shown(vpn->FrameServer), "0.0.0.0");
    EXPECT_EQ(vpn->FrameServer->EditPort->text(), "4500");
    EXPECT_EQ(vpn->EditClientPort->text(), "0");
    EXPECT_EQ(vpn->EditIdent->text(), "");
    EXPECT_EQ(vpn->EditVPNKey->text(), "");
    EXPECT_EQ(Shown(vpn->FrameVPNSubAdr[0]), "...");
    // The entries now differ from the record, yet opening the dialog must not count as a change by
    // the user.
    EXPECT_FALSE(form->Modified);
    EXPECT_EQ(dialog->Label1->text(), Label("TabSheetVPN1"));
    EXPECT_EQ(vpn->PageControlVPN->tabText(1), Label("LabelVPNNetze") + " 2");
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

TEST_F(VpnTest, KeysAreNotShownInClear) {
    auto dialog = Open("2");
    for (const char* name : {"EditVPNKey", "EditAuthKey"}) {
        EXPECT_EQ(gui::Find<Edit>(dialog.get(), name)->echoMode(), QLineEdit::Password) << name;
    }
    EXPECT_EQ(gui::Find<Edit>(dialog.get(), "EditIdent")->echoMode(), QLineEdit::Normal);
}

// Clicks the tab bar itself, because setting the index from code would not be the user's way to
// change the tab. A refusal shows as an index that stays at 0.
TEST_F(VpnTest, TabChangeIsRefusedOnABadOctetOrMask) {
    auto dialog = Open("2");
    TFrameWegIPInt_Vpn* vpn = Frame(*dialog);
    QTabBar* tabs = vpn->PageControlVPN->tabBar();
    const QPoint second = tabs->tabRect(1).center();
    // 300 exceeds the 255 an octet can hold.
    Enter(vpn->FrameVPNSubAdr[0], "10.300.0.0");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, second);
    EXPECT_EQ(vpn->PageControlVPN->currentIndex(), 0);
    EXPECT_EQ(Messages(), QStringList{Label("LabelVPNSub1Adr") + " --> " + Allg("MsgIPAdrError")});
    // Drops the first refusal, so that the next comparison sees just the message of the mask.
    dialogs.Clear();
    Enter(vpn->FrameVPNSubAdr[0], "10.3.0.0");
    Enter(vpn->FrameVPNSubAdr[1], "255.0.255.0");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, second);
    EXPECT_EQ(vpn->PageControlVPN->currentIndex(), 0);
    EXPECT_EQ(Messages(), QStringList{Prefix + Allg("MsgIpSubError")});
    dialogs.Clear();
    Enter(vpn->FrameVPNSubAdr[1], "255.255.0.0");
    QTest::mouseClick(tabs, Qt::LeftButton, {}, second);
    EXPECT_EQ(vpn->PageControlVPN->currentIndex(), 1);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join("|").toStdString();
}

// Checks which ways the tunnel can take for a configuration type, whether the user may choose
// among them, and what choosing the second one stores.
TEST_F(VpnTest, PathItemsByConfigurationType) {
    const QString ip = Text("MainForm", "QXTYP_IP");
    struct Case {
        int Type;
        bool PppTarget;
        QStringList Items;
        bool Enabled;
        int PppIndex; // VpnByte stored with the second item chosen, -1 unchanged
    };
    // Type 7 stores 0 for its second item whether the box is enabled or not, type 3 leaves the
    // byte alone although it has a second item, and type 1 offers no item at all.
    const Case cases[] = {
        {2, false, {ip}, false, -1},
        {3, false, {ip, Text("MainForm", "QXTYP_GSM")}, false, -1},
        {7, false, {ip, Text("MainForm", "QXTYP_GPRS")}, false, 0},
        {7, true, {ip, Text("MainForm", "QXTYP_GPRS")}, true, 0},
        {9, true, {ip}, false, -1},
        {1, false, {}, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Type);
        Configuration configuration = ConfigurationOfType(c.Type);
        // A marker different from the 0 that may be stored, so an untouched byte can be told from
        // a written one.
        configuration.Image.VpnTable[0].VpnByte = 77;
        if (c.PppTarget) {
            SetText(configuration.Image.PppTargetTable[0].Name, "Provider");
        }
        Load(configuration);
        auto dialog = Open("2");
        TFrameWegIPInt_Vpn* vpn = Frame(*dialog);
        QStringList items;
        for (int i = 0; i < vpn->CBoxVPNWeg->count(); ++i) {
            items << vpn->CBoxVPNWeg->itemText(i);
        }
        EXPECT_EQ(items, c.Items);
        EXPECT_EQ(vpn->CBoxVPNWeg->isEnabled(), c.Enabled);
        FillTunnel(vpn);
        // Set from code, so it also reaches a disabled box. Where the list has fewer than two
        // items there is no item 1, and the marker 77 must survive.
        vpn->CBoxVPNWeg->SetItemIndex(1);
        ASSERT_TRUE(Store(*dialog)) << Messages().join("|").toStdString();
        EXPECT_EQ(Record().VpnByte, c.PppIndex < 0 ? 77 : c.PppIndex);
    }
}

} // namespace
