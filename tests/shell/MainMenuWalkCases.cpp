/*
 * Checks that the main window's menu items and tool buttons are connected, that dialog commands
 * open the expected windows, and that page and service view follow the window's size.
 * DialogCommandsTest first loads a freshly built configuration into the form, so that the document
 * commands have something to work on. The resize tests count page constructions in a static
 * counter, which tells a page built again from one left as it was. Modal windows are closed by
 * handlers set before the command starts.
 */
#include "link/forms/Formsystem.h"
#include "model/NewConfiguration.h"
#include "shell/Globalfkt.h"
#include "shell/PageFrame.h"
#include "tests/link/LinkHarness.h"
#include "tests/shell/CommandsFixture.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using MenuWalkTest = CommandsFixture;

// QObject's own check, reached through its member pointer.
struct SignalPeek : QObject {
    using QObject::isSignalConnected;
};
bool Connected(const QObject* object, const QMetaMethod& signal) {
    // The using-declaration opens the protected member under SignalPeek's name, but the pointer
    // still has the type of a QObject member. It can therefore be applied to objects that are no
    // SignalPeek, without a cast.
    constexpr bool (QObject::*check)(const QMetaMethod&) const = &SignalPeek::isSignalConnected;
    return (object->*check)(signal);
}

// Every entry a user can reach runs a handler: each shown menu item (the hidden test menu's too, it is
// opened on purpose) and each button of the tool bar.
TEST_F(MenuWalkTest, EveryMenuItemAndToolButtonHasAHandler) {
    const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
    const QMetaMethod clicked = QMetaMethod::fromSignal(&QPushButton::clicked);
    QStringList unhandled;
    int items = 0;
    for (QMenu* menu : form->menuBar()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            // Separators run nothing, and an action with a submenu only opens it. Entries of
            // submenus below the menu bar are still visited, since findChildren searches
            // recursively.
            if (action->isSeparator() || action->menu() || !action->isVisible()) {
                continue;
            }
            ++items;
            if (!Connected(action, triggered)) {
                // Names are collected instead of asserted one by one, so a single failing run
                // shows the gaps together.
                unhandled << action->objectName();
            }
        }
    }
    for (const char* name : {"BitBtnNeu", "BitBtnOeffnen", "BitBtnHlpDsk", "BitBtnSpeichern", "BitBtnBack",
                             "BitBtnDatentrans", "BitBtnBeenden", "BitBtnCfgCheck", "ButtonPlay", "ButtonStopp"}) {
        auto* button = form->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        if (!Connected(button, clicked)) {
            unhandled << name;
        }
    }
    // Guards against an empty walk: with no items found, the list of unhandled names would be
    // empty too and the test would pass.
    EXPECT_GT(items, 30);
    EXPECT_EQ(unhandled, QStringList());
}

} // namespace

namespace {

class DialogCommandsTest : public CommandsFixture {
protected:
    void SetUp() override {
        CommandsFixture::SetUp();
        TMainForm::ShowSystemSettings = [](TMainForm& main) {
            TFormSystem dialog(&main);
            dialog.exec();
        };
        auto image = std::make_unique<ConfigImage>();
        auto options = std::make_unique<OptionBlock>();
        NewConfigurationChoice choice;
        choice.ConfigType = 6;
        choice.SystemName = "Kunde";
        ASSERT_TRUE(BuildNewConfiguration(*image, *options, choice));
        form->WorkingImage = *image;
        form->WorkingOptionBlock = *options;
        form->EnableDocumentMenus(true);
    }
    void TearDown() override {
        // The hook is static and would outlive the test, so it is cleared here.
        TMainForm::ShowSystemSettings = nullptr;
        CommandsFixture::TearDown();
    }
};

TEST_F(DialogCommandsTest, EachDialogCommandOpensItsWindow) {
    const std::pair<const char*, QString> commands[] = {
        {"MenuDateiEinstellungen", "FormSystem"},
        {"MenuExtraErwCfg", "FormErw_Cfg"},
        {"MenuHilfeInfo", "AboutBox"},
    };
    for (const auto& [item, window] : commands) {
        SCOPED_TRACE(item);
        QString shown;
        commands::WhenNewModal([&shown](QWidget* modal) {
            shown = modal->objectName();
            // Ends the dialog's modal loop; without it the trigger below would not return.
            qobject_cast<QDialog*>(modal)->reject();
        });
        QAction* action = form->MenuItem(item);
        // Triggering a disabled action does nothing, so this check separates a disabled item from
        // one that opens the wrong window.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(shown, window);
        EXPECT_TRUE(dialogs.Shown().empty());
    }
    // Its menu item is hidden, so the command is run directly.
    QString shown;
    commands::WhenNewModal([&shown](QWidget* modal) {
        shown = modal->objectName();
        qobject_cast<QDialog*>(modal)->reject();
    });
    form->MenuExtraLtgParaClick();
    EXPECT_EQ(shown, "FormLtgPara");
}

} // namespace

namespace {

// A page that counts how often it was built.
class CountedPage : public PageFrame {
public:
    // Static because the form's factory creates the pages; a test sets it to a known value before
    // it resizes.
    static inline int Built = 0;
    explicit CountedPage(QWidget* owner) : PageFrame(owner, "FrameNeutral") {
        ++Built;
        LoadPage();
    }

protected:
    void LoadData() override {}
    void StoreData() override {}
};

TEST_F(DialogCommandsTest, AWindowThatGrowsBuildsItsPageAgain) {
    form->PageFactory = [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return new CountedPage(owner.centralWidget());
    };
    form->GlobalFkt->BuildNavigationTree();
    form->TreeView->setVisible(true);
    form->SelectTreeNode(0);
    form->SelectTreeNode(1);
    ASSERT_NE(form->ActiveFrame(), nullptr);
    // Counts the page now shown as the first, however many builds the tree selection took.
    CountedPage::Built = 1;
    const QSize start = form->size();
    struct Step {
        QSize size;
        int built;
        int pageWidth;
    };
    // The page gets what the window leaves beside the tree, less 10.
    const int pageWidth = start.width() - form->TreeView->width() - 10;
    // The steps run in order on one window, so each starts from the size the last one left.
    // Growing by 100 in width gives build 2, growing by 80 in height gives build 3, and shrinking
    // back to the start leaves both the count and the page's width alone.
    const Step steps[] = {
        {start + QSize(100, 0), 2, pageWidth + 100},  // wider: laid out for the new width
        {start + QSize(100, 80), 3, pageWidth + 100}, // higher
        {start, 3, pageWidth + 100},                  // smaller: the page stays as it is
    };
    for (const Step& step : steps) {
        form->resize(step.size);
        QApplication::processEvents();
        EXPECT_EQ(CountedPage::Built, step.built) << step.size.width() << "x" << step.size.height();
        // Building again replaces the page, so the pointer is fetched anew after each resize.
        ASSERT_NE(form->ActiveFrame(), nullptr);
        EXPECT_EQ(form->ActiveFrame()->width(), step.pageWidth);
    }
}

} // namespace

namespace {

// A service view with a widget of its own, as the main window places it.
class PlacedView : public linktest::RecordingView {
public:
    QWidget Widget;
    QWidget* ViewWidget() override { return &Widget; }
};

TEST_F(DialogCommandsTest, WhileTheServiceViewShowsAGrowingWindowPlacesTheViewAndKeepsThePage) {
    form->PageFactory = [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return new CountedPage(owner.centralWidget());
    };
    form->GlobalFkt->BuildNavigationTree();
    form->TreeView->setVisible(true);
    form->SelectTreeNode(0);
    form->SelectTreeNode(1);
    ASSERT_NE(form->ActiveFrame(), nullptr);
    // Hides the page but keeps it, so the visibility check below shows that growing does not bring
    // it back.
    form->ShowActiveFrame(false);
    PlacedView view;
    form->ServiceViewWindow = &view;
    CountedPage::Built = 1;
    form->resize(form->size() + QSize(120, 40));
    QApplication::processEvents();
    // Growth in width and height builds the page again in the test above; here the count must stay
    // at 1.
    EXPECT_EQ(CountedPage::Built, 1);
    EXPECT_FALSE(form->ActiveFrame()->isVisible());
    EXPECT_EQ(view.Widget.width(), form->width() - form->TreeView->width() - 10);
    // The widget is a member of view, which lives on this test's stack. It is taken out of the
    // window and the form's pointer is cleared before view goes out of scope, or the pointer would
    // dangle.
    view.Widget.setParent(nullptr);
    form->ServiceViewWindow = nullptr;
}

} // namespace
