/*
 * Reads numeric settings with a fallback and ties F1 to the main window's manual.
 */
#include "link/forms/LinkDialogs.h"

#include "shell/PageHost.h"

#include <QDialog>
#include <QShortcut>

int SettingNumber(const QString& text, int fallback) {
    bool ok = false;
    // Surrounding blanks are ignored; empty text and numbers beyond int's range give the fallback.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

void InstallManualKey(QDialog* dialog) {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    QObject::connect(help, &QShortcut::activated, dialog, [] {
        if (MainForm) {
            MainForm->MenuHilfeHelpClick();
        }
    });
}
