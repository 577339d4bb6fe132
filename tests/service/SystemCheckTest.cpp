// The system check panel: run order and request texts, results, destinations, the summary, stop,
// close, the options, the ping length and address fields, the help buttons and the password rule.
#include "tests/service/CheckPanelsFixture.h"

#include "widgets/Edit.h"

#include <QTest>

namespace {

// Drives the panel as a user would and plays the device by hand. A click on the start sends one
// request, each final answer given to SystemCheckResult makes the panel send the next, and when
// nothing is left a summary window opens. The basic tests go out as codes 16, 17, 18, 23, 24 and
// 25, then the manual ping as 21 and the destination pings as 26, while 0 is the stop request.
// TakeSent empties the list of requests as it reads it, so a test has to take them at each step to
// see just what that step caused.
class SystemCheck : public CheckPanels {
protected:
    // The panel opened over a device with these destinations, the password kept.
    void OpenPanel(const std::vector<Destination>& destinations, bool passwordKept = true) {
        frame->ButtonSysCheckClick();
        StoreDestinations("CBoxZiel1", destinations);
        frame->EnableSystemCheckControls(true);
        if (passwordKept) {
            // Both fields have to be set for the start to go ahead without asking; with
            // passwordKept false the first start opens the password dialog.
            frame->ServicePassword = Scrambled("4711");
            frame->ServicePasswordEntered = true;
        }
        // Drops the requests sent while opening, so that the tests compare only what their own
        // clicks cause.
        TakeSent();
    }
    void TypeAddress(const QStringList& octets) {
        for (int i = 0; i < 4; ++i) {
            // The field names count from 1 and the list from 0. value() gives an empty string past
            // the end of the list, so a short list leaves the remaining fields empty.
            Find<Edit>(QString("EditManuIP%1").arg(i + 1))->setText(octets.value(i));
        }
    }
    // Starts and answers every request with OK until nothing is sent; the codes in order.
    std::vector<int> RunAnsweringOk() {
        Click("ButtonTestStart");
        std::vector<int> codes;
        // The limit ends the loop when a panel never stops sending, so the test fails on its list
        // of codes instead of hanging.
        for (int guard = 0; guard < 64; ++guard) {
            const std::vector<SentRequest> sent = TakeSent();
            if (sent.empty()) {
                break;
            }
            // The panel has one request open at a time: the next goes out only after the answer to
            // the last one, so front() is the whole batch.
            EXPECT_EQ(sent.size(), 1u);
            codes.push_back(sent.front().Flag);
            SystemCheckResult(sent.front().Flag, 3, 12);
        }
        return codes;
    }
};

// The last text is the destination's own number, which a ping request carries after the password.
// The empty call numbers are skipped, so Wache gives two pings: "3" with "0" and "3" with "1".
const std::vector<CheckPanels::Destination> TwoWithTwoNumbers = {
    {"Wache", {"0301", "0302", "", ""}, "3"},
    {"Zentrale", {"0401", "0402", "", ""}, "5"},
};

TEST_F(SystemCheck, RunsTheBasicTestsInRunOrderWithTheirTextsThenThePingsAndSumsUp) {
    OpenPanel(TwoWithTwoNumbers);
    Tick("ChBoxIpPingArd");
    Tick("ChBoxPingIPZiel");
    TypeAddress({"192", "168", "1", "10"});
    Find<Edit>("EditPingLen")->setText("64");
    Click("ButtonTestStart");

    const QString pw = Scrambled("4711");
    // The manual ping is ticked, so the first basic request already carries its address and
    // length, although the ping itself goes out later as code 21.
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 7, 16, {pw, "192.168.1.10", "64", "", ""}}}));
    EXPECT_FALSE(Find("ButtonTestStart")->isEnabled());
    EXPECT_TRUE(Find("ButtonTestEnde")->isEnabled());

    // An active answer only turns the LED blue.
    SystemCheckResult(16, 1);
    EXPECT_EQ(Colour("ImageIpLink"), "blue");
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Ticked("ChBoxIpLink"));

    SystemCheckResult(16, 3);
    EXPECT_EQ(Colour("ImageIpLink"), "green");
    EXPECT_FALSE(Ticked("ChBoxIpLink"));
    std::vector<int> codes;
    // Six rounds collect the codes after 16. The first five are answered with OK and 9; the sixth,
    // 21, stays open so that it can get a timeout below.
    for (int i = 0; i < 6; ++i) {
        const std::vector<int> next = TakeCodes();
        ASSERT_EQ(next.size(), 1u);
        codes.push_back(next.front());
        if (next.front() != 21) {
            SystemCheckResult(next.front(), 3, 9);
        }
    }
    EXPECT_EQ(codes, (std::vector<int>{17, 18, 23, 24, 25, 21}));
    EXPECT_EQ(Find<QLabel>("LPingNtp")->text(), "9");

    // The manual ping, then the two numbers of the selected destination.
    SystemCheckResult(21, 0, -1);
    // Status 0 with the time -1 shows as a timeout in yellow, not in red as an error, and it
    // leaves no line in the summary. The run still goes on to the next ping.
    EXPECT_EQ(Find<QLabel>("LPingManu")->text(), "Timeout");
    EXPECT_EQ(Colour("ImageIpPingArd"), "yellow");
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 7, 26, {pw, "3", "0", "", ""}}}));
    SystemCheckResult(26, 4, 0);
    // Status 4 turns the LED red and leaves the time empty, although the answer carried a 0. A
    // failed call number does not end the run: index 1 follows.
    EXPECT_EQ(Colour("ImageZiel1R1"), "red");
    EXPECT_EQ(Find<QLabel>("LPingR1")->text(), "");
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 7, 26, {pw, "3", "1", "", ""}}}));
    SystemCheckResult(26, 3, 40);
    EXPECT_EQ(Find<QLabel>("LPingR2")->text(), "40");
    EXPECT_TRUE(TakeSent().empty()) << "no stop request at the natural end";
    EXPECT_FALSE(Ticked("ChBoxPingIPZiel"));

    // The summary counts call numbers from 1 while the request counts from 0, so the failed ping
    // with "0" reads Nr:1. Number 2 was answered with OK and has no line.
    EXPECT_EQ(LastWindowLines(),
              (QStringList{Hlp("MsgErrorCnt") + " " + Hlp("MsgErrorZiel"), "", "Wache --> Nr:1"}));
    // Both panels stay disabled while the summary is open, so no new run can start behind it; its
    // button enables the system check panel again.
    EXPECT_FALSE(Find("PanelSysCheck")->isEnabled());
    EXPECT_FALSE(Find("PanelInbetrieb")->isEnabled());
    // The disabled panel still shows the results in their colours.
    EXPECT_EQ(Find<QLabel>("ImageIpLink")->grab().toImage().pixelColor(8, 8),
              Find<QLabel>("ImageIpLink")->pixmap().toImage().pixelColor(8, 8));
    // In Qt a child of a disabled widget reports itself disabled too, so isEnabled() would not
    // tell whether the button itself was released.
    EXPECT_TRUE(EnabledInPanel("ButtonTestStart"));
    EXPECT_EQ(Find<QPushButton>("ButtonAlle")->text(), Hlp("ButtonTxtAlleEin"));
    frame->MessageWindows.back()->Button1Click();
    EXPECT_TRUE(Find("PanelSysCheck")->isEnabled());
}

TEST_F(SystemCheck, PingAllDestinationsEndsAtADestinationWithoutCallNumbers) {
    OpenPanel({{"Wache", {"0301", "0302", "", ""}, "3"},
               {"Leer", {"", "", "", ""}, "4"},
               {"Zentrale", {"01", "02", "03", "04"}, "6"}});
    // Without the basic tests the first request of the run is already a ping.
    for (const char* box :
         {"ChBoxIpLink", "ChBoxIpDhcp", "ChBoxIpAdrKonf", "ChBoxIpGateWay", "ChBoxIpDns", "ChBoxIpNtp"}) {
        Tick(box, false);
    }
    // Opening the panel has ticked this option, so the test only makes sure of it before the
    // start.
    ASSERT_TRUE(Ticked("ChBoxPingAlleZiele"));
    Click("ButtonTestStart");
    const QString pw = Scrambled("4711");
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 7, 26, {pw, "3", "0", "", ""}}}));
    SystemCheckResult(26, 3, 5);
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 7, 26, {pw, "3", "1", "", ""}}}));
    SystemCheckResult(26, 3, 5);

    EXPECT_TRUE(TakeSent().empty()) << "the third destination is not pinged";
    // The selection has moved on to Leer, whose lack of call numbers ends the run there. Zentrale
    // is never reached although it has four numbers, and the empty destination does not count as
    // an error.
    EXPECT_EQ(Find<ComboBox>("CBoxZiel1")->currentIndex(), 1);
    EXPECT_EQ(Find<QLabel>("LPingR1")->text(), "");
    EXPECT_EQ(Colour("ImageZiel1R2"), "grey");
    EXPECT_EQ(LastWindowLines(), QStringList{Hlp("MsgNoError")});
    EXPECT_TRUE(EnabledInPanel("ButtonTestStart"));
}

TEST_F(SystemCheck, SummaryLinesOfARun) {
    struct Case {
        const char* name;
        int basicStatus;
        int pingStatus;
        bool stop;
        QStringList lines;
    };
    // Status 3 is OK and 4 an error. A failed basic test gives only the general line and an empty
    // one, while each failed ping adds a line with its destination and number.
    const std::vector<Case> cases = {
        {"no error", 3, 3, false, {Hlp("MsgNoError")}},
        {"basic errors only", 4, 3, false, {Hlp("MsgErrorCnt"), ""}},
        {"failed pings",
         3,
         4,
         false,
         {Hlp("MsgErrorCnt") + " " + Hlp("MsgErrorZiel"), "", "Wache --> Nr:1", "Wache --> Nr:2"}},
        {"stopped by the user", 4, 4, true, {Hlp("MsgCheckStopUser")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One destination with two call numbers and only the link test left ticked make a run of
        // three requests: 16, 26 and 26.
        OpenPanel({TwoWithTwoNumbers.front()});
        for (const char* box :
             {"ChBoxIpDhcp", "ChBoxIpAdrKonf", "ChBoxIpGateWay", "ChBoxIpDns", "ChBoxIpNtp"}) {
            Tick(box, false);
        }
        Click("ButtonTestStart");
        if (c.stop) {
            TakeSent();
            // The stop goes out as code 0 with the password and no other texts. Its answer is
            // given below before the summary is read, and the summary then holds the stop message
            // alone, without error lines.
            Click("ButtonTestEnde");
            EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 7, 0, {Scrambled("4711"), "", "", "", ""}}}));
            EXPECT_FALSE(Ticked("ChBoxPingAlleZiele"));
            SystemCheckResult(0, 3);
        } else {
            for (const auto& [code, status] : std::vector<std::pair<int, int>>{
                     {16, c.basicStatus}, {26, c.pingStatus}, {26, c.pingStatus}}) {
                EXPECT_FALSE(TakeSent().empty());
                SystemCheckResult(code, status);
            }
        }
        EXPECT_TRUE(TakeSent().empty());
        EXPECT_EQ(LastWindowLines(), c.lines);
        // All rows share one frame, so the summary and the panel have to be closed before the next
        // row opens them again.
        frame->MessageWindows.back()->Button1Click();
        frame->ButtonSchliessenClick();
        TakeSent();
    }
}

// Eight destinations of four numbers make 32 failed pings; the device sends eight error answers more.
TEST_F(SystemCheck, MoreErrorAnswersThanTextSlotsAreCountedNotStored) {
    std::vector<Destination> eight;
    for (int k = 0; k < 8; ++k) {
        // Names and numbers run from 1 to 8, so each line of the summary can be traced to its
        // ping.
        eight.push_back({QString("Ziel%1").arg(k + 1), {"1", "2", "3", "4"}, QString::number(k + 1)});
    }
    OpenPanel(eight);
    for (const char* box :
         {"ChBoxIpLink", "ChBoxIpDhcp", "ChBoxIpAdrKonf", "ChBoxIpGateWay", "ChBoxIpDns", "ChBoxIpNtp"}) {
        Tick(box, false);
    }
    Click("ButtonTestStart");
    int pings = 0;
    // An error answer also brings the next request, so the loop runs until all 8 x 4 pings are
    // through.
    while (!TakeSent().empty()) {
        ++pings;
        SystemCheckResult(26, 4);
    }
    EXPECT_EQ(pings, 32);
    const QStringList summary = LastWindowLines();
    // 34 lines are the heading, an empty line and 32 errors, so the errors stand at the indexes 2
    // to 33.
    ASSERT_EQ(summary.size(), 34);
    EXPECT_EQ(summary[2], "Ziel1 --> Nr:1");
    EXPECT_EQ(summary[33], "Ziel8 --> Nr:4");

    Find("PanelSysCheck")->hide();
    for (int i = 0; i < 8; ++i) {
        SystemCheckResult(26, 4);
    }
    // The late answers are still counted, 32 + 8 = 40, but add no text once 32 are stored. The
    // last slot keeps the text of the final ping, which shows that nothing was written over it.
    EXPECT_EQ(frame->TestErrorCount, 40);
    EXPECT_EQ(frame->TestErrorTextCount, 32);
    EXPECT_EQ(frame->TestErrorTexts.back(), "Ziel8 --> Nr:4");
}

TEST_F(SystemCheck, AddressChecksRefuseTheStartBeforeAnythingIsSent) {
    struct Case {
        QStringList octets;
        bool manualPing;
        QString message; // empty: the run starts
    };
    const QString special = Text("Allg", "MsgSonderIPAdrError");
    const QString invalid = Text("Allg", "MsgIPAdrError");
    const std::vector<Case> cases = {
        {{"0", "0", "0", "0"}, false, special},  {{"255", "255", "255", "255"}, true, special},
        {{"300", "1", "1", "1"}, true, invalid}, {{"10", "1", "", "1"}, true, invalid},
        {{"300", "1", "1", "1"}, false, {}},     {{"10", "0", "0", "1"}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.octets.join('.').toStdString());
        OpenPanel(TwoWithTwoNumbers);
        Tick("ChBoxIpPingArd", c.manualPing);
        TypeAddress(c.octets);
        // Messages() is compared as a whole, so the messages of earlier steps have to go first.
        dialogs.Clear();
        Click("ButtonTestStart");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(Messages().isEmpty());
            EXPECT_EQ(TakeSent().size(), 1u);
        } else {
            EXPECT_EQ(Messages(), QStringList{c.message});
            EXPECT_TRUE(TakeSent().empty());
            // A refused start leaves the button enabled, so the user can correct the address and
            // try again.
            EXPECT_TRUE(Find("ButtonTestStart")->isEnabled());
        }
        frame->ButtonSchliessenClick();
        TakeSent();
    }
}

TEST_F(SystemCheck, PasswordIsAskedOnceAndAgainAfterACancelADisconnectOrARefusal) {
    OpenPanel(TwoWithTwoNumbers, false);
    // Cancelled: nothing sent, the panel stays ready.
    host->PasswordAnswers = {std::nullopt, QString("geheim")};
    // The answers are used up in order, one for each time the dialog asks: the first click gets
    // the cancel, the second gets the password.
    Click("ButtonTestStart");
    EXPECT_EQ(host->PasswordAsked, 1);
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Find("ButtonTestStart")->isEnabled());
    EXPECT_TRUE(frame->ServicePassword.isEmpty());

    // Confirmed: the dialog sends the first test; the password is kept scrambled.
    Click("ButtonTestStart");
    EXPECT_EQ(host->PasswordAsked, 2);
    // Without the manual ping the start passes the destination and call number of the first ping.
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 7, 16, {Scrambled("geheim"), "3", "0", "", ""}}}));
    EXPECT_EQ(frame->ServicePassword, Scrambled("geheim"));
    EXPECT_NE(frame->ServicePassword, "geheim");
    EXPECT_FALSE(Find("ButtonTestStart")->isEnabled());
    SystemCheckResult(16, 3);
    // The request after the first answer carries the same scrambled password, so it is not asked
    // for again within a run.
    EXPECT_EQ(TakeSent().front().Texts.front(), Scrambled("geheim"));
    Click("ButtonTestEnde");
    // The stopped run is finished by the answer to code 0, and its window is closed, before the
    // next start.
    SystemCheckResult(0, 3);
    CloseWindows();

    // The next run uses the kept password.
    frame->EnableSystemCheckControls(true);
    TakeSent();
    Click("ButtonTestStart");
    // The count stays at 2, since the password outlives the end of a run.
    EXPECT_EQ(host->PasswordAsked, 2);
    EXPECT_EQ(TakeSent().front().Texts.front(), Scrambled("geheim"));
    Click("ButtonTestEnde");
    SystemCheckResult(0, 3);
    CloseWindows();

    // A disconnect or a refusal forgets it.
    frame->ForgetServicePassword();
    frame->EnableSystemCheckControls(true);
    TakeSent();
    // Only this one answer is ready, so the new password in the request proves that the old one
    // was dropped and the dialog asked again.
    host->PasswordAnswers = {QString("neu")};
    Click("ButtonTestStart");
    EXPECT_EQ(host->PasswordAsked, 3);
    EXPECT_EQ(TakeSent().front().Texts.front(), Scrambled("neu"));
}

TEST_F(SystemCheck, NothingIsSentWithoutASessionNothingTickedOrNoCallNumberToPing) {
    OpenPanel(TwoWithTwoNumbers);
    // The hidden data panel stands for a missing session; it is shown again at once so that the
    // next steps fail for their own reasons.
    form->PanelDaten->hide();
    Click("ButtonTestStart");
    EXPECT_TRUE(TakeSent().empty());
    form->PanelDaten->show();

    frame->EnableSystemCheckControls(false);
    Click("ButtonTestStart");
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Find("ButtonTestStart")->isEnabled());

    // A destination option without a ticked call number.
    Tick("ChBoxPingIPZiel");
    // Wache has only these two call numbers, so with both unticked the option has nothing left to
    // ping. The start then does nothing, and no summary opens because no run began.
    Tick("CBoxZ1R1", false);
    Tick("CBoxZ1R2", false);
    Click("ButtonTestStart");
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Find("ButtonTestStart")->isEnabled());
    EXPECT_EQ(OpenWindows(), 0);
}

TEST_F(SystemCheck, NoDestinationStoredOffersNoDestinationTest) {
    OpenPanel({});
    EXPECT_FALSE(Ticked("ChBoxPingIPZiel"));
    EXPECT_FALSE(Ticked("ChBoxPingAlleZiele"));
    for (int k = 1; k <= 4; ++k) {
        EXPECT_FALSE(Ticked(QString("CBoxZ1R%1").arg(k)));
    }
    // With no destination stored and the manual ping unticked, the six basic tests are the whole
    // run, and it still ends with a summary.
    EXPECT_EQ(RunAnsweringOk(), (std::vector<int>{16, 17, 18, 23, 24, 25}));
    EXPECT_EQ(LastWindowLines(), QStringList{Hlp("MsgNoError")});
}

TEST_F(SystemCheck, TickAllUntickAllAndTheExclusiveDestinationOptions) {
    OpenPanel(TwoWithTwoNumbers);
    EXPECT_TRUE(Ticked("ChBoxPingAlleZiele"));
    EXPECT_FALSE(Ticked("ChBoxPingIPZiel"));
    EXPECT_FALSE(Ticked("ChBoxIpPingArd")) << "ticking all never ticks the manual ping";
    EXPECT_EQ(Find<QPushButton>("ButtonAlle")->text(), Hlp("ButtonTxtAlleAus"));

    // The two destination options exclude each other: ticking one clears the other, in both
    // directions.
    Tick("ChBoxPingIPZiel");
    EXPECT_FALSE(Ticked("ChBoxPingAlleZiele"));
    Tick("ChBoxPingAlleZiele");
    EXPECT_FALSE(Ticked("ChBoxPingIPZiel"));

    Tick("ChBoxIpPingArd");
    // The caption names what the next click does. It reads as unticking here, so this click clears
    // all the options, including the manual ping that was ticked by hand.
    Click("ButtonAlle");
    for (const char* box :
         {"ChBoxIpLink", "ChBoxIpPingArd", "ChBoxIpNtp", "ChBoxPingIPZiel", "ChBoxPingAlleZiele"}) {
        EXPECT_FALSE(Ticked(box)) << box;
    }
    EXPECT_EQ(Find<QPushButton>("ButtonAlle")->text(), Hlp("ButtonTxtAlleEin"));
    // Ticking all chooses the ping of all destinations, not of the selected one, and leaves the
    // manual ping out because that needs an address.
    Click("ButtonAlle");
    EXPECT_TRUE(Ticked("ChBoxIpNtp"));
    EXPECT_TRUE(Ticked("ChBoxPingAlleZiele"));
    EXPECT_FALSE(Ticked("ChBoxIpPingArd"));
    EXPECT_EQ(Find<QPushButton>("ButtonAlle")->text(), Hlp("ButtonTxtAlleAus"));
}

TEST_F(SystemCheck, ClosingDuringARunStopsItAndBringsBackTheCommissioningDestinations) {
    // Both panels use the same DestinationList. The commissioning destination has to be stored
    // first, so that opening the system check replaces it and closing has something to bring back.
    StoreDestinations("CBoxInbZiel1", {{"Inbetrieb", {"9", "", "", ""}, "7"}});
    OpenPanel(TwoWithTwoNumbers);
    EXPECT_EQ(frame->DestinationList[0].Texts[0], "Wache");
    Click("ButtonTestStart");
    TakeSent();
    Click("ButtonSchliessen");
    EXPECT_EQ(TakeSent(), (std::vector<SentRequest>{{5, 7, 0, {Scrambled("4711"), "", "", "", ""}}}));
    EXPECT_EQ(frame->DestinationList[0].Texts[0], "Inbetrieb");
    // Zentrale stood in this entry; it has to be emptied when the shorter commissioning list
    // returns.
    EXPECT_EQ(frame->DestinationList[1].Texts[0], "");
    EXPECT_FALSE(Find("PanelSysCheck")->isVisibleTo(frame));
    // The start is free again although the stop request has not been answered.
    EXPECT_TRUE(Find("ButtonTestStart")->isEnabled());

    // Closed while ready: nothing sent; above firmware 549 the commissioning panel closes with it.
    frame->DeviceVersionText = "550";
    frame->DestinationsForCommissioning = true;
    // Hidden first, so that its return below can only come from closing the panel.
    Find("ButtonDebug")->hide();
    OpenPanel(TwoWithTwoNumbers);
    Click("ButtonSchliessen");
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_FALSE(frame->DestinationsForCommissioning);
    EXPECT_TRUE(Find("ButtonDebug")->isVisibleTo(frame));
}

TEST_F(SystemCheck, PingLengthAndAddressFieldsTakeDigitsOnly) {
    struct Case {
        QString typed;
        QString shown;
    };
    // Values above 1472 are cut to 1472, and an empty or negative text falls back to 32. Leading
    // zeros are dropped, and 0 is kept as it is.
    const std::vector<Case> cases = {
        {"1500", "1472"}, {"1473", "1472"}, {"1472", "1472"}, {"", "32"},
        {"0064", "64"},   {"0", "0"},       {"-5", "32"},
    };
    auto* length = Find<Edit>("EditPingLen");
    EXPECT_EQ(length->text(), "32");
    for (const Case& c : cases) {
        length->setText(c.typed);
        EXPECT_EQ(length->text(), c.shown) << c.typed.toStdString();
    }

    auto* octet = Find<Edit>("EditManuIP1");
    EXPECT_EQ(octet->text(), "");
    octet->setFocus();
    // Real key presses are needed here, as setText does not go through the filter for typed
    // characters. From these keys the digits 1, 9, 2, 5 and 6 remain, and the field takes the
    // first three.
    QTest::keyClicks(octet, "1a9.25x6");
    EXPECT_EQ(octet->text(), "192");
    length->setFocus();
    length->clear();
    // An emptied field shows 32 again, so its text is selected for the typed digits to replace it.
    // The field takes four of the five, and 1234 lies below the upper limit.
    length->selectAll();
    QTest::keyClicks(length, "12345");
    EXPECT_EQ(length->text(), "1234");
}

TEST_F(SystemCheck, HelpButtonsShowTheirTexts) {
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"Button0", "HelpKeyZiele"},    {"Button7", "HelpInBZiele"},   {"Button8", "HelpIpLink"},
        {"Button15", "HelpPingIPZiel"}, {"Button16", "HelpZieleTest"}, {"Button17", "Help2Weg"},
    };
    for (const auto& [button, key] : buttons) {
        // Cleared for each button, so that the one message found belongs to this click.
        dialogs.Clear();
        Click(button);
        EXPECT_EQ(Messages(), QStringList{Hlp(key)}) << button;
    }
}

} // namespace
