/*
 * Builds a tree widget from tab-indented text in one pass, keeping the chain of open ancestors to
 * find each line's parent.
 */
#include "widgets/TreeText.h"

#include <QTreeWidget>

#include <vector>

void LoadTreeFromText(QTreeWidget* tree, const QString& text) {
    tree->clear();
    std::vector<QTreeWidgetItem*> parents; // parents[n] is the last node of level n
    for (const QString& rawLine : QString(text).replace("\r\n", "\n").split('\n')) {
        qsizetype level = 0;
        while (level < rawLine.size() && rawLine[level] == '\t') {
            ++level;
        }
        const QString nodeText = rawLine.mid(level);
        if (nodeText.isEmpty()) {
            continue;
        }
        // With levels 0, 1, 3 the third line becomes 2, so parents[level - 1] always exists.
        level = std::min<qsizetype>(level, static_cast<qsizetype>(parents.size()));
        auto* item = level == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents[level - 1]);
        item->setText(0, nodeText);
        // Drops nodes of this level and deeper, so later lines cannot attach to a closed branch.
        parents.resize(level);
        parents.push_back(item);
    }
}
