#pragma once

#include "widgets/ControlEvents.h"

#include <QString>
#include <QWidget>

#include <utility>

// The events of a control (focus, mouse, keys); see ControlEvents.
inline ControlEvents& Events(QWidget* control) {
    return ControlEvents::Of(control);
}

// A control created at run time, always with its object name.
template <typename Control, typename... Args>
Control* NewControl(QWidget* parent, const QString& name, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    return control;
}

// Absolute geometry in pixels, one coordinate at a time.
inline void SetLeft(QWidget* control, int left) {
    control->move(left, control->y());
}
inline void SetTop(QWidget* control, int top) {
    control->move(control->x(), top);
}
inline void SetWidth(QWidget* control, int width) {
    control->resize(width, control->height());
}
inline void SetHeight(QWidget* control, int height) {
    control->resize(control->width(), height);
}
inline int Right(const QWidget* control) {
    return control->x() + control->width();
}
inline int Bottom(const QWidget* control) {
    return control->y() + control->height();
}
