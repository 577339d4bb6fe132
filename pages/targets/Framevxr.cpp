/*
 * Shows the list of relay-server rows under a line of headings and passes loads and stores on to
 * them. The page keeps no record values itself: a row reads and writes its own entry of the
 * working image. Slots without a row are null and are skipped by the loops.
 */
#include "pages/targets/Framevxr.h"

#include "pages/targets/Framevxrziel.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QLabel>
#include <QScrollArea>

namespace {

constexpr int HeadingTop = 40;

} // namespace

TFrame_VXR::TFrame_VXR(QWidget* owner, int) : PageFrame(owner, "VXR") {
    resize(780, 320);
    LabelVXR = NewControl<QLabel>(this, "LabelVXR", Text("LabelVXR"));
    LabelVXR->setGeometry(8, 8, 500, 20);
    QFont bold = LabelVXR->font();
    bold.setBold(true);
    LabelVXR->setFont(bold);
    struct Heading {
        QLabel* TFrame_VXR::*Label;
        const char* Name;
    };
    constexpr Heading Headings[] = {{&TFrame_VXR::LabelZielName, "LabelZielName"},
                                    {&TFrame_VXR::LabelVbDir, "LabelVbDir"},
                                    {&TFrame_VXR::LabelAdr, "LabelAdr"},
                                    {&TFrame_VXR::LabelID, "LabelID"},
                                    {&TFrame_VXR::LabelOption, "LabelOption"}};
    for (const Heading& heading : Headings) {
        this->*heading.Label = NewControl<QLabel>(this, heading.Name, Text(heading.Name));
        (this->*heading.Label)->setGeometry(0, HeadingTop, 160, 16);
    }
    ScrollBoxVXRZiel = NewControl<QScrollArea>(this, "ScrollBoxVXRZiel");
    ScrollBoxVXRZiel->setGeometry(8, HeadingTop + 20, 770, 260);
    auto* rows = new QWidget;
    // The content is as tall as all eight slots, 8 * 30 = 240, although one row is created.
    rows->resize(760, TFrameVXR_Ziel::RowHeight * SlotCount);
    ScrollBoxVXRZiel->setWidget(rows);

    RowCount = 1;
    auto* row = new TFrameVXR_Ziel(rows, 0);
    row->setObjectName("FrameVXRZ1");
    row->move(0, 0);
    Rows[0] = row;
    // The headings are placed from the finished row, because their left edges follow its controls.
    // The row's origin is mapped to the page first, as it lies inside the scroll area.
    const QPoint origin = row->mapTo(this, QPoint(0, 0));
    const std::pair<QLabel*, QWidget*> columns[] = {{LabelZielName, row->EditName1},
                                                    {LabelVbDir, row->CoBoxVbDir1},
                                                    {LabelAdr, row->EditVXRAdr},
                                                    {LabelID, row->EditVXRId},
                                                    {LabelOption, row->ChBoxOpt1}};
    for (const auto& [label, control] : columns) {
        SetLeft(label, origin.x() + row->Panel1->x() + control->x() + 1);
    }
    MainForm->ChangeTracking = true;
}

TFrame_VXR::~TFrame_VXR() {
    // Only the page that is still registered signs off, so a newer page's entry is not wiped out.
    if (MainForm->VxrPage == this) {
        MainForm->VxrPage = nullptr;
    }
    for (TFrameVXR_Ziel*& row : Rows) {
        delete row;
        row = nullptr;
    }
}

void TFrame_VXR::RevalidateRows() {
    for (TFrameVXR_Ziel* row : Rows) {
        if (row != nullptr) {
            // The address mode comes first, since the reload fills whichever address control is
            // then in place.
            row->UpdateAddressMode();
            row->TransferData(0);
        }
    }
}

void TFrame_VXR::LoadData() {
    for (TFrameVXR_Ziel* row : Rows) {
        if (row != nullptr) {
            row->TransferData(0);
        }
    }
}

void TFrame_VXR::StoreData() {
    for (TFrameVXR_Ziel* row : Rows) {
        if (row != nullptr) {
            row->TransferData(1);
            // The first refused row ends the store; rows before it have already been written.
            if (MainForm->StoreError) {
                return;
            }
        }
    }
}
