// Renders every page of a configuration file offscreen: opens the file as a user does, selects each
// node of the navigation tree and saves the window as <folder>/<tree key>.png (board nodes, whose
// page depends on their group, as <group key>-<board key>-<board number>.png). A page that refuses to be left is reported and left
// with Back. Each page's layout is checked: every fault found is printed as "layout: <picture>: <fault>"
// and the exit code is then 3. The extended options dialog is rendered and checked as ErwCfg.png.
#include "pages/Pages.h"
#include "platform/desktop/DesktopSetup.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Formerwcfg.h"
#include "shell/Main.h"
#include "shell/MainTexts.h"
#include "shell/PageHosting.h"
#include "tests/support/TempDir.h"
#include "tools/pageshots/LayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The shipped program files of the source tree in a fresh program directory.
bool SeedProgramDirectory(const TempDir& dir) {
    const QString shipped = QString(KORVEL_RESOURCE_DIR) + "/";
    for (const char* name : {"KorvelNG.txt", "KorvelNG.fmt"}) {
        if (!QFile::copy(shipped + name, QString::fromStdString((dir / name).string()))) {
            std::fprintf(stderr, "pageshots: cannot copy %s\n", name);
            return false;
        }
    }
    TempDir::WriteFile(dir / "KorvelNG.ini", "[Log]\r\nAktiv=0\r\n");
    return true;
}

QList<QTreeWidgetItem*> Nodes(QTreeWidget* tree) {
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        nodes << *it;
    }
    return nodes;
}

// The file name of a node's picture; empty for a node whose text is no tree text.
QString PictureName(const TMainForm& form, const QList<QTreeWidgetItem*>& nodes, qsizetype position) {
    const TreeNodeText node = SplitTreeNodeText(nodes[position]->text(0));
    const QString* const texts = form.Texts.TreeTexts;
    const qsizetype key = std::find(texts, texts + MainTexts::TreeKeyCount, node.Text) - texts;
    if (key >= MainTexts::TreeKeyCount) {
        return {};
    }
    const QString keyName = MainTexts::TreeKeys[key];
    const std::optional<NodeAction> action = NodeActionOf(static_cast<int>(key));
    if (node.BoardNumber == 0 && !(action && action->BoardNode)) {
        return keyName;
    }
    QString group;
    for (qsizetype i = 0; i < position; ++i) {
        for (int groupKey : {TreeKeyLines, TreeKeyPorts}) {
            if (nodes[i]->text(0) == texts[groupKey]) {
                group = MainTexts::TreeKeys[groupKey];
            }
        }
    }
    return QString("%1-%2-%3").arg(group, keyName).arg(node.BoardNumber);
}

// Selects the node; a page that refuses to be left is reported, reverted with Back and left again.
bool Select(TMainForm& form, const QList<QTreeWidgetItem*>& nodes, qsizetype position) {
    form.SelectTreeNode(static_cast<int>(position));
    QApplication::processEvents();
    if (form.TreeView->currentItem() == nodes[position]) {
        return true;
    }
    const QTreeWidgetItem* stuck = form.TreeView->currentItem();
    std::fprintf(stderr, "pageshots: cannot leave \"%s\"; left after Back\n",
                 stuck ? qPrintable(stuck->text(0)) : "");
    form.BitBtnBackClick();
    form.SelectTreeNode(static_cast<int>(position));
    QApplication::processEvents();
    return form.TreeView->currentItem() == nodes[position];
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    DesktopSetup::Prepare();
    if (argc != 3) {
        std::fprintf(stderr, "usage: pageshots FILE FOLDER\n");
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    TempDir dir;
    TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    if (!folder.mkpath(".") || !SeedProgramDirectory(dir)) {
        return 1;
    }
    ScriptedDialogs dialogs;
    RegisterConfigurationPages();
    TMainForm form(QString::fromStdString(dir.Path().string()), QString());
    form.show();
    form.activateWindow();
    QApplication::processEvents();

    // Customer files open from the program's data folder only.
    const QString opened = form.DataFolder() + QFileInfo(file).fileName();
    if (!QDir().mkpath(form.DataFolder()) || !QFile::copy(file, opened)) {
        std::fprintf(stderr, "pageshots: cannot copy %s\n", qPrintable(file));
        return 1;
    }
    dialogs.AnswerFile(opened);
    form.BitBtnOeffnen->click();
    if (!form.TreeView->isVisible()) {
        std::fprintf(stderr, "pageshots: %s not opened: %s\n", qPrintable(file),
                     qPrintable(dialogs.MessageTexts().join(" | ")));
        return 1;
    }
    int written = 0;
    int faults = 0;
    const QList<QTreeWidgetItem*> nodes = Nodes(form.TreeView);
    for (qsizetype position = 1; position < nodes.size(); ++position) {
        const QString name = PictureName(form, nodes, position);
        form.TreeViewMouseEnter();
        if (name.isEmpty() || !Select(form, nodes, position) || form.ActiveFrame() == nullptr) {
            continue;
        }
        const QString path = folder.filePath(name + ".png");
        if (!form.grab().save(path)) {
            std::fprintf(stderr, "pageshots: cannot write %s\n", qPrintable(path));
            return 1;
        }
        ++written;
        for (const QString& fault : LayoutFaults(*form.ActiveFrame())) {
            std::printf("layout: %s: %s\n", qPrintable(name), qPrintable(fault));
            ++faults;
        }
    }
    {
        TFormErw_Cfg options(&form);
        options.show();
        QApplication::processEvents();
        const QString path = folder.filePath("ErwCfg.png");
        if (!options.grab().save(path)) {
            std::fprintf(stderr, "pageshots: cannot write %s\n", qPrintable(path));
            return 1;
        }
        ++written;
        for (const QString& fault : LayoutFaults(options)) {
            std::printf("layout: ErwCfg: %s\n", qPrintable(fault));
            ++faults;
        }
    }
    std::printf("%d pages\n", written);
    return faults == 0 ? 0 : 3;
}
