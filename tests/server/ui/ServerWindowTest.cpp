/*
 * Runs the real server window inside the test process against known options. The fixture fills the
 * global options from one fixed command line and then creates the window, so title, check marks
 * and logged option lines have predictable values. Tests trigger menu items and read the effect
 * from both the global debug mask and the check marks. Log text enters through the global
 * ServerLog, and the tests let the event loop run before they read the view.
 */
#include "server/ui/ServerWindow.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "tests/support/MenuLetters.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <thread>

namespace {

struct MenuRow {
    int Id;
    const char* Text;
};

class ServerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetServerOptions(gServerOptions);
        // The options are global and outlive a test, so they are reset before parsing, and the
        // window comes last because it reads them when created. /b2 sets the debug mask to 2, the
        // value the menu tests start from.
        ParseOptions("/m=4711 /n=0301 /t=60 /b2 /i", gServerOptions);
        window_.reset(CreateServerWindow());
    }
    void TearDown() override { window_.reset(); }

    // Finds an item by object name, for example 40006 by "Menu40006". An unknown id gives null,
    // and the callers dereference the result directly.
    QAction* Item(int id) { return window_->findChild<QAction*>(QStringLiteral("Menu%1").arg(id)); }

    std::unique_ptr<ServerWindow> window_;
};

} // namespace

TEST_F(ServerWindowTest, TitleAndMenu) {
    EXPECT_EQ(
        window_->windowTitle().toStdString(),
        "QOR URDO V3.29c MSN: <4711> Number: <0301> Timeout: <60> Logfile: <> Debug <$2> Number-Type <Yes>");
    QStringList titles;
    for (QAction* popup : window_->menuBar()->actions()) {
        titles << popup->text();
    }
    EXPECT_EQ(titles, QStringList({"&Debug", "&Listen", "&Hilfe"}));
    EXPECT_EQ(menuletters::Faults(*window_->menuBar()), QStringList{});

    // Compared by position, so the order here is the display order, not the id order. The number
    // in brackets is the item's mask bit in hex, as 400 and 800 for the two terminal items.
    const std::vector<std::vector<MenuRow>> popups = {
        {{40005, "&Transfer (1)"},
         {40006, "L2 &Sicherung (2)"},
         {40008, "L2 &Fehler (4)"},
         {40007, "L3 &Komandos (8)"},
         {40002, "L4_&Ablauf (10)"},
         {40010, "&Gerät (20)"},
         {40009, "&Capi (40)"},
         {40011, "Ko&nfigurator (100)"},
         {40012, "&Modem (200)"},
         {40018, "Te&rminal (400)"},
         {40019, "Terminal&Voll (800)"},
         {40020, "&Uhrzeit(1000)"}},
        {{40013, "&Geräteverbindungen"}, {40014, "Geräte&typen"}, {40015, "&Konfiguratoren"}},
        {{40016, "Über &Urdo"}, {40017, "Über &Capi"}},
    };
    for (std::size_t p = 0; p < popups.size(); ++p) {
        const QList<QAction*> items =
            window_->menuBar()->actions()[static_cast<qsizetype>(p)]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(popups[p].size()));
        for (std::size_t i = 0; i < popups[p].size(); ++i) {
            QAction* item = items[static_cast<qsizetype>(i)];
            EXPECT_EQ(item->text(), QString::fromUtf8(popups[p][i].Text));
            EXPECT_EQ(item->data().toInt(), popups[p][i].Id);
            EXPECT_EQ(item->isCheckable(), p == 0);
        }
    }
    EXPECT_TRUE(Item(40006)->isChecked()) << "the mask of the options is checked at start";
    EXPECT_FALSE(Item(40005)->isChecked());
}

TEST_F(ServerWindowTest, TerminalItemsAreCoupled) {
    // From mask 0x002 this sets 0x800 and also 0x400, giving 0xC02.
    Item(40019)->trigger();
    EXPECT_EQ(gServerOptions.DebugMask & 0xC00, 0xC00);
    EXPECT_TRUE(Item(40018)->isChecked());
    EXPECT_TRUE(Item(40019)->isChecked());
    // Switching it off clears 0x800 alone, so 0xC02 becomes 0x402 and the plain terminal item
    // stays checked.
    Item(40019)->trigger();
    EXPECT_EQ(gServerOptions.DebugMask, 0x402);
    EXPECT_TRUE(Item(40018)->isChecked());
    EXPECT_FALSE(Item(40019)->isChecked());
    Item(40019)->trigger();
    Item(40018)->trigger();
    EXPECT_EQ(gServerOptions.DebugMask, 0x002) << "Terminal off takes TerminalVoll with it";
    EXPECT_FALSE(Item(40018)->isChecked());
    EXPECT_FALSE(Item(40019)->isChecked());
    Item(40020)->trigger();
    EXPECT_EQ(gServerOptions.DebugMask, 0x1002);
    EXPECT_TRUE(Item(40020)->isChecked());
}

TEST_F(ServerWindowTest, ViewShowsTheLastFiftyLinesNewestOnTop) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t) {
        // The counter is captured by value because the loop changes it while the threads are
        // already running.
        writers.emplace_back([t] {
            for (int i = 0; i < 20; ++i) {
                ServerLog("thread %d line %d\r\n", t, i);
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Written after the joins, so it is certainly the newest. With it 3 * 20 + 1 = 61 lines were
    // logged, eleven more than the view keeps. Its line end shows up as a space.
    ServerLog("neueste\n");
    QApplication::processEvents();
    const QStringList lines = window_->findChild<QPlainTextEdit*>("LogView")->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 50);
    EXPECT_EQ(lines[0], "neueste ");
    // The threads interleave freely, so just the common start of the oldest kept line can be
    // checked.
    EXPECT_TRUE(lines[49].startsWith("thread ")) << lines[49].toStdString();

    Item(40016)->trigger();
    QApplication::processEvents();
    const QString top = window_->findChild<QPlainTextEdit*>("LogView")->toPlainText().section('\n', 0, 1);
    EXPECT_EQ(top, "Timeout: <60> Logfile: <> Debug <$2> Number-Type <Yes>\n"
                   "MSN 0 (kommend): <4711> Cip: 2 Typ $0 ATln gehend: <0301> ");
}

TEST_F(ServerWindowTest, OpensAtASizeThatShowsTheLogLinesWhole) {
    Item(40016)->trigger();
    ServerLog("Id12 Errors:Rx.dup.stx:%u Etx solo:%u len.:%u struct.:%u Crc:%u MsgNr:%u Nak:%u "
              "RxWeit:%u TxWeit:%u\r\n",
              0u, 3u, 0u, 1u, 27u, 4u, 0u, 118u, 96u);
    ServerLog("######################### Connection aborted by '+++ath'! #######################\r\n");
    QApplication::processEvents();
    auto* view = window_->findChild<QPlainTextEdit*>("LogView");
    const QFontMetrics metrics(view->font());
    // The document margin lies on both sides of the text, so it is taken off twice.
    const int room = view->viewport()->width() - 2 * static_cast<int>(view->document()->documentMargin());
    for (const QString& line : view->toPlainText().split('\n')) {
        EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
    }
    const QSize screen = window_->screen()->availableGeometry().size();
    EXPECT_LE(window_->width(), screen.width());
    EXPECT_LE(window_->height(), screen.height());
    // The smaller bound counts, so a low screen does not fail the test: at 16 pixels a line and a
    // height of 600, 300 is required and not 400.
    EXPECT_GE(view->viewport()->height(), std::min(25 * metrics.lineSpacing(), screen.height() / 2));
}

TEST_F(ServerWindowTest, ClosingShutsTheServerDown) {
    EXPECT_FALSE(gServerOptions.StopFlag);
    window_->close();
    EXPECT_TRUE(gServerOptions.StopFlag);
}
