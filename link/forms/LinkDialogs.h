#pragma once

#include <QString>

class QDialog;

// A setting read as a decimal number; `fallback` when it is not one.
int SettingNumber(const QString& text, int fallback);

// F1 in the dialog opens the manual.
void InstallManualKey(QDialog* dialog);
