#pragma once

#include "widgets/Edit.h"

#include <vector>

// An edit with an edit mask "mask;save;blank":
// - mask characters: 0 digit, 9 digit or blank, # digit, sign or blank, L letter, l letter or blank,
//   A letter or digit, a letter, digit or blank, C any character, c any character or blank;
//   > upper case and < lower case for the characters that follow, <> neither; \ makes the next
//   character a literal; every other character is a literal;
// - save: "0" leaves the literals out of Text, anything else keeps them;
// - blank: the character shown in positions not filled (default "_").
// Typing overwrites position by position and steps over literals. Text has the positions not
// filled as blanks, trailing blanks removed (re-padded to the mask's length when the literals are
// kept). Leaving an edit that holds input with a required position (0, L, A, C) blank shows
// MsgInvalidInput and keeps the focus. Without a mask it is a plain edit.
class MaskEdit : public Edit {
public:
    explicit MaskEdit(QWidget* parent = nullptr);

    // Setting the mask empties the edit.
    void SetEditMask(const QString& mask);
    QString EditMask() const { return mask_; }
    bool IsMasked() const { return !slots_.empty(); }

    QString Text() const;
    void SetText(const QString& text);
    // What the edit shows, with the blank character in the positions not filled.
    QString EditText() const { return text(); }

    // True when no input position is filled or every required one is.
    bool RequiredPositionsFilled() const;
    static constexpr const char* MsgInvalidInput = "Ungültiger Eingabewert: bitte alle Stellen ausfüllen.";

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The shown text is the mask's; callers use Text and SetText.
    using Edit::setText;
    using Edit::text;

    enum class Case { Keep, Upper, Lower };
    struct Slot {
        QChar literal; // null for an input position
        QChar kind;
        Case letterCase = Case::Keep;
    };

    bool Accepts(const Slot& slot, QChar c) const;
    bool ValidateEdit();
    QChar Cased(const Slot& slot, QChar c) const;
    int NextInput(int position) const;
    int PreviousInput(int position) const;
    bool TypeChar(QChar c);
    void ClearRange(int from, int to);
    void Paste();
    void Show(int cursor);

    QString mask_;
    std::vector<Slot> slots_;
    QString values_; // one character per position; null where not filled
    bool saveLiterals_ = true;
    QChar blank_ = '_';
};
