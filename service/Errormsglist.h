#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;
class TFrame_HlpDsk;

// The small message window of the service view: non-modal, on top of other windows. However it is
// closed, it tells its owner window once (WM_MSGDIALOGCLOSED, a direct call) before it hides; it lives
// on, hidden, until its owner is destroyed.
class TFormErrorMsgTxt : public QDialog {
public:
    TFormErrorMsgTxt(QWidget* owner, TFrame_HlpDsk* ownerWindow);

    QPushButton* Button1 = nullptr;
    QTextEdit* RichEditMsg = nullptr;

    // The text as a new line of RichEditMsg.
    void AddLine(const QString& text);

    void FormClose();
    void Button1Click();
    void RichEditMsgClick();

    void reject() override { close(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFrame_HlpDsk* ownerWindow_;
};
