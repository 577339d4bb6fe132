// A system locale that names no language (C.UTF-8): the program speaks its language file's language,
// in Qt's own dialogs and in the report's date.
#include "platform/desktop/DesktopSetup.h"
#include "platform/dialogs/Dialogs.h"
#include "report/Formreport.h"
#include "shell/Main.h"
#include "shell/ProgramEntry.h"
#include "tests/support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// The fixture sets the program language once for the whole suite; the tests then look at what
// follows from it. The two folders are function-local statics, so each is made at its first use
// and the same one serves all the tests.
class ProgramLanguageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The suite must run under a locale such as C.UTF-8. With a German system locale the
        // checks would hold even if the language file were ignored. A failed ASSERT leaves this
        // function at once, so the setup below is skipped.
        ASSERT_EQ(QLocale::system().language(), QLocale::C);
        ::setenv("XDG_RUNTIME_DIR", Runtime().Path().c_str(), 1);
        std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt",
                                   Dir() / "KorvelNG.txt");
        // The language file must already lie in the folder, because ProgramLanguage takes the
        // language from there.
        DesktopSetup::Prepare(ProgramLanguage(QString::fromStdString(Dir().Path().string())));
    }
    static TempDir& Dir() {
        static TempDir dir;
        return dir;
    }
    static TempDir& Runtime() {
        static TempDir runtime;
        return runtime;
    }
    // The sorted button texts of a dialog that `show` runs modally.
    static QStringList Buttons(const std::function<void()>& show) {
        QStringList texts;
        // The timer is armed before show() because show() blocks in the dialog's own event loop;
        // the zero timeout fires inside that loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, [&texts] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            if (auto* box = modal->findChild<QDialogButtonBox*>()) {
                for (const QAbstractButton* button : box->buttons()) {
                    // Button texts carry an ampersand as shortcut mark, so "&Ja" is compared as
                    // "Ja".
                    texts << button->text().remove('&');
                }
            }
            // Closing the dialog ends its event loop and lets show() return.
            modal->close();
        });
        show();
        // The order of buttons depends on the platform style; sorting makes the comparison
        // independent of it.
        texts.sort();
        return texts;
    }
};

TEST_F(ProgramLanguageTest, ShippedLanguageFileDeclaresGerman) {
    EXPECT_EQ(ProgramLanguage(QString::fromStdString(Dir().Path().string())), "de");
    EXPECT_EQ(QLocale().language(), QLocale::German);
}

TEST_F(ProgramLanguageTest, QtDialogsSpeakGerman) {
    EXPECT_EQ(Buttons([] { Dialogs::OpenFileName(nullptr, "Datei", QDir::tempPath(), "Alle Dateien|*.*"); }),
              QStringList({"Abbrechen", "Öffnen"}));
    EXPECT_EQ(Buttons([] { Dialogs::Message(nullptr, "Frage", "Korvel", MsgButtons::YesNoAbort, MsgIcon::Question); }),
              QStringList({"Abbrechen", "Ja", "Nein"}));
}

TEST_F(ProgramLanguageTest, ReportDateIsGerman) {
    ScriptedDialogs dialogs;
    TMainForm form(QString::fromStdString(Dir().Path().string()), QString());
    form.FormActivate();
    const QLocale german(QLocale::German, QLocale::Germany);
    const auto title = [&german](const QDateTime& moment) {
        return "Konfigurationsbericht vom : " + german.toString(moment, german.dateFormat(QLocale::ShortFormat)) +
               " / " + german.toString(moment, "HH:mm:ss");
    };
    // The report takes its own time while it is built. Taking the time before and after lets the
    // title match one of the two when a second changes in between.
    const QDateTime before = QDateTime::currentDateTime();
    TFormReport report(&form);
    const QDateTime after = QDateTime::currentDateTime();
    const QString line = report.RichEdit1->toPlainText().section('\n', 0, 0);
    EXPECT_TRUE(line == title(before) || line == title(after)) << line.toStdString();
    const DateNames names = TFormReport::LocaleDateNames(QLocale());
    // Both tables count from zero: index 11 is the twelfth month, and the week begins with Monday
    // at index 0.
    EXPECT_EQ(names.LongMonths[11], "Dezember");
    EXPECT_EQ(names.LongDays[0], "Montag");
}

} // namespace
