/*
 * Opens a file dialog on a temporary folder and checks that the date column of its detail view
 * follows the program's default locale and not the system's. OpenFileName blocks, so a repeating
 * timer looks into the open dialog until the file's row has a date, keeps that text and rejects
 * the dialog to let the call return.
 */
#include "platform/dialogs/Dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

#include <memory>

namespace {

// The date column's text of the file's row in the open dialog's detail view.
QString DateShown(QFileDialog* dialog, const QString& fileName) {
    // This is the object name of the detail view in Qt's own file dialog; without such a child the
    // result is empty.
    auto* view = dialog->findChild<QTreeView*>("treeView");
    if (view == nullptr || view->model() == nullptr) {
        return {};
    }
    const QAbstractItemModel* model = view->model();
    // Rows are counted under the view's root index, the folder on show, because the model's top
    // level is not that folder.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        if (model->index(row, 0, view->rootIndex()).data().toString() == fileName) {
            // Column 3 of Qt's file system model is the modification date.
            return model->index(row, 3, view->rootIndex()).data().toString();
        }
    }
    return {};
}

} // namespace

// The system speaks no language (C); the program's locale is German, and so are the file dates.
TEST(FileDateColumn, FileDialogShowsDatesInTheProgramsLanguage) {
    // On a German system the test would pass even if the dialog ignored the program's locale.
    ASSERT_EQ(QLocale::system().language(), QLocale::C);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TempDir dir;
    TempDir::WriteFile(dir / "Kunde.ISDN", "x");
    QFile file(QString::fromStdString((dir / "Kunde.ISDN").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 17), QTime(18, 30)), QFileDevice::FileModificationTime));
    file.close();

    QString shown;
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        shown = DateShown(dialog, "Kunde.ISDN");
        // The folder is read in the background, so an empty text means trying again at the next
        // tick.
        if (!shown.isEmpty()) {
            dialog->reject();
        }
    });
    timer->start(5);
    Dialogs::OpenFileName(nullptr, "Öffnen", QString::fromStdString(dir.Path().string()), "Alle|*.*");
    // The default locale belongs to the whole process, so it is put back for later tests.
    QLocale::setDefault(before);
    EXPECT_EQ(shown, "17.12.26 18:30");
}
