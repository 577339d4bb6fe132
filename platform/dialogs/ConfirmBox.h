#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QObject;
class QWidget;

// A confirmation box that its caller keeps and can close from outside. Open shows it and
// returns at once; the answer reaches `answered` exactly once, later, from the event loop:
// the button pressed, or no answer when the box was closed without one (its close box,
// Escape or Close()). Opening again first closes the open box (no answer). Destroying the
// handle closes an open box without calling `answered`.
class ConfirmBox {
public:
    using Answered = std::function<void(std::optional<MsgResult>)>;

    // The caption of every confirmation box.
    static QString Caption();

    ConfirmBox();
    ~ConfirmBox();
    ConfirmBox(const ConfirmBox&) = delete;
    ConfirmBox& operator=(const ConfirmBox&) = delete;

    void Open(QWidget* parent, const QString& text, MsgButtons buttons, Answered answered);
    bool IsOpen() const { return static_cast<bool>(answered_); }
    // Closes an open box; it answers nothing. Does nothing when none is open.
    void Close();

private:
    friend class ScriptedDialogs;
    void Deliver(std::optional<MsgResult> answer);
    void ShowBox(QWidget* parent, const QString& text, MsgButtons buttons);

    Answered answered_;
    QPointer<QMessageBox> box_;
    // Counts the boxes opened, so a queued answer reaches only its own box.
    unsigned opening_ = 0;
    // Carries queued answers; dropped with the handle.
    std::unique_ptr<QObject> context_;
};
