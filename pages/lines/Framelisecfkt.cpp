/*
 * Edits the additional settings of one line: up to three output ports with times, a release time,
 * a sabotage reset value, flags and area boxes. All controls are built once in the constructor,
 * and the line function then decides which are shown and where. TransferData loads the controls
 * from the line's entry in MainForm's working image with mode 0 and stores them with other modes.
 * Port choices do not wait for a store: SelectPort writes them to the line entry and the port
 * table once the picker closes, and only the times follow later. Changing the function with a
 * reset releases the ports and stores defaults.
 */
#include "pages/lines/Framelisecfkt.h"

#include "common/Cp1252.h"
#include "model/LineTables.h"
#include "model/PortAssignments.h"
#include "pages/lines/Formportauswahl.h"
#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/PageFrame.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <initializer_list>

namespace {

const char* const Section = "Linie";
// This label text doubles as state: loading, storing, IsConfigured and SelectPort compare a
// panel's label with it to tell whether a port is assigned. A label must therefore be set back to
// exactly this text when its port is given up.
const QString NoPort = "---";
// The row of the lines page whose line is the board's fixed special-function line.
const QString SpecialFunctionRow = "16";

constexpr int DefaultReleaseMinutes = 15;
constexpr int MaxSabotageReset = 30;
constexpr int ControlGap = 10;

// Texts kept for the layouts of the line functions; the hints among them are expanded.
constexpr const char* LayoutKeys[] = {
    "ButtonStrScharfQuitt",   "ButtonStrFreigQuitt",  "ButtonStrBlSchlQuitt",
    "ButtonStrBlSchlFreig",   "ButtonStrUeberfQuitt", "ButtonStrSchaltPort",
    "ButtonStrScharfschalte", "LabelTimeMin",         "LabelTimeSek"};
// A key used in PortTextTable has to stand in LayoutKeys or in this list; otherwise LayoutText
// does not find it and yields an empty string.
constexpr const char* LayoutHintKeys[] = {"HintBLPortSchaltFreigabe",
                                          "HintPortSchaltFreigabe",
                                          "HintKameraPortSchaltFreigabe",
                                          "HintSchaltdauerQuittPort",
                                          "HintScharfBereitPort",
                                          "HintPortSchaltAllg",
                                          "HintPortPara",
                                          "HintButtonFrei",
                                          "HintButtonQuitt"};

// Button captions, button hints and time-edit hints of the port panels (first, second, third) of one
// line function; nullptr keeps what the control has.
struct PortTexts {
    int LineFunction;
    const char* Captions[3];
    const char* ButtonHints[3];
    // Needs a key for every panel, since LayoutForFunction passes it on without the null test that
    // captions and button hints get.
    const char* TimeHints[3];
};

constexpr PortTexts PortTextTable[] = {
    {1,
     {"ButtonStrFreigQuitt", nullptr, nullptr},
     {nullptr, nullptr, nullptr},
     {"HintSchaltdauerQuittPort", "HintSchaltdauerQuittPort", "HintSchaltdauerQuittPort"}},
    {2,
     {"ButtonStrScharfQuitt", nullptr, "ButtonStrScharfschalte"},
     {nullptr, nullptr, "HintScharfBereitPort"},
     {"HintSchaltdauerQuittPort", "HintSchaltdauerQuittPort", "HintPortSchaltAllg"}},
    {3,
     {"ButtonStrSchaltPort", "ButtonStrSchaltPort", "ButtonStrSchaltPort"},
     {"HintPortPara", "HintPortPara", "HintPortPara"},
     {"HintPortSchaltFreigabe", "HintPortSchaltFreigabe", "HintPortSchaltFreigabe"}},
    {4,
     {"ButtonStrBlSchlQuitt", "ButtonStrBlSchlFreig", "ButtonStrScharfschalte"},
     {"HintButtonQuitt", "HintButtonFrei", "HintScharfBereitPort"},
     {"HintSchaltdauerQuittPort", "HintBLPortSchaltFreigabe", "HintPortSchaltAllg"}},
    {5,
     {"ButtonStrUeberfQuitt", "ButtonStrUeberfQuitt", "ButtonStrUeberfQuitt"},
     {"HintPortPara", "HintPortPara", "HintPortPara"},
     {"HintKameraPortSchaltFreigabe", "HintKameraPortSchaltFreigabe", "HintKameraPortSchaltFreigabe"}},
};

// Object names of a port panel and its label, time caption, button and time edit, by assignment order.
constexpr const char* PanelNames[3][5] = {
    {"PortPara1", "LabelPortPara", "LabelTime", "Button1PAusw", "EditPortZeit"},
    {"PortParaFrei1", "LabelPortParaFreig", "LabelTimeFreig", "Button2PAusw", "EditPortZeitFreig"},
    {"PortParaFolge", "LabelPortParaFolge", "LabelTimeFreigFolge", "Button3PAusw", "EditPortZeitFolge"},
};

// Top of the first, second and third port panel by line function 1-5; the other functions use those of
// function 3. Remote release and arming place the panels they do not offer out of the way.
constexpr int PanelTops[5][3] = {{24, 48, 72}, {24, 72, 48}, {15, 39, 64}, {15, 39, 64}, {15, 39, 64}};

// Index k ties together panels_[k], PanelNames[k], the columns of PortTextTable and this
// assignment, so all of them must keep the same order.
constexpr int Assignments[3] = {FirstAssignment, SecondAssignment, ThirdAssignment};

const PortTexts* PortTextsOf(int lineFunction) {
    for (const PortTexts& entry : PortTextTable) {
        if (entry.LineFunction == lineFunction) {
            return &entry;
        }
    }
    return nullptr;
}

// LayoutForFunction relies on this range twice: code - 1 indexes PanelTops, and the result of
// PortTextsOf is dereferenced unchecked. A function added here needs a row in both tables.
bool HasPorts(int lineFunction) {
    return lineFunction >= 1 && lineFunction <= 5;
}

// Functions whose ports are assigned one after the other.
bool PortsInSequence(int lineFunction) {
    // For these functions a panel appears once the one before it has a port, and SelectPort closes
    // gaps through ShiftPortsUp. The other functions show fixed panels, and their ports never
    // move.
    return lineFunction == 3 || lineFunction == 5;
}

// Empty or non-numeric text gives the fallback, so an empty release time is stored as 15 and an
// empty port time as 0.
int NumberOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

void MarkModified() {
    MainForm->GlobalFkt->MarkConfigurationModified();
}

} // namespace

// The previous function starts equal to the current one, so the ApplyLineFunction call below only
// lays out the controls and neither releases ports nor stores anything. The line's data appears
// after a TransferData(0).
TFrame_SecFkt::TFrame_SecFkt(QWidget* owner, const QString& rowCaption, int lineFunction, int row,
                             int firstLine, const QString& functionText)
    : QWidget(owner), texts_(MainForm->LanguageFilePath()), row_(row), firstLine_(firstLine),
      rowCaption_(rowCaption), lineFunction_(lineFunction), previousLineFunction_(lineFunction) {
    BuildLayout();
    ReadTexts();
    ApplyLineFunction(lineFunction, functionText, false);
}

void TFrame_SecFkt::BuildLayout() {
    resize(730, 96);
    LabelFkt1 = NewControl<QLabel>(this, "LabelFkt1");
    LabelFkt1->setGeometry(2, 0, 380, 14);
    QFont bold = LabelFkt1->font();
    bold.setBold(true);
    LabelFkt1->setFont(bold);

    for (int k = 0; k < 3; ++k) {
        panels_[static_cast<std::size_t>(k)] = BuildPortPanel(PanelNames[k]);
    }
    // The named members point to the same widgets as panels_. Loops go through panels_, code for
    // one particular panel uses the names, and a change through either is seen by both.
    PortPara1 = panels_[0].Panel;
    LabelPortPara = panels_[0].Label;
    LabelTime = panels_[0].TimeCaption;
    Button1PAusw = panels_[0].Button;
    EditPortZeit = panels_[0].Time;
    PortParaFrei1 = panels_[1].Panel;
    LabelPortParaFreig = panels_[1].Label;
    LabelTimeFreig = panels_[1].TimeCaption;
    Button2PAusw = panels_[1].Button;
    EditPortZeitFreig = panels_[1].Time;
    PortParaFolge = panels_[2].Panel;
    LabelPortParaFolge = panels_[2].Label;
    LabelTimeFreigFolge = panels_[2].TimeCaption;
    Button3PAusw = panels_[2].Button;
    EditPortZeitFolge = panels_[2].Time;
    connect(Button1PAusw, &QPushButton::clicked, this, [this] { Button1PAuswClick(); });
    connect(Button2PAusw, &QPushButton::clicked, this, [this] { Button2PAuswClick(); });
    connect(Button3PAusw, &QPushButton::clicked, this, [this] { Button3PAuswClick(); });
    EditPortZeit->OnChange = [this](QWidget*) { EditPortZeitChange(); };
    EditPortZeitFreig->OnChange = [this](QWidget*) { EditPortZeitFreigChange(); };
    EditPortZeitFolge->OnChange = [this](QWidget*) { EditPortZeitFolgeChange(); };
    // The sender is passed on because RunPortTimeExit tells a real focus exit from a call by
    // StoreData by whether it is null.
    Events(EditPortZeit).OnExit = [this](QWidget* sender) { EditPortZeitExit(sender); };
    Events(EditPortZeitFreig).OnExit = [this](QWidget* sender) { EditPortZeitFreigExit(sender); };
    Events(EditPortZeitFolge).OnExit = [this](QWidget* sender) { EditPortZeitFolgeExit(sender); };

    PanelBereich = NewControl<QFrame>(this, "PanelBereich");
    PanelBereich->resize(330, 40);
    LBereich = NewControl<QLabel>(PanelBereich, "LBereich");
    LBereich->setGeometry(2, 3, 60, 16);
    for (int area = 0; area < static_cast<int>(AreaCount); ++area) {
        CheckBox* box = NewControl<CheckBox>(PanelBereich, QString("ChBoxP1_%1").arg(area));
        box->setText(QString::number(area));
        // Eight boxes go in a row: area 9 falls in column 1 of the second row, at x 64 + 33 = 97
        // and y 2 + 19 = 21.
        box->setGeometry(64 + 33 * (area % 8), 2 + 19 * (area / 8), 33, 18);
        // The area boxes and ChBoxDisKamera share the handler of ChBoxFlag, which does nothing but
        // mark the configuration as modified.
        box->OnClick = [this](QWidget*) { ChBoxFlagClick(); };
        ChBoxP1[static_cast<std::size_t>(area)] = box;
    }

    LabelFreigZeit = NewControl<QLabel>(this, "LabelFreigZeit");
    LabelFreigZeit->resize(80, 16);
    EditFreigabe = NewControl<Edit>(this, "EditFreigabe");
    EditFreigabe->resize(40, 22);
    EditFreigabe->setMaxLength(20);
    EditFreigabe->OnChange = [this](QWidget*) { EditFreigabeChange(); };
    Events(EditFreigabe).OnExit = [this](QWidget*) { EditFreigabeExit(); };
    ChBoxFlag = NewControl<CheckBox>(this, "ChBoxFlag");
    ChBoxFlag->resize(200, 18);
    ChBoxFlag->OnClick = [this](QWidget*) { ChBoxFlagClick(); };
    ChBoxDisKamera = NewControl<CheckBox>(this, "ChBoxDisKamera");
    ChBoxDisKamera->resize(200, 18);
    ChBoxDisKamera->OnClick = [this](QWidget*) { ChBoxFlagClick(); };
    LabelSaboRueck = NewControl<QLabel>(this, "LabelSaboRueck");
    LabelSaboRueck->setGeometry(2, 28, 272, 16);
    LabelSaboRueck->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditSaboRueck = NewControl<Edit>(this, "EditSaboRueck");
    EditSaboRueck->setGeometry(282, 25, 30, 22);
    EditSaboRueck->setMaxLength(2);
    EditSaboRueck->OnChange = [this](QWidget*) { EditFreigabeChange(); };
    Events(EditSaboRueck).OnExit = [this](QWidget*) { EditSaboRueckExit(); };
    for (Edit* edit : {EditFreigabe, EditSaboRueck, EditPortZeit, EditPortZeitFreig, EditPortZeitFolge}) {
        // The filter covers typing; the exit handlers still deal with empty, zero or too large
        // values.
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
    }
}

TFrame_SecFkt::PortPanel TFrame_SecFkt::BuildPortPanel(const char* const (&names)[5]) {
    PortPanel panel{};
    panel.Panel = NewControl<QFrame>(this, names[0]);
    panel.Panel->resize(384, 24);
    panel.Button = NewControl<QPushButton>(panel.Panel, names[3]);
    panel.Button->setGeometry(0, 0, 112, 23);
    panel.Label = NewControl<QLabel>(panel.Panel, names[1]);
    panel.Label->setGeometry(118, 3, 172, 16);
    panel.Label->setText(NoPort);
    panel.TimeCaption = NewControl<QLabel>(panel.Panel, names[2]);
    panel.TimeCaption->setGeometry(292, 3, 56, 16);
    panel.TimeCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel.Time = NewControl<Edit>(panel.Panel, names[4]);
    panel.Time->setGeometry(352, 0, 32, 23);
    return panel;
}

// Texts that stay the same for all functions go straight into the controls. Those that depend on
// the function are kept in layoutTexts_, so LayoutForFunction can switch between them without
// reading the language file again. It has to run before the first layout.
void TFrame_SecFkt::ReadTexts() {
    LBereich->setText(Text("LabelUBereich"));
    LabelFreigZeit->setText(Text("LabelFreigZeit"));
    LabelSaboRueck->setText(Text("LabelSaboRueck"));
    ChBoxDisKamera->setText(Text("ChBoxDisKamera"));
    ChBoxFlag->setText(Global_Fkt::ExpandLineBreaks(Text("ChBoxFlag")));
    const std::pair<QWidget*, const char*> hints[] = {
        {EditFreigabe, "HintFreigabeZeit"},
        {EditSaboRueck, "HintSaboRück"},
        {ChBoxFlag, "HintFlag"},
        {ChBoxDisKamera, "HintDisKamera"},
        {LabelPortPara, "HintPortPara"},
        {LabelPortParaFreig, "HintPortParaFreig"},
        {LabelPortParaFolge, "LabelPortParaFolge"},
        {Button1PAusw, "HintButtonQuitt"},
        {Button2PAusw, "HintButtonFrei"},
        {EditPortZeit, "HintSchaltdauerPort"},
        {EditPortZeitFreig, "HintSchaltdauerPort"},
        {LBereich, "HintBereich"},
    };
    for (const auto& [control, key] : hints) {
        control->setToolTip(Global_Fkt::ExpandLineBreaks(Text(key)));
    }
    for (CheckBox* box : ChBoxP1) {
        // Copies the expanded hint, so this loop has to follow the one that sets the hint of
        // LBereich.
        box->setToolTip(LBereich->toolTip());
    }
    for (const char* key : LayoutKeys) {
        layoutTexts_[key] = Text(key);
    }
    for (const char* key : LayoutHintKeys) {
        layoutTexts_[key] = Global_Fkt::ExpandLineBreaks(Text(key));
    }
}

// A changed function is handled in one of three ways. While reverting, only the new function is
// remembered and the image stays untouched. With reset, the old ports are released and defaults
// stored. Without reset, previousLineFunction_ keeps its old value, so a later call with reset
// still does the release.
void TFrame_SecFkt::ApplyLineFunction(int lineFunction, const QString& functionText, bool reset) {
    LabelFkt1->setText(functionText);
    // Must be set before the reset branch, because SetDefaults and DefaultTime choose their values
    // by it.
    lineFunction_ = lineFunction;
    if (lineFunction != previousLineFunction_ && MainForm->Reverting) {
        previousLineFunction_ = lineFunction;
    } else if (lineFunction != previousLineFunction_ && reset) {
        for (const int assignment : Assignments) {
            const OutputGroup givenUp = Assignment(Line(), assignment);
            ReleasePort(assignment, givenUp, true);
        }
        // The defaults go into the controls first, since the following store takes its values from
        // there.
        SetDefaults();
        TransferData(1);
        previousLineFunction_ = lineFunction;
    }
    LayoutForFunction(reset);
}

// Starts by hiding all function-dependent controls and then shows those of the current function,
// so nothing remains from the previous layout. Functions without ports return early, and of these
// only 7 shows anything, the sabotage reset.
void TFrame_SecFkt::LayoutForFunction(bool reset) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             PanelBereich, LabelFreigZeit, EditFreigabe, ChBoxFlag, ChBoxDisKamera, LabelSaboRueck,
             EditSaboRueck, PortPara1, PortParaFrei1, PortParaFolge}) {
        control->setVisible(false);
    }
    const int code = lineFunction_;
    // A record of another function may show its ports in use on any layout.
    const int(&tops)[3] = PanelTops[HasPorts(code) ? code - 1 : 2];
    for (std::size_t k = 0; k < panels_.size(); ++k) {
        panels_[k].Panel->move(2, tops[k]);
    }
    if (code == 7) {
        LabelSaboRueck->setVisible(true);
        EditSaboRueck->setVisible(true);
    }
    if (!HasPorts(code)) {
        return;
    }
    const bool minutes = code == 5;
    for (std::size_t k = 0; k < panels_.size(); ++k) {
        PortPanel& panel = panels_[k];
        panel.TimeCaption->setText(LayoutText(minutes ? "LabelTimeMin" : "LabelTimeSek"));
        // Function 5 counts in minutes with at most two digits, the others in seconds with up to
        // three.
        panel.Time->setMaxLength(minutes ? 2 : 3);
        const PortTexts& texts = *PortTextsOf(code);
        if (texts.Captions[k] != nullptr) {
            panel.Button->setText(LayoutText(texts.Captions[k]));
        }
        if (texts.ButtonHints[k] != nullptr) {
            panel.Button->setToolTip(LayoutText(texts.ButtonHints[k]));
        }
        panel.Time->setToolTip(LayoutText(texts.TimeHints[k]));
    }
    ShowPortPanel(PortPara1, true);
    // The area boxes of functions 2 and 4 are offered only when the group option is on.
    const bool areas = MainForm->WorkingOptionBlock.GroupOption != 0;
    switch (code) {
    case 1:
        PlaceRightOf(LabelFreigZeit, PortPara1, PortPara1->y() + 3);
        PlaceRightOf(EditFreigabe, LabelFreigZeit, PortPara1->y());
        LabelFreigZeit->setVisible(true);
        EditFreigabe->setVisible(true);
        break;
    case 2:
        PlaceRightOf(PanelBereich, PortPara1, PortPara1->y());
        PanelBereich->setVisible(areas);
        ShowPortPanel(PortParaFolge, true);
        break;
    case 4:
        PlaceRightOf(PanelBereich, PortPara1, 18);
        PanelBereich->setVisible(areas);
        ShowPortPanel(PortParaFrei1, true);
        ShowPortPanel(PortParaFolge, true);
        PlaceRightOf(ChBoxFlag, PortParaFolge, PortParaFolge->y() - 3);
        ChBoxFlag->setVisible(true);
        break;
    case 5:
        PlaceRightOf(ChBoxDisKamera, PortPara1, PortPara1->y() - 3);
        ChBoxDisKamera->setVisible(true);
        // Done only on a reset, so that laying out a loaded line again does not overwrite its
        // camera setting.
        if (reset) {
            ChBoxDisKamera->SetChecked(true);
        }
        break;
    default:
        break;
    }
}

// Reads the current geometry of the left control, so that one must be in place first. Function 1,
// for instance, places LabelFreigZeit before the edit that stands to its right.
void TFrame_SecFkt::PlaceRightOf(QWidget* control, const QWidget* left, int top) {
    control->move(Right(left) + ControlGap, top);
}

// Showing goes through here so that the row with the fixed special-function line never gets a port
// panel, even if its record holds an assigned port. Code that only hides a panel may call
// setVisible directly.
void TFrame_SecFkt::ShowPortPanel(QFrame* panel, bool show) {
    panel->setVisible(show && rowCaption_ != SpecialFunctionRow);
}

void TFrame_SecFkt::SetDefaults() {
    for (PortPanel& panel : panels_) {
        panel.Label->setText(NoPort);
        panel.Time->setText(DefaultTime());
    }
    ShowPortPanel(PortParaFrei1, lineFunction_ == 4);
    ShowPortPanel(PortParaFolge, lineFunction_ == 2 || lineFunction_ == 4);
    if (lineFunction_ == 4) {
        // DefaultTime gives 0 for function 4, but its second panel starts at 10, so this has to
        // come after the loop above.
        EditPortZeitFreig->setText("10");
    }
    EditFreigabe->setText(QString::number(DefaultReleaseMinutes));
    EditSaboRueck->setText("0");
    ChBoxFlag->SetChecked(true);
    for (CheckBox* box : ChBoxP1) {
        box->SetChecked(false);
    }
}

// A locked configuration or a running revert blocks storing, while loading with mode 0 is still
// allowed.
void TFrame_SecFkt::TransferData(int mode) {
    if (mode != 0 && (MainForm->WorkingOptionBlock.LockState != 0 || MainForm->Reverting)) {
        return;
    }
    // Lives until the method returns and so covers both directions; loading and storing set edits
    // whose change handlers mark the configuration as modified.
    const ChangeTrackingPause pause;
    if (mode != 0) {
        StoreData();
        return;
    }
    // LoadAssignments writes a label and time only for assigned ports, so without these defaults
    // an unassigned panel would keep the values of an earlier load.
    SetDefaults();
    const LineEntry& line = Line();
    EditFreigabe->setText(QString::number(line.Kind1Value));
    EditSaboRueck->setText(QString::number(line.Kind7Value));
    ChBoxFlag->SetChecked(line.Kind4Flag != 0);
    ChBoxDisKamera->SetChecked(line.Kind5Flag != 0);
    LoadAssignments();
}

// An assigned port shows its panel whatever the function is. With function 3 and only the first
// port assigned, the second panel appears as well, with no port and the default time, while the
// third stays hidden.
void TFrame_SecFkt::LoadAssignments() {
    const LineEntry& line = Line();
    for (std::size_t k = 0; k < panels_.size(); ++k) {
        const OutputGroup& group = Assignment(line, Assignments[k]);
        PortPanel& panel = panels_[k];
        if (group.On != 0) {
            panel.Label->setText(PortText(group));
            ShowPortPanel(panel.Panel, true);
            panel.Time->setText(QString::number(group.Time));
        }
        // Functions with ports in sequence offer the next port once this one is assigned.
        if (PortsInSequence(lineFunction_) && k + 1 < panels_.size() && panel.Label->text() != NoPort) {
            ShowPortPanel(panels_[k + 1].Panel, true);
        }
    }
}

// Stores only the times of the ports; slot, port number and on flag are already in the line entry,
// written by SelectPort, ReleasePort or ShiftPortsUp.
void TFrame_SecFkt::StoreData() {
    LineEntry& line = Line();
    line.Kind1Value = NumberOr(EditFreigabe->text(), DefaultReleaseMinutes);
    line.Kind7Value = NumberOr(EditSaboRueck->text(), 0);
    line.Kind4Flag = ChBoxFlag->Checked() ? 1 : 0;
    line.Kind5Flag = ChBoxDisKamera->Checked() ? 1 : 0;
    for (std::size_t k = 0; k < panels_.size(); ++k) {
        PortPanel& panel = panels_[k];
        if (panel.Label->text() == NoPort) {
            // The null sender forces the default time, so a time typed for a panel without a port
            // is not stored.
            RunPortTimeExit(panel.Time, nullptr);
        }
        Assignment(line, Assignments[k]).Time = NumberOr(panel.Time->text(), 0);
    }
    // Tests the function held in the line entry, not lineFunction_; for other kinds the stored
    // area mask is left as it is.
    if (line.Kind == 2 || line.Kind == 4) {
        for (std::size_t area = 0; area < AreaCount; ++area) {
            line.KindMask[area] = ChBoxP1[area]->Checked() ? 1 : 0;
        }
    }
}

// Tells whether the controls differ from an unused line, judged by what they show and not by the
// stored entry. One assigned port is enough, whatever the other values are.
bool TFrame_SecFkt::IsConfigured() const {
    const auto shownWith = [](const QWidget* control, const QString& text, const QString& value) {
        // isHidden reports the control's own hidden state, so the result does not depend on
        // whether the page around it is on screen, as it would with isVisible.
        return !control->isHidden() && text != value;
    };
    for (const PortPanel& panel : panels_) {
        if (panel.Label->text() != NoPort) {
            return true;
        }
    }
    if (shownWith(EditFreigabe, EditFreigabe->text(), "15") ||
        shownWith(EditSaboRueck, EditSaboRueck->text(), "0") ||
        (!ChBoxFlag->isHidden() && ChBoxFlag->Checked())) {
        return true;
    }
    if (lineFunction_ == 5) {
        for (const PortPanel& panel : panels_) {
            // All three times are compared, including those of hidden panels; 10 has to match what
            // DefaultTime returns for function 5.
            if (panel.Time->text() != "10") {
                return true;
            }
        }
    }
    if (lineFunction_ == 4 && EditPortZeitFreig->text() != "10") {
        return true;
    }
    for (const CheckBox* box : ChBoxP1) {
        if (box->Checked()) {
            return true;
        }
    }
    return false;
}

// Frees the port record of a given-up port only if no other line still uses that port. With clear,
// the line's own assignment is emptied too, apart from its time. Callers pass false when the
// assignment already holds a new port that must survive.
void TFrame_SecFkt::ReleasePort(int assignment, const OutputGroup& givenUp, bool clear) {
    ConfigImage& image = MainForm->WorkingImage;
    const int line = firstLine_ + row_;
    if (givenUp.On != 0 && !PortUsedByOtherLine(image, line, givenUp.Slot, givenUp.Port)) {
        const int index = PortRecordIndex(MainForm->BoardRangeTable, givenUp.Slot, givenUp.Port);
        // A negative index means that the slot and port have no record in the port table, so there
        // is nothing to free.
        if (index >= 0) {
            FreePortRecord(image.PortTable[index]);
        }
    }
    if (clear) {
        OutputGroup& group = Assignment(Line(), assignment);
        group.On = 0;
        group.Slot = 0;
        group.Port = 0;
    }
}

// Opens the picker and returns the text for the panel's label, which the calling button handler
// writes. Until then the label still shows the old port, although the line entry has already
// changed.
QString TFrame_SecFkt::SelectPort(int row, int assignment, const QString& labelText,
                                  const QString& functionText) {
    // LastResult carries the picker's outcome, so a value left from earlier must not be taken for
    // it. If it is 5 afterwards, the old label is returned and the assignment stays as it was.
    MainForm->LastResult = 0;
    const int line = firstLine_ + row;
    // Has to be a copy: the assignment is overwritten below, and the old slot and port are still
    // needed to release the former port.
    const OutputGroup old = Assignment(MainForm->WorkingImage.LineTable[line], assignment);
    TFormPortAusw picker(this, old.Slot, old.Port, labelText, functionText, rowCaption_, lineFunction_, line);
    picker.exec();
    if (MainForm->LastResult == 5) {
        return labelText;
    }
    const int selected = picker.SelectedRow();
    const PortPickerRow& node = picker.Rows()[static_cast<std::size_t>(selected)];
    QString result;
    // Row 0 and rows without a board text mean that no port was chosen; the assignment is then
    // given up in the else branch.
    if (selected != 0 && !node.RowBoardText.isEmpty()) {
        result = QString("(%1) %2/%3").arg(node.RowBoardSlot).arg(node.RowBoardText, node.RowCaption);
        OutputGroup& group = Assignment(MainForm->WorkingImage.LineTable[line], assignment);
        group.Slot = node.RowBoardSlot;
        group.Port = node.RowPortNumber;
        group.On = 1;
        if (PortsInSequence(lineFunction_) && assignment != ThirdAssignment) {
            ShowPortPanel(assignment == FirstAssignment ? PortParaFrei1 : PortParaFolge, true);
        }
        // RowPortIndex counts from 1, so index 1 claims PortTable[0]. With a value outside the
        // table the assignment is kept, but no port record is claimed.
        if (node.RowPortIndex >= 1 && node.RowPortIndex <= static_cast<int>(PortCount)) {
            PortClaim claim;
            claim.Name = Utf8ToCp1252(picker.PortName().toStdString());
            claim.Slot = node.RowBoardSlot;
            claim.Port = node.RowPortNumber;
            claim.BoardTypeCode =
                BoardTypeCodeOfKind(node.RowBoardKind, MainForm->WorkingImage.SystemFlagsTail.PanelInterface);
            claim.Area = picker.Area();
            claim.Inverted = picker.Invert();
            claim.LineFunction = lineFunction_;
            claim.Assignment = assignment;
            ClaimPortRecord(MainForm->WorkingImage.PortTable[node.RowPortIndex - 1], claim);
        }
        if (picker.PreviousRow() != 0 && selected != picker.PreviousRow()) {
            // Released without clearing, because the assignment already holds the newly selected
            // port.
            ReleasePort(assignment, old, false);
        }
    } else {
        result = NoPort;
        // Clearing comes before the shift, since ShiftPortsUp recognises the gap by the on flag
        // being 0.
        ReleasePort(assignment, old, true);
        if (PortsInSequence(lineFunction_)) {
            if ((assignment == FirstAssignment && LabelPortParaFreig->text() != NoPort) ||
                (assignment == SecondAssignment && LabelPortParaFolge->text() != NoPort)) {
                result = ShiftPortsUp(row, assignment);
            }
            // The label of the panel just changed is not updated yet, so its new text is checked
            // through result. If the first of two ports is given up, the second moves up, the
            // second panel stays on offer and the third is hidden.
            if (LabelPortPara->text() == NoPort || (assignment == FirstAssignment && result == NoPort)) {
                PortParaFrei1->setVisible(false);
            }
            if (LabelPortParaFreig->text() == NoPort ||
                (assignment == SecondAssignment && result == NoPort)) {
                PortParaFolge->setVisible(false);
            }
        }
    }
    MainForm->LastResult = 0;
    return result;
}

// Closes the gap left by a released port. With ports A, B and C and A given up, B moves to the
// first place, which empties the second, and the next step moves C there. The steps must run in
// this order, as the first one opens the gap for the other.
QString TFrame_SecFkt::ShiftPortsUp(int row, int assignment) {
    LineEntry& line = MainForm->WorkingImage.LineTable[firstLine_ + row];
    const QString emptyTime = lineFunction_ == 4 || lineFunction_ == 5 ? "10" : "0";
    // Moves the later assignment k + 1 into the empty assignment k.
    const auto moveUp = [&](std::size_t k) {
        OutputGroup& to = Assignment(line, Assignments[k]);
        OutputGroup& from = Assignment(line, Assignments[k + 1]);
        to.Slot = from.Slot;
        to.Port = from.Port;
        to.On = from.On;
        from.On = 0;
        from.Slot = 0;
        from.Port = 0;
        panels_[k].Label->setText(panels_[k + 1].Label->text());
        // The time moves only between the edits; the line entry gets it with the next StoreData.
        panels_[k].Time->setText(panels_[k + 1].Time->text());
    };
    if (line.Out1.On == 0 && line.Out2.On != 0) {
        moveUp(0);
        // If a third port exists, the next step fills the second panel with it; only without one
        // must that panel be emptied here.
        if (line.Out3.On == 0) {
            LabelPortParaFreig->setText(NoPort);
            EditPortZeitFreig->setText(emptyTime);
        }
    }
    if (line.Out2.On == 0 && line.Out3.On != 0) {
        moveUp(1);
        LabelPortParaFolge->setText(NoPort);
        EditPortZeitFolge->setText(emptyTime);
    }
    // Returns the text after the shift, because the button handler writes it into the same label
    // and would otherwise overwrite the port that moved up.
    if (assignment == FirstAssignment) {
        return LabelPortPara->text();
    }
    return assignment == SecondAssignment ? LabelPortParaFreig->text() : NoPort;
}

void TFrame_SecFkt::Button1PAuswClick() {
    LabelPortPara->setText(SelectPort(row_, FirstAssignment, LabelPortPara->text(), LabelFkt1->text()));
}

void TFrame_SecFkt::Button2PAuswClick() {
    LabelPortParaFreig->setText(
        SelectPort(row_, SecondAssignment, LabelPortParaFreig->text(), LabelFkt1->text()));
}

void TFrame_SecFkt::Button3PAuswClick() {
    LabelPortParaFolge->setText(
        SelectPort(row_, ThirdAssignment, LabelPortParaFolge->text(), LabelFkt1->text()));
}

void TFrame_SecFkt::EditFreigabeChange() {
    MarkModified();
}

void TFrame_SecFkt::EditPortZeitChange() {
    MarkModified();
}

void TFrame_SecFkt::EditPortZeitFreigChange() {
    MarkModified();
}

void TFrame_SecFkt::EditPortZeitFolgeChange() {
    MarkModified();
}

void TFrame_SecFkt::ChBoxFlagClick() {
    MarkModified();
}

void TFrame_SecFkt::EditFreigabeExit() {
    // While the pointer is over the back button the check is skipped and the text stays as typed.
    if (MainForm->BackButtonHover) {
        return;
    }
    MainForm->GlobalFkt->CheckDigitsOnly(EditFreigabe);
    if (EditFreigabe->text().isEmpty()) {
        EditFreigabe->setText(QString::number(DefaultReleaseMinutes));
    }
}

void TFrame_SecFkt::EditSaboRueckExit() {
    if (MainForm->BackButtonHover) {
        return;
    }
    // Too large a value is cut to the limit, so 45 becomes 30. Empty text counts as 0 here and
    // stays empty; StoreData then stores 0.
    if (NumberOr(EditSaboRueck->text(), 0) > MaxSabotageReset) {
        EditSaboRueck->setText(QString::number(MaxSabotageReset));
    }
}

void TFrame_SecFkt::EditPortZeitExit(QWidget* sender) {
    RunPortTimeExit(EditPortZeit, sender);
}

void TFrame_SecFkt::EditPortZeitFreigExit(QWidget* sender) {
    RunPortTimeExit(EditPortZeitFreig, sender);
}

void TFrame_SecFkt::EditPortZeitFolgeExit(QWidget* sender) {
    RunPortTimeExit(EditPortZeitFolge, sender);
}

// Replaces an empty or zero time with the function's default: 0 becomes 10 for function 5 and
// stays 0 for the others. A null sender, as StoreData passes it, sets the default whatever the
// text is and ignores the back button.
void TFrame_SecFkt::RunPortTimeExit(Edit* edit, QWidget* sender) {
    if (sender != nullptr && MainForm->BackButtonHover) {
        return;
    }
    MainForm->GlobalFkt->CheckMaskEditDigitsOnly(edit);
    if (edit->text().isEmpty() || edit->text() == "0" || sender == nullptr) {
        edit->setText(DefaultTime());
    }
}

// Returns a reference into the working image, so a write through it changes the configuration at
// once. The first line plus the row must be a valid index of the line table.
LineEntry& TFrame_SecFkt::Line() {
    return MainForm->WorkingImage.LineTable[firstLine_ + row_];
}

// Ports count from 0 in the entry and from 1 in the text, so slot 3 with port 0 gives "(3)
// .../Port1" with the board name in between. A slot outside the table or an unknown board type
// leaves the name empty.
QString TFrame_SecFkt::PortText(const OutputGroup& group) const {
    const int slot = group.Slot;
    const int kind = slot >= 0 && slot < static_cast<int>(BoardSlotCount)
                         ? BoardKindOfType(MainForm->WorkingImage.BoardSlotTable[slot].BoardType)
                         : 0;
    const QString board = kind != 0 ? MainForm->Texts.TreeTexts[kind] : QString();
    return QString("(%1) %2/Port%3").arg(slot).arg(board).arg(group.Port + 1);
}

QString TFrame_SecFkt::DefaultTime() const {
    return lineFunction_ == 5 ? "10" : "0";
}

QString TFrame_SecFkt::Text(const std::string& key) const {
    return LangText(texts_, Section, key);
}

// Looks up with find, so a key that was not kept gives an empty string and adds no entry to the
// map.
QString TFrame_SecFkt::LayoutText(const std::string& key) const {
    const auto found = layoutTexts_.find(key);
    return found != layoutTexts_.end() ? found->second : QString();
}
