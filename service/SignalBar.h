#pragma once

#include <QColor>
#include <QWidget>

// One segment of a signal-strength bar: a background, and a position (0 to 100 percent of the
// segment's width) filled in the colour of its level. A bar is three segments from one left edge.
class SignalBar : public QWidget {
public:
    explicit SignalBar(QWidget* parent = nullptr);

    void SetBackground(const QColor& colour);
    QColor Background() const { return background_; }
    void SetLevelColour(const QColor& colour);
    void SetPosition(int percent);
    int Position() const { return position_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    QColor level_;
    int position_ = 0;
};
