/*
 * Edits the flags and delays that a port record keeps for its summary output. The constructor
 * builds the controls, sets the captions and then enables or hides rows from the working image;
 * the record itself is loaded when the owner calls TransferData(0). Two orders exist side by side:
 * Sources and Delays follow the record's fields, Rows gives the order on screen, and the object
 * names connect them. TransferData(1) writes straight into the working image.
 */
#include "pages/system/FrameSumStoerP.h"

#include "shell/Globalfkt.h"
#include "shell/LanguageText.h"
#include "shell/PageFrame.h"
#include "shell/PageHost.h"
#include "widgets/CheckBox.h"
#include "widgets/Controls.h"
#include "widgets/Edit.h"

#include <QGroupBox>
#include <QLabel>

#include <initializer_list>
namespace {

// The record's flags and delays, in field order.
constexpr const char* SourceNames[TFrameSumStoerP::SourceCount] = {
    "ChBoxWeg1", "ChBoxWeg2",        "ChBoxWeg1u2",     "ChBoxNetz", "ChBoxBatt", "ChBoxS1",
    "ChBoxTfr",  "ChBoxSumRuheLiSt", "CBoxZielRNrTest", "ChBoxSabo", "ChBoxLan2", "ChBoxKey"};
// Position k is the index into Fn6Values, so moving a name changes which value an edit loads and
// stores. EditSumDelayWay1u2 has index 5 here although its row is the third on screen.
constexpr const char* DelayNames[TFrameSumStoerP::DelayCount] = {
    "EditSumDelayWay1",   "EditSumDelayWay2", "EditSumDelayNetz", "EditSumDelayBatt", "EditSumDelayS1",
    "EditSumDelayWay1u2", "EditZielRNrTest",  "EditLan2",         "EditKey"};

// The rows from the top, in tab order: check box, its delay edit (or none) and the caption key of
// section FrameSystem.
struct SourceRow {
    // Must be spelled as in SourceNames, because the control is looked up by this name.
    const char* Box;
    // Null for a row without a delay; otherwise a name from DelayNames.
    const char* Delay;
    // Kept apart from Box since two rows differ: ChBoxSabo and ChBoxSumRuheLiSt use other caption
    // keys.
    const char* Key;
};
constexpr SourceRow Rows[] = {
    {"ChBoxWeg1", "EditSumDelayWay1", "ChBoxWeg1"},
    {"ChBoxWeg2", "EditSumDelayWay2", "ChBoxWeg2"},
    {"ChBoxWeg1u2", "EditSumDelayWay1u2", "ChBoxWeg1u2"},
    {"ChBoxNetz", "EditSumDelayNetz", "ChBoxNetz"},
    {"ChBoxBatt", "EditSumDelayBatt", "ChBoxBatt"},
    {"ChBoxS1", "EditSumDelayS1", "ChBoxS1"},
    {"CBoxZielRNrTest", "EditZielRNrTest", "CBoxZielRNrTest"},
    {"ChBoxLan2", "EditLan2", "ChBoxLan2"},
    {"ChBoxKey", "EditKey", "ChBoxKey"},
    {"ChBoxTfr", nullptr, "ChBoxTfr"},
    {"ChBoxSabo", nullptr, "ChBoxSumLiStör"},
    {"ChBoxSumRuheLiSt", nullptr, "ChBoxSumRuhe"},
};

constexpr int RowHeight = 19;

// Empty text, text that is no number and a number too large for int all count as 0.
int NumberOr0(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// What a configuration type does to the path rows.
struct TypeRule {
    int Type;
    // The first path's box follows the activity of that path; when false its enabled state is left
    // alone.
    bool Way1ByPath;
    // The same for the second path, applied if the type has one.
    bool Way2ByPath;
    bool TestOff;
    // Hides the second path's row and the combined row, delays included.
    bool NoWay2;
};
constexpr TypeRule TypeRules[] = {
    {0, true, true, true, false},    {1, true, true, true, false},    {2, true, false, false, false},
    {3, false, false, false, false}, {4, true, true, true, false},    {5, true, false, false, false},
    {6, true, false, true, true},    {7, false, false, false, false}, {8, true, false, true, false},
    {9, true, false, false, true},   {10, true, false, false, true},  {11, true, true, false, false},
};

} // namespace

TFrameSumStoerP::TFrameSumStoerP(QWidget* owner, int portIndex)
    : QWidget(owner), texts_(MainForm->LanguageFilePath()), portIndex_(portIndex) {
    // Tracking is still off when the constructor returns.
    MainForm->ChangeTracking = false;
    // Qt disables children with their parent, so isEnabled() is false for the boxes even where
    // ApplyTypeRules enables them.
    if (PageFrame::CustomerLocked()) {
        setEnabled(false);
    }
    BuildLayout();
    ReadTexts();
    ApplyTypeRules();
}

void TFrameSumStoerP::BuildLayout() {
    // Twelve rows give 40 + 19 * 12 = 268 pixels. The rows start at 34, so the last one lies at
    // 243 and ends at 261.
    resize(330, 40 + RowHeight * static_cast<int>(std::size(Rows)));
    GroupBoxPSumm = NewControl<QGroupBox>(this, "GroupBoxPSumm");
    GroupBoxPSumm->setGeometry(0, 0, width(), height());
    LabelPSumDelay = NewControl<QLabel>(GroupBoxPSumm, "LabelPSumDelay");
    LabelPSumDelay->setGeometry(230, 16, 95, 16);
    for (int k = 0; k < SourceCount; ++k) {
        Sources[static_cast<std::size_t>(k)] = NewControl<CheckBox>(GroupBoxPSumm, SourceNames[k]);
    }
    for (int k = 0; k < DelayCount; ++k) {
        Edit* edit = NewControl<Edit>(GroupBoxPSumm, DelayNames[k]);
        edit->setMaxLength(4);
        Global_Fkt::InstallKeyFilter(edit, Global_Fkt::KeyFilter::Digits);
        edit->OnChange = [](QWidget*) { MainForm->GlobalFkt->MarkConfigurationModified(); };
        // One handler serves all delay edits despite its name; the sender tells which one was
        // left.
        Events(edit).OnExit = [this](QWidget* sender) { EditSumDelayWay1Exit(sender); };
        Delays[static_cast<std::size_t>(k)] = edit;
    }
    for (CheckBox* box : Sources) {
        box->OnClick = [](QWidget*) { MainForm->GlobalFkt->MarkConfigurationModified(); };
    }
    int top = 34;
    QWidget* previous = nullptr;
    for (const SourceRow& row : Rows) {
        CheckBox* box = Source(row.Box);
        box->setGeometry(8, top, 218, 18);
        // The first row has no predecessor and uses its own box instead. From there the chain runs
        // box, delay, next box, and skips the delay where a row has none.
        QWidget::setTabOrder(previous ? previous : box, box);
        previous = box;
        if (row.Delay) {
            Edit* edit = Delay(row.Delay);
            edit->setGeometry(232, top - 1, 40, 20);
            QWidget::setTabOrder(previous, edit);
            previous = edit;
        }
        top += RowHeight;
    }
    // A starting state; ApplyTypeRules sets these three boxes and EditKey from the image.
    for (const char* name : {"ChBoxWeg1u2", "ChBoxLan2", "ChBoxKey"}) {
        Source(name)->setEnabled(false);
    }
    Delay("EditKey")->setEnabled(false);
}

void TFrameSumStoerP::ReadTexts() {
    LabelPSumDelay->setText(LangText(texts_, "FrameSystem", "LabelPSumDelay"));
    GroupBoxPSumm->setTitle(LangText(texts_, "Ports", "GroupBoxPSumm"));
    for (const SourceRow& row : Rows) {
        Source(row.Box)->setText(LangText(texts_, "FrameSystem", row.Key));
    }
    // Needs the captions set above, because the path names are put into the text already in the
    // box.
    for (const char* name : {"ChBoxWeg1", "ChBoxWeg2", "ChBoxWeg1u2"}) {
        Source(name)->setText(MainForm->GlobalFkt->InsertPathNames(Source(name)->text()));
    }
}

// Works in layers, with later steps overriding earlier ones: the type table, the activity of WAN
// and LAN, then the subtype. The captions must be in place before it runs, since subtype 5
// rewrites them.
void TFrameSumStoerP::ApplyTypeRules() {
    const ConfigImage& image = MainForm->WorkingImage;
    const int type = image.SystemTypeWords.ConfigType;
    const int subType = image.SystemTypeWords.ConfigSubType;
    CheckBox* way1 = Source("ChBoxWeg1");
    CheckBox* way2 = Source("ChBoxWeg2");
    CheckBox* way12 = Source("ChBoxWeg1u2");
    CheckBox* test = Source("CBoxZielRNrTest");
    CheckBox* lan2 = Source("ChBoxLan2");
    CheckBox* key = Source("ChBoxKey");
    test->hide();
    Delay("EditZielRNrTest")->hide();

    const bool lanActive = image.IpLanBlock.TcpActiv != 0;
    const bool wanActive = image.IpPathBlock.TcpFctActive != 0;
    const auto paths = PathsOfConfigType(type);
    for (const TypeRule& rule : TypeRules) {
        // Without paths for the type the whole rule is skipped, the hiding of rows included.
        if (rule.Type != type || !paths) {
            continue;
        }
        if (rule.Way1ByPath) {
            way1->setEnabled(PathActive(image, paths->First));
        }
        if (rule.Way2ByPath && paths->Second) {
            way2->setEnabled(PathActive(image, *paths->Second));
        }
        if (rule.TestOff) {
            test->setEnabled(false);
        }
        if (rule.NoWay2) {
            for (QWidget* control : std::initializer_list<QWidget*>{way2, Delay("EditSumDelayWay2"), way12,
                                                                    Delay("EditSumDelayWay1u2")}) {
                control->hide();
            }
        }
    }
    if ((type == 2 && !wanActive && !lanActive) || (type == 5 && !wanActive)) {
        way2->setEnabled(false);
        test->setEnabled(false);
    }
    if (type == 10) {
        for (QWidget* control :
             std::initializer_list<QWidget*>{lan2, Delay("EditLan2"), key, Delay("EditKey")}) {
            control->hide();
        }
    }

    // One target of kind 2 or 3 anywhere in the table is enough to show the test row.
    bool testTarget = false;
    for (const NslTargetEntry& target : image.NslTargetTable) {
        testTarget = testTarget || target.TargetKind == 2 || target.TargetKind == 3;
    }
    test->setVisible(testTarget);
    Delay("EditZielRNrTest")->setVisible(testTarget);
    if (!test->isEnabled()) {
        test->SetChecked(false);
    }
    // Reads the states left by the type table and the WAN and LAN test, so it cannot move above
    // them.
    way12->setEnabled(way1->isEnabled() && way2->isEnabled());
    if (image.SystemSettings.SpgStoer == 0) {
        for (QWidget* control :
             std::initializer_list<QWidget*>{Source("ChBoxNetz"), Source("ChBoxBatt"),
                                             Delay("EditSumDelayNetz"), Delay("EditSumDelayBatt")}) {
            control->setEnabled(false);
        }
    }
    if (subType == 4) {
        way2->setEnabled(false);
    } else if (subType == 5) {
        // Read before way1 is changed, because lan2 gets the same caption with number 2 in place
        // of 1.
        const QString caption = way1->text();
        way1->setText(MainForm->GlobalFkt->InsertIpPathNumber(caption, 1));
        lan2->setText(MainForm->GlobalFkt->InsertIpPathNumber(caption, 2));
    }
    lan2->setEnabled(lanActive);
    if (!lanActive) {
        lan2->SetChecked(false);
    }
    // Also overrides the hiding for type 10 above. Family 2 with type 3 shows the row; with type
    // 10 or 11 it takes subtype 4 to show it.
    const bool lanShown =
        (MainForm->WorkingOptionBlock.DeviceFamily == 2 && type != 10 && type != 11) || subType == 4;
    lan2->setVisible(lanShown);
    Delay("EditLan2")->setVisible(lanShown);
    const bool keyOn = subType == 2 || subType == 3 || subType == 5 || type == 8 || type == 11;
    key->setEnabled(keyOn);
    Delay("EditKey")->setEnabled(keyOn);
}

void TFrameSumStoerP::TransferData(int mode) {
    PortEntry& port = MainForm->WorkingImage.PortTable[portIndex_];
    if (mode == 0) {
        // Spans both loading loops, whose setters may run the change handlers of the controls.
        const ChangeTrackingPause pause;
        for (int k = 0; k < SourceCount; ++k) {
            Sources[static_cast<std::size_t>(k)]->SetChecked(port.Fn6Bits[k] != 0);
        }
        for (int k = 0; k < DelayCount; ++k) {
            Delays[static_cast<std::size_t>(k)]->setText(QString::number(port.Fn6Values[k]));
        }
        return;
    }
    if (MainForm->WorkingOptionBlock.LockState != 0) {
        return;
    }
    // Reached when something is really stored; the return above leaves the flag as it was.
    MainForm->StoreError = false;
    for (int k = 0; k < SourceCount; ++k) {
        port.Fn6Bits[k] = Sources[static_cast<std::size_t>(k)]->Checked() ? 1 : 0;
    }
    for (int k = 0; k < DelayCount; ++k) {
        port.Fn6Values[k] = NumberOr0(Delays[static_cast<std::size_t>(k)]->text());
    }
}

// Changes the controls alone. TFrame_Ports::ClearSumFrame follows it with TransferData(1) to carry
// the zeros into the record.
void TFrameSumStoerP::ClearAll() {
    for (CheckBox* box : Sources) {
        box->SetChecked(false);
    }
    for (Edit* edit : Delays) {
        edit->setText("0");
    }
}

void TFrameSumStoerP::EditSumDelayWay1Exit(QWidget* sender) {
    auto* edit = static_cast<Edit*>(sender);
    MainForm->GlobalFkt->CheckDigitsOnly(edit);
    // An edit left empty shows the 0 that NumberOr0 would store for it.
    if (edit->text().isEmpty()) {
        edit->setText("0");
    }
}

// Gives null for an unknown name, and the callers use the result directly, so they must pass names
// from SourceNames.
CheckBox* TFrameSumStoerP::Source(const char* name) const {
    return GroupBoxPSumm->findChild<CheckBox*>(name);
}

Edit* TFrameSumStoerP::Delay(const char* name) const {
    return GroupBoxPSumm->findChild<Edit*>(name);
}
