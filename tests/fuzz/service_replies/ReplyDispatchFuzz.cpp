// Arbitrary bytes received by a service session: the frame layer takes them and the session hands
// every data frame (service replies, data access, key and provider answers, the end) to its
// handlers and the service view. Input: the device's firmware version (major, minor byte), its
// configuration type (bits 0-6; bit 7: the service job 8 instead of 6), then the received bytes.
// The view decodes each record it is given, as the console does.
#include "link/Cfgdatenfkt.h"
#include "service/replies/IoAreaRecord.h"
#include "service/replies/IoConfigRecord.h"
#include "service/replies/IoStatusRecord.h"
#include "service/replies/IpDeviceStatusRecord.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/link/LinkHarness.h"

#include <QCoreApplication>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class DecodingView : public linktest::RecordingView {
public:
    void ShowDeviceIo(std::span<const std::uint8_t> record, int kind) override {
        if (kind == 3) {
            ServiceReplies::IoStatusRecord::Decode(record);
        } else if (kind == 4) {
            ServiceReplies::IoConfigRecord::Decode(record);
        } else if (kind == 8) {
            ServiceReplies::IoAreaRecord::Decode(record);
        } else {
            __builtin_trap(); // the session hands on only these three kinds
        }
    }
    void ShowIpDeviceStatus(std::span<const std::uint8_t> record) override {
        ServiceReplies::IpDeviceStatusRecord::Decode(record);
    }
};

class Host : public linktest::TestHost {
public:
    using TestHost::TestHost;
    HelpdeskView* ServiceView() override { return &view; }
    DecodingView view;
};

struct World {
    TempDir dir{FuzzFileBase()};
    Host host{dir};
};

World* gWorld = nullptr;
constexpr std::size_t HeaderSize = 3;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    gWorld = new World;
    // Its folder goes with it, before the application.
    std::atexit([] { delete gWorld; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HeaderSize) {
        return 0;
    }
    Host& host = gWorld->host;
    host.Events.clear();
    host.view.Calls.clear();
    linktest::TestOwner owner(host);
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = Cfg_Daten_Fkt::WayTcp;
    arguments.Address = "127.0.0.1:1";
    arguments.JobKind = (data[2] & 0x80) != 0 ? 8 : 6;
    owner.Start(arguments);
    std::array<std::uint8_t, 80> identification{};
    identification[14] = data[0];
    identification[15] = data[1];
    identification[35] = data[2] & 0x7F;
    owner.Session->StoreIdentification(identification);
    owner.Session->SetLinkAlive(true);
    for (std::size_t i = HeaderSize; i < size && !owner.Ended; ++i) {
        owner.Session->ReceiveByte(data[i]);
    }
    owner.Session.reset();
    return 0;
}
