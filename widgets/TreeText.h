#pragma once

#include <QString>

class QTreeWidget;

// Replaces the tree's nodes by the lines of `text` (CR LF or LF between lines): each leading tab
// puts a line one level deeper; a line more than one level deeper than the one before it is taken
// as one level deeper; empty lines are skipped.
void LoadTreeFromText(QTreeWidget* tree, const QString& text);
