/*
 * Shows the PPP targets as one or two rows in a scroll box under a line of column heads. The
 * configuration type decides how many rows exist, and the mode which of them is visible. Loading
 * and storing pass through every existing row, hidden ones included, and storing stops once
 * StoreError is set. The compact layout shifts heads and rows by matching amounts, after which the
 * rows' box is fitted again.
 */
#include "pages/paths/Frame_PPP.h"

#include "model/ConfigImage.h"
#include "pages/paths/FramePPP_Ziel.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFont>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>

#include <algorithm>

namespace {

constexpr int FrameWidth = 890;
constexpr int FrameHeight = 615;
constexpr int ScrollWidth = 880;
constexpr int HeadTop = 45;
constexpr int CompactShift = 200;

struct ColumnHead {
    const char* Name;
    int Left;
};

// Paired by index with heads in CreateLabels, so both need the same order. The 0 of LabelAuth is
// provisional: its place depends on the width of LabelProtok.
constexpr ColumnHead ColumnHeads[] = {
    {"LabelZielName", 13}, {"LabelVbDir", 136},  {"LabelProtok", 211}, {"LabelAuth", 0},  {"LabelVbTime", 391},
    {"LabelEinwKnt", 487}, {"LabelDns", 589}, {"LabelIP", 734},
};

// The name a row gets when its record has none, by configuration type; null for none.
const char* DefaultNameKey(int configType, int subType, int index) {
    // Type 7 with subtype 4 gives GPRS_PPPZiel for row 0 and IP_PPPZiel for row 1; type 3 gives
    // IP_PPPZiel for row 0 only.
    if (configType == 7) {
        if (index == 0) {
            return "GPRS_PPPZiel";
        }
        return subType != 5 ? "IP_PPPZiel" : nullptr;
    }
    if (index != 0) {
        return nullptr;
    }
    return configType == 11 ? "UMTS_PPPZiel" : "IP_PPPZiel";
}

} // namespace

TFrame_PPP::TFrame_PPP(QWidget* owner, int mode) : PageFrame(owner, "PPP"), mode_(mode) {
    setObjectName("Frame_PPP");
    resize(FrameWidth, FrameHeight);
    CreateLabels();
    ScrollBoxPPPZiel = NewControl<QScrollArea>(this, "ScrollBoxPPPZiel");
    ScrollBoxPPPZiel->setFrameShape(QFrame::NoFrame);
    ScrollBoxPPPZiel->setGeometry(1, 64, ScrollWidth, FrameHeight - 64);
    auto* rows = new QWidget;
    rows->setObjectName("ScrollBoxPPPZielRows");
    ScrollBoxPPPZiel->setWidget(rows);

    const SystemTypeWords& type = MainForm->WorkingImage.SystemTypeWords;
    rowCount_ = type.ConfigType == 7 && type.ConfigSubType != 5 ? 2 : 1;
    for (int index = 0; index < rowCount_; ++index) {
        auto* row = new TFramePPP_Ziel(this, index);
        PppTargetRows[static_cast<std::size_t>(index)] = row;
        PlaceRow(row, index);
    }
    // Mode 2 shows the second row alone, in the place of the first.
    if (mode_ == 2 && rowCount_ == 2) {
        PppTargetRows[0]->hide();
        SetTop(PppTargetRows[1], PppTargetRows[0]->y());
    } else if (mode_ == 1 && rowCount_ == 2) {
        // The path page's frame ends below the first row: the second one belongs to the IP page.
        PppTargetRows[1]->hide();
    }
    FitRows();
    LabelDns->show();
    LoadPage();
    // Default names come after loading, which would overwrite them, and under the pause, so that
    // they do not count as a change by the user.
    const ChangeTrackingPause pause;
    ApplyDefaultNames();
}

// The rows are deleted before the scroll box that holds them; Qt takes a deleted child out of its
// parent, so none is deleted twice.
TFrame_PPP::~TFrame_PPP() {
    MainForm->PppPage = nullptr;
    for (TFramePPP_Ziel*& row : PppTargetRows) {
        delete row;
        row = nullptr;
    }
}

void TFrame_PPP::CreateLabels() {
    LabelPPP = NewControl<QLabel>(this, "LabelPPP");
    QFont title = LabelPPP->font();
    title.setBold(true);
    title.setPixelSize(20);
    LabelPPP->setFont(title);
    LabelPPP->setText(Text("LabelPPP"));
    LabelPPP->adjustSize();
    LabelPPP->move(12, 12);
    QLabel** heads[] = {&LabelZielName, &LabelVbDir, &LabelProtok, &LabelAuth,
                        &LabelVbTime,   &LabelEinwKnt, &LabelDns, &LabelIP};
    for (std::size_t i = 0; i < std::size(ColumnHeads); ++i) {
        QLabel* label = NewControl<QLabel>(this, ColumnHeads[i].Name);
        label->setText(Text(ColumnHeads[i].Name));
        label->adjustSize();
        label->move(ColumnHeads[i].Left, HeadTop);
        *heads[i] = label;
    }
    SetLeft(LabelAuth, Right(LabelProtok) + 3);
    LabelDns->hide();
}

void TFrame_PPP::PlaceRow(TFramePPP_Ziel* row, int index) {
    // setParent hides a widget, hence the show() at the end.
    row->setParent(ScrollBoxPPPZiel->widget());
    row->setObjectName(QString("FramePPPZ%1").arg(index + 1));
    row->move(1, index * TFramePPP_Ziel::RowHeight);
    row->show();
}

// The rows' box holds the rows shown, and the scroll box keeps inside this frame.
void TFrame_PPP::FitRows() {
    // Uses isHidden, because isVisible would be false for each row until the page itself is shown.
    // The + 1 is needed as bottom() is the last pixel inside: two full rows give 198.
    int bottom = 0;
    for (const TFramePPP_Ziel* row : PppTargetRows) {
        if (row != nullptr && !row->isHidden()) {
            bottom = std::max(bottom, row->geometry().bottom() + 1);
        }
    }
    ScrollBoxPPPZiel->widget()->resize(TFramePPP_Ziel::RowWidth + 1, bottom);
    ScrollBoxPPPZiel->resize(std::min(ScrollWidth, width() - ScrollBoxPPPZiel->x()),
                             std::max(0, height() - ScrollBoxPPPZiel->y()));
}

// Qt holds back the resize event of a widget not yet shown, so the constructor's resize does not
// reach FitRows before the scroll box exists.
void TFrame_PPP::resizeEvent(QResizeEvent* event) {
    PageFrame::resizeEvent(event);
    FitRows();
}

// Fills the edit only; the record stays without a name until the row is stored.
void TFrame_PPP::ApplyDefaultNames() {
    const SystemTypeWords& type = MainForm->WorkingImage.SystemTypeWords;
    for (int index = 0; index < rowCount_; ++index) {
        TFramePPP_Ziel* row = PppTargetRows[static_cast<std::size_t>(index)];
        const char* key = DefaultNameKey(type.ConfigType, type.ConfigSubType, index);
        if (key != nullptr && row->EditName1->text().isEmpty()) {
            row->EditName1->setText(Text(key));
        }
    }
}

void TFrame_PPP::LoadData() {
    for (TFramePPP_Ziel* row : PppTargetRows) {
        if (row != nullptr) {
            row->TransferData(0);
        }
    }
}

void TFrame_PPP::StoreData() {
    for (TFramePPP_Ziel* row : PppTargetRows) {
        if (row == nullptr) {
            continue;
        }
        row->TransferData(1);
        // Rows before the refused one are already written.
        if (MainForm->StoreError) {
            return;
        }
    }
}

// Shifts from the current positions, so it may run only once.
void TFrame_PPP::ApplyCompactLayout(int kind) {
    const bool ipPage = kind == 3;
    QFont title = LabelPPP->font();
    title.setPointSize(10);
    LabelPPP->setFont(title);
    LabelPPP->adjustSize();
    SetLeft(LabelPPP, 5);
    LabelZielName->hide();
    LabelVbDir->hide();
    LabelEinwKnt->setVisible(ipPage);
    // These amounts follow the rows' own shifts, such as 185 = CompactShift - 15 for the times,
    // and have to change together with them.
    const std::pair<QLabel*, int> moves[] = {
        {LabelProtok, 200}, {LabelAuth, 200},  {LabelVbTime, 185}, {LabelEinwKnt, 170},
        {LabelDns, ipPage ? 155 : 170}, {LabelIP, ipPage ? 115 : 130},
    };
    for (const auto& [label, amount] : moves) {
        SetLeft(label, label->x() - amount);
    }
    for (TFramePPP_Ziel* row : PppTargetRows) {
        if (row != nullptr) {
            row->ApplyCompactLayout(CompactShift, kind);
            // childrenRect ignores hidden children, so the row shrinks from 99 to 75 once the
            // switches have moved up.
            row->resize(row->width(), row->childrenRect().bottom() + 3);
        }
    }
    if (mode_ == 2 && rowCount_ == 2) {
        SetTop(PppTargetRows[1], PppTargetRows[0]->y());
    }
    FitRows();
}

void TFrame_PPP::SetRowsEnabled(bool flag) {
    for (TFramePPP_Ziel* row : PppTargetRows) {
        if (row != nullptr) {
            row->SetRowEnabled(flag);
        }
    }
}
