// The service view as a user sees it, for each node kind of a fully filled configuration: no two
// visible controls overlap and no caption is cut. With KORVEL_SHOTS set to a folder, each node kind's
// view is also saved there as <tree key>.png.
#include "service/Framehlpdsk.h"
#include "service/Hlpdskwartung.h"
#include "tests/service/MaintenanceFixture.h"
#include "tests/codec/FullConfiguration.h"
#include "tests/support/PageHarness.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdlib>

namespace {

// Parts of the layout that lie on each other by design: the segments of a signal bar.
bool DesignedOverlap(const QWidget* a, const QWidget* b) {
    // Both widgets must be panels with the same parent, and that parent's name must end in "Sig",
    // as PanelGsmSig does. Two panels elsewhere that cover each other still count as an overlap.
    return a->parentWidget() == b->parentWidget() && a->objectName().startsWith("Panel") &&
           b->objectName().startsWith("Panel") && a->parentWidget()->objectName().endsWith("Sig");
}

// Containers are left out because they cover their own children and would be reported for it.
// inherits() compares class names along the base classes, so these types need no header here.
bool IsLeaf(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           widget->inherits("SignalBar") || widget->inherits("QLineEdit") || widget->inherits("QComboBox") ||
           widget->inherits("QTextEdit");
}

// The room a caption needs: its text, with the button face or the check box indicator.
int NeededWidth(const QWidget* widget, const QString& text) {
    // Check boxes and radio buttons are abstract buttons too, so they must be tested first or they
    // would get the smaller allowance. A text 100 pixels wide needs 120 in a check box, 108 on a
    // push button and 100 in a label.
    const int advance = widget->fontMetrics().horizontalAdvance(text);
    if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) {
        return advance + 20;
    }
    if (qobject_cast<const QAbstractButton*>(widget)) {
        return advance + 8;
    }
    return advance;
}

// Input fields and signal bars have no caption and give an empty text. Its width is 0, so they
// pass the width check.
QString Caption(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    return {};
}

class ServiceViewShots : public PageHarness {
protected:
    // The shipped texts are in place before the form is activated, and the missing keys are
    // cleared after that, so the final check covers the loading of the configuration and the view
    // itself.
    void SetUp() override {
        PageHarness::SetUp();
        std::ifstream in(ShippedLanguageFile(), std::ios::binary);
        const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::ofstream(dir / "KorvelNG.txt", std::ios::binary) << shipped;
        form->FormActivate();
        LanguageTexts::ClearMissingKeys();
        Configuration full = ConfigurationOfType(1);
        FillFullConfiguration(full.Image, full.Options, 1);
        Load(full);
    }
    void TearDown() override {
        // The tests point this at the frame they create under the central widget. It is reset
        // first so that the base class cannot reach the frame through it while the form is taken
        // down.
        form->ServiceViewWindow = nullptr;
        PageHarness::TearDown();
    }

    // The part of a control its parents leave visible, in frame coordinates; a scroll box's
    // viewport shows its content in parts by design.
    static QRect VisiblePart(const QWidget* widget, const QWidget* frame) {
        // Starts with the whole control and cuts it by each parent up to the frame. A label 100
        // wide at x = 50 in a panel 120 wide keeps 70. An empty result means that nothing of it
        // can be seen.
        QRect part(widget->mapTo(frame, QPoint(0, 0)), widget->size());
        for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (const auto* box = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
                box && box->viewport() == parent) {
                // Moving on to the scroll box itself makes the loop continue with the box's
                // parent. Neither the viewport nor the box then cuts the control, but the parents
                // further out still do.
                parent = box;
                continue;
            }
            const QRect area =
                parent == frame ? frame->rect() : QRect(parent->mapTo(frame, QPoint(0, 0)), parent->size());
            part &= area;
            if (parent == frame) {
                break;
            }
        }
        return part;
    }

    // Visible leaf controls that overlap or are cut by their parents, and captions wider than their
    // controls.
    QStringList LayoutFaults(const QWidget* root, const QWidget* frame) const {
        // Returns one line per finding, so comparing with an empty list prints the complete set of
        // findings when a test fails.
        QList<const QWidget*> leaves;
        QStringList faults;
        for (const QWidget* widget : root->findChildren<QWidget*>()) {
            // isVisibleTo asks whether the control would show if the frame did, so the result does
            // not depend on a window being on screen. Controls without an object name are skipped,
            // as a finding could not name them.
            if (!widget->isVisibleTo(frame) || !IsLeaf(widget) || widget->objectName().isEmpty()) {
                continue;
            }
            const QRect part = VisiblePart(widget, frame);
            if (part.isEmpty()) {
                continue; // a row beyond a shortened panel
            }
            if (part.size() != widget->size()) {
                faults << widget->objectName() + " cut by its parent";
            }
            leaves << widget;
        }
        // Starting j behind i compares a pair once and a control never with itself. The visible
        // parts are used, so controls that merely touch, or overlap where a parent hides them, are
        // not reported.
        for (qsizetype i = 0; i < leaves.size(); ++i) {
            const QRect a = VisiblePart(leaves[i], frame);
            for (qsizetype j = i + 1; j < leaves.size(); ++j) {
                const QRect b = VisiblePart(leaves[j], frame);
                if (a.intersects(b) && !DesignedOverlap(leaves[i], leaves[j])) {
                    faults << leaves[i]->objectName() + " overlaps " + leaves[j]->objectName();
                }
            }
            const QString caption = Caption(leaves[i]);
            if (NeededWidth(leaves[i], caption) > leaves[i]->width()) {
                faults << leaves[i]->objectName() + " cuts \"" + caption + "\"";
            }
        }
        // Group boxes are no leaves and need their own pass. The 16 pixels are room for the frame
        // beside the title.
        for (const QGroupBox* group : root->findChildren<QGroupBox*>()) {
            if (group->isVisibleTo(frame) &&
                group->fontMetrics().horizontalAdvance(group->title()) + 16 > group->width()) {
                faults << group->objectName() + " cuts its title";
            }
        }
        return faults;
    }

    // What the reply displays will put into the view, at realistic lengths.
    static void FillDeviceTexts(TFrame_HlpDsk& frame) {
        frame.Get<QLabel>("LabelDeviceTypeWert")->setText("QXII-ISDN/GSM");
        frame.Get<QLabel>("LabelKundeWert")->setText("Musterfirma GmbH");
        frame.Get<QLabel>("LabelKonfiguriertWert")->setText("17.12.2026 10:15");
        frame.Get<QLabel>("LabelTimeWert")->setText("17.12.2026 18:30:05");
        // Fills sixteen line rows and ten port rows, the largest counts a board can show with the
        // sixteen-line option.
        for (int line = 1; line <= 16; ++line) {
            frame.Get<QLabel>("LabelLineTxt" + QString::number(line))
                ->setText("Melder Flur " + QString::number(line));
        }
        for (int port = 1; port <= 10; ++port) {
            frame.Get<QLabel>("LabelPortTxt" + QString::number(port))
                ->setText("Ausgang " + QString::number(port));
        }
        frame.Get<QLabel>("LabelWeg1")->setText("ISDN");
        frame.Get<QLabel>("LabelWeg2")->setText("GSM");
    }
};

TEST_F(ServiceViewShots, EveryNodeKindShowsItsControlsWithoutOverlapOrCutCaptions) {
    auto* frame = new TFrame_HlpDsk(*form, form->centralWidget());
    form->HelpdeskFrame = frame;
    form->ServiceViewWindow = frame;
    form->PlaceFrame(frame);
    // No system information reply is shown in this test, so the variant and the sixteen-line
    // option that would follow from replies are set by hand.
    frame->PanelVariant = 2;
    frame->SixteenLineOption = 1;
    FillDeviceTexts(*frame);
    form->TreeView->hide();
    QTreeWidget* tree = form->TreeViewHlpdsk;
    tree->show();

    // Without the variable this is null, and the test checks the layout without writing pictures.
    const char* shots = std::getenv("KORVEL_SHOTS");
    if (shots) {
        QDir().mkpath(shots);
    }
    // Board and device kinds start at 24. The tree is rebuilt for each kind, and the caption
    // carries the same "(slot) " prefix that the system information display uses.
    for (int kind = 24; kind < MainTexts::TreeKeyCount; ++kind) {
        tree->clear();
        auto* root = new QTreeWidgetItem(tree, {frame->Texts.StrTreeKnoten0});
        auto* node = new QTreeWidgetItem(root, {"(1) " + form->Texts.TreeTexts[kind]});
        tree->setCurrentItem(node);
        frame->SetControlsEnabled(true);
        frame->ShowNodePanel(form->Texts.TreeTexts[kind], 1);
        frame->EnableCommands(true);
        // Lets pending layout and paint events run, so the positions measured and the picture
        // taken belong to this kind and not to the one before.
        QCoreApplication::processEvents();
        EXPECT_EQ(LayoutFaults(frame, frame), QStringList{}) << MainTexts::TreeKeys[kind].toStdString();
        if (shots) {
            ASSERT_TRUE(form->grab().save(QDir(shots).filePath(MainTexts::TreeKeys[kind] + ".png")));
        }
    }
    // The areas page and the path details as they show later.
    frame->PageControl1->setTabVisible(1, true);
    frame->PageControl1->setCurrentIndex(1);
    frame->ShowAreaRows(true);
    EXPECT_EQ(LayoutFaults(frame, frame), QStringList{}) << "areas";
    if (shots) {
        ASSERT_TRUE(form->grab().save(QDir(shots).filePath("areas.png")));
    }
    // The panels that cover the console when they are shown.
    for (const char* name : {"PanelHistButton", "PanelDetailWeg", "PanelSysCheck", "PanelInbetrieb"}) {
        QWidget* panel = frame->Component(name);
        panel->show();
        panel->raise();
        // The search starts at the panel, not at the frame, because the panel covers the console
        // on purpose and its controls would be reported against those below. It is hidden again so
        // the next panel is seen alone.
        EXPECT_EQ(LayoutFaults(panel, frame), QStringList{}) << name;
        if (shots) {
            ASSERT_TRUE(form->grab().save(QDir(shots).filePath(QString(name) + ".png")));
        }
        panel->hide();
    }
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

// The maintenance test page on each tab and channel, with the shipped texts.
TEST_F(ServiceViewShots, TheMaintenancePageShowsItsControlsWithoutOverlapOrCutCaptions) {
    Configuration configuration = ConfigurationOfType(1);
    // Replaces the configuration loaded in SetUp with one filled for the maintenance page.
    maintenance::Fill(configuration.Image, configuration.Options);
    Load(configuration);
    auto* frame = new TFrame_HlpDsk(*form, form->centralWidget());
    form->HelpdeskFrame = frame;
    form->ServiceViewWindow = frame;
    form->PlaceFrame(frame);
    form->TreeView->hide();
    QTreeWidget* tree = form->TreeViewHlpdsk;
    tree->show();
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {frame->Texts.StrTreeKnoten0});
    auto* node = new QTreeWidgetItem(root, {"(1) " + form->Texts.TreeTexts[34]});
    tree->setCurrentItem(node);
    frame->SelectedNodeKind = 34;
    frame->ShowMaintenancePanel(true);
    // The page is fetched after the panel has been shown, and ShowForNode then fills it for the
    // node kind selected above.
    TFrameHlpDskWart* page = frame->MaintenancePage;
    page->ShowForNode(34, 0, page->MessageChannel);
    const char* shots = std::getenv("KORVEL_SHOTS");
    if (shots) {
        QDir().mkpath(shots);
    }
    const std::pair<QRadioButton*, const char*> channels[] = {
        {page->RButtonNsl, "Nsl"}, {page->RButtonVoice, "Voice"}, {page->RButtonSms, "Sms"}};
    for (const auto& [radio, channel] : channels) {
        // click() sends the clicked signal as a user would, so the page switches its channel.
        // setChecked() would change the mark without that signal.
        radio->click();
        for (int tab = 0; tab < 3; ++tab) {
            if (!page->PageControl->isTabVisible(tab)) {
                continue;
            }
            page->PageControl->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const QString name = QString("Wartung%1%2").arg(channel).arg(tab);
            EXPECT_EQ(LayoutFaults(page, frame), QStringList{}) << name.toStdString();
            // The leaf checks do not look at the page itself, so its lower edge is tested here. In
            // a frame 600 high the last visible row is 599, hence the strict comparison.
            EXPECT_EQ(page->mapTo(frame, page->rect().bottomRight()).y() < frame->height(), true);
            if (shots) {
                ASSERT_TRUE(form->grab().save(QDir(shots).filePath(name + ".png")));
            }
        }
    }
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

} // namespace
