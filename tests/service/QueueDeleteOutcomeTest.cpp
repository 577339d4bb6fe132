// Deleting the device's alarm queue from the service view: the password goes to the device, and
// the view shows the device's answer in a message window titled as the view.
#include "service/Errormsglist.h"
#include "service/Framehlpdsk.h"
#include "tests/service/ServiceSessionFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/QtWaitUntil.h"

#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>

using namespace servicetest;

namespace {

class QueueDelete : public ServiceSession {
protected:
    // The queue delete asked of a device answering `answer` (0: it acknowledges the frame and
    // answers nothing).
    void AskToDelete(std::uint8_t answer) {
        DeviceOptions device = DeviceWithConfiguration();
        device.PasswordFunctionAnswer = answer;
        StartSession(device);
        if (HasFatalFailure()) {
            return;
        }
        WaitForServiceStatus();
        gui::WhenModal([](QWidget* dialog) {
            gui::TypeInto(gui::Find<QWidget>(dialog, "EditPwd"), "geheim");
            gui::Click(gui::Find<QPushButton>(dialog, "ButtonOk"));
        });
        gui::Click(Frame()->Get<QPushButton>("ButtonWarteSDel"));
        ASSERT_TRUE(WaitProcessingEvents([&] { return !Requests().empty(); }));
    }
    // The message window's text after the queue delete with a device answering `answer`.
    void DeleteWith(std::uint8_t answer) {
        AskToDelete(answer);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(WaitProcessingEvents([&] { return !Frame()->MessageWindows.empty(); }));
        const auto& request = Requests();
        ASSERT_FALSE(request.empty());
        EXPECT_EQ(std::vector<std::uint8_t>(request.begin(), request.begin() + 3),
                  (std::vector<std::uint8_t>{2, 2, 0}))
            << "HDREQ_PWD_FCT, group 2, code 0";
        window = Frame()->MessageWindows.back();
    }
    // The payload of the last password function the device got.
    std::vector<std::uint8_t> Requests() const {
        for (const auto& frame : loopback.Device->Received()) {
            if (frame.Group == '2' && frame.Command == 'Q' && !frame.Payload.empty() && frame.Payload[0] == 2) {
                return frame.Payload;
            }
        }
        return {};
    }

    // Session time goes on in steps of a second; after each step the device has answered what the
    // session sent (its keep-alives), as it does within a second in real time.
    void AdvanceAnswered(int milliseconds) {
        constexpr int Step = 1000;
        for (int done = 0; done < milliseconds; done += Step) {
            Advance(std::min(Step, milliseconds - done));
            ASSERT_TRUE(WaitProcessingEvents([&] { return Transfer()->Session()->Outstanding() == 0; }));
        }
    }

    TFormErrorMsgTxt* window = nullptr;
};

TEST_F(QueueDelete, AWrongPasswordIsReportedAsRefused) {
    DeleteWith('d');
    ASSERT_NE(window, nullptr);
    const QString shown = window->RichEditMsg->toPlainText();
    EXPECT_EQ(shown, Msg("CfgDatenFkt", "MsgDelWarteSchl"));
    EXPECT_FALSE(shown.contains(QString::fromUtf8("wurde gelöscht"))) << shown.toStdString();
    EXPECT_EQ(window->windowTitle(), Msg("HlpDsk", "LabelHlpDsk"));
    EXPECT_NE(window->windowTitle(), Msg("MsgDlg", "FormName")) << "that is the title of the check before saving";
}

TEST_F(QueueDelete, TheDevicesAcknowledgementIsShown) {
    DeleteWith('b');
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->RichEditMsg->toPlainText(), Msg("CfgDatenFkt", "MsgDelWarteSchlOk"));
    EXPECT_NE(Msg("CfgDatenFkt", "MsgDelWarteSchlOk"), Msg("CfgDatenFkt", "MsgDelWarteSchl"));
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_TRUE(CommandsEnabled()) << "the session goes on";
}

// Unanswered, the queue delete ends after the answer supervision with the device's silence in a
// message window, and the view goes on with its commands.
TEST_F(QueueDelete, AnUnansweredDeleteEndsWithAMessageWithinItsSupervision) {
    AskToDelete(0);
    ASSERT_FALSE(HasFatalFailure());
    AdvanceAnswered(Cfg_Daten_Fkt::AnswerSupervisionMs - 1000);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Frame()->MessageWindows.empty()) << "the supervision is still waiting";
    AdvanceAnswered(1000);
    ASSERT_TRUE(WaitProcessingEvents([&] { return !Frame()->MessageWindows.empty(); }));
    window = Frame()->MessageWindows.back();
    EXPECT_EQ(window->RichEditMsg->toPlainText(), Msg("CfgDatenFkt", "MsgKeineAntwort"));
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_TRUE(CommandsEnabled()) << "the session goes on";
    EXPECT_TRUE(Frame()->Get<QPushButton>("ButtonWarteSDel")->isEnabled());
}

} // namespace
