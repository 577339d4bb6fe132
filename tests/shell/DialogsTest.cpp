/*
 * Runs the ini value editor and the about box as live widgets over a main form built on the test
 * folder, and checks what they show and, for the editor, what ends up in the ini file. The
 * controls are looked up by object name, so renaming one leaves a null pointer at run time instead
 * of a compile error. The base fixture's SetUp has to run before the form is built on Directory().
 */
#include "shell/Aboutbox.h"
#include "shell/Forminiedit.h"
#include "shell/Main.h"

#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "tests/shell/ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class ShellDialogsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        form = std::make_unique<TMainForm>(Directory(), QString());
    }
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(ShellDialogsTest, IniEditorShowsAndWritesOneValue) {
    TempDir::WriteFile(dir / "KorvelNG.ini", "[COM Bezeichner]\r\nBezttyS0=Kabel\r\n");
    // The list of missing keys belongs to the class, not to an object, so it is emptied before the
    // dialog is built; the check below then sees only lookups made from here on.
    LanguageTexts::ClearMissingKeys();
    TFormIni_Edit edit(form.get(), "COM Bezeichner", "BezttyS0");
    const LanguageTexts texts(dir / "KorvelNG.txt");
    EXPECT_EQ(edit.findChild<QLabel*>("LabelIniSektion")->text(), "[COM Bezeichner]");
    EXPECT_EQ(edit.findChild<QLabel*>("LabelSchlBeschreibung")->text().toStdString(),
              texts.Text("IniEdit", "LabelSchlTxtCom"));
    EXPECT_TRUE(edit.findChild<QLabel*>("LabelIniSchluessel")->isHidden());
    auto* value = edit.findChild<QLineEdit*>("EditIniSchluessel");
    EXPECT_EQ(value->text(), "Kabel");
    EXPECT_TRUE(LanguageTexts::MissingKeys().empty());

    // Clearing the value does not delete the key: it is written with nothing after the equals
    // sign, so ValueExists holds and the default "x" is not returned.
    value->setText("");
    edit.findChild<QPushButton*>("ButtonOK")->click();
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    const IniFile ini(dir / "KorvelNG.ini");
    EXPECT_TRUE(ini.ValueExists("COM Bezeichner", "BezttyS0"));
    EXPECT_EQ(ini.ReadString("COM Bezeichner", "BezttyS0", "x"), "");
}

TEST_F(ShellDialogsTest, IniEditorForOtherSectionsKeepsItsLayoutTextAndCancelWritesNothing) {
    TFormIni_Edit edit(form.get(), "GSM Provider", "Provider3");
    EXPECT_EQ(edit.findChild<QLabel*>("LabelSchlBeschreibung")->text(), "Schlüssel");
    EXPECT_EQ(edit.findChild<QLineEdit*>("EditIniSchluessel")->text(), "");
    edit.findChild<QLineEdit*>("EditIniSchluessel")->setText("Netz");
    edit.findChild<QPushButton*>("ButtonAbb")->click();
    EXPECT_FALSE(IniFile(dir / "KorvelNG.ini").ValueExists("GSM Provider", "Provider3"));
    TFormIni_Edit again(form.get(), "GSM Provider", "Provider3");
    again.findChild<QLineEdit*>("EditIniSchluessel")->setText("Netz");
    again.findChild<QPushButton*>("ButtonOK")->click();
    EXPECT_EQ(IniFile(dir / "KorvelNG.ini").ReadString("GSM Provider", "Provider3", ""), "Netz");
}

TEST_F(ShellDialogsTest, AboutBox) {
    LanguageTexts::ClearMissingKeys();
    TAboutBox about(form.get());
    const QStringList lines = about.findChild<QPlainTextEdit*>("Memo")->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0], "Version 6.10");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "21.06.2011");
    EXPECT_EQ(lines[12], "Compilat 0");
    EXPECT_TRUE(about.findChild<QLabel*>("ImageAbout")->pixmap().isNull());
    EXPECT_TRUE(LanguageTexts::MissingKeys().empty());
    about.findChild<QPushButton*>("OKButton")->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// Without a logo the lines start at the top; with one they stand below it.
TEST_F(ShellDialogsTest, AboutBoxLeavesNoEmptyBandForAMissingLogo) {
    // The pass without a logo must come first, because the picture written in the second pass
    // stays in the folder.
    for (const bool logo : {false, true}) {
        SCOPED_TRACE(logo);
        if (logo) {
            QPixmap picture(384, 80);
            picture.fill(Qt::darkBlue);
            ASSERT_TRUE(picture.save(QString::fromStdString((dir / "PRG_Logo.bmp").string()), "BMP"));
        }
        TAboutBox about(form.get());
        about.show();
        const QLabel* image = about.findChild<QLabel*>("ImageAbout");
        const QWidget* memo = about.findChild<QPlainTextEdit*>("Memo");
        const QWidget* ok = about.findChild<QPushButton*>("OKButton");
        EXPECT_EQ(image->isVisible(), logo);
        // QRect::bottom() is the last row inside, y + height - 1. An image at y 10 with height 80
        // ends at row 89, the memo starts at 98, and rows 90 to 97 form an eight-pixel gap.
        EXPECT_EQ(memo->y(), logo ? image->geometry().bottom() + 9 : image->y());
        EXPECT_EQ(about.height() - ok->geometry().bottom() - 1, 11) << "the button keeps its bottom margin";
    }
}
