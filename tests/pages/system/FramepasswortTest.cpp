/*
 * Checks how the password page loads the password table, shows it as rows with one check box per
 * right, and writes it back scrambled and packed. The tests build a table with SetPassword, open
 * the page on it, act through the widgets and call TransferData(1), then read the records in the
 * form's working image. Rows and rights count from 1 in widget names, while records and the Right
 * array count from 0, so "Sp7Pwd4" belongs to Record(3).Right[6]. Other tests cover the retry and
 * lock time boxes, the rules that disable or hide columns, and the layout of the column heads.
 */
#include "pages/system/Framepasswort.h"
#include "common/LanguageTexts.h"
#include "tests/pages/system/SystemPageFixture.h"
#include "tests/support/FixtureLanguage.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// The scrambled bytes of a password: each byte XOR 0x1F, as the device reads them.
std::string Scrambled(const std::string& clear) {
    // XOR with a fixed value undoes itself, so the same function serves for both directions: "a"
    // (0x61) becomes 0x7E and 0x7E becomes "a" again.
    std::string out = clear;
    for (char& c : out) {
        c = static_cast<char>(c ^ 0x1F);
    }
    return out;
}

// The record counts from 0, the rights from 1: record 0 with rights {2, 9} sets Right[1] and
// Right[8]. The clear text must fit into entry.Password, because its full length is copied without
// a check.
void SetPassword(Configuration& configuration, int record, const std::string& clear,
                 std::initializer_list<int> rights) {
    PasswordEntry& entry = configuration.Image.PasswordTable[record];
    // Clearing the whole entry removes earlier rights and leaves zero bytes after a shorter
    // password, which StoredPassword relies on to find its end. It also sets InUse to 0, so the 1
    // expected after a store comes from the page.
    std::memset(&entry, 0, sizeof entry);
    const std::string bytes = Scrambled(clear);
    std::memcpy(entry.Password, bytes.data(), bytes.size());
    for (int right : rights) {
        entry.Right[right - 1] = 1;
    }
}

std::string StoredPassword(const PasswordEntry& entry) {
    // The length is bounded by the field, since a password that fills it has no zero byte behind
    // it.
    return std::string(entry.Password, strnlen(entry.Password, sizeof entry.Password));
}

// Finds the widgets of a row by their numbered names and reads the records the page stores into.
// Lookups go through page_, so they follow the page opened last.
class PasswordsTest : public SystemPageTest<TFrame_Passwort, PageKind::Passwort> {
protected:
    CheckBox* Box(int right, int row) const {
        return gui::Find<CheckBox>(page_.get(), QString("Sp%1Pwd%2").arg(right).arg(row));
    }
    Edit* EditOf(int row) const { return gui::Find<Edit>(page_.get(), QString("EditPassw%1").arg(row)); }
    const PasswordEntry& Record(int index) const { return form->WorkingImage.PasswordTable[index]; }
};

// Record 3 is left empty between "geheim" and "abc". The page closes the gap on loading, so "abc"
// from record 4 appears in row 4 and is stored in record 3.
TEST_F(PasswordsTest, TableWithAGapLoadsAndStoresPacked) {
    Configuration configuration = ConfigurationOfType(1);
    SetPassword(configuration, 0, "ohne", {2, 9});
    SetPassword(configuration, 1, "JVX", {1, 2});
    SetPassword(configuration, 2, "geheim", {5});
    SetPassword(configuration, 4, "abc", {2, 7});
    TFrame_Passwort* page = Open(configuration);

    EXPECT_EQ(Value("LabelCnt"), "4/10");
    EXPECT_EQ(Value("EditPassw4"), TFrame_Passwort::HiddenPassword);
    EXPECT_EQ(Value("Sp7Pwd4"), "1");
    EXPECT_FALSE(gui::Find<QWidget>(page, "PanelPwd4")->isHidden());
    EXPECT_TRUE(gui::Find<QWidget>(page, "PanelPwd5")->isHidden());
    EXPECT_FALSE(form->Modified);

    for (int pass = 0; pass < 2; ++pass) { // a second store keeps what the first one packed
        page->TransferData(1);
        ASSERT_FALSE(form->StoreError);
        EXPECT_EQ(StoredPassword(Record(3)), Scrambled("abc"));
        // "abc" moves together with its own rights 2 and 7. Right 5 belongs to "geheim" in the
        // record before, so a 0 here shows that the rights were not mixed up.
        EXPECT_EQ(Record(3).Right[1], 1);
        EXPECT_EQ(Record(3).Right[6], 1);
        EXPECT_EQ(Record(3).Right[4], 0);
        EXPECT_EQ(StoredPassword(Record(2)), Scrambled("geheim"));
        // The place "abc" came from must be emptied, password and rights, or the password would be
        // in the table twice.
        EXPECT_EQ(StoredPassword(Record(4)), "");
        for (int right = 0; right < TFrame_Passwort::RightCount; ++right) {
            EXPECT_EQ(Record(4).Right[right], 0);
        }
        // InUse becomes 1 in the empty records too, so it does not tell whether a record holds a
        // password.
        for (int record = 0; record < TFrame_Passwort::RowCount; ++record) {
            EXPECT_EQ(Record(record).InUse, 1) << record;
        }
    }
}

// The treatment depends on the row as well as the text. Row 1 holds its real text behind password
// echo, row 2 shows "JVX" readably, and the same "JVX" in row 3 is replaced by the placeholder.
TEST_F(PasswordsTest, ClearAndHiddenDisplayOfPasswords) {
    Configuration configuration = ConfigurationOfType(1);
    SetPassword(configuration, 0, "erstes", {2});
    SetPassword(configuration, 1, "JVX", {2});
    SetPassword(configuration, 2, "JVX", {2});
    Open(configuration);

    EXPECT_EQ(EditOf(1)->text(), "erstes");
    EXPECT_EQ(EditOf(1)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(EditOf(2)->text(), "JVX");
    EXPECT_EQ(EditOf(2)->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(EditOf(3)->text(), TFrame_Passwort::HiddenPassword);
    EXPECT_EQ(EditOf(3)->echoMode(), QLineEdit::Password);

    // The first typed character makes it a password of the user's own, so the readable display
    // ends at once.
    gui::TypeInto(EditOf(2), "1");
    EXPECT_EQ(EditOf(2)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form->Modified);
}

// Sets another default for the second password, which takes the place of "JVX" in the comparison
// that decides whether row 2 is readable.
class PasswordDefaultSettingTest : public PasswordsTest {
protected:
    std::string SettingsText() const override {
        return "[Log]\r\nAktiv=0\r\n[Pwd]\r\nNeuKonfigPasswort2=Start9\r\n";
    }
};

TEST_F(PasswordDefaultSettingTest, SecondPasswordComparesWithTheSetting) {
    Configuration configuration = ConfigurationOfType(1);
    // With the setting in force, "JVX" counts as an ordinary password and is hidden.
    SetPassword(configuration, 0, "a", {2});
    SetPassword(configuration, 1, "JVX", {2});
    Open(configuration);
    EXPECT_EQ(EditOf(2)->text(), TFrame_Passwort::HiddenPassword);

    SetPassword(configuration, 1, "Start9", {2});
    Open(configuration);
    EXPECT_EQ(EditOf(2)->text(), "Start9");
    EXPECT_EQ(EditOf(2)->echoMode(), QLineEdit::Normal);
}

// Row 2 gets a new password and keeps its right 5, while row 3 is emptied and loses right 6.
// Emptying acts on the check boxes at once, before anything is stored.
TEST_F(PasswordsTest, TypedPasswordIsStoredScrambledAndEmptiedRowLosesItsRights) {
    Configuration configuration = ConfigurationOfType(1);
    SetPassword(configuration, 0, "a", {2, 9});
    SetPassword(configuration, 1, "alt", {2, 5});
    SetPassword(configuration, 2, "drei", {6});
    TFrame_Passwort* page = Open(configuration);

    // Selecting everything makes the typed text replace the hidden placeholder instead of being
    // added to it.
    EditOf(2)->selectAll();
    gui::TypeInto(EditOf(2), "neu");
    EditOf(3)->clear();
    EXPECT_EQ(Value("Sp6Pwd3"), "0");
    EXPECT_FALSE(Box(6, 3)->isEnabled());
    page->TransferData(1);
    ASSERT_FALSE(form->StoreError);
    EXPECT_EQ(StoredPassword(Record(1)), Scrambled("neu"));
    EXPECT_EQ(Record(1).Right[4], 1);
    EXPECT_EQ(StoredPassword(Record(2)), "");
    EXPECT_EQ(Record(2).Right[5], 0);
    EXPECT_EQ(Record(2).InUse, 1);
}

// Two separate reasons for refusal are tried in turn, a password without any right and retries
// without a lock time. After each one the image must be unchanged byte for byte.
TEST_F(PasswordsTest, RefusedStoresWriteNothing) {
    Configuration configuration = ConfigurationOfType(1);
    SetPassword(configuration, 0, "a", {2, 9});
    SetPassword(configuration, 1, "b", {2});
    configuration.Image.SystemTypeWords.PasswordRetries = 3;
    configuration.Image.SystemTypeWords.PasswordLockTime = 10;
    TFrame_Passwort* page = Open(configuration);
    // Copied after opening, so the comparison covers only what TransferData does.
    const ConfigImage before = form->WorkingImage;

    gui::Click(Box(2, 2)); // row 2 without any right
    page->TransferData(1);
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgPwdOptionError")});
    EXPECT_EQ(std::memcmp(&before, &form->WorkingImage, sizeof before), 0);

    // The second click gives row 2 its right back, leaving the missing lock time as the only
    // reason for the next refusal.
    gui::Click(Box(2, 2));
    dialogs.Clear();
    gui::MoveFocus(page->CoBoxLocktime);
    // Home selects the first entry, "----", which means no lock time.
    gui::Key(page->CoBoxLocktime, Qt::Key_Home);
    ASSERT_EQ(Value("CoBoxLocktime"), "----");
    page->TransferData(1);
    EXPECT_TRUE(form->StoreError);
    EXPECT_EQ(Messages(), QStringList{Text("Passwort", "MsgNoTime")});
    EXPECT_EQ(std::memcmp(&before, &form->WorkingImage, sizeof before), 0);
    EXPECT_EQ(MissingKeys(), std::vector<std::string>{});
}

TEST_F(PasswordsTest, RetriesAndLockTime) {
    struct Case {
        int Retries;
        int LockTime;
        const char* RetryShown;
        const char* LockShown;
        bool LockEnabled;
    };
    // A lock time of 3 is shown as 5, while 60 is shown as it is. With 0 retries the stored 20 is
    // not shown and the box is disabled. With 1 retry and no lock time the box stays enabled, so
    // that a time can be chosen.
    const Case cases[] = {{3, 3, "3", "5", true}, {2, 60, "2", "60", true}, {0, 20, "----", "----", false},
                          {1, 0, "1", "----", true}};
    for (const Case& c : cases) {
        Configuration configuration = ConfigurationOfType(1);
        configuration.Image.SystemTypeWords.PasswordRetries = c.Retries;
        configuration.Image.SystemTypeWords.PasswordLockTime = c.LockTime;
        TFrame_Passwort* page = Open(configuration);
        EXPECT_EQ(Value("CoBoxRetrys"), c.RetryShown) << c.Retries;
        EXPECT_EQ(Value("CoBoxLocktime"), c.LockShown) << c.LockTime;
        EXPECT_EQ(page->CoBoxLocktime->isEnabled(), c.LockEnabled);
    }

    Configuration configuration = ConfigurationOfType(1);
    configuration.Image.SystemTypeWords.PasswordRetries = 3;
    configuration.Image.SystemTypeWords.PasswordLockTime = 3;
    TFrame_Passwort* page = Open(configuration);
    // The value shown is what gets stored: the 3 in the image becomes 5 although nobody touched
    // the box.
    page->TransferData(1);
    EXPECT_EQ(form->WorkingImage.SystemTypeWords.PasswordLockTime, 5);

    // Choosing no retries also resets and disables the lock time. That pair is stored as 0 and 0
    // without an error, whereas "----" as lock time is refused while retries are set.
    gui::MoveFocus(page->CoBoxRetrys);
    gui::Key(page->CoBoxRetrys, Qt::Key_Home);
    EXPECT_EQ(Value("CoBoxLocktime"), "----");
    EXPECT_FALSE(page->CoBoxLocktime->isEnabled());
    EXPECT_TRUE(form->Modified);
    page->TransferData(1);
    ASSERT_FALSE(form->StoreError);
    EXPECT_EQ(form->WorkingImage.SystemTypeWords.PasswordRetries, 0);
    EXPECT_EQ(form->WorkingImage.SystemTypeWords.PasswordLockTime, 0);
}

// At least one password must keep right 9. Row 2 is its only holder at first, so the click is
// undone with a message. Once row 1 has the right too, row 2 can give it up.
TEST_F(PasswordsTest, LastRightNineStaysChecked) {
    Configuration configuration = ConfigurationOfType(1);
    SetPassword(configuration, 0, "a", {2});
    SetPassword(configuration, 1, "b", {2, 9});
    Open(configuration);

    gui::Click(Box(9, 2));
    EXPECT_EQ(Value("Sp9Pwd2"), "1");
    EXPECT_EQ(Messages(), QStringList{Text("Allg", "MsgPWDWriteCfg")});

    gui::Click(Box(9, 1));
    gui::Click(Box(9, 2));
    EXPECT_EQ(Value("Sp9Pwd2"), "0");
    EXPECT_EQ(Value("Sp9Pwd1"), "1");
}

// The button opens a row only when the rows before it are filled. With an empty table even row 1
// stays hidden, and a second click does nothing while the new row 2 has no text.
TEST_F(PasswordsTest, AddRowButton) {
    Configuration configuration = ConfigurationOfType(1);
    TFrame_Passwort* page = Open(configuration);
    gui::Click(page->ButtonPwd);
    EXPECT_TRUE(gui::Find<QWidget>(page, "PanelPwd1")->isHidden());

    SetPassword(configuration, 0, "a", {2, 9});
    page = Open(configuration);
    gui::Click(page->ButtonPwd);
    EXPECT_FALSE(gui::Find<QWidget>(page, "PanelPwd2")->isHidden());
    EXPECT_EQ(Value("LabelCnt"), "2/10");
    // The rights of a row stay disabled until it has a password, so no rights can be set for an
    // empty one.
    EXPECT_FALSE(Box(2, 2)->isEnabled());
    gui::Click(page->ButtonPwd); // the new row is still empty
    EXPECT_TRUE(gui::Find<QWidget>(page, "PanelPwd3")->isHidden());
    gui::TypeInto(EditOf(2), "x");
    EXPECT_TRUE(Box(2, 2)->isEnabled());
    EXPECT_FALSE(Box(3, 2)->isEnabled()); // maintenance functions off
}

// A right can be fixed or dropped by the configuration. On this type 9 setup right 4 of row 2
// stays checked but cannot be changed, while right 3, loaded as set, is shown as 0 because the
// maintenance functions are off.
TEST_F(PasswordsTest, ColumnRulesByTypeOptionAndPanel) {
    Configuration configuration = ConfigurationOfType(9);
    SetPassword(configuration, 0, "a", {2, 3, 4});
    SetPassword(configuration, 1, "b", {4});
    configuration.Image.SystemTypeWords.PanelVariant = 2;
    TFrame_Passwort* page = Open(configuration);
    EXPECT_EQ(Value("Sp4Pwd2"), "1");
    EXPECT_FALSE(Box(4, 2)->isEnabled());
    EXPECT_EQ(Value("Sp3Pwd1"), "0"); // maintenance functions off
    EXPECT_FALSE(Box(3, 1)->isEnabled());
    // The heads are held from index 0, so LSp[10] is the head of column 11. Its text follows the
    // panel or GMA variant, and on a plain type 1 configuration it is hidden.
    EXPECT_FALSE(page->LSp[10]->isHidden());
    EXPECT_EQ(Value("LSp11"), Text("Passwort", "LSp11Daitem"));

    configuration = ConfigurationOfType(1);
    configuration.Options.MaintenanceFunctions = 1;
    SetPassword(configuration, 0, "a", {2, 3});
    configuration.Image.SystemTypeWords.GmaVariant = 1;
    page = Open(configuration);
    EXPECT_EQ(Value("Sp3Pwd1"), "1");
    EXPECT_TRUE(Box(3, 1)->isEnabled());
    EXPECT_EQ(Value("LSp11"), Text("Passwort", "LSp11GMA"));

    // The option is changed behind the open page, which has to be told through
    // UpdateMaintenanceRight. Right 3 is then taken away without reopening.
    form->WorkingOptionBlock.MaintenanceFunctions = 0;
    page->UpdateMaintenanceRight();
    EXPECT_EQ(Value("Sp3Pwd1"), "0");

    configuration = ConfigurationOfType(1);
    page = Open(configuration);
    EXPECT_TRUE(page->LSp[10]->isHidden());
    EXPECT_TRUE(MissingKeys().empty());
}

// The column and group heads show their whole texts and lie apart ("Bedienung" over its one column).
TEST_F(PasswordsTest, HeadsShowTheirWholeTextsApart) {
    Configuration configuration = ConfigurationOfType(1);
    // On a plain type 1 configuration the head of column 11 is hidden, and the loops below would
    // skip it.
    configuration.Image.SystemTypeWords.GmaVariant = 1;
    TFrame_Passwort* page = Open(configuration);
    // Where a label draws its text, in its parent.
    const auto TextRect = [](const QLabel& label) {
        // The text is usually smaller than its label, so its rectangle is built from the font
        // metrics and aligned inside the label as Qt would draw it. Moving it by the label's
        // position gives coordinates that can be compared between heads.
        const QSize text(label.fontMetrics().horizontalAdvance(label.text()), label.fontMetrics().height());
        return QStyle::alignedRect(label.layoutDirection(), label.alignment(), text, label.contentsRect())
            .translated(label.pos());
    };
    // The shipped texts, which the fixture's language file replaces by their keys.
    const LanguageTexts shipped(ShippedLanguageFile());
    QList<QLabel*> heads;
    for (int right = 1; right <= TFrame_Passwort::RightCount; ++right) {
        QLabel* head = page->LSp[static_cast<std::size_t>(right - 1)];
        head->setText(QString::fromStdString(shipped.Text("Passwort", "LSp" + std::to_string(right))));
        heads << head;
    }
    for (std::size_t k = 0; k < page->LSpX.size(); ++k) {
        // The group head at index 5 reuses the text of LSpX2. The others take their own index, so
        // k = 3 reads LSpX3.
        const std::string key = "LSpX" + std::to_string(k == 5 ? 2 : k);
        page->LSpX[k]->setText(QString::fromStdString(shipped.Text("Passwort", key)));
        heads << page->LSpX[k];
    }
    for (qsizetype i = 0; i < heads.size(); ++i) {
        const QLabel* head = heads[i];
        SCOPED_TRACE(head->objectName().toStdString());
        if (head->isHidden()) {
            continue;
        }
        EXPECT_LE(head->fontMetrics().horizontalAdvance(head->text()), head->contentsRect().width())
            << head->text().toStdString();
        // Starting at i + 1 compares each pair once and never a head with itself.
        for (qsizetype j = i + 1; j < heads.size(); ++j) {
            if (!heads[j]->isHidden()) {
                EXPECT_FALSE(head->geometry().intersects(heads[j]->geometry())) << heads[j]->objectName().toStdString();
                // The texts as drawn keep a gap between them, as words do.
                const QRect gapped = TextRect(*head).adjusted(-4, 0, 4, 0);
                // Only one of the two rectangles is widened, so the gap asked for is 4 pixels, not
                // 8.
                EXPECT_FALSE(gapped.intersects(TextRect(*heads[j]))) << heads[j]->objectName().toStdString();
            }
        }
    }
    EXPECT_EQ(page->LSpX[2]->text(), "Bedienung");
}

} // namespace
