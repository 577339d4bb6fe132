#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

#include <map>

// What a user pressing Alt and a letter meets in a menu bar: every entry of the bar and of each of
// its menus, hidden ones included, named with its fault when it has no letter or shares one.
namespace menuletters {

inline void CheckEntries(const QString& where, const QList<QAction*>& actions, QStringList& faults) {
    std::map<int, QString> taken;
    for (const QAction* action : actions) {
        if (action->isSeparator()) {
            continue;
        }
        const QString text = action->text();
        const int letter = QKeySequence::mnemonic(text)[0].toCombined() & ~Qt::KeyboardModifierMask;
        if (letter == 0) {
            faults << where + ": \"" + text + "\" has no letter";
            continue;
        }
        const auto [at, inserted] = taken.emplace(letter, text);
        if (!inserted) {
            faults << where + ": \"" + text + "\" and \"" + at->second + "\" share a letter";
        }
    }
}

inline QStringList Faults(const QMenuBar& bar) {
    QStringList faults;
    CheckEntries("menu bar", bar.actions(), faults);
    for (const QAction* title : bar.actions()) {
        if (const QMenu* menu = title->menu()) {
            CheckEntries(title->text(), menu->actions(), faults);
        }
    }
    return faults;
}

} // namespace menuletters
