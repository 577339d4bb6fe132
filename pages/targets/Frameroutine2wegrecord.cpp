#include "pages/targets/Frameroutine2wegrecord.h"

#include "model/OptionFlags.h"
#include "model/RoutineCalls.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "shell/Main.h"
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
constexpr int TargetTops[] = {56, 80};
constexpr std::array<int, 4> NormalColumns = {311, 449, 587, 725};
constexpr std::array<int, 3> PrimaryColumns = {396, 534, 672};
constexpr int PrimaryLabelLeft = 315;
constexpr int ListWidth = 125;
constexpr int NumberLabelWidth = 14;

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

// Labels of section Routine: name, key, position.
struct LabelPlace {
    const char* Name;
    const char* Key;
    int Left;
    int Top;
    int Width;
};
constexpr LabelPlace Labels[] = {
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
    for (const LabelPlace& place : Labels) {
        AddLabel(this, place.Name, place.Left, place.Top, place.Width);
    }
    Windows = std::make_unique<CallWindowRows>(this, WindowsLeft, WindowsTop, DelayLeft, DelayTop,
                                               [](const QString& message) { Refuse(message); });
    LabelStoeRNb = AddLabel(this, "LabelStoeRNb", 620, DelayTop + 2, 100);
    EditStoeRNb = NewControl<Edit>(this, "EditStoeRNb");
    EditStoeRNb->setGeometry(725, DelayTop, 40, 20);
    EditStoeRNb->setMaxLength(3);
    AddLabel(this, "LabelKwz3", 780, DelayTop + 2, 30)->hide();
    EditKwz3 = NewControl<Edit>(this, "EditKwz3");
    EditKwz3->setGeometry(815, DelayTop, 40, 20);
    EditKwz3->setMaxLength(3);
    EditKwz3->hide();
    for (Edit* edit : {EditStoeRNb, EditKwz3}) {
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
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
    ChBoxPQuitt3->hide();
    CBoxEine3 = NewControl<CheckBox>(this, "CBoxEine3");
    CBoxEine3->setGeometry(460, 21, 18, 18);
    for (CheckBox* box : {ChBoxPQuitt3, CBoxEine3}) {
        box->OnClick = [](QWidget*) { MarkModified(); };
    }
    BuildTargets();
}

void TFrame_Routine2Weg_Record::BuildTargets() {
    LabelPrim2 = AddLabel(this, "LabelPrim2", PrimaryLabelLeft, TargetTops[0] + 3, 78);
    LabelSek2 = AddLabel(this, "LabelSek2", PrimaryLabelLeft, TargetTops[1] + 3, 78);
    for (int k = 0; k < ListCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const QString number = QString::number(k + 1);
        auto* list = NewControl<ComboBox>(this, "CBoxR2WegZ" + number);
        list->resize(ListWidth, 21);
        SetTop(list, TargetTops[k % 2]);
        list->SetItems({routine::NoTarget});
        list->SetItemIndex(0);
        list->OnChange = [](QWidget*) { MarkModified(); };
        TargetLists[i] = list;
        TargetLabels[i] = AddLabel(this, "LabelR2WegZ" + number, 0, TargetTops[k % 2] + 3, NumberLabelWidth);
        TargetLabels[i]->setAlignment(Qt::AlignRight);
    }
}

void TFrame_Routine2Weg_Record::ReadTexts() {
    QString title = Text("LabelStoe2Weg");
    if (TargetPath() == 1) {
        const int at = title.indexOf("%2");
        if (at >= 0) {
            title.replace(at, 2, "%1");
        } else {
            title.prepend("%1");
        }
    }
    LabelStoe2Weg->setText(MainForm->GlobalFkt->InsertPathNames(title));
    for (const LabelPlace& place : Labels) {
        findChild<QLabel*>(place.Name)->setText(Text(place.Key));
    }
    LabelStoeRNb->setText(Text("LabelRNSLNb"));
    LabelPrim2->setText(Text("LabelPrimär"));
    LabelSek2->setText(Text("LabelSekundär"));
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
    for (int t = 0; t < static_cast<int>(NslTargetCount); ++t) {
        const NslTargetEntry& target = Image().NslTargetTable[t];
        const QString name = FieldText(target.Name);
        if (!name.isEmpty() && target.PathSelect == path && !(type7 && target.SubstituteTarget != NoSubstituteTarget)) {
            targets_.Add(name, t + 1);
        }
    }
}

void TFrame_Routine2Weg_Record::LoadData() {
    BuildTargetChoices();
    const FaultCallRecord& record = Record();
    for (int k = 0; k < ListCount; ++k) {
        ComboBox* list = TargetLists[static_cast<std::size_t>(k)];
        list->SetItems(targets_.Items);
        list->SetItemIndex(targets_.ItemOf(record.Targets[k]));
    }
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
    if (MainForm->WorkingOptionBlock.TwoWayRoutineOn == 0) {
        return;
    }
    const bool primary = PrimaryAlternative();
    for (int k = 0; k < ListCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int column = k / 2;
        const int left = primary ? (column < 3 ? PrimaryColumns[static_cast<std::size_t>(column)] : 0)
                                 : NormalColumns[static_cast<std::size_t>(column)];
        SetLeft(TargetLists[i], left);
        SetLeft(TargetLabels[i], left - NumberLabelWidth - 2);
        const bool shown = !primary || k < 6;
        TargetLists[i]->setVisible(shown);
        TargetLabels[i]->setVisible(shown);
        if (!shown) {
            TargetLists[i]->SetItemIndex(0);
        }
        TargetLabels[i]->setText(QString::number(primary ? column + 1 : k + 1));
    }
    LabelPrim2->setVisible(primary);
    LabelSek2->setVisible(primary);
}

void TFrame_Routine2Weg_Record::ClearIfUnused() {
    if (!Windows->Unused()) {
        return;
    }
    const ChangeTrackingPause pause;
    Windows->EditDelay->setText("0");
    ChBoxPQuitt3->SetChecked(false);
    CBoxEine3->SetChecked(false);
    for (ComboBox* list : TargetLists) {
        list->SetItemIndex(0);
    }
}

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
    BuildTargetChoices();
    if (TargetLists[0]->count() > 1) {
        for (int k = 0; k < ListCount; ++k) {
            record.Targets[k] = static_cast<std::uint8_t>(targets_.NumberAt(TargetLists[static_cast<std::size_t>(k)]->ItemIndex()));
        }
    }
    MessageText = CheckPathFaultCall();
    if (!MessageText.isEmpty()) {
        Refuse(Prefix() + MessageText);
    }
}

QString TFrame_Routine2Weg_Record::CheckPathFaultCall() {
    if (const char* key = CheckFaultCallWindows(Record(), Image().SystemTypeWords.ConfigSubType)) {
        return MainForm->Texts.AllgText(key);
    }
    for (int row = 0; row < CallWindowRows::RowCount && !MainForm->StoreError; ++row) {
        Windows->CheckIntervalRange(row, Prefix());
    }
    return {};
}
