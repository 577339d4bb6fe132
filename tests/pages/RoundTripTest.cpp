// Every control of every page (of a lines page: of each of its row pages) of a new configuration of
// one type gets a value of its own, typed or chosen as a user does; the file is saved, closed and opened
// again, and every control must show what it was given. A control that was hidden or disabled is not set; a
// page that refuses to be left, or says something when it is left, has its controls counted as refused or
// reported.
#include "pages/lines/Framelinie.h"
#include "tests/pages/MainWindowWalk.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

const char* const Extensions[12] = {"ISDN", "ISDNGSM", "ISDNIP",   "IPGSM", "PSTNGSM", "PSTNIP",
                                    "PSTN", "IPGPRS",  "ISDNGPRS", "IP",    "GSM",     "UMTSGSM"};

bool IsValueControl(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// The control's place on the page: the object names from the page down, so that sub-frames used
// more than once stay apart.
QString PathOf(const QWidget* page, const QWidget* control) {
    QStringList names;
    for (const QObject* o = control; o != nullptr && o != page; o = o->parent()) {
        if (!o->objectName().isEmpty()) {
            names.prepend(o->objectName());
        }
    }
    return names.join('/');
}

QString ValueOf(const QWidget* w) {
    if (const auto* box = qobject_cast<const QAbstractButton*>(w)) {
        return box->isChecked() ? "1" : "0";
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        return combo->currentText();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        // A secret is shown masked once it is stored: only whether one is set can be compared.
        if (edit->echoMode() != QLineEdit::Normal) {
            return edit->text().isEmpty() ? QString() : QString("<secret>");
        }
        return edit->text();
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
        return spin->text();
    }
    return {};
}

// A user can reach it: shown on the page as it stands, enabled, named. Inner parts of composite
// controls (a combo's edit, a spin box's edit) are not controls of their own.
bool Reachable(const QWidget* page, const QWidget* w) {
    if (w->objectName().isEmpty() || !w->isVisibleTo(page) || !w->isEnabled() || !IsValueControl(w)) {
        return false;
    }
    for (const QObject* o = w->parent(); o != nullptr && o != page; o = o->parent()) {
        if (qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o)) {
            return false;
        }
    }
    return true;
}

QList<QWidget*> ShownControls(const QWidget* page) {
    QList<QWidget*> found;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (Reachable(page, w)) {
            found << w;
        }
    }
    return found;
}

// The text of its own an edit gets: a number, or what its kind of field takes (a mail address, the
// upper parts of an address, a part of the subnet mask 255.255.0.0); only a plain number has others to
// try after it.
QString OwnText(const QLineEdit* edit, int serial) {
    const QString own = QString::number(10 + serial % 80);
    if (edit->objectName().contains("Mail", Qt::CaseInsensitive)) {
        return "k" + own + "@beispiel.de";
    }
    const QString name = edit->objectName();
    const bool high = name.endsWith("Adr0") || name.endsWith("Adr1");
    const QWidget* frame = edit->parentWidget();
    if (frame != nullptr && frame->objectName().contains("Sub")) {
        return high ? "255" : "0";
    }
    // Every address lies in the net 10.20.0.0/16, so that gateways and own addresses agree.
    if (high) {
        return name.endsWith('0') ? "10" : "20";
    }
    return own;
}

// A value the user gives: a click on a check box (on an unchecked one only, for a second try of a page
// that refused the first values) or an unchecked radio button, the next (or the
// previous) item of a list, one step up in a spin box, and for an edit the first of a few short texts
// that the edit takes as typed.
void GiveValue(QWidget* w, int serial, bool onlyTurnOn) {
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        if (!radio->isChecked()) {
            gui::Click(radio);
        }
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        if (!onlyTurnOn || !box->isChecked()) {
            gui::MoveFocus(box);
            gui::Click(box);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->count() > 1) {
            gui::Choose(combo, combo->currentIndex() + 1 < combo->count() ? combo->currentIndex() + 1
                                                                          : combo->currentIndex() - 1);
        }
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        gui::MoveFocus(spin);
        gui::Key(spin, Qt::Key_Up);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const QString before = edit->text();
        const QString own = OwnText(edit, serial);
        const QStringList texts =
            own.size() > 2 || own == "0" ? QStringList{own} : QStringList{own, "7", "B"};
        for (const QString& text : texts) {
            gui::MoveFocus(edit);
            gui::Key(edit, Qt::Key_End);
            gui::Key(edit, Qt::Key_Home, Qt::ShiftModifier);
            QTest::keyClicks(edit, text);
            if (edit->text() != before) {
                break;
            }
        }
    }
    QApplication::processEvents();
}

struct Finding {
    QString Page;
    QString Control;
    QString Given;
    QString Found;
};

class RoundTripTest : public MainWindowWalk {
protected:
    // The tabs of the page's first tab control shown; a page without one is its own single tab.
    static QTabWidget* Tabs(QWidget* page) {
        for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) {
            if (tabs->isVisibleTo(page)) {
                return tabs;
            }
        }
        return nullptr;
    }
    static QList<int> TabIndexes(QTabWidget* tabs) {
        QList<int> indexes;
        for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
            if (tabs->isTabVisible(i) && tabs->isTabEnabled(i)) {
                indexes << i;
            }
        }
        return indexes.isEmpty() ? QList<int>{-1} : indexes;
    }
    static void ClickTab(QTabWidget* tabs, int index) {
        if (tabs == nullptr || index < 0 || tabs->currentIndex() == index) {
            return;
        }
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QApplication::processEvents();
    }

    // Every control shown on each tab, by its place, with the value it shows.
    // The row pages of a lines page, through its page buttons; any other page is a single one (null).
    static QList<QPushButton*> RowPages(QWidget* page) {
        QList<QPushButton*> buttons;
        if (auto* lines = dynamic_cast<TFrame_Linie*>(page)) {
            for (QPushButton* button : lines->Button) {
                if (button->isVisibleTo(page)) {
                    buttons << button;
                }
            }
        }
        return buttons.isEmpty() ? QList<QPushButton*>{nullptr} : buttons;
    }
    // Shows the row page; false when the rows shown refused to be left.
    static bool ShowRows(QPushButton* button) {
        if (button != nullptr && !button->font().underline()) {
            gui::Click(button);
            QApplication::processEvents();
        }
        return button == nullptr || button->font().underline();
    }
    static QString RowPrefix(const QPushButton* button) {
        return button == nullptr ? QString() : button->text() + ": ";
    }

    // Runs `visit` with each row page and each tab of it shown, given the row page's prefix of places.
    static void ForEachView(QWidget* page, const std::function<void(const QString&)>& visit) {
        for (QPushButton* rows : RowPages(page)) {
            if (!ShowRows(rows)) {
                continue;
            }
            QTabWidget* tabs = Tabs(page);
            for (int tab : TabIndexes(tabs)) {
                ClickTab(tabs, tab);
                visit(RowPrefix(rows));
            }
        }
    }

    // Every control shown on each tab of each row page, by its place, with the value it shows.
    static std::map<QString, QString> Read(QWidget* page) {
        std::map<QString, QString> values;
        ForEachView(page, [&](const QString& prefix) {
            for (QWidget* w : ShownControls(page)) {
                values.emplace(prefix + PathOf(page, w), ValueOf(w));
            }
        });
        return values;
    }

    // Gives every control of the page a value, row page by row page and tab by tab; returns what the
    // page shows afterwards of the controls that were given one.
    std::map<QString, QString> SetEveryControl(QWidget* page) {
        std::set<QString> tried;
        std::set<QString> given;
        ForEachView(page, [&](const QString& prefix) {
            // A control may be shown or enabled by one set after it: a few rounds over the tab.
            for (int round = 0; round < 3; ++round) {
                for (QWidget* w : ShownControls(page)) {
                    const QString path = prefix + PathOf(page, w);
                    // A control may be hidden or disabled by one set before it.
                    if (tried.count(path) == 0 && Reachable(page, w)) {
                        tried.insert(path);
                        const QString before = ValueOf(w);
                        GiveValue(w, serial++, onlyTurnOn);
                        // A control that takes no value the user gives (read-only) is not counted.
                        if (ValueOf(w) != before) {
                            given.insert(path);
                        }
                    }
                }
            }
        });
        std::map<QString, QString> shown = Read(page);
        std::erase_if(shown, [&](const auto& entry) { return given.count(entry.first) == 0; });
        return shown;
    }

    int serial = 0;
    bool onlyTurnOn = false;
};

TEST_P(RoundTripTest, EveryControlOfEveryPageIsKeptOrToldAbout) {
    const int type = GetParam();
    NewConfiguration(type);
    ASSERT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, type);
    ASSERT_TRUE(form->TreeView->isVisible());
    form->TreeView->expandAll();

    std::map<QString, std::map<QString, QString>> given; // by node
    QStringList refused;
    QStringList reported;
    // Options set on a page may add or remove nodes: the tree is read anew at each step.
    for (qsizetype position = 1; position < Nodes().size(); ++position) {
        bool left = ClickNode(position);
        if (!left && form->ActiveFrame() != nullptr) {
            // The page before refused its values: they go back with Back, and a second try turns check
            // boxes on only (a rule may want one of them set).
            const QString first = dialogs.MessageTexts().join(" | ");
            form->BitBtnBackClick();
            onlyTurnOn = true;
            given[NodeName(position - 1)] = SetEveryControl(form->ActiveFrame());
            onlyTurnOn = false;
            dialogs.Clear();
            left = ClickNode(position);
            if (!left) {
                refused << NodeName(position - 1) + ": " + first + " / " + dialogs.MessageTexts().join(" | ");
                given.erase(NodeName(position - 1));
                form->BitBtnBackClick();
                ASSERT_TRUE(ClickNode(position)) << NodeName(position).toStdString();
            }
        }
        if (left && !dialogs.MessageTexts().isEmpty() && position > 1) {
            reported << NodeName(position - 1) + ": " + dialogs.MessageTexts().join(" | ");
            given.erase(NodeName(position - 1));
        }
        if (form->ActiveFrame() != nullptr) {
            given[NodeName(position)] = SetEveryControl(form->ActiveFrame());
        }
        // What the page said while it was given values is no message about leaving it.
        dialogs.Clear();
    }
    const QString last = NodeName(Nodes().size() - 1);
    if (!ClickNode(1)) {
        refused << last + ": " + dialogs.MessageTexts().join(" | ");
        given.erase(last);
        form->BitBtnBackClick();
        ASSERT_TRUE(ClickNode(1));
    } else if (!dialogs.MessageTexts().isEmpty()) {
        reported << last + ": " + dialogs.MessageTexts().join(" | ");
        given.erase(last);
    }

    const QString path = QString::fromStdString(dir.Path().string()) + "/Daten/RoundTrip";
    dialogs.Clear();
    dialogs.AnswerFile(path);
    gui::Click(form->BitBtnSpeichern);
    const QString saved = path + "." + Extensions[type];
    ASSERT_TRUE(QFile::exists(saved)) << dialogs.MessageTexts().join(" | ").toStdString();
    ASSERT_FALSE(form->Modified);
    form->MenuItem("MenuDateiClose")->trigger();
    dialogs.AnswerFile(saved);
    gui::Click(form->BitBtnOeffnen);
    form->TreeView->expandAll();
    ASSERT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, type)
        << dialogs.MessageTexts().join(" | ").toStdString();

    std::vector<Finding> lost;
    std::size_t compared = 0;
    for (qsizetype position = 1; position < Nodes().size(); ++position) {
        const auto expected = given.find(NodeName(position));
        if (expected == given.end() || !ClickNode(position) || form->ActiveFrame() == nullptr) {
            continue;
        }
        const std::map<QString, QString> shown = Read(form->ActiveFrame());
        compared += expected->second.size();
        for (const auto& [control, value] : expected->second) {
            const auto found = shown.find(control);
            const QString now = found == shown.end() ? QString("<not shown>") : found->second;
            if (now != value) {
                lost.push_back({NodeName(position), control, value, now});
            }
        }
    }
    for (const Finding& f : lost) {
        ADD_FAILURE() << f.Page.toStdString() << ": " << f.Control.toStdString() << " given \""
                      << f.Given.toStdString() << "\", after reopening \"" << f.Found.toStdString() << "\"";
    }
    for (const QString& page : refused) {
        std::printf("refused: %s\n", qPrintable(page));
    }
    for (const QString& page : reported) {
        std::printf("reported: %s\n", qPrintable(page));
    }
    std::printf("controls compared: %zu on %zu pages; dialogs closed: %s\n", compared, given.size(),
                qPrintable(closedDialogs.join(", ")));
}

INSTANTIATE_TEST_SUITE_P(Types, RoundTripTest, ::testing::Range(0, 12));

} // namespace
