#pragma once

#include <QChar>

class QKeyEvent;

// Key codes as the pages' key-down handlers compare them: one code per physical key, so the
// full stop of the main keyboard and the decimal key of the keypad are told apart.
namespace KeyCode {
inline constexpr int None = 0;
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int Digit0 = 48;  // '0'..'9' are 48..57
inline constexpr int LetterA = 65; // 'A'..'Z' are 65..90
inline constexpr int Keypad0 = 96; // keypad '0'..'9' are 96..105
inline constexpr int KeypadMultiply = 106;
inline constexpr int KeypadAdd = 107;
inline constexpr int KeypadSubtract = 109;
inline constexpr int KeypadDecimal = 110;
inline constexpr int KeypadDivide = 111;
inline constexpr int F1 = 112; // F1..F12 are 112..123
inline constexpr int Comma = 188;
inline constexpr int Minus = 189;
inline constexpr int FullStop = 190; // the main keyboard's full stop
} // namespace KeyCode

// Characters of the control keys that key-press handlers see.
namespace KeyChar {
inline constexpr char16_t CtrlA = 1;
inline constexpr char16_t CtrlC = 3;
inline constexpr char16_t Back = 8;
inline constexpr char16_t Return = 13;
inline constexpr char16_t CtrlV = 22;
inline constexpr char16_t CtrlX = 24;
inline constexpr char16_t Escape = 27;
} // namespace KeyChar

// The key code of a key event (KeyCode::None for keys no handler distinguishes).
int KeyCodeOf(const QKeyEvent& event);

// The character a key press delivers to key-press handlers: printable text, Backspace, Return,
// Escape and Ctrl+letter as its control code; a null character for keys that deliver none.
QChar KeyCharOf(const QKeyEvent& event);
