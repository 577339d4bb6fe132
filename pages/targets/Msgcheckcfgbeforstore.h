#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

// A small window on top of the program that lists the problems a page found when it stored its
// input. The owner fills it; closing it hides it and tells the owner through MsgDialogClosed.
class TFormCheckCfgBeforStore : public QDialog {
    Q_OBJECT

public:
    explicit TFormCheckCfgBeforStore(QWidget* owner);

    void Button1Click();
    void RichEditMsgClick();

    QTextEdit* RichEditMsg = nullptr;
    QPushButton* Button1 = nullptr;

signals:
    // Sent once for every close (button, Enter, system menu), before the window hides; the text is
    // empty, as for every non-modal message window of the program.
    void MsgDialogClosed(int code, const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape would hide the window past closeEvent: it has no cancel button, so the key does nothing.
    void keyPressEvent(QKeyEvent* event) override;
};
