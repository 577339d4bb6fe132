#pragma once

#include <QLabel>

// An image component of the service view. Its picture looks the same whether the control is enabled
// or not: the LEDs of a check panel keep showing their results while a message window has the panel
// disabled.
class LedPicture : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
