/*
 * A modal dialog that offers up to two ways with a number each and starts a call on the chosen
 * one, or shows a password field in service centre mode. The constructor settles the layout once,
 * from ServiceCenterMode and the two availability values. The call button checks the number, hands
 * it to the link host as a session command and only then accepts; cancelling clears the text field
 * and rejects.
 */
#include "link/forms/Formhelp.h"

#include "link/forms/LinkDialogs.h"
#include "link/forms/LinkWindowHost.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/LanguageText.h"
#include "widgets/Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Only this exact value enables a way; any other number disables it.
constexpr int Available = 1;

} // namespace

TFormHelp::TFormHelp(QWidget* owner, const QString& firstPath, int firstAvailable, const QString& secondPath,
                     int secondAvailable)
    : QDialog(owner) {
    setObjectName("FormHelp");
    setModal(true);
    resize(340, 200);
    LabelWeg = NewControl<QLabel>(this, "LabelWeg");
    LabelNb = NewControl<QLabel>(this, "LabelNb");
    RadioButtonWeg1 = NewControl<QRadioButton>(this, "RadioButtonWeg1");
    EditWay1 = NewControl<QLineEdit>(this, "EditWay1");
    RadioButtonWeg2 = NewControl<QRadioButton>(this, "RadioButtonWeg2");
    EditWay2 = NewControl<QLineEdit>(this, "EditWay2");
    LabelIdent = NewControl<QLabel>(this, "LabelIdent");
    EditStr = NewControl<QLineEdit>(this, "EditStr");
    ButtonCall = NewControl<QPushButton>(this, "ButtonCall");
    ButtonAbb = NewControl<QPushButton>(this, "ButtonAbb");
    LabelWeg->setGeometry(12, 12, 150, 16);
    LabelNb->setGeometry(170, 12, 160, 16);
    RadioButtonWeg1->setGeometry(12, 36, 150, 20);
    EditWay1->setGeometry(170, 35, 160, 22);
    RadioButtonWeg2->setGeometry(12, 66, 150, 20);
    EditWay2->setGeometry(170, 65, 160, 22);
    LabelIdent->setGeometry(12, 104, 150, 16);
    EditStr->setGeometry(170, 101, 160, 22);
    ButtonCall->setGeometry(154, 160, 84, 27);
    ButtonAbb->setGeometry(246, 160, 84, 27);

    const LanguageTexts texts(MainForm->LanguageFilePath());
    const auto text = [&](const char* key) { return LangText(texts, "FormHelp", key); };
    setWindowTitle(text("FormName"));
    // Kept in a member because the language texts are local to the constructor, while
    // ButtonCallClick needs this message later.
    msgNoRufNb_ = text("MsgNoRufNb");
    LabelWeg->setText(text("LabelWeg"));
    LabelIdent->setText(text("LabelIdent"));
    LabelNb->setText(text("LabelNb"));
    ButtonAbb->setText(text("ButtonAbb"));

    if (MainForm->ServiceCenterMode) {
        LabelWeg->setText(firstPath);
        RadioButtonWeg1->setVisible(false);
        RadioButtonWeg2->setVisible(false);
        LabelIdent->setText(text("LabelPwd"));
        EditStr->setVisible(true);
        EditStr->setEchoMode(QLineEdit::Password);
        ButtonCall->setText(text("ButtonLogin"));
    } else {
        ButtonCall->setText(text("ButtonCall"));
        EditStr->setVisible(false);
        RadioButtonWeg1->setText(firstPath);
        RadioButtonWeg2->setText(secondPath);
        const bool first = firstAvailable == Available;
        const bool second = secondAvailable == Available;
        RadioButtonWeg1->setEnabled(first);
        EditWay1->setEnabled(first);
        RadioButtonWeg2->setEnabled(second);
        EditWay2->setEnabled(second);
        // The first way is preferred. With availability 0 and 1 the second is preselected, with 1
        // and 1 the first, and with 0 and 0 neither.
        RadioButtonWeg1->setChecked(first);
        RadioButtonWeg2->setChecked(second && !first);
    }
    EditWay1->setVisible(!MainForm->ServiceCenterMode);
    EditWay2->setVisible(!MainForm->ServiceCenterMode);
    LabelNb->setVisible(!MainForm->ServiceCenterMode);

    connect(ButtonCall, &QPushButton::clicked, this, &TFormHelp::ButtonCallClick);
    connect(ButtonAbb, &QPushButton::clicked, this, &TFormHelp::ButtonAbbClick);
    InstallManualKey(this);
}

// With no way selected the click has no effect. The dialog stays open after a refused number, so
// the user can correct it.
void TFormHelp::ButtonCallClick() {
    const bool second = RadioButtonWeg2->isChecked();
    if (!second && !RadioButtonWeg1->isChecked()) {
        return;
    }
    const QString number = (second ? EditWay2 : EditWay1)->text();
    // A missing language text and a plain "0" count as no number, just like an empty field.
    if (number.isEmpty() || number == LanguageTexts::Missing || number == "0") {
        Dialogs::ShowMessage(msgNoRufNb_);
        return;
    }
    // The second argument is the index of the way, 0 for the first and 1 for the second. The
    // command goes out before accept(), so it has been issued when the dialog reports success.
    LinkHost().SessionCommand(HelpCallAction, second ? 1 : 0, HelpCallFlag, {number});
    accept();
}

void TFormHelp::ButtonAbbClick() {
    // Removes typed text, which may be a password, from the field before the dialog closes.
    EditStr->clear();
    reject();
}
