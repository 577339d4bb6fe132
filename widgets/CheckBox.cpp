/*
 * Forwards Qt's toggled signal to OnClick when one is set.
 */
#include "widgets/CheckBox.h"

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent) {
    connect(this, &QCheckBox::toggled, this, [this] {
        if (OnClick) {
            OnClick(this);
        }
    });
}
