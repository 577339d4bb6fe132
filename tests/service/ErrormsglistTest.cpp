// The service message window: every way of closing it tells its owner exactly once.
#include "service/Errormsglist.h"
#include "tests/support/FixtureLanguage.h"
#include "tests/support/GuiActions.h"
#include "tests/support/TempDir.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Stands in for the owner and keeps each message in order, so a test can tell a missing
// notification from a doubled one. `window` is set after construction, because the window needs
// its owner first; until then visibleWhenTold stays false.
class CountingOwner : public MessageWindowOwner {
public:
    explicit CountingOwner(QString language) : language_(std::move(language)) {}
    void WindowMessage(int message, int wParam, const QString& lParam) override {
        messages.push_back(message);
        // The window is still open while its owner handles the message.
        visibleWhenTold = window && window->isVisible();
        EXPECT_EQ(wParam, 0);
        EXPECT_TRUE(lParam.isEmpty());
    }
    QString LanguageFile() const override { return language_; }

    std::vector<int> messages;
    QWidget* window = nullptr;
    bool visibleWhenTold = false;

private:
    QString language_;
};

class MessageWindow : public ::testing::Test {
protected:
    // The language file is written anew for each test into the test's own directory.
    void SetUp() override { WriteFixtureLanguageFile(dir / "KorvelNG.txt"); }
    QString Language() const { return QString::fromStdString((dir / "KorvelNG.txt").string()); }
    TempDir dir;
};

TEST_F(MessageWindow, ButtonEnterCloseBoxAndEscapeEachSendOneNotification) {
    // The last way clicks into the text first: the click has to pass the focus to the button, or
    // Enter would not reach it.
    const std::vector<std::pair<const char*, std::function<void(TFormErrorMsgTxt&)>>> ways = {
        {"button", [](TFormErrorMsgTxt& w) { w.Button1->click(); }},
        {"enter", [](TFormErrorMsgTxt& w) { QTest::keyClick(&w, Qt::Key_Return); }},
        {"close box", [](TFormErrorMsgTxt& w) { w.close(); }},
        {"escape", [](TFormErrorMsgTxt& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"text click, then enter",
         [](TFormErrorMsgTxt& w) {
             QTest::mouseClick(w.RichEditMsg->viewport(), Qt::LeftButton);
             EXPECT_TRUE(w.Button1->hasFocus());
             QTest::keyClick(w.Button1, Qt::Key_Return);
         }},
    };
    for (const auto& [way, close] : ways) {
        // A new owner and window for each way, so messages don't add up. The owner is declared
        // first and thus destroyed last, as the window keeps using it.
        CountingOwner owner(Language());
        TFormErrorMsgTxt window(nullptr, owner);
        owner.window = &window;
        window.AddLine("Text");
        gui::ShowActive(&window);
        close(window);
        // Comparing the whole list fails both when no message came and when closing sent a second
        // one.
        EXPECT_EQ(owner.messages, std::vector<int>{TFormErrorMsgTxt::WM_MSGDIALOGCLOSED}) << way;
        EXPECT_TRUE(owner.visibleWhenTold) << way;
        EXPECT_FALSE(window.isVisible()) << way;
    }
}

TEST_F(MessageWindow, CaptionComesFromTheLanguageFileAndIsStarsWithoutIt) {
    CountingOwner owner(Language());
    TFormErrorMsgTxt window(nullptr, owner);
    EXPECT_EQ(window.windowTitle(), "HlpDsk.LabelHlpDsk");
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.Button1->text(), "Schlie\u00dfen");

    // This file is never written, so the caption can't be looked up and falls back to stars.
    CountingOwner without(QString::fromStdString((dir / "none.txt").string()));
    TFormErrorMsgTxt bare(nullptr, without);
    EXPECT_EQ(bare.windowTitle(), "**");
}

} // namespace
