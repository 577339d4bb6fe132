// Every way a user changes a row of a lines page marks the configuration modified: Speichern becomes
// enabled. The configuration is saved before each change, so that each change starts unmodified.
#include "pages/lines/Framelinie.h"
#include "tests/pages/MainWindowWalk.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/PageControl.h"

#include <QTabBar>

#include <functional>

namespace {

const char* const Extensions[12] = {"ISDN", "ISDNGSM", "ISDNIP",   "IPGSM", "PSTNGSM", "PSTNIP",
                                    "PSTN", "IPGPRS",  "ISDNGPRS", "IP",    "GSM",     "UMTSGSM"};

bool Usable(const QWidget* w) {
    return w != nullptr && w->isVisible() && w->isEnabled();
}

class LinesModifiedTest : public MainWindowWalk {
protected:
    TFrame_Linie* Page() const { return dynamic_cast<TFrame_Linie*>(form->ActiveFrame()); }

    // Saves through the button; true when the configuration is unmodified afterwards.
    bool Save() {
        dialogs.AnswerFile(path);
        gui::Click(form->BitBtnSpeichern);
        return !form->Modified && !form->BitBtnSpeichern->isEnabled();
    }

    // Runs the change from a saved state and expects it to mark the configuration modified.
    void ExpectMarks(const QString& where, const std::function<void()>& change) {
        if (!Save()) {
            // A change before left the configuration one that is not saved as it stands (a check asks
            // first): the unmodified state is set as a save would leave it.
            form->Modified = false;
            form->BitBtnSpeichern->setEnabled(false);
        }
        dialogs.Clear();
        ++changes;
        change();
        QApplication::processEvents();
        if (!form->BitBtnSpeichern->isEnabled() || !form->Modified) {
            unmarked << where;
        }
    }

    void ClickTab(int tab) {
        QTabBar* bar = Page()->PageControlLinie->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QApplication::processEvents();
    }

    // Every row control of every shown row, by each way into it.
    void ChangeEveryRow(const QString& node) {
        for (int row = 0; row < TFrame_Linie::Rows; ++row) {
            const auto r = [this, row] { return Page()->Row[static_cast<std::size_t>(row)]; };
            const QString at = QString("%1 row %2 ").arg(node).arg(row + 1);
            if (Usable(r().EditLiTxt)) {
                ExpectMarks(at + "EditLiTxt by Tab", [&] { gui::TypeInto(r().EditLiTxt, "a"); });
                ExpectMarks(at + "EditLiTxt by mouse", [&] {
                    gui::Click(r().EditLiTxt);
                    QTest::keyClicks(r().EditLiTxt, "b");
                });
                ExpectMarks(at + "EditLiTxt by Backspace", [&] {
                    gui::MoveFocus(r().EditLiTxt);
                    gui::Key(r().EditLiTxt, Qt::Key_End);
                    gui::Key(r().EditLiTxt, Qt::Key_Backspace);
                });
                ExpectMarks(at + "EditLiTxt after a tab change", [&] {
                    for (int tab = TFrame_Linie::TabNsl; tab <= TFrame_Linie::TabVoice; ++tab) {
                        if (Page()->PageControlLinie->isTabVisible(tab)) {
                            ClickTab(tab);
                        }
                    }
                    gui::Click(r().EditLiTxt);
                    QTest::keyClicks(r().EditLiTxt, "c");
                });
            }
            if (Usable(r().EditLVerz)) {
                ExpectMarks(at + "EditLVerz", [&] { gui::TypeInto(r().EditLVerz, "5"); });
            }
            for (CheckBox* box : {r().ChBoxNeg, r().ChBoxAbs, r().ChBoxScharf, r().ChBoxSirene}) {
                if (Usable(box)) {
                    ExpectMarks(at + box->objectName(), [&] { gui::Click(box); });
                }
            }
            if (Usable(r().CBoxRTyp) && r().CBoxRTyp->count() > 1) {
                ExpectMarks(at + "CBoxRTyp",
                            [&] { gui::Choose(r().CBoxRTyp, r().CBoxRTyp->currentIndex() == 0 ? 1 : 0); });
            }
        }
    }

    QString path;
    int changes = 0;
    QStringList unmarked;
};

TEST_P(LinesModifiedTest, EveryWayIntoARowMarksTheConfigurationModified) {
    const int type = GetParam();
    path = QString::fromStdString(dir.Path().string()) + "/Daten/Marks";
    NewConfiguration(type);
    ASSERT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, type);
    form->TreeView->expandAll();
    ASSERT_TRUE(Save()) << dialogs.MessageTexts().join(" | ").toStdString();
    path += QString(".") + Extensions[type];
    // Every page is shown once before, as a user looks through a new configuration.
    for (qsizetype position = 1; position < Nodes().size(); ++position) {
        ASSERT_TRUE(ClickNode(position)) << NodeName(position).toStdString();
    }
    QStringList linesPages;
    for (qsizetype position = 1; position < Nodes().size(); ++position) {
        const QTreeWidgetItem* parent = Nodes()[position]->parent();
        if (parent != nullptr && parent->text(0) == form->Texts.TreeTexts[TreeKeyLines]) {
            linesPages << NodeName(position);
        }
    }
    int pages = 0;
    for (const QString& node : linesPages) {
        // A save may build the tree anew: the node is looked up by its name.
        form->TreeView->expandAll();
        qsizetype position = 1;
        while (position < Nodes().size() && NodeName(position) != node) {
            ++position;
        }
        ASSERT_LT(position, Nodes().size()) << node.toStdString();
        ASSERT_TRUE(ClickNode(position)) << node.toStdString();
        ASSERT_NE(Page(), nullptr) << node.toStdString();
        ++pages;
        ChangeEveryRow(node);
        // The rows of the board's second page, through its button.
        if (Usable(Page()->Button[1])) {
            gui::Click(Page()->Button[1]);
            ChangeEveryRow(node + " (5 - 8)");
        }
    }
    EXPECT_GT(pages, 0);
    std::printf("%d changes on %d lines pages\n", changes, pages);
    EXPECT_TRUE(unmarked.isEmpty()) << unmarked.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, LinesModifiedTest, ::testing::Range(0, 12));

} // namespace
