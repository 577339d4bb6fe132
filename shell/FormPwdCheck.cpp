/*
 * Runs one modal prompt whose shape and outcome come from a single row of a mode table. The
 * constructor picks the row, BuildLayout arranges the fields from it, and OK validates by the
 * row's field kind. OK then stores a key block in the main window, sends the service action, or
 * just leaves the entry in EditPwd. Closing ends in done, which reads ok_ to tell a confirmed
 * entry from an abandoned one, so ok_ has to be set before the dialog is accepted.
 */
#include "shell/FormPwdCheck.h"

#include "common/LanguageTexts.h"
#include "link/crypto/KeyFileCipher.h"
#include "platform/dialogs/DialogOwner.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "widgets/Controls.h"
#include "widgets/MaskEdit.h"
#include "platform/dialogs/TitleFit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr const char* Section = "FormPwdCheck";
constexpr const char* HexDigits = "0123456789ABCDEFabcdef";
constexpr int PasswordLimit = 19;
constexpr int NumberLimit = 5;
constexpr int NarrowWidth = 206;
constexpr int KeyWidth = 400;
constexpr int ActionPassword = 5;
constexpr int KeyNumberFirst = 1;
constexpr int KeyNumberLast = 65534;

enum class Field { Password, KeyFilePassword, AesKey, BsiKey, KeyNumber };

// Empty or non-numeric text yields the caller's fallback: 99 for an unreadable mode, which no
// table row carries, and 0 for a key number, which the range check refuses.
int NumberOf(const QString& text, int otherwise) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : otherwise;
}

} // namespace

struct TFormPwd_Check::ModeRow {
    int Mode;
    Field Kind;
    const char* CaptionKey;
    const char* LabelKey;
    const char* KeyLabelKey; // the key field's label, or none
    bool Sends;              // OK sends the service action
    bool CancelSetsResult; // closing without OK leaves LastResult 5
    // Hex digits of the key, in multiples of 8 because mask and length are built from groups of 8:
    // 32 digits are 16 bytes, 40 are 20.
    int KeyDigits;
};

// Modes not listed here, such as 11 or 13, end up with OtherMode. A row of kind AesKey or BsiKey
// needs a KeyLabelKey, since BuildLayout looks that text up for them.
static const TFormPwd_Check::ModeRow ModeTable[] = {
    {2, Field::Password, "FormPwdName", "LabelPwdCheck", nullptr, true, false, 0},
    {3, Field::Password, "FormPwdName", "LabelPwdCheck", nullptr, true, false, 0},
    {4, Field::Password, "FormPwdName", "LabelPwdCheck", nullptr, true, false, 0},
    {5, Field::Password, "FormPwdName", "LabelPwdCheck", nullptr, true, true, 0},
    {6, Field::Password, "FormPwdName", "LabelPwdCheck", nullptr, true, true, 0},
    {7, Field::Password, "FormPwdName", "LabelPwdCheck", nullptr, true, true, 0},
    {8, Field::Password, "FormPwdName", "LabelPwdCheck", nullptr, true, false, 0},
    {9, Field::Password, "FormPwdName", "LabelPwdCheck", nullptr, true, false, 0},
    {10, Field::Password, "FormPwdName", "LabelPwdCheck", nullptr, true, false, 0},
    {12, Field::KeyFilePassword, "FormPwdNameBSI", "FormPwdNameBSI", nullptr, false, true, 0},
    {16, Field::AesKey, "FormKeyName", "LabelKeyNb", "LabelKey", false, true, 32},
    {17, Field::BsiKey, "FormKeyName", "LabelKeyNb", "LabelKey", false, true, 40},
    {18, Field::KeyNumber, "FormKeyName", "LabelKeyNb", nullptr, false, true, 0},
};

// A mode outside the table: the password layout, nothing sent.
static const TFormPwd_Check::ModeRow OtherMode = {99, Field::Password, "FormPwdName", "LabelPwdCheck", nullptr,
                                                  false, false, 0};

TFormPwd_Check::TFormPwd_Check(TMainForm& main, QWidget* owner, const QString& mode, const QString& number,
                               const QString& text1, const QString& text2)
    : QDialog(owner), main_(main), mode_(NumberOf(mode, 99)), number_(NumberOf(number, 99)), text1_(text1),
      text2_(text2) {
    setObjectName("FormPwd_Check");
    setModal(true);
    // Above a shown transfer window or service center; its owner stays the caller's, which outlives it.
    DialogOwner::KeepAbove(this, owner);
    // Set first, so that row_ points to a usable row even when no table entry matches.
    row_ = &OtherMode;
    for (const ModeRow& entry : ModeTable) {
        if (entry.Mode == mode_) {
            row_ = &entry;
        }
    }
    BuildLayout(*row_);
    if (row_->Kind == Field::KeyNumber) {
        EditPwd->SetText(number);
    }
    main_.HelpContext = HelpContextOwn;
}

TFormPwd_Check::~TFormPwd_Check() = default;

void TFormPwd_Check::BuildLayout(const ModeRow& row) {
    const LanguageTexts texts(main_.LanguageFilePath());
    const auto text = [&texts](const char* key) { return LangText(texts, Section, key, "**"); };
    setWindowTitle(text(row.CaptionKey));
    // The index is the meaning: 0 for a character that isn't a hex digit, 1 for the key number, 2
    // for the key's length.
    messages_ = {text("MsgKeyCodeError"), text("MsgKeyNbError"), text("MsgKeyError")};

    const auto label = [this](const char* name, int top) {
        auto* l = NewControl<QLabel>(this, name);
        l->move(10, top);
        return l;
    };
    const auto edit = [this](const char* name, int top) {
        auto* e = NewControl<MaskEdit>(this, name);
        e->setGeometry(10, top, 181, 21);
        return e;
    };
    LabelPwdCheck = label("LabelPwdCheck", 8);
    EditPwd = edit("EditPwd", 26);
    LabelPwdCheck1 = label("LabelPwdCheck1", 56);
    EditPwd1 = edit("EditPwd1", 74);
    LabelPwdCheck2 = label("LabelPwdCheck2", 104);
    EditPwd2 = edit("EditPwd2", 122);
    LabelPwdCheck2->hide();
    EditPwd2->hide();
    LabelPwdCheck->setText(text(row.LabelKey));
    LabelPwdCheck->adjustSize();

    const bool key = row.Kind == Field::AesKey || row.Kind == Field::BsiKey;
    LabelPwdCheck1->setVisible(key);
    EditPwd1->setVisible(key);
    if (key) {
        LabelPwdCheck1->setText(text(row.KeyLabelKey));
        LabelPwdCheck1->adjustSize();
        EditPwd1->SetEditMask(KeyMask());
        // Counts the separators too: 32 digits make 4 groups with 3 pairs of dashes, 32 + 2 * 3 =
        // 38; 40 digits give 40 + 2 * 4 = 48.
        EditPwd1->setMaxLength(row.KeyDigits + 2 * (row.KeyDigits / 8 - 1));
        EditPwd1->setGeometry(10, 74, KeyWidth - 20, 21);
        EditPwd1->installEventFilter(this);
        Global_Fkt::InstallKeyFilter(EditPwd1, Global_Fkt::KeyFilter::Hex);
    }
    if (row.Kind == Field::Password || row.Kind == Field::KeyFilePassword) {
        EditPwd->setEchoMode(QLineEdit::Password);
        EditPwd->setMaxLength(PasswordLimit);
    } else {
        // Five digits are enough for the largest number, 65534, though they still admit 65535 to
        // 99999, which CheckKeyNumber refuses.
        EditPwd->setMaxLength(NumberLimit);
        EditPwd->resize(40, EditPwd->height());
        Global_Fkt::InstallKeyFilter(EditPwd, Global_Fkt::KeyFilter::Digits);
    }

    const int buttonsTop = key ? 106 : 58;
    ButtonOk = NewControl<QPushButton>(this, "ButtonOk");
    ButtonOk->setText(LangText(texts, Section, "ButtonOK", "**"));
    ButtonOk->setDefault(true);
    ButtonAbb = NewControl<QPushButton>(this, "ButtonAbb");
    ButtonAbb->setText(LangText(texts, Section, "ButtonAbb", "**"));
    ButtonAbb->setVisible(row.Kind != Field::KeyNumber);
    const int width = key ? KeyWidth : NarrowWidth;
    ButtonOk->setGeometry(10, buttonsTop, 85, 25);
    ButtonAbb->setGeometry(width - 95, buttonsTop, 85, 25);
    setFixedSize(width, buttonsTop + 35);
    TitleFit::Widen(*this);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormPwd_Check::ButtonOkClick);
    connect(ButtonAbb, &QPushButton::clicked, this, &TFormPwd_Check::ButtonAbbClick);
}

// For 32 digits this gives four groups of eight c joined by two dashes. CheckKey compares the
// field's text with the bare digit count and refuses dashes, so the separators must stay out of
// Text().
QString TFormPwd_Check::KeyMask() const {
    QStringList groups;
    for (int i = 0; i < row_->KeyDigits / 8; ++i) {
        groups << "cccccccc";
    }
    return groups.join("--") + ";0; ";
}

// The number goes first, low byte before high: 258 gives 2, 1. The 16 key bytes follow in text
// order, each XORed with the mask, which fills 2 + 16 = 18 bytes.
std::array<std::uint8_t, 18> TFormPwd_Check::AesKeyBlock(int keyNumber, const QString& hexKey) {
    std::array<std::uint8_t, 18> block{};
    block[0] = static_cast<std::uint8_t>(keyNumber & 0xFF);
    block[1] = static_cast<std::uint8_t>((keyNumber >> 8) & 0xFF);
    for (int k = 0; k < 16; ++k) {
        block[2 + k] = Global_Fkt::HexTextToByte(hexKey.mid(2 * k, 2)) ^ KeyFileCipher::KeyByteMask;
    }
    return block;
}

// Bytes 0 and 1 stay zero, the number takes 2 and 3, and five words fill 4 to 23. Each word is
// read from 8 hex digits, masked, then stored low byte first, so without the mask 01020304 would
// be laid down as 04 03 02 01.
std::array<std::uint8_t, 24> TFormPwd_Check::BsiKeyBlock(int keyNumber, const QString& hexKey) {
    std::array<std::uint8_t, 24> block{};
    block[2] = static_cast<std::uint8_t>(keyNumber & 0xFF);
    block[3] = static_cast<std::uint8_t>((keyNumber >> 8) & 0xFF);
    for (int k = 0; k < 5; ++k) {
        const std::uint32_t word = hexKey.mid(8 * k, 8).toUInt(nullptr, 16) ^ KeyFileCipher::KeyWordMask;
        for (int b = 0; b < 4; ++b) {
            block[4 + 4 * k + b] = static_cast<std::uint8_t>(word >> (8 * b));
        }
    }
    return block;
}

void TFormPwd_Check::Refuse(const QString& text, MaskEdit* focus) {
    Dialogs::Message(this, text, windowTitle(), MsgButtons::Plain, MsgIcon::None);
    focus->setFocus();
}

// An empty field counts as 0 and so fails the lower bound.
bool TFormPwd_Check::CheckKeyNumber() {
    const int number = NumberOf(EditPwd->Text(), 0);
    if (number < KeyNumberFirst || number > KeyNumberLast) {
        Refuse(messages_[1] + " (1-65534)", EditPwd);
        return false;
    }
    return true;
}

// Checks characters, key number and length in that order and stops at the first failure, so the
// user sees one message at a time. An empty key passes the loop and is refused by the length test,
// whose message shows the count, here 0.
bool TFormPwd_Check::CheckKey() {
    const QString key = EditPwd1->Text();
    for (const QChar c : key) {
        if (!QString(HexDigits).contains(c)) {
            Refuse(messages_[0], EditPwd1);
            return false;
        }
    }
    if (!CheckKeyNumber()) {
        return false;
    }
    if (key.size() != row_->KeyDigits || key.contains(' ')) {
        Refuse(messages_[2] + " (" + QString::number(key.size()) + ")", EditPwd1);
        return false;
    }
    return true;
}

void TFormPwd_Check::ButtonOkClick() {
    switch (row_->Kind) {
    case Field::AesKey:
    case Field::BsiKey: {
        if (!CheckKey()) {
            return;
        }
        const int number = NumberOf(EditPwd->Text(), 0);
        if (row_->Kind == Field::AesKey) {
            main_.ShortKeyArea = AesKeyBlock(number, EditPwd1->Text());
        } else {
            main_.TransmissionKeyArea = BsiKeyBlock(number, EditPwd1->Text());
        }
        break;
    }
    case Field::KeyNumber:
        if (!CheckKeyNumber()) {
            return;
        }
        break;
    case Field::Password:
        if (row_->Sends) {
            // The entry is passed on scrambled, together with the mode, the number and both texts
            // from the constructor. OtherMode skips this and only closes.
            main_.SessionCommand(ActionPassword, mode_, number_,
                                 {Global_Fkt::ScrambleText(EditPwd->Text()), text1_, text2_, {}, {}});
        }
        break;
    case Field::KeyFilePassword:
        break;
    }
    // accept() runs done, which would wipe EditPwd and could report a cancelled result if this
    // were still false.
    ok_ = true;
    accept();
}

void TFormPwd_Check::ButtonAbbClick() {
    EditPwd->SetText({});
    reject();
}

void TFormPwd_Check::EditPwd1Click() {
    // A click into an empty key field applies the mask again and puts the cursor at the first
    // digit; a partly typed key keeps its cursor.
    if (EditPwd1->Text().isEmpty()) {
        EditPwd1->SetEditMask(KeyMask());
        EditPwd1->setCursorPosition(0);
    }
}

bool TFormPwd_Check::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditPwd1 && event->type() == QEvent::MouseButtonRelease) {
        EditPwd1Click();
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormPwd_Check::FormHelp() {
    main_.MenuHilfeHelpClick();
    return true;
}

bool TFormPwd_Check::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        return FormHelp();
    }
    return QDialog::event(event);
}

// Every way of closing goes through here: Cancel and the close box leave the outcome.
void TFormPwd_Check::done(int result) {
    if (!ok_) {
        // Only some modes report the cancel to the caller; in the others LastResult keeps its
        // earlier value.
        if (row_->CancelSetsResult) {
            main_.LastResult = CancelledResult;
        }
        EditPwd->SetText({});
    }
    main_.HelpContext = 1;
    QDialog::done(result);
}
