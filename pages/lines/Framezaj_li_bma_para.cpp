/*
 * Edits the alarm and idle thresholds, resistance choice and flags of a single line, working
 * directly on that line's record in the main form's working image. The constructor creates the
 * controls before it fills in texts, attaches handlers and loads values, since each later step
 * uses the pointers set by the first. User edits are marked as modifications and checked against
 * the limit of the selected resistance, with out-of-range entries replaced by the defaults from
 * the settings. Storing adds a check of its own, on the distance between the two thresholds,
 * before it writes to the record.
 */
#include "pages/lines/Framezaj_li_bma_para.h"

#include "model/ConfigImage.h"
#include "pages/lines/Framelinie.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Form_neutral.h"
#include "shell/Globalfkt.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

const char* const Section = "LinieBMAPara";
const char* const MeasurementHostKind = "4";

// Resistance list: item -> text key, code and threshold limit in mA.
struct Resistance {
    const char* Key;
    int Code;
    int Limit;
};
// The position here is also the item index in the combo box, because ReadTexts fills the list in
// this order. The record keeps the code instead: ZajMode 3 selects item 2. The first row doubles
// as the fallback for an unknown code or an invalid selection.
constexpr Resistance Resistances[TFrameZAJ_Line_BMA_Para::ResistanceItemCount] = {
    {"WiderStandWert3", 16, 30}, {"WiderStandWert1", 0, 15}, {"WiderStandWert2", 3, 30}};

struct CaptionKey {
    const char* Key;
    QLabel* TFrameZAJ_Line_BMA_Para::*Label;
};
// Member pointers let one constant table serve every instance of the page. LabelEinheit appears
// twice because both threshold fields show the same unit.
const CaptionKey CaptionKeys[] = {
    {"LabelAllg", &TFrameZAJ_Line_BMA_Para::LabelAllg},
    {"LabelAbWiderstand", &TFrameZAJ_Line_BMA_Para::LabelAbWiderstand},
    {"LabelABOption", &TFrameZAJ_Line_BMA_Para::LabelABOption},
    {"LabelBMASts", &TFrameZAJ_Line_BMA_Para::LabelBMASts},
    {"LabelRuhe", &TFrameZAJ_Line_BMA_Para::LabelRuhe},
    {"LabelAlarm", &TFrameZAJ_Line_BMA_Para::LabelAlarm},
    {"LabelEinheit", &TFrameZAJ_Line_BMA_Para::Label1},
    {"LabelEinheit", &TFrameZAJ_Line_BMA_Para::Label2},
};

struct CheckKey {
    const char* Key;
    CheckBox* TFrameZAJ_Line_BMA_Para::*Box;
};
const CheckKey CheckKeys[] = {
    {"ChBoxOption1", &TFrameZAJ_Line_BMA_Para::ChBoxOption1},
    {"ChBoxOption2", &TFrameZAJ_Line_BMA_Para::ChBoxOption2},
    {"ChBoxPuls", &TFrameZAJ_Line_BMA_Para::ChBoxPuls},
    {"ChBoxPol", &TFrameZAJ_Line_BMA_Para::ChBoxPol},
};

template <typename Control>
Control* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = NewControl<Control>(parent, name);
    control->setGeometry(left, top, width, height);
    return control;
}

// The whole number of the text, or `fallback` when it is none.
int NumberOr(const QString& text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

// The setting is read afresh on each call, so a changed default applies the next time a field is
// loaded or corrected.
int AlarmDefault() {
    return MainForm->Settings.ZajSchwellwertA;
}

int IdleDefault() {
    return MainForm->Settings.ZajSchwellwertR;
}

} // namespace

TFrameZAJ_Line_BMA_Para::TFrameZAJ_Line_BMA_Para(QWidget* owner, int lineIndex)
    : PageFrame(owner, Section), lineIndex_(lineIndex) {
    setObjectName("TFrameZAJ_Line_BMA_Para");
    BuildLayout();
    ReadTexts();
    ConnectHandlers();
    LoadPage();
    setTabOrder(CoBoxWiderstand, ChBoxOption1);
    setTabOrder(ChBoxOption1, ChBoxOption2);
    setTabOrder(ChBoxOption2, EditWertRuhe);
    setTabOrder(EditWertRuhe, EditWertAlarm);
    ShowIdleControls();
}

// An unknown code gets the limit of the first row. Code 0 gives 15, code 3 gives 30, and a code
// missing from the table also gives 30.
int TFrameZAJ_Line_BMA_Para::LimitOf(int resistanceCode) {
    const auto* entry = std::find_if(std::begin(Resistances), std::end(Resistances),
                                     [resistanceCode](const Resistance& r) { return r.Code == resistanceCode; });
    return entry != std::end(Resistances) ? entry->Limit : Resistances[0].Limit;
}

void TFrameZAJ_Line_BMA_Para::BuildLayout() {
    resize(470, 104);
    LabelAllg = Place<QLabel>(this, "LabelAllg", 0, 3, 320, 16);
    QFont bold = LabelAllg->font();
    bold.setBold(true);
    LabelAllg->setFont(bold);
    ButtonMess = Place<QPushButton>(this, "ButtonMess", 330, 0, 135, 22);
    LabelAbWiderstand = Place<QLabel>(this, "LabelAbWiderstand", 0, 29, 120, 16);
    CoBoxWiderstand = Place<ComboBox>(this, "CoBoxWiderstand", 122, 26, 140, 22);
    LabelABOption = Place<QLabel>(this, "LabelABOption", 272, 29, 70, 16);
    ChBoxOption1 = Place<CheckBox>(this, "ChBoxOption1", 345, 28, 120, 18);
    ChBoxOption2 = Place<CheckBox>(this, "ChBoxOption2", 345, 54, 120, 18);
    // Option 2 stays hidden; LoadData clears it and StoreData does not read it.
    ChBoxOption2->setVisible(false);
    LabelBMASts = Place<QLabel>(this, "LabelBMASts", 0, 55, 120, 16);
    LabelAlarm = Place<QLabel>(this, "LabelAlarm", 122, 55, 48, 16);
    EditWertAlarm = Place<Edit>(this, "EditWertAlarm", 172, 52, 28, 22);
    Label1 = Place<QLabel>(this, "Label1", 204, 55, 30, 16);
    LabelRuhe = Place<QLabel>(this, "LabelRuhe", 240, 55, 48, 16);
    EditWertRuhe = Place<Edit>(this, "EditWertRuhe", 290, 52, 28, 22);
    Label2 = Place<QLabel>(this, "Label2", 322, 55, 30, 16);
    for (Edit* edit : {EditWertAlarm, EditWertRuhe}) {
        // Two characters keep typed thresholds at 99 or below.
        edit->setMaxLength(2);
    }
    ChBoxPuls = Place<CheckBox>(this, "ChBoxPuls", 122, 80, 110, 18);
    ChBoxPol = Place<CheckBox>(this, "ChBoxPol", 240, 80, 120, 18);
}

void TFrameZAJ_Line_BMA_Para::ReadTexts() {
    for (const CaptionKey& entry : CaptionKeys) {
        (this->*entry.Label)->setText(Text(entry.Key));
    }
    for (const CheckKey& entry : CheckKeys) {
        (this->*entry.Box)->setText(Text(entry.Key));
    }
    ButtonMess->setText(Text("ButtonMessung"));
    const struct {
        const char* Key;
        QWidget* Control;
    } hints[] = {{"HintAbWiderstand", LabelAbWiderstand},
                             {"HintABOption", LabelABOption},
                             {"HintBMASts", LabelBMASts},
                             {"HintWertRuhe", EditWertRuhe},
                             {"HintWertAlarm", EditWertAlarm}};
    for (const auto& hint : hints) {
        hint.Control->setToolTip(Text(hint.Key));
    }
    QStringList items;
    for (const Resistance& resistance : Resistances) {
        items << Text(resistance.Key);
    }
    CoBoxWiderstand->SetItems(items);
    // The change handler is not attached yet, so this selection cannot reach
    // CoBoxWiderstandChange.
    CoBoxWiderstand->SetItemIndex(0);
    MsgSchwelleError = Text("MsgSchwelleError");
    MsgSchwelleDefault = Text("MsgSchwelleDefault");
    MsgSchwellError = Text("MsgSchwellError");
}

void TFrameZAJ_Line_BMA_Para::ConnectHandlers() {
    EditWertAlarm->OnChange = [this](QWidget*) { EditWertAlarmChange(); };
    EditWertRuhe->OnChange = [this](QWidget*) { EditWertRuheChange(); };
    CoBoxWiderstand->OnChange = [this](QWidget*) { CoBoxWiderstandChange(); };
    for (Edit* edit : {EditWertAlarm, EditWertRuhe}) {
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
    }
    for (CheckBox* box : {ChBoxPuls, ChBoxPol, ChBoxOption1, ChBoxOption2}) {
        box->OnClick = [](QWidget*) { MarkModified(); };
    }
    connect(ButtonMess, &QPushButton::clicked, this, &TFrameZAJ_Line_BMA_Para::ButtonMessClick);
}

// Hiding affects only the display. StoreData still reads the idle threshold and both check boxes,
// so their loaded values are written back and the idle value still counts in the distance check.
void TFrameZAJ_Line_BMA_Para::ShowIdleControls() {
    const bool shown = MainForm->Settings.ZajRuheFkt != 0;
    for (QWidget* control : {static_cast<QWidget*>(ChBoxPuls), static_cast<QWidget*>(ChBoxPol),
                             static_cast<QWidget*>(LabelRuhe), static_cast<QWidget*>(EditWertRuhe),
                             static_cast<QWidget*>(Label2)}) {
        control->setVisible(shown);
    }
}

LineEntry& TFrameZAJ_Line_BMA_Para::Line() const {
    // The index is clamped to the table: -1 addresses the first record and anything past the end
    // the last one.
    const auto index = static_cast<std::size_t>(std::clamp(lineIndex_, 0, static_cast<int>(LineCount) - 1));
    return MainForm->WorkingImage.LineTable[index];
}

int TFrameZAJ_Line_BMA_Para::SelectedCode() const {
    const int item = CoBoxWiderstand->ItemIndex();
    // With no selection or an index outside the table, item 0 applies and the code is 16.
    return Resistances[item >= 0 && item < ResistanceItemCount ? item : 0].Code;
}

void TFrameZAJ_Line_BMA_Para::LoadData() {
    const LineEntry& line = Line();
    // Zero in the record counts as not set and shows the default from the settings.
    EditWertAlarm->setText(QString::number(line.ZajA != 0 ? line.ZajA : AlarmDefault()));
    EditWertRuhe->setText(QString::number(line.ZajB != 0 ? line.ZajB : IdleDefault()));
    const auto* entry = std::find_if(std::begin(Resistances), std::end(Resistances),
                                     [&line](const Resistance& r) { return r.Code == line.ZajMode; });
    CoBoxWiderstand->SetItemIndex(entry != std::end(Resistances) ? static_cast<int>(entry - Resistances) : 0);
    // This flag is inverted: 0 means ticked, so a zeroed record shows option 1 as selected.
    // StoreData writes it back the same way round.
    ChBoxOption1->SetChecked(line.ZajFlag3 == 0);
    // Option 2 has no field in the line record.
    ChBoxOption2->SetChecked(false);
    ChBoxPol->SetChecked(line.ZajFlag1 != 0);
    ChBoxPuls->SetChecked(line.ZajFlag2 != 0);
}

void TFrameZAJ_Line_BMA_Para::StoreData() {
    const int alarm = NumberOr(EditWertAlarm->text(), AlarmDefault());
    const int idle = NumberOr(EditWertRuhe->text(), IdleDefault());
    // The integer part of idle x 1.15, in whole numbers.
    if (static_cast<long long>(idle) * 115 / 100 >= alarm) {
        Refuse(MsgSchwellError);
    }
    LineEntry& line = Line();
    line.ZajA = alarm;
    line.ZajB = idle;
    line.ZajMode = SelectedCode();
    line.ZajFlag3 = ChBoxOption1->Checked() ? 0 : 1;
    line.ZajFlag1 = ChBoxPol->Checked() ? 1 : 0;
    line.ZajFlag2 = ChBoxPuls->Checked() ? 1 : 0;
}

void TFrameZAJ_Line_BMA_Para::CheckThresholdText(Edit* edit, int fallback, bool zeroBecomesOne) {
    // Changes made while tracking is off come from code rather than the user and are neither
    // marked nor checked.
    if (!MainForm->ChangeTracking) {
        return;
    }
    MarkModified();
    {
        // The corrections below must not run this handler again.
        const ChangeTrackingPause pause;
        bool number = false;
        edit->text().toInt(&number);
        // An empty field is not a number either, so deleting the last digit brings up the message
        // and restores the default.
        if (!number) {
            Dialogs::ShowMessage(MainForm->GlobalFkt->MsgOnlyNumeric);
            edit->setText(QString::number(fallback));
        } else if (zeroBecomesOne && edit->text() == "0") {
            edit->setText("1");
        }
    }
    // Runs after the inner pause has ended; CheckLimits sets up its own.
    CheckLimits();
}

void TFrameZAJ_Line_BMA_Para::EditWertAlarmChange() {
    CheckThresholdText(EditWertAlarm, AlarmDefault(), true);
}

void TFrameZAJ_Line_BMA_Para::EditWertRuheChange() {
    CheckThresholdText(EditWertRuhe, IdleDefault(), false);
}

void TFrameZAJ_Line_BMA_Para::CoBoxWiderstandChange() {
    MarkModified();
    CheckLimits();
}

// Checks both fields whichever control changed, because a new resistance can lower the limit for
// both. With alarm 20 and idle 10, choosing code 0 sets the limit to 15, so alarm is reset to its
// default and idle stays.
void TFrameZAJ_Line_BMA_Para::CheckLimits() {
    const int limit = LimitOf(SelectedCode());
    const QString message = MsgSchwelleError + " " + QString::number(limit) + " " + Label1->text() + "    " +
                            MsgSchwelleDefault;
    const ChangeTrackingPause pause;
    const std::pair<Edit*, int> thresholds[] = {{EditWertAlarm, AlarmDefault()}, {EditWertRuhe, IdleDefault()}};
    for (const auto& [edit, fallback] : thresholds) {
        // The limit itself is allowed. Text that is not a number counts as 0 here and passes,
        // whereas StoreData replaces it with the default.
        if (NumberOr(edit->text(), 0) > limit) {
            Dialogs::ShowMessage(message);
            edit->setText(QString::number(fallback));
        }
    }
}

void TFrameZAJ_Line_BMA_Para::ButtonMessClick() {
    if (MainForm->StoreError) {
        return;
    }
    auto* host = new TFormNeutral(this, MeasurementHostKind);
    // The flag is set before the window runs and cleared only after it has been deleted, so it
    // covers the whole measurement. Old readings on the lines page are cleared first, if that page
    // exists.
    MainForm->ZajMeasurementOpen = true;
    if (MainForm->LinesPage != nullptr) {
        MainForm->LinesPage->ClearZajMeasurement();
    }
    host->exec();
    delete host;
    MainForm->ZajMeasurementOpen = false;
}
