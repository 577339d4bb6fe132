/*
 * Edits the texts of the customer record: one table describes the single-line edits, and building,
 * loading, storing and the exit checks all walk it by the same index. Texts pass from the
 * Windows-1252 fields of the working option block into the controls and back on store. Typed keys
 * are filtered per kind of field, number fields are checked again when they are left, and storing
 * tests the name, the e-mail address and the semicolon. The controls must exist before texts are
 * applied or data is loaded, since both steps use the pointers without a test.
 */
#include "pages/system/Framekunde.h"

#include "common/Cp1252.h"
#include "model/FieldText.h"
#include "model/OptionBlock.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/Memo.h"

#include <QFont>
#include <QLabel>

#include <algorithm>
#include <array>

namespace {

constexpr int HelpContextCustomer = 2;
constexpr int MemoTextIndex = 10;
// Tested against the customer name alone; the other texts may hold these characters.
constexpr const char* NameForbidden = "/:<>\\?|*\"";
constexpr const char* RemoteAllowed = "#*";

// The kind picks the key filter of an edit, and also whether it gets an exit check: Digits and
// DialDigits have one, Text has none.
enum class Input { Text, Digits, DialDigits };

// Control is a pointer to member, so the table can be a compile-time constant and still assign the
// named field of whichever page is being built.
struct CustomerEdit {
    Edit* TFrame_Kunde::*Control;
    const char* Name;
    std::size_t TextIndex; // of CustomerTexts
    int MaxLength;
    Input Kind;
};

// In store order.
constexpr std::array<CustomerEdit, TFrame_Kunde::EditCount> CustomerEdits{{
    {&TFrame_Kunde::EditKndName, "EditKndName", 0, 70, Input::Text},
    {&TFrame_Kunde::EditFirma, "EditFirma", 1, 70, Input::Text},
    {&TFrame_Kunde::EditStrasse, "EditStrasse", 2, 70, Input::Text},
    {&TFrame_Kunde::EditPlz, "EditPlz", 3, 5, Input::Digits},
    {&TFrame_Kunde::EditOrt, "EditOrt", 4, 50, Input::Text},
    {&TFrame_Kunde::EditFernzu, "EditFernzu", 5, 20, Input::DialDigits},
    {&TFrame_Kunde::EditTelNr, "EditTelNr", 6, 20, Input::Digits},
    {&TFrame_Kunde::EditFax, "EditFax", 7, 20, Input::Digits},
    {&TFrame_Kunde::EditHandy, "EditHandy", 8, 20, Input::Digits},
    {&TFrame_Kunde::EditEMail, "EditEMail", 9, 70, Input::Text},
    {&TFrame_Kunde::EditKndNr, "EditKndNr", 11, 12, Input::Digits},
    {&TFrame_Kunde::EditFernzu2, "EditFernzu2", 12, 20, Input::DialDigits},
}};

// Name is the object name and Key the text to look up. They differ for LabelKndNr, which shows the
// text LabelAnlNr.
struct LabelRow {
    QLabel* TFrame_Kunde::*Label;
    const char* Name;
    const char* Key;
    int Top;
};

constexpr LabelRow LabelRows[] = {
    {&TFrame_Kunde::LabelKndName, "LabelKndName", "LabelKndName", 60},
    {&TFrame_Kunde::LabelFirma, "LabelFirma", "LabelFirma", 88},
    {&TFrame_Kunde::LabelStrasse, "LabelStrasse", "LabelStrasse", 116},
    {&TFrame_Kunde::LabelPlz, "LabelPlz", "LabelPlz", 144},
    {&TFrame_Kunde::LabelOrt, "LabelOrt", "LabelOrt", 172},
    {&TFrame_Kunde::LabelTelNr, "LabelTelNr", "LabelTelNr", 210},
    {&TFrame_Kunde::LabelFax, "LabelFax", "LabelFax", 238},
    {&TFrame_Kunde::LabelHandy, "LabelHandy", "LabelHandy", 266},
    {&TFrame_Kunde::LabelEMail, "LabelEMail", "LabelEMail", 294},
    {&TFrame_Kunde::LabelKndNr, "LabelKndNr", "LabelAnlNr", 332},
    {&TFrame_Kunde::LabelFernzu, "LabelFernzu", "LabelFernzu", 360},
    {&TFrame_Kunde::LabelMemo, "LabelMemo", "LabelMemo", 398},
};

// Left, top and width of each edit, by its place in CustomerEdits.
constexpr int EditPlaces[TFrame_Kunde::EditCount][3] = {
    {150, 58, 360}, {150, 86, 360}, {150, 114, 360}, {150, 142, 60},  {150, 170, 360}, {150, 358, 175},
    {150, 208, 175}, {150, 236, 175}, {150, 264, 175}, {150, 292, 360}, {150, 330, 175}, {335, 358, 175},
};

// The record holds Windows-1252 bytes and the controls hold Unicode, so texts cross between them
// through this function and ToField, with UTF-8 as the step in between.
QString FromField(std::span<const char> field) {
    return QString::fromStdString(Cp1252ToUtf8(TextOf(field)));
}

void ToField(std::span<char> field, const QString& text) {
    SetText(field, Utf8ToCp1252(text.toStdString()));
}

} // namespace

TFrame_Kunde::TFrame_Kunde(QWidget* owner) : PageFrame(owner, "Kunde") {
    setObjectName("Frame_Kunde");
    resize(898, 600);
    MainForm->HelpContext = HelpContextCustomer;
    BuildControls();
    ApplyTexts();
    const int type = MainForm->WorkingImage.SystemTypeWords.ConfigType;
    // Hidden numbers are still loaded and stored unchanged.
    if (type == 7 || type == 9 || MainForm->Settings.AlarmBoxMode != 0) {
        // This needs the controls, so it follows BuildControls.
        HideRemoteAccess();
    }
    LoadPage();
}

TFrame_Kunde::~TFrame_Kunde() {
    // The pointer is cleared only while it still refers to this page; if another page has taken
    // its place, that registration stays.
    if (MainForm->CustomerPage == this) {
        MainForm->CustomerPage = nullptr;
    }
}

void TFrame_Kunde::BuildControls() {
    LabelKunde = NewControl<QLabel>(this, "LabelKunde");
    QFont font = LabelKunde->font();
    font.setBold(true);
    font.setPixelSize(20);
    LabelKunde->setFont(font);
    LabelKunde->setGeometry(16, 12, 400, 26);
    for (const LabelRow& row : LabelRows) {
        QLabel* label = NewControl<QLabel>(this, row.Name);
        label->setGeometry(16, row.Top, 130, 16);
        this->*row.Label = label;
    }
    // The index k ties three tables together: CustomerEdits, EditPlaces and edits_. A new edit
    // needs its row at the same place in both constant tables. It is not the text index, which
    // skips the memo's 10: k = 10 is EditKndNr with text 11.
    for (std::size_t k = 0; k < CustomerEdits.size(); ++k) {
        const CustomerEdit& entry = CustomerEdits[k];
        Edit* edit = NewControl<Edit>(this, entry.Name);
        edit->setGeometry(EditPlaces[k][0], EditPlaces[k][1], EditPlaces[k][2], 21);
        edit->setMaxLength(entry.MaxLength);
        edit->OnChange = [this](QWidget*) { EditKndNameChange(); };
        ControlEvents& events = Events(edit);
        switch (entry.Kind) {
        case Input::Text:
            events.OnKeyPress = [](QWidget*, QChar& key) { EditKndNameKeyPress(key); };
            break;
        case Input::Digits:
            events.OnKeyPress = [](QWidget*, QChar& key) { EditPlzKeyPress(key); };
            // The key filter sees single key presses, while the exit check gets the whole edit,
            // including text that came in by pasting. The edit is captured by value because the
            // local pointer is gone when the handler runs.
            events.OnExit = [this, edit](QWidget*) { EditFernzuExit(edit); };
            break;
        case Input::DialDigits:
            events.OnKeyPress = [](QWidget*, QChar& key) { EditFernzu2KeyPress(key); };
            events.OnExit = [this, edit](QWidget*) { EditFernzuExit(edit); };
            break;
        }
        this->*entry.Control = edit;
        edits_[k] = edit;
    }
    // The memo is not in the table, whose entries point to Edit members, so its building, loading
    // and storing are written out separately.
    KndMemo = NewControl<Memo>(this, "KndMemo");
    KndMemo->setGeometry(150, 396, 360, 90);
    KndMemo->SetMaxLength(140);
    KndMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KndMemo->OnChange = [this](QWidget*) { EditKndNameChange(); };
    Events(KndMemo).OnKeyPress = [](QWidget*, QChar& key) { EditKndNameKeyPress(key); };
}

void TFrame_Kunde::ApplyTexts() {
    LabelKunde->setText(Text("LabelKunde"));
    for (const LabelRow& row : LabelRows) {
        (this->*row.Label)->setText(Text(row.Key));
    }
}

void TFrame_Kunde::HideRemoteAccess() {
    LabelFernzu->hide();
    EditFernzu->hide();
    EditFernzu2->hide();
}

void TFrame_Kunde::LoadData() {
    const CustomerRecord& record = MainForm->WorkingOptionBlock.CustomerRecord;
    for (std::size_t k = 0; k < CustomerEdits.size(); ++k) {
        const QString text = FromField(CustomerText(record, CustomerEdits[k].TextIndex));
        // The limit is for typing: a longer stored text (an installation number) is kept whole.
        edits_[k]->setMaxLength(std::max(CustomerEdits[k].MaxLength, static_cast<int>(text.size())));
        // Setting the text comes after the limit because a QLineEdit cuts a text that exceeds its
        // limit. With a limit of 12, a stored text of 15 characters raises it to 15, while one of
        // 5 leaves it at 12. The next load starts again from the table's value.
        edits_[k]->setText(text);
    }
    KndMemo->SetText(FromField(CustomerText(record, MemoTextIndex)));
}

// The first failed test is reported and ends the check. The result of Refuse is handed on, and
// StoreData stops when it is false.
bool TFrame_Kunde::CheckNameAndEMail() {
    const QString name = EditKndName->text();
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return QString(NameForbidden).contains(c); })) {
        return Refuse(Text("Allg", "MsgCharError"));
    }
    const QString mail = EditEMail->text();
    if (mail.size() >= 2 && (!mail.contains('@') || !mail.contains('.'))) {
        return Refuse(Text("Allg", "MsgEMailError"));
    }
    return true;
}

void TFrame_Kunde::StoreData() {
    // An unchanged page skips these two tests, so a name or address that was loaded with such a
    // fault doesn't block leaving the page untouched. The semicolon test below applies in either
    // case.
    if (MainForm->Modified && !CheckNameAndEMail()) {
        return;
    }
    CustomerRecord& record = MainForm->WorkingOptionBlock.CustomerRecord;
    const QString memo = KndMemo->Text();
    for (std::size_t k = 0; k < CustomerEdits.size(); ++k) {
        const QString text = edits_[k]->text();
        if (text.contains(';') || memo.contains(';')) {
            Refuse(Text("Allg", "MsgKndSemikError"));
            return;
        }
        ToField(CustomerText(record, CustomerEdits[k].TextIndex), text);
    }
    ToField(CustomerText(record, MemoTextIndex), memo);
}

// A field that still has the focus has not been left, so its OnExit has not run for the latest
// input. This runs the same check for it by hand; text fields have no exit check and are passed
// over.
void TFrame_Kunde::RunExitValidators() {
    for (std::size_t k = 0; k < CustomerEdits.size(); ++k) {
        if (CustomerEdits[k].Kind != Input::Text && edits_[k]->hasFocus()) {
            EditFernzuExit(edits_[k]);
        }
    }
}

void TFrame_Kunde::EditKndNameChange() {
    MarkModified();
}

void TFrame_Kunde::EditKndNameKeyPress(QChar& key) {
    // The key comes by reference, and the handler drops it by replacing it with the null
    // character.
    if (key == ';') {
        key = QChar(0);
    }
}

void TFrame_Kunde::EditPlzKeyPress(QChar& key) {
    Global_Fkt::FilterKeyDigits(key);
}

void TFrame_Kunde::EditFernzu2KeyPress(QChar& key) {
    Global_Fkt::FilterKeyDialDigits(key);
}

void TFrame_Kunde::EditFernzuExit(Edit* sender) {
    if (ExitChecksSkipped()) {
        return;
    }
    // The two remote-access numbers may also hold "#" and "*"; the other number fields, such as
    // the postcode and telephone numbers, go through the digits check.
    if (sender == EditFernzu || sender == EditFernzu2) {
        MainForm->GlobalFkt->CheckDigitsOrAllowed(false, sender, nullptr, RemoteAllowed);
    } else {
        MainForm->GlobalFkt->CheckDigitsOnly(sender);
    }
}
