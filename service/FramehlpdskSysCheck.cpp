// The system check panel, and what both check panels share: the kept service password, the result
// statuses, the errors and summary of a run, the destination boxes and the help buttons.
#include "service/Framehlpdsk.h"

#include "common/LanguageTexts.h"
#include "platform/dialogs/Dialogs.h"
#include "service/Hlpdskwartung.h"
#include "service/ServiceViewHost.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Edit.h"
#include "widgets/TextChecks.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

constexpr int ActionProtectedFunction = 5;
constexpr int ActionDestinationQuery = 17;
constexpr int GroupSystemCheck = 7;
constexpr int CodeStop = 0;
constexpr int CodeManualPing = 21;
constexpr int CodePingDestination = 26;
constexpr int StatusNotAvailable = 0;
constexpr int StatusActive = 1;
constexpr int StatusOk = 3;
constexpr int StatusError = 4;
constexpr int LedGrey = 1;
constexpr int PingTimeout = -1;
constexpr int MaxPingLength = 1472;
constexpr int DefaultPingLength = 32;
constexpr int AddressFieldLength = 3;
constexpr int PingLengthFieldLength = 4;
constexpr int CallNumbers = 4;
// Firmware above this shows the system check in place of the commissioning panel.
constexpr int LastCommissioningPanelFirmware = 549;

// The slots of MessageTexts the summary reads.
enum MessageSlot { MsgNoError = 0, MsgErrorCnt = 1, MsgErrorZiel = 2, MsgCheckStopUser = 5 };

// Ties a tick box on the panel to its LED, its optional ping time label and its test code. The
// same code goes out in the request and comes back in the result, where ShowSystemCheckResult uses
// it to find the row again.
struct BasicTest {
    const char* box;
    const char* led;
    const char* pingLabel; // none for the tests without a ping time
    int code;
};
// In run order, which is not the order of the boxes on the panel.
constexpr BasicTest BasicTests[] = {
    {"ChBoxIpLink", "ImageIpLink", nullptr, 16},
    {"ChBoxIpDhcp", "ImageIpDhcp", nullptr, 17},
    {"ChBoxIpAdrKonf", "ImageIpKonf", nullptr, 18},
    {"ChBoxIpGateWay", "ImageIpGateWay", "LPingGateway", 23},
    {"ChBoxIpDns", "ImageIpDns", "LPingDns", 24},
    {"ChBoxIpNtp", "ImageIpNTP", "LPingNtp", 25},
    {"ChBoxIpPingArd", "ImageIpPingArd", "LPingManu", CodeManualPing},
};

// Index 0 is the single destination option and index 1 is all destinations. The helpers take them
// as separate arguments in that order, so swapping the entries would swap their meaning.
constexpr const char* DestinationOptions[] = {"ChBoxPingIPZiel", "ChBoxPingAlleZiele"};

// The language keys of the help buttons Button0 to Button17.
constexpr const char* HelpKeys[] = {
    "HelpKeyZiele",  "HelpRoutine",  "HelpWeg1",   "HelpWeg2",       "HelpNetz",       "HelpBatt",
    "HelpZum",       "HelpInBZiele", "HelpIpLink", "HelpIpDhcp",     "HelpIpKonflikt", "HelpIpPingArd",
    "HelpIpGateWay", "HelpIpDns",    "HelpIpNtp",  "HelpPingIPZiel", "HelpZieleTest",  "Help2Weg",
};

// The ping time of a result: milliseconds from 1 on, "Timeout" for -1, else nothing.
QString PingTimeText(std::span<const std::uint8_t> record) {
    // The ping time sits in bytes 3 and 4, so a shorter record has none and gives an empty text.
    if (record.size() < 5) {
        return {};
    }
    // Low byte first, then read as a signed 16-bit value: 0x2C 0x01 gives 300, and 0xFF 0xFF gives
    // -1, the timeout. Without the narrowing cast the latter would be 65535 and show up as a time.
    const auto time = static_cast<std::int16_t>(record[3] | record[4] << 8);
    if (time >= 1) {
        return QString::number(time);
    }
    return time == PingTimeout ? QString("Timeout") : QString();
}

} // namespace

// Turns the status byte of a result into the image number for SetLed. A status outside the four
// known ones falls back to the grey image.
int TFrame_HlpDsk::CheckStatusImage(int status) {
    switch (status) {
    case StatusNotAvailable:
        return 5;
    case StatusActive:
        return 4;
    case StatusOk:
        return 2;
    case StatusError:
        return 3;
    default:
        return LedGrey;
    }
}

// Wires the controls of both check panels by their object names, so renaming a control in the form
// means changing it here too.
void TFrame_HlpDsk::ConnectCheckPanels() {
    const std::pair<const char*, void (TFrame_HlpDsk::*)()> buttons[] = {
        {"ButtonTestStart", &TFrame_HlpDsk::ButtonTestStartClick},
        {"ButtonTestEnde", &TFrame_HlpDsk::ButtonTestEndeClick},
        {"ButtonSchliessen", &TFrame_HlpDsk::ButtonSchliessenClick},
        {"ButtonBackHelpdesk", &TFrame_HlpDsk::ButtonBackHelpdeskClick},
        {"ButtonAlle", &TFrame_HlpDsk::ButtonAlleClick},
        {"ButtonSysCheck", &TFrame_HlpDsk::ButtonSysCheckClick},
        {"ButtonInBStart", &TFrame_HlpDsk::ButtonInBStartClick},
        {"ButtonInBEnde", &TFrame_HlpDsk::ButtonInBEndeClick},
        {"ButtonInbAbb", &TFrame_HlpDsk::ButtonInbAbbClick},
        {"ButtonInbAlle", &TFrame_HlpDsk::ButtonInbAlleClick},
        {"ButtonAsInBTest", &TFrame_HlpDsk::ButtonAsInBTestClick},
        {"ButtonASKeyChange", &TFrame_HlpDsk::ButtonASKeyChangeClick},
    };
    for (const auto& entry : buttons) {
        // The handler is copied so that the lambda holds its own value. The table is local to this
        // method and is gone by the time a button is clicked.
        const auto handler = entry.second;
        connect(Get<QPushButton>(entry.first), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    }
    for (std::size_t i = 0; i < std::size(HelpKeys); ++i) {
        auto* button = Get<QPushButton>("Button" + QString::number(i));
        // The 18 help buttons share one slot. The button itself is passed on because Button1Click
        // derives the help text from the number in its name.
        connect(button, &QPushButton::clicked, this, [this, button] { Button1Click(button); });
    }
    const std::pair<const char*, void (TFrame_HlpDsk::*)()> boxes[] = {
        {"ChBoxPingIPZiel", &TFrame_HlpDsk::ChBoxPingIPZielClick},
        {"ChBoxPingAlleZiele", &TFrame_HlpDsk::ChBoxPingAlleZieleClick},
        {"ChBoxInBZiele", &TFrame_HlpDsk::ChBoxInBZieleClick},
        {"ChBoxInBAlleZiele", &TFrame_HlpDsk::ChBoxInBAlleZieleClick},
    };
    for (const auto& entry : boxes) {
        const auto handler = entry.second;
        Get<CheckBox>(entry.first)->OnClick = [this, handler](QWidget*) { (this->*handler)(); };
    }
    Get<ComboBox>("CBoxZiel1")->OnChange = [this](QWidget*) { CBoxZiel1Change(); };
    Get<ComboBox>("CBoxInbZiel1")->OnChange = [this](QWidget*) { CBoxInbZiel1Change(); };

    // The default length is set before OnChange is attached, so EditPingLenChange first runs on a
    // later change.
    auto* pingLength = Get<Edit>("EditPingLen");
    pingLength->setMaxLength(PingLengthFieldLength);
    pingLength->setText(QString::number(DefaultPingLength));
    pingLength->OnChange = [this](QWidget*) { EditPingLenChange(); };
    std::vector<QWidget*> filtered = {pingLength};
    for (int i = 1; i <= 4; ++i) {
        auto* field = Get<Edit>("EditManuIP" + QString::number(i));
        field->setMaxLength(AddressFieldLength);
        filtered.push_back(field);
    }
    for (QWidget* field : filtered) {
        // The ping length and the four address fields share one key filter, although it is named
        // after the first address field.
        ControlEvents::Of(field).OnKeyPress = [this](QWidget*, QChar& key) { EditManuIP1KeyPress(key); };
    }
}

// The service password rule.
bool TFrame_HlpDsk::SendWithServicePassword(int group, int dialogCode, int directCode, const QString& text1,
                                            const QString& text2) {
    // The user is asked just when no password is kept and none was confirmed before. After a
    // confirmed entry the method returns true without sending anything itself, since the group,
    // dialogCode and both texts were handed to the dialog. ServicePasswordEntered stops an empty
    // but confirmed password from bringing the question up again. False means the user cancelled,
    // and callers must then not switch to the running state.
    if (ServicePassword.isEmpty() && !ServicePasswordEntered) {
        const ServiceViewHost::PasswordEntry entry =
            host_.AskServicePassword(this, group, dialogCode, text1, text2);
        ServicePassword = TextChecks::ScrambleText(entry.Password);
        if (entry.Cancelled) {
            return false;
        }
        ServicePasswordEntered = true;
        return true;
    }
    SendCheckRequest(group, directCode, text1, text2);
    return true;
}

// The kept password goes out as the first of the five texts, with the caller's texts after it.
// Nothing is asked here, so the first request of a run goes through SendWithServicePassword and
// the later ones come straight here.
void TFrame_HlpDsk::SendCheckRequest(int group, int code, const QString& text2, const QString& text3,
                                     const QString& text4) {
    host_.SessionCommand(ActionProtectedFunction, group, code, {ServicePassword, text2, text3, text4, {}});
}

// The three belong together: TestErrorTextCount is the next free slot, and RunSummary takes an
// empty slot 0 to mean that no destination failed.
void TFrame_HlpDsk::ClearTestErrors() {
    TestErrorTexts.fill({});
    TestErrorTextCount = 0;
    TestErrorCount = 0;
}

// More error answers than slots are counted, not stored.
void TFrame_HlpDsk::CountTestError(bool destinationTest, const QString& destinationName) {
    ++TestErrorCount;
    // Basic tests add to the count but leave no text. TestStepIndex is zero-based, so a failure at
    // index 1 is listed as "Nr:2" behind the destination name.
    if (destinationTest && TestErrorTextCount < TestErrorSlots) {
        TestErrorTexts[TestErrorTextCount++] =
            destinationName + " --> Nr:" + QString::number(TestStepIndex + 1);
    }
}

// Builds the lines for the message window. A stop by the user takes precedence over errors already
// counted.
QStringList TFrame_HlpDsk::RunSummary() const {
    if (TestStoppedByUser) {
        return {MessageTexts[MsgCheckStopUser]};
    }
    if (TestErrorCount <= 0) {
        return {MessageTexts[MsgNoError]};
    }
    // Slots fill from 0 upwards, so slot 0 alone tells whether a destination failed. Two failed
    // basic tests give just the headline and the blank line; a failed destination extends the
    // headline and adds its text below.
    QStringList lines = {TestErrorTexts[0].isEmpty()
                             ? MessageTexts[MsgErrorCnt]
                             : MessageTexts[MsgErrorCnt] + " " + MessageTexts[MsgErrorZiel],
                         QString()};
    for (const QString& text : TestErrorTexts) {
        if (!text.isEmpty()) {
            lines << text;
        }
    }
    return lines;
}

// ActiveTestLed is set while the latest result reports a running test, so without one there is
// nothing to reset.
void TFrame_HlpDsk::ResetKeyLed() {
    if (ActiveTestLed) {
        SetLed(ActiveTestLed, LedGrey);
    }
}

bool TFrame_HlpDsk::Ticked(const char* name) const {
    return Get<QCheckBox>(name)->isChecked();
}

void TFrame_HlpDsk::Tick(const char* name, bool tick) {
    Get<QCheckBox>(name)->setChecked(tick);
}

// Relies on the combo entries having the same order as DestinationList. Gives nullptr when nothing
// is selected (index -1) or the index lies past the list. The pointer leads into the list, so use
// it before the list is changed.
const TFrame_HlpDsk::Destination* TFrame_HlpDsk::SelectedDestination(const char* comboName) const {
    const int index = Get<ComboBox>(comboName)->currentIndex();
    return index >= 0 && index < static_cast<int>(DestinationList.size()) ? &DestinationList[index] : nullptr;
}

// Ticks the boxes 1 to 4 for which the selected destination has a call number in Texts[1] to
// Texts[4], and unticks the others. Without a selection all four are unticked.
void TFrame_HlpDsk::TickCallNumbers(const char* comboName, const char* boxPrefix) {
    const Destination* destination = SelectedDestination(comboName);
    const bool comboEnabled = Component(comboName)->isEnabled();
    for (int k = 1; k <= CallNumbers; ++k) {
        const bool has = destination && !destination->Texts[k].isEmpty();
        auto* box = Get<QCheckBox>(boxPrefix + QString::number(k));
        // During a run the combo is disabled, and the boxes must then stay locked while
        // AdvanceDestination still needs their ticks renewed. So the enabled state is touched just
        // when the combo is enabled.
        if (comboEnabled) {
            box->setEnabled(has);
        }
        box->setChecked(has);
    }
}

// Returns a zero-based index although the box names count from 1: if box 3 is the first ticked,
// the result is 2. With none ticked it is -1.
int TFrame_HlpDsk::FirstTickedCallNumber(const char* boxPrefix) const {
    for (int i = 0; i < CallNumbers; ++i) {
        if (Get<QCheckBox>(boxPrefix + QString::number(i + 1))->isChecked()) {
            return i;
        }
    }
    return -1;
}

void TFrame_HlpDsk::TickDestinationOptions(const char* single, const char* all, const char* boxPrefix,
                                           bool tick) {
    // An empty name in the first entry means there are no destinations, so the options are then
    // unticked even when ticking was asked for. The list needs at least one entry when tick is
    // true, because index 0 is read directly.
    const bool on = tick && !DestinationList[0].Texts[0].isEmpty();
    Tick(single, on);
    Tick(all, on);
    for (int k = 1; k <= CallNumbers; ++k) {
        auto* box = Get<QCheckBox>(boxPrefix + QString::number(k));
        // Disabled boxes keep their state. That spares call numbers the destination lacks, and
        // during a run it leaves the locked boxes as they are.
        if (box->isEnabled()) {
            box->setChecked(on);
        }
    }
}

// Switches the controls the selected destination has data for and leaves the rest alone. Boxes
// without a call number therefore stay disabled when a run ends, and without a selection nothing
// changes.
void TFrame_HlpDsk::EnableDestinationControls(const char* comboName, const char* single, const char* all,
                                              const char* boxPrefix, bool enable) {
    const Destination* destination = SelectedDestination(comboName);
    if (!destination) {
        return;
    }
    if (!destination->Texts[0].isEmpty()) {
        for (const char* name : {comboName, all, single}) {
            Component(name)->setEnabled(enable);
        }
    }
    for (int k = 1; k <= CallNumbers; ++k) {
        if (!destination->Texts[k].isEmpty()) {
            Component(boxPrefix + QString::number(k))->setEnabled(enable);
        }
    }
}

// Called after a call number was finished and unticked. It does nothing while another one is still
// ticked. With three destinations and all ticked, finishing index 1 moves the combo to index 2 and
// ticks its numbers; finishing index 2 unticks the all option, which ends the destination tests.
void TFrame_HlpDsk::AdvanceDestination(const char* comboName, const char* single, const char* all,
                                       const char* boxPrefix, const char* ledPrefix, const char* pingPrefix) {
    if (Ticked(all) && FirstTickedCallNumber(boxPrefix) < 0) {
        auto* combo = Get<ComboBox>(comboName);
        if (combo->currentIndex() < combo->count() - 1) {
            for (int k = 1; k <= CallNumbers; ++k) {
                SetLed(Get<QLabel>(ledPrefix + QString::number(k)), LedGrey);
                if (pingPrefix) {
                    Get<QLabel>(pingPrefix + QString::number(k))->clear();
                }
            }
            combo->setCurrentIndex(combo->currentIndex() + 1);
            TickCallNumbers(comboName, boxPrefix);
        } else {
            Tick(all, false);
        }
    }
    // Checked after the move above. If both options are ticked, the freshly ticked numbers of the
    // next destination keep the single option alive until the last destination is done.
    if (Ticked(single) && FirstTickedCallNumber(boxPrefix) < 0) {
        Tick(single, false);
    }
}

// This only ever enables the button; when the setting or the type does not match, its state stays
// as it was.
void TFrame_HlpDsk::ApplySystemCheckRule() {
    static constexpr int Types[] = {2, 3, 5, 7, 8, 9};
    if (host_.HelpdeskCheckSetting() != 0 && std::ranges::find(Types, DeviceConfigType) != std::end(Types)) {
        Component("ButtonSysCheck")->setEnabled(true);
    }
}

void TFrame_HlpDsk::ButtonSysCheckClick() {
    // The backup has to be taken before the texts are wiped below, since ButtonSchliessenClick
    // restores the list from it.
    DestinationListBackup = DestinationList;
    if (!SystemCheckPanelShown()) {
        // The texts are emptied but the entries stay, so index 0 remains readable for
        // TickDestinationOptions. As long as the first name is empty, that method leaves the
        // destination options unticked.
        for (Destination& destination : DestinationList) {
            destination.Texts.fill({});
        }
        Get<ComboBox>("CBoxZiel1")->clear();
        host_.SessionCommand(ActionDestinationQuery, 0, 0, {{}, {}, {}, {}, {}});
    }
    // Shown after the branch above, which depends on the panel not being visible yet.
    Component("PanelSysCheck")->show();
    EnableSystemCheckControls(true);
}

// Checks the input, then sends the first ticked test. The rest of the run is driven by the
// results: ShowSystemCheckResult unticks the finished test and asks NextSystemCheckTest for the
// next.
void TFrame_HlpDsk::ButtonTestStartClick() {
    TestStoppedByUser = false;
    if (host_.DataPanel()->isHidden()) {
        return;
    }
    const bool manualPing = Ticked("ChBoxIpPingArd");
    const bool destinationPing = Ticked("ChBoxPingIPZiel") || Ticked("ChBoxPingAlleZiele");
    const bool anyBasic =
        std::ranges::any_of(BasicTests, [this](const BasicTest& t) { return Ticked(t.box); });
    if (!anyBasic && !destinationPing) {
        EnableSystemCheckButtons(true);
        return;
    }
    const QString address = ManualAddress();
    if (address == "0.0.0.0" || address == "255.255.255.255") {
        Dialogs::ShowMessage(host_.GeneralText("MsgSonderIPAdrError"));
        return;
    }
    // Checked just for a manual ping, so address fields left empty do not block the other tests.
    if (manualPing && !TextChecks::ParseIpAddress(address + ":0", true)) {
        Dialogs::ShowMessage(host_.GeneralText("MsgIPAdrError"));
        return;
    }
    QString textB = manualPing ? Get<Edit>("EditPingLen")->text() : QString();
    // A run over all destinations starts at the first one. This must happen before the selected
    // destination is read below.
    if (Ticked("ChBoxPingAlleZiele")) {
        Get<ComboBox>("CBoxZiel1")->setCurrentIndex(0);
    }
    ResetSystemCheckImages();
    QString textA = manualPing ? address : QString();
    // The two texts accompany the first request. A manual ping puts in its address and length;
    // otherwise a ticked destination supplies Texts[5] and the zero-based index of its first
    // ticked call number. Later requests get their texts in NextSystemCheckTest.
    if (!manualPing && destinationPing) {
        const Destination* destination = SelectedDestination("CBoxZiel1");
        textA = destination ? destination->Texts[5] : QString();
        if (const int index = FirstTickedCallNumber("CBoxZ1R"); index >= 0) {
            TestStepIndex = index;
            textB = QString::number(index);
        }
    }
    TestEventKind = 0;
    ClearTestErrors();
    // With count 0 the next test is looked up but not sent, because the first request has to pass
    // the password question.
    const int code = NextSystemCheckTest(0);
    if (code == 0) {
        // Only destination tests without a call number to ping: nothing to send.
        EnableSystemCheckButtons(true);
        return;
    }
    // The buttons switch to the running state just when the password was not cancelled; otherwise
    // the panel stays ready for another start.
    if (SendWithServicePassword(GroupSystemCheck, code, code, textA, textB)) {
        EnableSystemCheckButtons(false);
    }
}

// Joins the fields as typed, without checking them; four empty fields give "...".
QString TFrame_HlpDsk::ManualAddress() const {
    QStringList octets;
    for (int i = 1; i <= 4; ++i) {
        octets << Get<Edit>("EditManuIP" + QString::number(i))->text();
    }
    return octets.join('.');
}

// The ticks are the work list: the first ticked test in run order is next. With count 0 its code
// is returned and nothing is sent. With count above 0 it is sent and 0 is returned, and if nothing
// is left the run is closed. With ChBoxIpLink and ChBoxIpDns ticked, the start gets 16; once that
// box is unticked, the next call sends 24, and the one after it ends the run.
int TFrame_HlpDsk::NextSystemCheckTest(int count) {
    const QString address = ManualAddress();
    for (const BasicTest& test : BasicTests) {
        if (Ticked(test.box)) {
            if (count > 0) {
                SendCheckRequest(GroupSystemCheck, test.code, address, Get<Edit>("EditPingLen")->text());
                return 0;
            }
            return test.code;
        }
    }
    // Destinations come after all basic tests, one call number per request.
    if (Ticked("ChBoxPingIPZiel") || Ticked("ChBoxPingAlleZiele")) {
        const Destination* destination = SelectedDestination("CBoxZiel1");
        const int index = FirstTickedCallNumber("CBoxZ1R");
        if (destination && index >= 0) {
            if (count <= 0) {
                return CodePingDestination;
            }
            // Must be set for the request, because ShowSystemCheckResult picks the LED and ping
            // label of a destination result from this index.
            TestStepIndex = index;
            SendCheckRequest(GroupSystemCheck, CodePingDestination, destination->Texts[5],
                             QString::number(index));
            return 0;
        }
    }
    // A mere lookup must not end a run or open the summary.
    if (count <= 0) {
        return 0;
    }
    EnableSystemCheckButtons(true);
    Get<QPushButton>("ButtonAlle")->setText(Texts.ButtonTxtAlleEin);
    // Needs the combo enabled by the call above. It then ticks the call numbers again and also
    // sets which boxes are enabled, as the selection may have moved on during the run.
    CBoxZiel1Change();
    // If the panel was closed during the run, its last result ends the run without a summary.
    if (SystemCheckPanelShown()) {
        OpenMessageWindow(RunSummary());
    }
    return 0;
}

// Handles one result record: the test code in byte 1, the status in byte 2 and, where present, the
// ping time in bytes 3 and 4. Records under three bytes are ignored.
void TFrame_HlpDsk::ShowSystemCheckResult(std::span<const std::uint8_t> record) {
    if (record.size() < 3) {
        return;
    }
    const int code = record[1];
    const int status = record[2];
    // Cleared for every usable result and set again below if the test is still running, so a
    // finished LED is not turned grey by ResetKeyLed.
    ActiveTestLed = nullptr;
    const int image = CheckStatusImage(status);
    // Any status but the active one finishes the test, including "not available" and unknown
    // values, so the run moves on.
    const bool finished = status != StatusActive;
    if (status == StatusError) {
        // The name is read before AdvanceDestination can move the combo to the next destination.
        CountTestError(code == CodePingDestination, Get<ComboBox>("CBoxZiel1")->currentText());
    }
    // With a maintenance page set, the result is shown there and the method returns, so the
    // panel's ticks and the order of its run are not touched.
    if (MaintenancePage) {
        SetLed(MaintenancePage->ImageErg, image);
        if (status == StatusNotAvailable || status == StatusOk || status == StatusError) {
            MaintenancePage->SetStartButton(true);
        }
        return;
    }
    const QString pingTime = PingTimeText(record);
    if (code == CodePingDestination) {
        // The clamp keeps the control name within 1 to 4: index 2 leads to ImageZiel1R3, LPingR3
        // and CBoxZ1R3.
        const QString number = QString::number(std::clamp(TestStepIndex, 0, CallNumbers - 1) + 1);
        auto* led = Get<QLabel>("ImageZiel1R" + number);
        SetLed(led, image);
        Get<QLabel>("LPingR" + number)->setText(pingTime);
        if (finished) {
            // Unticked first, because AdvanceDestination moves on only when no call number is
            // ticked.
            Tick(qPrintable("CBoxZ1R" + number), false);
            AdvanceDestination("CBoxZiel1", DestinationOptions[0], DestinationOptions[1], "CBoxZ1R",
                               "ImageZiel1R", "LPingR");
        } else {
            ActiveTestLed = led;
        }
    } else if (const auto* test =
                   std::ranges::find_if(BasicTests, [code](const BasicTest& t) { return t.code == code; });
               test != std::end(BasicTests)) {
        auto* led = Get<QLabel>(test->led);
        SetLed(led, image);
        if (test->pingLabel) {
            Get<QLabel>(test->pingLabel)->setText(pingTime);
        }
        if (finished) {
            Tick(test->box, false);
        } else {
            ActiveTestLed = led;
        }
    }
    // Comes after the unticking above; otherwise the same test would be found and sent again.
    if (finished) {
        NextSystemCheckTest(1);
    }
}

// Unticks the tests and both destination options, then sends the stop code. The next finished
// result finds nothing left to send, so NextSystemCheckTest releases the buttons and shows the
// stop message, for which TestStoppedByUser is set here.
void TFrame_HlpDsk::ButtonTestEndeClick() {
    TestStoppedByUser = true;
    EnableSystemCheckControls(false);
    ResetKeyLed();
    SendCheckRequest(GroupSystemCheck, CodeStop);
}

void TFrame_HlpDsk::ButtonSchliessenClick() {
    TestStoppedByUser = true;
    DestinationList = DestinationListBackup;
    // A disabled start button means a run is going on, and just then a stop is sent. This has to
    // be asked before EnableSystemCheckButtons enables the button again below.
    if (!Component("ButtonTestStart")->isEnabled()) {
        SendCheckRequest(GroupSystemCheck, CodeStop);
    }
    Component("PanelSysCheck")->hide();
    // Disabled first, so that it stays that way unless the call below finds a selected destination
    // with a name and enables it again.
    Component("ChBoxPingIPZiel")->setEnabled(false);
    EnableSystemCheckButtons(true);
    ResetKeyLed();
    // Firmware 550 and up also goes through ButtonInbAbbClick here; 549 and below does not.
    if (FirmwareVersion() > LastCommissioningPanelFirmware) {
        ButtonInbAbbClick();
    }
}

void TFrame_HlpDsk::ButtonBackHelpdeskClick() {
    ButtonSchliessenClick();
    // Called here as well, because up to firmware 549 closing the panel does not do it.
    ButtonInbAbbClick();
}

// Sets ticks, not enabled states. A ticked manual ping is unticked along with the rest when tick
// is false.
void TFrame_HlpDsk::EnableSystemCheckControls(bool tick) {
    for (const BasicTest& test : BasicTests) {
        // Ticking all never ticks the manual ping.
        if (test.code != CodeManualPing || Ticked(test.box)) {
            Tick(test.box, tick);
        }
    }
    TickDestinationOptions(DestinationOptions[0], DestinationOptions[1], "CBoxZ1R", tick);
    // The caption doubles as the state of the button: ButtonAlleClick reads it to decide whether
    // to tick or untick.
    Get<QPushButton>("ButtonAlle")->setText(tick ? Texts.ButtonTxtAlleAus : Texts.ButtonTxtAlleEin);
}

// Ready means no run is going on: the tests can be chosen and started, and the stop button is
// disabled. False reverses this for the length of a run.
void TFrame_HlpDsk::EnableSystemCheckButtons(bool ready) {
    for (const BasicTest& test : BasicTests) {
        Component(test.box)->setEnabled(ready);
    }
    Component("ButtonTestStart")->setEnabled(ready);
    Component("ButtonTestEnde")->setEnabled(!ready);
    EnableDestinationControls("CBoxZiel1", DestinationOptions[0], DestinationOptions[1], "CBoxZ1R", ready);
    Component("ButtonAlle")->setEnabled(ready);
    Component("ButtonBackHelpdesk")->setEnabled(ready);
}

void TFrame_HlpDsk::ButtonAlleClick() {
    EnableSystemCheckControls(Get<QPushButton>("ButtonAlle")->text() != Texts.ButtonTxtAlleAus);
}

// Choosing this option ticks the call numbers of the selected destination again and drops the
// other option, so a click leaves one of the two ticked.
void TFrame_HlpDsk::ChBoxPingIPZielClick() {
    if (Ticked(DestinationOptions[0])) {
        CBoxZiel1Change();
        Tick(DestinationOptions[1], false);
    }
}

void TFrame_HlpDsk::ChBoxPingAlleZieleClick() {
    if (Ticked(DestinationOptions[1])) {
        CBoxZiel1Change();
        Tick(DestinationOptions[0], false);
    }
}

void TFrame_HlpDsk::CBoxZiel1Change() {
    TickCallNumbers("CBoxZiel1", "CBoxZ1R");
}

// A negative length is not a ping length either.
void TFrame_HlpDsk::EditPingLenChange() {
    // Brings the field to a number from 0 to 1472: "2000" becomes 1472, while an empty or
    // unreadable text becomes 32. Leading zeros go too, so "0064" becomes "64".
    auto* field = Get<Edit>("EditPingLen");
    bool ok = false;
    int length = field->text().toInt(&ok);
    if (!ok || length < 0) {
        length = DefaultPingLength;
    }
    const QString text = QString::number(std::min(length, MaxPingLength));
    // Written back just when it differs. The corrected text passes unchanged, so a change event
    // raised by setText cannot go round endlessly.
    if (field->text() != text) {
        field->setText(text);
    }
}

// The key is passed by reference so that the filter can change it before the field uses it.
void TFrame_HlpDsk::EditManuIP1KeyPress(QChar& key) {
    TextChecks::FilterKeyDigits(key);
}

void TFrame_HlpDsk::Button1Click(QPushButton* sender) {
    // The number behind "Button" is the index into HelpKeys: Button12 gives 12 and so
    // HelpIpGateWay. The names must stay within Button0 to Button17, and the table in that order.
    const int index = sender->objectName().mid(int(std::strlen("Button"))).toInt();
    const LanguageTexts texts(LanguageFile().toStdString());
    Dialogs::ShowMessage(QString::fromStdString(texts.Text("HlpDsk", HelpKeys[index], "")));
}
