// The terminal window on the offscreen platform: keys as bytes at the device, device text in the
// editor, closing, the no-data end and the terminal log's rotation.

#include "link/forms/Formterm.h"
#include "common/LanguageTexts.h"
#include "common/TraceLog.h"
#include "link/ManualSessionClock.h"
#include "tests/shell/DeviceSessionFixture.h"
#include "tests/support/GuiActions.h"

#include <QCheckBox>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace sessiontest;
using Bytes = std::vector<std::uint8_t>;

// Joins three parts: a simulated device that records raw bytes and frames, the window under test,
// and a clock that stands still until a test calls Advance. Device traffic is awaited in real time
// with WaitProcessingEvents, while the window's own timers are stepped to the exact millisecond.
class FormTerm : public DeviceSessionFixture {
protected:
    void SetUp() override {
        DeviceSessionFixture::SetUp();
        // The list of keys not found is static and shared, so it is emptied just before the window
        // is built. ComponentsAndTexts then sees the keys this construction failed to find.
        LanguageTexts::ClearMissingKeys();
        term = new TFormTerm(form.get(), &clock);
        form->TerminalForm = term;
    }
    // A terminal session: the device has the CR the dispatcher sends when it opens the window.
    void StartTerminal(linktest::DeviceOptions options = linktest::DirectDevice(), bool serialWay = false) {
        if (serialWay) {
            StartSerialJob(std::move(options), 3);
        } else {
            StartJob(std::move(options), 3);
        }
        ASSERT_TRUE(WaitProcessingEvents([&] { return term->isVisible(); }));
        // RawAfter measures from the current end of the raw data, so a CR still on its way would
        // be counted as output of the first action tested.
        ASSERT_TRUE(WaitProcessingEvents([&] { return Device().Raw().find('\r') != std::string::npos; }));
        gui::ShowActive(term);
    }
    QString Text() const { return term->RichEditTerm->toPlainText(); }
    // What the device received after `act`, checked once a marker byte sent afterwards arrived.
    std::string RawAfter(const std::function<void()>& act) {
        const std::size_t before = Device().Raw().size();
        act();
        // Bytes arrive in order, so once the marker is there, everything `act` sent is there too.
        // This is what makes an empty result mean "nothing was sent" and not "nothing yet".
        Session().SendRawByte('Z');
        EXPECT_TRUE(WaitForRawEnd("Z", before));
        const std::string raw = Device().Raw();
        // The 1 taken off is the marker: for "ab\b" the raw data grows by 4 bytes and 3 are
        // returned.
        return raw.substr(before, raw.size() - before - 1);
    }
    // Each byte goes in with its index and the block's length, so the receiver can tell the last
    // byte (index size - 1). The cast keeps bytes above 127 positive where char is signed.
    void Pass(const QByteArray& block) {
        for (int i = 0; i < block.size(); ++i) {
            form->PassTerminalByte(static_cast<std::uint8_t>(block[i]), i, static_cast<int>(block.size()));
        }
    }

    ManualSessionClock clock;
    TFormTerm* term = nullptr;
};

TEST_F(FormTerm, ComponentsAndTexts) {
    for (const char* name :
         {"RichEditTerm", "ButtonPrint", "ButtonSave", "ButtonAbb", "CheckBox1", "ButtonDebug"}) {
        EXPECT_NE(term->findChild<QWidget*>(name), nullptr) << name;
    }
    // The window is not shown here, so isVisible would be false for every child. isVisibleTo asks
    // whether the button would appear if the window were shown.
    EXPECT_FALSE(term->ButtonDebug->isVisibleTo(term));
    EXPECT_THAT(LanguageTexts::MissingKeys(), ::testing::IsEmpty());
    EXPECT_NE(term->windowTitle(), "**");
}

TEST_F(FormTerm, TypedKeysAreSentAsBytes) {
    StartTerminal();
    EXPECT_EQ(term->Mode(), TerminalWindow::ModeTerminal);
    EXPECT_TRUE(Text().startsWith("Datum / Zeit: "));
    const std::string sent = RawAfter([&] {
        QTest::keyClick(term->RichEditTerm, Qt::Key_A);
        QTest::keyClick(term->RichEditTerm, Qt::Key_B);
        QTest::keyClick(term->RichEditTerm, Qt::Key_Backspace);
    });
    // Key_A without a modifier is typed as a small "a", and the backspace goes out as a byte of
    // its own and does not take back the "b".
    EXPECT_EQ(sent, "ab\b");
    EXPECT_FALSE(Text().contains("ab")); // only the device's echo shows
}

TEST_F(FormTerm, HistoryOutputSendsNoKeysAndClosesWithEndOfTextOnly) {
    StartTerminal();
    term->ShowInMode(TerminalWindow::ModeHistory);
    // The marker is sent through the session and not through the editor, so it still arrives when
    // typed keys are ignored.
    EXPECT_EQ(RawAfter([&] {
                  QTest::keyClick(term->RichEditTerm, Qt::Key_A);
                  QTest::keyClick(term->RichEditTerm, Qt::Key_Backspace);
              }),
              "");
    EXPECT_EQ(RawAfter([&] { gui::Click(term->ButtonAbb); }), "\x03");
}

TEST_F(FormTerm, ClosingSendsEndOfTextAndLThenHidesTheWindow) {
    StartTerminal();
    // The hex escape ends before "l", which is no hex digit, so the text is two bytes: 3 and "l".
    // History mode sends the first one alone.
    EXPECT_EQ(RawAfter([&] { term->close(); }), "\x03l");
    EXPECT_TRUE(term->isVisible());
    // Waiting for the marker did not move the manual clock, so the full CloseTermMs is still
    // ahead. One millisecond less must leave the window open, and the next one hides it.
    clock.Advance(TFormTerm::CloseTermMs - 1);
    EXPECT_TRUE(term->isVisible());
    clock.Advance(1);
    EXPECT_FALSE(term->isVisible());
    EXPECT_EQ(form->TerminalForm, term); // hidden, not deleted
    // Without a service view the terminal session is closed.
    EXPECT_TRUE(WaitProcessingEvents([&] { return Device().Ended(); }));
}

TEST_F(FormTerm, ClosingWithTheDataPanelHiddenSendsNothing) {
    StartTerminal();
    form->PanelDaten->setVisible(false);
    EXPECT_EQ(RawAfter([&] { gui::Click(term->ButtonAbb); }), "");
}

TEST_F(FormTerm, DeviceTextBurstShowsInTheEditor) {
    StartTerminal();
    Device().SendTextBurst("Menue\r\n1 Status\r\n");
    // The text arrives at some point during the wait, so the clock is advanced on each poll. A
    // single step beforehand could pass before there was anything to display.
    ASSERT_TRUE(WaitProcessingEvents([&] {
        clock.Advance(TFormTerm::ShowDataMs);
        return Text().contains("1 Status");
    }));
    EXPECT_TRUE(Text().endsWith("Menue\n1 Status\n"));
}

TEST_F(FormTerm, OverTheSerialCableTypedKeysShowAsTheDevicesEcho) {
    linktest::DeviceOptions options = linktest::DirectDevice();
    // The editor does not show typed keys by itself, so "ab" can appear in it only because the
    // device sends the text back.
    options.EchoesText = true;
    StartTerminal(options, true);
    QTest::keyClick(term->RichEditTerm, Qt::Key_A);
    QTest::keyClick(term->RichEditTerm, Qt::Key_B);
    ASSERT_TRUE(WaitProcessingEvents([&] {
        clock.Advance(TFormTerm::ShowDataMs);
        return Text().endsWith("ab");
    })) << Text().toStdString();
    EXPECT_TRUE(Device().Raw().ends_with("ab"));
}

TEST_F(FormTerm, ABlockIsFlushedOnceAfterItsLastByte) {
    term->show();
    const QString start = Text();
    const QByteArray block(1200, 'x');
    for (int i = 0; i < block.size(); ++i) {
        form->PassTerminalByte('x', i, static_cast<int>(block.size()));
        // The last byte is left out of this check because it triggers the flush. The clock is not
        // moved, so the end of the block alone must bring the text out.
        if (i + 1 < block.size()) {
            ASSERT_EQ(Text(), start) << i;
        }
    }
    // A line without breaks is shown in lines of 1,024 characters.
    EXPECT_EQ(Text(), start + QString(1024, 'x') + "\n" + QString(176, 'x'));
    EXPECT_EQ(term->ReceiveCount, 0);

    // 5,000 bytes: 4,096 at once, the rest with the display timer.
    term->RichEditTerm->clear();
    Pass(QByteArray(5000, 'y'));
    EXPECT_EQ(Text().remove('\n'), QString(4096, 'y'));
    clock.Advance(TFormTerm::ShowDataMs);
    EXPECT_EQ(Text().remove('\n'), QString(5000, 'y'));
    // The first 4,096 characters fill four lines of 1,024 exactly, and the remaining 904 must
    // stand on a fifth line instead of lengthening the fourth.
    EXPECT_EQ(Text().split('\n').last(), QString(5000 - 4 * 1024, 'y'));
}

TEST_F(FormTerm, AFullBufferWithoutADisplayKeepsWhatItHolds) {
    linktest::RecordingView view;
    view.Shown = false;
    form->ServiceViewWindow = &view;
    OpenTransferWindow();
    Pass(QByteArray(5000, 'q'));
    EXPECT_EQ(term->ReceiveCount, TerminalWindow::ReceiveBufferSize);
    // The display timer is requested even while nothing can be shown. The held text can therefore
    // come out below once the view is shown, without another byte arriving.
    EXPECT_TRUE(view.Calls.contains("SetDisplayTimer:500"));

    view.Shown = true;
    clock.Advance(TFormTerm::ShowDataMs);
    EXPECT_EQ(term->ReceiveCount, 0);
    // Exactly one buffer's worth is delivered, so bytes that came after the buffer was full do not
    // replace or follow the held ones.
    EXPECT_EQ(view.Log.last(), QString(TerminalWindow::ReceiveBufferSize, 'q'));
    // The view is a local object and the form outlives this test body, so the pointer must be
    // cleared before the view goes away.
    form->ServiceViewWindow = nullptr;
}

TEST_F(FormTerm, FlushingJoinsLinesAsTheDeviceMeansThem) {
    term->show();
    const struct {
        const char* Name;
        // The two parts are flushed separately, so a rule must hold across the boundary: "abc\r"
        // ends one flush and "\ndef" starts the next, yet a single line break shows.
        QByteArray First, Second;
        // In the last row only the first backspace is dropped: "d\be\bf" adds "de\bf", and the
        // second one stays in the text as a character.
        QString Shown;
    } rows[] = {
        {"echoed backspace changes nothing", "abc", "\b \b", "abc"},
        {"CR LF split between flushes", "abc\r", "\ndef", "abc\ndef"},
        {"a CR without LF is dropped", "abc\r", "def", "abcdef"},
        {"LF on an empty line is dropped", "abc\n", "\ndef", "abc\ndef"},
        {"first backspace removed", "abc", "d\be\bf", "abcde\bf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        term->RichEditTerm->clear();
        for (const QByteArray& part : {row.First, row.Second}) {
            Pass(part);
            clock.Advance(TFormTerm::ShowDataMs);
        }
        EXPECT_EQ(Text(), row.Shown);
    }
}

TEST_F(FormTerm, NoDataEndRedirectsTheOutputAndRestartsTheStatus) {
    StartTerminal();
    form->SessionCommand(21, 1);
    EXPECT_TRUE(term->TimerNoData.Enabled());
    clock.Advance(TFormTerm::NoDataMs - 1);
    Pass("x"); // restarts the timer
    // By now almost twice NoDataMs has passed since the command, so the output would already be
    // redirected if the "x" had not restarted the timer.
    clock.Advance(TFormTerm::NoDataMs - 1);
    EXPECT_FALSE(form->TerminalRedirected);
    // Counted just before the timer runs out, so that index `frames` is the first frame sent
    // because of it.
    const std::size_t frames = Device().Received().size();
    clock.Advance(1);
    EXPECT_TRUE(form->TerminalRedirected);
    ASSERT_TRUE(WaitProcessingEvents([&] { return Device().Received().size() > frames; }));
    EXPECT_EQ(Device().Received()[frames].Payload, (Bytes{5, 1, 1}));
    EXPECT_TRUE(term->isVisible());
}

TEST_F(FormTerm, TerminalLogIsRotatedAboveItsLimit) {
    const auto log = dir / TraceLog::TerminalFileName;
    const auto backup = dir / "AutoTerminal.bak";
    TempDir::WriteFile(backup, "alt");
    // A log of exactly the limit stays in place, and the old backup keeps its "alt". One byte more
    // is needed for rotation.
    TempDir::WriteFile(log, std::string(TFormTerm::LogRotationSize, 'a'));
    term->show();
    EXPECT_EQ(std::filesystem::file_size(log), TFormTerm::LogRotationSize);
    EXPECT_EQ(TempDir::ReadFile(backup), "alt");

    // The size is checked when the window is shown, and show() on a visible window has no effect,
    // so it must be hidden first.
    term->hide();
    TempDir::WriteFile(log, std::string(TFormTerm::LogRotationSize + 1, 'b'));
    term->show();
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(std::filesystem::file_size(backup), TFormTerm::LogRotationSize + 1);
}

TEST_F(FormTerm, SaveWritesTheLines) {
    term->show();
    term->RichEditTerm->clear();
    Pass("eins\r\nzwei");
    clock.Advance(TFormTerm::ShowDataMs);
    const QString path = Directory() + "/Terminal.txt";
    dialogs.AnswerFile(path);
    gui::Click(term->ButtonSave);
    // The editor holds plain line feeds. Saving writes CR LF after each line, also after "zwei",
    // which came without a line end.
    EXPECT_EQ(TempDir::ReadFile(dir / "Terminal.txt"), "eins\r\nzwei\r\n");
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(dialogs.Shown().back().fileName, "Terminal");
    EXPECT_EQ(dialogs.Shown().back().defaultSuffix, "txt");
}

} // namespace
