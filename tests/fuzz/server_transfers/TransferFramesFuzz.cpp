// Feeds arbitrary device frames to the receiving sides of the transfers: configuration blocks
// and the size, header and data frames of files from the device. The first byte of each piece
// picks the receiver, the next its length.
#include "server/ConfigTransfer.h"
#include "server/ControlFile.h"
#include "server/DeviceTypeRecord.h"
#include "server/FileTransfer.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <cstdio>
#include <filesystem>

namespace {

DeviceTypeRecord MakeType(int level) {
    DeviceTypeRecord type;
    type.Level = level;
    type.FilePrefix = "Konfig";
    type.ModuleCount = 1;
    type.Modules[0].ServerTasks = TaskFilesOfType | TaskFilesByEntry;
    for (const char* text : {"Empfang\\*.wav 9 w", "Empfang\\*.txt e liste 7"}) {
        DownloadEntry entry;
        if (ParseDownloadEntry(type, text, entry)) {
            type.ReceiveList.push_back(entry);
        }
    }
    return type;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzWorkingDirectory();
    std::filesystem::create_directories("12345678/Empfang");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const DeviceTypeRecord type = MakeType(data[0] & 1 ? 2 : 3);
    DeviceConnection record(-1);
    record.SetDeviceName("12345678");
    record.DeviceDirectory = "12345678";
    record.DeviceType = &type;
    record.CurrentBlockGroup = '2';
    record.OpenFile = std::fopen("12345678/KonfigL.bin", "wb");
    RequestFiles(record, true);
    std::size_t at = 1;
    while (at + 2 <= size) {
        const std::uint8_t pick = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::uint8_t* piece = data + at + 2;
        const int n = static_cast<int>(length);
        switch (pick % 4) {
        case 0: ReceiveConfigBlock(record, pick >> 2 & 1 ? 'e' : 'b', piece, n); break;
        case 1: ReceiveFileSize(record, piece, n); break;
        case 2: ReceiveFileHeader(record, piece, n); break;
        default: ReceiveFileData(record, piece, n); break;
        }
        at += 2 + length;
    }
    return 0;
}
