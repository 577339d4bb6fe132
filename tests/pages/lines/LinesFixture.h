#pragma once

#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "model/LineTables.h"
#include "pages/lines/Formportauswahl.h"
#include "tests/support/PageHarness.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <string>

// The navigation-tree text of a board kind and the picker's caption of port `number` (from 1).
inline QString BoardText(int kind) {
    return QString::fromStdString("TreeView." + MainTexts::TreeKeys[kind].toStdString());
}
inline QString PortCaption(int number) {
    return "FormPortAusw.StrTreePort" + QString::number(number);
}

// Boards of the line tests, with their first and last port record numbers:
//   slot 0  OWB   (type 1)   ports 1-2
//   slot 1  RUJ   (type 2)   ports 3-12, the last two are lines with the line-function option
//   slot 2  type 7           ports 13-16, a board the port picker does not list
//   slot 3  MIW3  (type 12)  ports 17-19
//   slot 5  GMA   (type 10)  ports 20-27
class LinesHarness : public PageHarness {
protected:
    void SetUp() override {
        PageHarness::SetUp();
        ConfigImage& image = form->WorkingImage;
        SetLineDefaults(image, false);
        const BoardRange boards[] = {
            {1, 1, 8, 1, 2},     {2, 9, 24, 3, 12}, {7, 25, 40, 13, 16}, {12, 41, 49, 17, 19}, {},
            {10, 50, 65, 20, 27}};
        form->BoardRangeTable = {};
        for (std::size_t slot = 0; slot < std::size(boards); ++slot) {
            image.BoardSlotTable[slot].BoardType = boards[slot].BoardCode;
            form->BoardRangeTable[slot] = boards[slot];
        }
        for (int index = 0; index < 27; ++index) {
            image.PortTable[index].PortNumber = index;
            image.PortTable[index].Assigned = 1; // as the boards' port defaults leave them
        }
        form->ReferenceImage = image;
        other = new QLineEdit(form->centralWidget());
        other->setObjectName("Other");
        other->show();
    }

    // A control outside the window under test that takes the focus when the user leaves a control.
    QLineEdit* other = nullptr;

    ConfigImage& Image() { return form->WorkingImage; }
    PortEntry& Port(int recordNumber) { return Image().PortTable[recordNumber - 1]; }
    LineEntry& Line(int index) { return Image().LineTable[index]; }

    // A port record as a line's security function leaves it.
    void ClaimByLine(int recordNumber, int lineFunction, int role, const std::string& name = "") {
        PortEntry& port = Port(recordNumber);
        SetText(port.Text, name);
        port.Function = 1;
        port.LineKind = lineFunction;
        port.LineCode = role;
    }

    // A left click on row `row` of the picker's tree.
    static void ClickRow(TFormPortAusw& picker, int row) {
        QTreeWidgetItem* item = nullptr;
        int index = 0;
        for (QTreeWidgetItemIterator it(picker.TreeViewL1); *it; ++it, ++index) {
            if (index == row) {
                item = *it;
            }
        }
        ASSERT_NE(item, nullptr) << row;
        picker.TreeViewL1->scrollToItem(item);
        const QRect rect = picker.TreeViewL1->visualItemRect(item);
        QTest::mouseClick(picker.TreeViewL1->viewport(), Qt::LeftButton, {}, rect.center());
    }
};
