/*
 * Edits one fault-call record directly in the working image. Loading first rebuilds the lists of
 * usable targets, then fills the controls from the record and last applies the enabling rules.
 * Storing copies the controls into the record and then runs the problem tests on it, so they judge
 * what was stored; only the digits test reads the edits. Failures are collected as texts for the
 * owner and do not stop the store. The controls must exist before the texts are read, because
 * labels are looked up by name.
 */
#include "pages/targets/Framestoerruf_kwod_rec.h"

#include "model/ConfigImage.h"
#include "model/OptionFlags.h"
#include "model/RoutineCalls.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>

using routine::AddLabel;
using routine::NumberOf;

namespace {

constexpr int HelpContextFaultCalls = 2;
constexpr int WindowsLeft = 10;
constexpr int WindowsTop = 56;
constexpr int DelayLeft = 405;
constexpr int DelayTop = 122;
constexpr int ListWidth = 125;
constexpr FaultTargetLists::Layout DestinationLayout = {
    {313, 451, 589, 727},
    {398, 536, 674},
    317,
    {"Label15", "Label16", "Label17", "Label18", "Label19", "Label20", "Label26", "Label37"}};
constexpr const char* ProblemPrefix = "   --> ";

// Labels of section Routine.
constexpr routine::LabelPlace Labels[] = {
    {"LabelVerz", "LabelVerz", 313, 124, 88},
    {"LabelDauer", "LabelDauer", 30, 22, 70},
    {"Label2WayStd", "Label2WayStd", 30, 38, 30},
    {"Label2WayMin", "Label2WayMin", 66, 38, 30},
    {"LabelInterv", "LabelInterv", 110, 22, 100},
    {"LabelAnEine2", "LabelAnEine", 480, 22, 200},
    {"LabelZieleRoutine2", "LabelZieleRoutine", 313, 22, 140},
    {"LabelMini1", "LabelMinimum", 110, 38, 45},
    {"LabelMini2", "LabelMinimum", 405, 106, 45},
    {"LabelMaximum1", "LabelMaximum", 165, 38, 45},
    {"LabelMaximum2", "LabelMaximum", 460, 106, 45},
};

// The problem tests on the stored record, in the order of their messages; test 7 looks at the texts.
enum Problem {
    NoTime,
    RoutMin,
    KeinIntervall,
    MaxMinBerInt,
    MaxMinBerStartv,
    DestError,
    OnlyNumeric,
    ProblemCount
};
// Position ties three things together: the enumerator, its key here and its text in messages_. A
// new test needs a key at the same position and room in messages_, which is sized separately.
constexpr const char* ProblemKeys[ProblemCount] = {
    "MsgNoTime",          "MsgRoutMin",   "MsgKeinIntervall", "MsgMaxMinBerInt",
    "MsgMaxMinBerStartv", "MsgDestError", "MsgOnlyNumeric"};

bool AnyWindow(const FaultCallRecord& record, const std::function<bool(const CallWindow&)>& test) {
    return std::any_of(std::begin(record.Window), std::end(record.Window), test);
}

// Reads the record alone, so a caller that wants to judge the controls has to store them first. A
// true result means the problem is present.
bool Fails(Problem problem, const FaultCallRecord& record) {
    const CallWindow& first = record.Window[0];
    const bool noTargets = std::all_of(std::begin(record.Targets), std::end(record.Targets),
                                       [](std::uint8_t target) { return target == 0; });
    switch (problem) {
    case NoTime:
        // Only the first window counts here, and its upper interval is not looked at: 0 h, 0 min
        // and interval 0 to 30 still count as no time.
        return first.DurationHours == 0 && first.DurationMinutes == 0 && first.IntervalMin == 0;
    case RoutMin:
        return AnyWindow(record, [](const CallWindow& w) { return !WindowMinutesValid(w.DurationMinutes); });
    case KeinIntervall:
        // A duration needs at least one interval bound: 2 h with 0 and 0 fails, 2 h with 0 and 30
        // passes this test, and a window without duration is not examined.
        return AnyWindow(record, [](const CallWindow& w) {
            return (w.DurationHours != 0 || w.DurationMinutes != 0) && w.IntervalMin == 0 &&
                   w.IntervalMax == 0;
        });
    case MaxMinBerInt:
        return AnyWindow(record,
                         [](const CallWindow& w) { return RangeRefused(w.IntervalMin, w.IntervalMax); });
    case MaxMinBerStartv:
        return RangeRefused(record.DelayMin, record.DelayMax);
    case DestError:
        // Targets are missed only when some window holds a value. A record of zeros is therefore
        // reported through NoTime and not here.
        return noTargets && AnyWindow(record, [](const CallWindow& w) {
                   return w.DurationHours != 0 || w.DurationMinutes != 0 || w.IntervalMin != 0 ||
                          w.IntervalMax != 0;
               });
    default:
        return false;
    }
}

bool Bit(std::int32_t bits, std::int32_t flag) {
    return (bits & flag) != 0;
}

} // namespace

TFrameStoerRufKWODRec::TFrameStoerRufKWODRec(QWidget* owner, int recordIndex)
    : PageFrame(owner, "FrameStoerRufKWOD"), RecordIndex(recordIndex) {
    MainForm->HelpContext = HelpContextFaultCalls;
    resize(FrameWidth, FrameHeight);
    BuildControls();
    ReadTexts();
}

TFrameStoerRufKWODRec::~TFrameStoerRufKWODRec() = default;

void TFrameStoerRufKWODRec::BuildControls() {
    LabelNr = AddLabel(this, "LabelNr", 10, 3, 20);
    LabelStoe2Weg = AddLabel(this, "LabelStoe2Weg", 30, 3, 80);
    QFont bold = LabelStoe2Weg->font();
    bold.setBold(true);
    LabelNr->setFont(bold);
    LabelStoe2Weg->setFont(bold);
    CoBoxKWODZiel = NewControl<ComboBox>(this, "CoBoxKWODZiel");
    CoBoxKWODZiel->setGeometry(115, 0, ListWidth, 21);
    CoBoxKWODZiel->OnChange = [this](QWidget*) { CoBoxKWODZielChange(); };
    routine::AddLabels(this, Labels);
    Windows = std::make_unique<CallWindowRows>(
        this, WindowsLeft, WindowsTop, DelayLeft, DelayTop, [](const QString& message) { Refuse(message); },
        CallWindowRows::Rules::Kwod);
    Windows->Gate = [this] { return KwodTargetChosen(); };
    const routine::FaultCallNumberEdits numbers = routine::AddFaultCallNumberEdits(this, DelayTop);
    LabelStoeRNb = numbers.LabelStoeRNb;
    LabelStoeRNb->setText("Li-Nr:");
    EditStoeRNb = numbers.EditStoeRNb;
    EditKwz3 = numbers.EditKwz3;
    for (Edit* edit : {EditStoeRNb, EditKwz3}) {
        edit->OnChange = [](QWidget*) { MarkModified(); };
    }
    ChBoxPQuitt = NewControl<CheckBox>(this, "ChBoxPQuitt");
    ChBoxPQuitt->setText("LoA");
    ChBoxPQuitt->setGeometry(620, 22, 120, 20);
    // Hidden, yet loaded and stored like the others, so the record's LoA value passes through a
    // store; a nonzero value comes back as 1.
    ChBoxPQuitt->hide();
    CBoxEine3 = NewControl<CheckBox>(this, "CBoxEine3");
    CBoxEine3->setGeometry(460, 21, 18, 18);
    for (CheckBox* box : {ChBoxPQuitt, CBoxEine3}) {
        box->OnClick = [](QWidget*) { MarkModified(); };
    }
    Destinations = std::make_unique<FaultTargetLists>(this, DestinationLayout, [] { MarkModified(); });
    std::size_t k = 0;
    // With four rows this loop fills slots 0 to 15 and the next one slots 16 to 19. EditKwz3 has
    // to stay last, because NumberEdits drops it by copying only the first 19.
    for (int row = 0; row < CallWindowRows::RowCount; ++row) {
        const auto r = static_cast<std::size_t>(row);
        for (Edit* edit :
             {Windows->EditStd[r], Windows->EditMin[r], Windows->EditIntv[r], Windows->EditIntvBis[r]}) {
            checkedEdits_[k++] = edit;
        }
    }
    for (Edit* edit : {Windows->EditDelay, Windows->EditDelayBis, EditStoeRNb, EditKwz3}) {
        checkedEdits_[k++] = edit;
    }
}

void TFrameStoerRufKWODRec::ReadTexts() {
    LabelStoe2Weg->setText(Text("LabelKWOD"));
    for (const routine::LabelPlace& place : Labels) {
        // The result of the lookup is dereferenced at once, so each entry of Labels needs the
        // label of that name that AddLabels created in BuildControls.
        findChild<QLabel*>(place.Name)->setText(Text("Routine", place.Key));
    }
    Destinations->LabelPrim2->setText(Text("Routine", "LabelPrimär"));
    Destinations->LabelSek2->setText(Text("Routine", "LabelSekundär"));
    Windows->MinutesText = Text("Routine", "Label2WayMin");
    Windows->SecondsText = Text("Routine", "Label2WaySek");
    Windows->SetHints(Global_Fkt::ExpandLineBreaks(Text("Routine", "HintZufaelligerStoerruf")),
                      Global_Fkt::ExpandLineBreaks(Text("Routine", "HintVerzStoerruf")),
                      Global_Fkt::ExpandLineBreaks(Text("Routine", "HintSetMinSek")));
    for (int p = 0; p < ProblemCount; ++p) {
        messages_[static_cast<std::size_t>(p)] = Text(ProblemKeys[p]);
    }
}

FaultCallRecord& TFrameStoerRufKWODRec::Record() const {
    return MainForm->WorkingImage.FaultCallTable[RecordIndex];
}

bool TFrameStoerRufKWODRec::KwodTargetChosen() const {
    // Entry 0 stands for no target, and -1, no selection, gives the same answer.
    return CoBoxKWODZiel->ItemIndex() > 0;
}

std::array<Edit*, 19> TFrameStoerRufKWODRec::NumberEdits() const {
    std::array<Edit*, 19> edits{};
    std::copy_n(checkedEdits_.begin(), edits.size(), edits.begin());
    return edits;
}

void TFrameStoerRufKWODRec::BuildTargetChoices() {
    const Global_Fkt& helper = *MainForm->GlobalFkt;
    const ConfigImage& image = MainForm->WorkingImage;
    // Emptied first, since each load comes through here and would otherwise append the same
    // targets again.
    destinations_ = {};
    // Slot 0 is not used and a 0 ends the list. Target numbers count from 1, so number 5 reads
    // table entry 4.
    for (std::size_t k = 1; k < helper.UsedNslTargets.size() && helper.UsedNslTargets[k] != 0; ++k) {
        const std::int32_t target = helper.UsedNslTargets[k];
        destinations_.Add(FieldText(image.NslTargetTable[target - 1].Name), target);
    }
    kwodTargets_ = {};
    for (int t = 0; t < static_cast<int>(NslTargetCount); ++t) {
        const NslTargetEntry& target = image.NslTargetTable[t];
        const QString name = FieldText(target.Name);
        if (!name.isEmpty() && target.LinkOption != 0) {
            // The choice keeps the number, not the table index: entry 3 is offered as target 4.
            // Unnamed targets and those without LinkOption are left out.
            kwodTargets_.Add(name, t + 1);
        }
    }
}

void TFrameStoerRufKWODRec::LoadData() {
    MainForm->GlobalFkt->BuildUsedTargetIndexes();
    LabelNr->setText(QString::number(RecordIndex + 1) + ":");
    BuildTargetChoices();
    const FaultCallRecord& record = Record();
    Destinations->Load(destinations_, record.Targets);
    CoBoxKWODZiel->SetItems(kwodTargets_.Items);
    CoBoxKWODZiel->SetItemIndex(kwodTargets_.ItemOf(record.KwodTarget));
    const bool offered = destinations_.HasTargets();
    // EditKwz3 is not among these edits and keeps its state. The rules below run afterwards, so
    // their decision replaces this one where they touch the same edit.
    for (Edit* edit : NumberEdits()) {
        edit->setEnabled(offered);
    }
    Windows->Load(record);
    EditStoeRNb->setText(QString::number(record.LineNumber));
    EditKwz3->setText(QString::number(record.Kwz));
    ChBoxPQuitt->SetChecked(record.LoA != 0);
    CBoxEine3->SetChecked(record.AllTargets != 0);
    Windows->ApplyWindowRule();
    Windows->ApplyDelayRule();
    // Placed after both rules so that, without any destination to call, the first window ends up
    // disabled whatever they decided.
    if (!offered) {
        for (Edit* edit :
             {Windows->EditStd[0], Windows->EditMin[0], Windows->EditIntv[0], Windows->EditIntvBis[0]}) {
            edit->setEnabled(false);
        }
    }
    RefreshLayout();
}

void TFrameStoerRufKWODRec::StoreData() {
    MainForm->GlobalFkt->BuildUsedTargetIndexes();
    FaultCallRecord& record = Record();
    Windows->StoreValues(record);
    record.LineNumber = NumberOf(EditStoeRNb->text());
    {
        // Padding rewrites the edit, and its change handler would mark the configuration as
        // modified; the pause covers just this block. "5" becomes "05" and an empty text "00".
        const ChangeTrackingPause pause;
        if (EditStoeRNb->text().size() < 2) {
            EditStoeRNb->setText(EditStoeRNb->text().rightJustified(2, QChar('0')));
        }
    }
    record.Kwz = NumberOf(EditKwz3->text());
    record.AllTargets = CBoxEine3->Checked() ? 1 : 0;
    record.LoA = ChBoxPQuitt->Checked() ? 1 : 0;
    Destinations->Store(destinations_, record.Targets);
    record.KwodTarget = kwodTargets_.NumberAt(CoBoxKWODZiel->ItemIndex());
    CheckFaultCall();
}

// Returns true with and without problems; the outcome is in ErrorTexts. Failed tests fill the
// slots without gaps, so if only the second and sixth fail, slots 0 and 1 are used. HasProblems
// relies on this when it looks at slot 0 alone.
bool TFrameStoerRufKWODRec::CheckFaultCall() {
    ErrorTexts.fill({});
    if (!KwodTargetChosen()) {
        return true;
    }
    std::size_t next = 0;
    const FaultCallRecord& record = Record();
    for (int p = 0; p < ProblemCount; ++p) {
        // The digits test needs the edits, since the record holds numbers in which a stray
        // character no longer shows.
        const bool failed =
            p == OnlyNumeric ? std::any_of(checkedEdits_.begin(), checkedEdits_.end(),
                                           [](const Edit* edit) { return !Global_Fkt::IsDigitsOnly(edit); })
                             : Fails(static_cast<Problem>(p), record);
        if (failed) {
            ErrorTexts[next++] = ProblemPrefix + messages_[static_cast<std::size_t>(p)];
        }
    }
    return true;
}

void TFrameStoerRufKWODRec::RefreshLayout() {
    const bool lineNumbers = MainForm->WorkingOptionBlock.SysMsgLineNumbers != 0;
    LabelStoeRNb->setVisible(lineNumbers);
    EditStoeRNb->setVisible(lineNumbers);
    LayoutDestinations();
}

void TFrameStoerRufKWODRec::LayoutDestinations() {
    const std::int32_t features = MainForm->WorkingOptionBlock.FeatureBits;
    if (Bit(features, FeatureFlag::KwodFaultCalls)) {
        Destinations->Arrange(Bit(features, FeatureFlag::PrimaryAlternativeTargets));
    }
}

void TFrameStoerRufKWODRec::ClearDestinationsIfNoTarget() {
    if (!KwodTargetChosen()) {
        Destinations->SelectNone();
    }
}

// The rules run after the selection has changed and ask the gate for it. Going back to no target
// also deselects the destinations, so that none is stored for a call that nothing triggers.
void TFrameStoerRufKWODRec::CoBoxKWODZielChange() {
    MarkModified();
    Windows->ApplyWindowRule();
    Windows->ApplyDelayRule();
    ClearDestinationsIfNoTarget();
}
