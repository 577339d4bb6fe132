/*
 * Lists the port forwarding rules of the working image, one row control for each used table entry,
 * and lets the user append more. Two numberings run side by side: a slot is the position on the
 * screen, an entry is the index in the table. Rows are created from the Used flags, so an entry
 * must be marked before its row can appear. Storing checks the rows first and then rewrites the
 * whole table without gaps.
 */
#include "pages/paths/Frameportforwarding.h"

#include "model/ConfigImage.h"
#include "pages/paths/Frameipadr.h"
#include "pages/paths/Frameportforwardingrecord.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

constexpr int RowLeft = 24;
constexpr int FirstRowTop = 30;

PortForwardRow* Table() {
    return MainForm->WorkingImage.PortForwardTable;
}

// Row controls and captions have different parents, so their x() values cannot be compared
// directly; both are brought to the panel's coordinates.
int LeftIn(const QWidget* control, const QWidget* panel) {
    return control->mapTo(panel, QPoint(0, 0)).x();
}

} // namespace

TFramePortForW::TFramePortForW(QWidget* Owner) : PageFrame(Owner, "PortForWarding") {
    setObjectName("FramePortForW");
    MainForm->SubPageDialogOpen = true;
    resize(680, 440);
    CreateControls();
    for (QLabel* label : {LabelAllg, LabelAktiv, LabelPrtkl, LabelPort1, LabelIpAdr, LabelPort2}) {
        label->setText(Text(label->objectName().toStdString()));
    }
    ButtonNewPort->setText(Text("ButtonNewPort"));
    // Gives an empty table its first row. It must come before LoadPage, because rows are made for
    // used entries only.
    Table()[0].Used = 1;
    LoadPage();
    // Reads positions from Rows[0], so the rows must have been made by now.
    AlignCaptions();
}

TFramePortForW::~TFramePortForW() {
    MainForm->SubPageDialogOpen = false;
}

void TFramePortForW::CreateControls() {
    LabelAllg = NewControl<QLabel>(this, "LabelAllg");
    LabelAllg->setGeometry(8, 0, 300, 16);
    QFont bold = LabelAllg->font();
    bold.setBold(true);
    LabelAllg->setFont(bold);
    PanelPortfwd = NewControl<QFrame>(this, "PanelPortfwd");
    PanelPortfwd->setGeometry(0, 22, 680, 410);
    LabelAktiv = NewControl<QLabel>(PanelPortfwd, "LabelAktiv");
    LabelAktiv->hide();
    LabelPrtkl = NewControl<QLabel>(PanelPortfwd, "LabelPrtkl");
    LabelPort1 = NewControl<QLabel>(PanelPortfwd, "LabelPort1");
    LabelIpAdr = NewControl<QLabel>(PanelPortfwd, "LabelIpAdr");
    LabelPort2 = NewControl<QLabel>(PanelPortfwd, "LabelPort2");
    for (QLabel* caption : {LabelAktiv, LabelPrtkl, LabelPort1, LabelIpAdr, LabelPort2}) {
        caption->setGeometry(RowLeft, 10, 80, 16);
    }
    ButtonNewPort = NewControl<QPushButton>(PanelPortfwd, "ButtonNewPort");
    ButtonNewPort->setGeometry(RowLeft + 4, FirstRowTop, 150, 25);
    QObject::connect(ButtonNewPort, &QPushButton::clicked, this, [this] { ButtonNewPortClick(); });
}

void TFramePortForW::AlignCaptions() {
    const TFramePortFwdRec* row = Rows[0];
    if (!row) {
        return;
    }
    SetLeft(LabelPrtkl, LeftIn(row->CoBoxProtokoll, PanelPortfwd));
    SetLeft(LabelPort1, LeftIn(row->EditPort1, PanelPortfwd));
    SetLeft(LabelIpAdr, LeftIn(row->FOwnAdr->EditAdr[0], PanelPortfwd));
    SetLeft(LabelPort2, LeftIn(row->EditPort2, PanelPortfwd));
}

int TFramePortForW::RowCount() const {
    // Slots are filled from 0 without gaps, so the count is also the next free slot.
    return static_cast<int>(std::count_if(Rows.begin(), Rows.end(), [](const auto* row) { return row; }));
}

bool TFramePortForW::HasRowFor(int entry) const {
    return std::any_of(Rows.begin(), Rows.end(),
                       [entry](const auto* row) { return row && row->Index() == entry; });
}

TFramePortFwdRec* TFramePortForW::CreateRow(int slot, int entry) {
    auto* row = new TFramePortFwdRec(PanelPortfwd, entry);
    row->setObjectName("PortForWarding" + QString::number(entry));
    // The first row has none before it and takes its own height.
    const int height = Rows[0] ? Rows[0]->height() : row->height();
    row->move(RowLeft, FirstRowTop + slot * height);
    row->show();
    Rows[slot] = row;
    return row;
}

// Rules in use behind a free entry are shown too, in table order, so none is lost.
void TFramePortForW::CreateRows(int n) {
    // An n below SlotCount means just that entry; SlotCount means the whole table. With entries 0,
    // 1 and 3 in use, the full run fills slots 0, 1 and 2.
    const int first = n < SlotCount ? n : 0;
    const int last = n < SlotCount ? n : SlotCount - 1;
    for (int entry = first; entry <= last; ++entry) {
        // HasRowFor keeps a repeated load from making a second row for the same entry.
        if (Table()[entry].Used != 0 && !HasRowFor(entry)) {
            CreateRow(RowCount(), entry);
        }
    }
    PlaceNewButton(RowCount());
}

void TFramePortForW::PlaceNewButton(int count) {
    if (count <= 0) {
        return;
    }
    if (count >= SlotCount) {
        ButtonNewPort->hide();
        return;
    }
    const TFramePortFwdRec* last = Rows[count - 1];
    ButtonNewPort->move(ButtonNewPort->x(), last->y() + last->height() + 10);
    ButtonNewPort->show();
}

void TFramePortForW::LoadData() {
    CreateRows(SlotCount);
    for (TFramePortFwdRec* row : Rows) {
        if (row) {
            row->TransferData(0);
        }
    }
}

// A rule is added behind the last row once that row is complete: address and both ports set.
void TFramePortForW::ButtonNewPortClick() {
    const int count = RowCount();
    if (count == 0 || count >= SlotCount) {
        return;
    }
    const TFramePortFwdRec& last = *Rows[count - 1];
    const bool complete = !std::all_of(last.FOwnAdr->EditAdr.begin(), last.FOwnAdr->EditAdr.end(),
                                       [](const Edit* octet) { return octet->text() == "0"; }) &&
                          last.EditPort1->text() != "0" && last.EditPort2->text() != "0";
    // The lowest free entry is taken although its row goes to the end: with 0, 1 and 3 in use,
    // entry 2 appears in slot 3.
    const auto free =
        std::find_if(Table(), Table() + SlotCount, [](const PortForwardRow& rule) { return rule.Used == 0; });
    if (!complete || free == Table() + SlotCount) {
        return;
    }
    const int entry = static_cast<int>(free - Table());
    // Must be set first, since CreateRows passes over unused entries.
    free->Used = 1;
    CreateRows(entry);
    // The count was taken before the row was added, so it is now the new row's slot.
    Rows[count]->TransferData(0);
    MarkModified();
}

void TFramePortForW::StoreData() {
    std::vector<TFramePortFwdRec*> stored;
    for (TFramePortFwdRec* row : Rows) {
        if (row && Table()[row->Index()].Used != 0) {
            // The argument is the position the rule will have after storing, not its entry. If a
            // check fails, the table has not been touched.
            if (!row->CheckInput(static_cast<int>(stored.size()))) {
                MainForm->StoreError = true;
                return;
            }
            stored.push_back(row);
        }
    }
    // The rules are gathered before the table is overwritten, so moving one up cannot destroy
    // another that is still to be read.
    std::vector<PortForwardRow> rules;
    for (TFramePortFwdRec* row : stored) {
        rules.push_back(row->Rule());
    }
    for (std::size_t i = 0; i < SlotCount; ++i) {
        // Rules from entries 0, 1 and 3 end up in 0, 1 and 2, and the entries behind them are
        // reset to a default row.
        Table()[i] = i < rules.size() ? rules[i] : PortForwardRow{};
    }
}
