/*
 * Gives the listed controls one shared enabled or visible state, in order; the pointers must not
 * be null.
 */
#include "widgets/ControlLists.h"

#include <QWidget>

void EnableControls(std::initializer_list<QWidget*> controls, bool enable) {
    for (QWidget* control : controls) {
        control->setEnabled(enable);
    }
}

void ShowControls(std::initializer_list<QWidget*> controls, bool visible) {
    for (QWidget* control : controls) {
        control->setVisible(visible);
    }
}
