/*
 * Tests the main window's service centre mode: entering it, entering it again, leaving it by menu
 * or close request, and the flags of the help call dialog. Activate() switches the mode on and
 * returns the conversion centre window that the tests go on with. For the help call, a static hook
 * takes the dialog's place and records its arguments, while a recording service view supplies the
 * paths.
 */
#include "link/HelpdeskView.h"
#include "tests/link/LinkHarness.h"
#include "tests/servicecenter/ServiceCentreFixture.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The iterator goes depth first, parents before children, so index 1 is the second entry of the
// tree from the top.
QList<QTreeWidgetItem*> Nodes(QTreeWidget* tree) {
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        nodes << *it;
    }
    return nodes;
}

using ServiceCentreModeTest = ServiceCentreFixture;

TEST_F(ServiceCentreModeTest, LeavingAfterAScanShowsTheTreeOfTheConfigurationLeftOpen) {
    WriteCustomerFile(dir / "Daten" / "Anlage.ISDNGSM", {.Type = 1, .SystemName = "Anlage"});
    TFormConversion_Center* centre = Activate();
    ASSERT_NE(centre, nullptr);
    gui::Click(centre->ButtonDatenScan);
    ASSERT_EQ(centre->TableConVer.Count(), 1);
    form->MenuItem("MenuServiceCenterdeaktivieren")->trigger();
    ASSERT_TRUE(form->TreeView->isVisible());
    const QList<QTreeWidgetItem*> nodes = Nodes(form->TreeView);
    // Guards the access to nodes[1] below.
    ASSERT_GT(nodes.size(), 2);
    EXPECT_EQ(form->TreeView->currentItem(), nodes[1]);
    // The window goes once the events are through; the lock commands then show as the lock says.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->MenuItem("MenuDateiSperren")->isVisible());
    EXPECT_FALSE(form->MenuItem("MenuDateiEntSperren")->isVisible());
}

TEST_F(ServiceCentreModeTest, ActivatingTwiceAsksOnceAndKeepsTheWindows) {
    form->Modified = true;
    // One answer is queued for the question about the modified document; the second activation
    // must ask nothing more.
    dialogs.AnswerMessage(MsgResult::No);
    TFormConversion_Center* centre = Activate();
    ASSERT_NE(centre, nullptr);
    const std::size_t asked = dialogs.Shown().size();
    EXPECT_EQ(asked, 1u);
    TerminalWindow* terminal = form->TerminalForm;
    EXPECT_EQ(Activate(), centre);
    EXPECT_EQ(dialogs.Shown().size(), asked);
    EXPECT_EQ(form->TerminalForm, terminal);
    EXPECT_TRUE(form->ServiceCenterMode);
}

TEST_F(ServiceCentreModeTest, CloseRequestLeavesServiceCentreMode) {
    ASSERT_NE(Activate(), nullptr);
    form->close();
    EXPECT_FALSE(form->ServiceCenterMode);
    EXPECT_EQ(form->ConversionCenterWindow, nullptr);
}

struct HelpCall {
    QString FirstName;
    int FirstOn = -1;
    QString SecondName;
    int SecondOn = -1;
};
// The hook captures nothing, so its record lives outside the test body and has to be cleared
// before each call.
std::vector<HelpCall> HelpCalls;

TEST_F(ServiceCentreModeTest, CallDialogFlagsFollowTheDeviceConfigurationType) {
    // Distinct flag values show which path each flag comes from.
    struct Case {
        int type;
        int first;
        int second;
    };
    constexpr int F = 1, S = 2, I = 3;
    // With F = 1, S = 2 and I = 3, type 3 must give 3 and 2, and type 7 must give 3 and 0, where 0
    // means that no path supplies the second flag.
    const Case cases[] = {{0, F, S}, {1, F, S}, {6, F, S},  {11, F, S}, {2, F, I}, {5, F, I},
                          {3, I, S}, {7, I, 0}, {9, F, 0}, {10, F, 0}};
    TMainForm::ShowHelpCall = [](TMainForm&, const QString& first, int firstOn, const QString& second, int secondOn) {
        HelpCalls.push_back({first, firstOn, second, secondOn});
    };
    linktest::RecordingView view;
    form->MenuServiceCenterHilfeholenClick();
    EXPECT_TRUE(HelpCalls.empty()); // no service view
    form->ServiceViewWindow = &view;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        HelpCalls.clear();
        view.Paths = {c.type, "Weg A", "Weg B", F, S, I};
        form->MenuServiceCenterHilfeholenClick();
        ASSERT_EQ(HelpCalls.size(), 1u);
        EXPECT_EQ(HelpCalls[0].FirstName, "Weg A");
        EXPECT_EQ(HelpCalls[0].SecondName, "Weg B");
        EXPECT_EQ(HelpCalls[0].FirstOn, c.first);
        EXPECT_EQ(HelpCalls[0].SecondOn, c.second);
    }
    // Only the type changes; names and flags stay from the last row, so the type alone keeps the
    // dialog away.
    for (const int type : {4, 8}) {
        HelpCalls.clear();
        view.Paths.ConfigType = type;
        form->MenuServiceCenterHilfeholenClick();
        EXPECT_TRUE(HelpCalls.empty()) << type;
    }
    // The view is local and the hook static, so both are released before the test ends.
    form->ServiceViewWindow = nullptr;
    TMainForm::ShowHelpCall = nullptr;
}

} // namespace
