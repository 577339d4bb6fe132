#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QMessageBox>

#include <utility>
#include <vector>

// The Qt buttons of each button set and what each answers; the first is the default.
struct ButtonSet {
    MsgButtons buttons;
    std::vector<std::pair<QMessageBox::StandardButton, MsgResult>> entries;
};

const ButtonSet& SetOf(MsgButtons buttons);
QMessageBox::Icon QtIcon(MsgIcon icon);
