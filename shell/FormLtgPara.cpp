/*
 * Edits the PSTN line parameters of the working configuration in a modal dialog. The Fields table
 * ties each input to its label, its word in PstnLineParams, its length limit and its default;
 * building, labelling, loading, storing and resetting all loop over it. The constructor copies the
 * words into the inputs, and nothing flows back until OK has checked them, stored them and started
 * the main window's save. A measured level can be typed in and taken over as the upper or lower
 * idle level.
 */
#include "shell/FormLtgPara.h"

#include "common/LanguageTexts.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "shell/PageFrame.h"
#include "widgets/ControlEvents.h"
#include "widgets/Controls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr const char* Section = "FormLtgPara";
// Counted from 1 like the Word column of Fields. This word has no input; it only decides which
// times can be edited.
constexpr int DialToneWord = 4;
constexpr int RingPulseLimit = 255;
constexpr int RowHeight = 24;

// Where a field stands: its column and row; group captions take a row of their own.
struct Place {
    const char* Name;
    int Column;
    int Row;
};
const Place Captions[] = {
    {"LabelSpgMessung", 0, 0}, {"LabelAllg", 0, 5}, {"LabelDelay", 1, 0}, {"LabelRufzeichen", 1, 4},
    {"LabelBesetzt", 1, 8},
};
const Place FieldPlaces[] = {
    {"EditPegelOffen", 0, 1},     {"EditRuheHigh", 0, 2},         {"EditRuheLow", 0, 3},
    {"EditRingPulseCnt", 0, 6},   {"EditRingPulsePause", 0, 7},   {"EditAmtHPause", 0, 8},
    {"EditTimeLtgBel", 1, 1},     {"EditTimeLtgBelHTon", 1, 2},   {"EditTimeDialedHTon", 1, 3},
    {"EditHTonFreeTime", 1, 5},   {"EditHTonFreeToleranz", 1, 6}, {"EditHTonFreeBelCnt", 1, 7},
    {"EditHTonBusyTime", 1, 9},   {"EditHTonBusyToleranz", 1, 10}, {"EditHTonBusyCnt", 1, 11},
};
// Left edge of each column in pixels, indexed by Place::Column.
constexpr int ColumnLeft[] = {10, 345};
constexpr int LabelWidth = 170;
constexpr int EditWidth = 55;

// The fields OK checks, in their order; EditAmtHPause may hold 0.
const char* const CheckedFields[] = {
    "EditRuheHigh",     "EditPegelOffen",       "EditTimeLtgBel",     "EditTimeLtgBelHTon", "EditTimeDialedHTon",
    "EditHTonFreeTime", "EditHTonFreeToleranz", "EditHTonFreeBelCnt", "EditHTonBusyTime",   "EditHTonBusyToleranz",
    "EditHTonBusyCnt",  "EditRuheLow",          "EditRingPulseCnt",   "EditRingPulsePause",
};

// Text that is empty, not a number or too large for an int counts as 0.
int Number(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Per row: input, label, word number counted from 1, most digits allowed, default. The words must
// stay in step with PstnLineParams; 4 and 5 have no input. The row order is also the order of
// edits_, but not the position on screen, which FieldPlaces gives.
const std::array<TFormLtgPara::Field, 15> TFormLtgPara::Fields = {{
    {"EditPegelOffen", "LabelPegelOffen", 1, 5, 1350},
    {"EditRuheHigh", "LabelRuheHigh", 2, 5, 2500},
    {"EditRuheLow", "LabelRuheLow", 3, 5, 500},
    {"EditRingPulseCnt", "LabelRingPulseCnt", 6, 3, 25},
    {"EditRingPulsePause", "LabelRingPulsePause", 7, 5, 1000},
    {"EditTimeLtgBel", "LabelTimeLtgBel", 8, 1, 1},
    {"EditTimeLtgBelHTon", "LabelTimeLtgBelHTon", 9, 1, 3},
    {"EditTimeDialedHTon", "LabelTimeDialedHTon", 10, 2, 15},
    {"EditAmtHPause", "LabelAmtHPause", 11, 2, 0},
    {"EditHTonFreeTime", "LabelHTonFreeTime", 12, 4, 5000},
    {"EditHTonFreeToleranz", "LabelHTonFreeToleranz", 13, 4, 300},
    {"EditHTonFreeBelCnt", "LabelHTonFreeBelCnt", 14, 1, 2},
    {"EditHTonBusyTime", "LabelHTonBusyTime", 15, 4, 600},
    {"EditHTonBusyToleranz", "LabelHTonBusyToleranz", 16, 4, 50},
    {"EditHTonBusyCnt", "LabelHTonBusyCnt", 17, 1, 4},
}};

TFormLtgPara::TFormLtgPara(TMainForm& main, QWidget* owner) : QDialog(owner), main_(main) {
    setObjectName("FormLtgPara");
    setModal(true);
    // Lives until the constructor ends and so spans the filling of the inputs below.
    const ChangeTrackingPause pause;
    main_.HelpContext = HelpContextOwn;
    // This order is needed: texts and values go to controls that BuildControls creates.
    BuildControls();
    ApplyTexts();
    LtgParaExchange(0);
    // With the dial tone word set, the two times that depend on the tone are open and the plain
    // EditTimeLtgBel is greyed out; with 0 it is the other way round. Greyed inputs are still
    // loaded, checked and stored.
    const bool dialTone = main_.WorkingImage.PstnLineParams.Word[DialToneWord - 1] != 0;
    for (const char* name : {"EditTimeLtgBel", "LabelTimeLtgBel"}) {
        findChild<QWidget*>(name)->setEnabled(!dialTone);
    }
    for (const char* name : {"EditTimeLtgBelHTon", "LabelTimeLtgBelHTon", "EditTimeDialedHTon", "LabelTimeDialedHTon"}) {
        findChild<QWidget*>(name)->setEnabled(dialTone);
    }
}

// The help context goes back to the fixed value 1, not to what it was before the dialog opened.
TFormLtgPara::~TFormLtgPara() { main_.HelpContext = 1; }

void TFormLtgPara::BuildControls() {
    // Turns a column and row into pixels: column 1, row 4 gives x 345 and y 10 + 4 * 24 = 106.
    const auto at = [](int column, int row) { return QPoint(ColumnLeft[column], 10 + row * RowHeight); };
    for (const Place& caption : Captions) {
        QLabel* label = NewControl<QLabel>(this, caption.Name);
        label->setGeometry(QRect(at(caption.Column, caption.Row), QSize(LabelWidth + EditWidth, 20)));
        label->setStyleSheet("font-weight: bold");
    }
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        const Field& field = Fields[i];
        // The result is dereferenced without a test, so each entry of Fields needs a FieldPlaces
        // row with the same name. A new field must be added to both tables.
        const Place& place =
            *std::find_if(std::begin(FieldPlaces), std::end(FieldPlaces),
                          [&field](const Place& p) { return std::string_view(p.Name) == field.Edit; });
        const QPoint origin = at(place.Column, place.Row);
        NewControl<QLabel>(this, field.Label)->setGeometry(origin.x() + 10, origin.y() + 2, LabelWidth - 10, 20);
        QLineEdit* edit = NewControl<QLineEdit>(this, field.Edit);
        edit->setGeometry(origin.x() + LabelWidth, origin.y(), EditWidth, 21);
        edit->setMaxLength(field.MaxLength);
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
        // Same index as in Fields; LtgParaExchange and ButtonDefaultClick rely on it.
        edits_[i] = edit;
    }
    // The three levels cannot be typed. They change through the defaults, and the two idle levels
    // also through ButtonGet.
    for (const char* level : {"EditPegelOffen", "EditRuheHigh", "EditRuheLow"}) {
        Edit(level)->setEnabled(false);
    }
    // Row 4 of the left column is left free in the tables for the measured level and its button.
    const QPoint measured = at(0, 4);
    LabelMesspegel = NewControl<QLabel>(this, "LabelMesspegel");
    LabelMesspegel->setGeometry(measured.x() + 10, measured.y() + 2, LabelWidth - 10, 20);
    EditMess = NewControl<QLineEdit>(this, "EditMess");
    EditMess->setGeometry(measured.x() + LabelWidth, measured.y(), EditWidth, 21);
    EditMess->setMaxLength(5);
    Global_Fkt::InstallKeyFilter(EditMess, Global_Fkt::KeyFilter::Digits);
    ButtonGet = NewControl<QPushButton>(this, "ButtonGet");
    ButtonGet->setGeometry(measured.x() + LabelWidth + EditWidth + 5, measured.y() - 2, 95, 25);
    // Starts disabled because the measured level is empty; EditMessChange enables it.
    ButtonGet->setEnabled(false);

    // Below the twelve rows: 10 + 12 * 24 + 10 = 308, which makes the dialog 345 pixels high.
    const int buttonsTop = 10 + 12 * RowHeight + 10;
    ButtonOK = NewControl<QPushButton>(this, "ButtonOK");
    ButtonAbb = NewControl<QPushButton>(this, "ButtonAbb");
    ButtonDefault = NewControl<QPushButton>(this, "ButtonDefault");
    ButtonOK->setGeometry(10, buttonsTop, 100, 27);
    ButtonDefault->setGeometry(120, buttonsTop, 100, 27);
    ButtonAbb->setGeometry(470, buttonsTop, 100, 27);
    ButtonOK->setDefault(true);
    setFixedSize(580, buttonsTop + 37);

    connect(ButtonOK, &QPushButton::clicked, this, &TFormLtgPara::ButtonOKClick);
    connect(ButtonAbb, &QPushButton::clicked, this, &TFormLtgPara::ButtonAbbClick);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormLtgPara::ButtonDefaultClick);
    connect(ButtonGet, &QPushButton::clicked, this, &TFormLtgPara::ButtonGetClick);
    connect(EditMess, &QLineEdit::textChanged, this, &TFormLtgPara::EditMessChange);
    // The limit is applied on leaving the input, so the user is not interrupted while typing.
    ControlEvents::Of(Edit("EditRingPulseCnt")).OnExit = [this](QWidget*) { EditRingPulseCntExit(); };
}

void TFormLtgPara::ApplyTexts() {
    const LanguageTexts texts(main_.LanguageFilePath());
    // The last argument stands in for a text that the language file does not supply.
    const auto text = [&texts](const char* key) { return LangText(texts, Section, key, "**"); };
    setWindowTitle(text("LtgParaName"));
    errorStr_ = text("ErrorStr");
    for (QPushButton* button : {ButtonOK, ButtonAbb, ButtonDefault, ButtonGet}) {
        // The buttons' object names serve as their language keys, so renaming a button also
        // changes the text it looks up.
        button->setText(text(button->objectName().toLatin1().constData()));
    }
    for (const Place& caption : Captions) {
        findChild<QLabel*>(caption.Name)->setText(text(caption.Name));
    }
    for (const Field& field : Fields) {
        findChild<QLabel*>(field.Label)->setText(text(field.Label));
    }
    LabelMesspegel->setText(text("LabelMesspegel"));
}

// findChild gives null for an unknown name and the callers do not test for it, so names must match
// those used in BuildControls.
QLineEdit* TFormLtgPara::Edit(const char* name) const { return findChild<QLineEdit*>(name); }

// Direction 0 loads the words into the inputs, any other value stores them. The tables count words
// from 1, so EditAmtHPause with word 11 uses element 10.
void TFormLtgPara::LtgParaExchange(int direction) {
    auto& words = main_.WorkingImage.PstnLineParams.Word;
    // A lock blocks storing only; loading still works, so a locked configuration can be viewed.
    if (direction == 1 && main_.WorkingOptionBlock.LockState != 0) {
        return;
    }
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        auto& word = words[Fields[i].Word - 1];
        if (direction == 0) {
            edits_[i]->setText(QString::number(word));
        } else {
            word = Number(edits_[i]->text());
        }
    }
}

// True when all fifteen inputs hold something and those in CheckedFields are not "0".
// EditAmtHPause is tested apart because 0 is allowed there, but an empty text is not.
bool TFormLtgPara::FieldsPass() const {
    if (Edit("EditAmtHPause")->text().isEmpty()) {
        return false;
    }
    return std::none_of(std::begin(CheckedFields), std::end(CheckedFields), [this](const char* name) {
        const QString text = Edit(name)->text();
        return text.isEmpty() || text == "0";
    });
}

// A failed check leaves the dialog open with the working configuration untouched.
void TFormLtgPara::ButtonOKClick() {
    if (!FieldsPass()) {
        Dialogs::Message(this, errorStr_, windowTitle(), MsgButtons::Plain, MsgIcon::None);
        return;
    }
    // A measured level that was typed but not yet taken over is applied as if ButtonGet had been
    // pressed. This must come before storing, or the level would be missing from the saved words.
    if (!EditMess->text().isEmpty() && EditMess->text() != "0") {
        ButtonGetClick();
    }
    LtgParaExchange(1);
    // Marked even in a locked configuration, which saves all the same; a cancelled save leaves Save on.
    main_.Modified = true;
    main_.BitBtnSpeichern->setEnabled(true);
    main_.BitBtnSpeichernClick(nullptr);
    accept();
}

void TFormLtgPara::ButtonAbbClick() { reject(); }

// Fills in the inputs only; the configuration keeps its values until OK, so Cancel still undoes
// this. The measured level is cleared so that OK does not apply it over the defaults.
void TFormLtgPara::ButtonDefaultClick() {
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        edits_[i]->setText(QString::number(Fields[i].Default));
    }
    EditMess->clear();
}

// The open level decides which idle level the measurement replaces. With 1350 open, 2000 goes to
// EditRuheHigh and 400 to EditRuheLow, while exactly 1350 changes nothing.
void TFormLtgPara::ButtonGetClick() {
    const int measured = Number(EditMess->text());
    const int open = Number(Edit("EditPegelOffen")->text());
    if (measured > open) {
        Edit("EditRuheHigh")->setText(EditMess->text());
    } else if (measured < open) {
        Edit("EditRuheLow")->setText(EditMess->text());
    }
}

// Empty input and 0 are no measurement, so the button stays off for both.
void TFormLtgPara::EditMessChange() { ButtonGet->setEnabled(Number(EditMess->text()) != 0); }

// Three digits allow up to 999; anything above 255 becomes 255, so 300 is replaced and 255 stays.
void TFormLtgPara::EditRingPulseCntExit() {
    QLineEdit* count = Edit("EditRingPulseCnt");
    if (Number(count->text()) > RingPulseLimit) {
        count->setText(QString::number(RingPulseLimit));
    }
}

bool TFormLtgPara::FormHelp() {
    main_.MenuHilfeHelpClick();
    return true;
}

bool TFormLtgPara::event(QEvent* event) {
    // Handled ahead of QDialog so that F1 opens the main window's help from whichever input passes
    // the key on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        return FormHelp();
    }
    return QDialog::event(event);
}
