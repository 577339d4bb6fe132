/*
 * Drives real modal message boxes and a scripted replacement through the same Dialogs calls. For a
 * real box a zero-delay timer is queued before the blocking call; the box's own event loop fires
 * it, so the callback finds the box as the active modal widget and clicks or closes it, which lets
 * the call return. In the scripted tests a ScriptedDialogs is created first, and calls made while
 * it lives take their answers from it and are recorded in it. The filter conversion is checked as
 * plain text in, text out.
 */
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/TitleFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Clicks the button with the given text in the message box that is about to open.
void ClickLater(const QString& buttonText, QString* seenText) {
    // Captures by value, because this function has returned when the timer fires. The string
    // behind seenText has to live until the dialog call is over.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *seenText = box->text();
        for (QAbstractButton* button : box->buttons()) {
            // Button texts can carry an & as keyboard mnemonic, so "&No" is compared as "No".
            // text() gives a copy, so the button keeps its mnemonic.
            if (button->text().remove('&') == buttonText) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << buttonText.toStdString();
        // Ends the box after the failure is noted; otherwise the modal call would never return and
        // the test would hang.
        box->reject();
    });
}

} // namespace

TEST(Dialogs, RealBoxesReturnTheClickedButton) {
    struct Case {
        MsgButtons buttons;
        const char* click;
        MsgResult result;
    };
    const Case cases[] = {
        {MsgButtons::Ok, "OK", MsgResult::Ok},
        {MsgButtons::YesNo, "No", MsgResult::No},
        {MsgButtons::YesNoAbort, "Abort", MsgResult::Abort},
        {MsgButtons::YesNoAbort, "Yes", MsgResult::Yes},
        {MsgButtons::YesAbort, "Abort", MsgResult::Abort},
    };
    for (const auto& c : cases) {
        QString seen;
        ClickLater(c.click, &seen);
        EXPECT_EQ(Dialogs::Message(nullptr, "Möchten Sie speichern?", "KorvelNG", c.buttons, MsgIcon::Question),
                  c.result)
            << c.click;
        EXPECT_EQ(seen, "Möchten Sie speichern?");
    }
}

// A box with the single button Yes closed by Esc or its close box: no Yes.
TEST(Dialogs, ASingleYesIsOnlyAnsweredByItsButton) {
    for (const bool escape : {true, false}) {
        bool shownYes = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->buttons()) {
                // The button has to be visible as well as present, so a hidden Yes in the box does
                // not count.
                shownYes = shownYes || (button->isVisible() && box->standardButton(button) == QMessageBox::Yes);
            }
            if (escape) {
                // Sent straight to the box, so the key does not depend on which window has the
                // keyboard focus.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &press);
            } else {
                box->close();
            }
        });
        EXPECT_EQ(Dialogs::Message(nullptr, "Test beginnen", "Bestätigen", MsgButtons::Yes, MsgIcon::Warning),
                  MsgResult::Abort)
            << (escape ? "Esc" : "close box");
        EXPECT_TRUE(shownYes);
    }
    // The counterpart: the same box answered by a click on Yes gives Yes, so the Abort above comes
    // from how the box was closed.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(Dialogs::Message(nullptr, "Test beginnen", "Bestätigen", MsgButtons::Yes, MsgIcon::Warning),
              MsgResult::Yes);
}

TEST(Dialogs, AMessageBoxIsWideEnoughForItsTitle) {
    int width = 0;
    int need = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Both values are taken while the box is open, because nothing is left to measure once
        // Message has returned.
        width = box->width();
        need = TitleFit::Need(*box);
        box->close();
    });
    // The text is short and the title long, so the title is what asks for the width.
    Dialogs::Message(nullptr, "Kurz.", "Service Center mit einem langen Titel", MsgButtons::Plain, MsgIcon::None);
    // Without this check a callback that measured nothing would pass, since 0 >= 0 holds.
    EXPECT_GT(need, 0);
    EXPECT_GE(width, need);
}

TEST(Dialogs, ScriptedAnswersAndRecord) {
    ScriptedDialogs script;
    script.AnswerMessage(MsgResult::No);
    script.AnswerFile("/tmp/a.ISDN");
    EXPECT_EQ(Dialogs::Message(nullptr, "Frage", "Titel", MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    // The single queued message answer went to the first box, so this one gets the default, Yes.
    EXPECT_EQ(Dialogs::Message(nullptr, "Noch eine", "Titel", MsgButtons::YesNoAbort, MsgIcon::Question),
              MsgResult::Yes);
    Dialogs::ShowMessage("Hinweis");
    EXPECT_EQ(Dialogs::OpenFileName(nullptr, "Öffnen", "/daten", "ISDN|*.ISDN"), "/tmp/a.ISDN");
    // The queued file name is used up too, which leaves an empty name here.
    EXPECT_EQ(Dialogs::SaveFileName(nullptr, "Speichern", "/daten", "ISDN|*.ISDN", "Kunde"), "");
    EXPECT_EQ(script.MessageTexts(), (QStringList{"Frage", "Noch eine", "Hinweis"}));
    // Three messages and two file dialogs share one list in call order: index 2 is ShowMessage, 3
    // the open dialog, 4 the save dialog.
    ASSERT_EQ(script.Shown().size(), 5u);
    EXPECT_EQ(script.Shown()[2].buttons, MsgButtons::Plain);
    EXPECT_EQ(script.Shown()[3].kind, ShownDialog::Kind::OpenFile);
    EXPECT_EQ(script.Shown()[4].fileName, "Kunde");
}

TEST(Dialogs, PostedMessagesAppearOnTheGuiThread) {
    ScriptedDialogs script;
    std::thread worker([] { Dialogs::PostMessage("Kann Datei (.log) nicht öffnen", "", MsgButtons::Ok, MsgIcon::Error); });
    worker.join();
    // The worker has finished posting, yet nothing is shown until this thread handles its events.
    EXPECT_TRUE(script.Shown().empty());
    QApplication::processEvents();
    EXPECT_EQ(script.MessageTexts(), QStringList{"Kann Datei (.log) nicht öffnen"});
}

TEST(Dialogs, FiltersInQtForm) {
    // Texts and patterns alternate between the bars; semicolons become spaces, pairs are joined by
    // ";;" and *.* becomes a plain *.
    EXPECT_EQ(Dialogs::QtFilter("Text|*.txt;*.TXT|Alle|*.*"), "Text (*.txt *.TXT);;Alle (*)");
    EXPECT_EQ(Dialogs::QtFilter(""), "");
    EXPECT_EQ(Dialogs::QtFilter("Textdateien (*.txt)|*.txt"), "Textdateien (*.txt)") << "the patterns shown once";
    EXPECT_EQ(Dialogs::QtFilter("Kunden(*.IP)|*.IP"), "Kunden(*.IP)");
}
