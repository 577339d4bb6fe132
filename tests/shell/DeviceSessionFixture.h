#pragma once

// The main window with a data transfer window whose session runs a job against the device
// simulator over loopback TCP, a serial cable (a pseudo-terminal) or USB (the fake USB library
// with the device on a socket pair), on the session's test clock.

#include "link/Cfgdatenfkt.h"
#include "shell/Main.h"
#include "shell/TransferWindow.h"
#include "tests/link/SessionLoopback.h"
#include "tests/shell/ShellFixture.h"
#include "platform/hid/FakeQorHid.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/SocketPairDevice.h"

#include <QColor>

#include <memory>

namespace sessiontest {

// The data transfer window as the dispatcher sees it: the session of its job, and its controls as
// calls recorded in a list that outlives it. Device text goes to the main window byte by byte.
class TestTransferWindow : public TransferWindow {
public:
    TestTransferWindow(TMainForm& form, QStringList& calls, QStringList& events, bool& deleted)
        : Owner(form, events), calls_(calls), deleted_(deleted) {
        Owner.OnDeviceText = [&form](const QByteArray& text) {
            for (int i = 0; i < text.size(); ++i) {
                form.PassTerminalByte(static_cast<std::uint8_t>(text[i]), i, static_cast<int>(text.size()));
            }
        };
    }
    ~TestTransferWindow() override {
        Owner.Session.reset();
        deleted_ = true;
    }

    linktest::TestOwner Owner;
    bool Shown = true;
    bool ConnectedState = true;
    bool Relay = false;
    bool Ok = true;
    bool DisconnectOn = false;
    QString ProgrammeFile;

    Cfg_Daten_Fkt* Session() const override { return Owner.Session.get(); }
    bool IsShown() const override { return Shown; }
    void HideWindow() override {
        Shown = false;
        calls_ << "HideWindow";
    }
    void SetKeepAliveTimer(bool enable) override { Record("SetKeepAliveTimer", enable); }
    bool Connected() const override { return ConnectedState; }
    void LeaveConnectedState() override { calls_ << "LeaveConnectedState"; }
    bool RelayWayChosen() const override { return Relay; }
    bool OkEnabled() const override { return Ok; }
    bool DisconnectEnabled() const override { return DisconnectOn; }
    void EnableOk(bool enable) override { Record("EnableOk", enable); }
    void EnableCancel(bool enable) override { Record("EnableCancel", enable); }
    void EnableDisconnect(bool enable) override { Record("EnableDisconnect", enable); }
    void EnableActionGroup(bool enable) override { Record("EnableActionGroup", enable); }
    void EnableWayGroup(bool enable) override { Record("EnableWayGroup", enable); }
    void ShowVxrMode(bool on) override { Record("ShowVxrMode", on); }
    void StartDestroyTimer() override { calls_ << "StartDestroyTimer"; }
    void EndSession(int kind) override { Record("EndSession", kind); }
    void ResetAfterLinkEnd(int code) override { Record("ResetAfterLinkEnd", code); }
    void ClearConnectionInfo() override { calls_ << "ClearConnectionInfo"; }
    void AppendConnectionInfo(const QString& text) override { calls_ << "info:" + text; }
    void AppendColouredInfo(const QString& text, const QColor& colour) override {
        calls_ << "info:" + text + ":" + colour.name();
    }
    QString RelayRegisteredText() const override { return "Registriert"; }
    QString RelayDeviceConnectedText() const override { return "Verbunden"; }
    QString DisconnectReasonText(int slot) const override { return slot < 5 ? "Grund" + QString::number(slot) : ""; }
    void SetVxrControls(bool enable) override { Record("SetVxrControls", enable); }
    void OnVxrConnected() override { calls_ << "OnVxrConnected"; }
    void OnVxrDisconnected() override { calls_ << "OnVxrDisconnected"; }
    void PrepareRelayResume(int kind) override { Record("PrepareRelayResume", kind); }
    void ChooseTerminalAction() override { calls_ << "ChooseTerminalAction"; }
    void PrepareNumberEntry() override { calls_ << "PrepareNumberEntry"; }
    int JobValue = 1;
    int Job() const override { return JobValue; }
    void SetJob(int job) override { JobValue = job; }
    void RestartVxrKeepAliveTimer() override { calls_ << "RestartVxrKeepAliveTimer"; }
    QString ChooseProgrammeFile() override { return ProgrammeFile; }
    QString MissingFileText() const override { return "Datei fehlt"; }
    void PrepareServiceJob(bool loadNumberHistory) override { Record("PrepareServiceJob", loadNumberHistory); }

private:
    void Record(const char* name, int value) { calls_ << QString("%1:%2").arg(name).arg(value); }

    QStringList& calls_;
    bool& deleted_;
};

class DeviceSessionFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        form = std::make_unique<TMainForm>(Directory(), QString());
    }
    void TearDown() override {
        if (form) {
            delete std::exchange(form->DatTransferWindow, nullptr);
            form->DeleteTerminalForm();
        }
        form.reset();
        loopback.Stop();
        serial.reset();
        usbDevice.reset();
        usbLibrary.reset();
    }

    // A transfer window without a session.
    TestTransferWindow& OpenTransferWindow() {
        transfer = new TestTransferWindow(*form, calls, events, transferDeleted);
        form->DatTransferWindow = transfer;
        return *transfer;
    }
    // The job's session connects to the device and runs through the connect wait.
    void StartJob(linktest::DeviceOptions options, int job) {
        form->WorkingImage.SystemTypeWords.ConfigType = options.Identity.TypeId & 0xFF;
        const QString address = loopback.Start(std::move(options));
        OpenTransferWindow().Owner.Start(linktest::TcpJob(address, job));
        ASSERT_TRUE(WaitProcessingEvents([&] { return transfer->Owner.Connected(); }));
        transfer->Owner.Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    }
    // The same on the serial way: the session opens the device's port, and the transfer window's
    // quiet-line wait is over at once.
    void StartSerialJob(linktest::DeviceOptions options, int job) {
        form->WorkingImage.SystemTypeWords.ConfigType = options.Identity.TypeId & 0xFF;
        serial = std::make_unique<PtyDevice>(std::move(options));
        Cfg_Daten_Fkt::Arguments arguments = linktest::TcpJob(QString::fromStdString(serial->PortPath()), job);
        arguments.Way = Cfg_Daten_Fkt::WaySerial;
        OpenTransferWindow().Owner.Start(arguments);
        Session().OnConnected();
        transfer->Owner.Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    }
    // The same on the USB way: the session adopts the attached device and connects.
    void StartUsbJob(linktest::DeviceOptions options, int job) {
        form->WorkingImage.SystemTypeWords.ConfigType = options.Identity.TypeId & 0xFF;
        usbLibrary = std::make_unique<FakeQorHid>();
        usbDevice = std::make_unique<SocketPairDevice>(std::move(options));
        usbLibrary->AttachLine(1, usbDevice->TakeNearEnd());
        Cfg_Daten_Fkt::Arguments arguments = linktest::TcpJob({}, job);
        arguments.Way = Cfg_Daten_Fkt::WayUsb;
        OpenTransferWindow().Owner.Start(arguments);
        ASSERT_TRUE(WaitProcessingEvents([&] { return events.contains(linktest::Message(SessionMessages::WM_PORTCONNECT, 1)); }));
        transfer->Owner.Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    }
    devsim::SimulatedDevice& Device() {
        return serial ? serial->Device() : usbDevice ? usbDevice->Device() : *loopback.Device;
    }
    Cfg_Daten_Fkt& Session() { return *transfer->Owner.Session; }
    bool WaitForCommands(const std::string& commands) {
        return WaitProcessingEvents([&] { return linktest::Commands(Device().Received()) == commands; });
    }
    // The bytes the device received after the first `from` end with `tail`.
    bool WaitForRawEnd(const std::string& tail, std::size_t from = 0) {
        return WaitProcessingEvents([&] {
            const std::string raw = Device().Raw();
            return raw.size() >= from + tail.size() && raw.ends_with(tail);
        });
    }

    std::unique_ptr<TMainForm> form;
    linktest::LoopbackDevice loopback;
    std::unique_ptr<PtyDevice> serial;
    std::unique_ptr<FakeQorHid> usbLibrary;
    std::unique_ptr<SocketPairDevice> usbDevice;
    TestTransferWindow* transfer = nullptr;
    bool transferDeleted = false;
    QStringList calls;
    QStringList events;
};

} // namespace sessiontest
