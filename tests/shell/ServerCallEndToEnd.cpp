// A configuration sent on the ISDN way through the built WinUrdo, which the main window starts and
// stops, to a simulated device behind the server's simulated ISDN exchange. The server listens
// on its fixed ports, so this runs alone.

#include "common/ini/IniFile.h"
#include "platform/instance/InstanceClient.h"
#include "platform/instance/ServerInstance.h"
#include "link/ManualSessionClock.h"
#include "link/UrdoPort.h"
#include "link/forms/Formdatentransfer.h"
#include "shell/ImageText.h"
#include "shell/Main.h"
#include "tests/link/LinkHarness.h"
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
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace linktest;
namespace M = SessionMessages;

// Processes events and moves the test clock on with the real time, so the transport's and the
// session's timers keep their meaning against a real server.
bool RunUntil(TestOwner& owner, const std::function<bool()>& condition, int milliseconds = 30000) {
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 moved = 0;
    while (!condition()) {
        if (elapsed.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const qint64 now = elapsed.elapsed();
        owner.Advance(static_cast<int>(now - moved));
        moved = now;
    }
    return true;
}

std::string ImageOf(std::size_t size) {
    std::mt19937 random(11);
    std::string image(size, '\0');
    unsigned sum = 0;
    for (std::size_t i = 2; i < size; ++i) {
        image[i] = static_cast<char>(random());
        sum += static_cast<std::uint8_t>(image[i]);
    }
    image[0] = static_cast<char>(sum & 0xFF);
    image[1] = static_cast<char>((sum >> 8) & 0xFF);
    return image;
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

TEST_F(ServerCallEndToEnd, ConfigurationReachesTheDeviceThroughTheStartedServer) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, TFormUrdoPort::DefaultPorts.Command);
    ASSERT_FALSE(probe.waitForConnected(1000)) << "another server holds the control port";
    form->StartServer();
    ASSERT_TRUE(form->ServerStartedByUs);
    ASSERT_TRUE(WaitUntil([] { return isInstanceLockHeld(ServerLockName); }, 10s));

    auto store = std::make_shared<devsim::DirectStore>();
    devsim::DeviceOptions options;
    options.Direct = true;
    options.Identity.TypeId = 0x0000B001;
    options.Identity.Structure = 6;
    options.Data = store;
    devsim::IsdnLine line(options);
    ASSERT_TRUE(WaitUntil([&] { return line.Connect(exchangePort); }, 10s));
    bool answered = false;
    std::thread answer([&] { answered = line.AnswerCall("5678", 20000); });

    TempDir hostDir;
    TestHost host(hostDir);
    host.Trace().SetLevel(3);
    host.Facts.ConfigType = 1;
    host.Facts.StoredSerialNumber = "----";
    const std::string image = ImageOf(1500);
    TempDir::WriteFile(hostDir / "Konfig.bin", image);
    auto owner = std::make_unique<TestOwner>(host);
    host.OnClock = [&] { owner->Session->SendFrame(Geraetebefehle::Clock({26, 12, 17, 11, 0, 0})); };
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = Cfg_Daten_Fkt::WayIsdnServer;
    arguments.Address = "5678";
    arguments.JobKind = 1;
    arguments.Password = "1234";
    owner->Start(arguments);

    EXPECT_TRUE(RunUntil(*owner, [&] { return owner->Ended; })) << host.Events.join("\n").toStdString();
    answer.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(owner->GaveUp);
    EXPECT_TRUE(host.Panes().contains(Msg("MsgIsdnConnect")));
    EXPECT_TRUE(host.Panes().contains(Msg("MsgKonfigOK"))) << host.Events.join("\n").toStdString();
    {
        std::lock_guard guard(store->Lock);
        EXPECT_TRUE(std::string(store->Areas[1].begin(), store->Areas[1].end()) == image)
            << "the device holds " << store->Areas[1].size() << " bytes";
    }
    owner.reset();
    line.Wait();

    form->StopServer();
    EXPECT_TRUE(WaitUntil([] { return !isInstanceLockHeld(ServerLockName); }, 10s));
    if (HasFailure()) {
        std::cerr << TempDir::ReadFile(hostDir / "QX2Konf.log") << ServerLog();
    }
}

// The same from the data transfer window: it starts the server for the ISDN way and stops it when
// the job has ended.
TEST_F(ServerCallEndToEnd, ConfigurationFromTheTransferWindow) {
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, TFormUrdoPort::DefaultPorts.Command);
    ASSERT_FALSE(probe.waitForConnected(1000)) << "another server holds the control port";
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
    ASSERT_TRUE(WaitUntil([&] { return line.Connect(exchangePort); }, 10s));
    bool answered = false;
    std::thread answer([&] { answered = line.AnswerCall("5678", 20000); });

    const auto advanceWithTime = [&](const std::function<bool()>& condition) {
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 moved = 0;
        while (!condition() && elapsed.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            const qint64 now = elapsed.elapsed();
            clock.Advance(static_cast<int>(now - moved), [] { QCoreApplication::processEvents(); });
            moved = now;
        }
        return condition();
    };
    EXPECT_TRUE(advanceWithTime([&] { return !form->ServerStartedByUs; }))
        << window->RichEditVerbInfos->toPlainText().toStdString();
    answer.join();
    EXPECT_TRUE(answered);
    EXPECT_THAT(dialogs.MessageTexts(), ::testing::IsEmpty());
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
