// The passwords of a new configuration as the password page shows them stand the same after a save and
// a new start: the access without a password keeps its text, the second password its place.
#include "tests/pages/MainWindowWalk.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>

namespace {

const char* const Extensions[12] = {"ISDN", "ISDNGSM", "ISDNIP",   "IPGSM", "PSTNGSM", "PSTNIP",
                                    "PSTN", "IPGPRS",  "ISDNGPRS", "IP",    "GSM",     "UMTSGSM"};

class NewPasswordsTest : public MainWindowWalk {
protected:
    // The texts of the password rows shown, after a visit of the page through the tree.
    QStringList ShownPasswords() {
        form->TreeView->expandAll();
        const QList<QTreeWidgetItem*> items =
            form->TreeView->findItems("Passwörter", Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(items.size(), 1);
        qsizetype position = Nodes().indexOf(items.value(0));
        EXPECT_TRUE(position > 0 && ClickNode(position)) << dialogs.MessageTexts().join("|").toStdString();
        QStringList texts;
        for (int row = 1; row <= 3; ++row) {
            auto* edit = form->ActiveFrame()->findChild<QLineEdit*>(QString("EditPassw%1").arg(row));
            texts << (edit != nullptr && edit->isVisibleTo(form->ActiveFrame()) ? edit->text() : QString());
        }
        EXPECT_TRUE(ClickNode(1));
        return texts;
    }
};

TEST_P(NewPasswordsTest, ShownPasswordsStandAfterSaveAndReopen) {
    const int type = GetParam();
    NewConfiguration(type);
    ASSERT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, type);
    const QStringList before = ShownPasswords();
    EXPECT_EQ(before, (QStringList{"ohne", "JVX", ""}));

    const QString path = QString::fromStdString(dir.Path().string()) + "/Daten/Pwd";
    dialogs.AnswerFile(path);
    gui::Click(form->BitBtnSpeichern);
    const QString saved = path + "." + Extensions[type];
    ASSERT_TRUE(QFile::exists(saved)) << dialogs.MessageTexts().join(" | ").toStdString();
    form->MenuItem("MenuDateiClose")->trigger();
    dialogs.AnswerFile(saved);
    gui::Click(form->BitBtnOeffnen);
    ASSERT_EQ(form->WorkingImage.SystemTypeWords.ConfigType, type);
    EXPECT_EQ(ShownPasswords(), before);
}

INSTANTIATE_TEST_SUITE_P(Types, NewPasswordsTest, ::testing::Values(0, 1, 11));

} // namespace
