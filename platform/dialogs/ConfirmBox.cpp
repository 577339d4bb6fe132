/*
 * Shows a confirmation box without blocking and hands its answer to a callback. Button clicks,
 * closing without an answer, Close and scripted answers all end in Deliver, which clears the
 * callback before calling it, so a second answer finds none. The stored callback is also what
 * marks the box as open, even when a script answers and there is no window.
 */
#include "platform/dialogs/ConfirmBox.h"

#include "platform/dialogs/DialogOwner.h"
#include "platform/dialogs/MessageButtons.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

namespace {

// A message box whose close box and Escape close it without an answer.
class ClosableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    std::function<void()> closedWithoutAnswer;

protected:
    // The base class is not called: it refuses to close when no button counts as the escape
    // button, and otherwise takes that button as the answer.
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (closedWithoutAnswer) {
            closedWithoutAnswer();
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

} // namespace

QString ConfirmBox::Caption() { return QStringLiteral("Bestätigen"); }

ConfirmBox::ConfirmBox() : context_(std::make_unique<QObject>()) {}

ConfirmBox::~ConfirmBox() {
    // With the callback gone, nothing can be delivered while the box is destroyed.
    answered_ = nullptr;
    delete box_.data();
}

void ConfirmBox::Open(QWidget* parent, const QString& text, MsgButtons buttons, Answered answered) {
    Close();
    answered_ = std::move(answered);
    const unsigned opening = ++opening_;
    if (ScriptedDialogs* script = Dialogs::script_) {
        const std::optional<MsgResult> answer = script->NextConfirm(
            {ShownDialog::Kind::Confirm, text, Caption(), buttons, MsgIcon::Question, {}, {}, {}, {}, {}});
        if (answer) {
            // If box 1 is closed and box 2 opened before this runs, opening is 1 but opening_ is
            // 2, and the stale answer is dropped.
            QMetaObject::invokeMethod(context_.get(), [this, answer, opening] {
                if (opening == opening_) {
                    Deliver(answer);
                }
            }, Qt::QueuedConnection);
        }
        return;
    }
    ShowBox(parent, text, buttons);
}

void ConfirmBox::ShowBox(QWidget* parent, const QString& text, MsgButtons buttons) {
    QWidget* owner = DialogOwner::Front(parent);
    auto* box = new ClosableMessageBox(QMessageBox::Question, Caption(), text, QMessageBox::NoButton, owner);
    box->setObjectName("ConfirmBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    const ButtonSet& set = SetOf(buttons);
    for (const auto& [button, result] : set.entries) {
        QAbstractButton* shown = box->addButton(button);
        QObject::connect(shown, &QAbstractButton::clicked, context_.get(), [this, answer = result] {
            Deliver(answer);
        });
    }
    box->setDefaultButton(set.entries.front().first);
    box->closedWithoutAnswer = [this] { Deliver(std::nullopt); };
    box_ = box;
    // Must come before show(), because changing a window flag hides a window that is already
    // visible.
    DialogOwner::KeepAbove(box, owner);
    box->show();
}

void ConfirmBox::Close() {
    if (IsOpen()) {
        // The callback runs before Close returns.
        Deliver(std::nullopt);
    }
}

void ConfirmBox::Deliver(std::optional<MsgResult> answer) {
    if (!answered_) {
        return;
    }
    // Taken first: the answer may open the next box.
    Answered answered = std::move(answered_);
    // A moved-from std::function has no defined content, and IsOpen tests it, so it is emptied
    // explicitly.
    answered_ = nullptr;
    if (box_) {
        QMessageBox* box = box_.data();
        box_ = nullptr;
        static_cast<ClosableMessageBox*>(box)->closedWithoutAnswer = nullptr;
        box->hide();
        // Deliver may be running inside this box's own click or close handler, so the box must
        // outlive the call.
        box->deleteLater();
    }
    answered(answer);
}
