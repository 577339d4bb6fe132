/*
 * Drives the line-parameter dialog on top of a loaded configuration and checks which field texts
 * reach the words in PstnLineParams and, from there, the saved file. The fixture loads a
 * configuration with default words and then builds the dialog on the main form. Tests type into
 * the edits, press OK and read the result from the form's working image. That image outlives a
 * single dialog, so a test that builds several dialogs has to reset the words in between.
 */
#include "shell/FormLtgPara.h"

#include "codec/Dynaspeicherfkt.h"
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "shell/ImageText.h"
#include "tests/support/PageHarness.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int PstnType = 6;

class FormLtgParaTest : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        Configuration configuration = ConfigurationOfType(PstnType);
        // With this name OK saves without a question; the cancelled-save test swaps in the
        // unknown-customer name to provoke one.
        SetText(configuration.Image.SystemName, "Kunde");
        configuration.Options.DeviceFamily = 2;
        configuration.Options.SmsChannelOn = 0;
        // The tests rely on these starting values: word 15, for example, is expected to be 600
        // until something is stored.
        SetPstnLineDefaults(configuration.Image);
        Load(configuration);
        dialog = std::make_unique<TFormLtgPara>(*form, form.get());
    }
    void TearDown() override {
        // The dialog holds on to the form it was built with, so it has to go before the base class
        // tears down.
        dialog.reset();
        PageHarness::TearDown();
    }
    QLineEdit* Edit(const char* name) const { return dialog->Edit(name); }
    void Ok() { gui::Click(dialog->ButtonOK); }
    // Numbers count from 1 and the array from 0, so Word(15) reads Word[14].
    int Word(int number) const { return form->WorkingImage.PstnLineParams.Word[number - 1]; }

    std::unique_ptr<TFormLtgPara> dialog;
};

TEST_F(FormLtgParaTest, ShowsTheWordsWithTheirTextsAndTheDialToneFields) {
    EXPECT_EQ(dialog->windowTitle(), Text("FormLtgPara", "LtgParaName"));
    for (const TFormLtgPara::Field& field : TFormLtgPara::Fields) {
        EXPECT_EQ(Edit(field.Edit)->text(), QString::number(field.Default)) << field.Edit;
        // The label's object name is also its text key, so one string serves both lookups.
        EXPECT_EQ(gui::ValueOf(dialog.get(), field.Label), Text("FormLtgPara", field.Label));
    }
    EXPECT_FALSE(Edit("EditRuheHigh")->isEnabled());
    EXPECT_FALSE(Edit("EditTimeLtgBel")->isEnabled()); // dial-tone mode is on
    EXPECT_TRUE(Edit("EditTimeDialedHTon")->isEnabled());
    EXPECT_FALSE(dialog->ButtonGet->isEnabled());
    EXPECT_TRUE(LanguageTexts::MissingKeys().empty());
}

TEST_F(FormLtgParaTest, OkRefusesEmptyAndZeroFieldsAndStoresNothing) {
    struct Case {
        const char* field;
        const char* text;
        bool passes;
    };
    // Empty text is refused, even in EditTimeLtgBel, which is disabled here. Zero depends on the
    // field: EditHTonBusyCnt and EditRuheLow refuse it, while EditAmtHPause and EditRingPulsePause
    // accept it.
    const Case cases[] = {
        {"EditHTonBusyCnt", "0", false},  {"EditHTonBusyCnt", "", false},    {"EditRingPulsePause", "00", true},
        {"EditAmtHPause", "", false},     {"EditAmtHPause", "0", true},      {"EditRuheLow", "0", false},
        {"EditTimeLtgBel", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.text);
        dialog = std::make_unique<TFormLtgPara>(*form, form.get());
        dialogs.Clear();
        Edit(c.field)->setText(c.text);
        Ok();
        EXPECT_EQ(dialogs.MessageTexts().contains(Text("FormLtgPara", "ErrorStr")), !c.passes);
        // Compares the characters through string_view, because == on two const char pointers would
        // compare addresses. A case's field name must occur in Fields, since the iterator is
        // dereferenced directly.
        const auto field = std::find_if(TFormLtgPara::Fields.begin(), TFormLtgPara::Fields.end(),
                                        [&c](const auto& f) { return std::string_view(f.Edit) == c.field; });
        // An accepted "00" is stored as 0, while a refused text leaves the default in the word.
        EXPECT_EQ(Word(field->Word), c.passes ? QString(c.text).toInt() : field->Default);
        // Undoes an accepted 0, so that the next case starts from the default again.
        form->WorkingImage.PstnLineParams.Word[field->Word - 1] = field->Default;
    }
}

TEST_F(FormLtgParaTest, RingPulseCountAbove255BecomesTheLimitOnLeaving) {
    // Focus changes reach the edits only in an active window, and the limit is applied when the
    // focus leaves.
    gui::ShowActive(dialog.get());
    for (const auto& [entered, kept] : {std::pair{"256", "255"}, {"25", "25"}, {"100", "100"}}) {
        QLineEdit* count = Edit("EditRingPulseCnt");
        gui::MoveFocus(count);
        count->setText(entered);
        gui::MoveFocus(Edit("EditRingPulsePause"));
        EXPECT_EQ(count->text(), QString(kept));
    }
}

TEST_F(FormLtgParaTest, MeasuredLevelGoesToTheRestingLevelOnItsSide) {
    struct Case {
        const char* measured;
        const char* high;
        const char* low;
    };
    // 2000 replaces the high level and 900 the low one; 1350 lies between them and leaves both
    // defaults, 2500 and 500.
    const Case cases[] = {{"2000", "2000", "500"}, {"900", "2500", "900"}, {"1350", "2500", "500"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measured);
        // Without this reset the 900 case would still show the high level 2000 from the case
        // before.
        dialog->ButtonDefaultClick();
        dialog->EditMess->setText(c.measured);
        ASSERT_TRUE(dialog->ButtonGet->isEnabled());
        gui::Click(dialog->ButtonGet);
        EXPECT_EQ(Edit("EditRuheHigh")->text(), c.high);
        EXPECT_EQ(Edit("EditRuheLow")->text(), c.low);
    }
    dialog->EditMess->setText("0");
    EXPECT_FALSE(dialog->ButtonGet->isEnabled());
}

TEST_F(FormLtgParaTest, OkSavesAndTheFileHoldsTheWords) {
    Edit("EditHTonBusyTime")->setText("750");
    dialog->EditMess->setText("3000"); // taken as the high resting level on OK
    Ok();
    EXPECT_EQ(Word(15), 750);
    EXPECT_EQ(Word(2), 3000);
    EXPECT_FALSE(form->Modified);
    const QStringList files = QDir(form->DataFolder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // A fresh image proves that the values come from the file and not from the form's memory.
    auto image = std::make_unique<ConfigImage>();
    auto options = std::make_unique<OptionBlock>();
    CodecContext context{.Image = *image, .Options = *options};
    ASSERT_NE(Dyna_Speicher_Fkt(context).ReadKonfigBin((form->DataFolder() + files[0]).toStdString(),
                                                       Dyna_Speicher_Fkt::ModeDecode),
              0);
    EXPECT_EQ(image->PstnLineParams.Word[14], 750);
    EXPECT_EQ(image->PstnLineParams.Word[1], 3000);
    EXPECT_EQ(image->PstnLineParams.Word[10], 0);
}

TEST_F(FormLtgParaTest, CancelledSaveKeepsTheWordsAndTheSaveButton) {
    // The save asks for a name, and the dialog is cancelled.
    SetFieldText(form->WorkingImage.SystemName, form->Texts.UnknownCustomerName);
    Edit("EditHTonBusyTime")->setText("750");
    Ok();
    // The words are stored before the save asks for its name, so cancelling loses the file but not
    // the 750.
    EXPECT_EQ(Word(15), 750);
    EXPECT_TRUE(form->Modified);
    EXPECT_TRUE(form->BitBtnSpeichern->isEnabled());
    EXPECT_TRUE(QDir(form->DataFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(FormLtgParaTest, LockedConfigurationSavesWithoutTheNewWords) {
    LockCustomer();
    // Built again because the dialog from SetUp was created before the lock.
    dialog = std::make_unique<TFormLtgPara>(*form, form.get());
    Edit("EditHTonBusyTime")->setText("750");
    Ok();
    // The typed 750 is dropped and the default stays, yet OK still writes a file.
    EXPECT_EQ(Word(15), 600);
    EXPECT_EQ(QDir(form->DataFolder()).entryList(QDir::Files).size(), 1);
}

} // namespace
