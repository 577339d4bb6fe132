/*
 * Paints a horizontal bar in three layers: background, level from the left edge, then the frame on
 * top. Setters only store a value and request a repaint.
 */
#include "service/SignalBar.h"

#include <QPainter>

#include <algorithm>

SignalBar::SignalBar(QWidget* parent) : QWidget(parent), background_(Qt::white), level_(Qt::darkGray) {}

void SignalBar::SetBackground(const QColor& colour) {
    background_ = colour;
    update();
}

void SignalBar::SetLevelColour(const QColor& colour) {
    level_ = colour;
    update();
}

void SignalBar::SetPosition(int percent) {
    position_ = std::clamp(percent, 0, 100);
    update();
}

void SignalBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    // Integer division rounds down: 33 pixels at 50 percent fill 16.
    painter.fillRect(QRect(0, 0, width() * position_ / 100, height()), level_);
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
