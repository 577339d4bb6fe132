/*
 * Exercises the customer page by typing, pasting and setting field texts, then calling
 * TransferData(1) and comparing what reached the form's working option block. A refusal shows in
 * three places that are checked together: StoreError, the list of dialog messages and the stored
 * fields. Each test opens the page from a configuration filled by WithCustomer, so an old value
 * such as "Alt" still in the record proves that nothing was written over it. Typed input passes a
 * per-key filter, while pasted text can get past it and is caught later, on leaving the field or
 * on storing.
 */
#include "model/FieldText.h"
#include "pages/system/Framekunde.h"
#include "tests/pages/system/SystemPageFixture.h"
#include "widgets/Edit.h"
#include "widgets/Memo.h"

#include <QClipboard>

#include <string>

namespace {

class CustomerTest : public SystemPageTest<TFrame_Kunde, PageKind::Kunde> {
protected:
    // Fills the record with values the page accepts, so a test that breaks one field sees only
    // that field refused. The type decides whether the remote access numbers are shown: 1 shows
    // them, 7 and 9 hide them.
    static Configuration WithCustomer(int configType = 1) {
        Configuration configuration = ConfigurationOfType(configType);
        CustomerRecord& record = configuration.Options.CustomerRecord;
        SetText(record.CustomerName, "Alt");
        SetText(record.EMail, "kunde@nord.de");
        SetText(record.RemoteAccessNumber, "0301234#");
        SetText(record.RemoteAccessNumber2, "*55");
        SetText(record.CustomerNumber, "12345678901234567890");
        SetText(record.Memo, "Notiz");
        return configuration;
    }
    const CustomerRecord& Stored() const { return form->WorkingOptionBlock.CustomerRecord; }
    Edit* EditOf(const char* name) const { return gui::Find<Edit>(page_.get(), name); }
    // Goes through the clipboard and Ctrl+V because typing would lose the forbidden characters in
    // the key filter. The control needs the focus first to receive the key.
    void Paste(QWidget* control, const QString& text) {
        QApplication::clipboard()->setText(text);
        gui::MoveFocus(control);
        gui::Key(control, Qt::Key_V, Qt::ControlModifier);
    }
};

// The name is changed as well, yet "Alt" must remain stored: the memo is checked before the first
// field is written, unlike the semicolon in the city field in the next test.
TEST_F(CustomerTest, SemicolonInTheMemoRefusesBeforeAnyWrite) {
    TFrame_Kunde* page = Open(WithCustomer());
    gui::TypeInto(EditOf("EditKndName"), "Neu");
    Paste(page->KndMemo, "a;b");
    // Without the semicolon in the memo, TransferData would have nothing to refuse.
    ASSERT_TRUE(page->KndMemo->Text().contains(';'));
    page->TransferData(1);
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgKndSemikError")});
    EXPECT_EQ(TextOf(Stored().CustomerName), "Alt");
    EXPECT_EQ(TextOf(Stored().Memo), "Notiz");
}

TEST_F(CustomerTest, TypedSemicolonIsDroppedAndPastedOneRefused) {
    TFrame_Kunde* page = Open(WithCustomer());
    for (const char* name : {"EditKndName", "EditFirma", "EditStrasse", "EditOrt", "EditEMail"}) {
        EditOf(name)->clear();
        gui::TypeInto(EditOf(name), "x;y");
        EXPECT_EQ(EditOf(name)->text(), "xy") << name;
    }
    // A well-formed address keeps the e-mail check out of the refusal expected below.
    EditOf("EditEMail")->setText("x@y.de");
    page->KndMemo->SetText(QString());
    gui::TypeInto(page->KndMemo, "m;n");
    EXPECT_EQ(page->KndMemo->Text(), "mn");

    Paste(EditOf("EditOrt"), ";");
    page->TransferData(1);
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(TextOf(Stored().Street), "xy"); // the fields before the refused one are stored
    EXPECT_EQ(TextOf(Stored().City), "");
}

TEST_F(CustomerTest, NameAndEMailChecksWhenModified) {
    struct Case {
        const char* Name;
        const char* EMail;
        const char* Message; // empty: accepted
    };
    // An address with neither "@" nor a dot ("x") passes, and so does an empty one. With only one
    // of the two, "a@b" or "a.b" is refused.
    const Case cases[] = {
        {"Firma \"Nord\"", "", "MsgCharError"}, {"a/b", "", "MsgCharError"},   {"a?b", "", "MsgCharError"},
        {"Meier-Nord.GmbH", "", ""},            {"Kunde", "x", ""},            {"Kunde", "a@b", "MsgEMailError"},
        {"Kunde", "a.b", "MsgEMailError"},      {"Kunde", "a@b.de", ""},
    };
    for (const Case& c : cases) {
        Open(WithCustomer());
        EditOf("EditEMail")->setText(c.EMail);
        EditOf("EditKndName")->setText(c.Name);
        // The checks run only on a modified configuration, so an unset flag here would let the bad
        // names through.
        ASSERT_TRUE(form->Modified);
        dialogs.Clear();
        page_->TransferData(1);
        const bool refused = std::string(c.Message).size() > 0;
        EXPECT_EQ(form->StoreError, refused) << c.Name << " " << c.EMail;
        EXPECT_EQ(Messages(), refused ? QStringList{Text("Allg", c.Message)} : QStringList{});
        EXPECT_EQ(TextOf(Stored().CustomerName), refused ? "Alt" : c.Name);
    }
}

// Both values are refused in the test above. Here nothing is edited after opening, so old data
// that breaks the rules can still be stored.
TEST_F(CustomerTest, UnmodifiedConfigurationSkipsNameAndEMailChecks) {
    Configuration configuration = WithCustomer();
    SetText(configuration.Options.CustomerRecord.CustomerName, "a/b");
    SetText(configuration.Options.CustomerRecord.EMail, "a@b");
    TFrame_Kunde* page = Open(configuration);
    page->TransferData(1);
    EXPECT_FALSE(form->StoreError);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(TextOf(Stored().CustomerNumber), "12345678901234567890");
}

// Storing from a page whose number fields are hidden must write the loaded numbers back, not blank
// them.
TEST_F(CustomerTest, RemoteNumbersHiddenButKept) {
    for (int type : {7, 9}) {
        Configuration configuration = WithCustomer(type);
        TFrame_Kunde* page = Open(configuration);
        EXPECT_TRUE(EditOf("EditFernzu")->isHidden());
        EXPECT_TRUE(EditOf("EditFernzu2")->isHidden());
        EXPECT_TRUE(gui::Find<QWidget>(page, "LabelFernzu")->isHidden());
        page->TransferData(1);
        EXPECT_EQ(TextOf(Stored().RemoteAccessNumber), "0301234#");
        EXPECT_EQ(TextOf(Stored().RemoteAccessNumber2), "*55");
    }
    Open(WithCustomer(1));
    EXPECT_FALSE(EditOf("EditFernzu")->isHidden());
    EXPECT_EQ(EditOf("EditFernzu")->text(), "0301234#");
    EXPECT_TRUE(MissingKeys().empty());
}

// Switches the alarm box on through the settings text, to show that the setting hides the numbers
// even for type 1, which otherwise shows them.
class AlarmBoxCustomerTest : public CustomerTest {
protected:
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n[Sonderfunktion]\r\nAlarmBox=1\r\n";
    }
};

TEST_F(AlarmBoxCustomerTest, RemoteNumbersHidden) {
    form->FormActivate();
    ASSERT_NE(form->Settings.AlarmBoxMode, 0);
    TFrame_Kunde* page = Open(WithCustomer(1));
    EXPECT_TRUE(EditOf("EditFernzu")->isHidden());
    page->TransferData(1);
    EXPECT_EQ(TextOf(Stored().RemoteAccessNumber2), "*55");
}

TEST_F(CustomerTest, FiltersAndExitChecks) {
    Open(WithCustomer());
    struct Case {
        const char* Edit;
        const char* Typed;
        const char* Shown;
    };
    // The filter depends on the field: a telephone number loses "#", so "0#1" becomes "01", while
    // a remote access number keeps "#" and "*" and loses only the letter.
    const Case typed[] = {{"EditPlz", "1a2", "12"}, {"EditTelNr", "0#1", "01"}, {"EditFernzu", "1a#*", "1#*"}};
    for (const Case& c : typed) {
        EditOf(c.Edit)->clear();
        gui::TypeInto(EditOf(c.Edit), c.Typed);
        EXPECT_EQ(EditOf(c.Edit)->text(), c.Shown) << c.Edit;
    }
    // A pasted text with a wrong character is not stripped but emptied whole: "12x" becomes "",
    // not "12".
    const Case pasted[] = {{"EditFax", "12x", ""}, {"EditFernzu2", "1#2*", "1#2*"}, {"EditKndNr", "9-9", ""}};
    for (const Case& c : pasted) {
        dialogs.Clear();
        EditOf(c.Edit)->clear();
        Paste(EditOf(c.Edit), c.Typed);
        // Leaving the field triggers the check, so the text and messages are compared only after
        // the focus has moved.
        gui::MoveFocus(EditOf("EditKndName"));
        EXPECT_EQ(EditOf(c.Edit)->text(), c.Shown) << c.Edit;
        EXPECT_EQ(Messages().size(), std::string(c.Shown).empty() ? 1 : 0) << c.Edit;
    }
}

} // namespace
