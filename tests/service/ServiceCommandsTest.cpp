// The service commands of the service view on the real main window.
#include "platform/dialogs/ConfirmBox.h"
#include "tests/service/ServiceViewFixture.h"
#include "tests/support/QtWaitUntil.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <optional>
#include <vector>

using ServiceCommands = ServiceViewFixture;

// Closing is tried with no box open, with one open and once more after it has closed. The vector
// counts the callbacks, so it shows both that the box reports back and that it does so a single
// time, with nullopt in place of Yes or No.
TEST_F(ServiceCommands, CloseConfirmDialogClosesTheViewsOpenBoxWithoutAnswer) {
    Open();
    std::vector<std::optional<MsgResult>> answers;
    frame->CloseConfirmDialog();
    ASSERT_TRUE(RunQueuedEvents());
    EXPECT_FALSE(frame->ConfirmDialog.IsOpen()) << "nothing open, nothing done";

    dialogs.LeaveConfirmOpen();
    frame->ConfirmDialog.Open(frame, "Wartung verlängern?", MsgButtons::YesNo,
                              [&answers](std::optional<MsgResult> answer) { answers.push_back(answer); });
    ASSERT_TRUE(RunQueuedEvents());
    ASSERT_TRUE(frame->ConfirmDialog.IsOpen());
    frame->CloseConfirmDialog();
    EXPECT_FALSE(frame->ConfirmDialog.IsOpen());
    EXPECT_EQ(answers, (std::vector<std::optional<MsgResult>>{std::nullopt}));
    // The callback has been used up by the first close; a second entry here would mean an answer
    // delivered twice.
    frame->CloseConfirmDialog();
    EXPECT_EQ(answers.size(), 1u);
}

// Both boxes carry ConfirmBox::Caption(), so a close that searched the windows by title could hit
// the wrong one. The frame has to close the box it opened itself.
TEST_F(ServiceCommands, CloseConfirmDialogLeavesOtherWindowsOfTheSameCaptionOpen) {
    Open();
    QMessageBox other(QMessageBox::Question, ConfirmBox::Caption(), "Andere Frage", QMessageBox::Yes);
    other.show();
    std::vector<std::optional<MsgResult>> answers;
    dialogs.LeaveConfirmOpen();
    frame->ConfirmDialog.Open(frame, "Wartung verlängern?", MsgButtons::YesNo,
                              [&answers](std::optional<MsgResult> answer) { answers.push_back(answer); });
    frame->CloseConfirmDialog();
    ASSERT_TRUE(RunQueuedEvents());
    EXPECT_EQ(answers, (std::vector<std::optional<MsgResult>>{std::nullopt}));
    EXPECT_TRUE(other.isVisible());
    // Just the box opened through ConfirmDialog is recorded; the other one was shown directly as a
    // QMessageBox.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].caption, "Bestätigen");
}

TEST_F(ServiceCommands, DeviceAddressCountsTheReportedBoardLines) {
    Open();
    frame->SlotLineCounts = {0, 8, 16};
    const std::pair<int, const char*> cases[] = {
        {1, "(Ger:0 Adr:1)"}, {8, "(Ger:0 Adr:8)"}, {9, "(Ger:1 Adr:1)"}, {24, "(Ger:1 Adr:16)"}, {25, ""}};
    for (const auto& [line, text] : cases) {
        EXPECT_EQ(frame->FormatDeviceAddress(line), text) << line;
    }
}

TEST_F(ServiceCommands, FaultCallTargetsAndLineFunctionsFromTheConfiguration) {
    Open();
    struct Target {
        const char* name;
        int faultCall, substitute, path;
        int used, usedPath;
    };
    // The first entry meets every condition; each of the others breaks one: a substitute target
    // set, an empty name, no fault call. The path is 1 in all four, so a usedPath of 0 shows that
    // an unused entry doesn't take over its path.
    const Target targets[] = {
        {"Leitstelle", 1, 0, 1, 1, 1}, {"Ersatz", 1, 2, 1, 0, 0}, {"", 1, 0, 1, 0, 0}, {"Ohne", 0, 0, 1, 0, 0}};
    for (std::size_t k = 0; k < std::size(targets); ++k) {
        NslTargetEntry& entry = form->WorkingImage.NslTargetTable[k];
        // snprintf cuts a name that is too long and still ends it with a null, so the fixed field
        // can't overflow.
        std::snprintf(entry.Name, sizeof entry.Name, "%s", targets[k].name);
        entry.LinkOption = targets[k].faultCall;
        entry.SubstituteTarget = targets[k].substitute;
        entry.PathSelect = targets[k].path;
    }
    // Set before the collection on an entry that ends up unused, where a reset of the whole record
    // would show.
    frame->FaultCallTargets[3].State = 1;
    frame->CollectNslTargets();
    for (std::size_t k = 0; k < std::size(targets); ++k) {
        EXPECT_EQ(frame->FaultCallTargets[k].Used, targets[k].used) << k;
        EXPECT_EQ(frame->FaultCallTargets[k].Path, targets[k].usedPath) << k;
    }
    EXPECT_EQ(frame->FaultCallTargets[3].State, 1) << "the state is the status display's";

    // Kinds 2 and 4 set the flag. Their neighbours 1 and 3 are included so that a range test in
    // place of the two values would fail.
    const std::pair<int, bool> functions[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {11, false}};
    for (std::size_t i = 0; i < std::size(functions); ++i) {
        form->WorkingImage.LineTable[i].Kind = functions[i].first;
    }
    // Index 255 checks that the pass reaches this far and doesn't stop at the lines filled above.
    form->WorkingImage.LineTable[255].Kind = 4;
    frame->FlagLinesByFunction();
    for (std::size_t i = 0; i < std::size(functions); ++i) {
        EXPECT_EQ(frame->LineFunctionFlags[i] != 0, functions[i].second) << functions[i].first;
    }
    EXPECT_TRUE(frame->LineFunctionFlags[255]);
}

// The path detail panel: which parts show and where the back button goes.
TEST_F(ServiceCommands, PathDetailPanelByPathAndKind) {
    // The anchor is the part the back button is placed under, and gap is the distance in pixels
    // between the two.
    struct Case {
        int path, kind, variant;
        std::vector<const char*> shown, hidden;
        const char* anchor;
        int gap;
    };
    // The second and third rows differ only in the variant: with 4, PanelIPPara goes while
    // PanelIpIntPara stays and remains the anchor. The modem row has a gap of 2 instead of 10.
    const std::vector<Case> cases = {
        {1, 4, 0, {"Panel1Weg", "LabelKey", "PanelIPPara", "PanelIpIntPara"}, {"Panel2Weg"}, "PanelIpIntPara", 10},
        {2, 4, 0, {"Panel2Weg", "LabelKey", "PanelIPPara", "PanelIpIntPara"}, {"Panel1Weg"}, "PanelIpIntPara", 10},
        {2, 4, 4, {"Panel2Weg", "PanelIpIntPara"}, {"Panel1Weg", "PanelIPPara"}, "PanelIpIntPara", 10},
        {2, 6, 0, {"Panel2Weg", "ImageLedKey"}, {"PanelIPPara", "PanelIpIntPara"}, "ImageLedKey", 10},
        {1, 7, 0, {"Panel1Weg", "ButtonModemInfos"}, {"Panel2Weg", "PanelIPPara", "PanelIpIntPara"},
         "ButtonModemInfos", 2},
        {2, 2, 0, {"Panel2Weg"}, {"Panel1Weg", "PanelIPPara", "LabelKey"}, "Panel2Weg", 10},
    };
    Open();
    for (const Case& c : cases) {
        // Only the kind of the path under test is set; the other path keeps the value of an
        // earlier case, which must not influence the panel.
        SCOPED_TRACE(::testing::Message() << "path " << c.path << " kind " << c.kind << " variant " << c.variant);
        (c.path == 1 ? frame->Path1Kind : frame->Path2Kind) = c.kind;
        frame->DeviceVariant = c.variant;
        if (c.path == 1) {
            frame->ButtonDetails1WegClick();
        } else {
            frame->ButtonDetails2WegClick();
        }
        EXPECT_EQ(frame->PathDetailsShown, c.path);
        EXPECT_TRUE(NotHidden("PanelDetailWeg"));
        for (const char* name : c.shown) {
            EXPECT_TRUE(NotHidden(name)) << name;
        }
        for (const char* name : c.hidden) {
            EXPECT_FALSE(NotHidden(name)) << name;
        }
        if (c.path == 2) {
            EXPECT_EQ(Find("Panel2Weg")->y(), Find("Panel1Weg")->y()) << "in the place of path 1";
        }
        const QWidget* anchor = Find(c.anchor);
        const QWidget* back = Find("ButtonBack");
        EXPECT_EQ(back->y(), anchor->y() + anchor->height() + c.gap);
        const QWidget* gsm = Find("PanelGsmSig");
        // The panel ends 10 pixels below the back button, or at the lower edge of PanelGsmSig if
        // that lies deeper, so neither is cut off.
        EXPECT_EQ(Find("PanelDetailWeg")->height(),
                  std::max(back->y() + back->height() + 10, gsm->y() + gsm->height()));
        // Closing also resets the panel for the next round, so each case has to show it anew.
        frame->ButtonIpParaCloseClick();
        EXPECT_EQ(frame->PathDetailsShown, 0);
        EXPECT_FALSE(NotHidden("PanelDetailWeg"));
    }
    frame->Path1Kind = 2; // X.31 on path 1 has no details
    frame->ButtonDetails1WegClick();
    EXPECT_FALSE(NotHidden("PanelDetailWeg"));
}

// The path detail panel with both IP panels (after the IP status set its height) stays inside the
// frame, in the main window's 620-high frame and in a shorter one, and its back button can be
// brought into view.
TEST_F(ServiceCommands, PathDetailPanelStaysInsideTheFrame) {
    Open();
    form->PlaceFrame(frame);
    ASSERT_EQ(frame->height(), 620);
    form->WorkingImage.IpPathBlock.TcpFctActive = 1;
    frame->Path1Kind = 4;
    frame->DeviceVariant = 5;
    frame->Component("ImageW1KWOD4")->show(); // the tallest path panel
    QWidget* details = Find("PanelDetailWeg");
    QWidget* back = Find("ButtonBack");
    // The second height is less than the main window gives, so the panel has less room below its
    // top edge.
    for (const int height : {620, 420}) {
        SCOPED_TRACE(height);
        frame->resize(frame->width(), height);
        frame->ButtonDetails1WegClick();
        // Called after the click because the IP status sets the panel's height again, and the
        // limits below must hold for that height.
        frame->ShowIpPathDetails();
        QCoreApplication::processEvents();
        ASSERT_TRUE(details->isVisibleTo(frame));
        QWidget* shown = details;
        // A QScrollArea puts its widget into a viewport, so the area is the grandparent of the
        // panel. If the cast gives null, the panel sits in the frame directly and is measured
        // itself.
        if (auto* box = qobject_cast<QScrollArea*>(details->parentWidget()->parentWidget())) {
            EXPECT_EQ(box->pos(), QPoint(frame->PageControl1->x() + 6, frame->PageControl1->y() + 26));
            EXPECT_EQ(details->mapTo(frame, QPoint(0, 0)), box->pos()) << "the panel is not at the box's corner";
            EXPECT_LE(box->geometry().right(), frame->width() - 1);
            EXPECT_LE(details->width(), box->viewport()->width()) << "the panel is cut at the right";
            // Scrolls until the button is in view; the events are then processed before its
            // position is read relative to the viewport.
            box->ensureWidgetVisible(back, 0, 0);
            QCoreApplication::processEvents();
            const QRect button(back->mapTo(box->viewport(), QPoint(0, 0)), back->size());
            EXPECT_TRUE(box->viewport()->rect().contains(button)) << button.y();
            // From here on the box counts as the visible outline, since the panel inside it may be
            // taller than the frame.
            shown = box;
        }
        EXPECT_LE(shown->mapTo(frame, QPoint(0, shown->height())).y(), frame->height());
        const QWidget* maintenanceTest = Find("ButtonWartTest");
        // Both rectangles are mapped to the frame first, because the widgets may have different
        // parents and their own positions couldn't be compared.
        EXPECT_FALSE(QRect(shown->mapTo(frame, QPoint()), shown->size())
                         .intersects(QRect(maintenanceTest->mapTo(frame, QPoint()), maintenanceTest->size())))
            << "the panel covers the maintenance test button";
        EXPECT_LE(back->mapTo(frame, QPoint(0, back->height())).y(), frame->height()) << "the back button is cut";
    }
    frame->ButtonIpParaCloseClick();
    QCoreApplication::processEvents();
    // Hiding the panel alone isn't enough: the scroll area around it would stay on top of the
    // page.
    if (const auto* box = qobject_cast<QScrollArea*>(details->parentWidget()->parentWidget())) {
        EXPECT_FALSE(box->isVisibleTo(frame)) << "an empty box covers the page";
    }
}

// Each tick flips both LEDs, so two ticks lead back to the start. The start state is read and not
// assumed; after every tick the two must agree, even if they differed before.
TEST_F(ServiceCommands, PathLedsBlinkTogetherOutsideAlarmBoxMode) {
    Open();
    QWidget* isdn = Find("ImageLedISDN");
    QWidget* path1 = Find("ImageLedWeg1");
    const bool start = isdn->isHidden();
    frame->TimerLedFremdTimer();
    EXPECT_NE(isdn->isHidden(), start);
    EXPECT_EQ(path1->isHidden(), isdn->isHidden());
    frame->TimerLedFremdTimer();
    EXPECT_EQ(isdn->isHidden(), start);
    EXPECT_EQ(path1->isHidden(), isdn->isHidden());
}

// After the 500 ms have passed, the terminal timer is enabled with its interval at 0, so it can't
// fire again until SetDisplayTimer gives it a new one.
TEST_F(ServiceCommands, TerminalTimerFiresOncePerInterval) {
    Open();
    frame->SetDisplayTimer(500);
    clock.Advance(500);
    EXPECT_TRUE(frame->TimerHlpDskTerm->Enabled());
    EXPECT_EQ(frame->TimerHlpDskTerm->Interval(), 0) << "it waits for the next interval";
}

// For node kind 26 the click has no effect but to disable the button. The second click uses a
// caption other than ButtonSimEin, and the button then stays enabled.
TEST_F(ServiceCommands, LineSimulationOnlyForBoardsWithLineTriggers) {
    Open();
    frame->ButtonSim->setText(frame->Texts.ButtonSimEin);
    frame->ButtonSim->setEnabled(true);
    frame->SelectedNodeKind = 26;
    frame->ButtonSimClick();
    EXPECT_FALSE(frame->ButtonSim->isEnabled()) << "it only disables itself";
    frame->ButtonSim->setText("anders");
    frame->ButtonSim->setEnabled(true);
    frame->ButtonSimClick();
    EXPECT_TRUE(frame->ButtonSim->isEnabled()) << "another caption offers no simulation";
}

// The ZAJ upload is handed the selected board's type code and versions, which its question shows.
TEST_F(ServiceCommands, ZajUploadTakesTheSelectedBoardsVersions) {
    Open();
    // Index 2 belongs to the node text "(2) ZAJ" below: the number in brackets picks the board.
    frame->BoardTypeCodes[2] = 16;
    frame->BoardVersions[2] = {2, 1, 5};
    QTreeWidget* tree = form->TreeViewHlpdsk;
    auto* root = new QTreeWidgetItem(tree, {"Root"});
    tree->setCurrentItem(root);
    // The root's text has no number in brackets, so the result is four zeros, although board 2 has
    // its data.
    EXPECT_EQ(frame->SelectedZajAddress(), (std::array<int, 4>{})) << "no board selected";
    tree->setCurrentItem(new QTreeWidgetItem(root, {"(2) ZAJ"}));
    // The type code comes first, followed by the three version numbers in their stored order.
    EXPECT_EQ(frame->SelectedZajAddress(), (std::array<int, 4>{16, 2, 1, 5}));
}
