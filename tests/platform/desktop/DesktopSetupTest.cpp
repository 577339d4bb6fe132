/*
 * Checks the font and the dialog language that DesktopSetup gives the application, and how it
 * turns a language code into a locale. The language tests need a de_DE system locale and stop at
 * once without it.
 */
#include "platform/desktop/DesktopSetup.h"

#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QAbstractButton>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drops the mnemonic marks and sorts, because button order depends on the platform's style.
QStringList ButtonTexts(const QDialogButtonBox& box) {
    QStringList texts;
    for (const QAbstractButton* button : box.buttons()) {
        texts << button->text().remove('&');
    }
    texts.sort();
    return texts;
}

} // namespace

TEST(DesktopSetup, WindowsGetTahoma) {
    ASSERT_TRUE(DesktopSetup::LoadWindowFont());
    EXPECT_TRUE(QFontDatabase::hasFamily("Tahoma"));
    // QFontInfo tells the font really in use, whereas QFont would repeat the requested name even
    // if it were missing.
    const QFontInfo font(QApplication::font());
    EXPECT_EQ(font.family(), "Tahoma");
    EXPECT_EQ(QApplication::font().pointSize(), 8);
}

TEST(DesktopSetup, QtDialogsSpeakTheUsersLanguage) {
    ASSERT_EQ(QLocale::system().name(), "de_DE");
    DesktopSetup::Prepare();
    QStringList buttons;
    // OpenFileName blocks in its own event loop, so the timer is queued beforehand and fires
    // inside it.
    QTimer::singleShot(0, [&buttons] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
                buttons = ButtonTexts(*box);
            }
        }
        // Closes a modal window of any kind, since the test would otherwise hang.
        if (modal != nullptr) {
            modal->close();
        }
    });
    Dialogs::OpenFileName(nullptr, "Datei", QDir::tempPath(), "Alle Dateien (*.*)|*.*");
    EXPECT_EQ(buttons, QStringList({"Abbrechen", "Öffnen"}));
}

// The language file's language decides, whatever the desktop's; without one the desktop's holds.
TEST(DesktopSetup, ProgramSpeaksItsOwnLanguageOverTheDesktops) {
    ASSERT_EQ(QLocale::system().name(), "de_DE");
    EXPECT_EQ(DesktopSetup::ProgramLocale("en").language(), QLocale::English);
    EXPECT_EQ(DesktopSetup::ProgramLocale("de").language(), QLocale::German);
    EXPECT_EQ(DesktopSetup::ProgramLocale("").name(), "de_DE");
    EXPECT_EQ(DesktopSetup::ProgramLocale("**").name(), "de_DE");
}
