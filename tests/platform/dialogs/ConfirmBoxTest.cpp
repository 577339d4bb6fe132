/*
 * Opens confirm boxes, which return before they are answered, and collects the answers through a
 * callback, so that the tests see both what was answered and how often. An empty optional means
 * that the box went without a button being chosen. Some tests act on the real QMessageBox, found
 * among the top-level widgets; others use ScriptedDialogs, which supplies queued answers through
 * the event loop. In both ways the loop has to run before a late or second answer can show.
 */
#include "platform/dialogs/ConfirmBox.h"

#include "tests/support/QtWaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Answers = std::vector<std::optional<MsgResult>>;

// Appends, so that a repeated answer shows in the size. The vector is held by reference and must
// outlive any answer still due.
ConfirmBox::Answered Into(Answers& answers) {
    return [&answers](std::optional<MsgResult> answer) { answers.push_back(answer); };
}

// Asks for a visible box because a closed one can remain among the top-level widgets until its
// deferred deletion.
QMessageBox* ShownBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "ConfirmBox" && widget->isVisible()) {
            return qobject_cast<QMessageBox*>(widget);
        }
    }
    return nullptr;
}

QAbstractButton* ButtonOf(QMessageBox* box, QMessageBox::StandardButton which) {
    return box ? box->button(which) : nullptr;
}


} // namespace

TEST(ConfirmBox, ShownBoxAnswersItsButtonOrNothingWhenClosed) {
    // act gets both the box and its handle, since a case closes the box either from the user's
    // side or from the program's.
    struct Case {
        const char* what;
        std::function<void(QMessageBox*, ConfirmBox&)> act;
        std::optional<MsgResult> answer;
    };
    const Case cases[] = {
        {"Yes", [](QMessageBox* box, ConfirmBox&) { ButtonOf(box, QMessageBox::Yes)->click(); }, MsgResult::Yes},
        {"No", [](QMessageBox* box, ConfirmBox&) { ButtonOf(box, QMessageBox::No)->click(); }, MsgResult::No},
        {"closed from outside", [](QMessageBox*, ConfirmBox& handle) { handle.Close(); }, std::nullopt},
        {"close box", [](QMessageBox* box, ConfirmBox&) { box->close(); }, std::nullopt},
        {"Escape",
         [](QMessageBox* box, ConfirmBox&) {
             // Sent straight to the box, so the case does not depend on keyboard focus.
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(box, &escape);
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConfirmBox handle;
        Answers answers;
        handle.Open(nullptr, "Wartungszeit verlängern?", MsgButtons::YesNo, Into(answers));
        QMessageBox* box = ShownBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Bestätigen");
        EXPECT_EQ(box->text(), "Wartungszeit verlängern?");
        EXPECT_TRUE(handle.IsOpen());
        EXPECT_TRUE(answers.empty()) << "Open returns before the answer";
        // A QPointer becomes null when its object is destroyed, so the wait below proves that the
        // box is deleted and not just hidden.
        QPointer<QMessageBox> watched = box;
        c.act(box, handle);
        ASSERT_TRUE(WaitProcessingEvents([&] { return watched.isNull(); })) << "the box goes";
        EXPECT_EQ(answers, Answers{c.answer});
        EXPECT_FALSE(handle.IsOpen());
        // Closing a handle whose box has gone must not answer again. The queued events run first,
        // so that a late answer would be counted.
        handle.Close();
        ASSERT_TRUE(RunQueuedEvents());
        EXPECT_EQ(answers.size(), 1u) << "answered once";
    }
}

TEST(ConfirmBox, DestroyedHandleTakesItsBoxWithoutAnswer) {
    Answers answers;
    QPointer<QMessageBox> watched;
    {
        ConfirmBox handle;
        handle.Open(nullptr, "Frage", MsgButtons::YesNo, Into(answers));
        watched = ShownBox();
        ASSERT_FALSE(watched.isNull());
    }
    // Checked before events run: the destructor has to delete the box itself, as a deferred
    // deletion would still leave it here.
    EXPECT_TRUE(watched.isNull());
    ASSERT_TRUE(RunQueuedEvents());
    EXPECT_TRUE(answers.empty());
}

TEST(ConfirmBox, OpeningAgainClosesTheOpenBoxFirst) {
    ConfirmBox handle;
    Answers first;
    Answers second;
    handle.Open(nullptr, "Erste", MsgButtons::YesNo, Into(first));
    QPointer<QMessageBox> firstBox = ShownBox();
    handle.Open(nullptr, "Zweite", MsgButtons::YesNo, Into(second));
    // The first box is answered inside the second Open, without help from the event loop.
    EXPECT_EQ(first, Answers{std::nullopt});
    ASSERT_TRUE(WaitProcessingEvents([&] { return firstBox.isNull(); }));
    QMessageBox* box = ShownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Zweite");
    ButtonOf(box, QMessageBox::Yes)->click();
    ASSERT_TRUE(WaitProcessingEvents([&] { return !second.empty(); }));
    EXPECT_EQ(second, Answers{MsgResult::Yes});
}

TEST(ConfirmBox, ScriptedBoxesAnswerFromTheEventLoopOrStayOpen) {
    ScriptedDialogs script;
    ConfirmBox handle;
    Answers answers;

    script.AnswerConfirm(MsgResult::No);
    handle.Open(nullptr, "Frage 1", MsgButtons::YesNo, Into(answers));
    // The scripted answer is ready but not delivered within Open, so callers meet the same order
    // as with a real box.
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(handle.IsOpen());
    ASSERT_TRUE(RunQueuedEvents());
    EXPECT_EQ(answers, Answers{MsgResult::No});

    handle.Open(nullptr, "Frage 2", MsgButtons::YesNo, Into(answers));
    ASSERT_TRUE(RunQueuedEvents());
    EXPECT_EQ(answers.back(), MsgResult::Yes) << "empty queue: the first button";

    // The queue can also hold a box that stays unanswered, which then remains open although events
    // have run.
    script.LeaveConfirmOpen();
    handle.Open(nullptr, "Frage 3", MsgButtons::YesNo, Into(answers));
    ASSERT_TRUE(RunQueuedEvents());
    EXPECT_TRUE(handle.IsOpen());
    EXPECT_EQ(answers.size(), 2u);
    handle.Close();
    // Close answers directly, with no events run in between.
    EXPECT_EQ(answers, (Answers{MsgResult::No, MsgResult::Yes, std::nullopt}));

    // The box left open is recorded like the answered ones.
    ASSERT_EQ(script.Shown().size(), 3u);
    EXPECT_EQ(script.Shown()[2].kind, ShownDialog::Kind::Confirm);
    EXPECT_EQ(script.Shown()[2].caption, "Bestätigen");
    EXPECT_EQ(script.Shown()[2].buttons, MsgButtons::YesNo);
    EXPECT_EQ(script.MessageTexts(), (QStringList{"Frage 1", "Frage 2", "Frage 3"}));
}

TEST(ConfirmBox, QueuedScriptedAnswerReachesOnlyItsOwnBox) {
    ScriptedDialogs script;
    ConfirmBox handle;
    Answers first;
    Answers second;
    // Two entries in order: Yes for the first box, staying open for the second.
    script.AnswerConfirm(MsgResult::Yes);
    script.LeaveConfirmOpen();
    handle.Open(nullptr, "Erste", MsgButtons::YesNo, Into(first));
    // The Yes is already on its way through the event loop when the box closes. It must be
    // dropped, and must not land in the second box, although that one uses the same handle.
    handle.Close();
    handle.Open(nullptr, "Zweite", MsgButtons::YesNo, Into(second));
    ASSERT_TRUE(RunQueuedEvents());
    EXPECT_EQ(first, Answers{std::nullopt});
    EXPECT_TRUE(second.empty());
    EXPECT_TRUE(handle.IsOpen());
}
