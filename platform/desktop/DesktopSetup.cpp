/*
 * Sets the font and language that a program's windows start with. Prepare makes the resolved
 * locale Qt's default before loading the translation for it, and ignores both results, so a
 * missing font or translation does not stop the program. The application object must already
 * exist.
 */
#include "platform/desktop/DesktopSetup.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

namespace DesktopSetup {

namespace {

constexpr const char* WindowFontFamily = "Tahoma";
constexpr int WindowFontPointSize = 8;

// Debian's fonts-wine installs its faces here without registering them with fontconfig.
constexpr const char* FallbackFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

} // namespace

QFont WindowFont() { return QFont(WindowFontFamily, WindowFontPointSize); }

bool LoadWindowFont() {
    if (!QFontDatabase::hasFamily(WindowFontFamily)) {
        for (const char* file : FallbackFontFiles) {
            // A file that fails to load goes unnoticed here; the second hasFamily check below
            // decides the result.
            if (QFile::exists(file)) {
                QFontDatabase::addApplicationFont(file);
            }
        }
    }
    QApplication::setFont(WindowFont());
    return QFontDatabase::hasFamily(WindowFontFamily);
}

bool LoadQtTranslation(const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QLocale ProgramLocale(const QString& ownLanguage) {
    const QLocale own(ownLanguage);
    // A name Qt does not know becomes the C locale, so it falls back to the system's just as an
    // empty name does, while "de" stays German.
    return ownLanguage.isEmpty() || own.language() == QLocale::C ? QLocale::system() : own;
}

void Prepare(const QString& ownLanguage) {
    LoadWindowFont();
    const QLocale locale = ProgramLocale(ownLanguage);
    QLocale::setDefault(locale);
    LoadQtTranslation(locale);
}

} // namespace DesktopSetup
