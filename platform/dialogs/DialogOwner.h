#pragma once

class QWidget;

// Where a box or dialog goes: owned by the window in front, so that it is stacked above it
// and never opens behind a stay-on-top or modal window.
class DialogOwner {
public:
    // The window in front: the active modal window, else a shown stay-on-top window (the
    // active one first), else the active window, else the window of `requested`.
    static QWidget* Front(QWidget* requested);
    // Keeps a dialog owned by `owner` above every shown stay-on-top window; call before it is shown.
    static void KeepAbove(QWidget* dialog, const QWidget* owner);
};
