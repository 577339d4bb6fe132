#pragma once

#include "widgets/ControlEvents.h"

#include <QTabWidget>

#include <functional>

class QTabBar;

// Tabbed pages whose change by the user can be refused: OnChanging runs first and may clear the
// flag it is given; when it does, the old tab stays. OnChange runs after a change by the user.
// Code that sets the active page runs neither.
class PageControl : public QTabWidget {
public:
    using ChangingHandler = std::function<void(QWidget* sender, bool& allowChange)>;

    explicit PageControl(QWidget* parent = nullptr);

    ChangingHandler OnChanging;
    ControlEvents::Handler OnChange;

    void SetActivePage(int index);
    // The user's way to a tab: asks OnChanging, then changes and runs OnChange. True when changed.
    bool SelectByUser(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int Neighbour(int from, int step) const;
    bool TabBarEvent(QEvent* event);
};
