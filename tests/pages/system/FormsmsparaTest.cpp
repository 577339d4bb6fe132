/*
 * Drives the SMS format dialog through its buttons and checks three results: SmsFormatTable in the
 * working image, the defaults in KorvelNG.fmt and the dialog's result code. SetUp shows the tree
 * and writes the format file, and Open then builds the dialog from both, so a test that needs
 * another file or a hidden tree has to change it before calling Open. OK stores into the image,
 * while the default button writes the file and leaves the image as it was.
 */
#include "model/FieldText.h"
#include "pages/system/Formsmspara.h"
#include "pages/system/Framesmsfmt.h"
#include "tests/pages/system/SmsFormatFixture.h"

#include <QPushButton>
#include <QTreeWidget>

#include <cstring>
#include <memory>

namespace {

// Every section with three formats and DEFAULT 2, GMA_SMS included.
std::string FullFormatFile(int sabotageFormats = 3) {
    std::string text;
    for (int section = 0; section < 11; ++section) {
        // Section 9 alone takes the argument: FullFormatFile(0) leaves it without formats while
        // the other ten keep three.
        text += FormatSection(SmsSections[section], section == 9 ? sabotageFormats : 3, "DEFAULT=2\r\n");
    }
    return text;
}

class SmsDialogTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        // With a hidden tree the OK button is disabled and a transfer stores nothing, as the last
        // test shows.
        form->TreeView->show();
        TempDir::WriteFile(dir / "KorvelNG.fmt", FullFormatFile());
    }
    void TearDown() override {
        dialog_.reset();
        PageHarness::TearDown();
    }
    TFormSms_Para* Open() {
        // On a second call the new dialog is built before the old one is destroyed, and pointers
        // from the first call then dangle.
        dialog_ = std::make_unique<TFormSms_Para>(form.get());
        dialog_->show();
        return dialog_.get();
    }
    int Choosers() const {
        int count = 0;
        for (int k = 1; k <= 10; ++k) {
            count += dialog_->findChild<TFrameSMS_FMT*>(QString("FrameZ%1").arg(k)) != nullptr;
        }
        return count;
    }

    std::unique_ptr<TFormSms_Para> dialog_;
};

TEST_F(SmsDialogTest, OkStoresEveryChooserAlsoTheCoveredOne) {
    TFormSms_Para* dialog = Open();
    EXPECT_EQ(Choosers(), 10);
    // Frame 1 is disabled and shares its position with frame 2, so ten choosers fill nine rows and
    // frame 9 sits at 66 * 8 = 528.
    EXPECT_FALSE(dialog->FormatFrames[1]->isEnabled());
    EXPECT_EQ(dialog->FormatFrames[2]->pos(), dialog->FormatFrames[1]->pos());
    EXPECT_EQ(dialog->FormatFrames[9]->y(), 66 * 8);
    // One click moves chooser 0 from its default 2 to format 3; the untouched choosers store their
    // 2.
    gui::Click(dialog->FormatFrames[0]->Button1);
    gui::Click(dialog->ButtonSystemOK);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const SmsFormatEntry* table = form->WorkingImage.SmsFormatTable;
    EXPECT_EQ(TextOf(table[0].Format), FormatName(0, 3));
    for (int type = 1; type < 10; ++type) {
        EXPECT_EQ(TextOf(table[type].Format), FormatName(type, 2)) << type;
    }
    // Entry 10 has no chooser of its own and takes the format chosen for section 3.
    EXPECT_EQ(TextOf(table[10].Format), FormatName(3, 2));
    EXPECT_EQ(TextOf(table[11].Format), "");
    EXPECT_TRUE(form->Modified);
    EXPECT_TRUE(MissingKeys().empty());
}

class SpecialModeSmsDialogTest : public SmsDialogTest {
protected:
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n[Sonderfunktion]\r\nSoAktiv =1\r\n";
    }
};

TEST_F(SpecialModeSmsDialogTest, AllTenChoosersAreUsable) {
    form->FormActivate();
    ASSERT_NE(form->Settings.SpecialMode, 0);
    TFormSms_Para* dialog = Open();
    EXPECT_TRUE(dialog->FormatFrames[1]->isEnabled());
    EXPECT_EQ(dialog->FormatFrames[1]->y(), 65);
    EXPECT_EQ(dialog->FormatFrames[9]->y(), 65 * 9);
}

TEST_F(SmsDialogTest, EmptySabotageBuildsNineChoosers) {
    TempDir::WriteFile(dir / "KorvelNG.fmt", FullFormatFile(0));
    TFormSms_Para* dialog = Open();
    EXPECT_TRUE(dialog->FormatFileError);
    EXPECT_EQ(Choosers(), 9);
    EXPECT_EQ(dialog->FormatFrames[9], nullptr);
    EXPECT_EQ(Messages(), QStringList{"Error Korvel.fmt Datei"});
}

TEST_F(SmsDialogTest, StandardThenCancelChangesOnlyTheFile) {
    const ConfigImage before = form->WorkingImage;
    TFormSms_Para* dialog = Open();
    gui::Click(dialog->FormatFrames[4]->Button1); // ROUTINE: format 3
    // Two clicks wrap around the three formats: from 2 to 3, then to 1.
    gui::Click(dialog->FormatFrames[6]->Button1);
    gui::Click(dialog->FormatFrames[6]->Button1); // SYSTEM: format 1
    gui::Click(dialog->ButtonDefault);
    EXPECT_TRUE(dialog->isVisible());
    gui::Click(dialog->ButtonSystemAbb);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(form->LastResult, 5);
    EXPECT_EQ(std::memcmp(&before, &form->WorkingImage, sizeof before), 0);
    EXPECT_FALSE(form->Modified);

    const auto defaults = DefaultsReadByPython(dir / "KorvelNG.fmt");
    for (int section = 0; section < 10; ++section) {
        const char* expected = section == 4 ? "3" : section == 6 ? "1" : "2";
        EXPECT_EQ(defaults.at(SmsSections[section]), expected) << SmsSections[section];
    }
}

TEST_F(SmsDialogTest, NothingStoredWhenLockedOrWithoutConfiguration) {
    const ConfigImage before = form->WorkingImage;
    LockCustomer();
    gui::Click(Open()->ButtonSystemOK);
    EXPECT_EQ(std::memcmp(&before, &form->WorkingImage, sizeof before), 0);

    // Unlocked again, so that the hidden tree is the one reason left for storing nothing.
    form->WorkingOptionBlock.LockState = 0;
    form->TreeView->hide();
    TFormSms_Para* dialog = Open();
    EXPECT_FALSE(dialog->ButtonSystemOK->isEnabled());
    // Called directly, because a disabled button passes no click on to the store.
    dialog->TransferData(1);
    EXPECT_EQ(std::memcmp(&before, &form->WorkingImage, sizeof before), 0);
}

} // namespace
