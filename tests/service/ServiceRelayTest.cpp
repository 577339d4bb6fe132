// A service session over the relay (tools/relaysim), its key and the device typed into the transfer
// window: the transfer window goes to the background with the session kept, and the Service button
// brings the live relay session back in service mode.
#include "tests/link/RelaySim.h"
#include "tests/link/forms/RelayWay.h"
#include "tests/service/ServiceSessionFixture.h"

#include <QGroupBox>
#include <QTextEdit>

namespace {

using servicetest::DeviceOptions;

class ServiceRelay : public servicetest::ServiceSession {
protected:
    // Registered at the relay from the Service button, then connected to device 4711.
    void ConnectOverTheRelay() {
        NewDocument("Geraet");
        const QString device = loopback.Start(DeviceHoldingTheDocument(0x0000B009), 20000);
        ASSERT_TRUE(relay.Start(QStringList{"--device", "4711=" + device, "--key", linktest::RelayKey}));
        gui::Click(form->BitBtnHlpDsk);
        window = Transfer();
        ASSERT_NE(window, nullptr);
        linktest::ChooseRelayWay(*window, relay, linktest::RelayKey);
        ASSERT_FALSE(HasFatalFailure());
        gui::Click(window->ButtonDatTransOK);
        ASSERT_TRUE(relay.WaitFor("REGIST ok")) << dialogs.MessageTexts().join('|').toStdString();
        ASSERT_TRUE(WaitProcessingEvents([&] { return window->ButtonDevConnect->isEnabled(); }, 10000));
        linktest::ConnectDevice(*window);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(relay.WaitFor("CONN 4711"));
        ASSERT_TRUE(WaitProcessingEvents([&] {
            return window->RichEditVerbInfos->toPlainText().contains(window->RelayDeviceConnectedText());
        }));
        Advance(Cfg_Daten_Fkt::ConnectWaitMs);
        ASSERT_TRUE(WaitProcessingEvents(
            [&] { return window->Session() && window->Session()->JobKind() == 6; }, 20000))
            << linktest::Commands(loopback.Device->Received());
        WaitForServiceStatus();
    }

    linktest::RelaySim relay;
    TFormDatTransfer* window = nullptr;
};

TEST_F(ServiceRelay, TheBackgroundKeepsTheSessionAndTheServiceButtonBringsItBack) {
    ConnectOverTheRelay();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(window->isVisible()) << "the view took over after the login";
    Cfg_Daten_Fkt* session = window->Session();

    // The Service button resumes the live relay session in service mode, with no new registration.
    form->BitBtnHlpDskClick(form->BitBtnHlpDsk);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Session(), session);
    EXPECT_TRUE(window->RadioButtonHlpDsk->isChecked());
    EXPECT_EQ(window->OpeningMode, 6);
    EXPECT_EQ(window->LAllgAktionTxt->text(), Msg("FormDatTrans", "MsgCaptionHlpdesk"));
    EXPECT_TRUE(window->LAllgAktionTxt->isVisibleTo(window));
    EXPECT_FALSE(window->GroupBoxAktion->isVisibleTo(window));
    EXPECT_FALSE(form->isEnabled());
    Frame()->EnableConnectionButtons(false);

    // The background: the window hides, the main window and the view's connection buttons come back.
    gui::Click(window->ButtonBackground);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(Frame()->ButtonTrennen->isEnabled());
    EXPECT_TRUE(Frame()->ButtonAbbruch->isEnabled());
    EXPECT_TRUE(window->RichEditVerbInfos->toPlainText().isEmpty());
    EXPECT_FALSE(form->MenuItem("MenuDateiNeu")->isEnabled()) << "the menus stay in service mode";
    EXPECT_FALSE(form->BitBtnNeu->isEnabled());
    EXPECT_EQ(window->Session(), session);
    EXPECT_TRUE(session->LinkAlive());

    // Still one registration and one device connection, and the session goes on over them.
    const std::size_t before = loopback.Device->Received().size();
    for (int second = 0; second < 60 && loopback.Device->Received().size() == before; ++second) {
        Advance(1000);
        WaitProcessingEvents([&] { return loopback.Device->Received().size() > before; }, 50);
    }
    EXPECT_GT(loopback.Device->Received().size(), before) << "the keep-alive reached the device";
    EXPECT_EQ(window->Session(), session);
    EXPECT_EQ(relay.Lines().filter("REGIST").size(), 1);
    EXPECT_EQ(relay.Lines().filter("CONN 4711").size(), 1);
}

} // namespace
