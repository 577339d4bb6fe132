// The commissioning panel: opening, the start and its answer, the run order with the event steps
// and values, the key change and its time-out, destinations, the stop, the summary and the system
// check rule.
#include "tests/service/CheckPanelsFixture.h"

#include <QRadioButton>

namespace {

using Request = std::tuple<int, QString, QString, QString>; // code and texts 2 to 4

// Plays the device's part by hand: a click starts something, TakeSent or TakeRequests removes what
// was sent, and CommissioningResult delivers an answer for a code. The panel keeps one request
// open at a time, so a test can step through a run answer by answer. Status 3 means passed, 4
// failed and 1 still running.
class Commissioning : public CheckPanels {
protected:
    void SetUp() override {
        CheckPanels::SetUp();
        // Index 2 is right 3, which the panel demands before it opens. The version set below stays
        // under 550, from which on the panel is not shown. Both are what OpenPanel needs.
        form->WorkingImage.PasswordTable[4].Right[2] = 1;
        frame->DeviceVersionText = "540";
    }
    // Opened and the destination query answered; every option ticked but the key, the
    // destinations of all destinations chosen, the password kept.
    void OpenPanel(const std::vector<Destination>& destinations) {
        frame->ButtonAsInBTestClick();
        // Stands in for the answer to the query that opening has just sent; the waiting flag is
        // lowered by hand afterwards.
        StoreDestinations("CBoxInbZiel1", destinations);
        frame->DestinationsForCommissioning = false;
        Click("ButtonInbAlle");
        Click("ButtonInbAlle");
        // With a password already kept, a start goes out without asking. Tests of the dialog must
        // call ForgetServicePassword after OpenPanel.
        frame->ServicePassword = Scrambled("4711");
        frame->ServicePasswordEntered = true;
        // Drops the query sent on opening, so that later comparisons see only the requests of the
        // run.
        TakeSent();
    }
    void OnlyTick(std::initializer_list<const char*> boxes) {
        // The key box is not in this list, so it keeps its state unless a caller names it.
        for (const char* box : {"ChBoxRoutine", "ChBoxWeg1", "ChBoxWeg2", "ChBoxNetz", "ChBoxBatt",
                                "ChBoxZum", "ChBoxInBZiele", "ChBoxInBAlleZiele"}) {
            Tick(box, false);
        }
        for (const char* box : boxes) {
            Tick(box);
        }
    }
    // Checks the part common to all run requests here and returns only what varies. A key change
    // has sub-code 6 and would fail these checks, so the key tests use TakeSent directly.
    std::vector<Request> TakeRequests() {
        std::vector<Request> requests;
        for (const SentRequest& r : TakeSent()) {
            EXPECT_EQ(r.Action, 5);
            EXPECT_EQ(r.SubCode, 5);
            EXPECT_EQ(r.Texts.value(0), Scrambled("4711"));
            requests.emplace_back(r.Flag, r.Texts.value(1), r.Texts.value(2), r.Texts.value(3));
        }
        return requests;
    }
    // Answers each request with `status` (the start with OK) until the stop goes out.
    std::vector<Request> RunAnswering(int status) {
        Click("ButtonInBStart");
        std::vector<Request> all;
        // The limit only stops a run that never ends; the longest run here has 27 requests.
        for (int guard = 0; guard < 64; ++guard) {
            const std::vector<Request> sent = TakeRequests();
            // No request means the run has stalled, and more than one breaks the one-at-a-time
            // rule. Either way what was sent is kept, so the caller's comparison shows it.
            if (sent.size() != 1) {
                all.insert(all.end(), sent.begin(), sent.end());
                break;
            }
            all.push_back(sent.front());
            const int code = std::get<0>(sent.front());
            // The stop is recorded but not answered, which lets the caller look at the panel while
            // it still waits for that answer.
            if (code == 0) {
                break;
            }
            // The start always passes, or no test would follow; `status` applies to the tests
            // alone.
            CommissioningResult(code, code == 1 ? 3 : status);
        }
        return all;
    }
};

// Only two of the four call numbers are filled, so each destination gives two tests. The last
// field is the number that comes back as text 2 of request 16.
const std::vector<CheckPanels::Destination> TwoDestinations = {
    {"Wache", {"0301", "0302", "", ""}, "3"},
    {"Zentrale", {"0401", "0402", "", ""}, "5"},
};

TEST_F(Commissioning, EveryOptionRunsInOrderWithItsStepsAndValuesThenTheStop) {
    OpenPanel(TwoDestinations);
    ASSERT_TRUE(Ticked("ChBoxInBAlleZiele"));
    ASSERT_TRUE(Ticked("ChBoxZum"));
    std::vector<Request> expected = {{1, "", "", ""}};
    // The first event kind has four steps and no value, unlike the kinds 2 to 5 below.
    for (int step = 0; step < 4; ++step) {
        expected.emplace_back(17, "1", QString::number(step), "");
    }
    for (int kind = 2; kind <= 5; ++kind) {
        const QString k = QString::number(kind);
        // Each step runs twice, first with the fault value 0 and then with 255 for the current
        // state, which makes four requests per kind and sixteen in all.
        for (const auto& [step, value] : std::vector<std::pair<const char*, const char*>>{
                 {"0", "0"}, {"0", "255"}, {"1", "0"}, {"1", "255"}}) {
            expected.emplace_back(17, k, step, value);
        }
    }
    expected.emplace_back(18, "", "", "");
    // The second text is the index of the call number. The two empty numbers of each destination
    // must not appear.
    for (const QString& destination : {"3", "5"}) {
        expected.emplace_back(16, destination, "0", "");
        expected.emplace_back(16, destination, "1", "");
    }
    expected.emplace_back(0, "", "", "");
    EXPECT_EQ(RunAnswering(3), expected);
    EXPECT_FALSE(Find("ButtonInBStart")->isEnabled()) << "running until the stop is answered";
    EXPECT_EQ(Colour("ImageBattIdx2"), "green");
    EXPECT_EQ(Colour("ImageInbZ1Nr2"), "green");
    EXPECT_EQ(Find<ComboBox>("CBoxInbZiel1")->currentIndex(), 1);
    EXPECT_TRUE(host->Log.contains("Sts: INBCHK_STS_OK"));

    CommissioningResult(0, 3);
    EXPECT_EQ(Colour("ImageTestOk"), "grey");
    // In Qt a child of a disabled panel reports itself disabled too. The panel is locked while the
    // summary is open, so the button is asked for its state within the panel.
    EXPECT_TRUE(EnabledInPanel("ButtonInBStart"));
    EXPECT_FALSE(EnabledInPanel("ButtonInBEnde"));
    EXPECT_EQ(LastWindowLines(), QStringList{Hlp("MsgNoError")});
    EXPECT_FALSE(Find("PanelInbetrieb")->isEnabled());
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(Commissioning, AnErrorAtTheFaultValueSkipsTheCurrentStateOfItsStep) {
    OpenPanel(TwoDestinations);
    OnlyTick({"ChBoxWeg2"});
    Click("ButtonInBStart");
    EXPECT_EQ(TakeRequests(), (std::vector<Request>{{1, "", "", ""}}));
    CommissioningResult(1, 3);
    EXPECT_EQ(TakeRequests(), (std::vector<Request>{{17, "3", "0", "0"}}));
    // A status of 1 is only an interim report: the lamp turns blue and the run waits for the final
    // answer.
    CommissioningResult(17, 1);
    EXPECT_EQ(Colour("ImageWeg2Idx1"), "blue");
    EXPECT_TRUE(TakeRequests().empty());
    CommissioningResult(17, 4);
    EXPECT_EQ(Colour("ImageWeg2Idx1"), "red");
    // After the failure at value 0 the request {17, 3, 0, 255} is left out and step 1 follows at
    // once. Step 1 fails in the same way, so the stop comes next: two tests instead of four.
    EXPECT_EQ(TakeRequests(), (std::vector<Request>{{17, "3", "1", "0"}}));
    CommissioningResult(17, 4);
    EXPECT_EQ(TakeRequests(), (std::vector<Request>{{0, "", "", ""}}));
    EXPECT_FALSE(Ticked("ChBoxWeg2"));
    CommissioningResult(0, 3);
    EXPECT_EQ(LastWindowLines(), (QStringList{Hlp("MsgErrorCnt"), ""}));
}

TEST_F(Commissioning, StartAnswersDecideBetweenRunningAndReady) {
    struct Case {
        int status;
        std::string colour;
        bool ready;
    };
    // Status 0 and 4 end the attempt and free the start button, while 1 leaves the run waiting
    // with only the end button usable.
    for (const Case& c : std::vector<Case>{{0, "yellow", true}, {4, "red", true}, {1, "blue", false}}) {
        SCOPED_TRACE(c.status);
        OpenPanel(TwoDestinations);
        Click("ButtonInBStart");
        EXPECT_EQ(TakeRequests(), (std::vector<Request>{{1, "", "", ""}}));
        CommissioningResult(1, c.status);
        EXPECT_EQ(Colour("ImageTestOk"), c.colour);
        EXPECT_TRUE(TakeSent().empty());
        EXPECT_EQ(Find("ButtonInBStart")->isEnabled(), c.ready);
        EXPECT_EQ(Find("ButtonInBEnde")->isEnabled(), !c.ready);
        // Closes the panel so that the next case can open it afresh; whatever closing sends is
        // thrown away.
        Click("ButtonInbAbb");
        TakeSent();
    }
}

TEST_F(Commissioning, KeyChangeGoesFirstThroughTheDialogThenWithTheKeptPassword) {
    frame->DeviceVariant = 2;
    frame->KeyTestAllowed = true;
    OpenPanel(TwoDestinations);
    Find("ChBoxKey")->show();
    Find("ChBoxKey")->setEnabled(true);
    OnlyTick({"ChBoxZum", "ChBoxKey"});
    // OpenPanel stored a password; without it the click has to ask, and the typed password is then
    // kept for the rest of the test.
    frame->ForgetServicePassword();

    host->PasswordAnswers = {QString("geheim")};
    Click("ButtonInBStart");
    EXPECT_EQ(host->PasswordAsked, 1);
    // Sub-code 6 is the key change. Its flag is 0 when the password has just been typed and 1 when
    // the kept one is used, as the second half shows.
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 6, 0, {Scrambled("geheim"), "", "", "", ""}}}));
    EXPECT_TRUE(frame->TimerKeyChange->Enabled());
    EXPECT_EQ(Colour("ImageLedKey1"), "blue");
    EXPECT_FALSE(Find("ButtonInBStart")->isEnabled());

    // The device reports the key valid: the run goes on with the start.
    Tick("ChBoxKey", false);
    frame->StopKeyChangeTimer();
    // The start button is still disabled at this point, so the handler is called directly. With
    // the key box cleared it goes on to the normal start, sub-code 5 with code 1.
    frame->ButtonInBStartClick();
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 5, 1, {Scrambled("geheim"), "", "", "", ""}}}));
    EXPECT_EQ(host->PasswordAsked, 1);
    Click("ButtonInBEnde");
    TakeSent();

    // With the kept password the key change is code 1; unconfirmed in time the run stops.
    Tick("ChBoxKey");
    // Shortened before the click that starts the timer. The test clock then proves the limit
    // exactly: nothing happens at 49, and at 50 the stop goes out.
    frame->TimerKeyChange->SetInterval(50);
    dialogs.Clear();
    Click("ButtonInBStart");
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 6, 1, {Scrambled("geheim"), "", "", "", ""}}}));
    clock.Advance(49);
    EXPECT_TRUE(TakeSent().empty());
    clock.Advance(1);
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 5, 0, {Scrambled("geheim"), "", "", "", ""}}}));
    EXPECT_FALSE(frame->TimerKeyChange->Enabled());
    EXPECT_EQ(Colour("ImageLedKey1"), "red");
    EXPECT_EQ(Messages(), QStringList{Hlp("MsgKeyError")});
    EXPECT_TRUE(Find("ButtonInBStart")->isEnabled());
}

TEST_F(Commissioning, ACancelledKeyChangeStartsNoTimer) {
    frame->DeviceVariant = 2;
    frame->KeyTestAllowed = true;
    OpenPanel(TwoDestinations);
    Find("ChBoxKey")->show();
    Find("ChBoxKey")->setEnabled(true);
    Tick("ChBoxKey");
    frame->ForgetServicePassword();
    // An empty optional stands for a cancelled dialog. Nothing may have changed afterwards: no
    // request, no timer, a grey lamp and a start button ready for another try.
    host->PasswordAnswers = {std::nullopt};
    Click("ButtonInBStart");
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_FALSE(frame->TimerKeyChange->Enabled());
    EXPECT_EQ(Colour("ImageLedKey1"), "grey");
    EXPECT_TRUE(Find("ButtonInBStart")->isEnabled());
}

TEST_F(Commissioning, OpeningNeedsARightThreePasswordAndAYes) {
    struct Case {
        const char* name;
        bool right;
        bool yes;
        const char* firmware;
        bool panelShown;
        bool querySent;
    };
    // The first two cases stop before anything is sent. The last two mark the firmware limit: the
    // destination query goes out for both, but the panel appears only up to 549.
    const std::vector<Case> cases = {
        {"no password with right 3", false, true, "540", false, false},
        {"not confirmed", true, false, "540", false, false},
        {"firmware 549", true, true, "549", true, true},
        {"firmware 550", true, true, "550", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one form, so the visibility left by the case before has to be reset.
        Find("PanelInbetrieb")->hide();
        Find("ButtonDebug")->show();
        form->WorkingImage.PasswordTable[4].Right[2] = c.right ? 1 : 0;
        frame->DeviceVersionText = c.firmware;
        dialogs.Clear();
        if (!c.yes) {
            dialogs.AnswerMessage(MsgResult::Abort);
        }
        frame->ButtonAsInBTestClick();
        EXPECT_EQ(Messages(), QStringList{Hlp(c.right ? "MsgWartTestAktiv" : "MsgNoWartPWD")});
        // isVisibleTo gives the visibility relative to the frame, so the result does not depend on
        // the frame itself being on screen.
        EXPECT_EQ(Find("PanelInbetrieb")->isVisibleTo(frame), c.panelShown);
        // Here 17 is the action. It is not the test code 17 of a run, which travels as the flag of
        // action 5.
        const std::vector<SentRequest> query = {{17, 0, 0, {"", "", "", "", ""}}};
        EXPECT_EQ(TakeSent() == query, c.querySent);
        EXPECT_EQ(Find("ButtonDebug")->isVisibleTo(frame), !c.querySent);
        if (c.querySent) {
            EXPECT_EQ(!Find("ButtonBackHelpdesk")->isHidden(), c.panelShown);
        }
    }
}

TEST_F(Commissioning, ADestinationWithoutCallNumbersKeepsTheRunGoingUntilTheStop) {
    OpenPanel({{"Leer", {"", "", "", ""}, "2"}});
    OnlyTick({"ChBoxInBZiele"});
    Click("ButtonInBStart");
    TakeSent();
    CommissioningResult(1, 3);
    // With no number to dial there is no request, so no answer can move the run on; only the end
    // button finishes it, and the summary then names the user's stop.
    EXPECT_TRUE(TakeSent().empty()) << "neither a test nor the stop";
    EXPECT_TRUE(Find("ButtonInBEnde")->isEnabled());
    Click("ButtonInBEnde");
    EXPECT_EQ(TakeRequests(), (std::vector<Request>{{0, "", "", ""}}));
    EXPECT_FALSE(Ticked("ChBoxInBZiele"));
    CommissioningResult(0, 3);
    EXPECT_EQ(LastWindowLines(), QStringList{Hlp("MsgCheckStopUser")});
}

TEST_F(Commissioning, FailedCallNumbersAreListedAndAStopWithoutARunIsIgnored) {
    OpenPanel(TwoDestinations);
    OnlyTick({"ChBoxInBAlleZiele"});
    Click("ButtonInBStart");
    TakeSent();
    CommissioningResult(1, 3);
    // The four answers belong in order to Wache 1 and 2 and Zentrale 1 and 2. The second and third
    // fail, which gives "Nr:2" for Wache and "Nr:1" for Zentrale in the summary.
    CommissioningResult(16, 3);
    CommissioningResult(16, 4);
    CommissioningResult(16, 4);
    CommissioningResult(16, 3);
    EXPECT_EQ(std::get<0>(TakeRequests().back()), 0);
    CommissioningResult(0, 3);
    EXPECT_EQ(LastWindowLines(), (QStringList{Hlp("MsgErrorCnt") + " " + Hlp("MsgErrorZiel"), "",
                                              "Wache --> Nr:2", "Zentrale --> Nr:1"}));
    CloseWindows();

    // The run is already over, so a second answer to the stop must neither open a window nor send
    // anything.
    CommissioningResult(0, 3);
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(Commissioning, ClosingDuringARunSendsTheStop) {
    OpenPanel(TwoDestinations);
    Click("ButtonInBStart");
    CommissioningResult(1, 3);
    TakeSent();
    Click("ButtonInbAbb");
    EXPECT_EQ(TakeRequests(), (std::vector<Request>{{0, "", "", ""}}));
    EXPECT_FALSE(Find("PanelInbetrieb")->isVisibleTo(frame));
    EXPECT_TRUE(Find("ButtonDebug")->isVisibleTo(frame));
    CommissioningResult(0, 3);
    EXPECT_EQ(OpenWindows(), 0) << "the stop of a closed panel shows no summary";
}

TEST_F(Commissioning, SystemCheckRuleAndTheCommissioningControlsUseTheirTypeSets) {
    struct Case {
        int type;
        int setting;
        bool byRule;
        bool byControls;
    };
    const std::vector<Case> cases = {
        {8, 1, true, false}, {9, 1, true, true}, {2, 0, false, false}, {4, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        form->Settings.HlpDskChk = c.setting;
        frame->DeviceConfigType = c.type;
        Find("ButtonSysCheck")->setEnabled(false);
        frame->EnableCommissioningControls(true);
        EXPECT_EQ(Find("ButtonSysCheck")->isEnabled(), c.byControls);
        // Both ways switch the same button, so it is disabled again before the second one, or a
        // result of the first would hide that of the second.
        Find("ButtonSysCheck")->setEnabled(false);
        frame->EnableCommissioningControls(false);
        // With the controls off, only the system check rule can enable the button. Type 8 is
        // enabled by this rule alone, type 9 by both ways and types 2 and 4 by neither.
        frame->NextCommissioningTest(1);
        EXPECT_EQ(Find("ButtonSysCheck")->isEnabled(), c.byRule);
        TakeSent();
    }
}

} // namespace
