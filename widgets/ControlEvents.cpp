#include "widgets/ControlEvents.h"

#include "widgets/KeyCodes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace {

constexpr const char* EventsObjectName = "ControlEvents";

// Exit handlers running now (one may show a message box, whose loop can bring the window back).
int exitsRunning = 0;
// The control whose enter came while an exit handler ran; it enters when the last one returns.
QPointer<QWidget> deferredEnter;

// Focus that goes to another control of the same window, not to another window or a popup, and
// not to nowhere (a control that is destroyed while it holds the focus).
bool MovesInsideWindow(const QWidget* from, Qt::FocusReason reason) {
    const QWidget* to = QApplication::focusWidget();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && to &&
           to->window() == from->window();
}

} // namespace

ControlEvents::ControlEvents(QWidget* control) : QObject(control), control_(control) {
    setObjectName(EventsObjectName);
    control->installEventFilter(this);
}

ControlEvents& ControlEvents::Of(QWidget* control) {
    for (QObject* child : control->children()) {
        if (auto* events = dynamic_cast<ControlEvents*>(child)) {
            return *events;
        }
    }
    return *new ControlEvents(control);
}

void ControlEvents::Fire(const Handler& handler) {
    if (handler) {
        handler(control_);
    }
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        return FocusIn(event);
    case QEvent::FocusOut:
        return FocusOut(event);
    case QEvent::Enter:
        Fire(OnMouseEnter);
        return false;
    case QEvent::Leave:
        Fire(OnMouseLeave);
        return false;
    case QEvent::MouseButtonPress:
        pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return false;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (pressed_ && mouse->button() == Qt::LeftButton &&
            control_->rect().contains(mouse->position().toPoint())) {
            pressed_ = false;
            Fire(OnClick);
        }
        return false;
    }
    case QEvent::KeyPress:
        if (resending_) {
            return false;
        }
        return KeyDown(static_cast<QKeyEvent*>(event), OnKeyDown) || KeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return KeyDown(static_cast<QKeyEvent*>(event), OnKeyUp);
    default:
        return false;
    }
}

bool ControlEvents::FocusIn(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    if (entered_ || reason == Qt::PopupFocusReason) {
        return false;
    }
    if (exitsRunning > 0) {
        deferredEnter = control_;
        return false;
    }
    entered_ = true;
    Fire(OnEnter);
    return false;
}

// The next control enters only after the exit handler of the one left has returned.
void ControlEvents::RunExit() {
    ++exitsRunning;
    Fire(OnExit);
    if (--exitsRunning > 0 || !deferredEnter) {
        return;
    }
    QWidget* next = deferredEnter;
    deferredEnter = nullptr;
    if (next == QApplication::focusWidget()) {
        ControlEvents& events = Of(next);
        if (!events.entered_) {
            events.entered_ = true;
            events.Fire(events.OnEnter);
        }
    }
}

bool ControlEvents::FocusOut(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    if (!entered_ || !MovesInsideWindow(control_, reason)) {
        return false;
    }
    if (ExitCheck && !ExitCheck()) {
        control_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    entered_ = false;
    RunExit();
    return false;
}

// True when the key is dropped.
bool ControlEvents::KeyDown(QKeyEvent* event, const KeyDownHandler& handler) {
    if (!handler) {
        return false;
    }
    int key = KeyCodeOf(*event);
    if (key == KeyCode::None) {
        return false;
    }
    handler(control_, key, event->modifiers());
    return key == KeyCode::None;
}

// True when the key is dropped or was delivered as another character.
bool ControlEvents::KeyPress(QKeyEvent* event) {
    if (!OnKeyPress) {
        return false;
    }
    const QChar original = KeyCharOf(*event);
    if (original.isNull()) {
        return false;
    }
    QChar key = original;
    OnKeyPress(control_, key);
    if (key.isNull()) {
        return true;
    }
    if (key == original) {
        return false;
    }
    QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, event->modifiers() & ~Qt::ControlModifier,
                       QString(key));
    resending_ = true;
    QApplication::sendEvent(control_, &replaced);
    resending_ = false;
    return true;
}
