/*
 * Wraps QComboBox so that only user input reaches OnChange: it listens to activated and
 * textEdited, which Qt does not emit for changes made by code. The class switches between a pure
 * list and free text, where the index is worked out from the text.
 */
#include "widgets/ComboBox.h"

#include <QLineEdit>

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &ComboBox::Fire);
}

void ComboBox::Fire() {
    if (OnChange) {
        OnChange(this);
    }
}

void ComboBox::SetStyle(Style style) {
    if (style == GetStyle()) {
        return;
    }
    // Read before the switch, because ItemIndex works differently in each style.
    const int index = ItemIndex();
    setEditable(style == Style::Text);
    if (style == Style::Text) {
        ConnectEditor();
    }
    SetItemIndex(index);
}

// Qt creates a new line edit whenever the box becomes editable, so the limit and connection must
// be set again.
void ComboBox::ConnectEditor() {
    setCompleter(nullptr);
    lineEdit()->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::Fire);
}

int ComboBox::ItemIndex() const {
    if (GetStyle() == Style::List) {
        return currentIndex();
    }
    // Typing can leave the current index on an item that no longer matches.
    if (currentIndex() >= 0 && itemText(currentIndex()) == currentText()) {
        return currentIndex();
    }
    return findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void ComboBox::SetItemIndex(int index) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    if (GetStyle() == Style::Text && currentIndex() < 0) {
        setEditText(QString());
    }
}

QString ComboBox::Text() const {
    return currentText();
}

void ComboBox::SetText(const QString& text) {
    setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (GetStyle() == Style::Text) {
        setEditText(text);
    }
}

void ComboBox::SetItems(const QStringList& items) {
    clear();
    addItems(items);
    setCurrentIndex(-1);
}

void ComboBox::SetMaxLength(int length) {
    maxLength_ = length;
    if (lineEdit()) {
        lineEdit()->setMaxLength(length > 0 ? length : 32767);
    }
}
