#pragma once

#include "widgets/ControlEvents.h"

#include <QComboBox>

// A combo box whose OnChange runs when the user selects an item or types into it, never when code
// sets the index, the text or the items. Index -1 is no selection.
class ComboBox : public QComboBox {
public:
    enum class Style { List, Text }; // selection only; free text with a list

    explicit ComboBox(QWidget* parent = nullptr);

    ControlEvents::Handler OnChange;

    Style GetStyle() const { return isEditable() ? Style::Text : Style::List; }
    void SetStyle(Style style);

    // In the free-text style the index is that of the item equal to the text, -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The selected item's text (the typed text in the free-text style).
    QString Text() const;
    // Selects the item with exactly this text (-1 when none); the free-text style shows the text as well.
    void SetText(const QString& text);
    void SetItems(const QStringList& items);
    // Longest text the user may type in the free-text style (0 = no limit).
    void SetMaxLength(int length);

private:
    void ConnectEditor();
    void Fire();

    int maxLength_ = 0;
};
