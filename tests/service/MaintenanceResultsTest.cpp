// While the maintenance test page exists, the results of the check requests belong to it: the
// start of the test mode, the flexible event, the stop, and the result display of each status.
#include "tests/service/CheckPanelsFixture.h"
#include "tests/service/MaintenanceFixture.h"

#include <QTreeWidget>

namespace {

// Feeds the maintenance page answers by hand and checks what it sends and shows. SetUp loads a
// configuration, selects a board node and opens the page. The tests then click the start/stop
// button, pass in results by request code and status, and read the requests sent, the result label
// and the result picture. The order matters: the flexible event goes out only once the start has
// been answered with status 3.
class MaintenanceResults : public CheckPanels {
protected:
    void SetUp() override {
        CheckPanels::SetUp();
        Configuration configuration = ConfigurationOfType(1);
        maintenance::Fill(configuration.Image, configuration.Options);
        Load(configuration);
        // The start without the password dialog: the first password record grants right 13 over
        // the local link.
        form->WorkingImage.PasswordTable[0].Right[12] = 1;
        frame->LocalLink = true;
        frame->Path1State = 1;
        QTreeWidget* tree = form->TreeViewHlpdsk;
        tree->clear();
        auto* root = new QTreeWidgetItem(tree, {"Root"});
        tree->setCurrentItem(new QTreeWidgetItem(root, {"(3) " + form->Texts.TreeTexts[25]}));
        frame->SelectedNodeKind = 25;
        // The page pointer is read from the frame, so the panel has to be shown first.
        frame->ShowMaintenancePanel(true);
        page = frame->MaintenancePage;
        page->ShowForNode(25, 0, page->MessageChannel);
    }
    QString Result() const { return page->LabelTestErg->text(); }
    // Samples one pixel inside the picture and sorts it by rough thresholds, so shades may vary.
    // Whatever fits none reads as grey: yellow (255, 255, 0) fails the green test on its red part
    // and the red test on its green part.
    std::string ResultColour() const {
        const QColor c = page->ImageErg->pixmap().toImage().pixelColor(8, 8);
        return c.green() > 150 && c.red() < 80   ? "green"
               : c.red() > 150 && c.green() < 80 ? "red"
               : c.blue() > 200 && c.red() < 80  ? "blue"
                                                 : "grey";
    }

    TFrameHlpDskWart* page = nullptr;
};

TEST_F(MaintenanceResults, StartAnsweredOkSendsTheFlexibleEventAndItsResultShowsOnThePage) {
    page->ButtonOKStoppClick();
    std::vector<SentRequest> sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Flag, 1) << "INBCHK_START";

    CommissioningResult(1, 3);
    // TakeSent hands over only what was sent since the last call, so the single request here is
    // new.
    sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Flag, TFrameHlpDskWart::INBCHK_EVT_FLEX);
    EXPECT_TRUE(host->Log.contains("<-- INBCHK_START"));

    struct Case {
        int status;
        std::string colour;
        QString text;
        bool startOffered;
    };
    // Status 12 stands for a status without a text of its own: its number is shown and the picture
    // stays grey.
    const std::vector<Case> cases = {
        {1, "blue", page->ResultTexts[1], false},
        {3, "green", page->ResultTexts[3], true},
        {4, "red", page->ResultTexts[4], true},
        {12, "grey", "12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Puts the stop caption back, so a start caption found below comes from this status and
        // not from the case before.
        page->SetStartButton(false);
        CommissioningResult(TFrameHlpDskWart::INBCHK_EVT_FLEX, c.status);
        EXPECT_EQ(ResultColour(), c.colour);
        EXPECT_EQ(Result(), c.text);
        EXPECT_EQ(page->ButtonOKStopp->text() == page->StartCaption, c.startOffered);
    }
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(OpenWindows(), 0) << "no summary of the commissioning panel";
    EXPECT_EQ(Colour("ImageTestOk"), "grey");

    // A system check result shows on the page as well, and nothing else happens.
    SystemCheckResult(16, 4);
    EXPECT_EQ(ResultColour(), "red");
    EXPECT_EQ(Colour("ImageIpLink"), "grey");
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(MaintenanceResults, TheStoppedTestKeepsItsResultText) {
    page->ButtonOKStoppClick();
    CommissioningResult(1, 3);
    CommissioningResult(TFrameHlpDskWart::INBCHK_EVT_FLEX, 1);
    // Drops the start and the flexible event, so that front() below is the stop request.
    TakeSent();
    ASSERT_EQ(page->ButtonOKStopp->text(), page->StopCaption);
    page->ButtonOKStoppClick();
    EXPECT_EQ(TakeSent().front().Flag, 0);
    const QString stopped = Result();
    EXPECT_EQ(stopped, page->ResultTexts[5]);
    // For the flexible event status 3 shows ResultTexts[3]; as the answer to the stop it must
    // leave the text alone.
    CommissioningResult(0, 3);
    EXPECT_EQ(Result(), stopped);
    EXPECT_TRUE(host->Log.contains("<-- INBCHK_STOPP"));
    EXPECT_TRUE(TakeSent().empty());
}

} // namespace
