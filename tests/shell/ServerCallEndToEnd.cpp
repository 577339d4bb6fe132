// A configuration sent from the data transfer window on the ISDN way through the built WinUrdo,
// which the window starts and stops, to a simulated device behind the server's simulated ISDN
// exchange. The server listens on its fixed ports: ctest runs the suite in a network namespace of
// its own (tests/support/own-network.sh).

#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "link/ManualSessionClock.h"
#include "link/UrdoPort.h"
#include "link/forms/Formdatentransfer.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/ServerInstance.h"
#include "shell/ImageText.h"
#include "shell/LanguageText.h"
#include "shell/Main.h"
#include "tests/link/UrdoFake.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/GuiActions.h"
#include "tests/support/WaitUntil.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/IsdnLine.h"
#include "widgets/Edit.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpSocket>
#include <QTextEdit>

#include <gmock/gmock.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using linktest::FreePort;

// Processes events and moves the test clock on with the real time, so the window's, the session's
// and the transport's timers keep their meaning against a real server.
bool RunUntil(ManualSessionClock& clock, const std::function<bool()>& condition, int milliseconds = 30000) {
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 moved = 0;
    while (!condition()) {
        if (elapsed.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const qint64 now = elapsed.elapsed();
        clock.Advance(static_cast<int>(now - moved), [] { QCoreApplication::processEvents(); });
        moved = now;
    }
    return true;
}

class ServerCallEndToEnd : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ::setenv("WINURDO_CAPI", "sim", 1);
        // The exchange on a port of its own: the default one is shared with other simulations.
        exchangePort = FreePort();
        ::setenv("WINURDO_CAPI_PORT", std::to_string(exchangePort).c_str(), 1);
        IniFile(dir / "KorvelNG.ini").WriteString("Urdo", "Para", "/d=urdo.txt");
        form = std::make_unique<TMainForm>(Directory(), QString());
        form->ServerProgram = WINURDO_PATH;
    }
    void TearDown() override {
        form->StopServer();
        WaitUntil([] { return !isInstanceLockHeld(ServerLockName); }, 10s);
        ::unsetenv("WINURDO_CAPI");
        ::unsetenv("WINURDO_CAPI_PORT");
    }
    // The server's log of the day.
    std::string ServerLog() const {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            if (entry.path().filename().string().starts_with("urdo")) {
                text += TempDir::ReadFile(entry.path());
            }
        }
        return text;
    }

    std::unique_ptr<TMainForm> form;
    quint16 exchangePort = 0;
};

} // namespace

// The data transfer window starts the server for the ISDN way and stops it when the job has ended.
TEST_F(ServerCallEndToEnd, ConfigurationFromTheTransferWindow) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, TFormUrdoPort::DefaultPorts.Command);
    ASSERT_FALSE(probe.waitForConnected(1000))
        << "another server holds the control port: run the suite through tests/support/own-network.sh";
    IniFile(dir / "KorvelNG.ini").WriteString("Urdo", "UrdoHost", "127.0.0.1");
    form->FormActivate();
    gui::WhenModal([](QWidget* dialog) {
        gui::Find<QComboBox>(dialog, "CBoxType")->setCurrentIndex(9);
        gui::Click(gui::Find<QPushButton>(dialog, "ButtonKndOK"));
    });
    gui::Click(form->BitBtnNeu);
    SetFieldText(form->WorkingImage.SystemName, "Kunde");
    SetFieldText(form->WorkingOptionBlock.CustomerRecord.CustomerName, "Kunde");
    form->WorkingOptionBlock.RemoteAccessMode = 1;

    auto store = std::make_shared<devsim::DirectStore>();
    devsim::DeviceOptions options;
    options.Direct = true;
    options.Identity.TypeId = 0x0000B009; // QXL, configuration type 9
    options.Identity.Structure = 6;
    options.Data = store;
    devsim::IsdnLine line(options);

    ManualSessionClock clock;
    auto* window = new TFormDatTransfer(*form, "1", &clock);
    form->DatTransferWindow = window;
    gui::ShowActive(window);
    window->RadioButtonISDNISDN->setChecked(true);
    window->UpdateJobControls();
    window->EditRufNr->setText("5678");
    window->EditPassw->setText("1234");
    window->RadioButtonSenden->setChecked(true);
    window->UpdateJobControls();
    window->EditUser->setText("Techniker");
    dialogs.Clear();
    gui::Click(window->ButtonDatTransOK);
    ASSERT_TRUE(form->ServerStartedByUs);
    // The window waits 500 ms before its session dials; the started server is given its time first.
    ASSERT_TRUE(WaitUntil([] { return isInstanceLockHeld(ServerLockName); }, 10s));
    ASSERT_TRUE(WaitUntil(
        [] {
            QTcpSocket control;
            control.connectToHost(QHostAddress::LocalHost, TFormUrdoPort::DefaultPorts.Command);
            return control.waitForConnected(200);
        },
        10s));
    ASSERT_TRUE(WaitUntil([&] { return line.Connect(exchangePort); }, 10s));
    bool answered = false;
    std::thread answer([&] { answered = line.AnswerCall("5678", 20000); });

    EXPECT_TRUE(RunUntil(clock, [&] { return !form->ServerStartedByUs; }))
        << window->RichEditVerbInfos->toPlainText().toStdString();
    answer.join();
    EXPECT_TRUE(answered);
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
    const LanguageTexts texts(dir / "KorvelNG.txt");
    for (const char* key : {"MsgUrdoIpConnet", "MsgIsdnConnect", "MsgKonfigOK"}) {
        EXPECT_TRUE(window->RichEditVerbInfos->toPlainText().contains(LangText(texts, "CfgDatenFkt", key))) << key;
    }
    {
        std::lock_guard guard(store->Lock);
        const std::string image = TempDir::ReadFile(dir / "Konfig.bin");
        EXPECT_FALSE(image.empty());
        EXPECT_TRUE(std::string(store->Areas[1].begin(), store->Areas[1].end()) == image)
            << "the device holds " << store->Areas[1].size() << " of " << image.size() << " bytes";
    }
    EXPECT_TRUE(WaitUntil([] { return !isInstanceLockHeld(ServerLockName); }, 10s)) << "the window stopped it";
    delete std::exchange(form->DatTransferWindow, nullptr);
    line.Wait();
    if (HasFailure()) {
        std::cerr << ServerLog();
    }
}
