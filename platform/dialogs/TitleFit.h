#pragma once

class QWidget;

// Room for a window's title as a title bar shows it: in the bold title font, with the program's
// name, beside the window icon and three buttons.
class TitleFit {
public:
    // Widens a fixed-size window for its title, its controls kept in the middle; a window wide
    // enough stays as it is.
    static void Widen(QWidget& window);
    // The least width of a window whose title shows whole.
    static int Need(const QWidget& window);
};
