// The NSL rows' path, type and option boxes, their line ranges, paging and key filters.
#include "pages/targets/Frameziele.h"

#include "model/ConfigImage.h"
#include "model/ImageDefaults.h"
#include "model/OptionBlock.h"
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
#include "widgets/MaskEdit.h"
#include "widgets/PageControl.h"

#include <QFrame>
#include <QPushButton>
#include <QLabel>

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace ziele;

namespace {

// Positions of TypeNames.
enum TypeName { VdsStd, Wopan, Zum, Qjw, Aes, VdsIp };
// The stored code of each type name.
constexpr std::int32_t TypeNameCodes[] = {NslKindVds, NslKindWopan, NslKindZum, NslKindQjw, NslKindAes, NslKindVds};

// Longest dialled call number; SetCallNumberLength uses AddressLength instead when the row's path
// takes an address.
constexpr int DialledLength = 20;
// A WOPAN row can show up to four identifier fields, so its first one is narrower and takes fewer
// characters than the single field of the other types.
constexpr int WopanIdWidth = 45;
constexpr int WopanIdLength = 6;
constexpr int OtherIdWidth = 100;
constexpr int OtherIdLength = 12;
// Both defaults go into all four try fields of a row when the user changes its type.
constexpr int TryTimeDefault = 10;
constexpr int TryDelayDefault = 15;
// Line codes a WOPAN target may report, searched as text.
constexpr const char* WopanCodes = "00;40;48,61;71;72;73;74;75;76;77;78";
constexpr int AddressLength = 255;

// Names holds positions of TypeNames in display order, not stored codes. Kwod tells whether the
// row offers its KWOD box.
struct TypeChoices {
    std::vector<int> Names;
    bool Kwod = false;
};

// The encrypted types offered on an IP path; AES only with some sub-types.
std::vector<int> IpTypes(bool withAes) {
    // VdsIp has to stay first: SelectTypeOfCode falls back to entry 0 when a stored NslKindVds
    // finds no VdsStd text in the list.
    return withAes ? std::vector<int>{VdsIp, Aes, Qjw} : std::vector<int>{VdsIp, Qjw};
}

// The type list and the KWOD box of a row by configuration type and the kind of its path entry.
TypeChoices ChoicesFor(int type, int subType, int kind, bool showsTarget2, bool gof) {
    // With gof set, the type list is always just Zum and only the KWOD box still depends on the
    // configuration. Types 7 and 9 offer it for every kind, type 3 for kind 0, and types 0, 2, 5,
    // 8 and 11 for kind 1.
    if (gof) {
        const bool kwod = (IsOneOf(type, {0, 2, 5, 8, 11}) && kind == 1) || (type == 3 && kind == 0) || type == 9 ||
                          type == 7;
        return {{Zum}, kwod};
    }
    const std::vector<int> dialled{VdsStd, Wopan};
    switch (type) {
    case 0:
        return {kind == 0 ? dialled : std::vector<int>{VdsStd}, kind == 1};
    case 2:
    case 5:
        if (kind == 0) {
            std::vector<int> names = dialled;
            // Only with sub-type 3 does the row showing the second target get Qjw as a third
            // entry, after VdsStd and Wopan.
            if (subType == 3 && showsTarget2) {
                names.push_back(Qjw);
            }
            return {names, false};
        }
        // For types 2 and 5 the encrypted types belong to kind 1. Sub-type 1 gives VdsIp, Aes, Qjw
        // with the KWOD box; sub-type 3 gives VdsIp, Qjw without it.
        return {IpTypes(IsOneOf(subType, {1, 2})), subType != 3};
    case 3:
    case 9:
        // The meaning of the kind is reversed against types 2 and 5: here kind 0 has the encrypted
        // types and any other kind has VdsStd alone.
        return kind == 0 ? TypeChoices{IpTypes(IsOneOf(subType, {1, 2, 5})), true} : TypeChoices{{VdsStd}, false};
    case 7:
        return {IpTypes(IsOneOf(subType, {1, 2, 5})), true};
    case 8:
        return kind == 0 ? TypeChoices{dialled, false} : TypeChoices{IpTypes(true), true};
    case 10:
        return {{VdsStd}, false};
    case 11:
        return kind == 0 ? TypeChoices{IpTypes(true), true} : TypeChoices{{VdsStd}, false};
    default:
        return {kind == 0 ? dialled : std::vector<int>{VdsStd}, false};
    }
}

bool FeatureSet(std::int32_t flag) {
    // True as soon as one bit of the flag is set, so a mask of several bits would not require all
    // of them.
    return (MainForm->WorkingOptionBlock.FeatureBits & flag) != 0;
}

bool FamilyWithoutKwod() {
    return MainForm->WorkingOptionBlock.DeviceFamily == VqxFamily;
}

// Dial characters on the first path entry, digits on the others.
void FilterDialled(int entry, QChar& key) {
    if (entry == 0) {
        Global_Fkt::FilterKeyDialDigits(key);
    } else {
        Global_Fkt::FilterKeyDigits(key);
    }
}

// Sets the longest text the user may type; a longer text already there is kept.
void SetTypingLimit(MaskEdit* edit, int length) {
    // The limit never drops below the current length. With a limit of 20, a stored text of 30
    // characters gets 30; once shortened to 25, the next call gives 25.
    edit->setMaxLength(std::max(length, static_cast<int>(edit->Text().size())));
}

} // namespace

// An entry outside the table, such as -1 for a box without a selection, counts as kind 0.
int TFrame_Ziele::PathKindOf(int entry) const {
    return entry >= 0 && entry < static_cast<int>(NslPathKindTable.size())
               ? NslPathKindTable[static_cast<std::size_t>(entry)]
               : 0;
}

// Finds a row by its path, type, acknowledge or name control only. Any other sender gives -1,
// which the change handlers take as a reason to do nothing.
int TFrame_Ziele::RowOf(const QWidget* sender) const {
    for (int row = 0; row < NslRowCount; ++row) {
        const NslRow& r = NslRows[row];
        if (sender == r.CBoxWeg || sender == r.CBoxTyp || sender == r.CBoxEr || sender == r.EditNslBez) {
            return row;
        }
    }
    return -1;
}

// The handlers capture the row index, so they look up the row when they run. The OnEnter handlers
// store the entries that the change handlers later compare with, which is how a real change is
// told from choosing the same entry again.
void TFrame_Ziele::ConnectRowHandlers(int row) {
    NslRow& r = NslRows[row];
    r.CBoxWeg->OnChange = [this](QWidget* sender) { CBoxWeg1Change(sender); };
    Events(r.CBoxWeg).OnEnter = [this, row](QWidget*) { NslRows[row].RememberedPath = NslRows[row].CBoxWeg->ItemIndex(); };
    r.CBoxTyp->OnChange = [this](QWidget* sender) { CBoxTyp1Change(sender); };
    Events(r.CBoxTyp).OnEnter = [this, row](QWidget*) { NslRows[row].RememberedType = NslRows[row].CBoxTyp->ItemIndex(); };
    Events(r.EditNslBez).OnEnter = [this, row](QWidget*) {
        NslRow& entered = NslRows[row];
        // An empty field leaves RememberedName alone, so the last name that was not empty stays
        // available.
        if (!entered.EditNslBez->text().isEmpty()) {
            entered.RememberedName = entered.EditNslBez->text();
        }
        entered.RememberedPath = entered.CBoxWeg->ItemIndex();
        entered.RememberedType = entered.CBoxTyp->ItemIndex();
    };
    r.EditNslBez->OnChange = [](QWidget*) { MarkModified(); };
    r.CBoxEr->OnChange = [this](QWidget* sender) { CBoxEr1Change(sender); };
    Events(r.CBoxEr).OnEnter = [this](QWidget* sender) { CBoxEr1Enter(sender); };
    // The tick switches between groups of 8 and 16 lines, so the identifier fields and their range
    // labels must be laid out again.
    r.ChBoxWopan16->OnClick = [this, row](QWidget*) {
        MarkModified();
        ShowWopanLineRange(row);
    };
    r.ChBoxKwod->OnClick = [this](QWidget*) { ChBoxKwod1Click(); };
    // Both boxes share one handler, which tells them apart by the sender.
    for (CheckBox* box : {r.ChBoxShowWayTrbl, r.ChBoxShowVoltTrbl}) {
        box->OnClick = [this](QWidget* sender) { ChBoxShowWayTrbl1Click(sender); };
    }
    for (CheckBox* box : {r.ChBoxBlockSts, r.ChBoxPortInv, r.ChBoxWayChange}) {
        box->OnClick = [](QWidget*) { MarkModified(); };
    }
    r.CoBoxEvNb->OnChange = [](QWidget*) { MarkModified(); };
    for (int k = 0; k < 4; ++k) {
        // The limit is set on entering the field because the path may have changed since the last
        // visit.
        Events(r.EditNslRNr[k]).OnEnter = [this, row](QWidget*) { SetCallNumberLength(row); };
        for (Edit* edit : {static_cast<Edit*>(r.EditNslRNr[k]), r.EditNslID[k], r.EditRufNr[k], r.EditTryTime[k],
                           r.EditTryDelay[k]}) {
            edit->OnChange = [](QWidget*) { MarkModified(); };
        }
    }
    Events(r.EditNslID[0]).OnExit = [this](QWidget* sender) { EditNslZ1ID1Exit(sender); };
}

void TFrame_Ziele::ChBoxKwod1Click() {
    MarkModified();
    PanelIpPara->hide();
    PanelIpTestPara->hide();
    UpdateIpButtons();
}

// Applies a new path to the row: it checks whether the change may go on, drops numbers that
// belonged to the old path, then rebuilds the type list and selects a type. It also runs while
// ChangeTracking is off; then the checks and the clearing are skipped and an unchanged entry is
// still processed.
void TFrame_Ziele::CBoxWeg1Change(QWidget* sender) {
    const int row = RowOf(sender);
    if (row < 0) {
        return;
    }
    NslRow& r = NslRows[row];
    const bool tracking = MainForm->ChangeTracking;
    const int entry = r.CBoxWeg->ItemIndex();
    if (entry == r.RememberedPath && tracking) {
        return;
    }
    if (tracking && IsOneOf(ConfigType(), {0, 1, 4})) {
        CheckCallNumberEntries(row);
    }
    const bool named = !FieldText(Image().NslTargetTable[TargetOfRow(row)].Name).isEmpty();
    // A true result ends the change before anything is cleared. The box is read again instead of
    // using entry, because the call may have moved the selection.
    if (tracking && named && CheckPathChangeAllowed(r.RememberedPath, row, TargetOfRow(row) + 1)) {
        r.RememberedPath = r.CBoxWeg->ItemIndex();
        return;
    }
    r.RememberedPath = entry;
    // Numbers and IP parameters of the old path are dropped only on a change by the user; with
    // tracking off the loaded values stay.
    if (tracking && IsOneOf(ConfigType(), {2, 3, 5, 7, 8, 9, 11})) {
        ClearRowNumbers(row);
        ResetIpParameters(row);
    }
    if (!FeatureSet(FeatureFlag::DnsNames)) {
        UpdateAddressPanel(row);
    }
    // With sub-type 3 the first two targets are fixed, so their type list is left as it is.
    // ShowWopanLineRange disables their boxes.
    if (!(SubType() == 3 && TargetOfRow(row) <= 1)) {
        FillTypeChoices(row);
        // A row without a name has no stored type to restore and gets a default. For types 4, 5
        // and 6 on the first path entry that is index 1: if the path is of kind 0 and GofDevice is
        // off, the list is VdsStd, Wopan, so Wopan is selected.
        if (r.EditNslBez->text().isEmpty()) {
            const bool pstnTypes = IsOneOf(ConfigType(), {4, 5, 6});
            r.CBoxTyp->SetItemIndex(pstnTypes && entry == 0 ? 1 : 0);
            if (pstnTypes && entry == 0) {
                CBoxTyp1Change(r.CBoxTyp);
            }
        } else {
            // A named row keeps its stored type if the new list offers it, otherwise it gets entry
            // 0. The explicit handler call then brings the rest of the row in line with the
            // selection.
            SelectTypeOfCode(row, Image().NslTargetTable[TargetOfRow(row)].TargetKind);
            CBoxTyp1Change(r.CBoxTyp);
        }
    }
    PanelIpPara->hide();
    UpdateIpButtons();
    UpdateNumberCaption();
    if (ConfigType() == 7 && tracking) {
        UpdateSubstituteRows();
    }
}

// A caption of the form "A/B" shows "A" for types 0, 1, 4, 6, 8 and 10, "B" for type 7 and the
// whole text for the others. Cutting always starts from numberCaption_, never from the label, so
// repeated calls cannot lose a part.
void TFrame_Ziele::UpdateNumberCaption() {
    const qsizetype slash = numberCaption_.indexOf(u'/');
    QString caption = numberCaption_;
    if (slash >= 0 && IsOneOf(ConfigType(), {0, 1, 4, 6, 8, 10})) {
        caption = numberCaption_.left(slash);
    } else if (slash >= 0 && ConfigType() == 7) {
        caption = numberCaption_.mid(slash + 1);
    }
    LabelRufNr->setText(caption);
    LabelRufNr->adjustSize();
}

// Rebuilds the type box from ChoicesFor. Box entries are a selection of TypeNames, so an entry
// index says nothing about the type; the other methods therefore compare the text.
void TFrame_Ziele::FillTypeChoices(int row) {
    NslRow& r = NslRows[row];
    const int kind = PathKindOf(r.CBoxWeg->ItemIndex());
    const TypeChoices choices =
        ChoicesFor(ConfigType(), SubType(), kind, TargetOfRow(row) == 1, MainForm->GofDevice);
    QStringList texts;
    for (int name : choices.Names) {
        texts << TypeNames.value(name);
    }
    r.CBoxTyp->SetItems(texts);
    // The stored state must be set first, since SetKwodBox may override it: it clears a box that
    // is not offered and ticks one that newly appears during editing.
    r.ChBoxKwod->SetChecked(Image().NslTargetTable[TargetOfRow(row)].LinkOption != 0);
    SetKwodBox(row, choices.Kwod);
    ShowWopanLineRange(row);
}

void TFrame_Ziele::SetKwodBox(int row, bool visible) {
    if (visible) {
        ShowKwodOption(row);
        return;
    }
    // A hidden box is also cleared, so no old tick stays behind. The shared label remains while
    // another row still shows its box.
    NslRows[row].ChBoxKwod->SetChecked(false);
    NslRows[row].ChBoxKwod->hide();
    UpdateKwodLabel();
}

void TFrame_Ziele::ShowKwodOption(int row) {
    CheckBox* box = NslRows[row].ChBoxKwod;
    if (FamilyWithoutKwod()) {
        box->SetChecked(false);
        box->hide();
        LabelKwod->hide();
        return;
    }
    // A box that appears because of the user's change starts ticked; with tracking off it keeps
    // the value set from the image. The test must come before show(), after which the box no
    // longer counts as hidden.
    if (MainForm->ChangeTracking && box->isHidden()) {
        box->SetChecked(true);
    }
    box->show();
    LabelKwod->show();
}

void TFrame_Ziele::UpdateKwodLabel() {
    // isHidden() looks at the box's own state. isVisible() would also be false while the tab is
    // not shown, and the label would then be hidden wrongly.
    const bool anyBox = std::any_of(NslRows.begin(), NslRows.end(), [](const NslRow& r) { return !r.ChBoxKwod->isHidden(); });
    LabelKwod->setVisible(!FamilyWithoutKwod() && anyBox);
}

// The block status controls need the feature bit and a type other than Wopan. When they are hidden
// they are reset too, so no invisible setting remains in the row.
void TFrame_Ziele::UpdateRowOptions(int row) {
    NslRow& r = NslRows[row];
    const bool shown = FeatureSet(FeatureFlag::BlockStatus) && r.CBoxTyp->Text() != TypeNames.value(Wopan);
    for (CheckBox* box : {r.ChBoxBlockSts, r.ChBoxPortInv, r.ChBoxWayChange}) {
        if (!shown) {
            box->SetChecked(false);
        }
        box->setVisible(shown);
    }
    if (!shown) {
        r.CoBoxEvNb->SetItemIndex(0);
    }
    r.CoBoxEvNb->setVisible(shown);
}

int TFrame_Ziele::DefaultPathChoice() const {
    return DefaultNslPath;
}

// Types 7 and 9 take an address on every path, the others only on the kind that carries IP. For
// type 2, kind 1 allows 255 characters and kind 0 allows 20.
void TFrame_Ziele::SetCallNumberLength(int row) {
    const int kind = PathKindOf(NslRows[row].CBoxWeg->ItemIndex());
    const int type = ConfigType();
    const bool address = (kind == 1 && IsOneOf(type, {2, 5, 8, 9})) || (kind == 0 && IsOneOf(type, {3, 11})) ||
                         IsOneOf(type, {7, 9});
    for (MaskEdit* edit : NslRows[row].EditNslRNr) {
        SetTypingLimit(edit, address ? AddressLength : DialledLength);
    }
}

// Goes by the text, because the entry index depends on the list just offered. A text that is not
// in TypeNames, including an empty one, gives NslKindVds. TypeNames must keep the order of
// TypeNameCodes and have no more names than it.
int TFrame_Ziele::TypeCodeOfEntry(int row) const {
    const qsizetype name = TypeNames.indexOf(NslRows[row].CBoxTyp->Text());
    return name < 0 ? NslKindVds : TypeNameCodes[name];
}

// VdsStd and VdsIp share NslKindVds, and the search stops at VdsStd. On the list VdsIp, Aes, Qjw
// that text is missing, findText gives -1 and max turns it into 0, which is VdsIp. Unknown codes
// end at entry 0 as well.
void TFrame_Ziele::SelectTypeOfCode(int row, std::int32_t code) {
    const auto* found = std::find(std::begin(TypeNameCodes), std::end(TypeNameCodes), code);
    const int entry = found == std::end(TypeNameCodes)
                          ? -1
                          : NslRows[row].CBoxTyp->findText(TypeNames.value(static_cast<int>(found - TypeNameCodes)));
    NslRows[row].CBoxTyp->SetItemIndex(std::max(entry, 0));
}

// Tells whether the number fields accept host name characters. Type 7 does so for kinds 0 and 1,
// types 2, 5 and 8 only for kind 1, and types 3, 9 and 11 only for kind 0.
bool TFrame_Ziele::IsKeyFilterIpRow(int row) const {
    const int type = ConfigType();
    const int kind = PathKindOf(NslRows[row].CBoxWeg->ItemIndex());
    return (kind == 0 && IsOneOf(type, {3, 7, 9, 11})) || (kind == 1 && IsOneOf(type, {2, 5, 7, 8}));
}

// Looks for the first line that reports to this target with a code outside WopanCodes. If there is
// one, the user gets a message naming the line and the row returns to its stored type. The number
// counts from 1, hence the -1 for the table index.
bool TFrame_Ziele::WopanAllowed(int row, int number) {
    for (int line = 0; line < static_cast<int>(LineCount); ++line) {
        const LineNslEntry& nsl = Image().LineNslTable[line];
        const auto named = std::span(nsl.Target);
        if (std::find(named.begin(), named.end(), number) == named.end() ||
            QString(WopanCodes).contains(Global_Fkt::HexByteToText(static_cast<std::uint32_t>(nsl.Mode)))) {
            continue;
        }
        Dialogs::ShowMessage(Message("MsgWopanNotAllow") + Message("MsgZiel") + QString::number(number) +
                             Message("MsgWirdVerwendet") + QString::number(line + 1));
        SelectTypeOfCode(row, Image().NslTargetTable[number - 1].TargetKind);
        return false;
    }
    return true;
}

// Brings the row in line with its type and, after a change by the user, resets what belonged to
// the old one. RememberedType is not updated here: entering at entry 0, choosing 1 and then 0
// again makes the last step count as unchanged.
void TFrame_Ziele::CBoxTyp1Change(QWidget* sender) {
    const int row = RowOf(sender);
    if (row < 0) {
        return;
    }
    NslRow& r = NslRows[row];
    MarkModified();
    const bool wopan = r.CBoxTyp->Text() == TypeNames.value(Wopan);
    const bool changed = r.CBoxTyp->ItemIndex() != r.RememberedType;
    // WopanAllowed has already put the stored type back, so the identifiers and numbers must stay
    // untouched.
    if (wopan && changed && !WopanAllowed(row, TargetOfRow(row) + 1)) {
        return;
    }
    ShowWopanLineRange(row);
    const bool tracking = MainForm->ChangeTracking;
    if (changed && wopan && tracking) {
        r.EditNslID[0]->clear();
    }
    UpdateRowOptions(row);
    // Numbers and try values are reset only for a real change by the user. Without the tracking
    // test, loading a page would wipe the numbers just filled in.
    if (changed && tracking) {
        for (int k = 0; k < 4; ++k) {
            r.EditRufNr[k]->clear();
            r.EditTryTime[k]->setText(QString::number(TryTimeDefault));
            r.EditTryDelay[k]->setText(QString::number(TryDelayDefault));
        }
    }
    UpdateIpButtons();
}

// Lays out the identifier fields of one row, then refreshes what depends on all rows: the two
// column labels, which stay while any row is WOPAN, and the boxes locked by sub-type 3.
void TFrame_Ziele::ShowWopanLineRange(int row) {
    NslRow& r = NslRows[row];
    const bool wopan = r.CBoxTyp->Text() == TypeNames.value(Wopan);
    if (!wopan) {
        SetWidth(r.EditNslID[0], OtherIdWidth);
        r.EditNslID[0]->setMaxLength(OtherIdLength);
        for (QWidget* control : {static_cast<QWidget*>(r.EditNslID[1]), static_cast<QWidget*>(r.EditNslID[2]),
                                 static_cast<QWidget*>(r.EditNslID[3]), static_cast<QWidget*>(r.ChBoxShowWayTrbl),
                                 static_cast<QWidget*>(r.ChBoxShowVoltTrbl), static_cast<QWidget*>(r.ChBoxWopan16)}) {
            control->hide();
        }
        for (QLabel* label : r.LabelRange) {
            label->hide();
        }
    } else {
        ShowWopanIds(row);
    }
    const bool anyWopan = std::any_of(NslRows.begin(), NslRows.end(),
                                      [this](const NslRow& n) { return n.CBoxTyp->Text() == TypeNames.value(Wopan); });
    LShowVolt->setVisible(anyWopan);
    LShowWeg->setVisible(anyWopan);
    if (SubType() == 3) {
        // All rows are checked because paging puts other targets behind them; a row that showed a
        // fixed target must get its type box back.
        for (int shown = 0; shown < NslRowCount; ++shown) {
            const bool fixed = TargetOfRow(shown) <= 1;
            NslRows[shown].CBoxTyp->setEnabled(!fixed);
            if (fixed) {
                NslRows[shown].CBoxWeg->setEnabled(false);
            }
        }
    }
}

// A WOPAN row: as many identifiers as the device has groups of 8 (or 16) lines.
void TFrame_Ziele::ShowWopanIds(int row) {
    NslRow& r = NslRows[row];
    const int groups = GetLineGroupCount(Image(), MainForm->BoardRangeTable);
    const bool virtualLines = VirtualLinesOn(Image());
    const bool sixteen = r.ChBoxWopan16->Checked();
    r.ChBoxWopan16->show();
    SetWidth(r.EditNslID[0], WopanIdWidth);
    r.EditNslID[0]->setMaxLength(WopanIdLength);
    r.LabelRange[0]->setText(sixteen ? "1-16" : "1-8");
    r.LabelRange[0]->adjustSize();
    r.LabelRange[0]->show();
    // With three groups, 8-line ranges show 1-8, 9-16 and 17-24, while 16-line ranges show 1-16
    // and 17-32. With two groups and the tick set, 1-16 is enough. Virtual lines bring up all four
    // 8-line ranges.
    const bool second = sixteen ? groups > 2 : (groups > 1 || virtualLines);
    ShowId(r, 1, second, sixteen ? "17-32" : "9-16");
    ShowId(r, 2, !sixteen && (groups > 2 || virtualLines), "17-24");
    ShowId(r, 3, !sixteen && (groups > 3 || virtualLines), "25-32");
    r.ChBoxShowWayTrbl->show();
    r.ChBoxShowVoltTrbl->show();
}

// A field that is not shown is cleared, so an identifier from a wider layout cannot remain unseen.
void TFrame_Ziele::ShowId(NslRow& r, int k, bool shown, const QString& range) {
    r.EditNslID[k]->setVisible(shown);
    r.LabelRange[k]->setVisible(shown);
    if (shown) {
        r.LabelRange[k]->setText(range);
        r.LabelRange[k]->adjustSize();
    } else {
        r.EditNslID[k]->clear();
    }
}

// Changes the page of NSL targets by storing the visible rows, moving the first target and loading
// again. A store error keeps the user on the current page.
void TFrame_Ziele::Button1Click(QPushButton* button) {
    {
        const ChangeTrackingPause pause;
        PanelIpPara->hide();
        // Must run before FirstVisibleNslTarget moves, because the rows still hold the input of
        // the old targets.
        TransferData(1);
        if (MainForm->StoreError) {
            MainForm->ChangeTracking = true;
            return;
        }
        QPushButton* const buttons[] = {Button1, Button2};
        SelectPagingButton(button, buttons);
        FirstVisibleNslTarget = button == Button2 ? NslRowCount : 0;
        for (NslRow& r : NslRows) {
            r.ShowAddressPanel(false);
        }
        TransferData(0);
        // The number, identifier layout and address panel depend on the target now behind the row,
        // so they are refreshed after loading.
        for (int row = 0; row < NslRowCount; ++row) {
            NslRows[row].LabelNr->setText(QString::number(TargetOfRow(row) + 1));
            ShowWopanLineRange(row);
            if (!FeatureSet(FeatureFlag::DnsNames)) {
                UpdateAddressPanel(row);
            }
        }
        UpdateIpButtons();
        if (ConfigType() == 7) {
            UpdateSubstituteRows();
        }
    }
    MainForm->ChangeTracking = true;
}

// Picks the key filter by the field's row and path. An address row takes host name characters, and
// ':' passes without going through that filter. Whatever matches no case, such as a number field
// with type 10, accepts digits only.
void TFrame_Ziele::EditNslZ1RNr1KeyPress(QWidget* sender, QChar& key) {
    for (int row = 0; row < NslRowCount; ++row) {
        const auto& numbers = NslRows[row].EditNslRNr;
        if (std::find(numbers.begin(), numbers.end(), sender) == numbers.end()) {
            continue;
        }
        if (IsKeyFilterIpRow(row)) {
            if (key != u':') {
                Global_Fkt::FilterKeyDomainName(key);
            }
            return;
        }
        if (IsOneOf(ConfigType(), {0, 1, 2, 4, 5, 6}) && PageControlZiele->currentIndex() == 0) {
            FilterDialled(NslRows[row].CBoxWeg->ItemIndex(), key);
            return;
        }
    }
    for (const VoiceRow& r : VoiceRows) {
        if (sender == r.EditVoiceRufNr && IsOneOf(ConfigType(), {0, 1, 2, 4, 5, 6})) {
            FilterDialled(r.CBoxWegVoice->ItemIndex(), key);
            return;
        }
    }
    Global_Fkt::FilterKeyDigits(key);
}

// Refuses to untick a box of a WOPAN row while a system message that needs it still names the
// target. The tick is put back and the user is told.
void TFrame_Ziele::ChBoxShowWayTrbl1Click(QWidget* sender) {
    if (!MainForm->ChangeTracking) {
        return;
    }
    MarkModified();
    for (int row = 0; row < NslRowCount; ++row) {
        NslRow& r = NslRows[row];
        const bool way = sender == r.ChBoxShowWayTrbl;
        CheckBox* box = way ? r.ChBoxShowWayTrbl : r.ChBoxShowVoltTrbl;
        // Skips rows the sender does not belong to, boxes that were just ticked and rows of
        // another type, as none of them can conflict.
        if ((!way && sender != r.ChBoxShowVoltTrbl) || box->Checked() || r.CBoxTyp->Text() != TypeNames.value(Wopan)) {
            continue;
        }
        const int number = TargetOfRow(row) + 1;
        for (const SysMsgNsl& message : Image().SysMsgNslTable) {
            const auto& on = message.EventEnabled;
            // Events 0 and 1 need the path box, events 3 and 4 the voltage box; one enabled event
            // is enough.
            const bool counts = way ? (on[0] != 0 || on[1] != 0) : (on[3] != 0 || on[4] != 0);
            const auto named = std::span(message.TargetNo);
            if (counts && std::find(named.begin(), named.end(), number) != named.end()) {
                box->SetChecked(true);
                Dialogs::ShowMessage(Message("MsgWopanSysMeld"));
                return;
            }
        }
    }
}
