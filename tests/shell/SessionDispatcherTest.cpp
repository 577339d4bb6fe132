// The main window's session dispatcher: its actions on recorded windows, and the requests it
// sends through a session against the device simulator.

#include "link/FormUSB.h"
#include "link/proto/Geraetebefehle.h"
#include "shell/ServiceCentreWindow.h"
#include "shell/TerminalWindow.h"
#include "tests/shell/DeviceSessionFixture.h"
#include "tests/support/GuiActions.h"

#include <QDateTime>
#include <QFrame>
#include <gtest/gtest.h>

namespace {

using namespace sessiontest;
using Bytes = std::vector<std::uint8_t>;

// A service centre that logs the calls it gets. The list and the deleted flag are references to
// the fixture's members: the main window may delete this object, and the test can still read both
// afterwards. Sharing one list with the other windows also records the order of calls across them.
class RecordingCentre : public ServiceCentreWindow {
public:
    RecordingCentre(QStringList& calls, bool& deleted) : calls_(calls), deleted_(deleted) {}
    ~RecordingCentre() override { deleted_ = true; }
    bool Choice = false;
    Cfg_Daten_Fkt* ActiveSession() const override { return nullptr; }
    void SetKeepAliveTimer(bool enable) override {
        calls_ << QString("centre:SetKeepAliveTimer:%1").arg(enable);
    }
    void AppendConnectionInfo(const QString& text) override { calls_ << "centre:info:" + text; }
    void ShowRowMessage(const QString& text) override { calls_ << "centre:row:" + text; }
    bool TransferChoiceChecked() const override { return Choice; }
    bool Read = false;
    bool ReadMode() const override { return Read; }
    void ShowWindow() override { calls_ << "centre:show"; }

private:
    QStringList& calls_;
    bool& deleted_;
};

// A terminal window that records what the main window asks of it.
class RecordingTerminal : public TerminalWindow {
public:
    RecordingTerminal(QStringList& calls, bool& deleted) : calls_(calls), deleted_(deleted) {}
    ~RecordingTerminal() override { deleted_ = true; }
    bool Shown = true;
    // Starts with one empty line, because LastLine needs an element to return.
    QStringList Lines{""};
    bool IsShown() const override { return Shown; }
    void ShowInMode(int mode) override { calls_ << QString("terminal:ShowInMode:%1").arg(mode); }
    void ShowWindow() override { calls_ << "terminal:ShowWindow"; }
    void HideWindow() override { calls_ << "terminal:HideWindow"; }
    void ButtonAbbClick() override { calls_ << "terminal:ButtonAbbClick"; }
    void RestartShowDataTimer() override {}
    void StartNoDataTimer() override { calls_ << "terminal:StartNoDataTimer"; }
    void StopNoDataTimer() override { calls_ << "terminal:StopNoDataTimer"; }
    bool NoDataTimerRunning() const override { return false; }
    void RestartNoDataTimer() override {}
    QString LastLine() const override { return Lines.last(); }
    // Splitting at line feeds turns a text that ends in one into a finished line and a new empty
    // one. Even an empty text leaves one element, so the list never runs empty.
    void ReplaceLastLine(const QString& text) override {
        Lines.removeLast();
        Lines << text.split('\n');
    }
    // Joins the text to the open last line: with "eins" and "" in the list, "zwei\n" gives "eins",
    // "zwei" and "".
    void AppendText(const QString& text) override { ReplaceLastLine(LastLine() + text); }

private:
    QStringList& calls_;
    bool& deleted_;
};

class SessionDispatcher : public DeviceSessionFixture {
protected:
    // The form's pointers and the fixture's members name the same objects. After an action that
    // deletes windows, the tests look at the form's pointers and the deleted flags.
    void OpenAll() {
        OpenTransferWindow();
        form->ConversionCenterWindow = centre = new RecordingCentre(calls, centreDeleted);
        form->TerminalForm = terminal = new RecordingTerminal(calls, terminalDeleted);
        form->ServiceViewWindow = view = new linktest::RecordingView;
    }
    // The form's pointer is set to null before the object goes, so nothing in the base's TearDown
    // can reach a deleted window. If an action has already deleted it, the delete gets null and
    // does nothing.
    void TearDown() override {
        delete std::exchange(form->ConversionCenterWindow, nullptr);
        delete std::exchange(form->ServiceViewWindow, nullptr);
        DeviceSessionFixture::TearDown();
    }
    // A terminal session whose terminal has been opened: the device has had the CR.
    void StartTerminalSession() {
        StartJob(linktest::DirectDevice(), 3);
        ASSERT_TRUE(WaitForRawEnd("\r"));
    }
    // The frames the device receives from now on, up to and including a marker byte sent after
    // `act`: what `act` sent and nothing later.
    struct Sent {
        std::vector<devsim::ReceivedFrame> Frames;
        std::string Raw;
    };
    // Counts what the device has so far, runs `act`, sends 'Z' and waits for it. As the marker is
    // sent last, its arrival shows that everything before it is in, so "nothing was sent" needs no
    // waiting time. The marker is cut off again: with 10 raw bytes before and 12 after a CR and
    // the 'Z', substr(10, 1) leaves the CR.
    Sent SentBy(const std::function<void()>& act) {
        const std::size_t frames = Device().Received().size();
        const std::size_t raw = Device().Raw().size();
        act();
        Session().SendRawByte('Z');
        EXPECT_TRUE(WaitForRawEnd("Z", raw));
        const auto all = Device().Received();
        return {{all.begin() + static_cast<std::ptrdiff_t>(frames), all.end()},
                Device().Raw().substr(raw, Device().Raw().size() - raw - 1)};
    }

    RecordingCentre* centre = nullptr;
    RecordingTerminal* terminal = nullptr;
    linktest::RecordingView* view = nullptr;
    bool centreDeleted = false;
    bool terminalDeleted = false;
};

TEST_F(SessionDispatcher, EveryActionWithoutItsWindowsDoesNothing) {
    // No window is open here, so an action that used one without asking would crash.
    for (int action = -1; action <= 27; ++action) {
        form->SessionCommand(action, 1, 1, {"1", "2", "3", "4"});
    }
    EXPECT_TRUE(calls.isEmpty());
    OpenTransferWindow();
    calls.clear();
    // These three stay silent even with the transfer window open.
    for (const int action : {0, 11, 26}) {
        form->SessionCommand(action, 1, 1, {"1"});
    }
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SessionDispatcher, KeepAliveSwitchesTheTimersOfBothWindows) {
    OpenAll();
    form->SessionCommand(9, 1);
    form->SessionCommand(9, 0);
    // Entries without a prefix come from the transfer window, which is served before the centre.
    EXPECT_EQ(calls, (QStringList{"SetKeepAliveTimer:1", "centre:SetKeepAliveTimer:1", "SetKeepAliveTimer:0",
                                  "centre:SetKeepAliveTimer:0"}));
}

TEST_F(SessionDispatcher, ClosingTheConnectionWindowsDeletesThemAndResetsTheTransferWindow) {
    OpenAll();
    // In service centre mode the same action must leave all windows open.
    form->ServiceCenterMode = true;
    form->SessionCommand(7);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(centreDeleted || terminalDeleted);

    form->ServiceCenterMode = false;
    form->SessionCommand(7);
    EXPECT_TRUE(centreDeleted && terminalDeleted);
    EXPECT_EQ(form->ConversionCenterWindow, nullptr);
    EXPECT_EQ(form->TerminalForm, nullptr);
    EXPECT_EQ(form->ServiceViewWindow, nullptr);
    // The form has deleted the view, so the fixture's pointer to it is dropped.
    view = nullptr;
    EXPECT_EQ(calls, (QStringList{"LeaveConnectedState", "ClearConnectionInfo", "ShowVxrMode:0",
                                  "EnableWayGroup:1"}));

    // A transfer window whose disconnect button is enabled stays as it is.
    calls.clear();
    transfer->DisconnectOn = true;
    form->SessionCommand(7);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SessionDispatcher, HidingAndDeletingTheTransferWindow) {
    OpenTransferWindow();
    // Stands for the main window being blocked by a modal transfer window. Action 4 hides the
    // transfer window in both modes, but enables the main window again only when ModalTransfer is
    // off.
    form->setEnabled(false);
    form->ModalTransfer = true;
    form->SessionCommand(4);
    EXPECT_FALSE(transfer->Shown);
    EXPECT_FALSE(form->isEnabled());
    form->ModalTransfer = false;
    form->SessionCommand(4);
    EXPECT_TRUE(form->isEnabled());

    form->SessionCommand(25);
    EXPECT_TRUE(transferDeleted);
    EXPECT_EQ(form->DatTransferWindow, nullptr);
}

TEST_F(SessionDispatcher, TerminalActionsReachTheTerminalWindow) {
    OpenAll();
    calls.clear();
    form->SessionCommand(18);
    form->SessionCommand(24);
    // With 1 this action starts the terminal's timer; with 0 it sends a request to the device, as
    // the "no-data end" row further down shows.
    form->SessionCommand(21, 1);
    EXPECT_EQ(calls,
              (QStringList{"terminal:HideWindow", "terminal:ButtonAbbClick", "terminal:StartNoDataTimer"}));
}

TEST_F(SessionDispatcher, ServiceCentreAbortOnlyWithATransferChoice) {
    OpenAll();
    form->SessionCommand(20);
    EXPECT_FALSE(view->Calls.contains("ButtonAbbruchClick"));
    // The choice in the centre is the only thing changed between the two calls, so it alone
    // decides whether the abort goes through.
    centre->Choice = true;
    form->SessionCommand(20);
    EXPECT_TRUE(view->Calls.contains("ButtonAbbruchClick"));
}

// The session's questions about the main window's modes come from the windows and fields that hold
// them: the service centre's read mode, the GOF field, the announced call-back.
TEST_F(SessionDispatcher, ModesTheSessionAsksForComeFromTheirOwners) {
    EXPECT_FALSE(form->ServiceCentreReadMode()) << "no service centre";
    EXPECT_FALSE(form->CallBackConnection());
    form->SetCallBackAnnounced(true);
    EXPECT_TRUE(form->CallBackConnection()) << "the announced call-back is the next connection";
    form->SetCallBackAnnounced(false);
    OpenAll();
    EXPECT_FALSE(form->ServiceCentreReadMode());
    centre->Read = true;
    EXPECT_TRUE(form->ServiceCentreReadMode());
    form->GofDevice = true;
    EXPECT_TRUE(form->GofDeviceType());
    form->GofDevice = false;
    EXPECT_FALSE(form->GofDeviceType());
}

TEST_F(SessionDispatcher, ConnectionInfoGoesToEveryOpenViewWithOneLineFeed) {
    OpenAll();
    calls.clear();
    form->AppendConnectionInfo("eins");
    form->AppendConnectionInfo("zwei\n");
    EXPECT_EQ(calls, (QStringList{"info:eins", "centre:info:eins", "info:zwei\n", "centre:info:zwei\n"}));
    // The terminal and the view get exactly one line feed per text: it is added to "eins" and not
    // doubled for "zwei\n". The transfer window and the centre get the text unchanged. The last
    // empty entry is the line still open.
    EXPECT_EQ(terminal->Lines, (QStringList{"eins", "zwei", ""}));
    EXPECT_EQ(view->Log, (QStringList{"eins", "zwei", ""}));

    // Hidden windows get nothing.
    transfer->Shown = false;
    terminal->Shown = false;
    view->Shown = false;
    calls.clear();
    form->AppendConnectionInfo("drei");
    // The centre is not hidden in this test, so it is the one window left to receive the text.
    EXPECT_EQ(calls, QStringList{"centre:info:drei"});
    EXPECT_EQ(terminal->Lines.size(), 3);
    EXPECT_EQ(view->Log.size(), 3);
}

// ---------------------------------------------------------------------------------------------
// Against the device

TEST_F(SessionDispatcher, JobOneSendsTheClockAfterTheLoginAndTheWriteRequestAfterItsAck) {
    // The date is taken before and after the job, since midnight may pass in between; either one
    // is accepted.
    const QDate before = QDate::currentDate();
    StartJob(linktest::DirectDevice(), 1);
    ASSERT_TRUE(WaitForCommands("0% 1A 1B 1D 2D "));
    const QDate after = QDate::currentDate();
    // The order of the commands gives the indexes: 1D is the fourth frame and 2D the fifth.
    const auto frames = Device().Received();
    const Bytes& clock = frames[3].Payload;
    ASSERT_EQ(clock.size(), 6u);
    // Year without its century, month and day, one byte each: 24.12.2010 becomes 10, 12, 24.
    const auto dateOf = [](const QDate& date) {
        return Bytes{static_cast<std::uint8_t>(date.year() % 100), static_cast<std::uint8_t>(date.month()),
                     static_cast<std::uint8_t>(date.day())};
    };
    const Bytes date(clock.begin(), clock.begin() + 3);
    EXPECT_TRUE(date == dateOf(before) || date == dateOf(after));
    // The time of day moves on while the test runs, so only its range is checked.
    EXPECT_LT(clock[3], 24);
    EXPECT_LT(clock[4], 60);
    EXPECT_LT(clock[5], 60);
    // WR_REQ of the configuration: data type 1, sub-code 1.
    const Bytes& request = frames[4].Payload;
    ASSERT_GE(request.size(), 2u);
    EXPECT_EQ(request[0], Geraetebefehle::D_DATYP_CONFIG);
    EXPECT_EQ(request[1], Geraetebefehle::DKMD_DAFCT_WR_REQ);
}

TEST_F(SessionDispatcher, DeviceControlPayloads) {
    StartTerminalSession();
    const Sent sent = SentBy([&] {
        // The text has the time first, the payload the date: year 10, month 12, day 24, then 8, 5
        // and 9, which is 0A 0C 18 08 05 09.
        form->SendDeviceControl(0, false, 2, "08:05:09 24.12.2010");
        form->SendDeviceControl(3, true, 0, {});
        form->SendDeviceControl(3, false, 0, {});
        form->SendDeviceControl(3, false, 1, {}); // no such kind
    });
    ASSERT_EQ(linktest::Commands(sent.Frames), "1D 2P 2P ");
    EXPECT_EQ(sent.Frames[0].Payload, (Bytes{0x0A, 0x0C, 0x18, 0x08, 0x05, 0x09}));
    // The second byte is the reverse of the flag: true sends 0, false sends 1.
    EXPECT_EQ(sent.Frames[1].Payload, (Bytes{3, 0}));
    EXPECT_EQ(sent.Frames[2].Payload, (Bytes{3, 1}));

    Session().SetLinkAlive(false);
    // The marker still reaches the device, so the empty list means that no frame was sent and not
    // that the line was dead.
    EXPECT_TRUE(SentBy([&] { form->SendDeviceControl(3, false, 0, {}); }).Frames.empty());
}

TEST_F(SessionDispatcher, TerminalOnAServiceSessionTurnsItIntoJobEight) {
    form->TerminalForm = terminal = new RecordingTerminal(calls, terminalDeleted);
    StartTerminalSession();
    // The job kind is set directly, so no status request goes out before the one under test.
    Session().SetJobKind(6);
    calls.clear();
    const Sent sent = SentBy([&] { form->SessionCommand(1); });
    EXPECT_EQ(Session().JobKind(), 8);
    ASSERT_EQ(linktest::Commands(sent.Frames), "2Q ");
    EXPECT_EQ(sent.Frames[0].Payload, (Bytes{5, 0, 1}));
    EXPECT_EQ(sent.Raw.back(), '\r');
    EXPECT_EQ(calls, (QStringList{"SetKeepAliveTimer:0", "terminal:ShowInMode:0"}));

    // A terminal session shown with the show-only flag gets no CR.
    Session().SetJobKind(3);
    const Sent shown = SentBy([&] { form->SessionCommand(1, 0, 1); });
    EXPECT_TRUE(shown.Frames.empty());
    EXPECT_EQ(shown.Raw.find('\r'), std::string::npos);
}

TEST_F(SessionDispatcher, RequestsOfTheServiceActions) {
    StartTerminalSession();
    // One row per action, with the arguments, the expected commands and the first frame's payload.
    // Numbers given as text go out as two bytes, low byte first: "258" is 0x0102 and ends the
    // payload as 2, 1, and "4" becomes 4, 0. The rows share one session and build on each other,
    // so their order counts.
    struct Row {
        const char* Name;
        int Action, SubCode, Flag;
        QStringList Texts;
        std::string Commands;
        Bytes Payload;
    } rows[] = {
        {"simulation", 8, 2, 3, {"4"}, "2Q ", {6, 2, 3, 4, 0}},
        {"destinations", 17, 5, 0, {"x"}, "2Q ", {8, 5}},
        {"debug", 23, 7, 0, {"258"}, "2Q ", {9, 0, 7, 2, 1}},
        {"GPRS disconnect", 22, 0, 0, {}, "2Q ", {10}},
        {"status start", 10, 0, 0, {}, "2Q ", {5, 1, 1}},
        {"status stop", 19, 0, 0, {}, "2Q ", {5, 0, 0}},
        {"no-data end", 21, 0, 0, {"0"}, "2Q ", {5, 1, 1}},
        {"help call outside the service centre", 16, 0, 0, {}, "", {}},
        {"help call", 15, 1, 3, {"0301"}, "2O ", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const Sent sent = SentBy([&] { form->SessionCommand(row.Action, row.SubCode, row.Flag, row.Texts); });
        ASSERT_EQ(linktest::Commands(sent.Frames), row.Commands);
        // An empty payload is not compared. This also keeps the row that sends nothing from
        // reading a first frame that does not exist.
        if (!row.Payload.empty()) {
            EXPECT_EQ(sent.Frames[0].Payload, row.Payload);
        }
    }
    EXPECT_EQ(Session().JobKind(), 6); // set by the status start
}

TEST_F(SessionDispatcher, EndingTheServiceAfterAHelpCallInServiceCentreMode) {
    StartTerminalSession();
    form->ServiceCenterMode = true;
    EXPECT_TRUE(SentBy([&] { form->SessionCommand(16); }).Frames.empty()); // last request not 15
    EXPECT_EQ(linktest::Commands(SentBy([&] { form->SessionCommand(15, 0, 3, {"0301"}); }).Frames), "2O ");
    // The same action that sent nothing above now ends the service, because the last request was
    // the help call 15.
    const Sent sent = SentBy([&] { form->SessionCommand(16); });
    ASSERT_EQ(linktest::Commands(sent.Frames), "2Q ");
    EXPECT_EQ(sent.Frames[0].Payload, (Bytes{5, 0, 0}));
    EXPECT_EQ(Session().FirmwareCounter(), -1);
    // The two negations together say that the panel must be hidden.
    EXPECT_FALSE(!form->PanelDaten->isHidden());
}

TEST_F(SessionDispatcher, ProgrammeUploadWithAMissingFileSendsNothing) {
    StartTerminalSession();
    transfer->ProgrammeFile = Directory() + "/fehlt.bin";
    // The file is looked for before anything is sent or changed, so a missing one leaves the
    // terminal job 3 in place.
    EXPECT_TRUE(SentBy([&] { form->SessionCommand(5, 27); }).Frames.empty());
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Datei fehlt"});
    EXPECT_EQ(Session().JobKind(), 3);

    TempDir::WriteFile(dir / "zaj.bin", "x");
    transfer->ProgrammeFile = Directory() + "/zaj.bin";
    const Sent sent = SentBy([&] { form->SessionCommand(5, 27); });
    ASSERT_EQ(linktest::Commands(sent.Frames), "2Q ");
    EXPECT_EQ(sent.Frames[0].Payload, (Bytes{5, 0, 0}));
    // The second argument of the action has become the job kind.
    EXPECT_EQ(Session().JobKind(), 27);
    EXPECT_EQ(Session().FileName(), transfer->ProgrammeFile);
}

TEST_F(SessionDispatcher, ClosingTheTerminalSessionDisconnectsAndFreesTheTransferWindow) {
    StartTerminalSession();
    // isHidden() asks for the panel's own state, so the answer does not depend on the main window
    // being on screen.
    ASSERT_TRUE(!form->PanelDaten->isHidden());
    calls.clear();
    form->SessionCommand(12);
    // The device notices the end of the connection later than the call returns, so events are
    // processed until it does.
    EXPECT_TRUE(WaitProcessingEvents([&] { return Device().Ended(); }));
    EXPECT_FALSE(Session().LinkAlive());
    // These lines are not part of the order checked below and would get in between its entries.
    calls.removeIf([](const QString& call) { return call.startsWith("info:"); }); // the transport's lines
    EXPECT_EQ(calls, (QStringList{"EnableOk:1", "EnableCancel:1", "EnableDisconnect:0", "EnableActionGroup:1",
                                  "EnableWayGroup:1", "EndSession:0"}));
    EXPECT_FALSE(!form->PanelDaten->isHidden());
}

TEST_F(SessionDispatcher, LogoutSendsTheLogoutOrDropsTheLink) {
    StartTerminalSession();
    // Without the flag the logout is sent as a frame; the second call, with the flag set to 1,
    // drops the link.
    const Sent sent = SentBy([&] { form->SessionCommand(14); });
    EXPECT_EQ(linktest::Commands(sent.Frames), "1H ");
    EXPECT_EQ(Session().StateCode(), Cfg_Daten_Fkt::StateClock);
    form->SessionCommand(14, 0, 1);
    EXPECT_FALSE(Session().LinkAlive());
}

// Lives outside the test so that the lambda can fill it without capturing anything.
QStringList passwordDialogs;

TEST_F(SessionDispatcher, HelpdeskAccessOpensThePasswordDialogWhileTheLinkIsUp) {
    // The hook is static and holds for every main form, so it is put back further down, or later
    // tests would record instead of opening the dialog.
    TMainForm::ShowPasswordCheck = [](TMainForm&, const QString& mode, const QStringList& texts) {
        passwordDialogs << mode + ":" + texts.join(',');
    };
    passwordDialogs.clear();
    StartTerminalSession();
    form->AskHelpdeskAccess(12, 34, 0);
    form->AskHelpdeskAccess(5, 6, 1);
    Session().SetLinkAlive(false);
    form->AskHelpdeskAccess(7, 8, 0);
    TMainForm::ShowPasswordCheck = TMainForm::RunPasswordCheck;
    // The last argument picks the mode: 0 gives "8" and 1 gives "9". The closing comma comes from
    // an empty third text. The call made after the link went down adds no entry.
    EXPECT_EQ(passwordDialogs, (QStringList{"8:12,34,", "9:5,6,"}));
}

} // namespace

TEST_F(SessionDispatcher, ClosingRawByteBlocksTheUsbDevicesDataExceptInAKeyServiceSession) {
    struct Row {
        int Flag;
        int Job;
        bool Blocked;
    };
    // The first row is the base case, and the other two each change one value of it: no flag, or
    // job 8. Either is enough to leave receiving open.
    for (const Row& row : {Row{1, 3, true}, Row{0, 3, false}, Row{1, 8, false}}) {
        // Flag and job in one number, so a failure names its row: 13, 3 or 18.
        SCOPED_TRACE(row.Flag * 10 + row.Job);
        events.clear();
        StartUsbJob(linktest::DirectDevice(), 3);
        ASSERT_TRUE(WaitForRawEnd("\r"));
        Session().SetJobKind(row.Job);
        const std::size_t before = Device().Raw().size();
        form->SessionCommand(2, 'x', row.Flag);
        // The byte must arrive in all three rows, as the block concerns receiving and not sending.
        EXPECT_TRUE(WaitForRawEnd("x", before));
        EXPECT_EQ(Session().UsbTransport()->ReceiveBlocked(), row.Blocked);
        // Each row needs a fresh session, since a block set by one would still hold in the next.
        // The new form also gives the framework's own TearDown something to work on after the last
        // row.
        TearDown();
        form = std::make_unique<TMainForm>(Directory(), QString());
    }
}
