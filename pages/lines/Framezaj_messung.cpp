/*
 * Runs one measurement at a time for the line: a button click asks the user, starts a device job
 * and starts a timer, and the timer then polls MeasureState on the lines page. States 1 and 2
 * drive the progress display, and state 3 brings up the result. The page reads the measured values
 * straight from the lines page and keeps only mode_, which tells whether the resting or the alarm
 * level was asked for. The left result column shows the raw step and the right one the converted
 * value. Nothing reaches the line's parameters until ButtonBack is clicked.
 */
#include "pages/lines/Framezaj_messung.h"

#include "pages/lines/Framelinie.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/Controls.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

const char* const Section = "LinieZAJMessPara";
// Job codes handed to StartZajMeasurement. They are separate from mode_, which holds 1 or 2 for
// the same choice.
constexpr int RestingJob = 28;
constexpr int AlarmJob = 29;
// Marks a level step or a status word that carries no value. It has every low bit set, so a status
// must be compared with it before its bits are tested.
constexpr int NoValue = 255;

constexpr int ColumnWidth = 300;
constexpr int SecondColumn = 320;
constexpr int ResultPitch = 19;

// Left and top count from the parent's corner, so controls placed in PanelErg start again at 0.
template <typename Control>
Control* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = NewControl<Control>(parent, name);
    control->setGeometry(left, top, width, height);
    return control;
}

void SetBold(QLabel* label) {
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
}

// Can be null, so callers check it before they use the page.
TFrame_Linie* LinesPage() {
    return MainForm->LinesPage;
}

// The result is no value: both parts 0, or the step 255.
bool NoLevel(int step, int fine) {
    return (step == 0 && fine == 0) || step == NoValue;
}

// The two parts are joined as plain integers, not as a decimal fraction: step 3 with fine 12 reads
// "3.12" and lies above "3.7".
QString LevelText(int step, int fine) {
    return QString::number(step) + "." + QString::number(fine);
}

} // namespace

// The order matters: BuildLayout creates the controls that ReadTexts and the visibility calls
// dereference. The resting row appears only when ZajRuheFkt is set, and the page opens with the
// "no measurement" label in place of the results.
TFrameZAJ_Messung::TFrameZAJ_Messung(QWidget* owner) : PageFrame(owner, Section) {
    setObjectName("TFrameZAJ_Messung");
    BuildLayout();
    ReadTexts();
    LabelRuheSpg->setVisible(RestingFunctionOn());
    ButtonRuheSpg->setVisible(RestingFunctionOn());
    setTabOrder(ButtonRuheSpg, ButtonAlarmSpg);
    setTabOrder(ButtonAlarmSpg, ButtonBack);
    ShowResultPanel(false);
    LoadPage();
}

TFrameZAJ_Messung::~TFrameZAJ_Messung() {
    // The timer is a child object and outlives this body, so its ticks are ended before the page
    // is taken apart.
    TimerZAJ->stop();
}

bool TFrameZAJ_Messung::RestingFunctionOn() const {
    return MainForm->Settings.ZajRuheFkt != 0;
}

void TFrameZAJ_Messung::BuildLayout() {
    resize(640, 250);
    LabelAllg = Place<QLabel>(this, "LabelAllg", 10, 5, 620, 16);
    SetBold(LabelAllg);
    LabelRuheSpg = Place<QLabel>(this, "LabelRuheSpg", 10, 35, ColumnWidth, 16);
    ButtonRuheSpg = Place<QPushButton>(this, "ButtonRuheSpg", SecondColumn, 32, 200, 24);
    LabelAlarmSpg = Place<QLabel>(this, "LabelAlarmSpg", 10, 64, ColumnWidth, 16);
    ButtonAlarmSpg = Place<QPushButton>(this, "ButtonAlarmSpg", SecondColumn, 61, 200, 24);
    LabelProgessBar = Place<QLabel>(this, "LabelProgessBar", 10, 96, 150, 16);
    ProgressZAJ = Place<QProgressBar>(this, "ProgressZAJ", 165, 95, 300, 18);
    // One step per timer tick: 120 ticks at the default 1000 ms make a wait of two minutes.
    ProgressZAJ->setRange(0, WaitTicks);
    ProgressZAJ->setTextVisible(false);
    LabelSek = Place<QLabel>(this, "LabelSek", 475, 96, 160, 16);
    ShowProgress(false);
    LabelNoMessung = Place<QLabel>(this, "LabelNoMessung", 10, 128, 620, 16);
    // Covers the same area as LabelNoMessung; ShowResultPanel shows one and hides the other.
    PanelErg = Place<QFrame>(this, "PanelErg", 0, 122, 640, 126);
    LabelErg = Place<QLabel>(PanelErg, "LabelErg", 10, 0, ColumnWidth, 16);
    LabelErg1 = Place<QLabel>(PanelErg, "LabelErg1", SecondColumn, 0, ColumnWidth, 16);
    SetBold(LabelErg);
    SetBold(LabelErg1);
    // Addresses of the label members, so that one loop can create both columns. The order of the
    // names below must match, or a member would get another label's object name.
    QLabel** columns[][4] = {{&LabelPegelAlarm, &LabelPegelRuhe, &LabelWiderSt, &LabelPulse},
                             {&LabelPegelAlarm1, &LabelPegelRuhe1, &LabelWiderSt1, &LabelPulse1}};
    const char* names[][4] = {{"LabelPegelAlarm", "LabelPegelRuhe", "LabelWiderSt", "LabelPulse"},
                              {"LabelPegelAlarm1", "LabelPegelRuhe1", "LabelWiderSt1", "LabelPulse1"}};
    // Rows stand at 19, 38, 57 and 76 inside the panel; the last ends at 92, just above ButtonBack
    // at 98.
    for (int column = 0; column < 2; ++column) {
        for (int k = 0; k < 4; ++k) {
            *columns[column][k] = Place<QLabel>(PanelErg, names[column][k], column == 0 ? 10 : SecondColumn,
                                                ResultPitch * (k + 1), ColumnWidth, 16);
        }
    }
    ButtonBack = Place<QPushButton>(PanelErg, "ButtonBack", 230, 98, 180, 24);
    TimerZAJ = new QTimer(this);
    TimerZAJ->setInterval(TimerInterval);
    connect(TimerZAJ, &QTimer::timeout, this, &TFrameZAJ_Messung::TimerZAJTimer);
    connect(ButtonRuheSpg, &QPushButton::clicked, this, &TFrameZAJ_Messung::ButtonRuheSpgClick);
    connect(ButtonAlarmSpg, &QPushButton::clicked, this, &TFrameZAJ_Messung::ButtonAlarmSpgClick);
    connect(ButtonBack, &QPushButton::clicked, this, &TFrameZAJ_Messung::ButtonBackClick);
}

void TFrameZAJ_Messung::ReadTexts() {
    // Object name and text key usually agree, but LabelErg1 takes its caption from "LabelErgEmpf".
    const std::pair<QWidget*, const char*> captions[] = {
        {LabelAllg, "LabelAllg"},           {LabelRuheSpg, "LabelRuheSpg"},     {LabelAlarmSpg, "LabelAlarmSpg"},
        {LabelErg, "LabelErg"},             {LabelErg1, "LabelErgEmpf"},        {LabelNoMessung, "LabelNoMessung"},
        {ButtonRuheSpg, "ButtonRuheSpg"},   {ButtonAlarmSpg, "ButtonAlarmSpg"}, {ButtonBack, "ButtonBack"},
        {LabelProgessBar, "LabelProgessBar"}};
    for (const auto& [control, key] : captions) {
        // Labels and buttons share no setText in QWidget, so the text is set through the Qt
        // property that both classes have.
        control->setProperty("text", Text(key));
    }
    LabelRuheSpg->setToolTip(Text("HintRuheSpg"));
    LabelAlarmSpg->setToolTip(Text("HintAlarmSpg"));
    const std::pair<QString*, const char*> texts[] = {
        {&MsgTxtRuhe, "MsgTxtRuhe"},
        {&MsgTxtAlarm, "MsgTxtAlarm"},
        {&MsgTxtMessError, "MsgTxtMeßError"},
        {&MsgTxtDatenGespeichert, "MsgTxtDatenGespeichert"},
        {&LabelSekText, "LabelSek"},
        {&StrLabelPegelRuhe, "StrLabelPegelRuhe"},
        {&StrLabelPegelRuheMin, "StrLabelPegelRuheMin"},
        {&StrLabelPegelAlarm, "StrLabelPegelAlarm"},
        {&StrLabelWiderst, "StrLabelWiderst"},
        {&StrLabelPulsePol, "StrLabelPulsePol"},
        {&StrLabelNotOk, "StrLabelNotOk"},
        {&StrPuls1, "StrPuls1"},
        {&StrPuls2, "StrPuls2"},
        {&StrPuls3, "StrPuls3"},
        {&StrPuls4, "StrPuls4"},
        {&StrPulsTxtNeg, "StrPulsTxtNeg"},
    };
    for (const auto& [text, key] : texts) {
        *text = Text(key);
    }
    // The resistance names come from the section of the parameter page, not from this page's own.
    WiderStandWert1 = Text("LinieBMAPara", "WiderStandWert1");
    WiderStandWert2 = Text("LinieBMAPara", "WiderStandWert2");
    // The row captions are built from texts set above, so these loops must come after both tables
    // have been read. They are what a row shows until a result replaces it.
    for (QLabel* label : {LabelPegelAlarm, LabelPegelAlarm1}) {
        label->setText(LabelAlarmSpg->text() + ": ");
    }
    for (QLabel* label : {LabelPegelRuhe, LabelPegelRuhe1}) {
        label->setText(LabelRuheSpg->text() + ": ");
    }
    for (QLabel* label : {LabelWiderSt, LabelWiderSt1}) {
        label->setText(StrLabelWiderst + ":");
    }
    for (QLabel* label : {LabelPulse, LabelPulse1}) {
        label->setText(StrLabelPulsePol + ":");
    }
}

void TFrameZAJ_Messung::ButtonRuheSpgClick() {
    StartMeasurement(1, MsgTxtRuhe, RestingJob);
}

void TFrameZAJ_Messung::ButtonAlarmSpgClick() {
    StartMeasurement(2, MsgTxtAlarm, AlarmJob);
}

void TFrameZAJ_Messung::StartMeasurement(int mode, const QString& question, int job) {
    // A running timer keeps running; the wait counts from 0 again.
    if (!TimerZAJ->isActive()) {
        TimerZAJ->start();
    }
    ProgressZAJ->setValue(0);
    // Hides the previous result, and with it the take-over button, before a new measurement is
    // asked for.
    ShowResultPanel(false);
    // Set before the question because ShowResult later picks the resting or alarm display by it.
    mode_ = mode;
    // The question is modal but timer ticks still arrive while it is open; they change nothing as
    // long as MeasureState is outside 1 to 3. The device job starts only on Yes.
    if (Dialogs::Message(this, question, MainForm->CaptionBase, MsgButtons::YesNo, MsgIcon::Question) ==
        MsgResult::Yes) {
        MainForm->StartZajMeasurement(job);
    }
}

// One polling step. A state other than 1, 2 or 3 leaves the page as it is and the timer running.
void TFrameZAJ_Messung::TimerZAJTimer() {
    TFrame_Linie* lines = LinesPage();
    if (lines == nullptr) {
        return;
    }
    if (lines->MeasureState == 1 || lines->MeasureState == 2) {
        ShowProgress(true);
        // Keeps a second measurement from being started, and old values from being taken over,
        // while the device is busy.
        EnableButtons(false);
        ProgressZAJ->setValue(ProgressZAJ->value() + 1);
        // Shows the ticks left: 119 after the first tick, 0 on the one that gives up.
        LabelSek->setText(Global_Fkt::ReplacePlaceholder(LabelSekText, "%1",
                                                         QString::number(WaitTicks - ProgressZAJ->value())));
        // No result within WaitTicks. The timer is stopped and the state cleared before the
        // message opens, since its event loop would otherwise let further ticks in and repeat the
        // timeout.
        if (ProgressZAJ->value() >= WaitTicks) {
            TimerZAJ->stop();
            ShowProgress(false);
            EnableButtons(true);
            lines->MeasureState = 0;
            Dialogs::ShowMessage(MsgTxtMessError);
        }
    } else if (lines->MeasureState == 3) {
        TimerZAJ->stop();
        ShowProgress(false);
        EnableButtons(true);
        // The panel is shown first, then filled. This call also enables ButtonBack for the new
        // result.
        ShowResultPanel(true);
        ShowResult();
        // Marks the result as consumed, so the timer of the next measurement does not take it for
        // a fresh one.
        lines->MeasureState = 0;
    }
}

void TFrameZAJ_Messung::ShowProgress(bool shown) {
    for (QWidget* control : {static_cast<QWidget*>(ProgressZAJ), static_cast<QWidget*>(LabelProgessBar),
                             static_cast<QWidget*>(LabelSek)}) {
        control->setVisible(shown);
    }
}

void TFrameZAJ_Messung::EnableButtons(bool enable) {
    for (QPushButton* button : {ButtonRuheSpg, ButtonAlarmSpg, ButtonBack}) {
        button->setEnabled(enable);
    }
}

void TFrameZAJ_Messung::ShowResultPanel(bool shown) {
    LabelNoMessung->setVisible(!shown);
    PanelErg->setVisible(shown);
    for (QWidget* control : {LabelPegelAlarm, LabelPegelAlarm1, LabelWiderSt, LabelWiderSt1}) {
        control->setVisible(shown);
    }
    ButtonBack->setVisible(shown);
    ButtonBack->setEnabled(shown);
    // The resting level and the pulse and polarity rows need the resting function as well as a
    // result. The alarm level and the resistance are shown with every result.
    const bool resting = shown && RestingFunctionOn();
    for (QWidget* control : {LabelPegelRuhe, LabelPegelRuhe1, LabelPulse, LabelPulse1}) {
        control->setVisible(resting);
    }
}

// The level row depends on mode_, while resistance and pulse are filled for both modes. A value
// that was not delivered leaves its row's present text standing.
void TFrameZAJ_Messung::ShowResult() {
    const TFrame_Linie* lines = LinesPage();
    if (lines == nullptr) {
        return;
    }
    if (mode_ == 1) {
        ShowRestingResult(*lines);
    } else if (mode_ == 2) {
        ShowAlarmResult(*lines);
    }
    const int resistance = lines->MeasuredResistance;
    // Only codes 0 and 1 have a text here.
    if (resistance == 0 || resistance == 1) {
        const QString text = StrLabelWiderst + ": " + (resistance == 0 ? WiderStandWert1 : WiderStandWert2);
        LabelWiderSt->setText(text);
        LabelWiderSt1->setText(text);
    }
    const int flags = lines->MeasureStatus;
    // Bit 2 picks the first text and bit 1 the second: status 2 gives StrPuls4 with StrPuls1,
    // status 1 gives StrPuls3 with StrPuls2.
    if (flags != NoValue) {
        const QString text = StrLabelPulsePol + ": " + ((flags & 2) == 0 ? StrPuls3 : StrPuls4) + "  " +
                             ((flags & 1) != 0 ? StrPuls2 : StrPuls1);
        LabelPulse->setText(text);
        LabelPulse1->setText(text);
    }
}

void TFrameZAJ_Messung::ShowRestingResult(const TFrame_Linie& lines) {
    const int step = lines.RestLevel;
    const int fine = lines.RestFine;
    const int flags = lines.MeasureStatus;
    const QString lead = LabelRuheSpg->text() + ": ";
    // Both columns report the failure, and no conversion is tried on a missing level.
    if (NoLevel(step, fine)) {
        LabelPegelRuhe->setText(lead + StrLabelNotOk);
        LabelPegelRuhe1->setText(lead + StrLabelNotOk);
        return;
    }
    // 255 also has bit 2 set, so without the first test a missing status would count as negative.
    const bool negative = flags != NoValue && (flags & 2) != 0;
    // With negative polarity the raw column shows StrPulsTxtNeg alone, without the lead; the
    // converted column still gets its number.
    LabelPegelRuhe->setText(negative ? StrPulsTxtNeg
                                     : lead + Global_Fkt::ReplacePlaceholder(StrLabelPegelRuhe, "%1",
                                                                             LevelText(step, fine)));
    // The lowest levels get their own wording: 1.0 to 1.5 use the minimum format, 1.6 and above
    // the normal one.
    const QString format = step == 1 && fine <= 5 ? StrLabelPegelRuheMin : StrLabelPegelRuhe;
    const int shown = Global_Fkt::ConvertMeasurementStep(step, fine, flags);
    LabelPegelRuhe1->setText(lead + Global_Fkt::ReplacePlaceholder(format, "%1", QString::number(shown)));
}

// Built like the resting result, but without a polarity case or a minimum format.
void TFrameZAJ_Messung::ShowAlarmResult(const TFrame_Linie& lines) {
    const int step = lines.AlarmLevel;
    const int fine = lines.AlarmFine;
    const QString lead = LabelAlarmSpg->text() + ": ";
    if (NoLevel(step, fine)) {
        LabelPegelAlarm->setText(lead + StrLabelNotOk);
        LabelPegelAlarm1->setText(lead + StrLabelNotOk);
        return;
    }
    LabelPegelAlarm->setText(lead +
                             Global_Fkt::ReplacePlaceholder(StrLabelPegelAlarm, "%1", LevelText(step, fine)));
    const int shown = Global_Fkt::ConvertMeasurementStep(step, fine, lines.MeasureStatus);
    LabelPegelAlarm1->setText(lead +
                              Global_Fkt::ReplacePlaceholder(StrLabelPegelAlarm, "%1", QString::number(shown)));
}

void TFrameZAJ_Messung::ButtonBackClick() {
    // Allows one take-over per result; ShowResultPanel enables the button again after the next
    // measurement.
    ButtonBack->setEnabled(false);
    if (TFrame_Linie* lines = LinesPage()) {
        lines->ApplyZajMeasurement();
    }
    Dialogs::ShowMessage(MsgTxtDatenGespeichert);
}
