// The device status reply: system LEDs, keys, both transmission paths with their signal bars and
// fault-call destinations, the IP parameters, the maintenance time, board versions and tree images.
#include "service/Framehlpdsk.h"

#include "common/Cp1252.h"
#include "link/SessionTimer.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "service/Hlpdskwartung.h"
#include "service/LedImages.h"
#include "service/ServiceViewHost.h"
#include "service/SignalBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace R = ServiceReplies;

namespace {

// Pictures of ImageListLed.
constexpr int Grey = 1;
constexpr int Green = 2;
constexpr int Red = 3;
constexpr int Blue = 4;
constexpr int Yellow = 5;

// From this firmware on, the fault-call states of the record are used and the path details buttons
// replace the counts in the captions.
constexpr int FaultCallVersion = 552;
// ShowMaintenanceTime ignores the reported minutes of older firmware.
constexpr int MaintenanceTimeVersion = 600;
constexpr int PromptIntervalMs = 100;
constexpr int CountdownIntervalMs = 1000;
constexpr int AlarmBoxVariant = 8;
// Compared for equality, so the key values are logged at exactly this trace level.
constexpr int KeyTraceLevel = 9;
// Rows of the maintenance page that MirrorPathLedsToMaintenancePage looks through.
constexpr int SystemRows = 20;

// Path kinds.
constexpr int KindX31 = 2;
// The kinds also serve as indexes into PathNames, so renumbering them would change the captions as
// well.
constexpr int KindGsm = 3;
constexpr int KindIp = 4;
constexpr int KindGprs = 6;
constexpr int KindUmts = 7;

// Returns a reference either into the table or to `scratch`, so the caller must keep `scratch`
// alive while using the result. An index outside the table becomes its number as text: index 9 in
// a table of five names gives "9".
const QString& Bounded(std::span<const QString> names, int index, QString& scratch) {
    if (index >= 0 && static_cast<std::size_t>(index) < names.size()) {
        return names[static_cast<std::size_t>(index)];
    }
    scratch = QString::number(index);
    return scratch;
}

QString Address(std::span<const std::uint8_t> parts) {
    QStringList texts;
    for (const std::uint8_t part : parts) {
        texts << QString::number(part);
    }
    return texts.join('.');
}

// Two hex digits per byte with a leading zero, joined by hyphens: the bytes 10 and 255 give
// "0A-FF".
QString Mac(std::span<const std::uint8_t> bytes) {
    QStringList texts;
    for (const std::uint8_t byte : bytes) {
        texts << QString("%1").arg(byte, 2, 16, QChar('0')).toUpper();
    }
    return texts.join('-');
}

// Signal codes 0 and 255 count as no reading.
bool CodeKnown(std::uint8_t code) {
    return code != 0 && code != 255;
}

// The path buttons by configuration type: 0 disabled, 1 the check rule, 2 left; then the two
// detail buttons shown, and whether the path-2 controls hide.
struct TypeButtons {
    int SysCheck;
    bool Details1, Details2, HidePath2;
};
constexpr int Disable = 0;
constexpr int CheckRule = 1;
constexpr int Leave = 2;
// Indexed by DeviceConfigType, 0 to 11, so the order of the rows matters. Type 9, for example,
// uses the check rule, shows only the first details button and hides the path-2 controls.
constexpr TypeButtons ButtonsOfType[] = {
    {Disable, false, false, false},  {Disable, false, false, false}, {Leave, false, true, false},
    {CheckRule, true, true, false},  {Disable, false, false, false}, {CheckRule, false, true, false},
    {Disable, false, false, false},  {CheckRule, true, true, false}, {Disable, false, true, false},
    {CheckRule, true, false, true},  {Leave, true, false, true},     {Disable, true, true, false},
};

// Used twice for each record: ShowPathButtons may hide these by configuration type, then
// ShowPathCaptions sets their visibility by whether a second path is reported.
constexpr const char* Path2Controls[] = {"Label2Weg", "LabelWeg2", "ImageLed2Weg", "ImageLedWeg2", "Button2WegStoer"};

// The radio's bar, labels and button names.
struct RadioNames {
    // Widget names of one radio display, so that ShowRadio can serve GSM and UMTS with the same
    // code.
    const char *Panel, *Red, *Yellow, *Green, *Dbm, *Percent, *Status, *Provider, *Test;
};
constexpr RadioNames GsmNames{"PanelGsmSig", "PanelRed", "PanelYellow", "PanelGreen", "L_dBm",
                              "LabelinProz", "LabelSts", "LabelProv",   "ButtonSigTest"};
constexpr RadioNames UmtsNames{"PanelUmtsSig", "PanelUmtsRed",   "PanelUmtsYellow", "PanelUmtsGreen", "LUmts_dBm",
                               "LabelUmtsInProz", "LabelUmtsSts", "LabelUmtsProv",  "ButtonUmtsSigTest"};

// A GSM or UMTS bar with its labels; `packetTest` is the path condition of its test button.
void ShowRadio(TFrame_HlpDsk& frame, const RadioNames& names, const R::RadioStatus& radio, bool shown,
               bool packetTest) {
    QWidget* panel = frame.Component(names.Panel);
    panel->setVisible(shown);
    // A hidden panel keeps its old values; they are written again with the next record that shows
    // it.
    if (!shown) {
        return;
    }
    auto* red = frame.Get<SignalBar>(names.Red);
    auto* yellow = frame.Get<SignalBar>(names.Yellow);
    auto* green = frame.Get<SignalBar>(names.Green);
    // Both bars are emptied first, since only the bar chosen below receives the level.
    yellow->SetPosition(0);
    green->SetPosition(0);
    // A level equal to GsmRedLimit still counts as red. The same limit serves the UMTS bar.
    if (radio.Level > frame.GsmRedLimit) {
        red->hide();
        yellow->hide();
        green->SetPosition(radio.Level);
    } else {
        // The red bar takes over the green one's left edge and width but keeps its own top and
        // height.
        red->setGeometry(green->x(), red->y(), green->width(), red->height());
        red->show();
        yellow->hide();
        red->SetPosition(radio.Level);
    }
    // Converts the signal code to dBm in steps of two: code 20 gives 2 * 20 - 113 = -73. An
    // unknown code shows "--" instead of a false value.
    frame.Get<QLabel>(names.Dbm)->setText(CodeKnown(radio.SignalCode) ? QString::number(2 * radio.SignalCode - 113)
                                                                      : "--");
    frame.Get<QLabel>(names.Percent)->setText(QString::number(radio.Level) + "%");
    QString scratch;
    frame.Get<QLabel>(names.Status)->setText(Bounded(frame.StatusNames, radio.Registration, scratch));
    // The provider name appears in registration states 1 and 5 only; in any other state the label
    // is emptied so that no old name remains.
    const bool registered = radio.Registration == 1 || radio.Registration == 5;
    frame.Get<QLabel>(names.Provider)
        ->setText(registered ? QString::fromStdString(Cp1252ToUtf8(radio.Provider)) : QString());
    frame.Component(names.Test)->setVisible(CodeKnown(radio.SignalCode) && packetTest && radio.MeasurementRunning);
    const QColor silver(0xC0, 0xC0, 0xC0);
    // The bars turn silver while a measurement is reported and get their own colours back with the
    // first record after it.
    red->SetLevelColour(radio.MeasurementRunning ? silver : QColor(0xFF, 0, 0));
    yellow->SetLevelColour(radio.MeasurementRunning ? silver : QColor(0xFF, 0xFF, 0));
    green->SetLevelColour(radio.MeasurementRunning ? silver : QColor(0, 0xFF, 0));
}

// How far the node of the n-th board lies from n: boards behind a panel interface share nodes.
int BoardNodeShift(int n, int offset, int v, int panelInterface, const SystemTypeWords& words) {
    // The result is added to n. Without a special rule it is just the offset for the virtual node.
    // A rule replaces that offset and does not add to it.
    int shift = offset;
    if (panelInterface != 0 && v != 0) {
        // With a panel interface and v = 1, board 1 moves to node 2 and board 2 to node 1. With v
        // = 3, boards 1 to 4 move down one node and board 5 takes node 1.
        shift = n == 1 && v != 3 ? 1 : n == 2 && v != 3 ? -1 : n == 5 && v == 3 ? -4 : 1;
    }
    for (const int word : {words.PanelVariant, words.GmaVariant}) {
        if (word != 0 && v != 0) {
            // Overrides the panel interface rule when either word is set. With v = 2, board 1 goes
            // to node 2, while boards 2 and 3 both land on node 1 (2 - 1 and 3 - 2).
            shift = n == 1 && v != 1 ? 1 : n == 2 && (v == 1 || v == 2) ? -1 : n == 3 && v == 2 ? -2 : 1;
        }
    }
    return shift;
}

} // namespace

// Copies the picture as displayed, so the source must have been painted for this record before.
void TFrame_HlpDsk::CopyLed(const char* target, const char* source) {
    Get<QLabel>(target)->setPixmap(Get<QLabel>(source)->pixmap());
}

// Null while the maintenance page does not exist or has no such label; callers must test the
// result.
QLabel* TFrame_HlpDsk::MaintenancePageImage(const char* name) const {
    return MaintenancePage ? MaintenancePage->findChild<QLabel*>(name) : nullptr;
}

// Returns a copy because Bounded may refer to the local `scratch`.
QString TFrame_HlpDsk::PathName(int kind) const {
    QString scratch;
    return Bounded(PathNames, kind, scratch);
}

// Spreads one status record over the view. The order matters: general LEDs first, then captions
// and path states, and last the steps that read what was stored or painted before, namely the
// mirror to the maintenance page and the tree images.
void TFrame_HlpDsk::ShowSystemStatus(const R::SystemStatusRecord& r) {
    ShowSystemLeds(r);
    // When this record completes the key change test, the remainder of it is not displayed; the
    // paths and the tree wait for the next record.
    if (ShowKeyState(r)) {
        return;
    }
    ShowPathButtons();
    // Must follow ShowSystemLeds, which has just painted both supply LEDs red or green; without
    // supervision they mean nothing and go grey.
    if (!r.MainsSupervised) {
        Component("ButtonNetzSpgStoer")->setEnabled(false);
        Component("ButtonBattSpgStoer")->setEnabled(false);
        SetLed(Get<QLabel>("ImageLedNetzSpg"), Grey);
        SetLed(Get<QLabel>("ImageLedBattSpg"), Grey);
    }
    // Bit k stands for slot k in both masks. They are stored before use because the simulation
    // check, the ImageSysGma LED and UpdateTreeImages read the members.
    SlotDisturbedMask = r.DisturbedSlots;
    SlotTriggeredMask = r.TriggeredSlots;
    static constexpr int SimulationKinds[] = {27, 30, 31, 39};
    // Gives the simulation button back once no slot is triggered any more. It only enables: a
    // button that is hidden or already enabled is left alone, as are nodes of other kinds.
    if (std::ranges::find(SimulationKinds, SelectedNodeKind) != std::end(SimulationKinds) && !ButtonSim->isHidden() &&
        !ButtonSim->isEnabled() && SlotTriggeredMask == 0 && SimulationPossible) {
        ButtonSim->setEnabled(true);
    }
    ShowPathCaptions(r);
    Path1State = r.Path1.State;
    Path2State = r.Path2.State;
    // Stopped before the ShowPathState calls because they may start it again: with path 1 in state
    // 1 and path 2 in state 3, the timer is stopped here and restarted by path 2.
    if (Path1State != 3) {
        TimerLedFremd->Disable();
    }
    if (!host_.AlarmBoxMode()) {
        Component("ImageLedISDN")->show();
        Component("ImageLedWeg1")->show();
    }
    ShowPathState(1, r.Path1);
    if (DeviceVariant != 4) {
        ShowPathState(2, r.Path2);
    }
    // The resets must come after both ShowPathState calls. Each of those repaints the fault-call
    // LEDs of both paths and gives a path in state 0 a red or green connection LED, which has to
    // end up grey.
    if (Path1State == 0) {
        ResetPathDetails(1, 0);
    }
    if (Path2State == 0) {
        ResetPathDetails(2, 0);
    }
    // True if either path is of the given kind; the radio panels and the IP page do not care which
    // one.
    const auto isKind = [&](int kind) { return r.Path1.Kind == kind || r.Path2.Kind == kind; };
    // GPRS shares the GSM panel, but only a GPRS path can offer its test button; for UMTS the
    // panel's own condition is enough.
    ShowRadio(*this, GsmNames, r.Gsm, isKind(KindGsm) || isKind(KindGprs), isKind(KindGprs));
    ShowRadio(*this, UmtsNames, r.Umts, isKind(KindUmts), true);
    if (isKind(KindUmts)) {
        QString caption = PathName(r.Path1.Kind);
        // Mode 1 adds the GPRS name and mode 2 the UMTS name; any other mode leaves the plain path
        // name. The three labels were already filled by ShowPathCaptions, so this has to run
        // later.
        if (r.MobileMode == 1 || r.MobileMode == 2) {
            caption += " (" + Texts.StrLabelMode + ": " + PathName(r.MobileMode == 1 ? KindGprs : KindUmts) + ")";
        }
        for (const char* name : {"LabelISDN", "LabelWeg1", "Label2Weg1"}) {
            Get<QLabel>(name)->setText(caption);
        }
    }
    ShowMaintenanceTime(r.MaintenanceMinutes);
    if (isKind(KindIp)) {
        ShowIpParameters(r);
    }
    if (!host_.AlarmBoxMode()) {
        Component("ButtonIsdnStoer")->show();
        Component("Button2WegStoer")->setVisible(DeviceConfigType != 6 && DeviceConfigType != 9 &&
                                                 DeviceConfigType != 10);
    }
    Component("ImageSysGma")->setVisible(PanelVariant != 0);
    Component("LabelSysGma")->setVisible(PanelVariant != 0);
    // Mask value 2 is bit 1, the same slot 1 whose board type is tested. An empty slot is grey
    // whatever its bit says.
    SetLed(Get<QLabel>("ImageSysGma"), SlotBoardTypes[1] == 0 ? Grey : (SlotDisturbedMask & 2) ? Red : Green);
    // Copies finished pictures, so every LED it mirrors must be painted by now.
    MirrorPathLedsToMaintenancePage();
    StoreBoardVersions(r);
    UpdateTreeImages(3);
}

// Alarm queue, maintenance button, fault calls, simulation captions and the eight system LEDs.
void TFrame_HlpDsk::ShowSystemLeds(const R::SystemStatusRecord& r) {
    // State code for the table below: 2 for no channel switched on (grey), 0 for waiting messages
    // (red), 1 for an empty queue (green), 4 for a disturbed queue (yellow).
    int queue = 2;
    if (ChannelNslOn || ChannelSmsOn || ChannelVoiceOn) {
        // A waiting message counts only if its own channel is switched on.
        const bool waiting = (ChannelNslOn && r.NslWaiting) || (ChannelSmsOn && r.SmsWaiting) ||
                             (ChannelVoiceOn && r.VoiceWaiting);
        queue = waiting ? 0 : 1;
    }
    // A disturbance outranks the other states, even with all channels off.
    if (r.QueueDisturbed) {
        queue = 4;
    }
    Get<QPushButton>("ButtonWart")->setText(r.MaintenanceOn ? Texts.ButtonTxtWartAus : Texts.ButtonTxtWartEin);
    if (FirmwareVersion() >= FaultCallVersion) {
        for (std::size_t i = 0; i < FaultCallTargets.size(); ++i) {
            // Bit i belongs to target i: a value of 5 (binary 101) sets targets 0 and 2 to 1 and
            // the others to 0. ShowFaultCallState colours its LEDs from this later in the same
            // record.
            FaultCallTargets[i].State = r.FaultCallStates >> i & 1;
        }
    }
    // The captions follow the device's reported state, not the last click, so they stay right if a
    // simulation ends by itself.
    Get<QPushButton>("ButtonIsdnStoer")->setText(r.Path1.SimulationActive ? Texts.ButtonTxtEntStoe : Texts.ButtonTxtStoe);
    Get<QPushButton>("Button2WegStoer")->setText(r.Path2.SimulationActive ? Texts.ButtonTxtEntStoe : Texts.ButtonTxtStoe);

    struct Led {
        const char* Name;
        int State;
        // For LEDs where off is a normal state and no fault: ImageLedWartung goes grey instead of
        // red.
        bool GreyWhenOff;
    };
    const Led leds[] = {
        {"ImageLedAlWartes", queue, false},       {"ImageLedSmsWartes", 0, false},
        {"ImageLedVoiceWartes", 0, false},        {"ImageLedWartung", r.MaintenanceOn, true},
        {"ImageLedNetzSpg", r.MainsPresent, false}, {"ImageLedBattSpg", r.BatteryPresent, false},
        {"ImageLedClock", r.ClockSet, false},     {"ImageLedHw", !r.HardwareFault, false},
    };
    for (const Led& led : leds) {
        // Codes 2 and 4 are tested before the general non-zero case, otherwise both would turn
        // green. The plain flags arrive as 0 or 1 and skip these two.
        const int picture = led.State == 2 ? Grey
                            : led.State == 4 ? Yellow
                            : led.State != 0 ? Green
                            : led.GreyWhenOff ? Grey
                                              : Red;
        SetLed(Get<QLabel>(led.Name), picture);
    }
    SetLed(Get<QLabel>("ImageStsVbCheck"), r.ConnectionCheckFailed ? Red : Green);
    // Only the alarm box variant has this input; the other variants hide its LED and label.
    if (host_.WorkingOptions().ConfigVariant == AlarmBoxVariant) {
        SetLed(LineLedImages[0], r.AlarmBoxInput ? Red : Green);
    } else {
        Component("ImageLEDALarmBox")->hide();
        Component("LabelAlarmBox")->hide();
    }
}

// The key LED and the key change test of the commissioning panel; true when that test passed
// and the record is done.
bool TFrame_HlpDsk::ShowKeyState(const R::SystemStatusRecord& r) {
    // Finds keys that are available but not valid. Available 3 and valid 1 leave bit 2, an error;
    // a valid bit without its available bit is ignored.
    const bool keyError = (r.KeysAvailable & ~r.KeysValid) != 0;
    KeyManuChias = r.KeyManuChias;
    KeyManuAES = r.KeyManuAES;
    if (host_.TraceLevel() == KeyTraceLevel) {
        host_.LogLine("KeyAvail:" + QString::number(r.KeysAvailable));
        host_.LogLine("KeyValid:" + QString::number(r.KeysValid));
        host_.LogLine("KeyManuChias:" + QString::number(KeyManuChias));
        host_.LogLine("KeyManuAES:" + QString::number(KeyManuAES));
    }
    if (keyError && KeyManuChias == 0 && KeyManuAES == 0) {
        host_.LogLine("Schlüsselfehler");
    }
    // Red is tested first, so a key error or a manual key value of 0 wins over the others. Grey
    // needs no available key and both manual values at 2; everything else is green.
    const int keyLed = keyError || KeyManuChias == 0 || KeyManuAES == 0       ? Red
                       : r.KeysAvailable == 0 && KeyManuChias == 2 && KeyManuAES == 2 ? Grey
                                                                                      : Green;
    SetLed(Get<QLabel>("ImageLedKey"), keyLed);

    // The test counts only while its panel is shown, its box is ticked and its timer still runs;
    // once the timer is stopped, later records no longer affect it.
    const bool keyTest = CommissioningPanelShown() && Get<QCheckBox>("ChBoxKey")->isChecked() &&
                         TimerKeyChange->Enabled();
    auto* testLed = Get<QLabel>("ImageLedKey1");
    if (keyTest && r.KeysAvailable != 0) {
        SetLed(testLed, Blue);
        ActiveTestLed = testLed;
        // Paints at once. The method may turn the LED green before control returns to the event
        // loop, and blue would then never be seen.
        testLed->repaint();
    }
    if (keyTest && !keyError) {
        // Box and timer are cleared before the commissioning sequence goes on, so the next record
        // finds no test running and cannot pass it a second time.
        Get<QCheckBox>("ChBoxKey")->setChecked(false);
        TimerKeyChange->Disable();
        ButtonInBStartClick();
        SetLed(testLed, Green);
        return true;
    }
    return false;
}

void TFrame_HlpDsk::ShowPathButtons() {
    // A type outside the table leaves all buttons as they are; the check also guards the array
    // access below.
    if (DeviceConfigType < 0 || DeviceConfigType >= static_cast<int>(std::size(ButtonsOfType))) {
        return;
    }
    const TypeButtons& row = ButtonsOfType[DeviceConfigType];
    QWidget* sysCheck = Component("ButtonSysCheck");
    if (row.SysCheck == Disable) {
        sysCheck->setEnabled(false);
    } else if (row.SysCheck == CheckRule && Component("ButtonInBStart")->isEnabled() &&
               host_.HelpdeskCheckSetting() != 0) {
        sysCheck->setEnabled(true);
    }
    Component("ButtonDetails1Weg")->setVisible(row.Details1);
    Component("ButtonDetails2Weg")->setVisible(row.Details2);
    if (row.HidePath2) {
        for (const char* name : Path2Controls) {
            Component(name)->hide();
        }
    }
}

// Writes the path names, then adds destinations or counts according to kind and firmware. It also
// stores Path1Kind and Path2Kind, which the rules further down read.
void TFrame_HlpDsk::ShowPathCaptions(const R::SystemStatusRecord& r) {
    auto* path1 = Get<QLabel>("LabelISDN");
    auto* path2 = Get<QLabel>("Label2Weg");
    auto* checkCaption = Get<QLabel>("Label2Weg1");
    path1->setText(PathName(r.Path1.Kind));
    Get<QLabel>("LabelWeg1")->setText(path1->text());
    Path1Kind = r.Path1.Kind;
    Path2Kind = r.Path2.Kind;
    QWidget* details1 = Component("ButtonDetails1Weg");
    QWidget* details2 = Component("ButtonDetails2Weg");
    // Both start disabled for every record; the kind rules below enable them again, so a button
    // cannot stay usable after its path has changed kind.
    details1->setEnabled(false);
    details2->setEnabled(false);

    const bool hasPath2 = Path2Kind != 0;
    for (const char* name : Path2Controls) {
        Component(name)->setVisible(hasPath2);
    }
    for (QWidget* control : {static_cast<QWidget*>(checkCaption), Component("ImageLed2Weg1"), details2}) {
        control->setVisible(hasPath2);
    }
    if (hasPath2) {
        path2->setText(PathName(Path2Kind));
        checkCaption->setText(path2->text());
        Get<QLabel>("LabelWeg2")->setText(path2->text());
        // The check panel has one caption for both paths. It normally names path 2, but an IP path
        // takes precedence, whichever of the two it is.
        if (Path1Kind == KindIp) {
            checkCaption->setText(PathName(Path1Kind));
        }
        if (Path2Kind == KindIp) {
            checkCaption->setText(PathName(Path2Kind));
        }
    }
    const QString destinations = " --> " + Texts.PageCtrlNsl;
    // Builds the suffix from both counters: CountA 1 and CountB 3 give the destination text
    // followed by " (1/3)".
    const auto counted = [&](const R::PathStatus& path) {
        return destinations + " (" + QString::number(path.CountA) + "/" + QString::number(path.CountB) + ")";
    };
    const bool fullFirmware = FirmwareVersion() >= FaultCallVersion;
    // Only ever shows the pair, and not in alarm box mode.
    const auto showFault = [&](const char* image, const char* label) {
        if (!host_.AlarmBoxMode()) {
            Component(image)->show();
            Component(label)->show();
        }
    };
    if (Path2Kind == KindIp || Path2Kind == KindGprs) {
        if (fullFirmware) {
            // Older firmware has the counts in the caption instead of the details button, and only
            // if CountB is not 0.
            details2->setEnabled(true);
        } else if (r.Path2.CountB != 0) {
            path2->setText(path2->text() + counted(r.Path2));
            checkCaption->setText(path2->text());
        }
        showFault("ImageLedState1", "LabelVbStoer1");
    } else if (Path2Kind == KindX31) {
        // X.31 names the destinations without counts and offers its details with any firmware.
        path2->setText(path2->text() + destinations);
        checkCaption->setText(path2->text());
        showFault("ImageLedState1", "LabelVbStoer1");
        details2->setEnabled(true);
    }
    if (Path1Kind == KindGsm || Path1Kind == KindUmts) {
        details1->setEnabled(true);
    }
    if (Path2Kind == KindGsm || Path2Kind == KindUmts) {
        details2->setEnabled(true);
    }
    // Handled after path 2 on purpose of precedence: if both paths carry counts, the shared check
    // caption ends with the text of path 1.
    if (Path1Kind == KindIp || Path1Kind == KindGprs) {
        if (fullFirmware) {
            details1->setEnabled(true);
        } else if (r.Path1.CountB != 0) {
            path1->setText(path1->text() + counted(r.Path1));
            checkCaption->setText(path1->text());
            Get<QLabel>("LabelWeg1")->setText(path1->text());
        }
        showFault("ImageLedState", "LabelVbStoer");
    }
}

// One path's LED, simulation button, fault calls and connection LEDs.
void TFrame_HlpDsk::ShowPathState(int path, const R::PathStatus& state) {
    auto* led = Get<QLabel>(path == 1 ? "ImageLedISDN" : "ImageLed2Weg");
    QWidget* button = Component(path == 1 ? "ButtonIsdnStoer" : "Button2WegStoer");
    // Grey stays for state 0. State 1 is green or yellow by its qualifier, state 3 is green and
    // starts TimerLedFremd, and all other states are red.
    int picture = Grey;
    switch (state.State) {
    case 0:
        button->setEnabled(false);
        break;
    case 1:
        button->setEnabled(true);
        picture = state.Qualifier ? Green : Yellow;
        break;
    case 3:
        button->setEnabled(true);
        picture = Green;
        TimerLedFremd->Enable();
        break;
    default:
        picture = Red;
        // On a disturbed path the button works only while a simulation is active, when its caption
        // offers to end it.
        button->setEnabled(state.SimulationActive);
        break;
    }
    SetLed(led, picture);
    ShowFaultCallState();
    // Both copies are made on each call, whichever path is handled; they repeat what the source
    // LEDs show at this moment, so they must follow SetLed.
    CopyLed("ImageLedWeg1", "ImageLedISDN");
    CopyLed("ImageLedWeg2", "ImageLed2Weg");
    static constexpr std::pair<const char*, const char*> PageLeds[] = {{"ImageLedWay1", "ImageLedISDN"},
                                                                        {"ImageLedWay2", "ImageLed2Weg"}};
    for (const auto& [pageName, source] : PageLeds) {
        if (QLabel* image = MaintenancePageImage(pageName)) {
            image->setPixmap(Get<QLabel>(source)->pixmap());
        }
    }
    // Two separate verdicts: the path's own connection LED also turns red in state 2, while the
    // check panel's LED for an IP path looks at the connection fault alone. If both paths are IP,
    // path 2 is shown last and stays.
    const int connection = state.ConnectionFault ? Red : Green;
    SetLed(Get<QLabel>(path == 1 ? "ImageLedState" : "ImageLedState1"),
           state.State == 2 || state.ConnectionFault ? Red : Green);
    if (state.Kind == KindIp) {
        SetLed(Get<QLabel>("ImageLed2Weg1"), connection);
    }
}

void TFrame_HlpDsk::ShowMaintenanceTime(int minutes) {
    if (FirmwareVersion() < MaintenanceTimeVersion) {
        return;
    }
    // Remaining minutes keep the maintenance timer going. It is set up only if it is not running
    // yet, so repeated records do not reopen the prompt.
    if (minutes > 0) {
        if (!TimerWartung->Enabled()) {
            TimerWartung->SetInterval(PromptIntervalMs);
            TimerWartung->Enable();
            MaintenancePromptOpen = false;
        }
        if (minutes != MaintenanceMinutesLeft) {
            TimerWartung->SetInterval(CountdownIntervalMs);
        }
        // Stored one lower than reported: 10 is kept as 9. If nothing else changes it, a following
        // record with 9 matches and leaves the interval alone.
        MaintenanceMinutesLeft = minutes - 1;
        return;
    }
    // No time left ends maintenance on screen. Hiding the label is what makes MaintenanceRunning
    // false, so the traffic light blinks green again instead of yellow.
    TimerWartung->Disable();
    auto* running = Get<QLabel>("LabelWartungAktiv");
    running->clear();
    running->hide();
    MaintenanceEnded(0);
    // A running beep means the confirmation dialog may still be open for a maintenance that is
    // over, so both end together.
    if (TimerBeep->Enabled()) {
        TimerBeep->Disable();
        CloseConfirmDialog();
    }
}

void TFrame_HlpDsk::ShowIpParameters(const R::SystemStatusRecord& r) {
    // Green marks values the device got by DHCP, blue those it did not. Address, time server and
    // name servers have a flag each and can differ.
    const auto picture = [&](bool dhcp, std::initializer_list<const char*> images) {
        for (const char* name : images) {
            SetLed(Get<QLabel>(name), dhcp ? Green : Blue);
        }
    };
    picture(r.DhcpAddress, {"ImageIP", "ImageSub", "ImageGate1", "ImageGate2", "ImageIP1", "ImageSub1", "ImageGate1a"});
    picture(r.DhcpTimeServer, {"ImageNtp", "ImageNtp1"});
    picture(r.DhcpNameServers, {"ImageDns1", "ImageDns2", "ImageDns1a", "ImageDns2a"});
    LinkUp = r.LinkUp ? 1 : 0;
    Get<QLabel>("LabelLinkUp")->setText(r.LinkUp ? Texts.LabelLinkUp : Texts.LabelLinkDown);
    SetLed(Get<QLabel>("ImageLinkUp"), r.LinkUp ? Green : Red);
    SetLed(Get<QLabel>("ImageLinkUp1"), r.LinkUp ? Green : Red);

    // The spans point into the record and are used only within this call.
    const std::pair<const char*, std::span<const std::uint8_t>> addresses[] = {
        {"LabelIpAdr", r.IpAddress},     {"LabelIpSub", r.SubnetMask},    {"LabelIpGate1", r.Gateway1},
        {"LabelIpGate2", r.Gateway2},    {"LabelIpDns1", r.NameServer1},  {"LabelIpDns2", r.NameServer2},
        {"LabelIpNtp", r.TimeServer},
    };
    for (const auto& [name, bytes] : addresses) {
        Get<QLabel>(name)->setText(Address(bytes));
    }
    auto* mac = Get<QLabel>("LabelIpMac");
    mac->setText(Mac(r.MacAddress));

    // Uses the label text just written above, so this test must stay below the loop.
    const bool addressed = Get<QLabel>("LabelIpAdr")->text() != "0.0.0.0";
    // Without an address the MAC line moves up to just under the heading, 15 pixels below it; with
    // one it follows the second name server.
    const int top = Component(addressed ? "LabelIpDns2Txt" : "LabelWayDetails1")->y() + 15;
    for (const char* name : {"LabelIPMacTxt", "LabelIpMac"}) {
        QWidget* label = Component(name);
        label->move(label->x(), top);
    }
    for (const char* name : {"ImageMitDhcp", "LabelMitDhcp", "ImageOhneDhcp", "LabelOhneDhcp"}) {
        Component(name)->setVisible(addressed);
    }
    QWidget* parameters = Component("PanelIPPara");
    // Height is taken from the moved MAC label, so the labels must be placed first. The second
    // panel then starts 10 pixels below: top 20 and height 200 put it at 230.
    parameters->resize(parameters->width(), mac->y() + (addressed ? 18 : 15));
    QWidget* second = Component("PanelIpIntPara");
    second->move(second->x(), parameters->y() + parameters->height() + 10);
    // Places the back button by the panels' new position and height, so it has to come after both
    // were changed.
    ShowIpPathDetails();

    const std::pair<const char*, const char*> copies[] = {
        {"LabelIpAdr1", "LabelIpAdr"},    {"LabelIpSub1", "LabelIpSub"},   {"LabelIpGate1a", "LabelIpGate1"},
        {"LabelIpDNS1a", "LabelIpDns1"},  {"LabelIpDNS2a", "LabelIpDns2"}, {"LabelIpNtp1", "LabelIpNtp"},
        {"LabelIpMac1", "LabelIpMac"},
    };
    // The second set of labels repeats the finished texts, which keeps both displays the same.
    for (const auto& [copy, source] : copies) {
        Get<QLabel>(copy)->setText(Get<QLabel>(source)->text());
    }
}

// Fills up to four LED and label pairs per path with the fault-call targets in use, then mirrors
// the LEDs to the maintenance page. Targets 0 and 2 on the first path and 1 on the second give two
// pairs in the first row and one in the second.
void TFrame_HlpDsk::ShowFaultCallState() {
    static constexpr const char* Leds[2][4] = {{"ImageW1KWOD1", "ImageW1KWOD2", "ImageW1KWOD3", "ImageW1KWOD4"},
                                               {"ImageW2KWOD1", "ImageW2KWOD2", "ImageW2KWOD3", "ImageW2KWOD4"}};
    static constexpr const char* Labels[2][4] = {
        {"LabelKwod1Weg1", "LabelKwod2Weg1", "LabelKwod3Weg1", "LabelKwod4Weg1"},
        {"LabelKwod1Weg2", "LabelKwod2Weg2", "LabelKwod3Weg2", "LabelKwod4Weg2"}};
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < 4; ++i) {
            // Hiding everything first is needed by the search below, which takes a hidden LED as a
            // free place. It also clears the display for older firmware.
            Component(Leds[p][i])->hide();
            Component(Labels[p][i])->hide();
        }
    }
    const ConfigImage& image = host_.WorkingConfiguration();
    const bool shown = FirmwareVersion() >= FaultCallVersion;
    for (int p = 0; p < 2 && shown; ++p) {
        // This configuration subtype shows no fault calls for the second path.
        if (p == 1 && image.SystemTypeWords.ConfigSubType == 5) {
            break;
        }
        for (std::size_t target = 0; target < FaultCallTargets.size(); ++target) {
            const FaultCallTarget& call = FaultCallTargets[target];
            // Path counts from 0 here, while the widget names count from 1.
            if (call.Used != 1 || call.Path != p) {
                continue;
            }
            // isHidden reads the widget's own flag. isVisible would be false for every LED while
            // the panel is closed, and all targets would land in the first place.
            const auto free = std::ranges::find_if(Leds[p], [&](const char* name) { return Component(name)->isHidden(); });
            // A fifth target on the same path finds no free place and is left out.
            if (free == std::end(Leds[p])) {
                continue;
            }
            const auto slot = static_cast<std::size_t>(free - std::begin(Leds[p]));
            const NslTargetEntry& entry = image.NslTargetTable[target];
            // The name is a fixed-size field that may fill its array without a closing zero, so
            // its length is limited to the field's size.
            const QString name = QString::fromStdString(Cp1252ToUtf8({entry.Name, strnlen(entry.Name, sizeof entry.Name)}));
            auto* led = Get<QLabel>(Leds[p][slot]);
            led->show();
            led->setToolTip(name);
            SetLed(led, call.State == 1 ? Green : Red);
            auto* label = Get<QLabel>(Labels[p][slot]);
            label->setText("KWOD: " + name);
            label->show();
        }
    }
    for (const auto& row : Leds) {
        for (const char* name : row) {
            if (QLabel* copy = MaintenancePageImage(name)) {
                const QLabel* own = Get<QLabel>(name);
                // Takes over the own flag, not the visibility on screen, so the page shows the LED
                // even if this view's panel is closed.
                copy->setVisible(!own->isHidden());
                copy->setToolTip(own->toolTip());
                copy->setPixmap(own->pixmap());
            }
        }
    }
}

// Greys the four fault-call LEDs and the connection LED of one path without hiding them. A
// non-zero `keep` or any path other than 1 and 2 changes nothing.
void TFrame_HlpDsk::ResetPathDetails(int path, int keep) {
    if (keep != 0 || (path != 1 && path != 2)) {
        return;
    }
    const QString prefix = path == 1 ? "ImageW1KWOD" : "ImageW2KWOD";
    for (int i = 1; i <= 4; ++i) {
        SetLed(Get<QLabel>(prefix + QString::number(i)), Grey);
    }
    SetLed(Get<QLabel>(path == 1 ? "ImageLedState" : "ImageLedState1"), Grey);
}

void TFrame_HlpDsk::MirrorPathLedsToMaintenancePage() {
    if (!MaintenancePage) {
        return;
    }
    struct KindLed {
        int Kind;
        const char* Image;
    };
    // Links the row kinds of the maintenance page to this view's LEDs. Rows of a kind not listed
    // keep their picture.
    static constexpr KindLed Rows[] = {{3, "ImageLedISDN"},    {4, "ImageLed2Weg"},   {5, "ImageLedNetzSpg"},
                                       {6, "ImageLedBattSpg"}, {8, "ImageSaboAktiv"}, {10, "ImageLedWartung"}};
    for (int row = 0; row < SystemRows; ++row) {
        const int kind = MaintenancePage->SystemRowKind(row);
        const auto found = std::ranges::find(Rows, kind, &KindLed::Kind);
        if (found != std::end(Rows)) {
            MaintenancePage->SetSystemRowLed(row, *Get<QLabel>(found->Image));
        }
    }
}

void TFrame_HlpDsk::ShowIpPathDetails() {
    if (host_.WorkingConfiguration().IpPathBlock.TcpFctActive == 0) {
        return;
    }
    // With two interfaces the captions are numbered 1 and 2; otherwise they carry the two
    // parameter texts.
    const bool twoInterfaces = DeviceVariant == 5;
    Get<QLabel>("LabelWayDetails1")
        ->setText(Texts.ButtonIPPara + (twoInterfaces ? " 1" : " " + Texts.ButtonTxtPara1));
    Get<QLabel>("LabelWayDetails2")
        ->setText(Texts.ButtonIPPara + (twoInterfaces ? " 2" : " " + Texts.ButtonTxtPara2));
    QWidget* back = Component("ButtonBack");
    // The second panel lies below the first, so it is tried first; the back button goes 10 pixels
    // under the lowest one shown. With both hidden it stays in place.
    for (const char* name : {"PanelIpIntPara", "PanelIPPara"}) {
        if (const QWidget* panel = Component(name); !panel->isHidden()) {
            back->move(back->x(), panel->y() + panel->height() + 10);
            break;
        }
    }
    QWidget* details = Component("PanelDetailWeg");
    // The frame is sized to end 10 pixels below the button, so the button must be moved before.
    details->resize(details->width(), back->y() + back->height() + 10);
}

// Colours the tree in two passes, first by slot masks and then by line states. Other modes than 3,
// or a tree not ready, change nothing.
void TFrame_HlpDsk::UpdateTreeImages(int mode) {
    if (!IoTreeReady || mode != 3) {
        return;
    }
    std::vector<QTreeWidgetItem*> nodes;
    QTreeWidget* tree = host_.ServiceTree();
    // Collects the displayed rows in order, so an index here means a visible row, as in
    // SelectedNodeIndex.
    for (QTreeWidgetItem* item = tree->topLevelItem(0); item; item = tree->itemBelow(item)) {
        nodes.push_back(item);
    }
    const auto node = [&](int index) -> QTreeWidgetItem* {
        // An index without a node gives null; `set` then does nothing and `imageOf` returns -1, so
        // the passes below need no range checks.
        return index >= 0 && static_cast<std::size_t>(index) < nodes.size() ? nodes[static_cast<std::size_t>(index)]
                                                                             : nullptr;
    };
    const auto set = [&](int index, int image) {
        if (QTreeWidgetItem* item = node(index)) {
            LedImages::SetTreeImage(*item, image);
        }
    };
    const auto imageOf = [&](int index) {
        const QTreeWidgetItem* item = node(index);
        return item ? item->data(0, LedImages::TreeImageRole).toInt() : -1;
    };
    // The virtual node takes row 1 when shown and moves all boards down by one.
    const int offset = VirtualNodeShown && VirtualLinesConfigured ? 1 : 0;
    set(0, 0);
    std::vector<int> occupied;
    for (int k = 0; k < 16; ++k) {
        if (SlotBoardTypes[static_cast<std::size_t>(k)] == 0) {
            continue;
        }
        // Empty slots have no node, so nodes follow the count of occupied slots. With slots 0 and
        // 2 occupied and offset 1, slot 2 is the second board and lands on node 3.
        occupied.push_back(k);
        // Later tests win: a triggered slot gets 3 even if inactive or disturbed, inactive gives
        // 1, disturbed 5, and 2 is the normal picture.
        int image = (SlotDisturbedMask >> k & 1) ? 5 : 2;
        if (SlotInactiveMask >> k & 1) {
            image = 1;
        }
        if (SlotTriggeredMask >> k & 1) {
            image = 3;
        }
        set(static_cast<int>(occupied.size()) + offset, image);
    }
    if (offset == 1) {
        bool alarmed = false;
        for (std::size_t i = 0; i < VirtualLineConfigured.size(); ++i) {
            // One configured virtual line in a state other than 1 is enough to mark the node.
            alarmed = alarmed || (VirtualLineConfigured[i] && VirtualLineState[i] != 1);
        }
        set(1, alarmed ? 3 : 2);
    }
    const SystemTypeWords& words = host_.WorkingConfiguration().SystemTypeWords;
    const int panelInterface = host_.WorkingConfiguration().SystemFlagsTail.PanelInterface;
    int firstLine = 0;
    for (int n = 1; n <= static_cast<int>(occupied.size()); ++n) {
        const int count = SlotLineCounts[static_cast<std::size_t>(n)];
        bool alarmed = false;
        for (int l = firstLine; l < firstLine + count && l < static_cast<int>(LineConfigured.size()); ++l) {
            const auto i = static_cast<std::size_t>(l);
            // A line counts as alarmed if it is configured and either its state is not 1 or its
            // second state is 1. Area switching and function lines are left out, since their state
            // is not an alarm.
            alarmed = alarmed || (LineConfigured[i] && (LineState[i] != 1 || LineState2[i] == 1) &&
                                  !AreaSwitchingLineFlags[i] && !LineFunctionFlags[i]);
        }
        // Must advance even for boards whose picture is not changed below, or all following boards
        // would read the wrong lines.
        firstLine += count;
        const int target = n + BoardNodeShift(n, offset, PanelVariant, panelInterface, words);
        const int current = imageOf(target);
        // Disturbed (5) and inactive (1) outrank the line states and stay. For the rest, the lines
        // decide anew between 3 and 2, also where the slot mask had set 3.
        if (current != 5 && current != 1) {
            set(target, alarmed ? 3 : 2);
        }
    }
    // In variant 2 node 3 repeats node 2, so this runs after the loop, when node 2 has its final
    // picture.
    if (words.PanelVariant == 2 || words.GmaVariant == 2) {
        set(3, imageOf(2));
    }
    // Repaints all rows once, after the last change.
    tree->viewport()->update();
}

// The device reports no maintenance time left: nothing more to show than the status does.
void TFrame_HlpDsk::MaintenanceEnded(int) {}
