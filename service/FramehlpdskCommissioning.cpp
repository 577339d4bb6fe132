// The commissioning panel: the key change, the start, the event tests of the routine call, both
// paths, mains and battery, the further event test and the destination calls, one request at a
// time; and the results of the maintenance test page, which uses the same requests.
#include "service/Framehlpdsk.h"

#include "link/SessionTimer.h"
#include "model/ConfigImage.h"
#include "platform/dialogs/ConfirmBox.h"
#include "platform/dialogs/Dialogs.h"
#include "service/Hlpdskwartung.h"
#include "service/ServiceViewHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

constexpr int ActionDestinationQuery = 17;
constexpr int GroupCommissioning = 5;
constexpr int GroupKeyChange = 6;
constexpr int CodeStop = 0;
constexpr int CodeStart = 1;
constexpr int CodeDestination = 16;
constexpr int CodeEvent = 17;
constexpr int CodeFurtherEvent = 18;
// The key change: through the password dialog, or with the kept password.
constexpr int KeyChangeByDialog = 0;
constexpr int KeyChangeKept = 1;
constexpr int StatusNotAvailable = 0;
constexpr int StatusActive = 1;
constexpr int StatusOk = 3;
constexpr int StatusError = 4;
constexpr int LedGrey = 1;
constexpr int LedRed = 3;
constexpr int LedBlue = 4;
constexpr int CallNumbers = 4;
constexpr int RoutineSteps = 4;
// Inclusive: firmware 549 still gets the panel, 550 does not.
constexpr int LastCommissioningPanelFirmware = 549;
// The access right of a device password that allows the commissioning test (right 3).
constexpr std::size_t CommissioningRight = 2;

// Positions in MessageTexts, so the values must follow the order of those texts.
enum MessageSlot { MsgKeyError = 3, MsgWartTestAktiv = 6, MsgNoWartPWD = 8 };

// One check box with its event kind and LEDs. A null `current` marks the routine call, which runs
// four steps without a value; the others run two steps and send each with two values.
struct EventTest {
    const char* box;
    int kind;
    // Rows with two names leave the rest null, so a step must be checked against the number of
    // steps before its LED is looked up.
    const char* leds[RoutineSteps]; // one per step
    // The radio buttons of the value; none for the routine call.
    const char* current; // 255
    const char* ok;      // 1
    const char* fault;   // 0
};
// The order of the rows is the order of the tests, since NextCommissioningTest takes the first
// ticked one.
constexpr EventTest EventTests[] = {
    {"ChBoxRoutine", 1, {"ImageRout1", "ImageRout2", "ImageRout3", "ImageRout4"}, nullptr, nullptr, nullptr},
    {"ChBoxWeg1", 2, {"ImageWeg1Idx1", "ImageWeg1Idx2"}, "RButtonWeg1Akt", "RButtonWeg1OK", "RButtonWeg1Sto"},
    {"ChBoxWeg2", 3, {"ImageWeg2Idx1", "ImageWeg2Idx2"}, "RButtonWeg2Akt", "RButtonWeg2OK", "RButtonWeg2Sto"},
    {"ChBoxNetz", 4, {"ImageNetzIdx1", "ImageNetzIdx2"}, "RButtonNetzAkt", "RButtonNetzOK", "RButtonNetzSto"},
    {"ChBoxBatt", 5, {"ImageBattIdx1", "ImageBattIdx2"}, "RButtonBattAkt", "RButtonBattOK", "RButtonBattSto"},
};

// A start needs at least one of these ticked.
constexpr const char* CommissioningOptions[] = {"ChBoxKey",  "ChBoxRoutine",  "ChBoxWeg1",
                                                "ChBoxWeg2", "ChBoxNetz",     "ChBoxBatt",
                                                "ChBoxZum",  "ChBoxInBZiele", "ChBoxInBAlleZiele"};
// Without the key box, which is ticked only when usable, and without the destination boxes, of
// which only one may be ticked.
constexpr const char* TickedTogether[] = {"ChBoxRoutine", "ChBoxWeg1", "ChBoxWeg2",
                                          "ChBoxNetz",    "ChBoxBatt", "ChBoxZum"};
// First the single destination, then all destinations; the code refers to them by index 0 and 1.
constexpr const char* DestinationOptions[] = {"ChBoxInBZiele", "ChBoxInBAlleZiele"};

// Indexed by status. Status 2 has no text and is not logged.
constexpr const char* StatusLogLines[] = {"Sts: INBCHK_STS_NAVAIL", "Sts: INBCHK_STS_ACTIV", nullptr,
                                          "Sts: INBCHK_STS_OK", "Sts: INBCHK_STS_ERROR"};

bool IsFinalForPage(int status) {
    // Narrower than the test in ShowCommissioningResult, where each status except active is final:
    // here status 2, for instance, does not release the start button.
    return status == StatusNotAvailable || status == StatusOk || status == StatusError;
}

} // namespace

void TFrame_HlpDsk::SendCommissioningRequest(int code, const QString& text2, const QString& text3,
                                             const QString& text4) {
    // Adds the fixed group, so callers choose only the code and the texts.
    SendCheckRequest(GroupCommissioning, code, text2, text3, text4);
}

void TFrame_HlpDsk::ButtonAsInBTestClick() {
    // The test needs a device password with the commissioning right. Without one, the user gets a
    // message and nothing is changed or sent.
    const auto& passwords = host_.WorkingConfiguration().PasswordTable;
    if (std::ranges::none_of(
            passwords, [](const PasswordEntry& entry) { return entry.Right[CommissioningRight] != 0; })) {
        Dialogs::ShowMessage(MessageTexts[MsgNoWartPWD]);
        return;
    }
    if (Dialogs::Message(this, MessageTexts[MsgWartTestAktiv], ConfirmBox::Caption(), MsgButtons::Yes,
                         MsgIcon::Warning) != MsgResult::Yes) {
        return;
    }
    DestinationsForCommissioning = true;
    Component("ButtonDebug")->hide();
    // Old destinations are cleared and queried anew only when the panel opens; a panel already on
    // display keeps its list.
    if (!CommissioningPanelShown()) {
        for (Destination& destination : DestinationList) {
            destination.Texts.fill({});
        }
        Get<ComboBox>("CBoxInbZiel1")->clear();
        host_.SessionCommand(ActionDestinationQuery, 0, 0, {{}, {}, {}, {}, {}});
    }
    EnableCommissioningControls(true);
    EnableCommissioningOptions();
    if (FirmwareVersion() <= LastCommissioningPanelFirmware) {
        Component("PanelInbetrieb")->show();
        Component("ButtonBackHelpdesk")->show();
    } else {
        Component("ButtonBackHelpdesk")->hide();
    }
}

// Resets the run and sends the first request, either the key change or the start. The other tests
// follow from ShowCommissioningResult, one for each final answer.
void TFrame_HlpDsk::ButtonInBStartClick() {
    if (host_.DataPanel()->isHidden()) {
        return;
    }
    TestStoppedByUser = false;
    // With nothing ticked there is no run: the buttons return to their idle state and no request
    // is sent.
    if (std::ranges::none_of(CommissioningOptions, [this](const char* name) { return Ticked(name); })) {
        EnableCommissioningButtons(true);
        ApplySystemCheckRule();
        return;
    }
    ResetCommissioningImages();
    for (const EventTest& test : EventTests) {
        if (test.fault) {
            // Each event step begins with the fault value, and ShowEventResult relies on this
            // choice to move on to the current state.
            Get<QRadioButton>(test.fault)->setChecked(true);
        }
    }
    if (Ticked(DestinationOptions[1])) {
        // A run over all destinations begins with the first entry of the list.
        Get<ComboBox>("CBoxInbZiel1")->setCurrentIndex(0);
    }
    // Step, kind and error counts of the previous run must not affect the new one.
    TestStepIndex = 0;
    TestEventKind = 0;
    ClearTestErrors();
    // With the key box ticked, the key change takes the place of the start request here; this
    // click does not send both.
    if (Ticked("ChBoxKey")) {
        ButtonASKeyChangeClick();
        return;
    }
    // The buttons are locked only if the request really went out; otherwise the user can start
    // again at once.
    if (SendWithServicePassword(GroupCommissioning, CodeStart, CodeStart, {}, {})) {
        EnableCommissioningButtons(false);
        Component("ButtonSysCheck")->setEnabled(false);
    }
}

void TFrame_HlpDsk::ButtonASKeyChangeClick() {
    if (SendWithServicePassword(GroupKeyChange, KeyChangeByDialog, KeyChangeKept, {}, {})) {
        EnableCommissioningButtons(false);
        Component("ButtonSysCheck")->setEnabled(false);
        // Started only once the request is out. If the time runs out, TimerKeyChangeTimer ends the
        // test with an error.
        TimerKeyChange->Restart();
        auto* led = Get<QLabel>("ImageLedKey1");
        SetLed(led, LedBlue);
        ActiveTestLed = led;
    }
}

void TFrame_HlpDsk::TimerKeyChangeTimer() {
    // Ends the run as if the user had stopped it, which also sends the stop request.
    ButtonInBEndeClick();
    TimerKeyChange->Disable();
    // Set after the call above, because that resets the key LED.
    SetLed(Get<QLabel>("ImageLedKey1"), LedRed);
    Dialogs::ShowMessage(MessageTexts[MsgKeyError]);
}

// Sends the next request of the run. The ticks are the work list: finished tests lose theirs, so
// each call finds the first one left, in the order events, further event, destinations, stop.
int TFrame_HlpDsk::NextCommissioningTest(int) {
    for (const EventTest& test : EventTests) {
        if (!Ticked(test.box)) {
            continue;
        }
        TestEventKind = test.kind;
        QString value;
        // The routine call has no value and sends an empty text.
        if (test.current) {
            const std::pair<const char*, int> values[] = {{test.current, 255}, {test.ok, 1}, {test.fault, 0}};
            for (const auto& [name, number] : values) {
                if (Get<QRadioButton>(name)->isChecked()) {
                    value = QString::number(number);
                    break;
                }
            }
        }
        // For path 1 in its first step with the fault value this sends the texts "2", "0" and "0";
        // the following request has "255" as its last text.
        SendCommissioningRequest(CodeEvent, QString::number(test.kind), QString::number(TestStepIndex),
                                 value);
        // One request per call; the next waits for a final answer.
        return 0;
    }
    if (Ticked("ChBoxZum")) {
        SendCommissioningRequest(CodeFurtherEvent);
        return 0;
    }
    const bool destinationTest = Ticked(DestinationOptions[0]) || Ticked(DestinationOptions[1]);
    if (destinationTest) {
        const Destination* destination = SelectedDestination("CBoxInbZiel1");
        if (const int index = FirstTickedCallNumber("CBoxInbZ1R"); destination && index >= 0) {
            // Kept so that the answer can be matched to the LED and box of this call number.
            TestStepIndex = index;
            SendCommissioningRequest(CodeDestination, destination->Texts[5], QString::number(index));
            return 0;
        }
    } else {
        TimerKeyChange->Disable();
        // With no test left, the run ends with a stop request, whose answer brings the summary.
        SendCommissioningRequest(CodeStop);
    }
    Get<QPushButton>("ButtonInbAlle")->setText(Texts.ButtonTxtAlleEin);
    ApplySystemCheckRule();
    return 0;
}

// Handles one answer: it logs it, counts errors, shows the LED and, after a final status, triggers
// the next test. With a maintenance page open the result goes there instead.
void TFrame_HlpDsk::ShowCommissioningResult(std::span<const std::uint8_t> record) {
    // Code and status are bytes 1 and 2, so a shorter record cannot be evaluated.
    if (record.size() < 3) {
        return;
    }
    const int code = record[1];
    const int status = record[2];
    // The answer ends the waiting for the previous LED; an active status sets the LED again below.
    ActiveTestLed = nullptr;
    const int image = CheckStatusImage(status);
    const bool final = status != StatusActive;
    // The bounds check comes first, since the status comes from the record and may lie beyond the
    // table.
    if (status < static_cast<int>(std::size(StatusLogLines)) && StatusLogLines[status]) {
        host_.LogLine(StatusLogLines[status]);
    }
    if (status == StatusError) {
        // Counted before the branch for the maintenance page, so errors of both views are
        // included.
        CountTestError(code == CodeDestination, Get<ComboBox>("CBoxInbZiel1")->currentText());
    }
    if (MaintenancePage) {
        ShowMaintenanceResult(code, status, image);
        return;
    }
    const auto show = [&](QLabel* led) {
        SetLed(led, image);
        if (!final) {
            ActiveTestLed = led;
        }
    };
    switch (code) {
    case CodeStop:
        // After ButtonInbAbbClick has closed the panel the flag is off, and a late stop answer no
        // longer opens a summary.
        if (!DestinationsForCommissioning) {
            return;
        }
        SetLed(Get<QLabel>("ImageTestOk"), LedGrey);
        EnableCommissioningButtons(true);
        ApplySystemCheckRule();
        DestinationsForCommissioning = false;
        CBoxInbZiel1Change();
        if (CommissioningPanelShown()) {
            OpenMessageWindow(RunSummary());
        }
        // Leaves before the common end, where NextCommissioningTest would find nothing ticked and
        // send another stop.
        return;
    case CodeStart:
        show(Get<QLabel>("ImageTestOk"));
        // An accepted start keeps the buttons locked and goes on to the first test at the end. A
        // refused one releases them and returns, so no test follows.
        if (status == StatusOk) {
            EnableCommissioningButtons(false);
            Component("ButtonSysCheck")->setEnabled(false);
            DestinationsForCommissioning = true;
        } else if (final) {
            EnableCommissioningButtons(true);
            ApplySystemCheckRule();
            return;
        }
        break;
    case CodeDestination: {
        // Widget names count from 1: index 2 leads to ImageInbZ1Nr3. The clamp keeps the name
        // within the four existing LEDs.
        const QString number = QString::number(std::clamp(TestStepIndex, 0, CallNumbers - 1) + 1);
        show(Get<QLabel>("ImageInbZ1Nr" + number));
        if (final) {
            // The finished number is unticked before the advance, so that it is not chosen again.
            Tick(qPrintable("CBoxInbZ1R" + number), false);
            AdvanceDestination("CBoxInbZiel1", DestinationOptions[0], DestinationOptions[1], "CBoxInbZ1R",
                               "ImageInbZ1Nr", nullptr);
        }
        break;
    }
    case CodeEvent:
        ShowEventResult(image, status);
        break;
    case CodeFurtherEvent:
        show(Get<QLabel>("ImageZum"));
        if (final) {
            Tick("ChBoxZum", false);
        }
        break;
    default:
        break;
    }
    // An active status only waits. Errors also lead on, so one failed test does not end the run.
    if (final) {
        NextCommissioningTest(1);
    }
}

// The answer to an event request belongs to the kind and step last sent.
void TFrame_HlpDsk::ShowEventResult(int image, int status) {
    const auto* test =
        std::ranges::find_if(EventTests, [this](const EventTest& t) { return t.kind == TestEventKind; });
    // Two steps for tests with a value, four for the routine call; this also keeps the LED lookup
    // within the names given in the table.
    const int steps = test != std::end(EventTests) && test->current ? 2 : RoutineSteps;
    // Kind 0, set at the start of a run, matches no test, so an answer before the first event
    // request is ignored.
    if (test == std::end(EventTests) || TestStepIndex < 0 || TestStepIndex >= steps) {
        return;
    }
    auto* led = Get<QLabel>(test->leds[TestStepIndex]);
    SetLed(led, image);
    if (status == StatusActive) {
        ActiveTestLed = led;
        return;
    }
    if (!test->current) {
        // The box stays ticked until the fourth step is answered, so NextCommissioningTest sends
        // the same test with the next step number.
        if (++TestStepIndex == RoutineSteps) {
            TestStepIndex = 0;
            Tick(test->box, false);
        }
        return;
    }
    // Each step goes out with the fault value first, then with the current state; an error answer
    // to the fault value skips the current state.
    if (Get<QRadioButton>(test->fault)->isChecked() && status != StatusError) {
        // With good answers a test sends step 0 with 0, step 0 with 255, step 1 with 0 and step 1
        // with 255. If the first is answered with an error, step 1 with 0 follows directly.
        Get<QRadioButton>(test->current)->setChecked(true);
    } else if (TestStepIndex == 0) {
        Get<QRadioButton>(test->fault)->setChecked(true);
        TestStepIndex = 1;
    } else {
        // The step goes back to 0 for the next test, and without its tick this one is not sent
        // again.
        TestStepIndex = 0;
        Tick(test->box, false);
    }
}

void TFrame_HlpDsk::ShowMaintenanceResult(int code, int status, int image) {
    if (status == StatusActive) {
        MaintenancePage->SetStartButton(false);
    }
    if (code == CodeStop) {
        host_.LogLine("<-- INBCHK_STOPP");
        MaintenancePage->SetTestModeLed(false);
    } else if (code == CodeStart) {
        host_.LogLine("<-- INBCHK_START");
        MaintenancePage->SetTestModeLed(true);
        // The test itself is requested only after the start has been answered.
        MaintenancePage->SendTestRequest();
    }
    // A test refused by the page keeps its result text.
    if (MaintenancePage->LabelTestErg->text() != MaintenancePage->ResultTexts[5]) {
        SetLed(MaintenancePage->ImageErg, image);
        MaintenancePage->LabelTestErg->setText(MaintenancePage->ResultText(status));
    }
    if (IsFinalForPage(status)) {
        MaintenancePage->SetStartButton(true);
    }
}

// Stops the run on request; TimerKeyChangeTimer uses it as well. The buttons are released at once,
// while the summary waits for the answer to the stop request.
void TFrame_HlpDsk::ButtonInBEndeClick() {
    TestStoppedByUser = true;
    // Unticks the tests before the stop goes out, so that an answer still on its way finds no
    // further test to send.
    EnableCommissioningControls(false);
    ResetKeyLed();
    TimerKeyChange->Disable();
    EnableCommissioningButtons(true);
    SendCommissioningRequest(CodeStop);
}

void TFrame_HlpDsk::ButtonInbAbbClick() {
    TestStoppedByUser = true;
    // A disabled start button is the sign of a run in progress; only then is there something to
    // stop.
    if (DestinationsForCommissioning && !Component("ButtonInBStart")->isEnabled()) {
        SendCommissioningRequest(CodeStop);
    }
    ResetKeyLed();
    // Cleared after the stop request, so that its answer is ignored once the panel is closed.
    DestinationsForCommissioning = false;
    Component("PanelInbetrieb")->hide();
    Component("ButtonDebug")->show();
    TimerKeyChange->Disable();
    EnableCommissioningButtons(true);
    ApplySystemCheckRule();
}

void TFrame_HlpDsk::EnableCommissioningControls(bool tick) {
    for (const char* name : TickedTogether) {
        Tick(name, tick);
    }
    // The key box is left alone when hidden or disabled, so a key change that is not offered
    // cannot be ticked here.
    if (QWidget* key = Component("ChBoxKey"); !key->isHidden() && key->isEnabled()) {
        Tick("ChBoxKey", tick);
    }
    TickDestinationOptions(DestinationOptions[0], DestinationOptions[1], "CBoxInbZ1R", tick);
    // The caption names the next action, not the present state, and ButtonInbAlleClick reads it to
    // decide.
    Get<QPushButton>("ButtonInbAlle")->setText(tick ? Texts.ButtonTxtAlleAus : Texts.ButtonTxtAlleEin);
    static constexpr int Types[] = {2, 3, 5, 7, 9};
    // Only enables the button, for these types and with the setting on; in other cases its state
    // is untouched.
    if (host_.HelpdeskCheckSetting() != 0 && std::ranges::find(Types, DeviceConfigType) != std::end(Types)) {
        Component("ButtonSysCheck")->setEnabled(true);
    }
}

// Switches between idle (true) and running (false). Start and end button are opposites, and
// ButtonInbAbbClick relies on this to recognise a run.
void TFrame_HlpDsk::EnableCommissioningButtons(bool ready) {
    // Where the key test is not offered, the box keeps its state instead of being enabled along
    // with the others.
    if (DeviceVariant > 1 && KeyTestAllowed) {
        Component("ChBoxKey")->setEnabled(ready);
    }
    for (const char* name : TickedTogether) {
        Component(name)->setEnabled(ready);
    }
    Component("ButtonSysCheck")->setEnabled(ready);
    Component("ButtonInBStart")->setEnabled(ready);
    Component("ButtonInBEnde")->setEnabled(!ready);
    EnableDestinationControls("CBoxInbZiel1", DestinationOptions[0], DestinationOptions[1], "CBoxInbZ1R",
                              ready);
    Component("ButtonInbAlle")->setEnabled(ready);
}

void TFrame_HlpDsk::ButtonInbAlleClick() {
    // Each caption other than the one for switching off counts as a request to tick everything.
    EnableCommissioningControls(Get<QPushButton>("ButtonInbAlle")->text() != Texts.ButtonTxtAlleAus);
}

void TFrame_HlpDsk::ChBoxInBZieleClick() {
    // Acts only on ticking. Should unticking the other box call its handler, that one finds its
    // box empty and does nothing, so the two cannot call each other endlessly.
    if (Ticked(DestinationOptions[0])) {
        CBoxInbZiel1Change();
        Tick(DestinationOptions[1], false);
    }
}

void TFrame_HlpDsk::ChBoxInBAlleZieleClick() {
    if (Ticked(DestinationOptions[1])) {
        CBoxInbZiel1Change();
        Tick(DestinationOptions[0], false);
    }
}

void TFrame_HlpDsk::CBoxInbZiel1Change() {
    // Ticks the call numbers for the destination now selected, so a choice made by hand has to
    // come after the change of destination.
    TickCallNumbers("CBoxInbZiel1", "CBoxInbZ1R");
}
