#pragma once

#include <QFont>
#include <QLocale>

// What a program's windows need of the desktop before the first window opens: the font their
// layouts were made for and Qt's own texts in the user's language.
namespace DesktopSetup {

// The window font: Tahoma 8 pt.
QFont WindowFont();

// Makes Tahoma available (the system's, else the metric-compatible face of Debian's fonts-wine) and
// the window font the application's font. False when neither face is there.
bool LoadWindowFont();

// Installs Qt's translation for the locale (dialog and button texts Qt draws). False when Qt has none.
bool LoadQtTranslation(const QLocale& locale);

// The locale the program speaks: its own language (a name such as "de", the language file's), so
// that dates and Qt's texts match the program's texts; without one, the system's.
QLocale ProgramLocale(const QString& ownLanguage);

// The window font, and Qt's texts, dates and numbers in the program's locale; called once after the
// application is created.
void Prepare(const QString& ownLanguage = QString());

} // namespace DesktopSetup
