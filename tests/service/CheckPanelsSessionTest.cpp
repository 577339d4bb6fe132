// The system check and the commissioning test in a service session with the device simulator, which
// answers each test from a service script (tests/service/fixtures): the requests as the device gets
// them, the displays, the summaries, the key change and the password dialog.
#include "service/Hlpdskwartung.h"
#include "shell/FormPwdCheck.h"
#include "tests/service/MaintenanceFixture.h"
#include "tests/service/ServiceSessionFixture.h"
#include "tests/service/TestDestinations.h"
#include "tools/devsim/ServiceScript.h"
#include "widgets/MaskEdit.h"

#include <QCheckBox>

namespace {

using namespace servicetest;

constexpr std::uint8_t PasswordFunction = 2; // HDREQ_PWD_FCT
// Offset in the payload, whose first bytes are the function, the group and the code. The password
// field begins at byte 3 and the parameters at byte 34.
constexpr std::size_t ParametersAt = 34;
constexpr std::size_t PasswordAt = 3;

// One password-protected function as the device received it: group, code and its parameter bytes.
struct DeviceRequest {
    // Read from payload byte 1. In these tests 7 goes with the system check, 5 with the
    // commissioning test and 6 with the key change, so equal codes in different groups are
    // different requests.
    int Group;
    int Code;
    std::vector<int> Parameters;
    bool operator==(const DeviceRequest&) const = default;
};

// Prints a request for failure messages: group 7, code 26 with parameters 3 and 0 reads (7, 26, 3
// 0).
std::ostream& operator<<(std::ostream& out, const DeviceRequest& r) {
    out << "(" << r.Group << ", " << r.Code << ",";
    for (int p : r.Parameters) {
        out << " " << p;
    }
    return out << ")";
}

// Runs the panels against the simulator from click to display. A test loads a script, opens a
// panel, arms the password dialog and clicks start; then it processes events until the summary or
// an expected number of requests is there, and compares what the device received.
class CheckPanelsSession : public ServiceSession {
protected:
    void StartWithScript(const std::string& name) {
        DeviceOptions device = DeviceWithConfiguration();
        std::string error;
        auto script = devsim::ServiceScript::Load(
            std::string(KORVEL_SOURCE_DIR) + "/tests/service/fixtures/" + name, error);
        ASSERT_TRUE(script) << error;
        // The script goes into the device options before the session starts, because the options
        // are moved into StartSession and are not available here afterwards.
        device.Script = std::make_shared<const devsim::ServiceScript>(std::move(*script));
        StartSession(std::move(device));
        WaitForServiceStatus();
        // A changed scrambling would otherwise show up much later, as a password that the script
        // does not accept.
        ASSERT_EQ(Global_Fkt::ScrambleText("geheim"), "xzwzvr") << "the scripts hold these password bytes";
        // Drops what was recorded while connecting, so a later look at the dialogs sees just those
        // of the test itself.
        dialogs.Clear();
    }

    // The password-protected functions the device has received; `parameters` bytes of each from
    // the parameter field.
    std::vector<DeviceRequest> Requests(std::size_t parameters = 3) const {
        // Rebuilt on each call from everything received since the session began. The list
        // therefore grows over several runs in one test, and later runs are checked by index or by
        // size.
        std::vector<DeviceRequest> requests;
        for (const auto& frame : loopback.Device->Received()) {
            // The size is tested before the payload is read, so the reads below stay in range:
            // with six parameters a frame needs at least 40 bytes. Shorter frames are left out and
            // do not count as requests.
            if (frame.Group != '2' || frame.Command != 'Q' ||
                frame.Payload.size() < ParametersAt + parameters || frame.Payload[0] != PasswordFunction) {
                continue;
            }
            DeviceRequest request{frame.Payload[1], frame.Payload[2], {}};
            for (std::size_t i = 0; i < parameters; ++i) {
                request.Parameters.push_back(frame.Payload[ParametersAt + i]);
            }
            requests.push_back(request);
        }
        return requests;
    }
    // Built on Requests with its default of three parameters, so the same frames are counted and
    // an index means the same request in both lists.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const DeviceRequest& r : Requests()) {
            codes.push_back(r.Code);
        }
        return codes;
    }
    std::string PasswordBytesOfFirstRequest() const {
        for (const auto& frame : loopback.Device->Received()) {
            if (frame.Group == '2' && frame.Command == 'Q' && !frame.Payload.empty() &&
                frame.Payload[0] == PasswordFunction) {
                // Six bytes fit the passwords used here, since "geheim" scrambles to the six
                // letters "xzwzvr".
                return std::string(frame.Payload.begin() + PasswordAt,
                                   frame.Payload.begin() + PasswordAt + 6);
            }
        }
        // Without a request the result is empty, so a comparison with the expected bytes fails
        // instead of reading a frame that is not there.
        return {};
    }

    // The password dialog gets `password` and OK when it opens.
    void TypePasswordWhenAsked(const QString& password) {
        // Has to be armed before the click that opens the dialog, because a modal dialog keeps
        // control until it is closed. The password is captured by value, as the caller's string
        // may be gone by then.
        gui::WhenModal([this, password](QWidget* modal) {
            auto* dialog = qobject_cast<TFormPwd_Check*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Counted after the type check, so another modal window does not pass for a password
            // dialog.
            ++passwordDialogs;
            dialog->EditPwd->SetText(password);
            dialog->ButtonOkClick();
        });
    }

    // Shows the panel directly instead of going through the tree, fills the destination box and
    // then enables the controls, so the start button can be clicked. An empty list is allowed and
    // leaves a run without destinations.
    void OpenSystemCheck(const std::vector<TestDestination>& destinations) {
        TFrame_HlpDsk& frame = *Frame();
        frame.Get<QWidget>("PanelSysCheck")->show();
        StoreDestinations(frame, "CBoxZiel1", destinations);
        frame.EnableSystemCheckControls(true);
    }
    void OpenCommissioning(const std::vector<TestDestination>& destinations) {
        TFrame_HlpDsk& frame = *Frame();
        frame.Get<QWidget>("PanelInbetrieb")->show();
        StoreDestinations(frame, "CBoxInbZiel1", destinations);
        frame.EnableCommissioningControls(true);
    }
    void Tick(const char* name, bool tick = true) { Frame()->Get<QCheckBox>(name)->setChecked(tick); }
    void TickOnly(std::initializer_list<const char*> ticked, std::initializer_list<const char*> boxes) {
        // Clearing comes first, so a box named in both lists ends up ticked. A box in neither list
        // keeps its state.
        for (const char* box : boxes) {
            Tick(box, false);
        }
        for (const char* box : ticked) {
            Tick(box);
        }
    }
    void Click(const char* name) { gui::Click(Frame()->Get<QPushButton>(name)); }
    bool SummaryShown() const { return !Frame()->MessageWindows.empty(); }
    QStringList SummaryLines() const {
        // Needs a window in the list, so the tests wait for SummaryShown before they ask for the
        // lines.
        return Frame()->MessageWindows.back()->RichEditMsg->toPlainText().split('\n');
    }
    QString Label(const char* name) const { return Frame()->Get<QLabel>(name)->text(); }
    QString Colour(const char* name) const { return ColourOf(Frame()->Get<QLabel>(name)); }

    int passwordDialogs = 0;
};

const std::initializer_list<const char*> BasicTests = {"ChBoxIpLink",    "ChBoxIpDhcp", "ChBoxIpAdrKonf",
                                                       "ChBoxIpGateWay", "ChBoxIpDns",  "ChBoxIpNtp"};
const std::initializer_list<const char*> CommissioningTests = {
    "ChBoxKey",  "ChBoxRoutine", "ChBoxWeg1",     "ChBoxWeg2",        "ChBoxNetz",
    "ChBoxBatt", "ChBoxZum",     "ChBoxInBZiele", "ChBoxInBAlleZiele"};

TEST_F(CheckPanelsSession, SystemCheckSendsTheTestsInRunOrderThenThePingsAndSumsUp) {
    StartWithScript("system-check.script");
    OpenSystemCheck({{"Wache", {"0301", "0302", "", ""}, "3"}});
    Tick("ChBoxIpPingArd");
    Tick("ChBoxPingIPZiel");
    const QStringList address = {"192", "168", "1", "10"};
    // The address fields are numbered from 1, the list from 0.
    for (int i = 0; i < 4; ++i) {
        Frame()->Get<QLineEdit>(QString("EditManuIP%1").arg(i + 1))->setText(address[i]);
    }
    Frame()->Get<QLineEdit>("EditPingLen")->setText("1500");
    TypePasswordWhenAsked("geheim");
    Click("ButtonTestStart");
    ASSERT_TRUE(WaitProcessingEvents([&] { return SummaryShown(); })) << ::testing::PrintToString(Requests());

    // The first six codes come from boxes this test did not touch. Code 21 is the ping to the
    // typed address, and 26 follows once for each of the two call numbers; the two empty number
    // fields send nothing.
    EXPECT_EQ(Codes(), (std::vector<int>{16, 17, 18, 23, 24, 25, 21, 26, 26}));
    const std::vector<DeviceRequest> requests = Requests(6);
    // The length follows the four address bytes, low byte first: 1472 is 0x05C0 and arrives as
    // 0xC0, 0x05.
    EXPECT_EQ(requests[6], (DeviceRequest{7, 21, {192, 168, 1, 10, 0xC0, 0x05}})) << "1500 bytes became 1472";
    // 3 is the number stored with the destination, not its place in the list. The second parameter
    // counts its call numbers from 0.
    EXPECT_EQ(requests[7], (DeviceRequest{7, 26, {3, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(requests[8], (DeviceRequest{7, 26, {3, 1, 0, 0, 0, 0}}));
    EXPECT_EQ(PasswordBytesOfFirstRequest(), "xzwzvr");
    EXPECT_EQ(passwordDialogs, 1);

    EXPECT_EQ(Colour("ImageIpLink"), "green");
    EXPECT_EQ(Colour("ImageIpKonf"), "yellow");
    EXPECT_EQ(Label("LPingGateway"), "12");
    EXPECT_EQ(Label("LPingDns"), "Timeout");
    EXPECT_EQ(Label("LPingManu"), "33");
    EXPECT_EQ(Label("LPingR1"), "20");
    EXPECT_EQ(Label("LPingR2"), "Timeout");
    // The second call number timed out. It went out with index 1 and is shown to the user as
    // number 2.
    EXPECT_EQ(SummaryLines(), (QStringList{Msg("HlpDsk", "MsgErrorCnt") + " " + Msg("HlpDsk", "MsgErrorZiel"),
                                           "", "Wache --> Nr:2"}));
    EXPECT_TRUE(
        Frame()->Get<QPushButton>("ButtonTestStart")->isEnabledTo(Frame()->Get<QWidget>("PanelSysCheck")));
    EXPECT_EQ(std::ranges::count(Codes(), 0), 0) << "no stop request at the natural end";
}

TEST_F(CheckPanelsSession, PingAllDestinationsEndsAtTheDestinationWithoutCallNumbers) {
    StartWithScript("system-check.script");
    OpenSystemCheck({{"Wache", {"0301", "0302", "", ""}, "3"},
                     {"Leer", {"", "", "", ""}, "4"},
                     {"Zentrale", {"01", "02", "03", "04"}, "6"}});
    TickOnly({"ChBoxPingAlleZiele"}, BasicTests);
    // Setting the scrambled password together with its flag stands for an earlier entry, so the
    // run starts without a dialog.
    Frame()->ServicePassword = Global_Fkt::ScrambleText("geheim");
    Frame()->ServicePasswordEntered = true;
    Click("ButtonTestStart");
    ASSERT_TRUE(WaitProcessingEvents([&] { return SummaryShown(); })) << ::testing::PrintToString(Requests());
    // The empty destination in the middle ends the run, so the four numbers of the third one are
    // not pinged.
    EXPECT_EQ(Requests(2), (std::vector<DeviceRequest>{{7, 26, {3, 0}}, {7, 26, {3, 1}}}));
    EXPECT_EQ(SummaryLines(), (QStringList{Msg("HlpDsk", "MsgErrorCnt") + " " + Msg("HlpDsk", "MsgErrorZiel"),
                                           "", "Wache --> Nr:2"}));

    // The next run proves that nothing else went out: its first ping follows at once.
    Frame()->MessageWindows.back()->Button1Click();
    EXPECT_EQ(Frame()->Get<ComboBox>("CBoxZiel1")->currentIndex(), 1)
        << "the run ended at the empty destination";
    Frame()->Get<ComboBox>("CBoxZiel1")->setCurrentIndex(0);
    TickOnly({"ChBoxPingIPZiel"}, {"ChBoxPingAlleZiele"});
    // Taken before the click, so this index belongs to the first request of the new run. A ping
    // left over from the first run would land there instead and fail the comparison.
    const std::size_t before = Requests().size();
    Click("ButtonTestStart");
    ASSERT_TRUE(WaitProcessingEvents([&] { return Requests().size() > before; }));
    EXPECT_EQ(Requests(2)[before], (DeviceRequest{7, 26, {3, 0}}));
}

TEST_F(CheckPanelsSession, ARefusedPasswordIsAskedAgainAtTheNextStart) {
    StartWithScript("system-check-refused.script");
    OpenSystemCheck({});
    TypePasswordWhenAsked("falsch");
    Click("ButtonTestStart");
    ASSERT_TRUE(WaitProcessingEvents([&] { return SummaryShown(); })) << ::testing::PrintToString(Requests());
    // The refusal has to clear the kept password, otherwise the next start would send the same one
    // again without asking.
    EXPECT_TRUE(Frame()->ServicePassword.isEmpty());
    EXPECT_TRUE(
        Frame()->Get<QPushButton>("ButtonTestStart")->isEnabledTo(Frame()->Get<QWidget>("PanelSysCheck")));
    Frame()->MessageWindows.back()->Button1Click();

    TypePasswordWhenAsked("geheim");
    Click("ButtonTestStart");
    // One request belongs to the refused run and one to the new start, so the refusal ended the
    // first run after a single test.
    ASSERT_TRUE(WaitProcessingEvents([&] { return Codes().size() == 2; }));
    EXPECT_EQ(passwordDialogs, 2);
}

TEST_F(CheckPanelsSession, CommissioningWithEveryOptionSendsThePartsOrderAndSumsUp) {
    StartWithScript("commissioning.script");
    OpenCommissioning(
        {{"Wache", {"0301", "0302", "", ""}, "3"}, {"Zentrale", {"0401", "0402", "", ""}, "5"}});
    ASSERT_TRUE(Frame()->Get<QCheckBox>("ChBoxInBAlleZiele")->isChecked());
    // With the key test ticked the run would begin with a key change in group 6 and not with the
    // start request.
    Tick("ChBoxKey", false);
    TypePasswordWhenAsked("geheim");
    Click("ButtonInBStart");
    ASSERT_TRUE(WaitProcessingEvents([&] { return SummaryShown(); })) << ::testing::PrintToString(Requests());

    // The complete list has 27 entries: the start, 4 of kind 1, 16 of kinds 2 to 5, one of code
    // 18, 4 for the destinations and the closing stop. It is compared as a whole, so an extra or
    // swapped request fails too.
    std::vector<DeviceRequest> expected = {{5, 1, {0, 0, 0}}};
    for (int step = 0; step < 4; ++step) {
        expected.push_back({5, 17, {1, step, 0}});
    }
    for (int kind = 2; kind <= 5; ++kind) {
        // Each step is sent twice, first with value 0 and then with 255. The second one depends on
        // the first passing, which the next test shows.
        for (const auto& [step, value] :
             std::vector<std::pair<int, int>>{{0, 0}, {0, 255}, {1, 0}, {1, 255}}) {
            expected.push_back({5, 17, {kind, step, value}});
        }
    }
    expected.push_back({5, 18, {0, 0, 0}});
    // These are the numbers stored with the two destinations. Both are tested because the box for
    // all destinations is ticked.
    for (int destination : {3, 5}) {
        expected.push_back({5, 16, {destination, 0, 0}});
        expected.push_back({5, 16, {destination, 1, 0}});
    }
    // Unlike the system check, this run closes with an explicit stop request, code 0.
    expected.push_back({5, 0, {0, 0, 0}});
    EXPECT_EQ(Requests(), expected);
    EXPECT_EQ(PasswordBytesOfFirstRequest(), "xzwzvr");
    EXPECT_EQ(SummaryLines(), QStringList{Msg("HlpDsk", "MsgNoError")});
    EXPECT_EQ(Colour("ImageTestOk"), "grey");
    EXPECT_EQ(Colour("ImageInbZ1Nr2"), "green");
    EXPECT_TRUE(
        Frame()->Get<QPushButton>("ButtonInBStart")->isEnabledTo(Frame()->Get<QWidget>("PanelInbetrieb")));
}

TEST_F(CheckPanelsSession, AnErrorAtTheFaultValueSkipsTheCurrentState) {
    StartWithScript("commissioning-path2-errors.script");
    OpenCommissioning({{"Wache", {"0301", "", "", ""}, "3"}});
    TickOnly({"ChBoxWeg2"}, CommissioningTests);
    TypePasswordWhenAsked("geheim");
    Click("ButtonInBStart");
    ASSERT_TRUE(WaitProcessingEvents([&] { return SummaryShown(); })) << ::testing::PrintToString(Requests());
    // Kind 3 would send four requests without errors. The error on (3, 0, 0) drops (3, 0, 255),
    // the one on (3, 1, 0) drops (3, 1, 255), and the stop still follows.
    EXPECT_EQ(Requests(), (std::vector<DeviceRequest>{
                              {5, 1, {0, 0, 0}}, {5, 17, {3, 0, 0}}, {5, 17, {3, 1, 0}}, {5, 0, {0, 0, 0}}}));
    EXPECT_EQ(SummaryLines(), (QStringList{Msg("HlpDsk", "MsgErrorCnt"), ""}));
}

TEST_F(CheckPanelsSession, AStartAnsweredNotAvailableLeavesThePanelReady) {
    StartWithScript("commissioning-start-refused.script");
    OpenCommissioning({{"Wache", {"0301", "", "", ""}, "3"}});
    Tick("ChBoxKey", false);
    Frame()->ServicePassword = Global_Fkt::ScrambleText("geheim");
    Frame()->ServicePasswordEntered = true;
    Click("ButtonInBStart");
    ASSERT_TRUE(WaitProcessingEvents([&] { return Colour("ImageTestOk") == "yellow"; }));
    EXPECT_TRUE(Frame()->Get<QPushButton>("ButtonInBStart")->isEnabled());
    EXPECT_FALSE(Frame()->Get<QPushButton>("ButtonInBEnde")->isEnabled());
    // A second start follows the first directly: no test went out in between.
    Click("ButtonInBStart");
    ASSERT_TRUE(WaitProcessingEvents([&] { return Codes().size() == 2; }));
    // Two start codes in a row show that the refused start led to neither a test nor a stop
    // request.
    EXPECT_EQ(Codes(), (std::vector<int>{1, 1}));
    EXPECT_FALSE(SummaryShown());
}

TEST_F(CheckPanelsSession, KeyChangeThroughTheDialogThenWithTheKeptPasswordAndItsTimeOut) {
    StartWithScript("commissioning.script");
    TFrame_HlpDsk& frame = *Frame();
    // These fields and the box are set by hand so that the key test can be chosen in this session.
    frame.DeviceVariant = 2;
    frame.KeyTestAllowed = true;
    frame.Get<QWidget>("ChBoxKey")->show();
    frame.Get<QWidget>("ChBoxKey")->setEnabled(true);
    OpenCommissioning({{"Wache", {"0301", "", "", ""}, "3"}});
    TickOnly({"ChBoxKey", "ChBoxZum"}, CommissioningTests);
    TypePasswordWhenAsked("geheim");
    Click("ButtonInBStart");
    ASSERT_TRUE(WaitProcessingEvents([&] { return Codes().size() == 1; }));
    // Asking for no parameters limits the comparison to group and code. Code 0 in group 6 is the
    // key change with a freshly typed password.
    EXPECT_EQ(Requests(0), (std::vector<DeviceRequest>{{6, 0, {}}}));
    EXPECT_TRUE(frame.TimerKeyChange->Enabled());
    EXPECT_EQ(frame.ServicePassword, Global_Fkt::ScrambleText("geheim"));

    // The device reports the key valid: the run goes on with the start, the password kept.
    Tick("ChBoxKey", false);
    // The device's confirmation is played by hand. The box is unticked first, so that the handler
    // goes on to the start request and not to another key change.
    frame.StopKeyChangeTimer();
    frame.ButtonInBStartClick();
    ASSERT_TRUE(WaitProcessingEvents([&] { return SummaryShown(); })) << ::testing::PrintToString(Requests());
    // The two zeros differ in group: the first is the key change in group 6, the last the stop in
    // group 5. Code 18 comes from the one other box left ticked.
    EXPECT_EQ(Codes(), (std::vector<int>{0, 1, 18, 0}));
    frame.MessageWindows.back()->Button1Click();

    // With the kept password the key change is code 1; unconfirmed in time the run is stopped.
    TickOnly({"ChBoxKey", "ChBoxZum"}, CommissioningTests);
    // Shortened so that advancing the clock by 100 reaches the time-out exactly.
    frame.TimerKeyChange->SetInterval(100);
    Click("ButtonInBStart");
    // Four requests came from the first run, so the fifth is the key change and the sixth, after
    // the time-out, the stop.
    ASSERT_TRUE(WaitProcessingEvents([&] { return Codes().size() == 5; }));
    EXPECT_EQ(Requests(0).back(), (DeviceRequest{6, 1, {}}));
    Advance(100);
    ASSERT_TRUE(WaitProcessingEvents([&] { return Codes().size() == 6; }));
    EXPECT_EQ(Requests(0).back(), (DeviceRequest{5, 0, {}}));
    // Still one dialog: the second key change used the password kept from the first.
    EXPECT_EQ(passwordDialogs, 1);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{Msg("HlpDsk", "MsgKeyError")});
    EXPECT_FALSE(frame.TimerKeyChange->Enabled());
}

TEST_F(CheckPanelsSession, MaintenanceTestStartsSendsTheFlexibleEventAndShowsItsResultOnThePage) {
    StartWithScript("maintenance-test.script");
    maintenance::Fill(form->WorkingImage, form->WorkingOptionBlock);
    TFrame_HlpDsk& frame = *Frame();
    QTreeWidget* tree = form->TreeViewHlpdsk;
    auto* root = new QTreeWidgetItem(tree, {"Root"});
    // The node's text carries the caption of kind 25, matching the kind set on the frame and
    // passed to the page below.
    tree->setCurrentItem(new QTreeWidgetItem(root, {"(3) " + form->Texts.TreeTexts[25]}));
    frame.SelectedNodeKind = 25;
    frame.ShowMaintenancePanel(true);
    TFrameHlpDskWart& page = *frame.MaintenancePage;
    page.ShowForNode(25, 0, page.MessageChannel);
    frame.Path1State = 1;

    TypePasswordWhenAsked("geheim");
    gui::Click(page.ButtonOKStopp);
    // The result text is the last thing to arrive, so waiting for it covers both the start and the
    // event request.
    ASSERT_TRUE(WaitProcessingEvents([&] { return page.LabelTestErg->text() == page.ResultTexts[4]; }))
        << ::testing::PrintToString(Requests());
    EXPECT_EQ(Codes(), (std::vector<int>{1, TFrameHlpDskWart::INBCHK_EVT_FLEX}));
    EXPECT_EQ(PasswordBytesOfFirstRequest(), "xzwzvr");
    EXPECT_EQ(Colour("ImageTestOk"), "grey") << "the commissioning panel shows nothing of it";
    EXPECT_EQ(ColourOf(page.ImageErg), "red");
    EXPECT_EQ(page.ButtonOKStopp->text(), page.StartCaption);
    // No stop request was sent, so the test mode stays on although the button offers a start
    // again.
    EXPECT_EQ(ColourOf(page.ImageTestAktiv), "green") << "the test mode runs";
    EXPECT_FALSE(SummaryShown());
}

} // namespace
