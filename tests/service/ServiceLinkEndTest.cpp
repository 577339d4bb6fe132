// What the shown service view does when its link ends, by Trennen or because the device fell
// silent: its LEDs go grey with the link, the indicator stops, the commands go off and a running
// check step is given up.
#include "link/forms/Formdatentransfer.h"
#include "service/Framehlpdsk.h"
#include "service/LedImages.h"
#include "tests/service/ServiceSessionFixture.h"
#include "tests/service/ServiceViewFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using servicetest::DeviceOptions;

// LEDs the status below turns green.
constexpr const char* StatusLeds[] = {"ImageLedNetzSpg", "ImageLedBattSpg", "ImageLedClock"};

// The status start gets a status of mains, battery and clock good.
std::string Script() {
    RecordBytes status(183, 2);
    status.Put(2, {0x1E});
    return "2Q 05 01 => 2q" + Hex(status.Bytes) + "\n";
}

class ServiceLinkEnd : public servicetest::ServiceSession {
protected:
    void StartWithGreenLeds() {
        NewDocument("Geraet");
        const DeviceOptions device = DeviceHoldingTheDocument(0x0000B009, Script());
        StartSession(device);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(WaitProcessingEvents([&] { return Colour(StatusLeds[0]) == "green"; }));
        // A board's node as the status shows it.
        QTreeWidgetItem* board = form->TreeViewHlpdsk->topLevelItem(0);
        ASSERT_NE(board, nullptr);
        LedImages::SetTreeImage(*board, 2);
    }
    // The nodes of the service tree whose LED shows more than black or grey.
    QStringList ColouredNodes() const {
        QStringList coloured;
        QTreeWidget* tree = form->TreeViewHlpdsk;
        for (QTreeWidgetItem* item = tree->topLevelItem(0); item; item = tree->itemBelow(item)) {
            const int image = item->data(0, LedImages::TreeImageRole).toInt();
            if (image != 0 && image != 1) {
                coloured << item->text(0);
            }
        }
        return coloured;
    }
    QString Colour(const char* name) const { return servicetest::ColourOf(Frame()->Get<QLabel>(name)); }
    QStringList NotGrey() const {
        QStringList coloured;
        for (const char* name : StatusLeds) {
            if (Colour(name) != "grey") {
                coloured << name;
            }
        }
        return coloured;
    }
    void ExpectTheViewStopped() {
        TFrame_HlpDsk& frame = *Frame();
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(NotGrey(), QStringList());
        EXPECT_EQ(ColouredNodes(), QStringList());
        EXPECT_FALSE(frame.TimerHlpDskTraffic->Enabled());
        EXPECT_EQ(servicetest::ColourOf(form->TransferImage(1)), "grey");
        EXPECT_FALSE(CommandsEnabled());
        EXPECT_EQ(frame.ButtonTrennen->text(), frame.Texts.ButtonVerb);
    }
};

TEST_F(ServiceLinkEnd, TrennenTurnsTheLedsGrey) {
    StartWithGreenLeds();
    ASSERT_FALSE(HasFatalFailure());
    gui::Click(Frame()->ButtonTrennen);
    ASSERT_TRUE(WaitProcessingEvents([&] { return NotGrey().isEmpty(); })) << NotGrey().join(' ').toStdString();
    ExpectTheViewStopped();
}

// The device falls silent: the transfer window gives the session up while the view shows, with a
// commissioning step running.
TEST_F(ServiceLinkEnd, ASilentDeviceTurnsTheLedsGreyAndGivesUpTheCheckStep) {
    StartWithGreenLeds();
    ASSERT_FALSE(HasFatalFailure());
    loopback.Device->FallSilent();
    TFrame_HlpDsk& frame = *Frame();
    frame.Component("PanelInbetrieb")->show();
    frame.EnableCommissioningButtons(false);
    frame.TimerKeyChange->Enable();
    for (int second = 0; second < 120 && Transfer()->Session(); ++second) {
        Advance(1000);
    }
    ASSERT_EQ(Transfer()->Session(), nullptr) << "the silent session was given up";
    ExpectTheViewStopped();
    EXPECT_FALSE(frame.TimerKeyChange->Enabled());
    EXPECT_TRUE(frame.Get<QPushButton>("ButtonInBStart")->isEnabled()) << "ready for a new start";
    EXPECT_TRUE(frame.RichEditHlpDsk->toPlainText().contains(Msg("FormDatTrans", "MsgKeineAntwort")));
}

} // namespace
