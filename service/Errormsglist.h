#pragma once

#include <QDialog>

class QPushButton;
class QTextEdit;

// The window a message window tells of its closing, and where it reads its texts.
class MessageWindowOwner {
public:
    virtual ~MessageWindowOwner() = default;
    virtual void WindowMessage(int message, int wParam, const QString& lParam) = 0;
    virtual QString LanguageFile() const = 0;
};

// The small message window of the service view: non-modal, on top of other windows. However it is
// closed, it tells its owner window once (WM_MSGDIALOGCLOSED, a direct call) before it hides; it lives
// on, hidden, until its owner is destroyed.
class TFormErrorMsgTxt : public QDialog {
public:
    static constexpr int WM_MSGDIALOGCLOSED = 1432;

    TFormErrorMsgTxt(QWidget* owner, MessageWindowOwner& ownerWindow);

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
    MessageWindowOwner& ownerWindow_;
};
