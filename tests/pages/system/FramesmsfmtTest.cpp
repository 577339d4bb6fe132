/*
 * Tests the chooser for SMS formats, which reads the section for one event type from the format
 * file, selects an entry and stores it in the working image. A test writes the file first and then
 * opens the chooser, because the formats and the default are taken up on opening. The selection
 * comes from the stored format if the file contains it, otherwise from the default lines,
 * otherwise it is entry 1. TransferData(1) copies the selected format and its example into the
 * table, and WriteDefaultFormat puts the choice back into the file.
 */
#include "model/FieldText.h"
#include "pages/system/Framesmsfmt.h"
#include "tests/pages/system/SmsFormatFixture.h"
#include "widgets/ComboBox.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Keeps one chooser at a time, and Open replaces the previous one. The chooser is built on the
// harness's form, so TearDown releases it before the harness goes.
class SmsChooserTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        // A hidden tree stands for no configuration, and TransferData then stores nothing.
        form->TreeView->show();
    }
    void TearDown() override {
        chooser_.reset();
        PageHarness::TearDown();
    }
    void WriteFormats(const std::string& text) { TempDir::WriteFile(dir / "KorvelNG.fmt", text); }
    TFrameSMS_FMT* Open(int type) {
        chooser_ = std::make_unique<TFrameSMS_FMT>(form.get(), type);
        return chooser_.get();
    }
    QString Number() const { return chooser_->LNr->text(); }

    std::unique_ptr<TFrameSMS_FMT> chooser_;
};

// The stored format 15 must win over DEFAULT=2 from the file.
TEST_F(SmsChooserTest, StoredFormatSelectsItsEntry) {
    WriteFormats(FormatSection("LINIE", 20, "DEFAULT=2\r\n"));
    SetText(form->WorkingImage.SmsFormatTable[0].Format, FormatName(0, 15));
    TFrameSMS_FMT* chooser = Open(0);
    ASSERT_FALSE(chooser->FormatFileError);
    EXPECT_EQ(Number(), "15");
    EXPECT_EQ(chooser->CoBoxFMTStr->currentText(), "Format15");
    EXPECT_EQ(chooser->RichEditBs->toPlainText(), "LINIE B15\nZeile 2");
    EXPECT_EQ(chooser->LabelEvTyp->text(), Text("FormSmsFmt", "EvLinie"));
}

TEST_F(SmsChooserTest, DefaultSelection) {
    struct Case {
        const char* Extra;
        bool Gof;
        int Formats;
        const char* Shown;
    };
    // DEFAULT is taken first, and "03" counts as 3. If it is 0, missing or not a number,
    // DEFAULT_GOF applies to a GOF device and DEFAULT_QOR to the others. A default beyond the last
    // format, such as 9 of 5, ends at entry 1.
    const Case cases[] = {
        {"DEFAULT=3\r\nDEFAULT_QOR=4\r\n", false, 5, "3"},
        {"DEFAULT=03\r\nDEFAULT_QOR=4\r\n", false, 5, "3"},
        {"DEFAULT=0\r\nDEFAULT_QOR=4\r\nDEFAULT_GOF=2\r\n", false, 5, "4"},
        {"DEFAULT_QOR=4\r\nDEFAULT_GOF=2\r\n", true, 5, "2"},
        {"DEFAULT=x\r\nDEFAULT_QOR=4\r\n", false, 5, "4"},
        {"DEFAULT=9\r\n", false, 5, "1"},
        {"DEFAULT=5\r\n", false, 20, "5"}, // a full section has no gap to apply the default at
        {"", false, 5, "1"},
    };
    for (const Case& c : cases) {
        WriteFormats(FormatSection("SPGSTS", c.Formats, c.Extra));
        form->GofDevice = c.Gof;
        Open(2);
        EXPECT_EQ(Number(), c.Shown) << c.Extra;
    }
}

TEST_F(SmsChooserTest, UnknownOrEmptyStoredFormatKeepsTheDefault) {
    WriteFormats(FormatSection("LINIE", 4, "DEFAULT=3\r\n"));
    for (const char* stored : {"", "alt"}) {
        SetText(form->WorkingImage.SmsFormatTable[0].Format, stored);
        Open(0);
        EXPECT_EQ(Number(), "3") << stored;
    }
}

// Starting at the default 2, three clicks give 3, 1 and 2, so the button wraps round after the
// last format.
TEST_F(SmsChooserTest, PlusCyclesThroughTheFormats) {
    WriteFormats(FormatSection("ROUTINE", 3, "DEFAULT=2\r\n"));
    TFrameSMS_FMT* chooser = Open(4);
    QStringList seen;
    for (int click = 0; click < 3; ++click) {
        gui::Click(chooser->Button1);
        seen << Number() + ":" + chooser->RichEditBs->toPlainText().section('\n', 0, 0);
    }
    EXPECT_EQ(seen, (QStringList{"3:ROUTINE B3", "1:ROUTINE B1", "2:ROUTINE B2"}));
}

// Type 3 fills slots 3 and 10 with the same format and example. Slots 2 and 11 are checked because
// they lie next to them and must stay as they were.
TEST_F(SmsChooserTest, WayStatusStoresTwoSlots) {
    WriteFormats(FormatSection("WAYSTS", 2, "DEFAULT=2\r\n"));
    SetText(form->WorkingImage.SmsFormatTable[11].Format, "GMA bleibt");
    Open(3)->TransferData(1);
    const SmsFormatEntry* table = form->WorkingImage.SmsFormatTable;
    for (int slot : {3, 10}) {
        EXPECT_EQ(TextOf(table[slot].Format), FormatName(3, 2)) << slot;
        EXPECT_EQ(TextOf(table[slot].Example), ExampleName(3, 2)) << slot;
    }
    EXPECT_EQ(TextOf(table[11].Format), "GMA bleibt");
    EXPECT_EQ(TextOf(table[2].Format), "");
}

TEST_F(SmsChooserTest, LongFormatsAreCutWhenStored) {
    // Both texts are longer than the table takes, and 160 and 170 characters are each cut to 149.
    WriteFormats("[LINIE]\r\nFmt1=" + std::string(160, 'f') + "\r\nBsp1=" + std::string(170, 'b') + "\r\n");
    Open(0)->TransferData(1);
    EXPECT_EQ(TextOf(form->WorkingImage.SmsFormatTable[0].Format), std::string(149, 'f'));
    EXPECT_EQ(TextOf(form->WorkingImage.SmsFormatTable[0].Example), std::string(149, 'b'));
}

TEST_F(SmsChooserTest, NoStoreWhenLockedOrWithoutConfiguration) {
    WriteFormats(FormatSection("LINIE", 2));
    LockCustomer();
    Open(0)->TransferData(1);
    // Lifting the lock before hiding the tree leaves the hidden tree as the only reason for the
    // second store to be skipped.
    form->WorkingOptionBlock.LockState = 0;
    form->TreeView->hide();
    Open(0)->TransferData(1);
    EXPECT_EQ(TextOf(form->WorkingImage.SmsFormatTable[0].Format), "");
}

// A section with a DEFAULT line but no formats is as much an error as a missing file.
TEST_F(SmsChooserTest, MissingFormatsAreAnError) {
    WriteFormats(FormatSection("LINIE", 2) + FormatSection("SABOTAGE", 0, "DEFAULT=1\r\n"));
    TFrameSMS_FMT* chooser = Open(9);
    EXPECT_TRUE(chooser->FormatFileError);
    EXPECT_EQ(Messages(), QStringList{"Error Korvel.fmt Datei"});
    std::filesystem::remove(dir / "KorvelNG.fmt");
    EXPECT_TRUE(Open(0)->FormatFileError);
    EXPECT_TRUE(MissingKeys().empty());
}

// Two clicks lead from 1 to 3, and only the section of the open type may receive that default.
// SYSTEM is in the file to show that other sections are left alone.
TEST_F(SmsChooserTest, WriteDefaultFormat) {
    WriteFormats(FormatSection("RESET", 3, "DEFAULT=1\r\n") + FormatSection("SYSTEM", 2));
    TFrameSMS_FMT* chooser = Open(5);
    gui::Click(chooser->Button1);
    gui::Click(chooser->Button1);
    chooser->WriteDefaultFormat();
    const auto defaults = DefaultsReadByPython(dir / "KorvelNG.fmt");
    EXPECT_EQ(defaults.at("RESET"), "3");
    EXPECT_EQ(defaults.at("SYSTEM"), "-");
}

} // namespace
