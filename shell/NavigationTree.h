#pragma once

#include "model/BoardLayout.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"

#include <QString>
#include <QStringList>

class QTreeWidget;

// The navigation tree as text: one node per line (CR LF between lines), the depth given by the leading
// tabs, each line holding the key of its node kind.
QString NavigationTreeText(const ConfigImage& image, const OptionBlock& options, const BoardLayout& layout,
                           bool alarmBoxMode);

// Replaces the key of each line by its display text; a key that opens the text names the root, which
// shows `typeName`. `keys` and `texts` are indexed by node kind.
QString TranslateNodeNames(const QString& text, const QStringList& keys, const QString* texts,
                           const QString& typeName);

// The selected node, found again after a rebuild by its text and its section: 1 under the lines node, 2
// under the ports node, 0 before both (the same board texts stand in both sections).
struct TreeSelection {
    bool Valid = false;
    QString Text;
    int Section = 0;
};

// Selects node 2 first when nothing is selected.
TreeSelection RememberTreeSelection(QTreeWidget* tree, const QString& linesText, const QString& portsText);
// Selects the first node of the remembered text in its section, else node 1.
void RestoreTreeSelection(QTreeWidget* tree, const TreeSelection& selection, const QString& linesText,
                          const QString& portsText);
