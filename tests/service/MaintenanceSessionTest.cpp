// The maintenance test and the debug trace over a service session with the device simulator: the
// requests the device receives, byte by byte, against the layout of the maintenance test request.
#include "common/Scrambler.h"
#include "service/Formhlpdskdbg.h"
#include "service/Hlpdskwartung.h"
#include "service/HlpdskwartungRecord.h"
#include "model/FieldText.h"
#include "shell/Globalfkt.h"
#include "shell/ImageText.h"
#include "tests/service/MaintenanceFixture.h"
#include "tests/service/ServiceSessionFixture.h"
#include "tests/support/CommandOutput.h"
#include "tools/devsim/DirectStore.h"
#include "widgets/MaskEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdlib>

namespace {


constexpr std::uint8_t HDREQ_PWD_FCT = 2;
constexpr std::uint8_t HDREQ_DEBUG = 9;
constexpr std::size_t PasswordAt = 3;

// Bytes 34 to 51 of a maintenance test request as the device reads them: element kind, channel,
// destination, NSL call number less 1; a line test's board, row and switch (bit 7 of byte 51); the
// record of a routine or system test (low four bits of byte 48) and its switch (bit 7 of byte 49).
struct Element {
    int Kind, Channel, Destination, CallNumber, Board, Position, Record, Switch;
};

std::vector<std::uint8_t> ExpectedTestBytes(const Element& e) {
    std::vector<std::uint8_t> bytes(18, 0);
    const auto at = [&bytes](int offset) -> std::uint8_t& { return bytes[static_cast<std::size_t>(offset - 34)]; };
    at(34) = static_cast<std::uint8_t>(e.Kind);
    at(35) = static_cast<std::uint8_t>(e.Channel);
    at(36) = static_cast<std::uint8_t>(e.Destination);
    at(37) = e.Channel == 0 ? static_cast<std::uint8_t>(e.CallNumber - 1) : 0;
    if (e.Kind == 1) {
        at(46) = static_cast<std::uint8_t>(e.Board);
        at(47) = static_cast<std::uint8_t>(e.Position);
        at(51) = e.Switch ? 0x80 : 0;
    } else {
        at(48) = static_cast<std::uint8_t>(e.Record & 0x0F);
        at(49) = e.Switch ? 0x80 : 0;
    }
    return bytes;
}

// The path is a temporary folder's: no quote in it.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

class MaintenanceSession : public ServiceSessionFixture {
protected:
    // A device holding an IP configuration that acknowledges every password function.
    devsim::DeviceOptions Device() {
        CreateDocument(9);
        SetFieldText(form->WorkingImage.SystemName, "Wartung");
        form->WorkingOptionBlock.RemoteAccessMode = 1;
        devsim::DeviceOptions device = DeviceHoldingTheDocument(0x0000B009);
        device.PasswordFunctionAnswer = 'b';
        return device;
    }
    // The session; the working image then holds the maintenance fixture and the board node
    // "(2) ..." of kind 25 is selected.
    void Start() {
        Connect(Device());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitProcessingEvents([&] { return Transfer()->Session()->Outstanding() == 0; }));
        maintenance::Fill(form->WorkingImage, form->WorkingOptionBlock);
        TFrame_HlpDsk& frame = *Frame();
        frame.Path1State = 1;
        frame.Path2State = 1;
        QTreeWidget* tree = form->TreeViewHlpdsk;
        tree->clear();
        auto* root = new QTreeWidgetItem(tree, {"Root"});
        tree->setCurrentItem(new QTreeWidgetItem(root, {"(2) " + form->Texts.TreeTexts[25]}));
    }
    TFrameHlpDskWart& Page() const { return *Frame()->MaintenancePage; }
    void Select(const char* row) {
        auto* found = Page().findChild<TFHlpDskWartungRecord*>(row);
        ASSERT_NE(found, nullptr) << row;
        gui::Click(found->LabelLineTxt);
    }
    // The next frame of that request type (and first payload bytes) the device receives after
    // `from` frames; empty when none comes.
    std::vector<std::uint8_t> NextRequest(std::size_t& from, std::vector<std::uint8_t> prefix) {
        std::vector<std::uint8_t> found;
        WaitProcessingEvents([&] {
            const auto frames = loopback.Device->Received();
            for (std::size_t i = from; i < frames.size(); ++i) {
                const auto& p = frames[i].Payload;
                if (frames[i].Group == '2' && frames[i].Command == 'Q' && p.size() >= prefix.size() &&
                    std::equal(prefix.begin(), prefix.end(), p.begin())) {
                    found = p;
                    from = i + 1;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    std::vector<std::uint8_t> TestBytes(const std::vector<std::uint8_t>& payload) const {
        return payload.size() >= 52 ? std::vector<std::uint8_t>(payload.begin() + 34, payload.begin() + 52)
                                     : std::vector<std::uint8_t>{};
    }
    static std::vector<std::uint8_t> Password(const std::vector<std::uint8_t>& payload, std::size_t length) {
        return payload.size() >= PasswordAt + length
                   ? std::vector<std::uint8_t>(payload.begin() + PasswordAt, payload.begin() + PasswordAt + length)
                   : std::vector<std::uint8_t>{};
    }
    // The device's answer to a test, as the result display shows it: the result, the start button.
    void TestAnswered() {
        Page().LabelTestErg->setText(Page().ResultText(3));
        Page().SetStartButton(true);
    }
    std::string StoredAktiv(const std::string& file) const {
        return KeyValueLinesOf("echo Aktiv=$(crudini --get " + Quoted(file) + " Debug Aktiv)")["Aktiv"];
    }
};

TEST_F(MaintenanceSession, StartTestsAndStopReachTheDevice) {
    Start();
    TFrame_HlpDsk& frame = *Frame();
    ASSERT_TRUE(frame.Get<QPushButton>("ButtonWartTest")->isEnabled());
    gui::Click(frame.Get<QPushButton>("ButtonWartTest"));
    ASSERT_NE(frame.MaintenancePage, nullptr);
    TFrameHlpDskWart& page = Page();
    ASSERT_EQ(page.SelectedRowText, "Eingang");
    std::size_t seen = loopback.Device->Received().size();

    // The first start asks for the password; the dialog sends INBCHK_START with it scrambled.
    gui::WhenModal([](QWidget* dialog) {
        gui::Find<MaskEdit>(dialog, "EditPwd")->SetText("geheim");
        gui::Click(gui::Find<QPushButton>(dialog, "ButtonOk"));
    });
    gui::Click(page.ButtonOKStopp);
    const std::vector<std::uint8_t> start = NextRequest(seen, {HDREQ_PWD_FCT, 5, 1});
    ASSERT_FALSE(start.empty()) << "INBCHK_START";
    std::vector<std::uint8_t> scrambled;
    for (char c : std::string("geheim")) {
        scrambled.push_back(static_cast<std::uint8_t>(c ^ 0x1F));
    }
    EXPECT_EQ(Password(start, 6), scrambled);
    EXPECT_EQ(start.at(PasswordAt + 6), 0) << "the password ends there";
    EXPECT_EQ(page.ButtonOKStopp->text(), page.StopCaption);
    ASSERT_TRUE(WaitProcessingEvents([&] { return Transfer()->Session()->Outstanding() == 0; }));

    // With the test mode on, each start sends the test of the selected element at once.
    struct Case {
        const char* name;
        std::function<void()> choose;
        Element expected;
    };
    const Case cases[] = {
        {"line, second call number, switched",
         [&] {
             Select("LiEvent1");
             page.ListBoxZiele->setCurrentRow(1);
             gui::Click(page.ButtonSchalten);
         },
         {1, 0, 0, 2, 2, 0, 0, 1}},
        {"line 4, not switched", [&] { Select("LiEvent4"); }, {1, 0, 3, 1, 2, 3, 0, 0}},
        {"routine call of record 1, the substitute destination",
         [&] {
             page.PageControl->setCurrentIndex(2);
             page.ListBoxZiele->setCurrentRow(2);
         },
         {2, 0, 2, 1, 0, 0, 1, 0}},
        {"system message path 1 of record 1, switched",
         [&] {
             page.PageControl->setCurrentIndex(1);
             Select("SysEvent2");
             gui::Click(page.ButtonSchalten);
         },
         {3, 0, 0, 1, 0, 0, 1, 1}},
        {"line over SMS",
         [&] {
             gui::Click(page.RButtonSms);
             page.PageControl->setCurrentIndex(0);
             Select("LiEvent1");
         },
         {1, 1, 0, 0, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAnswered();
        c.choose();
        gui::Click(page.ButtonOKStopp);
        const std::vector<std::uint8_t> test = NextRequest(seen, {HDREQ_PWD_FCT, 5, 19});
        ASSERT_FALSE(test.empty()) << "INBCHK_EVT_FLEX";
        EXPECT_EQ(TestBytes(test), ExpectedTestBytes(c.expected));
        EXPECT_EQ(Password(test, 6), scrambled);
        EXPECT_EQ(page.LabelTestErg->text(), page.ResultTexts[1]);
        ASSERT_TRUE(WaitProcessingEvents([&] { return Transfer()->Session()->Outstanding() == 0; }));
    }

    // Stop leaves the test mode (code 0) with the password.
    gui::Click(page.ButtonOKStopp);
    const std::vector<std::uint8_t> stop = NextRequest(seen, {HDREQ_PWD_FCT, 5, 0});
    ASSERT_FALSE(stop.empty()) << "INBCHK_STOPP";
    EXPECT_EQ(Password(stop, 6), scrambled);
    EXPECT_FALSE(page.TestRunning);
    EXPECT_EQ(page.LabelTestErg->text(), page.ResultTexts[5]);
    ASSERT_TRUE(WaitProcessingEvents([&] { return Transfer()->Session()->Outstanding() == 0; }));

    // A start right after a stop sends INBCHK_START again, without the dialog.
    gui::Click(page.ButtonOKStopp);
    const std::vector<std::uint8_t> again = NextRequest(seen, {HDREQ_PWD_FCT, 5});
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.at(2), 1);
    ASSERT_TRUE(WaitProcessingEvents([&] { return Transfer()->Session()->Outstanding() == 0; }));

    // Closing the page with the password known leaves the test mode.
    gui::Click(page.ButtonAbb);
    EXPECT_EQ(frame.MaintenancePage, nullptr);
    EXPECT_FALSE(NextRequest(seen, {HDREQ_PWD_FCT, 5, 0}).empty()) << "INBCHK_STOPP at the close";
}

TEST_F(MaintenanceSession, YesToTheExtensionQuestionExtendsTheMaintenance) {
    Start();
    TFrame_HlpDsk& frame = *Frame();
    form->WorkingImage.SystemFlagsTail.MaintLeadMinutes = 5;
    form->WorkingImage.SystemFlagsTail.MaintExtendMinutes = 10;
    auto* wart = frame.Get<QPushButton>("ButtonWart");
    wart->setText(frame.Texts.ButtonTxtWartAus);
    wart->setEnabled(true);
    frame.MaintenanceMinutesLeft = 3;
    frame.TimerWartung->SetInterval(60000);
    frame.TimerWartung->Enable();
    std::size_t seen = loopback.Device->Received().size();
    dialogs.AnswerConfirm(MsgResult::Yes);
    // One tick of the countdown alone: advancing the clock would also run the session's status
    // polls, whose replies set the maintenance button from the device.
    frame.TimerWartungTimer();
    const std::vector<std::uint8_t> extend = NextRequest(seen, {HDREQ_PWD_FCT, 3, 2});
    EXPECT_FALSE(extend.empty()) << "group 3, code 2";
    EXPECT_FALSE(frame.MaintenancePromptOpen);
    EXPECT_FALSE(frame.TimerBeep->Enabled());
}

// Activation sends [9, 0, module, mask low, mask high] and stores the position; an entry without a
// module sends nothing.
TEST_F(MaintenanceSession, TheDebugDialogSendsTheModuleAndMask) {
    Start();
    const std::string file = (dir / "KorvelDebug.ini").string();
    const std::string command = "crudini --set " + Quoted(file) + " Debug1 Name 'Trace %1'" +
                                " && crudini --set " + Quoted(file) + " Debug1 Modul 4" +
                                " && crudini --set " + Quoted(file) + " Debug1 Maske 300" +
                                " && crudini --set " + Quoted(file) + " Debug2 Name 'Ohne Modul'" +
                                " && crudini --set " + Quoted(file) + " Debug2 Maske 7";
    ASSERT_EQ(std::system(command.c_str()), 0);
    TFrame_HlpDsk& frame = *Frame();
    frame.ButtonDebugClick();
    TFormHlpdskDbg& dialog = *frame.DebugDialog;
    ASSERT_EQ(dialog.CoBoxDebug->count(), 3);
    EXPECT_EQ(dialog.CoBoxDebug->itemText(1), "Trace " + frame.Get<QLabel>("LabelISDN")->text());
    std::size_t seen = loopback.Device->Received().size();

    dialog.CoBoxDebug->setCurrentIndex(1);
    gui::Click(dialog.ButtonAktivieren);
    std::vector<std::uint8_t> debug = NextRequest(seen, {HDREQ_DEBUG});
    ASSERT_GE(debug.size(), 5U);
    EXPECT_EQ(std::vector<std::uint8_t>(debug.begin(), debug.begin() + 5),
              (std::vector<std::uint8_t>{HDREQ_DEBUG, 0, 4, 300 & 0xFF, 300 >> 8}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(StoredAktiv(file), "1");

    frame.ButtonDebugClick();
    EXPECT_EQ(dialog.CoBoxDebug->currentIndex(), 1);
    dialog.CoBoxDebug->setCurrentIndex(2);
    dialogs.Clear();
    gui::Click(dialog.ButtonAktivieren);
    EXPECT_EQ(dialogs.MessageTexts(), QStringList{"Kein Modul angegeben"});
    EXPECT_TRUE(dialog.isVisible());

    // Switched off sends module 0 and mask 0; it is the next debug request the device sees.
    dialog.CoBoxDebug->setCurrentIndex(0);
    gui::Click(dialog.ButtonAktivieren);
    debug = NextRequest(seen, {HDREQ_DEBUG});
    ASSERT_GE(debug.size(), 5U);
    EXPECT_EQ(std::vector<std::uint8_t>(debug.begin(), debug.begin() + 5),
              (std::vector<std::uint8_t>{HDREQ_DEBUG, 0, 0, 0, 0}));
    EXPECT_EQ(StoredAktiv(file), "0");
}

} // namespace
