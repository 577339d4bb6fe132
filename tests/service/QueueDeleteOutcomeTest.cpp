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

using namespace servicetest;

namespace {

class QueueDelete : public ServiceSession {
protected:
    // The message window's text after the queue delete with a device answering `answer`.
    void DeleteWith(std::uint8_t answer) {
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

} // namespace
