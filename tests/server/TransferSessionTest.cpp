// The transfers end to end: the server on loopback ports, the device simulator dialled by a
// control client or calling the device port, control files and job lists made here.

#include "tests/common/wav/WavTestFiles.h"
#include "tests/server/LoopbackSupport.h"
#include "tests/server/SessionFixture.h"
#include "tests/server/ServerTestSupport.h"
#include "tools/devsim/SimulatedDevice.h"
#include "tools/devsim/TransferStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace loopback;
using devsim::DeviceOptions;
using devsim::ReceivedFrame;
using devsim::SimulatedDevice;
using devsim::TransferStore;
using Bytes = std::vector<std::uint8_t>;

// The digits in the name are the id bytes 00 00 E6 00 that Module puts at the head of its data.
const char* const ControlFile = "K0000e600.Kmd";
const char* const Device = "12345678";

std::string InDevice(const std::string& name) {
    return std::string(Device) + "/" + name;
}

// Steps by 7, which is odd, so all 256 values occur before the pattern repeats. A block taken from
// a wrong offset therefore differs unless it is off by a multiple of 256.
Bytes Counting(std::size_t count, std::uint8_t first = 0) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(first + i * 7);
    }
    return bytes;
}

std::string Text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Frames of one command in the order the device got them. Groups up to '1' are left out, so a test
// that wants those must search Received itself, as the firmware test does for its 'C' frame.
std::vector<ReceivedFrame> Frames(const SimulatedDevice& device, std::uint8_t command) {
    std::vector<ReceivedFrame> frames;
    for (const ReceivedFrame& frame : device.Received()) {
        if (frame.Command == command && frame.Group > '1') {
            frames.push_back(frame);
        }
    }
    return frames;
}

// Reads an unsigned number of up to four bytes: 05 01 is 0x0105 in little-endian and 0x0501 in
// big-endian order. The caller makes sure that at + width lies within the bytes, as nothing is
// checked here.
std::uint32_t Number(const Bytes& bytes, std::size_t at, int width, bool big) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * (big ? width - 1 - i : i));
    }
    return value;
}

// Joins the server fixture with a store that the test and the simulated device share. A test fills
// the store before the call and looks into it afterwards, under its Lock where the device may
// still be at work.
class TransferSession : public Session {
protected:
    DeviceOptions Options(int level, bool big = false) {
        DeviceOptions options;
        options.Level = level;
        options.BigEndian = big;
        // Hands over the store of the moment. Options made before Restart would keep the device on
        // the old one.
        options.Transfers = store;
        return options;
    }
    // Dials a device that waits on a loopback port and sends the jobs; the client's lines until
    // the call ended.
    std::string Dial(const DeviceOptions& options, const std::string& jobs, SimulatedDevice** dialled = nullptr) {
        std::string dial;
        SimulatedDevice& device = AwaitDial(options, dial);
        if (dialled != nullptr) {
            *dialled = &device;
        }
        Peer client = Control();
        client.Send("ATDT" + dial + jobs + "\r\n");
        // The disconnect line is the client's sign that the job is over, so files and the store
        // are examined after it.
        return client.ReadUntil(Z("DISCONNECT '12345678'\r\n"), 20000ms);
    }
    // Ends the server for the next row of a table, with a fresh device store.
    void Restart() {
        ShutdownServer();
        started_ = false;
        FlushDeviceTypes();
        // A new store keeps one row's modules and answers from satisfying the checks of the next.
        // Options and presets must therefore be made again after this call.
        store = std::make_shared<TransferStore>();
    }
    static void WriteModule(const std::string& name, const Bytes& data, bool oldLevel) {
        std::filesystem::create_directory(Device);
        // At the old level the file starts with the two bytes 02 A0, which are not part of the
        // module; the tests compare the device's copy with the data alone.
        WorkingDirectory::Write(InDevice(name), (oldLevel ? std::string("\x02\xA0", 2) : std::string()) + Text(data));
    }
    // Module data that begins with the simulator's device-type id.
    static Bytes Module(std::size_t length) {
        Bytes data = Counting(length, 1);
        const Bytes id = {0x00, 0x00, 0xE6, 0x00};
        std::copy(id.begin(), id.end(), data.begin());
        return data;
    }

    std::shared_ptr<TransferStore> store = std::make_shared<TransferStore>();
};

TEST_F(TransferSession, OldLevelModulesLeaveOutTheFileMarkAndGoIn246ByteBlocks) {
    // 246 bytes just fill one block; 247 need a second one with a single byte.
    for (const std::size_t length : {246u, 247u}) {
        SCOPED_TRACE(length);
        WorkingDirectory::Write(ControlFile, "Kmd=2\n");
        Start("/p");
        const Bytes data = Module(length);
        WriteModule("Konfig.bin", data, true);
        // Old-level transfers end with the last data block and not with an empty one, so the
        // simulator is given the length beforehand.
        store->OldLevelModuleLength['2'] = length;
        SimulatedDevice* device = nullptr;
        const std::string lines = Dial(Options(2), "&K", &device);
        const auto blocks = Frames(*device, 'B');
        ASSERT_EQ(blocks.size(), length == 246 ? 1u : 2u);
        // Two bytes of offset and 246 of data.
        EXPECT_EQ(blocks[0].Payload.size(), 2u + 246u);
        EXPECT_EQ(Number(blocks.back().Payload, 0, 2, false), length == 246 ? 0u : 246u);
        {
            std::lock_guard guard(store->Lock);
            EXPECT_TRUE(store->Modules['2'] == data);
        }
        const std::string last = length == 246 ? "246" : "1";
        // The start line gives the length without the file mark, 246 and not 248; the end line
        // gives the size of the last block.
        EXPECT_NE(lines.find("BLOCK_START '12345678' '" + std::to_string(length) + "'\r\n"), std::string::npos);
        EXPECT_NE(lines.find("BLOCK_END '12345678' '" + last + "'\r\nTRANSFER_FINISHED '12345678'\r\n"),
                  std::string::npos);
        EXPECT_NE(lines.find("BLOCK_ACK '12345678'\r\n"), std::string::npos) << lines;
        Restart();
    }
}

TEST_F(TransferSession, NewLevelModulesCarryU32OffsetsInBothByteOrders) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big);
        WorkingDirectory::Write(ControlFile, std::string("Kmd=3\n") + (big ? "Endian=BIG\n" : ""));
        Start("/p");
        const Bytes data = Module(70000);
        WriteModule("Konfig.bin", data, false);
        SimulatedDevice* device = nullptr;
        const std::string lines = Dial(Options(3, big), "&K", &device);
        const auto blocks = Frames(*device, 'B');
        // 70000 / 244 is 286 full blocks, one more for the remaining 216 bytes, and an empty one
        // that closes the module.
        ASSERT_EQ(blocks.size(), 70000u / 244u + 1u + 1u);
        EXPECT_EQ(blocks[0].Payload.size(), 4u + 244u);
        // Block 270 starts at 65880, past the range of 16 bits, so an offset cut to two bytes
        // would show here.
        EXPECT_EQ(Number(blocks[270].Payload, 0, 4, big), 270u * 244u);
        EXPECT_TRUE(blocks.back().Payload.empty());
        {
            std::lock_guard guard(store->Lock);
            EXPECT_TRUE(store->Modules['2'] == data);
        }
        EXPECT_NE(lines.find("BLOCK_ACK '12345678'\r\n"), std::string::npos) << lines;
        Restart();
    }
}

TEST_F(TransferSession, AModuleForAnotherDeviceTypeIsRefused) {
    WorkingDirectory::Write(ControlFile, "Kmd=3\n");
    Start("/p");
    // Connected before the call, so that the refusal can't pass unseen.
    Peer watcher = Watcher();
    Bytes data = Module(100);
    // The device reports E6 in this place. One differing byte is enough for a refusal, and no 'A'
    // frame in the module's group may have gone out by then.
    data[2] = 0xE7;
    WriteModule("Konfig.bin", data, false);
    SimulatedDevice* device = nullptr;
    Dial(Options(3), "&K", &device);
    EXPECT_TRUE(Frames(*device, 'A').empty());
    EXPECT_NE(watcher.ReadUntil("Version\r\n").find("BLOCK_NAK '12345678' Falsche Bg, Produkt oder Version\r\n"),
              std::string::npos);
}

TEST_F(TransferSession, RefusalTextsOfTheDeviceEndTheJob) {
    struct Row {
        const char* Second; // the payload of the answer to the last module
        const char* Line;
    };
    // The two rows differ in the last answer alone. When it is empty the server reports its own
    // fixed text; otherwise it reports the text that came with the first module's answer.
    for (const Row row : {Row{"", "BLOCK_NAK '12345678' suppose config incomplet\r\n"},
                          Row{"ok", "BLOCK_NAK '12345678' 'Modul .2. fehlt.'\r\n"}}) {
        SCOPED_TRACE(row.Line);
        WorkingDirectory::Write(ControlFile, "Kmd=3\nModul=$32 K\nModul=$33 \"Zwei\" K\n");
        Start("/p");
        WriteModule("Konfig.bin", Module(10), false);
        // Has no device id at its head and is sent all the same: the answer to this second module
        // is what tells the rows apart.
        WriteModule("KonfigZwei.bin", Counting(10), false);
        // The quotes and the carriage return in this text turn into dots in the report, as they
        // would otherwise break up the quoted line.
        store->ModuleAnswers = {{'c', "Modul '2' fehlt\r"}, {'b', row.Second}};
        const std::string lines = Dial(Options(3), "&K");
        EXPECT_NE(lines.find(row.Line), std::string::npos) << lines;
        Restart();
    }
}

TEST_F(TransferSession, ModulesWithTaskXUseTheXmlExtension) {
    // $32 is the character '2' in hex, the group under which the store keeps the module.
    WorkingDirectory::Write(ControlFile, "Kmd=3\nModul=$32 X\n");
    Start("/p");
    const Bytes data = Module(30);
    WriteModule("Konfig.xml", data, false);
    const std::string lines = Dial(Options(3), "&K");
    EXPECT_NE(lines.find("BLOCK_ACK '12345678'\r\n"), std::string::npos) << lines;
    std::lock_guard guard(store->Lock);
    EXPECT_TRUE(store->Modules['2'] == data);
}

TEST_F(TransferSession, DevicePlacedConfigurationJobsAreMarkedDone) {
    WorkingDirectory::Write(ControlFile, "Kmd=3\nR35=\"RUF_ROUTINE\" +J\n");
    Start("/p");
    Peer watcher = Watcher();
    WriteModule("Konfig.bin", Module(40), false);
    // Due at 05:00, while the session's clock reads 05:06:07, so the job is ready when the device
    // calls.
    WorkingDirectory::Write(InDevice("joblist.dat"), "04032026 0500 K\n");
    CallIn(Options(3));
    EXPECT_NE(watcher.ReadUntil("BLOCK_ACK '12345678'\r\n", 10000ms).find("BLOCK_ACK '12345678'\r\n"),
              std::string::npos);
    // The server may rewrite the list after the acknowledgement has reached the watcher, so the
    // file is polled. A finished job begins with # and carries the time with seconds.
    EXPECT_TRUE(WaitUntil([] { return WorkingDirectory::Read(InDevice("joblist.dat")).starts_with("#04032026 050607 "); },
                        5000ms));
}

TEST_F(TransferSession, ModulesFromTheDeviceAreCheckedAgainstTheirFullOffsets) {
    for (const bool big : {false, true}) {
        WorkingDirectory::Write(ControlFile, std::string("Kmd=3\n") + (big ? "Endian=BIG\n" : ""));
        Start("/p");
        // Longer than 65536 bytes, so offsets that agree in their low 16 bits occur twice, and a
        // check of those bits alone couldn't tell the blocks apart.
        const Bytes data = Counting(70000, 3);
        store->Modules['2'] = data;
        const std::string lines = Dial(Options(3, big), "&k");
        EXPECT_NE(lines.find("TRANSFER_FINISHED '12345678'\r\n"), std::string::npos);
        // The L after the prefix keeps the device's copy apart from Konfig.bin, the file that goes
        // to the device.
        EXPECT_TRUE(WorkingDirectory::Read(InDevice("KonfigL.bin")) == Text(data));
        Restart();
    }
}

TEST_F(TransferSession, OldLevelStatisticsStopAfterFortyAnswersAndTheDumpIsFramed) {
    WorkingDirectory::Write(ControlFile, "Kmd=2\n");
    Start("/p");
    // One answer is enough: the size of the dump shows that the simulator gave it to all forty
    // requests.
    store->Statistics['2'] = {{0xAA, 0xBB}};
    store->HistoryDump = {{'a', 'b'}, {'c'}};
    SimulatedDevice* device = nullptr;
    Dial(Options(2), "&H", &device);
    const auto requests = Frames(*device, 'G');
    ASSERT_EQ(requests.size(), 40u);
    EXPECT_EQ(requests[0].Payload, Bytes{0x21});
    EXPECT_EQ(requests[3].Payload, Bytes{0x30});
    EXPECT_EQ(requests[39].Payload, Bytes{39 + 45});
    const std::string dump = WorkingDirectory::Read(InDevice("StatDump.dat"));
    // Four bytes of head, then for each answer its request byte and the two bytes AA BB, 124 in
    // all.
    ASSERT_EQ(dump.size(), 4u + 40u * 3u);
    // The explicit length is needed because the head contains zero bytes, at which a plain literal
    // would end.
    EXPECT_EQ(dump.substr(0, 7), std::string("\x01\x00\x00\x00\x21\xAA\xBB", 7));
    // The old level puts 02 before and 03 after each line. The literal is split because a and b
    // are hex digits and would be read as part of the escape.
    EXPECT_EQ(WorkingDirectory::Read(InDevice("HistDump.dat")), "\x02" "ab\x03\x02" "c\x03");
}

TEST_F(TransferSession, NewLevelHistoryDumpLinesEndWithCrLf) {
    WorkingDirectory::Write(ControlFile, "Kmd=3\n");
    Start("/p");
    store->HistoryDump = {{'a', 'b'}, {'c'}};
    Dial(Options(3), "&H");
    // The same two lines as in the old-level test, but ended by CR LF and without the 02 and 03
    // around them.
    EXPECT_EQ(WorkingDirectory::Read(InDevice("HistDump.dat")), "ab\r\nc\r\n");
}

TEST_F(TransferSession, PhoneHistoryIsNamedAfterTheClockAndHelpdeskFramesAreRelayed) {
    WorkingDirectory::Write(ControlFile, "Kmd=3\n");
    Start("/p");
    store->HistoryLines = {"0301234 ok", "0305678 besetzt"};
    // Fifty bytes are the most that fit one report line; the 51st makes the server split the frame
    // over several.
    const Bytes fifty = Counting(50), more = Counting(51);
    store->Helpdesk = {{'3', 'o', fifty}, {'3', 'o', more}, {'3', 'p', Bytes{1, 2}}};
    const std::string lines = Dial(Options(3), "&T");
    EXPECT_EQ(WorkingDirectory::Read(InDevice("Tel_20260304_0506.txt")), "0301234 ok\r\n0305678 besetzt\r\n");
    const std::size_t one = lines.find("HELPDESK '12345678''33'");
    ASSERT_NE(one, std::string::npos);
    // The part up to the group takes 23 characters, '33' being the hex form of group '3', and
    // fifty bytes make 100 hex digits.
    EXPECT_EQ(lines.find("\r\n", one), one + 23 + 100);
    const std::size_t split = lines.find("HELPDESK_ '12345678''33'");
    ASSERT_NE(split, std::string::npos);
    // The split report opens with HELPDESK_, goes on with _HELPDESK and closes with a HELPDESK.
    // line that carries no data.
    EXPECT_NE(lines.find("_HELPDESK '12345678'", split + 1), std::string::npos);
    EXPECT_NE(lines.find("HELPDESK. '12345678'\r\n", split), std::string::npos);
    EXPECT_NE(lines.find("HELPD_AKT '12345678''33'0102\r\n"), std::string::npos);
    EXPECT_NE(lines.find("TRANSFER_FINISHED '12345678'\r\n"), std::string::npos);
}

TEST_F(TransferSession, FirmwareGoesIn4096ByteRequestsAndTheJobIsMarkedDone) {
    WorkingDirectory::Write(ControlFile, "Kmd=3\nR35=\"RUF_ROUTINE\" +J\n");
    // 9000 bytes are asked for as 4096, 4096 and 808, which gives the three requests counted
    // below.
    const Bytes image = Counting(9000, 5);
    WorkingDirectory::Write("firm.bin", Text(image));
    std::filesystem::create_directory(Device);
    // The image is named without a directory and lies in the working directory, beside the
    // device's folder and not in it.
    WorkingDirectory::Write(InDevice("joblist.dat"), "04032026 0500 PZ0530 firm.bin\n");
    Start("/p");
    Peer watcher = Watcher();
    SimulatedDevice& device = CallIn(Options(3));
    // The device sets the flag from its own side while the test polls, hence the lock in the
    // condition.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard guard(store->Lock);
        return store->FirmwareEnded;
    }, 10000ms));
    // Kept in a variable because the iterator found below points into it.
    const auto start = device.Received();
    const auto request = std::ranges::find_if(start, [](const ReceivedFrame& f) { return f.Group == '1' && f.Command == 'C'; });
    ASSERT_NE(request, start.end());
    EXPECT_EQ(request->Payload, (Bytes{4, 0}));
    // The largest frame is checked, as the last one of a request can be shorter.
    std::size_t largest = 0;
    for (const ReceivedFrame& frame : start) {
        if (frame.Command == 0x22) {
            largest = std::max(largest, frame.Payload.size());
        }
    }
    EXPECT_EQ(largest, 248u);
    {
        std::lock_guard guard(store->Lock);
        EXPECT_TRUE(store->Firmware == image);
        EXPECT_EQ(store->FirmwareRequests, 3);
    }
    EXPECT_TRUE(WaitUntil([] { return WorkingDirectory::Read(InDevice("joblist.dat")).starts_with("#"); }, 5000ms));
}

TEST_F(TransferSession, TheDeviceAbortsTheFirmwareWithACode) {
    WorkingDirectory::Write(ControlFile, "Kmd=3\nEndian=BIG\n");
    WorkingDirectory::Write("firm.bin", Text(Counting(5000)));
    Start("/p");
    // Read in big-endian order as the control file says, 01 02 is $102; the other order would give
    // $201.
    store->AbortCode = Bytes{0x01, 0x02};
    store->AbortAfter = 1000;
    const std::string lines = Dial(Options(3, true), "&P firm.bin");
    // The report ends in a bare line feed, unlike the lines that end in CR LF.
    EXPECT_NE(lines.find("BSTAT_NAK '12345678' <$102>'Prg-Upload aborted through device because $102\n"),
              std::string::npos);
}

// One way to start the upload and the header it leads to: with the question mark the header has
// the 16 bytes of an MD5 digest more, 40 instead of 24.
struct UploadRow {
    const char* Jobs;
    std::size_t HeaderSize;
};

TEST_F(TransferSession, FilesGoToTheDeviceWithTheirDigest) {
    for (const UploadRow row : {UploadRow{"&D?", 40}, UploadRow{"&D", 24}}) {
        SCOPED_TRACE(row.Jobs);
        WorkingDirectory::Write(ControlFile, "Kmd=3\nModul=$32 KD\nUpload=Ansagen\\*.wav 5\n");
        std::filesystem::create_directories(InDevice("Ansagen"));
        const std::string first(3000, 'x');
        WorkingDirectory::Write(InDevice("Ansagen/eins.wav"), first);
        WorkingDirectory::Write(InDevice("Ansagen/zwei.wav"), "zwei");
        // A name with a leading dot is passed over although it matches the pattern; the count of
        // two files below depends on that.
        WorkingDirectory::Write(InDevice("Ansagen/.versteckt.wav"), "nicht");
        Start("/p");
        // One answer for each file: 0 asks for the data, 5 declines it. The job is still
        // acknowledged when a file is declined.
        store->HeaderAnswers = {0, 5};
        const std::string lines = Dial(Options(3), row.Jobs);
        std::lock_guard guard(store->Lock);
        ASSERT_EQ(store->Received.size(), 2u);
        EXPECT_EQ(store->Received[0].Header.size(), row.HeaderSize);
        EXPECT_TRUE(Text(store->Received[0].Data) == first);
        EXPECT_TRUE(store->Received[0].Ended);
        EXPECT_TRUE(store->Received[1].Data.empty()) << "answer 5 sends no data";
        if (row.HeaderSize == 40) {
            wavtest::TempDir out;
            ASSERT_EQ(wavtest::RunProgram({"md5sum", InDevice("Ansagen/eins.wav")}, out.Path() / "md5"), 0);
            std::string hex;
            char pair[3];
            // The digest takes bytes 22 to 37. It is written as lower-case hex to match md5sum,
            // which prints 32 such digits before the file name.
            for (std::size_t i = 22; i < 38; ++i) {
                std::snprintf(pair, sizeof pair, "%02x", store->Received[0].Header[i]);
                hex += pair;
            }
            EXPECT_EQ(wavtest::ReadFile(out.Path() / "md5").substr(0, 32), hex);
        }
        EXPECT_NE(lines.find("BLOCK_ACK '12345678'\r\n"), std::string::npos) << lines;
        Restart();
    }
}

TEST_F(TransferSession, NamedFilesNeedDosNames) {
    WorkingDirectory::Write(ControlFile, "Kmd=3\nModul=$32 KE\nUpload=Texte\\*.txt 7 e\n");
    std::filesystem::create_directories(InDevice("Texte"));
    // Nine characters before the dot, one too many for 8+3. The file is reported and skipped, and
    // the job goes on with the next one.
    WorkingDirectory::Write(InDevice("Texte/LONGNAME1.TXT"), "lang");
    WorkingDirectory::Write(InDevice("Texte/INFO.TXT"), "info");
    Start("/p");
    const std::string lines = Dial(Options(3), "&D");
    EXPECT_NE(lines.find("FEHLER '12345678' 304: kein 8+3 Name:LONGNAME1.TXT\n"), std::string::npos);
    std::lock_guard guard(store->Lock);
    ASSERT_EQ(store->Received.size(), 1u);
    // The name starts at byte 36. SerNr stands in place of the device's own directory, and the
    // extension is left off.
    EXPECT_EQ(Text(Bytes(store->Received[0].Header.begin() + 36, store->Received[0].Header.end())), "SerNr/Texte/INFO");
}

TEST_F(TransferSession, AConvertedFileFromTheDeviceIsAnALawWaveFile) {
    WorkingDirectory::Write(ControlFile, "Kmd=3\nModul=$32 Kd\nDownload=Empfang\\*.wav 9 w\n");
    std::filesystem::create_directories(InDevice("Empfang"));
    Start("/p");
    // The first number matches the 9 of the Download line. The second name tries to climb out of
    // the target directory.
    store->Files = {{9, "ansage", Bytes(1001, 0x55), 0}, {9, "../boese", Bytes(10, 0x55), 1}};
    const std::string lines = Dial(Options(3), "&d");
    // The announced size is ten more than the 1001 bytes of sound.
    EXPECT_NE(lines.find("BLOCK_START '12345678' '1011'\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("boese.wav"));
    wavtest::TempDir out;
    ASSERT_EQ(wavtest::RunProgram({"soxi", "-r", InDevice("Empfang/ansage.wav")}, out.Path() / "r"), 0);
    ASSERT_EQ(wavtest::RunProgram({"soxi", "-e", InDevice("Empfang/ansage.wav")}, out.Path() / "e"), 0);
    ASSERT_EQ(wavtest::RunProgram({"soxi", "-s", InDevice("Empfang/ansage.wav")}, out.Path() / "s"), 0);
    EXPECT_EQ(wavtest::ReadFile(out.Path() / "r"), "8000\n");
    EXPECT_EQ(wavtest::ReadFile(out.Path() / "e"), "A-law\n");
    // An odd count on purpose: RIFF pads such a data chunk to an even length, and the padding must
    // not count as a sample.
    EXPECT_EQ(wavtest::ReadFile(out.Path() / "s"), "1001\n");
}

} // namespace
