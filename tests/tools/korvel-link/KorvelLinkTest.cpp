// korvel-link against the device simulator's direct mode over loopback TCP.

#include "codec/ConfigurationSave.h"
#include "common/Scrambler.h"
#include "tests/codec/CodecFixture.h"
#include "tests/codec/FullConfiguration.h"
#include "tests/link/SessionLoopback.h"
#include "tools/devsim/DirectStore.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using linktest::LoopbackDevice;

struct ToolRun {
    int ExitCode = -1;
    std::string Output;
};

// Runs the tool on the test clock (the session's prescribed waits at once), its link watchdog
// shortened; a tool that has not ended after 60 s is stopped (exit 124).
ToolRun Tool(const std::string& arguments) {
    ToolRun run;
    const std::string command =
        "timeout 60 env KORVEL_TEST_CLOCK=1 KORVEL_LINK_WATCHDOG_MS=1500 " + std::string(KORVEL_LINK) + " " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.Output += buffer;
    }
    const int status = ::pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// A QXL device of the configuration type that takes configurations and keeps them.
devsim::DeviceOptions DeviceOf(int type, const std::string& serial, const std::shared_ptr<devsim::DirectStore>& store) {
    devsim::DeviceOptions options = linktest::DirectDevice();
    options.Identity.Serial = serial;
    options.Identity.TypeId = 0x0000B000u | static_cast<std::uint32_t>(type);
    options.Identity.Variant = 0xFFFF;
    options.Identity.RadioClass = 3;
    options.Password = ScrambleBytes("geheim");
    options.Data = store;
    return options;
}

// The image a configuration file decodes to.
std::unique_ptr<ConfigImage> Decoded(const std::string& file) {
    CodecFixture f;
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    if (f.Read(bytes) != 1) {
        return nullptr;
    }
    return std::make_unique<ConfigImage>(*f.Image);
}

class KorvelLinkTest : public ::testing::Test {
protected:
    // One job of the tool against a new device on the shared store.
    ToolRun Job(const std::string& command, int type, const std::filesystem::path& file,
                const std::string& password = "geheim") {
        LoopbackDevice device;
        const QString address = device.Start(DeviceOf(type, serial, store));
        return Tool(command + " --tcp " + address.toStdString() + " --password " + password + " " + Quoted(file));
    }

    // The device the configurations were made for (their customer record's serial number).
    void TakeSerial(const OptionBlock& options) {
        const auto& field = options.CustomerRecord.SerialNumber;
        serial.assign(field, std::find(field, field + sizeof field, '\0'));
    }

    TempDir dir;
    std::string serial = "12345678";
    std::shared_ptr<devsim::DirectStore> store = std::make_shared<devsim::DirectStore>();
};

TEST_F(KorvelLinkTest, SendThenReceiveGivesBackEveryTypesFullConfiguration) {
    for (int type = 0; type < 12; ++type) {
        SCOPED_TRACE(type);
        CodecFixture f;
        // Without an announcement table: the device image has none, the names travel with the
        // announcements.
        FillFullConfiguration(*f.Image, *f.Options, type);
        TakeSerial(*f.Options);
        const auto sent = dir / ("sent" + std::to_string(type) + ".cfg");
        const auto received = dir / ("received" + std::to_string(type) + ".cfg");
        Dyna_Speicher_Fkt codec(f.Context);
        ASSERT_TRUE(SaveConfiguration(codec, f.Context, sent));
        const std::string sentBytes = TempDir::ReadFile(sent);

        const ToolRun send = Job("send", type, sent);
        ASSERT_EQ(send.ExitCode, 0) << send.Output;
        const ToolRun receive = Job("receive", type, received);
        ASSERT_EQ(receive.ExitCode, 0) << receive.Output;

        const auto before = Decoded(sentBytes);
        const auto after = Decoded(TempDir::ReadFile(received));
        ASSERT_TRUE(before && after);
        EXPECT_EQ(std::memcmp(before.get(), after.get(), sizeof(ConfigImage)), 0);
    }
}

TEST_F(KorvelLinkTest, RefusedPasswordExitsNonZeroWithItsText) {
    CodecFixture f;
    FillFullConfiguration(*f.Image, *f.Options, 1);
    TakeSerial(*f.Options);
    const std::vector<std::uint8_t> bytes = f.EncodeFile();
    const auto sent = dir / "sent.cfg";
    TempDir::WriteFile(sent, std::string(bytes.begin(), bytes.end()));
    const LanguageTexts shipped(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt");
    const std::string refused = shipped.Text("CfgDatenFkt", "MsgPwd");
    for (const char* command : {"send", "receive"}) {
        SCOPED_TRACE(command);
        const ToolRun run = Job(command, 1, sent, "falsch");
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Output.find(refused), std::string::npos) << run.Output;
    }
    EXPECT_TRUE(store->Areas[1].empty()); // nothing was written
}

TEST_F(KorvelLinkTest, ReceivedImageTheCodecRefusesExitsNonZero) {
    store->Areas[1] = {0x05, 0x00, 0x03, 0x00, 0x02}; // a good block sum, but no configuration
    const auto received = dir / "received.cfg";
    const ToolRun run = Job("receive", 1, received);
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_FALSE(std::filesystem::exists(received));
}

// The device acknowledges the read request and then falls silent: the watchdog ends the job.
TEST_F(KorvelLinkTest, SilentDeviceEndsTheReceiveAfterTheWatchdog) {
    store->Areas[1] = linktest::ImageOf(700);
    store->ReadsUnanswered = true;
    const auto received = dir / "received.cfg";
    const ToolRun run = Job("receive", 1, received);
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
    EXPECT_NE(run.Output.find("Gerät antwortet nicht"), std::string::npos) << run.Output;
    EXPECT_FALSE(std::filesystem::exists(received));
}

} // namespace
