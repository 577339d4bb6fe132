/*
 * Translates the program's own button and icon choices into Qt's message box values. Both lookups
 * have a fallback, so a value without a match gives a plain result, not an error.
 */
#include "platform/dialogs/MessageButtons.h"

namespace {

// Plain must stay the first row, because SetOf returns that row when it finds no match. In
// OkCancel the Cancel button answers MsgResult::Abort, so callers have no separate cancel result
// to handle.
const ButtonSet ButtonSets[] = {
    {MsgButtons::Plain, {{QMessageBox::Ok, MsgResult::Ok}}},
    {MsgButtons::Ok, {{QMessageBox::Ok, MsgResult::Ok}}},
    {MsgButtons::YesNo, {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}}},
    {MsgButtons::YesNoAbort,
     {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}, {QMessageBox::Abort, MsgResult::Abort}}},
    {MsgButtons::YesAbort, {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::Abort, MsgResult::Abort}}},
    {MsgButtons::OkCancel, {{QMessageBox::Ok, MsgResult::Ok}, {QMessageBox::Cancel, MsgResult::Abort}}},
};

} // namespace

const ButtonSet& SetOf(MsgButtons buttons) {
    for (const auto& set : ButtonSets) {
        if (set.buttons == buttons) {
            return set;
        }
    }
    return ButtonSets[0];
}

QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
