/*
 * Forwards QLineEdit's textChanged signal to OnChange when a handler is set.
 */
#include "widgets/Edit.h"

Edit::Edit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange) {
            OnChange(this);
        }
    });
}
