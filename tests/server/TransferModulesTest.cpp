/*
 * Checks the rules by which a transfer picks its modules, names its files and cuts its data into
 * blocks, without a link or a running server. The functions under test get a device type built
 * here, or plain byte arrays, and their results are compared with fixed values. The first test
 * also steers the choice through fields of a connection that is opened on descriptor -1 and sends
 * nothing.
 */
#include "server/TransferModules.h"

#include <gtest/gtest.h>

namespace {

// Modules: 0 group '2' K, 1 group '3' optional K, 2 group '4' k (only for calls the device places).
DeviceTypeRecord ThreeModules() {
    DeviceTypeRecord type;
    type.Level = 3;
    type.FilePrefix = "Konfig";
    type.ModuleCount = 3;
    type.Modules[0] = {0x11, 0x11, '2', 0, ""};
    type.Modules[1] = {0x201, 0x201, '3', 1, "Opt"};
    type.Modules[2] = {0x10, 0x100, '4', 0, "Lies"};
    return type;
}

std::vector<std::uint8_t> Counting(std::size_t count) {
    std::vector<std::uint8_t> data(count);
    for (std::size_t i = 0; i < count; ++i) {
        data[i] = static_cast<std::uint8_t>(i);
    }
    return data;
}

} // namespace

TEST(TransferModulesTest, SelectionFollowsDirectionGroupAndOptionalFlag) {
    const DeviceTypeRecord type = ThreeModules();
    DeviceConnection record(-1);
    record.DeviceType = &type;
    EXPECT_EQ(NextModule(record, 0, ConfigToDeviceTasks), 0);
    // The second argument is the index the search starts from. From 1 on there is the optional
    // module, which is passed over while its group isn't asked for, and module 2, which has no
    // such task.
    EXPECT_EQ(NextModule(record, 1, ConfigToDeviceTasks), -1);
    EXPECT_EQ(NextModule(record, 0, TaskConfigFromDevice), -1);
    record.Incoming = 1;
    // The same search gave -1 before Incoming was set: the task is in module 2's second mask,
    // which counts for calls the device places.
    EXPECT_EQ(NextModule(record, 0, TaskConfigFromDevice), 2);
    record.ModuleGroup = '3';
    // Naming the group brings in the optional module and leaves out module 0, though the search
    // starts there.
    EXPECT_EQ(NextModule(record, 0, ConfigToDeviceTasks), 1);
    EXPECT_EQ(NextModule(record, 2, ConfigToDeviceTasks), -1);
}

TEST(TransferModulesTest, ModuleFileNames) {
    DeviceTypeRecord type = ThreeModules();
    EXPECT_EQ(ModuleFileToDevice(type, 0), "Konfig.bin");
    EXPECT_EQ(ModuleFileFromDevice(type, 0), "KonfigL.bin");
    EXPECT_EQ(ModuleFileToDevice(type, 1), "KonfigOpt.xml");
    EXPECT_EQ(ModuleFileFromDevice(type, 2), "KonfigLLies.bin");
    EXPECT_EQ(StatDumpFileName(type.Modules[0]), "StatDump.dat");
    EXPECT_EQ(StatDumpFileName(type.Modules[2]), "StatDumpLies.dat");
    type.FilePrefix.clear();
    // An empty prefix isn't replaced by a default; the name is then just the extension.
    EXPECT_EQ(ModuleFileToDevice(type, 0), ".bin");
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 124 and 2 are March 2024.
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 9;
    EXPECT_EQ(PhoneHistoryFileName(local), "Tel_20240305_0709.txt");
}

TEST(TransferModulesTest, VersionBytesAreComparedUnderTheMask) {
    const std::uint8_t id[] = {0x00, 0x00, 0xA1, 0xB2};
    const struct {
        std::array<std::uint8_t, 4> Head;
        std::array<std::uint8_t, 4> Mask;
        bool Matches;
    } cases[] = {
        {{0x00, 0x00, 0xA1, 0xB2}, {0xFF, 0xFF, 0xFF, 0xFF}, true},
        {{0x00, 0x00, 0xA1, 0xB3}, {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {{0x00, 0x00, 0xA1, 0xB3}, {0xFF, 0xFF, 0xFF, 0xFE}, true},
        {{0x07, 0x00, 0xA1, 0xB2}, {0x00, 0xFF, 0xFF, 0xFF}, true},
    };
    // In the third row B3 and B2 differ in bit 0, which the mask FE clears; in the fourth the mask
    // 00 hides the whole first byte.
    for (const auto& c : cases) {
        EXPECT_EQ(VersionMatches(c.Head, id, c.Mask), c.Matches);
    }
    // A head shorter than four bytes never matches, even under a mask that compares nothing.
    EXPECT_FALSE(VersionMatches(std::span(id, 3), id, {0, 0, 0, 0}));
}

TEST(TransferModulesTest, BlockSizesOfBothLevels) {
    const struct {
        std::size_t Length;
        std::size_t Position;
        int MaxPayload;
        bool OldLevel;
        std::size_t Size;
    } cases[] = {
        {246, 0, 250, true, 246}, {247, 0, 250, true, 246},   {247, 246, 250, true, 1},
        {247, 247, 250, true, 0}, {1000, 0, 250, false, 244}, {1000, 0, 750, false, 744},
        {1000, 990, 750, false, 10},
    };
    // With a payload limit of 250 the old level carries 246 bytes and the new level 244, as its
    // offset is two bytes longer. The last block takes what is left, 1000 - 990 = 10, and a
    // position at the end gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(ConfigBlockSize(c.Length, c.Position, c.MaxPayload, c.OldLevel), c.Size);
    }
}

TEST(TransferModulesTest, BlocksCarryTheirOffsetInTheDeviceByteOrder) {
    // More than 65536 bytes, so that offset 0x10105 needs its third byte. The data there starts
    // with 05, the low byte of the offset.
    const auto data = Counting(70000);
    EXPECT_EQ(BuildConfigBlock(data, 0x10105, 2, false, false), (std::vector<std::uint8_t>{0x05, 0x01, 0x01, 0x00, 0x05, 0x06}));
    EXPECT_EQ(BuildConfigBlock(data, 0x10105, 2, false, true), (std::vector<std::uint8_t>{0x00, 0x01, 0x01, 0x05, 0x05, 0x06}));
    EXPECT_EQ(BuildConfigBlock(data, 0x0105, 1, true, false), (std::vector<std::uint8_t>{0x05, 0x01, 0x05}));
    EXPECT_EQ(BuildConfigBlock(data, 0x0105, 1, true, true), (std::vector<std::uint8_t>{0x01, 0x05, 0x05}));
}

TEST(TransferModulesTest, OldLevelStatisticsRequestBytes) {
    std::vector<int> bytes;
    for (int n = 0; n < 6; ++n) {
        bytes.push_back(StatisticsRequestByte(n));
    }
    // Three fixed values come first; from the fourth on the byte is n + 45, so 3 gives 48, or
    // 0x30.
    EXPECT_EQ(bytes, (std::vector<int>{0x21, 0x23, 0x25, 0x30, 0x31, 0x32}));
    EXPECT_EQ(StatisticsRequestByte(StatisticsRequests - 1), 39 + 45);
}

TEST(TransferModulesTest, KeptDeviceTextCannotBreakTheReportLine) {
    // The length 16 keeps the embedded zero and also takes in the literal's closing zero, which is
    // why the expected text ends in a dot. With the 80 letters there are 96 characters, of which
    // 63 are kept.
    const std::string text = std::string("Fehler 'x'\r\nA\0B", 16) + std::string(80, 'y');
    const std::string kept = KeptDeviceText(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    EXPECT_EQ(kept.size(), 63u);
    EXPECT_EQ(kept.substr(0, 16), "Fehler .x...A.B.");
}
