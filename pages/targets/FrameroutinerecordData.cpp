/*
 * Moves one routine call between the widgets and the working image, and keeps the widgets
 * consistent while the user edits. Loading builds the target choices first, then sets the enabled
 * states, fills in the record and finally applies the options, which may hide, disable or clear
 * what was just loaded. Storing first clears a call that nothing would start, then writes the
 * fields and checks the stored result. Both directions reach the shared fields through the same
 * pointer set, so a field added there needs handling in the load and in the store.
 */
#include "pages/targets/Frameroutinerecord.h"

#include "model/OptionFlags.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>

#include <algorithm>

using routine::NumberOf;

namespace {

ConfigImage& Image() {
    return MainForm->WorkingImage;
}

const OptionBlock& Options() {
    return MainForm->WorkingOptionBlock;
}

// Start and interval fields alternate here: days, start hour, interval hours, start minute,
// interval minutes. The schedule lists are matched to this order by index, so changing one side
// alone would swap values between fields.
template <typename Call> auto CommonFields(Call& call) {
    return std::array<std::int32_t*, 5>{&call.IntervalDays, &call.StartHour, &call.IntervalHours,
                                       &call.StartMinute, &call.IntervalMinutes};
}

// The flag is passed as a member pointer because the remote tables have different entry types and
// name the flag differently.
template <typename Entry, std::size_t N> bool AnyCallBack(const Entry (&entries)[N], std::int32_t Entry::*flag) {
    return std::any_of(std::begin(entries), std::end(entries), [flag](const Entry& e) { return e.*flag != 0; });
}

bool AnyAreaLine() {
    const auto& lines = Image().LineTable;
    return std::any_of(std::begin(lines), std::end(lines), [](const LineEntry& line) { return line.Kind == 2; });
}

} // namespace

TFrame_Routine_Record::Fields TFrame_Routine_Record::RecordFields() const {
    const auto i = static_cast<std::size_t>(recordIndex_);
    // Generic, so it is instantiated for each of the three record types; they only have to agree
    // on the names of these fields.
    const auto make = [](auto& call) {
        return Fields{&call.SwitchOff,   &call.AllTargets, &call.Alternating,  &call.LoA,
                      &call.AreaNumber,  &call.PanelTrigger, &call.CallBack,   CommonFields(call),
                      call.Weekdays,     &call.LeadTime,   call.Targets};
    };
    switch (ChannelKind()) {
    case RoutineChannel::Nsl:
        return make(Image().RoutineNslTable[i]);
    case RoutineChannel::Sms:
        return make(Image().RoutineSmsTable[i]);
    default:
        return make(Image().RoutineVoiceTable[i]);
    }
}

bool TFrame_Routine_Record::PanelConfigured() const {
    const ConfigImage& image = Image();
    return image.SystemFlagsTail.PanelInterface != 0 || image.SystemTypeWords.PanelVariant != 0 ||
           image.SystemTypeWords.GmaVariant != 0;
}

bool TFrame_Routine_Record::CallBackOffered() const {
    const ConfigImage& image = Image();
    const int type = image.SystemTypeWords.ConfigType;
    // Types 4 to 6 search the PSTN table, all others the ISDN table. The GSM table counts in
    // either case.
    const bool wired = type >= 4 && type <= 6 ? AnyCallBack(image.PstnRemoteTable, &PstnRemoteEntry::FlagF)
                                              : AnyCallBack(image.IsdnRemoteTable, &IsdnRemoteEntry::FlagG);
    return wired || AnyCallBack(image.GsmRemoteTable, &GsmRemoteEntry::FlagF);
}

void TFrame_Routine_Record::BuildTargetChoices() {
    Global_Fkt& helper = *MainForm->GlobalFkt;
    helper.BuildUsedTargetIndexes();
    // Starts from an empty set, since this runs on every load and store and would otherwise append
    // the same targets again.
    targets_ = {};
    const ConfigImage& image = Image();
    const auto add = [this](std::span<const std::int32_t> used, auto nameOf) {
        // Element 0 is skipped and the first 0 ends the list. The entries are 1-based target
        // numbers: a 3 takes its name from table index 2, while 3 itself is kept as the number for
        // the record.
        for (std::size_t k = 1; k < used.size() && used[k] != 0; ++k) {
            targets_.Add(FieldText(nameOf(used[k] - 1)), used[k]);
        }
    };
    switch (ChannelKind()) {
    case RoutineChannel::Nsl:
        add(helper.UsedNslTargets, [&](int t) { return std::span(image.NslTargetTable[t].Name); });
        break;
    case RoutineChannel::Sms:
        add(helper.UsedSmsTargets, [&](int t) { return std::span(image.SmsTargetTable[t].Name); });
        break;
    default:
        add(helper.UsedVoiceTargets, [&](int t) { return std::span(image.VoiceTargetTable[t].Name); });
        break;
    }
}

// Also sets the five schedule lists back to item 0, so it has to run before LoadRecord, which puts
// the record's values in.
void TFrame_Routine_Record::EnableByTargets() {
    for (ComboBox* list : ScheduleLists) {
        list->SetItemIndex(0);
        list->setEnabled(TargetsAvailable);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             ChBoxGMA1, ChBoxAltern1, CBoxEine1, ChBoxAbs1, CoBoxBerNr, LabelBerAusl, EditVorl1, EditNslLiNb1,
             EditKwz1, EditRSMS1, EditR1Time2TrblWay2, CBoxRVoice1}) {
        control->setEnabled(TargetsAvailable);
    }
    // Needs a target and also at least one remote entry with its call-back flag set.
    ChBoxRRuf1->setEnabled(TargetsAvailable && CallBackOffered());
}

void TFrame_Routine_Record::LoadData() {
    BuildTargetChoices();
    TargetsAvailable = targets_.HasTargets();
    const Fields f = RecordFields();
    for (int slot = 0; slot < EditedSlots(); ++slot) {
        ComboBox* list = SlotLists[static_cast<std::size_t>(slot)];
        list->SetItems(targets_.Items);
        // The record holds target numbers, not list positions, so each one is translated through
        // the choices built above.
        list->SetItemIndex(targets_.ItemOf(f.Targets[slot]));
    }
    EnableByTargets();
    LoadRecord();
    ApplyOptions();
}

void TFrame_Routine_Record::LoadRecord() {
    const Fields f = RecordFields();
    for (int k = 0; k < ScheduleListCount; ++k) {
        ScheduleLists[static_cast<std::size_t>(k)]->SetItemIndex(*f.Schedule[static_cast<std::size_t>(k)]);
    }
    for (int d = 0; d < WeekdayCount; ++d) {
        Weekdays[static_cast<std::size_t>(d)]->SetChecked(f.Weekdays[d] != 0);
    }
    CBoxEine1->SetChecked(*f.AllTargets != 0);
    // Without a configured panel the box keeps its present state and the record's value is not
    // shown.
    if (PanelConfigured()) {
        ChBoxGMA1->SetChecked(*f.PanelTrigger != 0);
    }
    ChBoxRRuf1->SetChecked(*f.CallBack != 0);
    ChBoxAbs1->SetChecked(*f.SwitchOff != 0);
    EditVorl1->setText(QString::number(*f.LeadTime));
    ChBoxAltern1->SetChecked(*f.Alternating != 0);
    ChBoxPQuitt1->SetChecked(*f.LoA != 0);
    const int area = *f.AreaNumber;
    // Area 3 selects the item in AreaItemMap[3]. A number outside 0 to 15, such as WholeArea,
    // selects item 0, and the range test also keeps the array access within bounds.
    CoBoxBerNr->SetItemIndex(area >= 0 && area < AreaCount ? AreaItemMap[static_cast<std::size_t>(area)] : 0);
    const auto i = static_cast<std::size_t>(recordIndex_);
    switch (ChannelKind()) {
    case RoutineChannel::Nsl: {
        const RoutineNslCall& call = Image().RoutineNslTable[i];
        EditNslLiNb1->setText(QString::number(call.LineNumber));
        EditKwz1->setText(QString::number(call.Kwz));
        EditR1Time2TrblWay2->setText(QString::number(call.TimeToPathFault));
        break;
    }
    case RoutineChannel::Sms:
        EditRSMS1->setText(FieldText(Image().RoutineSmsTable[i].SmsText));
        break;
    default: {
        const QString name = FieldText(Image().RoutineVoiceTable[i].AnnouncementName);
        // An empty name means item 0; any other name must match a list entry exactly.
        CBoxRVoice1->SetItemIndex(name.isEmpty() ? 0 : CBoxRVoice1->findText(name, Qt::MatchExactly));
        break;
    }
    }
}

void TFrame_Routine_Record::ApplyOptions() {
    const OptionBlock& options = Options();
    const bool lineNumbers = options.SysMsgLineNumbers != 0;
    LabelRNSLNb1->setVisible(lineNumbers);
    EditNslLiNb1->setVisible(lineNumbers);
    const bool areas = options.GroupOption != 0;
    LabelBerAusl->setVisible(areas);
    CoBoxBerNr->setVisible(areas);
    const bool areasAllowed = AnyAreaLine();
    // Skipped without targets, because areasAllowed alone would enable controls that
    // EnableByTargets has just disabled.
    if (TargetsAvailable) {
        for (QWidget* control : std::initializer_list<QWidget*>{ChBoxAbs1, LabelBerAusl, CoBoxBerNr}) {
            control->setEnabled(areasAllowed);
        }
    }
    // Clears the widgets even if the record held values, so the next store writes the cleared
    // state.
    if (!areasAllowed) {
        ChBoxAbs1->SetChecked(false);
        CoBoxBerNr->SetItemIndex(0);
    }
    LabelTargets();
    LayoutTargets();
    // isHidden() asks whether the box itself was hidden. isVisible() would also be false while a
    // parent is not yet shown, and the handler would then be skipped during loading.
    if (!ChBoxAltern1->isHidden()) {
        ChBoxAltern1Click();
    }
    const bool leadTime = (options.FeatureBits & FeatureFlag::RoutineLeadTime) != 0;
    LabelVorl1->setVisible(leadTime);
    EditVorl1->setVisible(leadTime);
    if (TargetsAvailable) {
        UpdateScheduleControls();
    }
}

// Resets the call's details when nothing would start it, so that StoreData does not write
// leftovers of an unused call. It changes only widgets; the record follows when StoreData writes
// the fields.
void TFrame_Routine_Record::ClearIfUnused() {
    const ChangeTrackingPause pause;
    const ConfigImage& image = Image();
    const bool variantPanel = image.SystemTypeWords.PanelVariant != 0 || image.SystemTypeWords.GmaVariant != 0;
    const bool panelTrigger = ChBoxGMA1->Checked() && (image.SystemFlagsTail.PanelInterface != 0 || variantPanel);
    const bool interval = CBoxIntervTage1->ItemIndex() > 0 || CBoxIntervStd1->ItemIndex() > 0 ||
                          CBoxIntervMin1->ItemIndex() > 0;
    // The start hour is enough as a test for a start time: CBoxAuslZeitStd1Change never leaves a
    // minute chosen by the user without an hour. A ticked panel trigger counts only if the system
    // has a panel setting for it.
    if (panelTrigger || CBoxAuslZeitStd1->ItemIndex() > 0 || ChBoxRRuf1->Checked() || interval) {
        return;
    }
    EditNslLiNb1->setText("0");
    EditRSMS1->clear();
    CBoxRVoice1->SetItemIndex(0);
    ChBoxAbs1->SetChecked(false);
    CoBoxBerNr->SetItemIndex(0);
    // In the primary/alternative layout this box keeps its state even for an unused call.
    if (!PrimaryAlternativeLayout()) {
        CBoxEine1->SetChecked(false);
    }
    EditVorl1->setText("0");
    ChBoxAltern1->SetChecked(false);
    ChBoxPQuitt1->SetChecked(false);
    for (ComboBox* list : TargetLists) {
        list->SetItemIndex(0);
    }
}

void TFrame_Routine_Record::StoreData() {
    ClearIfUnused();
    BuildTargetChoices();
    const Fields f = RecordFields();
    // A list with no selection reports a negative index, which is stored as 0.
    for (int k = 0; k < ScheduleListCount; ++k) {
        *f.Schedule[static_cast<std::size_t>(k)] = std::max(0, ScheduleLists[static_cast<std::size_t>(k)]->ItemIndex());
    }
    // A start time keeps its days also when it comes with an interval, which hides the weekday panel.
    const bool weekdaysUsed = !P_W_Tag->isHidden() || CBoxAuslZeitStd1->ItemIndex() > 0;
    // With only an interval set, the panel is hidden and the start hour is 0, so all seven days
    // are stored as 1 whatever the boxes show.
    for (int d = 0; d < WeekdayCount; ++d) {
        f.Weekdays[d] = weekdaysUsed ? Weekdays[static_cast<std::size_t>(d)]->Checked() : 1;
    }
    *f.AllTargets = CBoxEine1->Checked();
    *f.PanelTrigger = ChBoxGMA1->Checked();
    *f.CallBack = ChBoxRRuf1->Checked();
    *f.SwitchOff = ChBoxAbs1->Checked();
    *f.Alternating = ChBoxAltern1->Checked();
    *f.LoA = ChBoxPQuitt1->Checked();
    *f.LeadTime = NumberOf(EditVorl1->text());
    *f.AreaNumber = NumberOf(CoBoxBerNr->Text(), WholeArea);
    // Slots from EditedSlots() upwards are not written and keep what the record holds.
    for (int slot = 0; slot < EditedSlots(); ++slot) {
        f.Targets[slot] = targets_.NumberAt(SlotLists[static_cast<std::size_t>(slot)]->ItemIndex());
    }
    const auto i = static_cast<std::size_t>(recordIndex_);
    switch (ChannelKind()) {
    case RoutineChannel::Nsl: {
        RoutineNslCall& call = Image().RoutineNslTable[i];
        call.LineNumber = NumberOf(EditNslLiNb1->text());
        call.Kwz = NumberOf(EditKwz1->text());
        // This field runs the other way: the edit is refilled from the record instead of being
        // stored. The pause lasts to the end of the case and covers the text change.
        const ChangeTrackingPause pause;
        EditR1Time2TrblWay2->setText(QString::number(call.TimeToPathFault));
        break;
    }
    case RoutineChannel::Sms:
        SetFieldText(Image().RoutineSmsTable[i].SmsText, EditRSMS1->text());
        break;
    default:
        SetFieldText(Image().RoutineVoiceTable[i].AnnouncementName, CBoxRVoice1->Text());
        break;
    }
    // Has to come last, because the check reads the record from the image and not from the
    // widgets. A refused call has therefore already been written.
    if (CheckRoutine()) {
        Refuse(MessageText);
    }
}

bool TFrame_Routine_Record::CheckRoutine() {
    const QString prefix = StrRoutineAllg + " " + LabelRoutine1->text() + ": ";
    if (ChannelKind() == RoutineChannel::Nsl) {
        // The text itself is tested here because the stored integer no longer shows whether the
        // input was a number. Input of 255 passes, while 300 or an empty field is refused.
        bool number = false;
        const int line = EditNslLiNb1->text().toInt(&number);
        if (!number || line > 255) {
            MessageText = prefix + MainForm->Texts.AllgText("MsgAnzLine");
            return true;
        }
    }
    const RoutineCheckResult result = CheckRoutineCall(Image(), ChannelKind(), recordIndex_);
    if (result.Key == nullptr) {
        // A passing record also resets the shared error flag, which callers read after storing.
        MainForm->StoreError = false;
        return false;
    }
    const QString text = MainForm->Texts.AllgText(result.Key);
    MessageText = result.Prefixed ? prefix + text : LabelRoutine1->text() + ": " + text;
    return true;
}

// A call is driven by a start time or by an interval, so choosing one disables the lists of the
// other. The weekday panel appears only with a start time.
void TFrame_Routine_Record::UpdateScheduleControls() {
    const bool start = CBoxAuslZeitStd1->ItemIndex() > 0 || CBoxAuslZeitMin1->ItemIndex() > 0;
    const bool interval = CBoxIntervTage1->ItemIndex() > 0 || CBoxIntervStd1->ItemIndex() > 0 ||
                          CBoxIntervMin1->ItemIndex() > 0;
    // A record may hold both. Neither side takes precedence then, and the controls stay as they
    // are.
    if (start && interval) {
        return;
    }
    P_W_Tag->setVisible(start);
    if (start) {
        P_W_Tag->raise();
    }
    for (QLabel* label : {LabelTage, LabelInterv1, CommaLabels[0], CommaLabels[1]}) {
        label->setVisible(!start);
    }
    for (ComboBox* list : {CBoxIntervTage1, CBoxIntervStd1, CBoxIntervMin1}) {
        list->setEnabled(!start);
    }
    // With a start time set, its lists are left alone so that it can be changed or removed again.
    if (!start) {
        CBoxAuslZeitStd1->setEnabled(!interval);
        CBoxAuslZeitMin1->setEnabled(!interval);
    }
}

void TFrame_Routine_Record::CBoxAuslZeitStd1Change(ComboBox* changed) {
    MarkModified();
    // Hour and minute are set or cleared together. Choosing hour item 8 while the minute is at
    // item 0 moves the minute to item 1; setting either back to item 0 clears the other.
    ComboBox* other = changed == CBoxAuslZeitStd1 ? CBoxAuslZeitMin1 : CBoxAuslZeitStd1;
    if (changed->ItemIndex() == 0) {
        other->SetItemIndex(0);
    } else if (other->ItemIndex() == 0) {
        other->SetItemIndex(1);
    }
    UpdateScheduleControls();
}

void TFrame_Routine_Record::CheckBox1Click(CheckBox* clicked) {
    MarkModified();
    // Boxes set by code, as in LoadRecord, may pass through a state with no day ticked; the rule
    // below must not interfere then.
    if (!MainForm->ChangeTracking) {
        return;
    }
    // At least one weekday has to stay ticked, so clearing the last one ticks it again.
    if (std::none_of(Weekdays.begin(), Weekdays.end(), [](const CheckBox* box) { return box->Checked(); })) {
        clicked->SetChecked(true);
    }
}

// Alternating works with the first two slots only, so the rest are emptied and locked, and
// CBoxEine1 is cleared because the two options exclude each other. ApplyOptions calls this
// directly to give a loaded record the same state.
void TFrame_Routine_Record::ChBoxAltern1Click() {
    MarkModified();
    const bool alternating = ChBoxAltern1->Checked();
    if (alternating) {
        CBoxEine1->SetChecked(false);
    }
    if (TargetsAvailable) {
        CBoxEine1->setEnabled(!alternating);
    }
    for (int slot = 2; slot < SlotCount; ++slot) {
        ComboBox* list = SlotLists[static_cast<std::size_t>(slot)];
        list->setEnabled(!alternating);
        if (alternating) {
            list->SetItemIndex(0);
        }
    }
}

// A call triggered by the panel has no schedule of its own: ticking the box sets all five lists to
// item 0, and they are stored as zeros. ClearIfUnused still keeps such a call because of the
// trigger.
void TFrame_Routine_Record::ChBoxGMA1Click() {
    MarkModified();
    const bool triggered = ChBoxGMA1->Checked();
    for (ComboBox* list : ScheduleLists) {
        list->setEnabled(!triggered);
        if (triggered) {
            list->SetItemIndex(0);
        }
    }
    for (QLabel* label : {LabelTage, LabelStd, LabelMin, LabelAuslZeit1, LabelInterv1}) {
        label->setEnabled(!triggered);
    }
}

void TFrame_Routine_Record::CBoxRVoice1Change() {
    // Selections made by code must not start a conversion, so this returns before anything is
    // marked as modified.
    if (!MainForm->ChangeTracking) {
        return;
    }
    MarkModified();
    const QString name = CBoxRVoice1->Text();
    if (name == NoAnnouncementName) {
        return;
    }
    // Hands over the newly chosen name before the conversion starts.
    CBoxRVoice1Enter();
    // If the conversion fails the selection falls back to item 0, so the call does not keep the
    // failed announcement.
    if (!MainForm->ConvertAnnouncement(name, 0, 0, 2)) {
        CBoxRVoice1->SetItemIndex(0);
    }
}

void TFrame_Routine_Record::CBoxRVoice1Enter() {
    MainForm->GlobalFkt->SetAnnouncementFile(CBoxRVoice1->Text());
}
