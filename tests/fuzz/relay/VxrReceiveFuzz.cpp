// Fuzz target of the relay protocol's receive assembler on a session of way 5.
// Input: one flag byte (bit 0: a relay key is configured, bit 1: trace at level 9, bits 4-7: the
// relay message kind), then the bytes received from the relay server.

#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/link/LinkHarness.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "fuzz_cfg_relay";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    App();
    static TempDir dir(FuzzFileBase()); // the trace file in memory
    static linktest::TestHost host(dir);
    host.RecordBoxes = false; // the target checks no event: a box per refused frame would cost
    host.Trace().SetLevel((data[0] & 2) != 0 ? 9 : 0);
    linktest::TestOwner owner(host);
    owner.RecordMessages = false;
    Cfg_Daten_Fkt::Arguments arguments;
    arguments.Way = Cfg_Daten_Fkt::WayRelay;
    arguments.Address = "127.0.0.1:1"; // never connected: nothing leaves the session
    arguments.JobKind = 1;
    arguments.Password = "geheim";
    arguments.RelayKey = (data[0] & 1) != 0 ? "00112233445566778899AABBCCDDEEFF" : "";
    host.RelayKind = VxrProtocol::KindOpen;
    owner.Start(arguments);
    owner.Session->SendVxrFrame(0);
    host.RelayKind = data[0] >> 4;
    Cfg_Daten_Fkt& session = *owner.Session;
    for (std::size_t i = 1; i < size; ++i) {
        session.ReceiveVxrByte(data[i]);
    }
    host.Trace().Close(); // what the input opened or kept is freed before the next one
    host.Events.clear();
    return 0;
}
