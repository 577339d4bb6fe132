// The alarm targets page's checks: references on deleting a target, the path and substitute guards,
// the encrypted number limits and the final checks of the store.
#include "pages/targets/Frameziele.h"

#include "common/Ipv4Address.h"
#include "model/ConfigImage.h"
#include "model/TargetChecks.h"
#include "pages/targets/ZieleContext.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/MaskEdit.h"
#include "widgets/PageControl.h"

#include <algorithm>

using namespace ziele;

namespace {

// Guards edits and the store of the targets page. The target checks run when a name is emptied:
// they look for references in the image, put the old name back if one exists, and otherwise reset
// the row. The path and substitute guards refuse a change that would break a use of the target.
// CheckNumberLimits is the last gate of a store: it goes through the active tab, mixing stored
// entries with control contents, stops at the first violation and leaves its text in PageMessage.
// The image must therefore already hold the tab's entries when it runs.
constexpr int NotANumber = 255;
constexpr int TryTimeDefault = 10;
constexpr int TryDelayDefault = 15;
constexpr const char* NoAnnouncement = "-----";

bool Named(std::span<const char> name) {
    return !FieldText(name).isEmpty();
}

// A combo showing "-" gives 255, which matches no target number, so comparisons need no separate
// test for an empty choice.
int NumberOrNone(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : NotANumber;
}

QString Num(int n) {
    return QString::number(n);
}

// The type whose path-fault call uses path entry 1 watch that entry, all others entry 0.
int WatchedPathEntry() {
    return IsOneOf(ConfigType(), {3, 7, 11}) ? 1 : 0;
}

const char* KwodPathKey(KwodPath path) {
    switch (path) {
    case KwodPath::X31: return "QXTYP_X31";
    case KwodPath::Ip: return "QXTYP_IP";
    case KwodPath::Gprs: return "QXTYP_GPRS";
    case KwodPath::Umts: return "QXTYP_UMTS";
    }
    return "QXTYP_IP";
}

} // namespace

// The leading space lets the text be appended straight after a number or another message.
QString TFrame_Ziele::Message(const char* key) const {
    return " " + Text(key);
}

QString TFrame_Ziele::UseText(const TargetReference& use) const {
    switch (use.Use) {
    case TargetUse::None: return {};
    case TargetUse::Line: return Message("MsgWirdVerwendet") + Num(use.Line);
    case TargetUse::SystemMessage: return Text("Allg", "MsgSysMeld");
    case TargetUse::RoutineCall:
    case TargetUse::PathFaultCall: return Text("Allg", "MsgRoutineMld");
    case TargetUse::KwodFaultCall: return Text("Allg", "MsgStoerKWOD");
    case TargetUse::SingleDetector: return " " + Text("TreeView", "36_GMAABIEINZEL");
    }
    // Reached only for a value outside the listed uses; the message then simply names no place of
    // use.
    return {};
}

// The result is true in every case, so a check can restore the name and report the refusal in one
// return statement.
bool TFrame_Ziele::RefuseName(QLineEdit* edit, const QString& name, const QString& message) {
    edit->setText(name);
    Dialogs::ShowMessage(message);
    edit->setFocus();
    return true;
}

// The number counts from 1, and stored is the name still in the image, which goes back into the
// edit on refusal. The edit is left alone if nothing refers to the target.
bool TFrame_Ziele::RefuseUsedTarget(QLineEdit* edit, int channel, std::span<const char> stored, int number) {
    const TargetReference use = FindTargetReference(Image(), static_cast<TargetChannel>(channel), number);
    if (use.Use == TargetUse::None) {
        return false;
    }
    return RefuseName(edit, FieldText(stored), Message("MsgZiel") + Num(number) + UseText(use));
}

bool TFrame_Ziele::CheckNslTarget(const QString& name, int row, int number) {
    NslRow& r = NslRows[row];
    const NslTargetEntry& stored = Image().NslTargetTable[number - 1];
    // Only emptying a target that has a stored name can break a reference; a row that was never
    // stored skips the search.
    if (name.isEmpty() && Named(stored.Name) &&
        RefuseUsedTarget(r.EditNslBez, static_cast<int>(TargetChannel::Nsl), stored.Name, number)) {
        return true;
    }
    // A target can also be held as another's substitute. Shown rows are compared through their
    // combos, which may be ahead of the image, and targets off the page through the table.
    if (name.isEmpty() && IsOneOf(ConfigType(), {7, 8})) {
        for (int other = 0; other < NslRowCount; ++other) {
            if (other != row && NumberOrNone(NslRows[other].CBoxEr->Text()) == number) {
                return RefuseName(r.EditNslBez, r.RememberedName, Message("MsgErsatz"));
            }
        }
        for (int t = 0; t < static_cast<int>(NslTargetCount); ++t) {
            const bool shown = t >= FirstVisibleNslTarget && t < FirstVisibleNslTarget + NslRowCount;
            if (!shown && Image().NslTargetTable[t].SubstituteTarget == number) {
                return RefuseName(r.EditNslBez, FieldText(stored.Name), Message("MsgErsatz"));
            }
        }
    }
    // Reached only when no refusal has put a name back, so an empty edit now means the target is
    // really being removed.
    if (r.EditNslBez->text().isEmpty()) {
        ResetNslRow(row, number);
    }
    return false;
}

void TFrame_Ziele::ResetNslRow(int row, int number) {
    NslRow& r = NslRows[row];
    // With sub type 3 the first two targets keep their type and path when emptied; just the
    // remaining fields are reset.
    if (!(SubType() == 3 && number <= 2)) {
        if (IsOneOf(ConfigType(), {4, 5, 6})) {
            r.CBoxTyp->SetItemIndex(1);
            r.ChBoxWopan16->SetChecked(false);
        } else {
            r.CBoxTyp->SetItemIndex(0);
        }
        r.CBoxWeg->SetItemIndex(DefaultPathChoice());
    }
    for (auto& address : r.Adr) {
        for (Edit* block : address) {
            block->clear();
        }
    }
    // The number edits and the address blocks are separate stores of the same address, so both
    // have to be cleared.
    for (int k = 0; k < 4; ++k) {
        r.EditNslID[k]->clear();
        r.EditNslRNr[k]->SetText(QString());
    }
    if (IsOneOf(ConfigType(), {7, 8})) {
        UpdateSubstituteRows();
        r.CBoxEr->SetItemIndex(0);
        CBoxEr1Change(nullptr);
    }
    if (ConfigType() != 7) {
        // The scope of this object covers both handler calls, which bring the dependent controls
        // in line with the reset combos without counting as the user's own changes.
        const ChangeTrackingPause pause;
        CBoxTyp1Change(r.CBoxTyp);
        CBoxWeg1Change(r.CBoxWeg);
    }
    ResetIpParameters(row);
}

bool TFrame_Ziele::CheckSmsTarget(const QString& name, int row, int number) {
    SmsRow& r = SmsRows[row];
    const SmsTargetEntry& stored = Image().SmsTargetTable[number - 1];
    if (name.isEmpty() && Named(stored.Name) &&
        RefuseUsedTarget(r.EditSmsBez, static_cast<int>(TargetChannel::Sms), stored.Name, number)) {
        return true;
    }
    if (r.EditSmsBez->text().isEmpty()) {
        r.CBoxWegSMS->SetItemIndex(0);
        r.EditSmsRufNr->clear();
        // The device text belongs to all SMS targets together, so it goes only when the last name
        // has been emptied.
        if (std::all_of(SmsRows.begin(), SmsRows.end(), [](const SmsRow& s) { return s.EditSmsBez->text().isEmpty(); })) {
            EditSMSDeviceText->clear();
        }
    }
    return false;
}

bool TFrame_Ziele::CheckVoiceTarget(const QString& name, int row, int number) {
    VoiceRow& r = VoiceRows[row];
    const VoiceTargetEntry& stored = Image().VoiceTargetTable[number - 1];
    if (name.isEmpty() && Named(stored.Name) &&
        RefuseUsedTarget(r.EditVoiceBez, static_cast<int>(TargetChannel::Voice), stored.Name, number)) {
        return true;
    }
    // The announcements are shared by all voice targets. They are reset only if no other target
    // has a stored name and no row on the page shows one, so targets on the other voice pages keep
    // them alive.
    bool othersEmpty = true;
    for (int t = 0; t < static_cast<int>(VoiceTargetCount); ++t) {
        othersEmpty = othersEmpty && (t == number - 1 || !Named(Image().VoiceTargetTable[t].Name));
    }
    const bool rowsEmpty =
        std::all_of(VoiceRows.begin(), VoiceRows.end(), [](const VoiceRow& v) { return v.EditVoiceBez->text().isEmpty(); });
    if (othersEmpty && rowsEmpty) {
        for (ComboBox* combo : {CBoxZVoice, CBoxOpenVoice, CBoxCloseVoice}) {
            combo->SetText(NoAnnouncement);
        }
    }
    // An emptied row returns to the default path, 0 in both call attempt fields and 30 in the last
    // one, so a new target starts from known values.
    if (r.EditVoiceBez->text().isEmpty()) {
        r.CBoxWegVoice->SetItemIndex(DefaultVoicePath);
        r.EditVoiceRufNr->clear();
        r.EditVoiceDTMF->clear();
        r.EditVoiceVbTry->setText("0");
        r.EditVoiceVbDelay->setText("0");
        r.EditRufzeit->setText("30");
    }
    return false;
}

bool TFrame_Ziele::CheckPathChangeAllowed(int previousIndex, int row, int number) {
    // Only leaving the watched entry matters. For type 7 that is entry 1: a change from 1 to 0 is
    // refused if the path-fault call names the target, a change from 0 to 1 is not.
    if (previousIndex != WatchedPathEntry() || !PathFaultCallNames(Image(), number)) {
        return false;
    }
    NslRow& r = NslRows[row];
    // The combo returns to the path stored in the image, which is the one the path-fault call
    // relies on, rather than to the index passed in.
    r.CBoxWeg->SetItemIndex(Image().NslTargetTable[number - 1].PathSelect);
    Dialogs::ShowMessage(Message("MsgZiel") + Num(number) + Text("Allg", "MsgRoutineMld"));
    r.CBoxWeg->setFocus();
    return true;
}

// Unlike the name checks this one restores nothing; the caller resets the combo. An unnamed target
// passes without a search.
bool TFrame_Ziele::CheckSubstituteAllowed(const QString& name, int, int number) {
    if (name.isEmpty()) {
        return false;
    }
    const TargetReference use = FindDirectNslUse(Image(), number);
    if (use.Use == TargetUse::None) {
        return false;
    }
    Dialogs::ShowMessage(Message("MsgZiel") + Num(number) + Message("MsgGPRSZielWirdVerwendet") + " " +
                         UseText(use));
    return true;
}

void TFrame_Ziele::CheckEncryptedNumberCount() {
    // value gives an empty string for an index the list lacks, so a short list of type names
    // causes no access out of range.
    const QStringList encrypted{TypeNames.value(2), TypeNames.value(3), TypeNames.value(4)};
    for (int row = 0; row < NslRowCount; ++row) {
        if (encrypted.contains(NslRows[row].CBoxTyp->Text())) {
            continue;
        }
        for (TrustCentreEntry& entry : Image().NslTargetTable[TargetOfRow(row)].TrustCentre) {
            // Rows of other types lose their identifiers and get the defaults 10 and 15. This must
            // precede the counts below, which read the image and would otherwise include leftovers
            // of a former type.
            SetFieldText(entry.TcId, QString());
            entry.TcValue1 = TryTimeDefault;
            entry.TcValue2 = TryDelayDefault;
        }
    }
    if (const int count = CountTrustCentreNumbers(Image()); count > MaxEncryptedNumbers) {
        Refuse("Zu viele Rufnummer Anzahl: " + Num(count) + " bei der Autom. Schl-Verw. max. zugelassen 16");
    }
    // Tested separately from the first limit, so a page can break both and be refused for each.
    if (CountEncryptedCallNumbers(Image(), SubType()) > MaxEncryptedNumbers) {
        Refuse("Nur maximal 16 Rufnummer zu verschlüsselten Zielen zugelassen");
    }
}

// ---- Final checks of the store ----

bool TFrame_Ziele::Violation(const QString& message) {
    PageMessage = message;
    return true;
}

bool TFrame_Ziele::CheckNumberLimits() {
    // An address that failed to join comes first because its number edit still holds the earlier
    // text, which the later checks could accept. Row 1, address 2 (both from 0) has position 1 * 4
    // + 2 = 6 and is reported as 7.
    if (AddressMarked) {
        return Violation(Num(AddressMarkPosition + 1) + " " + msgIpError_);
    }
    const int tab = PageControlZiele->currentIndex();
    // The tab test keeps the NSL limits away from the other tabs; the last two checks pick their
    // own part by tab number.
    if ((tab == 0 && (CheckNslRowLimits() || CheckKwodLimits())) || CheckMissingNumbers(tab) ||
        CheckDuplicateNames(tab)) {
        return true;
    }
    // Cleared only when every check has passed. A violation returns earlier and leaves the flag as
    // it was.
    MainForm->StoreError = false;
    return false;
}

bool TFrame_Ziele::CheckNslRowLimits() {
    for (int row = 0; row < NslRowCount; ++row) {
        const NslTargetEntry& target = Image().NslTargetTable[TargetOfRow(row)];
        const QString n = Num(TargetOfRow(row) + 1);
        if (!Named(target.Name)) {
            continue;
        }
        // The type is read from the combo while names, identifiers and numbers come from the
        // image, so both must describe the same state.
        const bool wopan = NslRows[row].CBoxTyp->Text() == TypeNames.value(1);
        const auto& ids = target.Identifier;
        const bool noId = std::all_of(std::begin(ids), std::end(ids), [](const auto& id) { return !Named(id); });
        // An empty identifier is allowed as long as another is filled: lengths 6, 0, 0, 0 pass,
        // whereas any length from 1 to 5 is refused.
        const bool shortId = std::any_of(std::begin(ids), std::end(ids), [](const auto& id) {
            const qsizetype length = FieldText(id).size();
            return length > 0 && length < 6;
        });
        const auto& numbers = target.CallNumber;
        const bool noNumber = std::all_of(std::begin(numbers), std::end(numbers), [](const auto& c) { return !Named(c); });
        if (wopan && noId) {
            return Violation(n + Text("Allg", "MsgDeviceID"));
        }
        if (wopan && shortId) {
            return Violation(n + Text("Allg", "MsgWopanID6st"));
        }
        // One number out of four is enough. The text asks for an IP number or a call number
        // according to the row's path.
        if (noNumber) {
            return Violation(n + Text("Allg", IsIpRow(row) ? "MsgIPNr" : "MsgRufNr"));
        }
        // The called check has already set PageMessage, so the result is passed on without another
        // Violation.
        if (IsKeyFilterIpRow(row) && CheckIpCallNumbers(target, n)) {
            return true;
        }
        if (CheckTrustCentreNumbers(row, target, n)) {
            return true;
        }
        if (CheckTargetLineRanges(Image(), MainForm->WorkingOptionBlock, TargetOfRow(row))) {
            return Violation(Message("MsgWopanIDFehler") + " " + n);
        }
        // The first value must be strictly smaller: 60 against 61 passes, 60 against 60 is
        // refused.
        if (target.TransferValue1 >= target.TransferValue2) {
            return Violation(Text("Allg", "MsgPollTimeFehler") + " " + n);
        }
    }
    return false;
}

bool TFrame_Ziele::CheckIpCallNumbers(const NslTargetEntry& target, const QString& n) {
    for (int k = 0; k < 4; ++k) {
        const QString number = FieldText(target.CallNumber[k]);
        const QString item = n + "." + Num(k + 1) + ": ";
        // The stored text is converted to code page 1252 before the check. Any result other than
        // the two named errors is accepted, and the loop goes on to the next number.
        switch (CheckHostAddress(Utf8ToCp1252(number.toStdString()), true)) {
        case HostAddressCheck::BadIpAddress:
            return Violation(item + msgIpError_);
        case HostAddressCheck::BadHostPort:
            return Violation(item + Text("Allg", "MsgHostPortError"));
        default:
            break;
        }
    }
    return false;
}

bool TFrame_Ziele::CheckTrustCentreNumbers(int row, const NslTargetEntry& target, const QString& n) {
    const QString type = NslRows[row].CBoxTyp->Text();
    // The rule applies to types 3 and 4 of the name list, and on a GofDevice to every type.
    if (type != TypeNames.value(4) && type != TypeNames.value(3) && !MainForm->GofDevice) {
        return false;
    }
    QStringList items;
    for (int k = 0; k < 4; ++k) {
        // An identifier without a call number in the same position is an error. All such positions
        // are gathered first, so one message lists them together, for example "2.1;2.3" for target
        // 2.
        if (!Named(target.CallNumber[k]) && Named(target.TrustCentre[k].TcId)) {
            items << n + "." + Num(k + 1);
        }
    }
    return !items.isEmpty() && Violation(Text("Allg", "MsgTC_Error") + items.join(";"));
}

// The text gives both permitted combinations: a maximum of 4 reads as 4 KWOD, or 3 KWOD + SVC.
QString TFrame_Ziele::KwodMessage(const KwodRule& rule) const {
    return Text("MainForm", KwodPathKey(rule.Path)) + Message("Msg2Weg") + ", max.: " + Num(rule.Maximum) + " KWOD, " +
           Num(rule.Maximum - 1) + " KWOD + SVC";
}

bool TFrame_Ziele::CheckKwodLimits() {
    std::array<KwodRule, 2> storage{};
    const auto rules = KwodRulesFor(ConfigType(), SubType(), storage);
    if (rules.empty()) {
        return false;
    }
    // Both counts use the page's current kind table, so a path entry is assigned to the same kind
    // here as in the rows.
    const std::span<const int> kinds(NslPathKindTable);
    const KwodCount first = CountKwodTargets(Image(), kinds, rules[0].PathKind);
    if (BreaksKwodLimit(first, rules[0].Maximum)) {
        QString message = KwodMessage(rules[0]);
        // When the first limit is broken, the second rule is added to the message only if its KWOD
        // count alone is above its maximum. With a maximum of 4, a count of 5 adds the line and 4
        // does not.
        if (rules.size() > 1 && CountKwodTargets(Image(), kinds, rules[1].PathKind).Kwod > rules[1].Maximum) {
            message += "\r" + KwodMessage(rules[1]);
        }
        return Violation(message);
    }
    // Reached only when the first rule holds, so here the second decides alone.
    if (rules.size() > 1 && BreaksKwodLimit(CountKwodTargets(Image(), kinds, rules[1].PathKind), rules[1].Maximum)) {
        return Violation(KwodMessage(rules[1]));
    }
    return false;
}

bool TFrame_Ziele::CheckMissingNumbers(int tab) {
    // The tab number is part of the loop condition, so the loop does not run at all for another
    // tab. NSL numbers are covered by CheckNslRowLimits.
    for (int row = 0; row < SmsRowCount && tab == 1; ++row) {
        if (Named(Image().SmsTargetTable[row].Name) && SmsRows[row].EditSmsRufNr->text().isEmpty()) {
            return Violation(Num(row + 1) + Text("Allg", "MsgRufNr"));
        }
    }
    for (int row = 0; row < VoiceRowCount && tab == 2; ++row) {
        // The voice tab shows a section of the table: with 8 as first visible target, row 2 is
        // entry 10 and is reported as 11.
        const int target = FirstVisibleVoiceTarget + row;
        if (Named(Image().VoiceTargetTable[target].Name) && VoiceRows[row].EditVoiceRufNr->text().isEmpty()) {
            return Violation(Num(target + 1) + Text("Allg", "MsgRufNr"));
        }
    }
    return false;
}

bool TFrame_Ziele::CheckDuplicateNames(int tab) {
    const QString duplicate = Text("Allg", "MsgDoppelteNamen");
    if (tab == 0) {
        // The page shows either the first or the second four targets, so the table half to compare
        // with starts at 4 or at 0. The shown half is compared through the edits, as its own
        // stored names would match themselves.
        const int hidden = FirstVisibleNslTarget == 0 ? NslRowCount : 0;
        for (int m = 0; m < NslRowCount; ++m) {
            for (int k = 0; k < NslRowCount; ++k) {
                const QString name = NslRows[k].EditNslBez->text();
                if (name.isEmpty()) {
                    continue;
                }
                // If rows 0 and 2 share a name, m = 0 meets k = 2 first, so the lower target is
                // the one reported.
                if (k != m && name == NslRows[m].EditNslBez->text()) {
                    return Violation(Num(TargetOfRow(m) + 1) + duplicate);
                }
                if (name == FieldText(Image().NslTargetTable[hidden + m].Name)) {
                    return Violation(Num(TargetOfRow(k) + 1) + duplicate);
                }
            }
        }
        return false;
    }
    if (tab == 1) {
        for (int m = 0; m < SmsRowCount; ++m) {
            const QString name = SmsRows[m].EditSmsBez->text();
            // All eight SMS targets are on the page, so comparing each name with the rows below it
            // covers every pair once.
            for (int k = m + 1; k < SmsRowCount && !name.isEmpty(); ++k) {
                if (name == SmsRows[k].EditSmsBez->text()) {
                    return Violation(Num(m + 1) + duplicate);
                }
            }
        }
        return false;
    }
    for (int row = 0; row < VoiceRowCount; ++row) {
        const QString name = VoiceRows[row].EditVoiceBez->text();
        const int shown = FirstVisibleVoiceTarget + row;
        if (name.isEmpty()) {
            continue;
        }
        for (int other = 0; other < VoiceRowCount; ++other) {
            if (other != row && name == VoiceRows[other].EditVoiceBez->text()) {
                return Violation(Num(shown + 1) + duplicate);
            }
        }
        for (int t = 0; t < static_cast<int>(VoiceTargetCount); ++t) {
            // Stored names of targets on the page are left out, since a row would otherwise find
            // its own name there. Targets on the other voice pages exist only in the table.
            const bool onPage = t >= FirstVisibleVoiceTarget && t < FirstVisibleVoiceTarget + VoiceRowCount;
            if (!onPage && name == FieldText(Image().VoiceTargetTable[t].Name)) {
                return Violation(Num(shown + 1) + duplicate);
            }
        }
    }
    return false;
}
