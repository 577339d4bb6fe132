#pragma once

#include <QPalette>
#include <QWidget>

// The background of an edit: grey (the button face) for a field that takes no input, else white.
inline void SetGreyBackground(QWidget* control, bool grey) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, grey ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::white));
    control->setPalette(palette);
}

// The colour of the scroll-bar face, for the address entry's inactive look.
inline void SetScrollBarBackground(QWidget* control, bool inactive) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, inactive ? QColor(0xC8, 0xC8, 0xC8) : QColor(Qt::white));
    control->setPalette(palette);
}
