/*
 * Keeps a masked edit's content in two parallel sequences, slots_ for what each position is and
 * values_ for what was entered there, both indexed by cursor position. SetEditMask parses the mask
 * into slots; typing, pasting and deleting change values_, and Show then rebuilds the whole
 * visible text from both. Text and SetText translate between values_ and the caller's string.
 * ValidateEdit, run as the ExitCheck, refuses the exit while a partly filled edit has a required
 * position blank. With no slots, the inherited edit does the work.
 */
#include "widgets/MaskEdit.h"

#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

const QString InputKinds = "09#LlAaCc";
const QString RequiredKinds = "0LAC";

// The mask and its two optional fields; a ';' after '\' belongs to the mask.
QStringList SplitFields(const QString& mask) {
    QStringList fields{QString()};
    for (int i = 0; i < mask.size(); ++i) {
        if (mask[i] == '\\' && i + 1 < mask.size()) {
            // The backslash is kept, since SetEditMask needs it to recognise the literal:
            // "00\;00;0;*" splits into "00\;00", "0" and "*".
            fields.back() += mask.mid(i, 2);
            ++i;
        } else if (mask[i] == ';' && fields.size() < 3) {
            fields << QString();
        } else {
            fields.back() += mask[i];
        }
    }
    return fields;
}

// A space typed into a C or c position is stored as a space but counts as not filled, like a null.
bool IsBlankPosition(QChar value) {
    return value.isNull() || value == ' ';
}

} // namespace

MaskEdit::MaskEdit(QWidget* parent) : Edit(parent) {
    // The context menu and drops would edit the line directly and leave values_ out of step with
    // the text.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    ControlEvents::Of(this).ExitCheck = [this] { return ValidateEdit(); };
}

// The mask ">LL-00;0;*" gives five slots: two upper-case letters, the literal "-" and two digits;
// ">" takes no slot.
void MaskEdit::SetEditMask(const QString& mask) {
    mask_ = mask;
    slots_.clear();
    const QStringList fields = SplitFields(mask);
    saveLiterals_ = fields.size() < 2 || fields[1] != "0";
    blank_ = fields.size() >= 3 && !fields[2].isEmpty() ? fields[2].at(0) : QChar('_');
    Case letterCase = Case::Keep;
    const QString& pattern = fields[0];
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Tested before the single characters, or "<>" would set lower and then upper case.
        if (c == '<' && i + 1 < pattern.size() && pattern[i + 1] == '>') {
            letterCase = Case::Keep;
            ++i;
        } else if (c == '>' || c == '<') {
            letterCase = c == '>' ? Case::Upper : Case::Lower;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            slots_.push_back({pattern[++i], {}, letterCase});
        } else if (InputKinds.contains(c)) {
            slots_.push_back({{}, c, letterCase});
        } else {
            slots_.push_back({c, {}, letterCase});
        }
    }
    values_ = QString(static_cast<qsizetype>(slots_.size()), QChar());
    // The limit is set before Show, because QLineEdit would cut a longer mask's text at the old
    // one.
    setMaxLength(IsMasked() ? static_cast<int>(slots_.size()) : 32767);
    Show(IsMasked() ? NextInput(0) : 0);
}

bool MaskEdit::Accepts(const Slot& slot, QChar c) const {
    switch (slot.kind.unicode()) {
    case '0':
    case '9':
        return c.isDigit();
    case '#':
        return c.isDigit() || c == '+' || c == '-';
    case 'L':
    case 'l':
        return c.isLetter();
    case 'A':
    case 'a':
        return c.isLetterOrNumber();
    default:
        return c.isPrint();
    }
}

// An edit with nothing entered passes, so it can be left empty: for "00", no input is true, "1"
// alone false, "12" true.
bool MaskEdit::RequiredPositionsFilled() const {
    bool anyFilled = false;
    bool requiredBlank = false;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].literal.isNull()) {
            const bool blank = IsBlankPosition(values_[i]);
            anyFilled = anyFilled || !blank;
            requiredBlank = requiredBlank || (blank && RequiredKinds.contains(slots_[i].kind));
        }
    }
    return !anyFilled || !requiredBlank;
}

bool MaskEdit::ValidateEdit() {
    if (isReadOnly() || RequiredPositionsFilled()) {
        return true;
    }
    Dialogs::ShowMessage(QString::fromUtf8(MsgInvalidInput));
    return false;
}

QChar MaskEdit::Cased(const Slot& slot, QChar c) const {
    switch (slot.letterCase) {
    case Case::Upper:
        return c.toUpper();
    case Case::Lower:
        return c.toLower();
    default:
        return c;
    }
}

// The first input position at or after `position` (the length when none).
int MaskEdit::NextInput(int position) const {
    const int length = static_cast<int>(slots_.size());
    while (position < length && !slots_[position].literal.isNull()) {
        ++position;
    }
    return position;
}

// The last input position before `position` (-1 when none).
int MaskEdit::PreviousInput(int position) const {
    --position;
    while (position >= 0 && !slots_[position].literal.isNull()) {
        --position;
    }
    return position;
}

QString MaskEdit::Text() const {
    if (!IsMasked()) {
        return text();
    }
    QString inputs;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].literal.isNull()) {
            inputs += IsBlankPosition(values_[i]) ? QChar(' ') : values_[i];
        }
    }
    // With "00-00" and only 12 entered, inputs shrinks to "12". Without literals that is the
    // result; otherwise the loop below gives "12-" followed by two blanks.
    while (inputs.endsWith(' ')) {
        inputs.chop(1);
    }
    if (!saveLiterals_) {
        return inputs;
    }
    QString result;
    int next = 0;
    for (const Slot& slot : slots_) {
        if (!slot.literal.isNull()) {
            result += slot.literal;
        } else {
            result += next < inputs.size() ? inputs[next] : QChar(' ');
            ++next;
        }
    }
    return result;
}

// With the literals kept, `text` is read position by position and a literal missing from it is
// taken as present; otherwise `text` fills the input positions in order.
void MaskEdit::SetText(const QString& text) {
    if (!IsMasked()) {
        setText(text);
        return;
    }
    values_.fill(QChar());
    int next = 0;
    for (std::size_t i = 0; i < slots_.size() && next < text.size(); ++i) {
        if (!slots_[i].literal.isNull()) {
            if (saveLiterals_ && text[next] == slots_[i].literal) {
                ++next;
            }
            continue;
        }
        const QChar c = text[next++];
        // A blank is stored as null so that Show draws the blank character there.
        values_[i] = c == ' ' ? QChar() : c;
    }
    Show(NextInput(0));
}

// Call this only once values_ is up to date: setText can run OnChange before it returns, and a
// handler may read Text. The cursor is placed last, as setText moves it to the end.
void MaskEdit::Show(int cursor) {
    QString shown;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        shown += !slots_[i].literal.isNull() ? slots_[i].literal : values_[i].isNull() ? blank_ : values_[i];
    }
    setText(shown);
    setCursorPosition(cursor);
}

// True when the character found a place: the next input position when it accepts the character,
// else the position behind the next literal equal to it.
bool MaskEdit::TypeChar(QChar c) {
    const int length = static_cast<int>(slots_.size());
    const int position = NextInput(cursorPosition());
    if (position < length && Accepts(slots_[position], c)) {
        values_[position] = Cased(slots_[position], c);
        Show(NextInput(position + 1));
        return true;
    }
    // Starts at the cursor, not at the input position, so a literal under the cursor is found too.
    // In "00-00" with the cursor at 1, "-" jumps to 3 and leaves position 1 blank.
    for (int literal = cursorPosition(); literal < length; ++literal) {
        if (slots_[literal].literal == c) {
            Show(NextInput(literal + 1));
            return true;
        }
    }
    return false;
}

// Clears the positions from the first up to but excluding the second; later characters stay in
// place instead of moving up. Literals in the range survive, as Show takes them from slots_.
void MaskEdit::ClearRange(int from, int to) {
    for (int i = from; i < to; ++i) {
        values_[i] = QChar();
    }
    Show(from);
}

// The pasted text fills the positions from the cursor on, as typing would, except that a character
// equal to the literal at its place stands for that literal ("00-1A-..." into "cc-cc-..."). The text
// changes once.
void MaskEdit::Paste() {
    int position = cursorPosition();
    if (hasSelectedText()) {
        position = selectionStart();
        // Cleared here rather than through ClearRange, whose Show could run OnChange an extra
        // time.
        for (int i = position; i < selectionEnd(); ++i) {
            values_[i] = QChar();
        }
    }
    const int length = static_cast<int>(slots_.size());
    for (const QChar c : QApplication::clipboard()->text()) {
        if (position < length && !slots_[position].literal.isNull()) {
            if (c == slots_[position].literal) {
                ++position;
                continue;
            }
            position = NextInput(position);
        }
        if (position < length && Accepts(slots_[position], c)) {
            values_[position] = Cased(slots_[position], c);
            ++position;
            continue;
        }
        // Pasting "1-23" into "00-00": "-" does not fit position 1, the literal at 2 is found, and
        // 2 and 3 go to positions 3 and 4. A character with no such literal ends the paste.
        int literal = position;
        while (literal < length && slots_[literal].literal != c) {
            ++literal;
        }
        if (literal >= length) {
            break;
        }
        position = literal + 1;
    }
    Show(NextInput(position));
}

void MaskEdit::keyPressEvent(QKeyEvent* event) {
    if (!IsMasked() || isReadOnly()) {
        Edit::keyPressEvent(event);
        return;
    }
    const int position = cursorPosition();
    // Cut is tested ahead of the Delete key because Shift+Delete is a Cut shortcut on some
    // platforms.
    if (event->matches(QKeySequence::Paste)) {
        Paste();
    } else if (event->matches(QKeySequence::Cut)) {
        copy();
        ClearRange(selectionStart(), selectionEnd());
    } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (hasSelectedText()) {
            ClearRange(selectionStart(), selectionEnd());
        } else if (event->key() == Qt::Key_Backspace) {
            // In "00-00" with the cursor at 3, this steps over "-" and clears position 1.
            const int previous = PreviousInput(position);
            if (previous >= 0) {
                ClearRange(previous, previous + 1);
            }
        } else {
            const int at = NextInput(position);
            if (at < static_cast<int>(slots_.size())) {
                ClearRange(at, at + 1);
                // ClearRange moved the cursor to the cleared position; Delete leaves it where it
                // was.
                setCursorPosition(position);
            }
        }
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
               !event->modifiers().testFlag(Qt::ControlModifier)) {
        if (hasSelectedText()) {
            const int start = selectionStart();
            ClearRange(start, selectionEnd());
        }
        for (const QChar c : event->text()) {
            TypeChar(c);
        }
    } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // The mask keeps no undo history.
    } else {
        Edit::keyPressEvent(event);
        return;
    }
    event->accept();
}
