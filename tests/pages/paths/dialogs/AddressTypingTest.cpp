#include "pages/paths/Framewegipintvpn.h"
#include "tests/pages/paths/AddressTyping.h"
#include "tests/pages/paths/dialogs/HostDialogFixture.h"
#include "tests/support/QtWaitUntil.h"

#include <QWindow>

namespace {

// Every address entry of the host dialogs keeps what is typed: the DHCP server (0), port
// forwarding (1), the VPN tunnel (2) and the alarm box (3, in alarm-box mode).
class AddressTypingTest : public HostDialogTest {
protected:
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n[Sonderfunktion]\r\nAlarmBox=1\r\n";
    }
    void SetUp() override {
        HostDialogTest::SetUp();
        Configuration configuration = ConfigurationOfType(9);
        PutAddress(configuration.Image.IpLanBlock.LanAddress, "192.168.1.1");
        PutAddress(configuration.Image.IpLanBlock.LanMask, "255.255.255.0");
        configuration.Image.AlarmBoxBlock.AlarmBoxPort = 4000;
        Load(configuration);
    }
};

TEST_F(AddressTypingTest, EveryHostDialogsAddressesStayAsTyped) {
    for (const char* kind : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(kind);
        auto dialog = Open(kind);
        gui::ShowActive(dialog.get());
        dialog->windowHandle()->requestActivate(); // the modal dialog over the main window
        ASSERT_TRUE(WaitProcessingEvents([&] { return QApplication::activeWindow() == dialog.get(); }));
        if (auto* vpn = dialog->findChild<TFrameWegIPInt_Vpn*>("VPN1")) {
            FillStaticTunnel(vpn); // its addresses are reachable with a tunnel only
        }
        EXPECT_GE(addresstyping::ExpectTypedAddressesStay(dialog.get()), 1);
    }
}

} // namespace
