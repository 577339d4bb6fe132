// The NSL tab's IP parameter panels and the checks on leaving the page's edits.
#include "pages/targets/Frameziele.h"

#include "pages/targets/ZieleContext.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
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

using namespace ziele;

namespace {

// Upper bound for the test delay; a larger number is cut back to it when the edit is left, so 300
// becomes 255.
constexpr int MaxTestDelay = 255;
// Days above this are replaced by exactly "45,00", so the largest time accepted is 45 days and 0
// hours, while "44,23" still passes unchanged.
constexpr int MaxConnectionDays = 44;
constexpr int MaxConnectionHour = 23;
// The IP parameter panel opens over the name, way and type columns (from the name's left edge): the
// addresses and the IDs of the rows stay in sight.
// The panels open over the path and type columns: the names and the IDs stay in view, and so do
// the addresses beside the narrow panel.
constexpr int WideLeft = 205;
constexpr int WideWidth = 385;
constexpr int NarrowLeft = 205;
constexpr int NarrowWidth = 200;
constexpr int TimeLabelLeft = 204;
constexpr int TimeEditLeft = 340;
// Taken off both time columns when the panel is narrow: the labels move from 204 to 4 and the
// edits from 340 to 140, which keeps them inside a width of 200.
constexpr int NarrowShift = 200;
constexpr int SubstituteRow = 1; // row of target 2, the fixed substitute of sub-type 3

// A text that is empty or "0" takes the default.
bool SetIfUnset(QLineEdit* edit, const QString& value) {
    // Returns true just when the default was written, so a caller can reset dependent fields in
    // that case alone.
    if (!edit->text().isEmpty() && edit->text() != "0") {
        return false;
    }
    edit->setText(value);
    return true;
}

// With a null sender no edit can match by identity, so the result then rests on the entered state
// and on focusCounts.
bool HasOrGetsFocus(QWidget* edit, const QWidget* sender, bool focusCounts) {
    return edit == sender || (focusCounts && Events(edit).Entered());
}

} // namespace

// ---- Buttons and panels ----

void TFrame_Ziele::UpdateIpButtons() {
    // Decides from all rows together which of the two buttons is offered. One matching row is
    // enough, as the flags only ever go from false to true in the loop. Call it again after a
    // change of type, way or configuration, because the flags are not kept between calls.
    const int type = ConfigType();
    const QString ipName = MainForm->GlobalFkt->PathNames[Global_Fkt::PathIp];
    bool wantIp = false;
    bool wantTest = false;
    bool testIp = false;
    for (const NslRow& r : NslRows) {
        const QString shown = r.CBoxTyp->Text();
        const bool aes = shown == TypeNames.value(4);
        const bool qjw = shown == TypeNames.value(3);
        const bool zum = shown == TypeNames.value(2);
        const bool ip = r.CBoxWeg->Text() == ipName;
        const bool gprs = r.CBoxWeg->Text() == "GPRS";
        const bool kwod = r.ChBoxKwod->Checked();
        const int kind = PathKindOf(r.CBoxWeg->ItemIndex());
        wantIp = wantIp || (aes && ip && type != 9) || (qjw && SubType() > 1) || (kwod && ip && type != 9) ||
                 (kind == 1 && IsOneOf(type, {7, 8})) || (zum && ip) || (kwod && type == 9) ||
                 (kind == 0 && kwod && type == 11) || (aes && kind == 0 && type == 11);
        wantTest = wantTest || qjw || (zum && (ip || gprs));
        testIp = testIp || zum || (aes && ip && type != 9) || kwod;
    }
    if (PageControlZiele->currentIndex() != 0) {
        return;
    }
    // As soon as one row needs the test button, testIp alone decides about the IP button and
    // wantIp is ignored. With no such row, wantIp decides.
    ButtonIpPara->setVisible(wantTest ? testIp : wantIp);
    ButtonIpTestPara->setVisible(wantTest);
    // Both panels close because their rows are laid out only at the moment of opening; one left
    // open would show fields for the earlier selection.
    PanelIpPara->hide();
    PanelIpTestPara->hide();
}

// A row counts as packet-based if its way shows the IP name, or by the position of the way in its
// list: entry 1 for types 7 and 8, entry 0 for type 11. With type 9 every row counts, whatever its
// way.
bool TFrame_Ziele::IsPacketRow(int row) const {
    const NslRow& r = NslRows[row];
    const int type = ConfigType();
    const int entry = r.CBoxWeg->ItemIndex();
    return r.CBoxWeg->Text() == MainForm->GlobalFkt->PathNames[Global_Fkt::PathIp] ||
           (entry == 1 && IsOneOf(type, {7, 8})) || (entry == 0 && type == 11) || type == 9;
}

// Only shows controls and never hides them, so several calls for one row add up. The caller must
// have hidden the row's controls beforehand.
void TFrame_Ziele::ShowTimeRow(NslRow& r, bool poll, bool reroute) {
    if (poll) {
        for (QWidget* control : {static_cast<QWidget*>(r.EditPollfre), static_cast<QWidget*>(r.LabelPollfre),
                                 static_cast<QWidget*>(r.EditToleranz), static_cast<QWidget*>(r.LabelToleranz)}) {
            control->show();
        }
    }
    if (reroute) {
        for (QWidget* control : {static_cast<QWidget*>(r.EditRouteTime), static_cast<QWidget*>(r.LabelRouteTime),
                                 static_cast<QWidget*>(r.EditRouteInt), static_cast<QWidget*>(r.LabelRouteInt)}) {
            control->show();
        }
    }
}

// Reuses the two poll labels under other captions for a substitute row. The labels are placed by
// coordinates, so each is resized to fit its new text.
void TFrame_Ziele::ShowSubstituteCaptions(NslRow& r) {
    r.LabelPollfre->setText(Text("CDM_Verzögerung"));
    r.LabelToleranz->setText(Text("CDM_VbTimer"));
    r.LabelPollfre->adjustSize();
    r.LabelToleranz->adjustSize();
}

// Works as a toggle: a click with the panel open just closes it. Otherwise everything is hidden
// first, then each row shows what its type, way and check box call for, and the panel is sized
// last, when it is known whether any row needs the wide form.
void TFrame_Ziele::ButtonIpParaClick() {
    if (!PanelIpPara->isHidden()) {
        PanelIpPara->hide();
        return;
    }
    PanelIpTestPara->hide();
    LabelIpPara->hide();
    for (QLabel* head : TrustCentreHeads) {
        head->hide();
    }
    bool trustCentre = false;
    const QString zum = TypeNames.value(2);
    const QString aes = TypeNames.value(4);
    for (int row = 0; row < NslRowCount; ++row) {
        NslRow& r = NslRows[row];
        for (QWidget* control : IpParaControls(r)) {
            control->hide();
        }
        const QString shown = r.CBoxTyp->Text();
        // With configuration type 7, any choice but the first in CBoxEr makes the row a
        // substitute. It then gets the substitute captions and the connection time, and the check
        // box further down no longer brings up its reroute fields.
        const bool substitute = r.CBoxEr->ItemIndex() > 0 && ConfigType() == 7;
        // The fixed roles of rows 0 and 1 in sub-type 3 hold only while the first visible target
        // is 0.
        if (SubType() == 3 && row == 0 && FirstVisibleNslTarget == 0) {
            ShowTimeRow(r, true, true);
        }
        if ((SubType() == 3 && row == SubstituteRow && FirstVisibleNslTarget == 0) || substitute) {
            ShowSubstituteCaptions(r);
            ShowTimeRow(r, true, false);
            r.MaskEditMaxVbTime->show();
        }
        // One such row is enough to set trustCentre, which widens the panel for all rows and
        // brings up the shared column heads.
        if ((shown == zum || shown == aes) && IsPacketRow(row) && ConfigType() != 9) {
            trustCentre = true;
            for (int k = 0; k < 4; ++k) {
                r.EditRufNr[k]->show();
                r.EditTryTime[k]->show();
                r.EditTryDelay[k]->show();
            }
        }
        if (r.ChBoxKwod->Checked() && !substitute) {
            LabelIpPara->show();
            ShowTimeRow(r, false, true);
        }
        if (shown == TypeNames.value(3) && IsPacketRow(row)) {
            ShowTimeRow(r, true, false);
        }
    }
    for (QLabel* head : TrustCentreHeads) {
        head->setVisible(trustCentre);
    }
    // Geometry is set while the panel is still hidden, so it does not appear in its old size
    // first.
    PlaceIpPanel(trustCentre);
    PanelIpPara->show();
    // The panel lies over columns of the page, so it has to be brought to the front of its
    // siblings.
    PanelIpPara->raise();
}

// Lists what ButtonIpParaClick must hide before it builds a row: nine time controls and four
// groups of three. A control added to the panel's rows but not here would stay visible from an
// earlier opening. The pointers are borrowed; the widgets are not owned by the list.
std::vector<QWidget*> TFrame_Ziele::IpParaControls(NslRow& r) {
    std::vector<QWidget*> controls{r.EditPollfre,    r.LabelPollfre,  r.EditToleranz,     r.LabelToleranz,
                                   r.EditRouteTime,  r.LabelRouteTime, r.EditRouteInt,    r.LabelRouteInt,
                                   r.MaskEditMaxVbTime};
    for (int k = 0; k < 4; ++k) {
        controls.insert(controls.end(), {r.EditRufNr[k], r.EditTryTime[k], r.EditTryDelay[k]});
    }
    return controls;
}

// With trust-centre columns the panel is wide; without, the time column moves to its left edge.
void TFrame_Ziele::PlaceIpPanel(bool wide) {
    // Positions come from the constants and not from where the controls are now, so repeated calls
    // do not drift. Hidden rows are moved too.
    PanelIpPara->setGeometry(wide ? WideLeft : NarrowLeft, PanelIpPara->y(), wide ? WideWidth : NarrowWidth,
                             PanelIpPara->height());
    const int shift = wide ? 0 : NarrowShift;
    for (NslRow& r : NslRows) {
        for (QLabel* label : {r.LabelPollfre, r.LabelToleranz, r.LabelRouteTime, r.LabelRouteInt}) {
            SetLeft(label, TimeLabelLeft - shift);
        }
        for (QWidget* edit : {static_cast<QWidget*>(r.EditPollfre), static_cast<QWidget*>(r.EditToleranz),
                              static_cast<QWidget*>(r.EditRouteTime), static_cast<QWidget*>(r.EditRouteInt),
                              static_cast<QWidget*>(r.MaskEditMaxVbTime)}) {
            SetLeft(edit, TimeEditLeft - shift);
        }
    }
    SetLeft(LabelIpPara, TimeLabelLeft - shift);
    // Uses the width just set, so it must follow setGeometry: the label lands at 371 in the wide
    // panel and at 186 in the narrow one.
    SetLeft(Label33, PanelIpPara->width() - 14);
}

// Toggles like the IP button and closes the other panel first, so the two are not open together.
void TFrame_Ziele::ButtonIpTestParaClick() {
    if (!PanelIpTestPara->isHidden()) {
        PanelIpTestPara->hide();
        return;
    }
    PanelIpPara->hide();
    const QString ipName = MainForm->GlobalFkt->PathNames[Global_Fkt::PathIp];
    for (NslRow& r : NslRows) {
        const QString shown = r.CBoxTyp->Text();
        const bool ipOrGprs = r.CBoxWeg->Text() == ipName || r.CBoxWeg->Text() == "GPRS";
        // The same condition as wantTest in UpdateIpButtons. Keep the two in step, or the button
        // could open a panel without any fields.
        const bool visible = shown == TypeNames.value(3) || (shown == TypeNames.value(2) && ipOrGprs);
        for (QWidget* control : {static_cast<QWidget*>(r.EditTestInt), static_cast<QWidget*>(r.EditTestCnt),
                                 static_cast<QWidget*>(r.EditTestDelay), static_cast<QWidget*>(r.EditTestIntBeiStoe)}) {
            control->setVisible(visible);
        }
        for (QLabel* label : r.TestLabels) {
            label->setVisible(visible);
        }
    }
    PanelIpTestPara->show();
    PanelIpTestPara->raise();
}

void TFrame_Ziele::Label33Click() {
    PanelIpPara->hide();
}

// Puts one row back to its defaults, provided the configuration type has an IP path; otherwise the
// row is left alone. The test fields and the connection time are not touched.
void TFrame_Ziele::ResetIpParameters(int row) {
    if (!HasIpPath(ConfigType())) {
        return;
    }
    NslRow& r = NslRows[row];
    // The numbers repeat the defaults that NormaliseIpEdit gives an ordinary row and
    // EditZ1TryTime1Exit gives the tries; change them together.
    r.EditPollfre->setText("8");
    r.EditToleranz->setText("20");
    r.EditRouteTime->setText("0");
    r.EditRouteInt->setText("0");
    for (int k = 0; k < 4; ++k) {
        r.EditRufNr[k]->clear();
        r.EditTryTime[k]->setText("10");
        r.EditTryDelay[k]->setText("15");
    }
}

// ---- Exits of the panel edits ----

void TFrame_Ziele::MaskEditMaxVbTime1Exit(int row) {
    MaskEdit* edit = NslRows[row].MaskEditMaxVbTime;
    // Padded or cut to exactly five characters, so the fixed positions read below exist even for
    // an empty edit: days at 0 and 1, the comma at 2, hours at 3 and 4.
    QString text = edit->Text().leftJustified(5, u' ', true);
    // The days as typed: "5" followed by blanks is 5 days.
    QString days = text.left(2);
    while (!days.isEmpty() && !days.back().isDigit()) {
        days.chop(1);
    }
    for (int i = 0; i < 5; ++i) {
        if (!text[i].isDigit()) {
            text[i] = i == 2 ? u',' : u'0';
        }
    }
    // Runs before the hour check, so too many days also settle the hours: "46,30" becomes "45,00"
    // and brings no message.
    if (days.toInt() > MaxConnectionDays) {
        text = "45,00";
    }
    edit->SetText(text);
    // Hours are not corrected but sent back to the user: "12,30" stays in the edit, the message
    // appears and the focus returns.
    if (text.mid(3, 2).toInt() > MaxConnectionHour) {
        Dialogs::ShowMessage(Text("Allg", "MsgVerbTime"));
        edit->setFocus();
    }
}

void TFrame_Ziele::EditZ1TryTime1Exit(QWidget* sender) {
    // The common check comes first, so the default is decided on the text as that check leaves it.
    EditNslZ1ID1Exit(sender);
    for (NslRow& r : NslRows) {
        for (int k = 0; k < 4; ++k) {
            if (sender == r.EditTryTime[k]) {
                SetIfUnset(r.EditTryTime[k], "10");
            } else if (sender == r.EditTryDelay[k]) {
                SetIfUnset(r.EditTryDelay[k], "15");
            }
        }
    }
}

void TFrame_Ziele::EditTestDelay1Exit(int row) {
    Edit* edit = NslRows[row].EditTestDelay;
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    // An empty text does not convert and skips the limit; the entry check called below then turns
    // it into "0".
    if (ok && value > MaxTestDelay) {
        edit->setText(QString::number(MaxTestDelay));
    }
    EditNslZ1ID1Exit(edit);
}

// ---- Entry check ----

std::vector<QLineEdit*> TFrame_Ziele::DigitsOnlyEdits() const {
    // Call numbers of the NSL and voice rows are left out on purpose, because some ways also allow
    // "#" and "*" in them. EditNslZ1ID1Exit handles those separately or adds them itself.
    std::vector<QLineEdit*> edits;
    for (const NslRow& r : NslRows) {
        edits.insert(edits.end(), r.EditNslID.begin(), r.EditNslID.end());
        edits.insert(edits.end(), {r.EditPollfre, r.EditToleranz, r.EditRouteTime, r.EditRouteInt, r.EditTestInt,
                                   r.EditTestCnt, r.EditTestDelay, r.EditTestIntBeiStoe});
        edits.insert(edits.end(), r.EditRufNr.begin(), r.EditRufNr.end());
        edits.insert(edits.end(), r.EditTryTime.begin(), r.EditTryTime.end());
        edits.insert(edits.end(), r.EditTryDelay.begin(), r.EditTryDelay.end());
    }
    for (const SmsRow& r : SmsRows) {
        edits.push_back(r.EditSmsRufNr);
    }
    return edits;
}

// Checks the edit being left and, where focus counts, an edit that reports itself as entered. The
// character check comes first, then the IP fields get their defaults. A null sender means that
// only the entered state selects edits.
void TFrame_Ziele::EditNslZ1ID1Exit(QWidget* sender) {
    Global_Fkt& fkt = *MainForm->GlobalFkt;
    int found = -1;
    // Runs through the call numbers as one flat index, four per row, and stops at the first hit: k
    // = 6 is row 1, entry 2.
    for (int k = 0; k < NslRowCount * 4 && found < 0; ++k) {
        if (HasOrGetsFocus(NslRows[k / 4].EditNslRNr[k % 4], sender, sender == nullptr)) {
            found = k;
        }
    }
    // A call number edit in an IP row holds an address, so the character checks are skipped for
    // this call. The defaults at the end still apply.
    const bool addressRow = found >= 0 && IsIpRow(found / 4);
    if (!addressRow && IsOneOf(ConfigType(), {0, 1, 2, 4, 5, 6, 8})) {
        if (found >= 0) {
            const NslRow& r = NslRows[found / 4];
            // "#" and "*" are accepted only if the row's way is the first entry in its list.
            fkt.CheckDigitsOrAllowed(false, r.EditNslRNr[found % 4], nullptr, r.CBoxWeg->ItemIndex() == 0 ? "#*" : "");
        }
        for (const VoiceRow& r : VoiceRows) {
            if (HasOrGetsFocus(r.EditVoiceRufNr, sender, true)) {
                fkt.CheckDigitsOrAllowed(false, r.EditVoiceRufNr, nullptr, r.CBoxWegVoice->ItemIndex() == 0 ? "#*" : "");
            }
        }
        for (QLineEdit* edit : DigitsOnlyEdits()) {
            if (HasOrGetsFocus(edit, sender, true)) {
                fkt.CheckDigitsOnly(edit);
            }
        }
    } else if (!addressRow) {
        // In the remaining configuration types no call number may hold "#" or "*", so these edits
        // join the digits-only list. Here focus counts only without a sender.
        std::vector<QLineEdit*> edits = DigitsOnlyEdits();
        for (const NslRow& r : NslRows) {
            edits.insert(edits.end(), r.EditNslRNr.begin(), r.EditNslRNr.end());
        }
        for (const VoiceRow& r : VoiceRows) {
            edits.push_back(r.EditVoiceRufNr);
        }
        for (QLineEdit* edit : edits) {
            if (HasOrGetsFocus(edit, sender, sender == nullptr)) {
                fkt.CheckDigitsOnly(edit);
            }
        }
    }
    // Done for every configuration type, and after the character check, so that the defaults are
    // judged on its result.
    for (int row = 0; row < NslRowCount; ++row) {
        const NslRow& r = NslRows[row];
        for (QLineEdit* edit : {static_cast<QLineEdit*>(r.EditRouteTime), static_cast<QLineEdit*>(r.EditRouteInt),
                                static_cast<QLineEdit*>(r.EditPollfre), static_cast<QLineEdit*>(r.EditToleranz),
                                static_cast<QLineEdit*>(r.EditTestInt), static_cast<QLineEdit*>(r.EditTestCnt),
                                static_cast<QLineEdit*>(r.EditTestDelay), static_cast<QLineEdit*>(r.EditTestIntBeiStoe)}) {
            if (HasOrGetsFocus(edit, sender, true)) {
                NormaliseIpEdit(edit, row);
            }
        }
    }
}

void TFrame_Ziele::NormaliseIpEdit(QLineEdit* edit, int row) {
    NslRow& r = NslRows[row];
    const bool substituteRow = SubType() == 3 && row == SubstituteRow;
    if (edit == r.EditPollfre) {
        // Falling back to 8 on an ordinary row also sets both reroute fields to 0. The substitute
        // row has its own default of 15 and keeps its reroute values.
        if (SetIfUnset(edit, substituteRow ? "15" : "8") && !substituteRow) {
            r.EditRouteTime->setText("0");
            r.EditRouteInt->setText("0");
        }
    } else if (edit == r.EditToleranz) {
        SetIfUnset(edit, substituteRow ? "64800" : "20");
    } else {
        // For the other fields 0 is a valid value, so in effect only an empty text changes.
        SetIfUnset(edit, "0");
    }
}

// Runs the exit check on each of the row's call numbers as if the user had just left it, so the
// characters are judged by the way now selected.
void TFrame_Ziele::CheckCallNumberEntries(int row) {
    for (MaskEdit* edit : NslRows[row].EditNslRNr) {
        EditNslZ1ID1Exit(edit);
    }
}

void TFrame_Ziele::CBoxWegVoice1Change() {
    MarkModified();
    // The change is marked in any case; the numbers are checked again only while changes are
    // tracked and for these types.
    if (!MainForm->ChangeTracking || !IsOneOf(ConfigType(), {0, 1, 2, 4, 5, 6})) {
        return;
    }
    // The way decides whether "#" and "*" are allowed, so a number that was valid before may not
    // be any more. The handler is not told which row changed and goes through them all.
    for (const VoiceRow& r : VoiceRows) {
        EditNslZ1ID1Exit(r.EditVoiceRufNr);
    }
}

// ---- Bindings ----

void TFrame_Ziele::ConnectEntryHandlers() {
    // Binds the edits to the shared checks. Handlers that need a row take its index by value,
    // since the loop variable is gone by the time they run. The filter gets the key by reference,
    // so it can alter it.
    const auto entryCheck = [this](QWidget* sender) { EditNslZ1ID1Exit(sender); };
    const auto keyFilter = [this](QWidget* sender, QChar& key) { EditNslZ1RNr1KeyPress(sender, key); };
    for (int row = 0; row < NslRowCount; ++row) {
        NslRow& r = NslRows[row];
        for (int k = 0; k < 4; ++k) {
            for (QWidget* edit : {static_cast<QWidget*>(r.EditNslRNr[k]), static_cast<QWidget*>(r.EditNslID[k]),
                                  static_cast<QWidget*>(r.EditRufNr[k])}) {
                Events(edit).OnExit = entryCheck;
                Events(edit).OnKeyPress = keyFilter;
            }
            for (Edit* edit : {r.EditTryTime[k], r.EditTryDelay[k]}) {
                Events(edit).OnExit = [this](QWidget* sender) { EditZ1TryTime1Exit(sender); };
                Events(edit).OnKeyPress = keyFilter;
            }
        }
        for (Edit* edit : {r.EditPollfre, r.EditToleranz, r.EditRouteTime, r.EditRouteInt, r.EditTestInt,
                           r.EditTestCnt, r.EditTestIntBeiStoe}) {
            Events(edit).OnExit = entryCheck;
            Events(edit).OnKeyPress = keyFilter;
            edit->OnChange = [](QWidget*) { MarkModified(); };
        }
        // Kept out of the list above because this edit needs its upper limit applied before the
        // common check.
        Events(r.EditTestDelay).OnExit = [this, row](QWidget*) { EditTestDelay1Exit(row); };
        Events(r.EditTestDelay).OnKeyPress = keyFilter;
        r.EditTestDelay->OnChange = [](QWidget*) { MarkModified(); };
        Events(r.MaskEditMaxVbTime).OnExit = [this, row](QWidget*) { MaskEditMaxVbTime1Exit(row); };
    }
    for (SmsRow& r : SmsRows) {
        Events(r.EditSmsRufNr).OnExit = entryCheck;
        Events(r.EditSmsRufNr).OnKeyPress = keyFilter;
    }
    for (VoiceRow& r : VoiceRows) {
        Events(r.EditVoiceRufNr).OnExit = entryCheck;
        for (Edit* edit : {r.EditVoiceRufNr, r.EditVoiceVbTry, r.EditVoiceVbDelay, r.EditRufzeit}) {
            Events(edit).OnKeyPress = keyFilter;
        }
        Events(r.EditVoiceDTMF).OnKeyPress = [](QWidget*, QChar& key) { Global_Fkt::FilterKeyDialDigits(key); };
        // The edit pointer itself is captured, as the reference r ends with the loop. Here 0 is a
        // valid entry, whereas EditRufzeit below replaces it with 30.
        Events(r.EditVoiceVbTry).OnExit = [edit = r.EditVoiceVbTry](QWidget*) {
            if (edit->text().isEmpty()) {
                edit->setText("0");
            }
        };
        Events(r.EditVoiceVbDelay).OnExit = [edit = r.EditVoiceVbDelay](QWidget*) {
            if (edit->text().isEmpty()) {
                edit->setText("0");
            }
        };
        Events(r.EditRufzeit).OnExit = [edit = r.EditRufzeit](QWidget*) { SetIfUnset(edit, "30"); };
        r.CBoxWegVoice->OnChange = [this](QWidget*) { CBoxWegVoice1Change(); };
    }
    // Qt adds connections up, so this method must run only once per page: connected twice, one
    // click would open the panel and close it again.
    QObject::connect(ButtonIpPara, &QPushButton::clicked, this, [this] { ButtonIpParaClick(); });
    QObject::connect(ButtonIpTestPara, &QPushButton::clicked, this, [this] { ButtonIpTestParaClick(); });
    Events(Label33).OnClick = [this](QWidget*) { Label33Click(); };
    Events(Label35).OnClick = [this](QWidget*) { PanelIpTestPara->hide(); };
    QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    QObject::connect(Button2, &QPushButton::clicked, this, [this] { Button1Click(Button2); });
}
