/*
 * Edits the single path-fault call record of the working image: window rows, delay, numbers, flags
 * and up to eight targets. The constructor builds the controls, sets their texts and then loads.
 * Loading rebuilds the target choices first, since the lists and the enabled state depend on them,
 * and finishes with ApplyOptions. Storing writes the controls back and checks the record only
 * after it has been written. CallWindowRows and FaultTargetLists handle their own groups of
 * controls in both directions.
 */
#include "pages/targets/Frameroutine2wegrecord.h"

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

using routine::AddLabel;
using routine::NumberOf;

namespace {

constexpr int WindowsLeft = 10;
constexpr int WindowsTop = 56;
constexpr int DelayLeft = 405;
constexpr int DelayTop = 122;
// Lists are 125 wide, so the last normal column ends at 725 + 125 = 850, inside the 870 wide
// frame. The primary columns start 85 further right to leave room for the captions at 315.
constexpr FaultTargetLists::Layout TargetLayout = {{311, 449, 587, 725},
                                                   {396, 534, 672},
                                                   315,
                                                   {"LabelR2WegZ1", "LabelR2WegZ2", "LabelR2WegZ3",
                                                    "LabelR2WegZ4", "LabelR2WegZ5", "LabelR2WegZ6",
                                                    "LabelR2WegZ7", "LabelR2WegZ8"}};

ConfigImage& Image() {
    return MainForm->WorkingImage;
}

FaultCallRecord& Record() {
    return Image().RoutineTwoWayRecord;
}

// The other path's entry: the second for the types whose first path is the fault-free one.
int TargetPath() {
    const int type = Image().SystemTypeWords.ConfigType;
    return type == 3 || type == 7 || type == 11 ? 1 : 0;
}

bool PrimaryAlternative() {
    return (MainForm->WorkingOptionBlock.FeatureBits & FeatureFlag::PrimaryAlternativeTargets) != 0;
}

// Labels of section Routine.
constexpr routine::LabelPlace Labels[] = {
    {"LabelDauer", "LabelDauer", 30, 22, 70},
    {"Label2WayStd", "Label2WayStd", 30, 38, 30},
    {"Label2WayMin", "Label2WayMin", 66, 38, 30},
    {"LabelInterv", "LabelInterv", 110, 22, 100},
    {"LabelMini1", "LabelMinimum", 110, 38, 45},
    {"LabelMaximum1", "LabelMaximum", 165, 38, 45},
    {"LabelVerz", "LabelVerz", 311, 124, 88},
    {"LabelMini2", "LabelMinimum", 405, 106, 45},
    {"LabelMaximum2", "LabelMaximum", 460, 106, 45},
    {"LabelZieleRoutine2", "LabelZieleRoutine", 311, 22, 140},
    {"LabelAnEine2", "LabelAnEine", 480, 22, 200},
};

} // namespace

TFrame_Routine2Weg_Record::TFrame_Routine2Weg_Record(QWidget* owner) : PageFrame(owner, "Routine") {
    setObjectName("RStoer_NSL");
    resize(FrameWidth, FrameHeight);
    MainForm->HelpContext = routine::HelpContextRoutine;
    BuildControls();
    setEnabled(true);
    LayoutTargets();
    ReadTexts();
    LoadPage();
}

TFrame_Routine2Weg_Record::~TFrame_Routine2Weg_Record() = default;

void TFrame_Routine2Weg_Record::BuildControls() {
    LabelStoe2Weg = AddLabel(this, "LabelStoe2Weg", 10, 2, 600);
    QFont bold = LabelStoe2Weg->font();
    bold.setBold(true);
    LabelStoe2Weg->setFont(bold);
    routine::AddLabels(this, Labels);
    Windows = std::make_unique<CallWindowRows>(this, WindowsLeft, WindowsTop, DelayLeft, DelayTop,
                                               [](const QString& message) { Refuse(message); });
    const routine::FaultCallNumberEdits numbers = routine::AddFaultCallNumberEdits(this, DelayTop);
    LabelStoeRNb = numbers.LabelStoeRNb;
    EditStoeRNb = numbers.EditStoeRNb;
    EditKwz3 = numbers.EditKwz3;
    for (Edit* edit : {EditStoeRNb, EditKwz3}) {
        // Rewrites the text as a plain number, which drops leading zeros. setText runs only when
        // the text differs, so a change raised by the rewrite itself does not go on without end.
        edit->OnChange = [edit](QWidget*) {
            MarkModified();
            const QString number = QString::number(NumberOf(edit->text()));
            if (edit->text() != number) {
                edit->setText(number);
            }
        };
    }
    ChBoxPQuitt3 = NewControl<CheckBox>(this, "ChBoxPQuitt3");
    ChBoxPQuitt3->setGeometry(620, 22, 120, 20);
    // The box stays hidden but is still loaded and stored, so the record's LoA value passes
    // through unchanged unless ClearIfUnused resets it.
    ChBoxPQuitt3->hide();
    CBoxEine3 = NewControl<CheckBox>(this, "CBoxEine3");
    CBoxEine3->setGeometry(460, 21, 18, 18);
    for (CheckBox* box : {ChBoxPQuitt3, CBoxEine3}) {
        box->OnClick = [](QWidget*) { MarkModified(); };
    }
    Targets = std::make_unique<FaultTargetLists>(this, TargetLayout, [] { MarkModified(); });
}

void TFrame_Routine2Weg_Record::ReadTexts() {
    QString title = Text("LabelStoe2Weg");
    if (TargetPath() == 1) {
        // Only the first %2 is turned into %1, and this happens before InsertPathNames gets the
        // title: "A %2" becomes "A %1", and a title without %2 gets %1 put in front.
        const int at = title.indexOf("%2");
        if (at >= 0) {
            title.replace(at, 2, "%1");
        } else {
            title.prepend("%1");
        }
    }
    LabelStoe2Weg->setText(MainForm->GlobalFkt->InsertPathNames(title));
    for (const routine::LabelPlace& place : Labels) {
        // findChild returns null for an unknown name, so each Name in Labels must be one that
        // AddLabels created on this frame.
        findChild<QLabel*>(place.Name)->setText(Text(place.Key));
    }
    LabelStoeRNb->setText(Text("LabelRNSLNb"));
    Targets->LabelPrim2->setText(Text("LabelPrimär"));
    Targets->LabelSek2->setText(Text("LabelSekundär"));
    Windows->MinutesText = Text("Label2WayMin");
    Windows->SecondsText = Text("Label2WaySek");
    Windows->SetHints(Global_Fkt::ExpandLineBreaks(Text("HintZufaelligerStoerruf")),
                      Global_Fkt::ExpandLineBreaks(Text("HintVerzStoerruf")),
                      Global_Fkt::ExpandLineBreaks(Text("HintSetMinSek")));
    ChBoxPQuitt3->setText(Text("ChBoxPQuitt3"));
}

QString TFrame_Routine2Weg_Record::Prefix() const {
    return LabelStoe2Weg->text() + ": ";
}

void TFrame_Routine2Weg_Record::BuildTargetChoices() {
    targets_ = {};
    const int path = TargetPath();
    const bool type7 = Image().SystemTypeWords.ConfigType == 7;
    // Unnamed targets and those with a different PathSelect are left out; for type 7 so are those
    // with a substitute target. The number added is the table index plus one, so entry 4 is
    // offered as target 5.
    for (int t = 0; t < static_cast<int>(NslTargetCount); ++t) {
        const NslTargetEntry& target = Image().NslTargetTable[t];
        const QString name = FieldText(target.Name);
        if (!name.isEmpty() && target.PathSelect == path &&
            !(type7 && target.SubstituteTarget != NoSubstituteTarget)) {
            targets_.Add(name, t + 1);
        }
    }
}

void TFrame_Routine2Weg_Record::LoadData() {
    BuildTargetChoices();
    const FaultCallRecord& record = Record();
    Targets->Load(targets_, record.Targets);
    const bool available = targets_.HasTargets();
    Windows->SetEnabled(available);
    for (QWidget* control : std::initializer_list<QWidget*>{EditStoeRNb, CBoxEine3, ChBoxPQuitt3, EditKwz3}) {
        control->setEnabled(available);
    }
    CBoxEine3->SetChecked(record.AllTargets != 0);
    ChBoxPQuitt3->SetChecked(record.LoA != 0);
    Windows->Load(record);
    EditStoeRNb->setText(QString::number(record.LineNumber));
    EditKwz3->setText(QString::number(record.Kwz));
    // Has to follow Targets->Load: in the primary layout Arrange resets lists 7 and 8, which Load
    // has just set from the record.
    ApplyOptions();
}

void TFrame_Routine2Weg_Record::ApplyOptions() {
    const bool lineNumbers = MainForm->WorkingOptionBlock.SysMsgLineNumbers != 0;
    LabelStoeRNb->setVisible(lineNumbers);
    EditStoeRNb->setVisible(lineNumbers);
    Windows->UpdateAllWindows();
    LayoutTargets();
}

void TFrame_Routine2Weg_Record::LayoutTargets() {
    if (MainForm->WorkingOptionBlock.TwoWayRoutineOn != 0) {
        Targets->Arrange(PrimaryAlternative());
    }
}

void TFrame_Routine2Weg_Record::ClearIfUnused() {
    if (!Windows->Unused()) {
        return;
    }
    // A named object, so it lives until the function ends and covers all four resets below; an
    // unnamed temporary would be gone at once.
    const ChangeTrackingPause pause;
    Windows->EditDelay->setText("0");
    ChBoxPQuitt3->SetChecked(false);
    CBoxEine3->SetChecked(false);
    Targets->SelectNone();
}

// ClearIfUnused comes first so that the values below are read from the controls after any reset.
// If the window rows are refused, the method ends before it writes the numbers and targets.
void TFrame_Routine2Weg_Record::StoreData() {
    ClearIfUnused();
    FaultCallRecord& record = Record();
    record.AllTargets = CBoxEine3->Checked();
    record.LoA = ChBoxPQuitt3->Checked();
    if (!Windows->Store(record, Prefix())) {
        return;
    }
    record.LineNumber = NumberOf(EditStoeRNb->text());
    record.Kwz = NumberOf(EditKwz3->text());
    // The lists hold positions, not target numbers, so these choices must match the ones the lists
    // were filled with; rebuilding from an unchanged table gives the same order.
    BuildTargetChoices();
    Targets->Store(targets_, record.Targets);
    MessageText = CheckPathFaultCall();
    if (!MessageText.isEmpty()) {
        Refuse(Prefix() + MessageText);
    }
}

// Works on the stored record, so it must run after the writes. A null key means the window rules
// hold; the intervals are then checked row by row until StoreError is set, so a row that fails
// ends the loop while the returned text stays empty.
QString TFrame_Routine2Weg_Record::CheckPathFaultCall() {
    if (const char* key = CheckFaultCallWindows(Record(), Image().SystemTypeWords.ConfigSubType)) {
        return MainForm->Texts.AllgText(key);
    }
    for (int row = 0; row < CallWindowRows::RowCount && !MainForm->StoreError; ++row) {
        Windows->CheckIntervalRange(row, Prefix());
    }
    return {};
}
