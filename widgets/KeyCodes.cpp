/*
 * Translates a Qt key event into the two values key handlers work with, a key code and a
 * character. KeyCodeOf computes digits, letters and F1 to F12 by offset and looks other keys up in
 * two tables. KeyCharOf works separately, from the event's key, modifiers and text. Neither keeps
 * any state.
 */
#include "widgets/KeyCodes.h"

#include <QKeyEvent>

#include <utility>

namespace {

const std::pair<int, int> NamedKeys[] = {
    {Qt::Key_Backspace, KeyCode::Back},
    {Qt::Key_Tab, KeyCode::Tab},
    {Qt::Key_Backtab, KeyCode::Tab},
    {Qt::Key_Return, KeyCode::Return},
    {Qt::Key_Enter, KeyCode::Return},
    {Qt::Key_Escape, KeyCode::Escape},
    {Qt::Key_Space, KeyCode::Space},
    {Qt::Key_PageUp, KeyCode::PageUp},
    {Qt::Key_PageDown, KeyCode::PageDown},
    {Qt::Key_End, KeyCode::End},
    {Qt::Key_Home, KeyCode::Home},
    {Qt::Key_Left, KeyCode::Left},
    {Qt::Key_Up, KeyCode::Up},
    {Qt::Key_Right, KeyCode::Right},
    {Qt::Key_Down, KeyCode::Down},
    {Qt::Key_Insert, KeyCode::Insert},
    {Qt::Key_Delete, KeyCode::Delete},
    {Qt::Key_Comma, KeyCode::Comma},
    {Qt::Key_Minus, KeyCode::Minus},
    {Qt::Key_Period, KeyCode::FullStop},
};

// Consulted only for events with the keypad modifier. Keypad Enter has no entry, so it falls
// through to NamedKeys and becomes Return.
const std::pair<int, int> KeypadKeys[] = {
    {Qt::Key_Asterisk, KeyCode::KeypadMultiply}, {Qt::Key_Plus, KeyCode::KeypadAdd},
    {Qt::Key_Minus, KeyCode::KeypadSubtract},    {Qt::Key_Period, KeyCode::KeypadDecimal},
    {Qt::Key_Comma, KeyCode::KeypadDecimal},     {Qt::Key_Slash, KeyCode::KeypadDivide},
};

int Lookup(const std::pair<int, int>* begin, const std::pair<int, int>* end, int key) {
    for (auto entry = begin; entry != end; ++entry) {
        if (entry->first == key) {
            return entry->second;
        }
    }
    return KeyCode::None;
}

} // namespace

int KeyCodeOf(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Keypad 5 gives 96 + 5 = 101, the main keyboard's 5 gives 48 + 5 = 53.
        return (keypad ? KeyCode::Keypad0 : KeyCode::Digit0) + (key - Qt::Key_0);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return KeyCode::LetterA + (key - Qt::Key_A);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return KeyCode::F1 + (key - Qt::Key_F1);
    }
    // The keypad table must come first, because NamedKeys would turn the keypad's minus into 189
    // instead of 109.
    if (keypad) {
        const int code = Lookup(std::begin(KeypadKeys), std::end(KeypadKeys), key);
        if (code != KeyCode::None) {
            return code;
        }
    }
    return Lookup(std::begin(NamedKeys), std::end(NamedKeys), key);
}

QChar KeyCharOf(const QKeyEvent& event) {
    const int key = event.key();
    // Worked out from the key, not the text: Ctrl+C gives 2 + 1 = 3.
    if (event.modifiers().testFlag(Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
        return QChar(char16_t(key - Qt::Key_A + 1));
    }
    switch (key) {
    case Qt::Key_Backspace:
        return QChar(KeyChar::Back);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(KeyChar::Return);
    case Qt::Key_Escape:
        return QChar(KeyChar::Escape);
    default:
        break;
    }
    // Only a single printable UTF-16 unit counts, so Tab gives a null character.
    const QString text = event.text();
    return text.size() == 1 && text.at(0).isPrint() ? text.at(0) : QChar();
}
