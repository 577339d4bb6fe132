/*
 * Helpers that build the captions, labels and digit fields of a path page on one fixed column
 * grid, and that move values between stored integers, combo box items and text. Selecting and
 * storing an item are inverse steps, so both calls for a field need the same offset.
 */
#include "pages/paths/PathPageParts.h"

#include "shell/Globalfkt.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFont>
#include <QLabel>

namespace {

constexpr int FieldHeight = 21;

} // namespace

QLabel* NewPathCaption(QWidget* page) {
    QLabel* caption = NewControl<QLabel>(page, "LabelWeg");
    QFont font = caption->font();
    font.setBold(true);
    font.setPixelSize(20);
    caption->setFont(font);
    caption->move(12, 12);
    return caption;
}

QLabel* NewPathLabel(QWidget* panel, const QString& name, int top) {
    QLabel* label = NewControl<QLabel>(panel, name);
    label->setGeometry(PathLabelLeft, top, PathFieldLeft - PathLabelLeft - 6, 16);
    return label;
}

Edit* NewPathEdit(QWidget* panel, const QString& name, int top, int maxLength) {
    Edit* edit = NewControl<Edit>(panel, name);
    edit->setGeometry(PathFieldLeft, top, PathFieldWidth, FieldHeight);
    edit->setMaxLength(maxLength);
    Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
    return edit;
}

void SelectStoredItem(ComboBox* box, std::int32_t value, int offset) {
    // The sum is taken in 64 bits so that an extreme stored value cannot overflow before the range
    // check. Value 3 with offset -1 selects item 2, and storing item 2 gives 3 again.
    const std::int64_t index = std::int64_t{value} + offset;
    box->SetItemIndex(index >= 0 && index < box->count() ? static_cast<int>(index) : -1);
}

void StoreSelectedItem(const ComboBox* box, std::int32_t& value, int offset) {
    if (box->ItemIndex() >= 0) {
        value = box->ItemIndex() - offset;
    }
}

std::int32_t NumberOrZero(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    // Text beyond the int range, such as 2147483648, also fails the conversion and yields 0.
    return ok ? value : 0;
}

bool IsNumberText(const QString& text) {
    bool number = false;
    text.toUInt(&number);
    return number;
}

