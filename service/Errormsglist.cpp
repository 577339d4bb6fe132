/*
 * Builds a small message dialog of fixed size and reports its closing to a MessageWindowOwner.
 * Text arrives line by line through AddLine; the button, Escape and the title bar's close box all
 * end in closeEvent, which informs the owner through FormClose. The remaining handlers keep the
 * focus on the button, so that Enter closes the window.
 */
#include "service/Errormsglist.h"

#include "common/LanguageTexts.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTextEdit>

TFormErrorMsgTxt::TFormErrorMsgTxt(QWidget* owner, MessageWindowOwner& ownerWindow)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint),
      ownerWindow_(ownerWindow) {
    setObjectName("FormErrorMsgTxt");
    setModal(false);
    setFixedSize(478, 149);
    setWindowTitle("FormErrorMsgTxt");
    RichEditMsg = new QTextEdit(this);
    RichEditMsg->setObjectName("RichEditMsg");
    RichEditMsg->setGeometry(16, 24, 449, 86);
    RichEditMsg->setFrameShape(QFrame::NoFrame);
    RichEditMsg->setReadOnly(true);
    RichEditMsg->setFocusPolicy(Qt::NoFocus);
    RichEditMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEditMsg->viewport()->setAutoFillBackground(false);
    QFont bold = RichEditMsg->font();
    bold.setBold(true);
    RichEditMsg->setFont(bold);
    // Mouse presses on a text view go to its viewport, so the filter has to sit there and not on
    // RichEditMsg itself.
    RichEditMsg->viewport()->installEventFilter(this);
    Button1 = new QPushButton("Schlie\u00dfen", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(164, 116, 146, 25);
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    const LanguageTexts texts(ownerWindow_.LanguageFile().toStdString());
    // The view's own title: the text of [MsgDlg] FormName is the title of the check before saving.
    setWindowTitle(QString::fromStdString(texts.Text("HlpDsk", "LabelHlpDsk")));
}

void TFormErrorMsgTxt::AddLine(const QString& text) {
    RichEditMsg->append(text);
    // The alignment applies to the current paragraph and not to the whole document, so it is set
    // again with each line.
    RichEditMsg->setAlignment(Qt::AlignCenter);
}

void TFormErrorMsgTxt::FormClose() {
    ownerWindow_.WindowMessage(WM_MSGDIALOGCLOSED, 0, QString());
}

void TFormErrorMsgTxt::Button1Click() {
    close();
}

void TFormErrorMsgTxt::RichEditMsgClick() {
    Button1->setFocus();
}

void TFormErrorMsgTxt::showEvent(QShowEvent* event) {
    // Centres on the parent's window: for one of 1000 x 700 at (100, 100) the centre is (599,
    // 449), the dialog's own (238, 74), so it moves to (361, 375). Without a parent the position
    // is not set here.
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        move(main->geometry().center() - rect().center());
    }
    QDialog::showEvent(event);
    Button1->setFocus();
}

void TFormErrorMsgTxt::closeEvent(QCloseEvent* event) {
    // The window is still visible during the close event that hides it, so the owner is told then;
    // a further close of the hidden window stays silent. The base closeEvent is left out because
    // it calls reject, which here leads back to close.
    if (isVisible()) {
        FormClose();
    }
    event->accept();
}

bool TFormErrorMsgTxt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RichEditMsg->viewport() && event->type() == QEvent::MouseButtonPress) {
        RichEditMsgClick();
    }
    return QDialog::eventFilter(watched, event);
}
