#pragma once

#include <QString>

#include <cstdint>

class ComboBox;
class Edit;
class QLabel;
class QWidget;

// The layout and the small steps the wired path pages share.
inline constexpr int PathPageWidth = 890;
inline constexpr int PathPageHeight = 615;
inline constexpr int PathPanelLeft = 10;
inline constexpr int PathPanelTop = 50;
inline constexpr int PathPanelWidth = 380;
inline constexpr int PathLabelLeft = 8;
inline constexpr int PathFieldLeft = 190;
inline constexpr int PathFieldWidth = 170;
inline constexpr int SmsPanelLeft = 400;

// The page's bold title at the top left.
QLabel* NewPathCaption(QWidget* page);
// A field label left of the fields, its text at `top`.
QLabel* NewPathLabel(QWidget* panel, const QString& name, int top);
// A number field in the field column; digits only through the key filter.
Edit* NewPathEdit(QWidget* panel, const QString& name, int top, int maxLength);

// The item of a stored value (item index = value + offset); a value without an item selects none.
void SelectStoredItem(ComboBox* box, std::int32_t value, int offset = 0);
// The value of the selected item; with no item selected the stored value stays.
void StoreSelectedItem(const ComboBox* box, std::int32_t& value, int offset = 0);
// The decimal value of the text, 0 when it is empty or not a number.
std::int32_t NumberOrZero(const QString& text);
// True when the text is a decimal number without sign.
bool IsNumberText(const QString& text);
// Enables, or shows, every control of the list.
