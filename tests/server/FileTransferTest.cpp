/*
 * Runs uploads and downloads of files without a real device or session engine. For uploads the
 * fixture plays both: RunUpload calls the function that belongs to the current SessionState,
 * Collect sorts the frames this produced, and Answer feeds back the device's reply, which moves
 * the state on. Downloads hand ready-made payloads straight to the receive functions. Both
 * directions are judged by the frames, the state and the text lines that reach h.peer.
 */
#include "server/FileTransfer.h"

#include "server/ControlFile.h"
#include "server/FileHeaders.h"
#include "server/ServerOptions.h"
#include "tests/common/wav/WavTestFiles.h"
#include "tests/server/TransferHarness.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// The two groups differ so that a header's group shows whether the file went out as unnamed or
// named.
constexpr std::uint8_t FileGroup = '5';
constexpr std::uint8_t NamedGroup = '6';

// Headers and Files grow together, so the same index means the same file, and a file sent without
// data keeps an empty string. Sums grows with the closing frames instead.
struct Upload {
    std::vector<SentFrame> Headers;
    std::vector<std::string> Files; // the data of each file, joined from its 'N' frames
    std::vector<std::uint32_t> Sums;
};

class FileTransferTest : public ::testing::Test {
protected:
    FileTransferTest() {
        h.type.UnnamedFileGroup = FileGroup;
        h.type.NamedFileGroup = NamedGroup;
        std::filesystem::create_directory(TransferHarness::Path("Ansagen"));
    }
    void AddUpload(const char* text) {
        UploadEntry entry;
        // A failed ASSERT leaves just this helper: the entry is not added, but the test itself
        // goes on.
        ASSERT_TRUE(ParseUploadEntry(h.type, text, entry)) << text;
        h.type.SendList.push_back(entry);
    }
    void AddDownload(const char* text) {
        DownloadEntry entry;
        ASSERT_TRUE(ParseDownloadEntry(h.type, text, entry)) << text;
        h.type.ReceiveList.push_back(entry);
    }
    static void WriteFile(const std::string& name, const std::string& bytes) {
        WorkingDirectory::Write(TransferHarness::Path(name), bytes);
    }

    // Runs the send job as the session engine would; `answer` gives the device's status for each
    // header.
    Upload RunUpload(const std::function<std::uint8_t(const SentFrame&)>& answer) {
        Upload upload;
        h.record->SessionState = 53;
        // A run ends in state 15 or 13; the step limit stops a state machine that goes round in
        // circles.
        for (int step = 0; step < 10000 && h.record->SessionState != 15 && h.record->SessionState != 13; ++step) {
            switch (h.record->SessionState) {
            case 53: EXPECT_GE(StartSendFiles(*h.record), 0); break;
            case 54: EXPECT_GE(NextSendEntry(*h.record), 0); break;
            case 55: EXPECT_GE(SendNextFile(*h.record, 'L'), 0); break;
            case 57: EXPECT_GE(SendFileData(*h.record), 0); break;
            // State 58 waits for the device to grant more window. The reply uses the last header,
            // so one must have been collected before.
            case 58: Answer(upload.Headers.back().Group, 'j', {}); break;
            // States 56 and 59 have no case because Collect answers them within the step that
            // entered them; meeting one here means that the expected frame was not sent.
            default: ADD_FAILURE() << "state " << h.record->SessionState; return upload;
            }
            Collect(upload, answer);
        }
        return upload;
    }
    void Collect(Upload& upload, const std::function<std::uint8_t(const SentFrame&)>& answer) {
        // The state examined below is the one left by the step function, or by an answer given
        // earlier in this loop.
        while (auto frame = h.Take()) {
            if (frame->Command == 'K' || frame->Command == 'L') {
                upload.Headers.push_back(*frame);
                upload.Files.emplace_back();
                // Only state 56 waits for a reply to the header. The announcement of a missing
                // file, for instance, is recorded here whether or not a reply is due.
                if (h.record->SessionState == 56) {
                    Answer(frame->Group, 'i', {answer(*frame)});
                }
            } else if (frame->Command == 'N' && h.record->SessionState == 59) {
                // Data and closing frames share the command 'N', and state 59 tells them apart.
                // The closing frame carries the sum in bytes 4 to 7, low byte first.
                upload.Sums.push_back(frame->Payload[4] | frame->Payload[5] << 8 | frame->Payload[6] << 16 |
                                      frame->Payload[7] << 24);
                Answer(frame->Group, 'i', {0});
            } else if (frame->Command == 'N') {
                // The first four bytes stand ahead of the data and do not belong to the file.
                upload.Files.back() += std::string(frame->Payload.begin() + 4, frame->Payload.end());
            }
        }
    }
    // The device's answers as the session engine hands them over.
    void Answer(std::uint8_t, std::uint8_t command, std::vector<std::uint8_t> payload) {
        DeviceConnection& record = *h.record;
        if (command == 'j') {
            // The grant is added to what is left of the window, then sending resumes in state 57.
            record.SendWindow += 2048;
            record.SessionState = 57;
        } else if (record.SessionState == 56) {
            // Status 5 means that the device already has the file, so its data is skipped; other
            // values start the data.
            if (payload[0] == 5) {
                EXPECT_GE(SkipUnchangedFile(record), 0);
            } else {
                record.SessionState = 57;
            }
        } else {
            // The reply to a closing frame completes the file and moves on to the next one.
            EXPECT_GE(SendNextFile(record, 'L'), 0);
        }
    }

    TransferHarness h{3, false};
};

} // namespace

TEST_F(FileTransferTest, PatternEntriesSendEveryVisibleFileWithItsDigest) {
    AddUpload("Ansagen\\*.wav 5");
    // Longer than one window grant of 2048 bytes, so the data cannot go out on a single grant.
    const std::string first(5000, 'a');
    WriteFile("Ansagen/eins.wav", first);
    WriteFile("Ansagen/zwei.wav", "zwei");
    WriteFile("Ansagen/.versteckt.wav", "nicht senden");
    // This flag selects the long header, which has room for the digest.
    h.record->FileTransferFlags = FileHeaderOption;
    const Upload upload = RunUpload([](const SentFrame&) { return 0; });
    ASSERT_EQ(upload.Headers.size(), 2u);
    EXPECT_EQ(upload.Headers[0].Command, 'K');
    EXPECT_EQ(upload.Headers[1].Command, 'L');
    ASSERT_EQ(upload.Headers[0].Payload.size(), UnnamedHeaderSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(upload.Headers[0].Payload.data() + 6)), "eins");
    const auto md5 = wavtest::Md5(first);
    EXPECT_EQ(std::vector(upload.Headers[0].Payload.begin() + 22, upload.Headers[0].Payload.begin() + 38),
              std::vector(md5.begin(), md5.end()));
    EXPECT_EQ(upload.Files, (std::vector<std::string>{first, "zwei"}));
    // The sum adds up the byte values: 5000 times 97 is 485000.
    EXPECT_EQ(upload.Sums[0], 5000u * 'a');
    EXPECT_EQ(h.record->SessionState, 15);
    const std::string lines = h.peer.Receive();
    // The announced total is 5000 + 4 = 5004, so the hidden file is left out of the count as well.
    EXPECT_EQ(lines.find("BLOCK_START '12345678' '5004'\r\n"), 0u);
    EXPECT_TRUE(lines.ends_with("BLOCK_END '12345678' '0'\r\nTRANSFER_FINISHED '12345678'\r\nBLOCK_ACK '12345678'\r\n"));
}

TEST_F(FileTransferTest, WithoutTheOptionTheHeaderHas24Bytes) {
    AddUpload("Ansagen\\*.wav 5");
    WriteFile("Ansagen/eins.wav", "123");
    const Upload upload = RunUpload([](const SentFrame&) { return 0; });
    ASSERT_EQ(upload.Headers.size(), 1u);
    EXPECT_EQ(upload.Headers[0].Payload.size(), UnnamedHeaderShortSize);
}

TEST_F(FileTransferTest, AnswerFiveSendsNoDataButCountsTheFile) {
    AddUpload("Ansagen\\*.wav 5");
    WriteFile("Ansagen/eins.wav", std::string(600, 'x'));
    WriteFile("Ansagen/zwei.wav", "zwei");
    // The first header has the command 'K', so the first file is declined and the second accepted.
    const Upload upload = RunUpload([](const SentFrame& header) { return header.Command == 'K' ? 5 : 0; });
    EXPECT_EQ(upload.Files, (std::vector<std::string>{"", "zwei"}));
    // The job still ends with an acknowledgement: a file the device already has is no failure.
    EXPECT_TRUE(h.peer.Receive().ends_with("BLOCK_ACK '12345678'\r\n"));
}

TEST_F(FileTransferTest, NamedFilesNeedDosNames) {
    AddUpload("Texte\\*.txt 7 e");
    std::filesystem::create_directory(TransferHarness::Path("Texte"));
    // Nine characters before the dot, one too many. The file is reported and left out, INFO.TXT
    // still goes out, and the job as a whole ends with a NAK.
    WriteFile("Texte/LONGNAME1.TXT", "lang");
    WriteFile("Texte/INFO.TXT", "info");
    const Upload upload = RunUpload([](const SentFrame&) { return 0; });
    ASSERT_EQ(upload.Headers.size(), 1u);
    EXPECT_EQ(upload.Headers[0].Group, NamedGroup);
    EXPECT_EQ(std::string(upload.Headers[0].Payload.begin() + 36, upload.Headers[0].Payload.end()), "SerNr/Texte/INFO");
    const std::string lines = h.peer.Receive();
    EXPECT_NE(lines.find("FEHLER '12345678' 304: kein 8+3 Name:LONGNAME1.TXT\n"), std::string::npos);
    EXPECT_TRUE(lines.ends_with("BLOCK_END '12345678' '0'\r\nBLOCK_NAK '12345678'\r\n"));
}

TEST_F(FileTransferTest, AnEntryWithoutFilesAnnouncesAMissingFile) {
    AddUpload("Ansagen\\*.wav 5");
    AddUpload("Ansagen\\*.pcm 6");
    WriteFile("Ansagen/eins.wav", "1");
    const Upload upload = RunUpload([](const SentFrame&) { return 0; });
    ASSERT_EQ(upload.Headers.size(), 2u);
    // The announcement is zero except for the type 6 in byte 4. It has the full size although the
    // header option is not set here, and its command is 'K' although it is the second header.
    std::vector<std::uint8_t> missing(UnnamedHeaderSize, 0);
    missing[4] = 6;
    EXPECT_EQ(upload.Headers[1].Command, 'K');
    EXPECT_EQ(upload.Headers[1].Payload, missing);
}

TEST_F(FileTransferTest, NoFileAtAllIsAFileError) {
    AddUpload("Ansagen\\*.wav 5");
    RunUpload([](const SentFrame&) { return 0; });
    // The whole output is compared, so neither a start nor an end of a block may be reported.
    EXPECT_EQ(h.peer.Receive(), "FILE_ERROR '12345678' ''\r\n");
}

class FileDownloadTest : public FileTransferTest {
protected:
    FileDownloadTest() {
        h.type.Modules[0].ServerTasks = TaskFilesOfType;
        h.record->SessionState = 60;
    }
    // Builds the header a device would send: size and type low byte first, the channel, then the
    // name with its terminator. The two upper size bytes are fixed at zero, which limits sizes to
    // 65535.
    int Header(std::uint32_t size, std::uint16_t type, std::uint8_t channel, const std::string& name) {
        std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8), 0, 0,
                                             static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8),
                                             channel};
        payload.insert(payload.end(), name.begin(), name.end());
        payload.push_back(0);
        return ReceiveFileHeader(*h.record, payload.data(), static_cast<int>(payload.size()));
    }
    // The offset has the same limit of 65535. Empty data at the end closes the file on its
    // channel.
    int Data(std::uint32_t offset, std::uint8_t channel, const std::string& data) {
        std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
                                             0, 0, channel};
        payload.insert(payload.end(), data.begin(), data.end());
        return ReceiveFileData(*h.record, payload.data(), static_cast<int>(payload.size()));
    }
    // No payload at all ends the whole transfer, not just one channel.
    int End() { return ReceiveFileData(*h.record, nullptr, 0); }
};

TEST_F(FileDownloadTest, FilesOfOneTypeArriveOnTheirChannels) {
    AddDownload("Empfang\\*.txt 9");
    ASSERT_EQ(RequestFiles(*h.record, true), 1);
    const auto request = h.Take();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->Command, 'M');
    EXPECT_TRUE(request->Payload.empty());
    // The device announces the total of both files, 6 + 4 = 10, which appears in the BLOCK_START
    // line.
    const std::uint8_t size[] = {10, 0, 0, 0};
    EXPECT_EQ(ReceiveFileSize(*h.record, size, 4), 0);
    std::filesystem::create_directory(TransferHarness::Path("Empfang"));
    EXPECT_EQ(Header(6, 9, 0, "eins"), 0);
    EXPECT_EQ(Header(4, 9, 31, "zwei"), 0);
    // The blocks of the two channels are interleaved, so offsets and open files must be kept per
    // channel. Channel 0 gets "abc" at 0 and "def" at 3, then is closed at 6.
    EXPECT_EQ(Data(0, 0, "abc"), 0);
    EXPECT_EQ(Data(0, 31, "wxyz"), 0);
    EXPECT_EQ(Data(3, 0, "def"), 0);
    EXPECT_EQ(Data(6, 0, ""), 0);
    EXPECT_EQ(Data(4, 31, ""), 0);
    EXPECT_EQ(End(), 0);
    EXPECT_EQ(h.record->SessionState, 15);
    EXPECT_EQ(ReceiveErrorCount(*h.record), 0);
    // The device sent the bare name "eins"; folder and extension come from the download entry.
    EXPECT_EQ(WorkingDirectory::Read(TransferHarness::Path("Empfang/eins.txt")), "abcdef");
    EXPECT_EQ(WorkingDirectory::Read(TransferHarness::Path("Empfang/zwei.txt")), "wxyz");
    const std::string lines = h.peer.Receive();
    EXPECT_EQ(lines.find("BLOCK_START '12345678' '10'\r\n"), 0u);
    EXPECT_TRUE(lines.ends_with("BLOCK_ACK '12345678'\r\n"));

    // With the task set in the record, a further request clears it and reports nothing but the end
    // of the transfer.
    h.record->Aufgaben = TaskFilesOfType;
    EXPECT_EQ(RequestFiles(*h.record, true), 1);
    EXPECT_EQ(h.record->Aufgaben, 0u);
    EXPECT_EQ(h.peer.Receive(), "TRANSFER_FINISHED '12345678'\r\n");
}

TEST_F(FileDownloadTest, GapsAndUnsafeNamesCountErrors) {
    AddDownload("Empfang\\*.txt 9");
    RequestFiles(*h.record, true);
    std::filesystem::create_directory(TransferHarness::Path("Empfang"));
    EXPECT_EQ(Header(0, 9, 1, "luecke"), 0);
    EXPECT_EQ(Data(0, 1, "ab"), 0);
    // After two bytes the next offset should be 2, so 5 leaves a gap. The block is still accepted,
    // and the error is counted when the file is closed.
    EXPECT_EQ(Data(5, 1, "cd"), 0);
    EXPECT_EQ(ReceiveErrorCount(*h.record), 0);
    EXPECT_EQ(Data(9, 1, ""), 0);
    EXPECT_EQ(ReceiveErrorCount(*h.record), 1);
    // Names that could lead out of the target folder. Each costs one error, which takes the count
    // from 1 to 6, but the transfer goes on with result 0.
    const char* unsafe[] = {"../../boese", "..", "a/b", "C:boese", "x\\y"};
    for (const char* name : unsafe) {
        EXPECT_EQ(Header(4, 9, 2, name), 0) << name;
    }
    EXPECT_EQ(ReceiveErrorCount(*h.record), 6);
    EXPECT_FALSE(std::filesystem::exists("boese.txt"));
    // No download entry has type 8, so the file is reported and the call still returns 0.
    EXPECT_EQ(Header(4, 8, 2, "fremd"), 0);
    EXPECT_NE(h.peer.Receive().find("BLOCK_INFO '12345678' Dateityp 8 nicht für Download vorgesehen!\r\n"),
              std::string::npos);
    // Channel 40 is refused. These headers add to the earlier errors until the next one exceeds
    // what is tolerated and ends the transfer with -1.
    for (int i = 0; i < 3; ++i) {
        Header(4, 9, 40, "kanal");
    }
    EXPECT_EQ(Header(4, 9, 40, "kanal"), -1);
    EXPECT_NE(h.peer.Receive().find("BLOCK_NAK '12345678', zu viele Fehler\r\nTRANSFER_FINISHED '12345678'\r\n"),
              std::string::npos);
}

TEST_F(FileDownloadTest, NamedEntriesAreAnnouncedThenRequestedOneByOne) {
    h.type.Modules[0].ServerTasks = TaskFilesByEntry;
    AddDownload("Texte\\*.txt e info.txt 7");
    AddDownload("Texte\\*.lst e liste 0xFFFE");
    ASSERT_EQ(RequestFiles(*h.record, true), 1);
    auto request = h.Take();
    ASSERT_TRUE(request.has_value());
    // A request holds the type low byte first, a step byte and the name without extension, ended
    // by zero. The length is given because the text contains zero bytes.
    EXPECT_EQ(AsText(request->Payload), std::string("\x07\x00\x01info\0", 8));
    const std::uint8_t size[] = {3, 0, 0, 0};
    EXPECT_EQ(ReceiveFileSize(*h.record, size, 4), 0);
    request = h.Take();
    // The answer to the first size query brings the query for the second entry; 0xFFFE goes out as
    // FE FF.
    EXPECT_EQ(AsText(request->Payload), std::string("\xFE\xFF\x01liste\0", 9));
    EXPECT_EQ(ReceiveFileSize(*h.record, size, 4), 0);
    request = h.Take();
    // Once both sizes are known, the first entry is asked for again with step 2, which fetches the
    // file. The announced total is 3 + 3 = 6.
    EXPECT_EQ(AsText(request->Payload), std::string("\x07\x00\x02info\0", 8));
    EXPECT_NE(h.peer.Receive().find("BLOCK_START '12345678' '6'\r\n"), std::string::npos);
}
