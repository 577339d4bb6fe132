// The USB transport over the fake USB HID library: adoption, writes, release, removal and the
// receive block, each reported to the owner on the GUI thread.

#include "link/FormUSB.h"
#include "common/LanguageTexts.h"
#include "platform/hid/FakeQorHid.h"
#include "tests/link/LinkHarness.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

using namespace linktest;
namespace M = SessionMessages;
using Bytes = std::vector<std::uint8_t>;

// The owner's view, with the thread each report and pane line came on.
class ThreadCheckingHost : public TestHost {
public:
    using TestHost::TestHost;
    // Checks the thread first and then lets the base class record the line, so the event lists
    // look the same as with a plain TestHost.
    void AppendConnectionInfo(const QString& text) override {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        TestHost::AppendConnectionInfo(text);
    }
};

class FormUsb : public ::testing::Test {
protected:
    // TraceText reads the log file back in the middle of a test, so the lines must have reached it
    // by then.
    void SetUp() override { host_.Trace().SetWriteDirect(true); }
    void Open() { usb_ = std::make_unique<TFormUSB>(recorder_, host_); }
    // Everything the library reported so far has reached the owner.
    void Settle() {
        // Flush lets the library finish first. The marker queued afterwards for the same object
        // runs behind the calls already waiting there, so once it has run they have been handled.
        // It needs a transport, so Open comes before Settle.
        ASSERT_TRUE(fake_.Flush());
        bool later = false;
        QMetaObject::invokeMethod(usb_.get(), [&] { later = true; }, Qt::QueuedConnection);
        ASSERT_TRUE(WaitProcessingEvents([&] { return later; }));
    }
    void Write(const Bytes& bytes) { usb_->WriteUsb(bytes.data(), bytes.size()); }
    // The trace file is Windows-1252.
    QString TraceText() { return QString::fromLatin1(TempDir::ReadFile(host_.Trace().LogPath())); }
    int Count(const QString& message) const { return static_cast<int>(host_.Events.count(message)); }

    // Members are destroyed from the bottom up: the transport goes first, while the fake library,
    // the recorder and the host it uses still exist, and the folder goes last.
    TempDir dir_;
    ThreadCheckingHost host_{dir_};
    Recorder recorder_{host_};
    FakeQorHid fake_;
    std::unique_ptr<TFormUSB> usb_;
};

} // namespace

TEST_F(FormUsb, RemovalTextIsInTheLanguageFile) {
    // The list is static and may hold keys from earlier tests; cleared here, it shows only what
    // opening the transport asks for.
    LanguageTexts::ClearMissingKeys();
    Open();
    EXPECT_EQ(LanguageTexts::MissingKeys(), std::vector<std::string>{});
}

TEST_F(FormUsb, FirstDeviceThatRegistersIsAdoptedAndGetsEveryWrite) {
    struct Row {
        bool RefuseFirst;
        std::uint32_t Adopted;
        std::uint32_t Other;
    };
    // In the second row device 1 refuses its registration, so the transport moves on to device 2.
    for (const Row& row : {Row{false, 1, 2}, Row{true, 2, 1}}) {
        SCOPED_TRACE(row.Adopted);
        host_.Events.clear();
        // A fake of its own for each row, so the written bytes and the registration counts start
        // afresh.
        FakeQorHid fake;
        if (row.RefuseFirst) {
            fake.RefuseRegistration(1);
        }
        fake.Attach(1);
        fake.Attach(2);
        TFormUSB usb(recorder_, host_);
        ASSERT_TRUE(fake.Flush());
        ASSERT_TRUE(WaitProcessingEvents([&] { return host_.Events.contains(Message(M::WM_PORTCONNECT, 1)); }));
        EXPECT_EQ(usb.DeviceId(), row.Adopted);
        const Bytes frame{0x03, 0x6C};
        usb.WriteUsb(frame.data(), frame.size());
        // The length decides, not the buffer: one more byte goes out, which makes three in all.
        usb.WriteUsb(frame.data(), 1);
        EXPECT_EQ(fake.Written(row.Adopted), (Bytes{0x03, 0x6C, 0x03}));
        EXPECT_TRUE(fake.Written(row.Other).empty());
        EXPECT_EQ(fake.Registrations(2), row.RefuseFirst ? 1 : 0); // ignored while one is adopted
        EXPECT_EQ(host_.Events, QStringList{Message(M::WM_PORTCONNECT, 1)});
    }
}

TEST_F(FormUsb, WriteBeforeAnyDeviceIsAdoptedSendsNothing) {
    Open();
    // Bytes written now are dropped and not kept for later; device 4 gets none of them after its
    // adoption.
    Write({1, 2, 3});
    fake_.Attach(4);
    Settle();
    ASSERT_TRUE(usb_->Attached());
    EXPECT_TRUE(fake_.Written(4).empty());
}

TEST_F(FormUsb, AfterTheReleaseADeviceRegistersButIsNotAdopted) {
    host_.Trace().SetLevel(7);
    fake_.Attach(1);
    Open();
    Settle();
    usb_->ReleaseDevice();
    EXPECT_FALSE(usb_->Attached());
    // Id 0 stands for no adopted device.
    EXPECT_EQ(usb_->DeviceId(), 0u);
    EXPECT_FALSE(fake_.Registered(1));
    fake_.Attach(1);
    Settle();
    EXPECT_TRUE(fake_.Registered(1));
    EXPECT_EQ(fake_.Registrations(1), 2);
    EXPECT_FALSE(usb_->Attached());
    Write({9});
    EXPECT_TRUE(fake_.Written(1).empty());
    // A release by the program adds no WM_PORTEND, unlike the removal of the adopted device.
    EXPECT_EQ(host_.Events, QStringList{Message(M::WM_PORTCONNECT, 1)});
    const QString trace = TraceText();
    EXPECT_EQ(trace.count("USB Neues Device"), 1);
    EXPECT_TRUE(trace.contains("USB Abgemeldet"));
}

TEST_F(FormUsb, OnlyTheAdoptedDevicesRemovalEndsAndItCanBeAdoptedAgain) {
    fake_.Attach(1);
    fake_.Attach(2);
    Open();
    Settle();
    // Device 2 was attached but not adopted, so its removal leaves the event list as it was.
    fake_.Remove(2);
    Settle();
    EXPECT_TRUE(usb_->Attached());
    EXPECT_EQ(host_.Events, QStringList{Message(M::WM_PORTCONNECT, 1)});

    fake_.Remove(1);
    Settle();
    EXPECT_FALSE(usb_->Attached());
    // The pane line comes before the end message, which carries 99.
    EXPECT_EQ(host_.Events, QStringList({Message(M::WM_PORTCONNECT, 1), "pane:" + Msg("MsgUSBgetrennt"),
                                         Message(M::WM_PORTEND, 99)}));
    fake_.Attach(1);
    Settle();
    EXPECT_TRUE(usb_->Attached());
    EXPECT_EQ(Count(Message(M::WM_PORTCONNECT, 1)), 2);
}

TEST_F(FormUsb, DataReachesTheOwnerInOrderAndIsDroppedWithoutATraceWhileBlocked) {
    host_.Trace().SetLevel(7);
    fake_.Attach(1);
    Open();
    Settle();
    fake_.Feed(1, {'O', 'K'});
    fake_.Feed(1, {'\x02', '1'});
    Settle();
    // The literal is split because a hex escape takes in every hex digit that follows; "\x021"
    // would be the single character 0x21.
    EXPECT_EQ(recorder_.Data, QByteArray("OK\x02" "1"));
    // One report for each block, with the block's size as its parameter.
    EXPECT_EQ(Count(Message(M::WM_PORTDATA, 2)), 2);
    EXPECT_TRUE(TraceText().contains("Daten über USB:OK"));

    usb_->SetReceiveBlocked(true);
    fake_.Feed(1, {'N', 'O'});
    Settle();
    EXPECT_EQ(recorder_.Data, QByteArray("OK\x02" "1"));
    EXPECT_FALSE(TraceText().contains("NO"));
}

TEST_F(FormUsb, NothingReachesATransportThatIsGone) {
    fake_.Attach(1);
    Open();
    fake_.Feed(1, {'a'});
    ASSERT_TRUE(fake_.Flush());
    // The block is queued for the GUI thread when the transport goes.
    usb_.reset();
    EXPECT_FALSE(fake_.Running());
    fake_.Attach(2);
    fake_.Feed(1, {'b'});
    ASSERT_TRUE(fake_.Flush());
    // Gives a call that had survived the chance to show itself before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder_.Data.isEmpty());
    EXPECT_FALSE(host_.Events.contains(Message(M::WM_PORTDATA, 1)));
}

TEST_F(FormUsb, LibraryIsSetUpFromTheUsbSettings) {
    // A "$" marks a hex number. -1 and 70000 do not fit 16 bits and give 0 instead of being cut to
    // 65535 and 4464; a report size that is no number gives 64, the same as an empty file.
    struct Row {
        const char* Settings;
        std::uint16_t Vendor;
        std::uint16_t Product;
        int ReportSize;
    } rows[] = {
        {"", 0, 0, 64},
        {"[USB]\r\nVendorId=$0483\r\nProductId=22352\r\nReportSize=8\r\n", 0x0483, 22352, 8},
        {"[USB]\r\nVendorId=-1\r\nProductId=70000\r\nReportSize=x\r\n", 0, 0, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Settings);
        TempDir::WriteFile(dir_ / "KorvelNG.ini", row.Settings);
        Open();
        const HidSettings settings = fake_.Settings();
        EXPECT_EQ(settings.VendorId, row.Vendor);
        EXPECT_EQ(settings.ProductId, row.Product);
        EXPECT_EQ(settings.ReportSize, row.ReportSize);
        EXPECT_TRUE(fake_.Running());
        // The transport is closed before the next row rewrites the settings file, so each row
        // opens with its own settings.
        usb_.reset();
    }
}
