#include "tests/pages/paths/AddressTyping.h"
#include "tests/pages/paths/ip/IpPageFixture.h"

namespace {

// The IP path page with a static WAN address and a LAN router: every address entry on it keeps
// what is typed (a part is replaced, not appended to).
TEST_F(IpPageTest, TypedAddressesStayAsTyped) {
    Configuration configuration = Qxl();
    configuration.Image.IpLanBlock.TcpActiv = 1;
    PutAddress(configuration.Image.IpLanBlock.LanAddress, "192.168.0.1");
    Open(configuration);
    EXPECT_GE(addresstyping::ExpectTypedAddressesStay(page_.get()), 4) << "WAN address, mask, gateway, LAN";

    Open(configuration);
    TFrameIP_Adr* gateway = dynamic_cast<TFrameIP_Adr*>(Wan1()->findChild<QWidget*>("FrameGate1Adr"));
    ASSERT_NE(gateway, nullptr);
    Enter(gateway, "0.0.0.0");
    addresstyping::ClickPart(gateway->EditAdr[0]);
    addresstyping::TypeAtFocus("192.168.1.10");
    EXPECT_TRUE(Store().isEmpty());
    EXPECT_EQ(Bytes(WanBlock().WanAddress3), (std::vector<int>{192, 168, 1, 10}));
}

} // namespace
