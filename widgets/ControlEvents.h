#pragma once

#include <QChar>
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// The focus, mouse and key events of one control, with the rules the pages rely on:
// - OnEnter and OnExit fire for focus moves inside the window only. Deactivating the window, a
//   popup, a message box shown from an exit handler, or destroying the control neither exits nor
//   re-enters a control, and enter and exit always alternate. A control enters only after the
//   exit handler of the one left has returned.
// - OnKeyPress receives the key's character by reference; a handler sets it to 0 to drop the key
//   or to another character to replace it. Backspace, Return, Escape and Ctrl+letter arrive as
//   their control codes (Ctrl+C 3, Ctrl+V 22); keys without a character do not arrive.
// - OnKeyDown and OnKeyUp receive the key code (KeyCodes.h) by reference; 0 drops the key.
// - OnClick fires on a left-button click inside the control.
// - ExitCheck (set by the control itself) runs before OnExit and can refuse the exit.
class ControlEvents : public QObject {
public:
    using Handler = std::function<void(QWidget* sender)>;
    using KeyPressHandler = std::function<void(QWidget* sender, QChar& key)>;
    using KeyDownHandler = std::function<void(QWidget* sender, int& key, Qt::KeyboardModifiers shift)>;

    // The events of `control`, created on first use and owned by it.
    static ControlEvents& Of(QWidget* control);

    Handler OnEnter;
    Handler OnExit;
    Handler OnMouseEnter;
    Handler OnMouseLeave;
    Handler OnClick;
    KeyPressHandler OnKeyPress;
    KeyDownHandler OnKeyDown;
    KeyDownHandler OnKeyUp;
    // The control's own check before OnExit: false keeps the focus on the control and skips OnExit.
    std::function<bool()> ExitCheck;

    // The control holds the focus in the sense of OnEnter/OnExit.
    bool Entered() const { return entered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ControlEvents(QWidget* control);

    bool FocusIn(const QEvent* event);
    bool FocusOut(const QEvent* event);
    void RunExit();
    bool KeyDown(QKeyEvent* event, const KeyDownHandler& handler);
    bool KeyPress(QKeyEvent* event);
    void Fire(const Handler& handler);

    QWidget* control_;
    bool entered_ = false;
    bool pressed_ = false;
    bool resending_ = false;
};
