#include "server/FileTransfer.h"

#include "server/ConfigTransfer.h"

int StartFirmwareTransfer(DeviceConnection& record) {
    return TransferNotAvailable(record, "StartFirmwareTransfer");
}

int SendFirmwareChunk(DeviceConnection& record) {
    return TransferNotAvailable(record, "SendFirmwareChunk");
}

int StartSendFiles(DeviceConnection& record) {
    return TransferNotAvailable(record, "StartSendFiles");
}

int NextSendEntry(DeviceConnection& record) {
    return TransferNotAvailable(record, "NextSendEntry");
}

int SendNextFile(DeviceConnection& record, std::uint8_t) {
    return TransferNotAvailable(record, "SendNextFile");
}

int SendFileData(DeviceConnection& record) {
    return TransferNotAvailable(record, "SendFileData");
}

int SkipUnchangedFile(DeviceConnection& record) {
    return TransferNotAvailable(record, "SkipUnchangedFile");
}

int RequestFiles(DeviceConnection& record, bool) {
    return TransferNotAvailable(record, "RequestFiles");
}

int ReceiveFileSize(DeviceConnection& record, const std::uint8_t*, int) {
    return TransferNotAvailable(record, "ReceiveFileSize");
}

int ReceiveFileHeader(DeviceConnection& record, const std::uint8_t*, int) {
    return TransferNotAvailable(record, "ReceiveFileHeader");
}

int ReceiveFileData(DeviceConnection& record, const std::uint8_t*, int) {
    return TransferNotAvailable(record, "ReceiveFileData");
}
