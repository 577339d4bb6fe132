#pragma once

#include "widgets/ControlEvents.h"

#include <QCheckBox>

// A check box whose OnClick runs whenever its state changes, by the user or by code.
class CheckBox : public QCheckBox {
public:
    explicit CheckBox(QWidget* parent = nullptr);

    ControlEvents::Handler OnClick;

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
};
