/*
 * Builds a small message window with a read-only text and one button, and makes closing it
 * observable for its owner. The constructor needs MainForm with its language file and host window.
 * Keyboard focus is kept on the button, and closing by button or title bar passes through
 * closeEvent, which sends the signal.
 */
#include "pages/targets/Msgcheckcfgbeforstore.h"

#include "common/LanguageTexts.h"
#include "shell/LanguageText.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextEdit>

TFormCheckCfgBeforStore::TFormCheckCfgBeforStore(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName("FormCheckCfgBeforStore");
    setModal(false);
    // The user goes on correcting the page while the list stays on top.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(524, 192);
    const LanguageTexts texts(MainForm->LanguageFilePath());
    setWindowTitle(LangText(texts, "MsgDlg", "FormName"));

    RichEditMsg = NewControl<QTextEdit>(this, "RichEditMsg");
    RichEditMsg->setGeometry(6, 24, 510, 121);
    RichEditMsg->setReadOnly(true);
    RichEditMsg->setFrameShape(QFrame::NoFrame);
    // The text takes no focus, and a click on it hands the focus to Button1, so Enter goes on
    // closing the window.
    RichEditMsg->setFocusPolicy(Qt::NoFocus);
    RichEditMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = RichEditMsg->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    RichEditMsg->setPalette(palette);
    QFont bold = RichEditMsg->font();
    bold.setBold(true);
    RichEditMsg->setFont(bold);
    // In a QTextEdit mouse clicks arrive at the viewport, so the handler is attached there.
    Events(RichEditMsg->viewport()).OnClick = [this](QWidget*) { RichEditMsgClick(); };

    Button1 = NewControl<QPushButton>(this, "Button1", "Schließen");
    Button1->setGeometry(190, 159, 150, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    const QRect main = MainForm->HostWindow()->geometry();
    // Needs the fixed size set above: the window's own centre is (261, 95), so a host centre of
    // (800, 500) gives the position (539, 405).
    move(main.center() - rect().center());
}

void TFormCheckCfgBeforStore::Button1Click() {
    close();
}

void TFormCheckCfgBeforStore::RichEditMsgClick() {
    Button1->setFocus();
}

void TFormCheckCfgBeforStore::closeEvent(QCloseEvent* event) {
    emit MsgDialogClosed(0, QString());
    QDialog::closeEvent(event);
}

void TFormCheckCfgBeforStore::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
