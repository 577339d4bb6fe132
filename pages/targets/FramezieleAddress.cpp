// The NSL rows' address panels and the substitute targets of the IP + GPRS type.
#include "pages/targets/Frameziele.h"

#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "model/OptionFlags.h"
#include "pages/targets/ZieleContext.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"
#include "widgets/KeyCodes.h"
#include "widgets/MaskEdit.h"

#include <QFrame>
#include <QLabel>

#include <algorithm>
#include <initializer_list>

using namespace ziele;

namespace {

// Gives each NSL row a five-part address entry in place of its call number edits, and manages
// which targets may serve as substitutes under configuration type 7. The number edits stay the
// holders of an address: splitting spreads their text over the blocks, joining checks the blocks
// and writes the text back. The path combo decides which of the two views a row shows. Substitute
// choices are built from the working image, so pending edits are stored before a list is rebuilt,
// and an accepted choice then updates the locks of all rows.
constexpr int OctetWidth = 30;
constexpr int PortWidth = 50;
constexpr int BlockGap = 3;
constexpr int LineHeight = 24;
constexpr int EditHeight = 21;
constexpr int PortBlock = 4;
// With the substitute combo showing, the name edit starts 31 pixels further right and is 32
// narrower, so its right edge stays almost in place (202 against 203).
constexpr int NarrowNameLeft = 44;
constexpr int NarrowNameWidth = 158;
constexpr int NameLeft = 13;
constexpr int NameWidth = 190;

// While this feature bit is set the panels stay hidden and splitting and joining return early, so
// the number edits keep whatever text was entered.
bool AddressPanelsOff() {
    return (MainForm->WorkingOptionBlock.FeatureBits & FeatureFlag::DnsNames) != 0;
}

// The number a substitute entry stands for: its first character, "-" reading 0.
int EntryNumber(const QString& entry) {
    // One digit is enough because target numbers run from 1 to 8; toInt yields 0 for text it
    // cannot convert, which covers "-".
    return entry.isEmpty() ? 0 : entry.left(1).toInt();
}

// Cuts the text at the first separator; without one the part is empty and the text stays whole.
QString CutAt(QString& text, QChar separator) {
    // Cutting "a.b.c" at the dot returns "a" and leaves "b.c", so repeated calls walk through an
    // address from left to right.
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        return {};
    }
    QString part = text.left(at);
    text.remove(0, at + 1);
    return part;
}

void SetTabStop(MaskEdit* edit, bool inTabOrder) {
    // ClickFocus takes the edit out of the Tab sequence but still lets the mouse focus it.
    edit->setFocusPolicy(inTabOrder ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

void TFrame_Ziele::BuildAddressPanel(int row) {
    NslRow& r = NslRows[row];
    const QString n = QString::number(row + 1);
    r.PanelTcp = NewControl<QFrame>(TabSheetNSL, "PanelTcpZ" + n);
    r.PanelTcp->setAutoFillBackground(true);
    // The panel takes its position from the first number edit, so the row's number edits must
    // exist before this runs. Its width is 4 * 33 + 50 = 182, its height 4 * 24 = 96: one line for
    // each address.
    r.PanelTcp->setGeometry(r.EditNslRNr[0]->x(), r.EditNslRNr[0]->y(),
                            4 * (OctetWidth + BlockGap) + PortWidth, 4 * LineHeight);
    for (int a = 0; a < AddressCount; ++a) {
        for (int b = 0; b < AddressBlockCount; ++b) {
            const QString name = QString("EditZ%1Adr%2Blk%3").arg(row + 1).arg(a + 1).arg(b + 1);
            Edit* edit = NewControl<Edit>(r.PanelTcp, name);
            edit->setGeometry(b * (OctetWidth + BlockGap), a * LineHeight, b == PortBlock ? PortWidth : OctetWidth,
                              EditHeight);
            edit->OnChange = [](QWidget*) { MarkModified(); };
            ControlEvents& events = Events(edit);
            events.OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDigits(key); };
            events.OnKeyDown = [this, row, a, b](QWidget*, int& key, Qt::KeyboardModifiers) {
                // A full stop moves on to the next block, from the fourth octet to the port as
                // well. The bound keeps b + 1 inside the array, since the port is the last block.
                if (key == KeyCode::FullStop && b < PortBlock) {
                    NslRows[row].Adr[a][b + 1]->setFocus(Qt::TabFocusReason);
                }
            };
            r.Adr[a][b] = edit;
        }
    }
    r.PanelTcp->hide();
}

void TFrame_Ziele::NslRow::ShowAddressPanel(bool show) {
    PanelTcp->setVisible(show);
    for (MaskEdit* edit : EditNslRNr) {
        edit->setVisible(!show);
    }
    if (show) {
        // The panel overlaps sibling widgets on the tab, so it is brought to the front whenever it
        // shows.
        PanelTcp->raise();
    }
}

// Types 7 and 9 count as IP whatever path is chosen; types 3 and 11 only on a path of kind 0, and
// types 2, 5 and 8 only on kind 1. For example, type 5 with a kind 0 path is no IP row.
bool TFrame_Ziele::IsIpRow(int row) const {
    const int type = ConfigType();
    const int kind = PathKindOf(NslRows[row].CBoxWeg->ItemIndex());
    return IsOneOf(type, {7, 9}) || (kind == 0 && IsOneOf(type, {3, 11})) ||
           (kind == 1 && IsOneOf(type, {2, 5, 8}));
}

void TFrame_Ziele::UpdateAddressPanel(int row) {
    NslRow& r = NslRows[row];
    if (AddressPanelsOff()) {
        r.ShowAddressPanel(false);
        return;
    }
    // isHidden reports the panel's own state, even while another tab covers the page. With the
    // panel hidden the number edits are the active entry, so they must be reachable by Tab again.
    if (r.PanelTcp->isHidden()) {
        for (MaskEdit* edit : r.EditNslRNr) {
            SetTabStop(edit, true);
        }
    }
    const int type = ConfigType();
    const int kind = PathKindOf(r.CBoxWeg->ItemIndex());
    if ((kind == 0 && IsOneOf(type, {2, 5, 8})) || (kind == 1 && IsOneOf(type, {3, 9, 11}))) {
        // Leaving an IP path by a user's change drops the numbers, which held addresses. Without
        // change tracking, or with the panel already hidden, they are kept, so call numbers
        // already in the edits survive.
        if (MainForm->ChangeTracking && !r.PanelTcp->isHidden()) {
            for (MaskEdit* edit : r.EditNslRNr) {
                edit->SetText(QString());
                SetTabStop(edit, true);
            }
        }
        r.ShowAddressPanel(false);
        // The blocks are emptied too, or a later switch back to IP would show the old address.
        for (auto& address : r.Adr) {
            for (Edit* edit : address) {
                edit->clear();
            }
        }
        return;
    }
    if (HasIpPath(type)) {
        for (MaskEdit* edit : r.EditNslRNr) {
            SetTabStop(edit, false);
        }
        r.ShowAddressPanel(true);
    }
}

void TFrame_Ziele::SplitAddressNumbers() {
    if (!HasIpPath(ConfigType()) || AddressPanelsOff()) {
        return;
    }
    for (int row = 0; row < NslRowCount; ++row) {
        if (!IsIpRow(row)) {
            continue;
        }
        NslRow& r = NslRows[row];
        for (int a = 0; a < AddressCount; ++a) {
            QString rest = r.EditNslRNr[a]->Text();
            auto& blocks = r.Adr[a];
            // The first three cuts look for a dot and the fourth for the colon; what is left over
            // is the port. "a.b.c.d:p" fills the blocks with a, b, c, d and p, and an empty number
            // clears all five.
            for (int b = 0; b < PortBlock; ++b) {
                blocks[b]->setText(rest.isEmpty() ? QString() : CutAt(rest, b < 3 ? u'.' : u':'));
            }
            blocks[PortBlock]->setText(rest);
        }
    }
}

void TFrame_Ziele::JoinAddressNumbers() {
    // Reset before the early return, so a mark from an earlier run cannot block a later store.
    AddressMarked = false;
    if (!HasIpPath(ConfigType()) || AddressPanelsOff()) {
        return;
    }
    for (int row = 0; row < NslRowCount; ++row) {
        NslRow& r = NslRows[row];
        if (!IsIpRow(row) || r.EditNslBez->text().isEmpty()) {
            continue;
        }
        for (int a = 0; a < AddressCount; ++a) {
            const auto& blocks = r.Adr[a];
            const bool empty = std::all_of(blocks.begin(), blocks.end(), [](const Edit* e) { return e->text().isEmpty(); });
            // An address with no block filled is a valid blank entry and clears the number instead
            // of being joined to "...:" and marked.
            if (empty) {
                r.EditNslRNr[a]->SetText(QString());
                continue;
            }
            const QString text = blocks[0]->text() + "." + blocks[1]->text() + "." + blocks[2]->text() + "." +
                                 blocks[3]->text() + ":" + blocks[PortBlock]->text();
            if (Global_Fkt::ParseIpAddress(text, false)) {
                r.EditNslRNr[a]->SetText(text);
            } else {
                // The number edit keeps its earlier text here; the mark is what makes
                // CheckNumberLimits refuse the page. A further invalid address overwrites the
                // position, so the last one is reported.
                AddressMarked = true;
                AddressMarkPosition = row * AddressCount + a;
            }
        }
    }
}

void TFrame_Ziele::ClearRowNumbers(int row) {
    if (!HasIpPath(ConfigType())) {
        return;
    }
    for (MaskEdit* edit : NslRows[row].EditNslRNr) {
        edit->SetText(QString());
    }
}

// ---- Substitute targets ----

void TFrame_Ziele::UpdateSubstituteRows() {
    if (ConfigType() != 7) {
        return;
    }
    // Indexed by target number, 1 to 8, so slot 0 is spare. Targets off the page are read from the
    // image, the shown rows from their combos, whose choice may not be stored yet.
    std::array<bool, NslTargetCount + 1> taken{};
    for (int t = 0; t < static_cast<int>(NslTargetCount); ++t) {
        const bool shown = t >= FirstVisibleNslTarget && t < FirstVisibleNslTarget + NslRowCount;
        const int number = Image().NslTargetTable[t].SubstituteTarget;
        if (!shown && number >= 1 && number <= static_cast<int>(NslTargetCount)) {
            taken[static_cast<std::size_t>(number)] = true;
        }
    }
    for (const NslRow& r : NslRows) {
        taken[static_cast<std::size_t>(std::clamp(EntryNumber(r.CBoxEr->Text()), 0, 8))] = true;
    }
    // Rows showing "-" have set slot 0, which stands for no target.
    taken[0] = false;
    const bool locked = PathCombosLocked();
    for (int row = 0; row < NslRowCount; ++row) {
        NslRow& r = NslRows[row];
        // A linked row has its path fixed and KWOD forced on, since either change would break the
        // pairing. Unlinking enables both controls again only if the path combos are not locked as
        // a whole.
        const auto setLinked = [&r](bool linked, bool allowEnable) {
            if (linked) {
                r.CBoxWeg->setEnabled(false);
                r.ChBoxKwod->SetChecked(true);
                r.ChBoxKwod->setEnabled(false);
            } else if (allowEnable) {
                r.CBoxWeg->setEnabled(true);
                r.ChBoxKwod->setEnabled(true);
            }
        };
        if (PathKindOf(r.CBoxWeg->ItemIndex()) == 1) {
            r.CBoxEr->show();
            r.EditNslBez->setGeometry(NarrowNameLeft, r.EditNslBez->y(), NarrowNameWidth, EditHeight);
            r.LabelRedund->show();
            const int chosen = EntryNumber(r.CBoxEr->Text());
            if (chosen == 0) {
                r.LabelRedund->setText(labelRedundanz_);
            } else {
                // The replacement works on a copy because replace changes the string in place and
                // the "%1" pattern is needed for the next row. A pattern without "%1" gives an
                // empty label.
                r.LabelRedund->setText(labelRedundanz1_.contains("%1")
                                           ? QString(labelRedundanz1_).replace("%1", QString::number(chosen))
                                           : QString());
            }
            setLinked(chosen != 0, !locked);
        } else {
            r.CBoxEr->hide();
            r.LabelRedund->hide();
            // Written to the image at once, not at the next store: a target on a path of kind 0
            // can have no substitute of its own.
            Image().NslTargetTable[TargetOfRow(row)].SubstituteTarget = NoSubstituteTarget;
            r.EditNslBez->setGeometry(NameLeft, r.EditNslBez->y(), NameWidth, EditHeight);
            // Such a row can still be the substitute of another. If the first row chose "3" with
            // targets 1 to 4 shown, the third row looks up slot 3 and is locked.
            setLinked(taken[static_cast<std::size_t>(TargetOfRow(row) + 1)], !locked);
        }
    }
}

void TFrame_Ziele::FillSubstituteChoices(int row) {
    const bool dualIp = Image().SystemTypeWords.ConfigSubType == 5;
    // Set before the loop because PathKindOf classifies the candidates below. With sub type 5 the
    // second entry is of kind 0 and the third of kind 1; otherwise it is the reverse.
    NslPathKindTable = dualIp ? std::array<int, 3>{0, 0, 1} : std::array<int, 3>{0, 1, 0};
    for (int chosen = 0; chosen < NslRowCount; ++chosen) {
        if (row != AllRows && row != chosen) {
            continue;
        }
        QStringList entries{"-"};
        for (int t = 0; t < static_cast<int>(NslTargetCount); ++t) {
            const NslTargetEntry& target = Image().NslTargetTable[t];
            // Only a named target with its link option set and a path of kind 0 can be offered as
            // a substitute.
            if (TextOf(target.Name).empty() || target.LinkOption == 0 || PathKindOf(target.PathSelect) != 0) {
                continue;
            }
            const bool takenElsewhere =
                row != AllRows && std::any_of(std::begin(Image().NslTargetTable), std::end(Image().NslTargetTable),
                                              [&](const NslTargetEntry& other) {
                                                  // The row's own entry is left out by address, so the
                                                  // substitute it already has stays in its list. A
                                                  // call for all rows skips this test altogether.
                                                  return &other != &Image().NslTargetTable[TargetOfRow(chosen)] &&
                                                         other.SubstituteTarget == t + 1;
                                              });
            if (!takenElsewhere) {
                entries << QString::number(t + 1);
            }
        }
        NslRows[chosen].CBoxEr->SetItems(entries);
        // Refilling drops the selection, so a caller that wants to keep it must note the number
        // first and look it up again, as CBoxEr1Enter does.
        NslRows[chosen].CBoxEr->SetItemIndex(0);
    }
}

// List positions differ from target numbers because unsuitable targets are missing. In "-", "2",
// "5" the number 5 is found at index 2; a number no longer offered falls back to "-".
int TFrame_Ziele::SubstituteChoiceIndex(int number, int row) const {
    if (ConfigType() != 7) {
        return 0;
    }
    const ComboBox* combo = NslRows[row].CBoxEr;
    for (int entry = 0; entry < combo->count(); ++entry) {
        if (EntryNumber(combo->itemText(entry)) == number) {
            return entry;
        }
    }
    return 0;
}

void TFrame_Ziele::CBoxEr1Change(QWidget* sender) {
    MarkModified();
    PanelIpPara->hide();
    PanelIpTestPara->hide();
    const int row = RowOf(sender);
    if (ConfigType() != 7 || row < 0) {
        return;
    }
    NslRow& r = NslRows[row];
    const int entry = r.CBoxEr->ItemIndex();
    // A target that is itself in direct use may not take a substitute. The check only shows the
    // message, so the combo is put back to "-" here.
    if (entry > 0 && CheckSubstituteAllowed(r.EditNslBez->text(), row, TargetOfRow(row) + 1)) {
        r.CBoxEr->SetItemIndex(0);
        return;
    }
    const NslTargetEntry& target = Image().NslTargetTable[TargetOfRow(row)];
    // This edit shows a different stored field depending on whether a substitute is chosen, so it
    // has to be reloaded with each accepted change.
    r.EditPollfre->setText(QString::number(entry > 0 ? target.IpTiming4 : target.TransferValue1));
    UpdateSubstituteRows();
}

void TFrame_Ziele::CBoxEr1Enter(QWidget* sender) {
    const int entered = RowOf(sender);
    // Must come first: the lists below are built from the image and would miss names and paths
    // still waiting in the controls.
    if (entered >= 0 && !SubstituteEntryReady(entered)) {
        return;
    }
    if (ConfigType() != 7) {
        return;
    }
    for (int row = 0; row < NslRowCount; ++row) {
        // A sender that belongs to no row refreshes all rows; otherwise only the entered one. Rows
        // on a path of kind 0 have no substitute list to fill.
        if ((entered >= 0 && row != entered) || PathKindOf(NslRows[row].CBoxWeg->ItemIndex()) != 1) {
            continue;
        }
        const int remembered = EntryNumber(NslRows[row].CBoxEr->Text());
        FillSubstituteChoices(row);
        NslRows[row].CBoxEr->SetItemIndex(SubstituteChoiceIndex(remembered, row));
    }
}

bool TFrame_Ziele::SubstituteEntryReady(int row) {
    Edit* name = NslRows[row].EditNslBez;
    if (name->text().isEmpty()) {
        Dialogs::ShowMessage(" " + Text("MsgZielAnlegen"));
        name->setFocus();
        return false;
    }
    TransferData(1);
    if (MainForm->StoreError) {
        // After a failed store the page stays open for correction with change tracking on, so the
        // next edits are noticed.
        MainForm->ChangeTracking = true;
        name->setFocus();
        return false;
    }
    return true;
}
