// Announcements through the session against the device simulator's direct mode over loopback TCP:
// the directory walk in both header forms, the comparison, upload and download.

#include "common/wav/Wavdateischrk.h"
#include "tests/link/SessionLoopback.h"
#include "tools/devsim/DirectStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace linktest;
namespace M = SessionMessages;
using Bytes = std::vector<std::uint8_t>;

// Stores the value lowest byte first and does not grow the vector, so bytes must already reach to
// at + 3. 300 is 0x012C and becomes 2C 01 00 00.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
void Put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A directory header of the 64-byte form: next address 0-3, size 4-7, number 8-9, name 10-59,
// format word 60-61, marker 62-63 (0x0248 complete).
Bytes LongHeader(std::int32_t next, std::uint32_t size, std::uint16_t number, const std::string& name,
                 std::uint16_t marker = 0x0248) {
    // The zero fill supplies what is not written below: the rest of the name field, which ends the
    // name, and the format word at 60.
    Bytes header(64, 0);
    // A negative next address goes through the unsigned cast as two's complement, so -1 is stored
    // as FF FF FF FF.
    Put32(header, 0, static_cast<std::uint32_t>(next));
    Put32(header, 4, size);
    Put16(header, 8, number);
    // The copy does not check the length: a name of more than 50 bytes would run into the format
    // word, one of more than 54 past the end of the vector.
    std::copy(name.begin(), name.end(), header.begin() + 10);
    Put16(header, 62, marker);
    return header;
}

// The 36-byte form: name 10-31, format word 32-33, marker 34-35 (0x2312 complete).
Bytes ShortHeader(std::int32_t next, std::uint32_t size, std::uint16_t number, const std::string& name) {
    Bytes header(36, 0);
    Put32(header, 0, static_cast<std::uint32_t>(next));
    Put32(header, 4, size);
    Put16(header, 8, number);
    // The name field has 22 bytes here, so names for this form must be shorter than those
    // LongHeader takes.
    std::copy(name.begin(), name.end(), header.begin() + 10);
    Put16(header, 34, 0x2312);
    return header;
}

Bytes Samples(std::size_t size) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Neighbouring bytes differ by 13, so a lost or shifted byte shows in a comparison. The
        // pattern repeats after 256 bytes.
        data[i] = static_cast<std::uint8_t>(i * 13 + 1);
    }
    return data;
}

// Runs a job against a simulated device whose memory is store_. A test fills Areas[2], the
// announcement area, and sets the host's callbacks before Run, then waits for a frame or the job's
// end and judges the job by the frames the device received. The store belongs to the fixture as
// well as to the device, so its contents can be read after the transfer and refilled between two
// runs.
class AnnouncementTransfer : public SessionLoopback {
protected:
    void SetUp() override { std::filesystem::create_directories(Folder()); }
    std::filesystem::path Folder() const { return dir_ / "Ansagen"; }
    DeviceOptions Device(int version) {
        DeviceOptions options = DirectDevice();
        // The version is given as one number: 424 becomes major 4 and minor 24.
        options.Identity.VersionMajor = static_cast<std::uint8_t>(version / 100);
        options.Identity.VersionMinor = static_cast<std::uint8_t>(version % 100);
        options.Data = store_;
        return options;
    }
    void Run(DeviceOptions options, int job) {
        host_.Facts.ConfigType = 1;
        host_.Facts.StoredSerialNumber = "----";
        // The callback is set before Start so that it is there when the session asks for the
        // clock; owner_ is looked up when it runs, not here.
        host_.OnClock = [this] { owner_->Session->SendFrame(Geraetebefehle::Clock({26, 12, 17, 11, 0, 0})); };
        Start(std::move(options), job);
        // The session runs on the test clock, so the connect wait passes by this call and not by
        // real time.
        owner_->Advance(Cfg_Daten_Fkt::ConnectWaitMs);
    }
    // The announcement requests '2' 'D' of data type 2, as "sub-code:offset:length".
    std::vector<std::string> AnnouncementRequests() const {
        std::vector<std::string> requests;
        for (const ReceivedFrame& frame : device_->Received()) {
            const Bytes& p = frame.Payload;
            // The size test comes before p[0] and p[1] are read; shorter payloads and other data
            // types are left out.
            if (frame.Group != '2' || frame.Command != 'D' || p.size() < 2 || p[0] != 2) {
                continue;
            }
            std::string request = std::to_string(p[1]);
            if (p[1] == 5 || p[1] == 6) {
                // Shows the low 16 bits of the offset and length, which is enough for the small
                // areas compared here: 2C 01 at bytes 2 and 3 with 24 00 at 6 and 7 gives
                // "6:300:36". An offset of 65,536 would show as 0.
                request += ":" + std::to_string(p[2] | p[3] << 8) + ":" + std::to_string(p[6] | p[7] << 8);
            }
            requests.push_back(request);
        }
        return requests;
    }
    bool Stopped(std::uint8_t type) const {
        for (const ReceivedFrame& frame : device_->Received()) {
            // Sub-code 3 is the STOP. All frames so far are searched, so this stays true once the
            // STOP has come, whatever follows it.
            if (frame.Group == '2' && frame.Command == 'D' && frame.Payload == Bytes{type, 3}) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<devsim::DirectStore> store_ = std::make_shared<devsim::DirectStore>();
};

TEST_F(AnnouncementTransfer, HeaderFormFollowsTheDeviceVersionAndTheWalkRecordsCompleteHeaders) {
    struct Row {
        int Version;
        Bytes Memory;
        std::vector<std::string> Requests;
        std::string FirstName;
    };
    Bytes shortChain = ShortHeader(300, 200, 1, "Gong");
    // Padding to 300 bytes puts the second header at the address the first one names.
    shortChain.resize(300);
    const Bytes second = ShortHeader(-1, 0, 2, "");
    shortChain.insert(shortChain.end(), second.begin(), second.end());
    const Row rows[] = {
        {423, shortChain, {"2", "4", "6:0:36", "6:300:36"}, "Gong"},
        {424, LongHeader(-1, 100, 1, "Gong"), {"2", "4", "6:0:64"}, ""}, // a first header with a negative next-address
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Version);
        // Set before Run, because the device serves the directory from this area as soon as the
        // session asks.
        store_->Areas[2] = row.Memory;
        host_.WithoutAnnouncements = true;
        Run(Device(row.Version), 5);
        ASSERT_TRUE(WaitProcessingEvents([&] { return Stopped(2); }));
        std::vector<std::string> requests = AnnouncementRequests();
        // The wait above has seen a STOP, so the list is not empty here.
        requests.pop_back(); // the STOP
        EXPECT_EQ(requests, row.Requests);
        EXPECT_EQ(host_.Area.Slot(0).Name, row.FirstName);
        if (!row.FirstName.empty()) {
            EXPECT_EQ(host_.Area.Slot(0).DataSize, 200u);
            // The slot keeps the next address, 300, and not the header's own address 0. The data
            // start is 64 although this header is of the 36-byte form.
            EXPECT_EQ(host_.Area.Slot(0).HeaderAddress, 300u);
            EXPECT_EQ(host_.Area.Slot(0).DataStart, 64u);
        }
        // Ends this row's session and device so that the next row can start its own; gtest calls
        // TearDown once more after the test.
        TearDown();
    }
}

TEST_F(AnnouncementTransfer, MatchingLocalFilesEndWithStopAndNoDataRead) {
    Bytes memory = LongHeader(1000, 500, 1, "Gong");
    // The next header must lie at 1000, the address given in the first.
    memory.resize(1000);
    const Bytes end = LongHeader(-1, 0, 2, "");
    memory.insert(memory.end(), end.begin(), end.end());
    store_->Areas[2] = memory;
    TempDir::WriteFile(Folder() / "Gong.wav", "RIFF");
    host_.Convert = [this](const QString& name, int direction) {
        EXPECT_EQ(direction, 0);
        // Stands in for the converter: 500 bytes is the size the directory gives for "Gong", so
        // the local file counts as equal. The content of the WAV file is not read here.
        TempDir::WriteFile(Folder() / (name.toStdString() + ".pcm"), std::string(500, 'x'));
        return true;
    };
    Run(Device(424), 5);
    // On with the configuration: its read request.
    ASSERT_TRUE(WaitProcessingEvents([&] {
        const auto frames = device_->Received();
        return std::ranges::any_of(frames, [](const ReceivedFrame& f) { return f.Payload == Bytes{1, 2}; });
    }));
    // Both headers are read, then the STOP follows; a download would show as a further "6:"
    // request at the data's offset.
    EXPECT_EQ(AnnouncementRequests(), (std::vector<std::string>{"2", "4", "6:0:64", "6:1000:64", "3"}));
    EXPECT_TRUE(host_.Events.contains("convert:Gong,0"));
}

TEST_F(AnnouncementTransfer, DownloadedAnnouncementBecomesAWavFile) {
    const Bytes samples = Samples(4000);
    Bytes memory = LongHeader(5000, static_cast<std::uint32_t>(samples.size()), 1, "Gong");
    memory.insert(memory.end(), samples.begin(), samples.end());
    // Header and samples take 4,064 bytes; the padding fills the area up to the next address,
    // 5000.
    memory.resize(5000);
    store_->Areas[2] = memory;
    host_.Convert = [this](const QString& name, int direction) {
        // Direction 1 is PCM to WAV. Refusing the other one makes an unexpected conversion fail.
        if (direction != 1) {
            return false;
        }
        const std::string pcm = TempDir::ReadFile(Folder() / (name.toStdString() + ".pcm"));
        WavDateiSchrK writer(Folder() / (name.toStdString() + ".wav"), 8000, 6);
        // Success means that the writer took every byte of the PCM file.
        return writer.Write(reinterpret_cast<const std::uint8_t*>(pcm.data()), static_cast<std::int32_t>(pcm.size())) ==
               static_cast<std::int32_t>(pcm.size());
    };
    Run(Device(424), 5);
    ASSERT_TRUE(WaitProcessingEvents([&] { return Stopped(2); }));
    EXPECT_EQ(TempDir::ReadFile(Folder() / "Gong.pcm"), std::string(samples.begin(), samples.end()));
    EXPECT_TRUE(host_.Events.contains("convert:Gong,1"));
    EXPECT_TRUE(host_.Panes().contains(Msg("MsgVoiceDownStart") + " Gong"));
    // An independent tool reads the finished WAV file; the test needs soxi on the search path.
    const std::string command = "soxi -s '" + (Folder() / "Gong.wav").string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[64] = {};
    // The result is kept and checked after pclose, so that the pipe is closed even when nothing
    // was read.
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_TRUE(read);
    // At one byte per sample, the 4,000 bytes sent are 4,000 samples.
    EXPECT_EQ(std::string(buffer), "4000\n");
}

TEST_F(AnnouncementTransfer, DirectoryNamesThatAreNoPlainNamesAreSkipped) {
    // Taken as a path below Folder(), this name would lead to "Gong.pcm" in dir_, one level up.
    Bytes memory = LongHeader(300, 10, 1, "../Gong");
    memory.resize(300);
    const Bytes end = LongHeader(-1, 0, 2, "");
    memory.insert(memory.end(), end.begin(), end.end());
    store_->Areas[2] = memory;
    Run(Device(424), 5);
    ASSERT_TRUE(WaitProcessingEvents([&] { return Stopped(2); }));
    // The walk goes on to the header at 300, but the 10 data bytes of the refused name are not
    // requested.
    EXPECT_EQ(AnnouncementRequests(), (std::vector<std::string>{"2", "4", "6:0:64", "6:300:64", "3"}));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Gong.pcm"));
}

TEST_F(AnnouncementTransfer, UploadWritesHeaderDataAndTheCompleteMarker) {
    const Bytes samples = Samples(501);
    TempDir::WriteFile(Folder() / "Gong.pcm", std::string(samples.begin(), samples.end()));
    AnnouncementTable& local = *host_.Local;
    local.Clear();
    local.Slots[0].Name = "Gong";
    local.Count = 1;
    // Fills in the slot from "Gong.pcm", so the file must be written and the name set first. An
    // empty result means success.
    ASSERT_FALSE(local.FillFromPcmFiles(Folder()).has_value());
    Run(Device(554), 4);
    ASSERT_TRUE(WaitProcessingEvents([&] { return Stopped(2); }));

    // Header at 0 (next address, size, number 1, name, format 0, marker 0x0248), data from 64.
    Bytes expected = LongHeader(local.Slots[0].EndOffset, 501, 1, "Gong");
    expected.insert(expected.end(), samples.begin(), samples.end());
    {
        // The simulator shares the store, so the comparison holds its lock, and the block gives it
        // back before the waits below.
        std::lock_guard guard(store_->Lock);
        EXPECT_EQ(store_->Areas[2], expected);
    }
    std::vector<std::string> requests = AnnouncementRequests();
    // The start of the sequence is fixed: the old header is read before the first write request.
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 4),
              (std::vector<std::string>{"1", "4", "6:0:64", "5:0:0"}));
    EXPECT_TRUE(host_.Events.contains("deletepcm"));
    EXPECT_TRUE(host_.Panes().contains(Msg("MsgVoiceGesendet")));
    // After the announcements the job goes on with the configuration, data type 1.
    ASSERT_TRUE(WaitProcessingEvents([&] { return device_->Received().back().Payload == Bytes{1, 1}; }));
}

} // namespace

namespace {

TEST_F(AnnouncementTransfer, MoreHeadersThanSlotsEndTheJobBeforeAnythingIsWritten) {
    Bytes memory;
    // One more than the 1,024 slots of the table.
    constexpr std::uint32_t Slots = 1025;
    for (std::uint32_t i = 0; i < Slots; ++i) {
        // The headers lie end to end, each naming the one 64 bytes on, so the walk finds no end of
        // its own before the slots run out.
        const Bytes header = LongHeader(static_cast<std::int32_t>((i + 1) * 64), 0, static_cast<std::uint16_t>(i + 1),
                                        "A" + std::to_string(i));
        memory.insert(memory.end(), header.begin(), header.end());
    }
    store_->Areas[2] = memory;
    Run(Device(424), 5);
    ASSERT_TRUE(PumpEventsUntil([&] { return owner_->Ended; }));
    EXPECT_EQ(host_.Boxes(), QStringList{Msg("MsgKonfError")});
    EXPECT_FALSE(Stopped(2));
    // The two opening requests, 1,024 headers that fit and the one that does not: 1,027, with no
    // STOP after them.
    EXPECT_EQ(AnnouncementRequests().size(), 2u + 1024u + 1u); // the 1,025th header ends it
    EXPECT_TRUE(std::filesystem::is_empty(Folder()));
}

} // namespace
