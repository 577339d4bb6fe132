// The service commands of the service view on the real main window.
#include "platform/dialogs/ConfirmBox.h"
#include "tests/service/ServiceViewHarness.h"
#include "tests/support/QtWaitUntil.h"

#include <QApplication>
#include <QMessageBox>

#include <optional>
#include <vector>

using ServiceCommands = ServiceViewHarness;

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
    frame->CloseConfirmDialog();
    EXPECT_EQ(answers.size(), 1u);
}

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
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].caption, "Bestätigen");
}
