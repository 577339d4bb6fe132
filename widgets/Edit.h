#pragma once

#include "widgets/ControlEvents.h"

#include <QLineEdit>

// A one-line edit whose OnChange runs on every change of its text, by the user or by code.
class Edit : public QLineEdit {
public:
    explicit Edit(QWidget* parent = nullptr);

    ControlEvents::Handler OnChange;
};
