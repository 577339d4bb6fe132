// The service commands in a service session with the device simulator over loopback TCP: each
// command's request as the simulator receives it, and the trace at its highest level.
#include "common/Scrambler.h"
#include "common/TraceLog.h"
#include "link/Cfgdatenfkt.h"
#include "link/ManualSessionClock.h"
#include "link/forms/Formdatentransfer.h"
#include "link/proto/Geraetebefehle.h"
#include "model/FieldText.h"
#include "service/FormClock.h"
#include "service/Framehlpdsk.h"
#include "shell/FormPwdCheck.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"
#include "tests/link/SessionLoopback.h"
#include "tests/service/ServiceSessionFixture.h"
#include "tests/service/ServiceViewFixture.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/ServiceScript.h"
#include "shell/ImageText.h"
#include "widgets/MaskEdit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace G = Geraetebefehle;
using Bytes = std::vector<std::uint8_t>;

// Three characters long, and the tests count on it: passwordIn cuts three bytes out of a payload,
// and the maintenance-off check expects three zero bytes in the same place.
constexpr const char* DevicePassword = "Qz7";

// The password dialog of a command, answered with the device password.
void ConfirmPassword(TMainForm& form, const QString& mode, const QStringList& texts) {
    // The texts are optional: value() gives an empty string for an index the list does not have.
    // The confirm handler is called directly, so no modal loop is entered here.
    TFormPwd_Check dialog(form, &form, mode, texts.value(0), texts.value(1), texts.value(2));
    dialog.EditPwd->SetText(DevicePassword);
    dialog.ButtonOkClick();
}

// Joins the service view to the simulator and lets a test check a command by the frame that
// arrives. The usual pattern is StartSession, then Received() as a mark, then the control, then
// NextFrame with that mark, so that an older frame of the same kind cannot satisfy the check.
class CommandsSession : public ServiceSessionFixture {
protected:
    void SetUp() override {
        // The hook is static and therefore shared by every test in the process. It is in place
        // before the base set-up runs, and TearDown puts the real dialog back after the base has
        // finished.
        TMainForm::ShowPasswordCheck = ConfirmPassword;
        ServiceSessionFixture::SetUp();
    }
    void PrepareDirectory() override {
        // Level 9 is what the terminal shortcut test needs: it searches the trace for the hex
        // lines of single raw bytes.
        TempDir::WriteFile(dir / "KorvelNG.ini", "[Log]\r\nAktiv=9\r\nWriteDirect=1\r\n");
    }
    void TearDown() override {
        ServiceSessionFixture::TearDown();
        TMainForm::ShowPasswordCheck = TMainForm::RunPasswordCheck;
    }
    // A device holding an IP configuration.
    devsim::DeviceOptions Device(const std::string& script = {}) {
        CreateDocument(9);
        SetFieldText(form->WorkingImage.SystemName, "Geraet");
        SetFieldText(form->WorkingOptionBlock.CustomerRecord.CustomerName, "Geraet");
        form->WorkingOptionBlock.RemoteAccessMode = 1;
        // Copied only after the edits above, so the working and the reference data agree on the
        // names and the remote access mode.
        form->ReferenceImage = form->WorkingImage;
        form->ReferenceOptionBlock = form->WorkingOptionBlock;
        return DeviceHoldingTheDocument(0x0000B009, script);
    }
    // The service session up to the status start's request.
    void StartSession(const std::string& script = {}) {
        // An ASSERT leaves only the function it stands in. That is why this helper checks for a
        // failure after Connect, and why each test asks HasFatalFailure() again after calling it.
        Connect(Device(script));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitProcessingEvents([&] { return Logged("2Q 04"); }, 20000)) << Log();
    }
    std::string Log() const { return TempDir::ReadFile(dir / "requests.log"); }
    // The line break put before both strings ties the match to the beginning of a line, and lets
    // the very first line of the log match as well.
    bool Logged(const std::string& start) const { return ("\n" + Log()).find("\n" + start) != std::string::npos; }
    // The payload of the next frame of that command received after `from` frames.
    std::optional<Bytes> NextFrame(std::size_t from, char group, char command, int firstByte = -1) {
        // Filled by the polling lambda. If the wait runs out it stays empty, so the wait's own
        // result is not needed and callers test the optional instead.
        std::optional<Bytes> found;
        WaitProcessingEvents([&] {
            // A copy of the whole list is taken at each poll and scanned again from the mark, so
            // the earliest matching frame after the mark is the one returned.
            const auto frames = loopback.Device->Received();
            for (std::size_t i = from; i < frames.size(); ++i) {
                const auto& f = frames[i];
                // A negative firstByte accepts any payload, even an empty one. Otherwise the
                // payload must have a first byte, which is compared with the wanted request code.
                if (f.Group == group && f.Command == command &&
                    (firstByte < 0 || (!f.Payload.empty() && f.Payload[0] == firstByte))) {
                    found = f.Payload;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    std::size_t Received() const { return loopback.Device->Received().size(); }
};

// The device answers the status start with its input/output configuration, areas and status.
std::string IoScript() {
    RecordBytes info(96, 0);
    info.Put(1, {1}).Put(77, {2});   // slot 0 a 15-line board
    RecordBytes config(111, 4);
    config.Put(1, {0x03}).Put(33, {0x01}).Put(49, {0x01}).Put(73, {0x03});
    RecordBytes areas(221, 8);
    // One byte holds the areas of two lines: in 0x3A the low half is 10 and the high half is 3,
    // the labels the board test expects for the first and the second line.
    areas.Put(1, {0x3A});
    RecordBytes status(214, 3);
    status.Put(1, {0x01}).Put(33, {0x01});
    std::ostringstream script;
    script << "2Q 03 => 2q" << Hex(info.Bytes) << "\n";
    // The next three entries answer the same request text and differ only in the reply, so their
    // order is what tells configuration, areas and status apart.
    script << "2Q 05 01 => 2q" << Hex(config.Bytes) << "\n";
    script << "2Q 05 01 => 2q" << Hex(areas.Bytes) << "\n";
    script << "2Q 05 01 => 2q" << Hex(status.Bytes) << "\n";
    return script.str();
}

// Gives the scrambled password as unsigned bytes, the form in which it can be compared with a
// slice of a payload.
Bytes Scrambled(const std::string& password) {
    const std::string s = ScrambleBytes(password);
    return Bytes(s.begin(), s.end());
}

} // namespace

// All password functions share one payload layout, which the checks read by index: byte 1 is the
// function, byte 2 the line, area or on/off value, bytes 3 to 5 the scrambled password and byte 34
// text A.
TEST_F(CommandsSession, PasswordFunctionsLinesAreasOutputsAndSimulations) {
    StartSession();
    ASSERT_FALSE(HasFatalFailure());
    TFrame_HlpDsk& frame = *Frame();
    const Bytes password = Scrambled(DevicePassword);
    const auto pwdFunction = [&](std::size_t from) { return NextFrame(from, '2', 'Q', G::HDREQ_PWD_FCT); };
    const auto passwordIn = [&](const Bytes& p) { return Bytes(p.begin() + 3, p.begin() + 3 + 3); };

    // Line block: the line number as code, text A 1, or 0 for an area switching line.
    frame.FirstLine = 16;
    for (const auto& [switching, textA] : {std::pair{false, 1}, std::pair{true, 0}}) {
        frame.AreaSwitchingLineFlags[18] = switching;
        const std::size_t before = Received();
        frame.ButtonBL1Click(frame.LineButtons[2]);
        const auto p = pwdFunction(before);
        ASSERT_TRUE(p);
        EXPECT_EQ((*p)[1], 8);
        EXPECT_EQ((*p)[2], 18);
        EXPECT_EQ((*p)[34], textA);
        EXPECT_EQ(passwordIn(*p), password);
    }
    // Release of an area's switching line; "---" does nothing.
    frame.AreaLineLabels[2]->setText("37");
    std::size_t before = Received();
    // The label counts from one and the request from zero: "37" goes out as 36.
    frame.ButBlockAufh0Click(frame.UnblockButtons[2]);
    auto p = pwdFunction(before);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)[1], 8);
    EXPECT_EQ((*p)[2], 36);
    EXPECT_EQ((*p)[34], 0);
    // Area switch.
    before = Received();
    gui::Click(frame.AreaButtons[5]);
    p = pwdFunction(before);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)[1], 9);
    EXPECT_EQ((*p)[2], 5);

    // Maintenance on asks for the password, off sends at once without one.
    before = Received();
    // The caption carries the state: the handler reads from it whether to switch maintenance on or
    // off, so the test sets the text instead of a flag.
    frame.Get<QPushButton>("ButtonWart")->setText(frame.Texts.ButtonTxtWartEin);
    frame.ButtonWartClick();
    p = pwdFunction(before);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)[1], 3);
    EXPECT_EQ((*p)[2], 1);
    EXPECT_EQ(passwordIn(*p), password);
    // Replaces the answering hook with one that fails the test if it is called at all. The three
    // zero bytes checked below confirm the same from the device's side.
    TMainForm::ShowPasswordCheck = [](TMainForm&, const QString&, const QStringList&) {
        ADD_FAILURE() << "maintenance off asks for no password";
    };
    before = Received();
    frame.Get<QPushButton>("ButtonWart")->setText(frame.Texts.ButtonTxtWartAus);
    frame.ButtonWartClick();
    p = pwdFunction(before);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)[1], 3);
    EXPECT_EQ((*p)[2], 0);
    EXPECT_EQ(passwordIn(*p), Bytes(3, 0));
    // Put back at once, or a password question in a later step would be reported as one from
    // switching maintenance off.
    TMainForm::ShowPasswordCheck = ConfirmPassword;

    // Output toggle: the opposite of the reported state.
    frame.FirstPort = 4;
    for (const auto& [state, asked] : {std::pair{0, 1}, std::pair{1, 0}}) {
        // First port 4 plus button index 2 gives port 6. A reported 0 must lead to the payload {6,
        // 1}, a reported 1 to {6, 0}.
        frame.PortState[6] = static_cast<std::uint8_t>(state);
        before = Received();
        frame.ButtonPort1Click(frame.PortButtons[2]);
        const auto s = NextFrame(before, '2', 'P');
        ASSERT_TRUE(s);
        EXPECT_EQ(*s, (Bytes{6, static_cast<std::uint8_t>(asked)}));
    }

    // Path fault simulation, by the caption the button shows, and the line trigger of a board.
    struct Simulation {
        const char* button;
        bool ending;
        Bytes sent;
    };
    // Byte 2 is 1 to begin a simulation and 0 to end it; byte 3 tells the two path buttons apart.
    const Simulation simulations[] = {
        {"ButtonIsdnStoer", false, {6, 1, 1, 0, 0}},
        {"ButtonIsdnStoer", true, {6, 1, 0, 0, 0}},
        {"Button2WegStoer", false, {6, 1, 1, 1, 0}},
    };
    for (const Simulation& s : simulations) {
        frame.Get<QPushButton>(s.button)->setText(s.ending ? frame.Texts.ButtonTxtEntStoe : frame.Texts.ButtonTxtStoe);
        before = Received();
        if (std::string(s.button) == "ButtonIsdnStoer") {
            frame.ButtonIsdnStoerClick();
        } else {
            frame.Button2WegStoerClick();
        }
        EXPECT_EQ(NextFrame(before, '2', 'Q', G::HDREQ_SIMULATION), s.sent) << s.button;
    }
    QTreeWidget* tree = form->TreeViewHlpdsk;
    // The tree owns the node through its parent item. The 3 in the caption comes back as byte 3 of
    // the payload expected below.
    auto* node = new QTreeWidgetItem(tree->topLevelItem(0), {"(3) " + form->Texts.TreeTexts[30]});
    tree->setCurrentItem(node);
    frame.SelectedNodeKind = 30;
    frame.ButtonSim->setText(frame.Texts.ButtonSimEin);
    // Enabled beforehand so that the last check proves that the click itself disabled the button.
    frame.ButtonSim->setEnabled(true);
    before = Received();
    frame.ButtonSimClick();
    EXPECT_EQ(NextFrame(before, '2', 'Q', G::HDREQ_SIMULATION), (Bytes{6, 2, 1, 3, 0}));
    EXPECT_FALSE(frame.ButtonSim->isEnabled());
}

TEST_F(CommandsSession, HistoryKindsReachTheDevice) {
    StartSession();
    ASSERT_FALSE(HasFatalFailure());
    TFrame_HlpDsk& frame = *Frame();
    // One handler serves all four buttons and tells them apart by the sender it is given; the
    // number is the kind expected in byte 1.
    const std::pair<const char*, int> buttons[] = {{"ButtonHistSystem", 3}, {"ButtonHistEventLine", 8},
                                                   {"ButtonEreignisSp", 13}, {"ButtonHistAll", 12}};
    for (const auto& [name, kind] : buttons) {
        const std::size_t before = Received();
        // Set again in each round, since otherwise only the first button would show that the
        // handler clears it.
        form->TerminalRedirected = true;
        frame.ButtonHistErrorClick(frame.Get<QPushButton>(name));
        EXPECT_FALSE(form->TerminalRedirected) << name;
        const auto history = NextFrame(before, '2', 'Q', G::HDREQ_HISTORY);
        ASSERT_TRUE(history) << name << "\n" << Log();
        EXPECT_EQ((*history)[1], kind) << name;
    }
}

TEST_F(CommandsSession, TerminalShortcutTypesThePasswordThatNoTraceShows) {
    StartSession();
    ASSERT_FALSE(HasFatalFailure());
    TFrame_HlpDsk& frame = *Frame();
    PasswordEntry& entry = form->WorkingImage.PasswordTable[1];
    entry.Right[0] = 1;
    // The table holds the password scrambled, while the text expected on the line below contains
    // it in the clear, so the shortcut has to unscramble it before typing.
    const std::string scrambled = ScrambleBytes(DevicePassword);
    std::copy(scrambled.begin(), scrambled.end(), entry.Password);
    frame.Path1Kind = 3;
    // Marks the end of the raw input so far; the search starts here and cannot match earlier
    // bytes.
    const std::size_t rawBefore = loopback.Device->Raw().size();
    frame.ButtonDetails1WegClick();
    const std::string typed = std::string("L") + DevicePassword + "\rs5\rl";
    ASSERT_TRUE(WaitProcessingEvents([&] { return loopback.Device->Raw().find(typed, rawBefore) != std::string::npos; }))
        << loopback.Device->Raw().substr(rawBefore);

    // The trace at level 9 shows every raw byte but the password's.
    form->LogLine("end of test");
    const std::string trace = TempDir::ReadFile(dir / TraceLog::LogFileName);
    // 4c is the L typed before the password and 73 the s typed after it. Finding both shows that
    // tracing was active on either side of the hidden part.
    EXPECT_NE(trace.find("--> Hex:4c-"), std::string::npos) << "the raw bytes are traced";
    EXPECT_NE(trace.find("--> Hex:73-"), std::string::npos);
    // This works only while the password shares no character with the other raw bytes traced, such
    // as L, s, 5 or l. Keep that in mind when changing DevicePassword.
    for (const char c : std::string(DevicePassword)) {
        char hex[16];
        // Without the cast a negative char would be widened and printed with leading ff digits,
        // and the search would miss it.
        std::snprintf(hex, sizeof hex, "--> Hex:%02x-", static_cast<unsigned char>(c));
        EXPECT_EQ(trace.find(hex), std::string::npos) << hex;
    }
    EXPECT_EQ(trace.find(DevicePassword), std::string::npos);
    // The hidden bytes still leave masked entries, so the trace shows that something was typed but
    // not what.
    EXPECT_NE(trace.find("--> Hex:**-"), std::string::npos);
}

TEST_F(CommandsSession, ClockSendsTheChosenDateWithThePcTime) {
    StartSession();
    ASSERT_FALSE(HasFatalFailure());
    TFrame_HlpDsk& frame = *Frame();
    const std::size_t before = Received();
    // Registered before the click because the click opens the modal dialog and returns only once
    // it is closed.
    gui::WhenModal([](QWidget* dialog) {
        auto* date = gui::Find<QDateTimeEdit>(dialog, "DatePicker");
        date->setDate(QDate(2031, 4, 9));
        gui::Find<QDateTimeEdit>(dialog, "TimePicker")->setTime(QTime(1, 2, 3)); // the timer puts it back
        // Called by hand so that the test need not wait for the real timer to overwrite 01:02:03.
        dynamic_cast<TForm_Clock*>(dialog)->Timer1Timer();
        gui::Click(gui::Find<QPushButton>(dialog, "ButtonClockSend"));
    });
    frame.Get<QPushButton>("ButtonClockSet")->setEnabled(true);
    gui::Click(frame.Get<QPushButton>("ButtonClockSet"));
    const QTime now = QTime::currentTime();
    const auto clockFrame = NextFrame(before, '1', 'D');
    ASSERT_TRUE(clockFrame);
    ASSERT_EQ(clockFrame->size(), 6u);
    // The year travels as two digits, so 2031 is sent as 31, followed by month and day and then
    // hour, minute and second.
    EXPECT_EQ((Bytes{(*clockFrame)[0], (*clockFrame)[1], (*clockFrame)[2]}), (Bytes{31, 4, 9}));
    const QTime sent((*clockFrame)[3], (*clockFrame)[4], (*clockFrame)[5]);
    // The comparison time is taken after the dialog has closed, so a few seconds of difference are
    // allowed.
    EXPECT_LE(std::abs(sent.secsTo(now)), 5) << sent.toString().toStdString();
    // The view shows the new clock.
    const QString shown = frame.Get<QLabel>("LabelTimeWert")->text();
    EXPECT_TRUE(shown.startsWith(" 9 ") && shown.contains(" 2031  ")) << shown.toStdString();
}

TEST_F(CommandsSession, InputsAndOutputsFromTheDeviceShowOnTheBoard) {
    StartSession(IoScript());
    ASSERT_FALSE(HasFatalFailure());
    TFrame_HlpDsk& frame = *Frame();
    // The slots appear in the tree only when the scripted answers have been taken in; selecting a
    // child before that would find none.
    ASSERT_TRUE(WaitProcessingEvents([&] { return frame.IoTreeReady; }, 20000)) << Log();
    QTreeWidget* tree = form->TreeViewHlpdsk;
    ASSERT_GT(tree->topLevelItem(0)->childCount(), 0);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    EXPECT_EQ(frame.LineAreaLabels[0]->text(), "10");
    EXPECT_EQ(frame.LineAreaLabels[1]->text(), "3");
    EXPECT_EQ(ColourOf(frame.LineLedImages[0]), "green");
    EXPECT_EQ(ColourOf(frame.LineLedImages[1]), "red");
    // The third line has no area in the script, and its lamp stays grey beside one green and one
    // red line.
    EXPECT_EQ(ColourOf(frame.LineLedImages[2]), "grey");
    EXPECT_EQ(ColourOf(frame.Get<QLabel>("ImageLEDPort1")), "green");
    EXPECT_TRUE(frame.PortButtons[0]->isEnabled());
    EXPECT_FALSE(frame.PortButtons[1]->isEnabled());
}
