/*
 * Moves files in both directions between the server and a device, one small step per call. A step
 * sends or handles one frame, sets record.SessionState for what follows and returns -1 on failure.
 * Sending runs from StartSendFiles through NextSendEntry, SendNext and SendFileData for each entry
 * of the send list. Receiving starts with RequestFiles; the device's answers arrive at
 * ReceiveFileSize, ReceiveFileHeader and ReceiveFileData. Between steps the progress lives in two
 * job objects, record.Transfer[0] for sending and record.Transfer[1] for receiving.
 */
#include "server/FileTransfer.h"

#include "common/wav/Wavdateilesek.h"
#include "server/ConfiguratorList.h"
#include "server/ControlProtocol.h"
#include "server/ByteOrder.h"
#include "server/DeviceFiles.h"
#include "server/DeviceTypeRecord.h"
#include "server/FileHeaders.h"
#include "server/FileSearch.h"
#include "server/JobList.h"
#include "server/LinkLayer.h"
#include "server/LinkLog.h"
#include "server/LocalPath.h"
#include "server/ReceiveChannel.h"
#include "server/ServerLog.h"
#include "server/SessionEngine.h"
#include "server/SessionStates.h"
#include "server/ServerOptions.h"
#include "server/SessionTimers.h"
#include "server/TransferModules.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <mutex>

namespace {

constexpr std::int32_t ReaderQuality = 2;
constexpr std::int32_t ReaderRate = 8000;
constexpr std::uint8_t ModeAnnounce = 1;
constexpr std::uint8_t ModeSend = 2;
constexpr std::uint8_t ModeByType = 3;
constexpr int NameError = 304;

// One file on its way to the device, with its reader.
struct SendFile {
    std::unique_ptr<WavDateiLeseK> Reader;
    // Set once the reader's completion has been acquired, so that WaitUntilReady does not acquire
    // it a second time.
    bool Ready = false;
    // The size found in the folder; the reader's Available() can differ from it.
    std::uint32_t Size = 0;
    std::string Path;
    FoundFile Found;
    DeviceFileName DeviceName;
};

// The state of one run through the send list. Index is the current entry, Search its remaining
// matches; Position and ByteSum belong to the current file and go out in its end frame.
struct FileSendJob : TransferObject {
    int Index = 0;
    FileSearch Search;
    std::string Folder;
    SendFile Current;
    SendFile Prepared; // read in the background while the current file goes out
    std::uint32_t Position = 0;
    std::uint32_t ByteSum = 0;
    std::vector<std::uint8_t> PendingHeader; // a header the link layer had no room for
    std::uint8_t PendingCommand = 0;
};

struct FileReceiveJob : TransferObject {
    std::array<ReceiveChannel, ReceiveChannelCount> Channels;
    int Errors = 0;
    std::size_t EntryIndex = 0;
    // False during the first pass over the receive list, which asks for sizes, and true during the
    // second, which fetches the files. EntryIndex runs through the list in both.
    bool ListAnnounced = false;
    bool TypeRequested = false;
    bool Progress = false;
    std::uint32_t ModuleKind = 0; // TaskFilesOfType or TaskFilesByEntry
};

std::string Name(const DeviceConnection& record) {
    return record.GetDeviceName();
}

template <typename Job>
Job& TheJob(DeviceConnection& record, int slot) {
    // An empty slot, or one holding another kind of job, gets a new job, so callers need no check.
    // The reference is good until the slot is reset or refilled.
    auto* job = dynamic_cast<Job*>(record.Transfer[slot].get());
    if (job == nullptr) {
        record.Transfer[slot] = std::make_unique<Job>();
        job = static_cast<Job*>(record.Transfer[slot].get());
    }
    return *job;
}

FileSendJob& SendJob(DeviceConnection& record) {
    return TheJob<FileSendJob>(record, 0);
}

FileReceiveJob& ReceiveJob(DeviceConnection& record) {
    return TheJob<FileReceiveJob>(record, 1);
}

bool DebugFlow() {
    return (gServerOptions.DebugMask & DEBUG_L4) != 0;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string EntryBase(const DeviceConnection& record, bool toDevice) {
    return toDevice ? record.DeviceDirectory : record.DeviceType->BasePath;
}

std::string EntryPattern(const DeviceConnection& record, const UploadEntry& entry) {
    // An entry that is not relative uses its path as it stands; the others are joined to the
    // device's directory or the base path.
    return entry.Relative == 0 ? entry.Path : Join(EntryBase(record, entry.RelativeToDevice != 0), entry.Path);
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const std::vector<UploadEntry>& SendList(const DeviceConnection& record) {
    return record.DeviceType->SendList;
}

std::uint8_t EntryGroup(const DeviceConnection& record, const UploadEntry& entry) {
    return entry.Named != 0 ? record.DeviceType->NamedFileGroup : record.DeviceType->UnnamedFileGroup;
}

int LastEntry(const DeviceConnection& record) {
    // With a chosen SendListIndex this is the same entry the run starts at, so exactly one is
    // sent. An empty list gives -1.
    return record.SendListIndex >= 0 ? record.SendListIndex : static_cast<int>(SendList(record).size()) - 1;
}

void LogFound(const DeviceConnection& record, const FoundFile& found) {
    if (DebugFlow()) {
        ServerLog("%d Gefundene Datei: %s Länge: %d\n", record.LastConnectionId, found.Name.c_str(),
                  static_cast<int>(found.Size));
    }
}

bool WithHeaderOption(const DeviceConnection& record) {
    return (record.FileTransferFlags & FileHeaderOption) != 0;
}

// The next plain match of the search that a named entry can name, with its reader started;
// under bSendInUse. False when the search has none left.
bool TakeNextMatch(DeviceConnection& record, FileSendJob& job, const UploadEntry& entry, SendFile& file) {
    FoundFile found;
    while (job.Search.NextPlain(found)) {
        LogFound(record, found);
        // A name the device cannot take is reported and passed over; the search goes on with the
        // next match instead of ending the transfer.
        if (entry.Named != 0) {
            const DeviceFileNameResult result = BuildDeviceFileName(entry, found.Name, found.Attributes, file.DeviceName);
            if (result == DeviceNameNotDos) {
                ReportToConfigurator(record, "FEHLER '%s' %u: kein 8+3 Name:%s\n", Name(record).c_str(), NameError,
                                     found.Name.c_str());
                continue;
            }
            if (result == DeviceNameTooLong) {
                ReportToConfigurator(record, "FEHLER '%s' %u: Pfad + Dateiname zu lang'%s'-'%s'\n",
                                     Name(record).c_str(), NameError, job.Folder.c_str(), found.Name.c_str());
                continue;
            }
        }
        file.Found = found;
        // NextPlain lets no file above 32 bits through, so the cast loses nothing.
        file.Size = static_cast<std::uint32_t>(found.Size);
        file.Path = Join(job.Folder, found.Name);
        file.Ready = false;
        file.Reader = std::make_unique<WavDateiLeseK>(file.Path, entry.Conversion, 0, ReaderQuality, 0, ReaderRate,
                                                      record.FileTransferFlags);
        // Files taken are subtracted from the announced total, while those passed over above stay
        // in it. A rest left at the end makes SendFinalLines report BLOCK_NAK.
        record.TotalLength -= static_cast<std::int32_t>(file.Size);
        return true;
    }
    return false;
}

void WaitUntilReady(SendFile& file) {
    // Blocks until the reader has signalled that it is done; the file must have a reader.
    if (!file.Ready) {
        file.Reader->Done().acquire();
        file.Ready = true;
    }
}

void DropReader(DeviceConnection& record, SendFile& file) {
    // Takes SendLock itself, so the callers release it first. The changes to the current and
    // prepared file in SendNext run under the same lock.
    std::lock_guard guard(record.Link.SendLock);
    file.Reader.reset();
}

std::vector<std::uint8_t> FileHeader(const DeviceConnection& record, const UploadEntry& entry, const SendFile& file) {
    // The length comes from the reader, not from the folder, so the file must have passed
    // WaitUntilReady before.
    const std::uint32_t length = file.Reader->Available();
    const bool big = DeviceIsBigEndian(record);
    if (entry.Named != 0) {
        return BuildNamedHeader(length, entry.FileType, WithHeaderOption(record), file.DeviceName,
                                file.Reader->Digest(), big);
    }
    return BuildUnnamedHeader(length, entry.FileType, file.Found.Name, file.Reader->Digest(), WithHeaderOption(record),
                              big);
}

// The header of an entry that finds no file.
std::vector<std::uint8_t> MissingFileHeader(const DeviceConnection& record, const UploadEntry& entry) {
    const bool big = DeviceIsBigEndian(record);
    if (entry.Named == 0) {
        // Length 0, an empty name and a zero digest tell the device that there is no file; the
        // header has its full size whatever the option says.
        return BuildUnnamedHeader(0, entry.FileType, "", {}, true, big);
    }
    DeviceFileName name;
    const std::size_t slash = entry.Path.rfind('/');
    // The result can be ignored, because the short name and attributes are filled in before any
    // check fails; the device path is then empty.
    BuildDeviceFileName(entry, slash == std::string::npos ? entry.Path : entry.Path.substr(slash + 1), 0, name);
    return BuildNamedHeader(0, entry.FileType, false, name, {}, big);
}

int SendHeader(DeviceConnection& record, FileSendJob& job, const UploadEntry& entry) {
    const int sent = SendCommand(record, EntryGroup(record, entry), job.PendingCommand, job.PendingHeader.data(),
                                 static_cast<int>(job.PendingHeader.size()));
    if (sent == SEND_FAILED) {
        ServerLog("Sending $%x $%x Layer2 error\r\n", EntryGroup(record, entry), job.PendingCommand);
        record.SessionState = StateEnd;
        return -1;
    }
    // A queued header is done with, and the device's answer comes next. With a busy link it stays
    // in the job, and StateSendNextFile leads back to it through SendNext.
    if (sent == SEND_QUEUED) {
        job.PendingHeader.clear();
        record.SessionState = StateFileHeaderAnswer;
    } else {
        record.SessionState = StateSendNextFile;
    }
    return 1;
}

void NextEntry(DeviceConnection& record, FileSendJob& job) {
    ++job.Index;
    record.SessionState = StateSendEntry;
}

int SendNext(DeviceConnection& record, std::uint8_t command) {
    // Brings the next file of the entry to the point where its header goes out, while the one
    // after it is already being read. With matches A and B the first call sends A's header and
    // prepares B, the second sends B's and closes the search, and the third moves on to the next
    // entry.
    FileSendJob& job = SendJob(record);
    const UploadEntry& entry = SendList(record)[static_cast<std::size_t>(job.Index)];
    // A header still waiting goes first; otherwise the prepared file would replace the current one
    // before that was announced.
    if (!job.PendingHeader.empty()) {
        return SendHeader(record, job, entry);
    }
    {
        // The lock covers just the exchange of files and is released before the wait below, which
        // can block for as long as the reader needs.
        std::lock_guard guard(record.Link.SendLock);
        if (job.Prepared.Reader != nullptr) {
            job.Current = std::move(job.Prepared);
            // Clears what the move leaves behind, such as Ready, so the slot starts empty.
            job.Prepared = SendFile{};
        } else if (!job.Search.IsOpen() || !TakeNextMatch(record, job, entry, job.Current)) {
            job.Search.Close();
            NextEntry(record, job);
            return 1;
        }
    }
    WaitUntilReady(job.Current);
    {
        std::lock_guard guard(record.Link.SendLock);
        // Starts reading the next file in the background; with no match left the search is closed,
        // and a later call finds neither a prepared file nor an open search.
        if (!TakeNextMatch(record, job, entry, job.Prepared)) {
            job.Search.Close();
        }
    }
    const std::uint32_t length = job.Current.Reader->Available();
    // Nothing to send from this file: it is reported and dropped, and the state leads on to the
    // next match instead of ending the session.
    if (length == 0) {
        if (DebugFlow()) {
            ServerLog("***** %d Dateifehler %d in %s****\r\n", record.LastConnectionId, job.Current.Reader->Error(),
                      job.Current.Path.c_str());
        }
        ReportToConfigurator(record, "FILE_ERROR '%s' '%s'\r\n", Name(record).c_str(), job.Current.Path.c_str());
        DropReader(record, job.Current);
        record.SessionState = StateSendNextFile;
        return 1;
    }
    job.Position = 0;
    job.ByteSum = 0;
    record.SendWindow = FileWindow;
    job.PendingHeader = FileHeader(record, entry, job.Current);
    job.PendingCommand = command;
    // BLOCK_START announced the sizes found in the folder. If the reader yields less, the
    // difference is reported here: 1000 bytes found and 600 available give 400.
    if (job.Current.Size > length) {
        ReportToConfigurator(record, "BLOCK_DATA '%s' '%d'\r\n", Name(record).c_str(),
                             static_cast<int>(job.Current.Size - length));
    }
    return SendHeader(record, job, entry);
}

void SendFinalLines(DeviceConnection& record) {
    const std::string name = Name(record);
    // Files taken have lowered the total; a rest above 0 stands for announced bytes that were not
    // taken.
    if (record.TotalLength <= 0) {
        ReportToConfigurator(record, "BLOCK_END '%s' '0'\r\nTRANSFER_FINISHED '%s'\r\nBLOCK_ACK '%s'\r\n", name.c_str(),
                             name.c_str(), name.c_str());
    } else {
        ReportToConfigurator(record, "BLOCK_END '%s' '0'\r\nBLOCK_NAK '%s'\r\n", name.c_str(), name.c_str());
    }
}

void FinishSendJob(DeviceConnection& record) {
    record.SessionState = StateDispatch;
    // The job is marked as done just for an incoming call.
    if (record.Incoming != 0) {
        MarkJobDone(record, 'D');
    }
}

// ----- from the device

bool ListUsedUp(const DeviceConnection& record, const FileReceiveJob& job) {
    // Reaching the end of the list counts in the second pass alone; after the first one the index
    // is set back to 0.
    return job.ListAnnounced && job.EntryIndex >= record.DeviceType->ReceiveList.size();
}

int FindModule(DeviceConnection& record, const FileReceiveJob& job) {
    // The search goes on from the current module, so modules already passed are not visited again;
    // a negative index starts at 0. TypeRequested limits the request by type to one per job.
    for (int index = std::max(record.ModuleIndex, 0); index < record.DeviceType->ModuleCount; ++index) {
        const std::uint32_t tasks = ModuleTasks(record, index);
        if (((tasks & TaskFilesOfType) != 0 && !job.TypeRequested) ||
            ((tasks & TaskFilesByEntry) != 0 && !ListUsedUp(record, job))) {
            return index;
        }
    }
    return -1;
}

bool EntryWanted(const DeviceConnection& record, const DownloadEntry& entry) {
    // A negative RequestedFileType means that no type was chosen, and any named entry is wanted.
    return entry.Named != 0 && (record.RequestedFileType < 0 ||
                                entry.FileType == static_cast<std::uint16_t>(record.RequestedFileType));
}

// The next named entry from the job's index on; false when none is left.
bool FindEntry(const DeviceConnection& record, FileReceiveJob& job) {
    const auto& list = record.DeviceType->ReceiveList;
    while (job.EntryIndex < list.size() && !EntryWanted(record, list[job.EntryIndex])) {
        ++job.EntryIndex;
    }
    return job.EntryIndex < list.size();
}

void StartProgress(DeviceConnection& record, FileReceiveJob& job, std::int32_t total) {
    job.Progress = true;
    // Progress is divided into 256 steps: 100000 bytes give a step of 390.
    record.ProgressStep = total / 256;
    record.ProgressCount = 0;
    ReportToConfigurator(record, "BLOCK_START '%s' '%d'\r\n", Name(record).c_str(), total);
}

int FinishReceiving(DeviceConnection& record) {
    {
        // The task word is changed under its own lock, because the update reads and writes it in
        // two steps.
        std::lock_guard guard(record.bAufgInUse);
        record.Aufgaben &= ~TaskFilesOfType;
    }
    ReportToConfigurator(record, "TRANSFER_FINISHED '%s'\r\n", Name(record).c_str());
    // This destroys the job, so references to it held by the callers are no longer valid;
    // RequestFiles and RequestEntry return directly afterwards.
    record.Transfer[1].reset();
    record.SessionState = StateDispatch;
    return 1;
}

int SendRequest(DeviceConnection& record, const std::vector<std::uint8_t>& payload) {
    StartStateTimer(record, 25);
    return SendAndEnter(record, StateReceiveFiles, record.CurrentBlockGroup, 'M', payload.data(),
                        static_cast<int>(payload.size()))
               ? 1
               : -1;
}

int RequestEntry(DeviceConnection& record, FileReceiveJob& job) {
    // The first pass is over: the sizes that ReceiveFileSize added up become the total, and the
    // index goes back to the first wanted entry for the second pass.
    if (!FindEntry(record, job) && !job.ListAnnounced) {
        job.ListAnnounced = true;
        job.EntryIndex = 0;
        StartProgress(record, job, record.TotalLength);
        FindEntry(record, job);
    }
    if (job.EntryIndex >= record.DeviceType->ReceiveList.size()) {
        // With the list marked as announced and the index at its end, ListUsedUp is true.
        // FindModule therefore does not choose the entries again, and the call back into
        // RequestFiles comes to an end.
        job.ListAnnounced = true;
        return RequestFiles(record, true);
    }
    const DownloadEntry& entry = record.DeviceType->ReceiveList[job.EntryIndex];
    // An incoming call skips the size pass and asks for the files at once; ReceiveFileSize ignores
    // sizes in that case too.
    if (record.Incoming != 0) {
        job.ListAnnounced = true;
    }
    // A chosen file type decides the mode before the pass does.
    const std::uint8_t mode = record.RequestedFileType >= 0 ? ModeByType : job.ListAnnounced ? ModeSend : ModeAnnounce;
    const std::string name = entry.FileType < NoFileType ? WithoutExtension(entry.DeviceSideName) : entry.DeviceSideName;
    // The request holds the type, the mode and the name with an ending zero. Type 5, ModeSend and
    // 'log.bin' give 00 05 02 'l' 'o' 'g' 00 for a big-endian device; the extension is left out
    // because the type is known.
    std::vector<std::uint8_t> payload(3);
    PutOrdered16(payload.data(), entry.FileType, DeviceIsBigEndian(record));
    payload[2] = mode;
    payload.insert(payload.end(), name.begin(), name.end());
    payload.push_back(0);
    return SendRequest(record, payload);
}

const DownloadEntry* HeaderEntry(DeviceConnection& record, FileReceiveJob& job, std::uint16_t type) {
    const auto& list = record.DeviceType->ReceiveList;
    // When files are fetched by entry, the entry that was asked for decides the folder, and the
    // type in the header is not compared. When fetched by type, the first entry with that type
    // serves.
    if (job.ModuleKind == TaskFilesByEntry) {
        return job.EntryIndex < list.size() ? &list[job.EntryIndex] : nullptr;
    }
    const auto found = std::ranges::find(list, type, &DownloadEntry::FileType);
    if (found == list.end()) {
        ReportToConfigurator(record, "BLOCK_INFO '%s' Dateityp %u nicht für Download vorgesehen!\r\n",
                             Name(record).c_str(), type);
        return nullptr;
    }
    return &*found;
}

// The received file's path; false when the name could leave the entry's folder.
bool ReceivedPath(const DeviceConnection& record, const DownloadEntry& entry, const std::string& name,
                  std::string& path) {
    // The name comes from the device. The entry's length estimate is added before the limit is
    // checked.
    if (!IsPlainName(name) || name.size() + static_cast<std::size_t>(entry.LengthEstimate) > ReceivedNameMax) {
        return false;
    }
    std::string folder = entry.Relative != 0 ? Join(EntryBase(record, entry.RelativeToDevice != 0), entry.Folder)
                                             : entry.Folder;
    path = Join(folder, name + entry.Extension);
    // A trailing slash would survive lexically_normal, and 'in/' would not equal the parent 'in'
    // of 'in/a.dat'.
    while (folder.ends_with('/')) {
        folder.pop_back();
    }
    // Both sides are compared as text after '.' and '..' are resolved; the disk is not consulted,
    // so links are not followed.
    return std::filesystem::path(path).lexically_normal().parent_path() ==
           std::filesystem::path(folder).lexically_normal();
}

int CheckErrors(DeviceConnection& record, const FileReceiveJob& job) {
    // Errors up to the limit are tolerated and give 0, which callers pass on as their own result;
    // one more ends the session.
    if (job.Errors <= ReceiveErrorsMax) {
        return 0;
    }
    ReportToConfigurator(record, "BLOCK_NAK '%s', zu viele Fehler\r\nTRANSFER_FINISHED '%s'\r\n", Name(record).c_str(),
                         Name(record).c_str());
    record.SessionState = StateEnd;
    return -1;
}

int EndOfDownload(DeviceConnection& record, FileReceiveJob& job) {
    bool anyOpen = false;
    for (int channel = 0; channel < ReceiveChannelCount; ++channel) {
        // The state is noted before closing, since a channel still open at this point means that
        // its file did not reach its end.
        anyOpen = job.Channels[static_cast<std::size_t>(channel)].IsOpen() || anyOpen;
        CloseReceiveChannel(record, channel);
    }
    if (job.ModuleKind == TaskFilesByEntry) {
        // The job stays in its slot, so a later request goes on with the following entry.
        ++job.EntryIndex;
    }
    if (anyOpen) {
        ReportToConfigurator(record, "BLOCK_NAK '%s' invalid state with file upload\r\n", Name(record).c_str());
    } else {
        ReportToConfigurator(record, "BLOCK_ACK '%s'\r\n", Name(record).c_str());
    }
    record.SessionState = StateDispatch;
    return 0;
}

} // namespace

int StartSendFiles(DeviceConnection& record) {
    const DeviceTypeRecord& type = *record.DeviceType;
    const int first = std::max<int>(record.SendListIndex, 0);
    // With neither block group set, or a start index beyond the list, there is nothing to send,
    // and the session goes on without a report.
    if ((type.UnnamedFileGroup == 0 && type.NamedFileGroup == 0) || first >= static_cast<int>(type.SendList.size())) {
        record.SessionState = StateDispatch;
        return 1;
    }
    // A new job replaces an earlier one, so no prepared file or waiting header is carried over.
    record.Transfer[0] = std::make_unique<FileSendJob>();
    FileSendJob& job = SendJob(record);
    job.Index = first;
    std::int64_t total = 0;
    for (int index = first; index <= LastEntry(record); ++index) {
        // A separate search per entry adds up the sizes before anything is sent, because
        // BLOCK_START needs the total. A file matched by two entries counts twice, as it is also
        // sent twice.
        FileSearch search;
        search.Open(EntryPattern(record, type.SendList[static_cast<std::size_t>(index)]));
        for (FoundFile found; search.NextPlain(found);) {
            LogFound(record, found);
            total += static_cast<std::int64_t>(found.Size);
        }
    }
    record.TotalLength = static_cast<std::int32_t>(total);
    if (total <= 0) {
        ReportToConfigurator(record, "FILE_ERROR '%s' ''\r\n", Name(record).c_str());
        FinishSendJob(record);
        return 1;
    }
    ReportToConfigurator(record, "BLOCK_START '%s' '%d'\r\n", Name(record).c_str(), record.TotalLength);
    record.ProgressStep = record.TotalLength / 256;
    record.ProgressCount = 0;
    return NextSendEntry(record);
}

int NextSendEntry(DeviceConnection& record) {
    FileSendJob& job = SendJob(record);
    // SendNext closes the search before it moves to the next entry, so one still open here is
    // closed late and logged.
    if (job.Search.IsOpen()) {
        std::lock_guard guard(record.Link.SendLock);
        job.Search.Close();
        ServerLog("******* %d Zust %d Error closing Find missed, ret:%d **********\r\n", record.LastConnectionId,
                  record.SessionState.load(), 1);
    }
    if (job.Index > LastEntry(record)) {
        // The final lines need the remaining total, and the reset comes last because it ends the
        // life of job.
        FinishSendJob(record);
        SendFinalLines(record);
        record.Transfer[0].reset();
        return 1;
    }
    const UploadEntry& entry = SendList(record)[static_cast<std::size_t>(job.Index)];
    const std::string pattern = EntryPattern(record, entry);
    job.Folder = FolderOf(pattern);
    if (DebugFlow()) {
        ServerLog("Dateiübertragung %d Name:'%s', Typ $%x\n", job.Index, pattern.c_str(), entry.FileType);
    }
    bool found = false;
    {
        std::lock_guard guard(record.Link.SendLock);
        // HasPlain matters because Open also succeeds when the pattern matches nothing but folders
        // or hidden files; such an entry is treated like one without a file.
        found = job.Search.Open(pattern) && job.Search.HasPlain();
    }
    if (found) {
        // 'K' marks the first entry of a kind when the whole list is sent; a single chosen entry
        // goes out with 'L'.
        const std::uint8_t command = record.SendListIndex < 0 && entry.FirstOfKind != 0 ? 'K' : 'L';
        return entry.Named != 0 ? SendNextNamedFile(record, command) : SendNextFile(record, command);
    }
    // The search may be open with matches that cannot be sent, so it is closed before the next
    // entry.
    job.Search.Close();
    // The first entry of a kind is announced to the device even without a file; others are passed
    // over silently.
    if (entry.FirstOfKind != 0) {
        const auto header = MissingFileHeader(record, entry);
        const int sent =
            SendCommand(record, EntryGroup(record, entry), 'K', header.data(), static_cast<int>(header.size()));
        if (sent == SEND_FAILED) {
            record.SessionState = StateEnd;
            return -1;
        }
        // State and index stay unchanged, so the next step tries the same entry again.
        if (sent == SEND_BUSY) {
            return 1;
        }
    }
    NextEntry(record, job);
    return 1;
}

int SendNextFile(DeviceConnection& record, std::uint8_t command) {
    FileSendJob& job = SendJob(record);
    // The index is checked before the list is read; past the end SendNext still handles a job
    // whose entry is valid, while named entries take the other path.
    if (job.Index < static_cast<int>(SendList(record).size()) &&
        SendList(record)[static_cast<std::size_t>(job.Index)].Named != 0) {
        return SendNextNamedFile(record, command);
    }
    return SendNext(record, command);
}

int SendNextNamedFile(DeviceConnection& record, std::uint8_t command) {
    if (SendJob(record).Index >= static_cast<int>(SendList(record).size())) {
        // Past the end of the list there is no entry to read, so the step returns to
        // NextSendEntry, which then finishes the job.
        NextEntry(record, SendJob(record));
        return 1;
    }
    return SendNext(record, command);
}

// Sends one block of the current file, or its end frame once all bytes are out. The reader must
// have passed WaitUntilReady, and the header must have been queued, before this runs.
int SendFileData(DeviceConnection& record) {
    FileSendJob& job = SendJob(record);
    if (job.Current.Reader == nullptr) {
        record.SessionState = StateSendNextFile;
        return 1;
    }
    StartStateTimer(record, 20);
    const UploadEntry& entry = SendList(record)[static_cast<std::size_t>(job.Index)];
    const std::uint8_t group = EntryGroup(record, entry);
    const bool big = DeviceIsBigEndian(record);
    const std::uint32_t length = job.Current.Reader->Available();
    // The end frame has 8 bytes: the final position, then the sum of the data bytes.
    if (job.Position >= length) {
        std::uint8_t end[8];
        PutOrdered32(end, job.Position, big);
        PutOrdered32(end + 4, job.ByteSum, big);
        if (!SendAndEnter(record, StateFileEndAnswer, group, 'N', end, sizeof end)) {
            return -1;
        }
        // As long as the state has not changed the reader is kept, and the next call arrives here
        // again with the same position and sum.
        if (record.SessionState == StateFileEndAnswer) {
            DropReader(record, job.Current);
        }
        return 1;
    }
    // Checked before reading, because Read moves the reader on and a block that could not be sent
    // would be lost.
    if (GetTxState(record) != TX_IDLE) {
        return 1;
    }
    // Four bytes go to the offset. With a MaxPayload of 128 a file of 300 bytes goes out as 124,
    // 124 and 52 bytes at offsets 0, 124 and 248.
    const std::uint32_t size = std::min<std::uint32_t>(length - job.Position, static_cast<std::uint32_t>(record.MaxPayload - 4));
    std::vector<std::uint8_t> frame(4 + size);
    PutOrdered32(frame.data(), job.Position, big);
    const auto got = static_cast<std::uint32_t>(job.Current.Reader->Read(frame.data() + 4, static_cast<std::int32_t>(size)));
    if (got < size) {
        ServerLog("***** %d unbekannter Dateifehler in %s****\r\n", record.LastConnectionId, job.Current.Path.c_str());
        ReportToConfigurator(record, "FILE_ERROR '%s' '%s'\r\n", Name(record).c_str(), job.Current.Path.c_str());
        // The position jumps to the end, so the next call sends the end frame; its sum covers just
        // the bytes sent before the error.
        job.Position = length;
        return 1;
    }
    // The next state must be known before sending. With a window of 200 and blocks of 124, the
    // first leaves 76 and sending goes on; the second uses it up and leads to StateFileWindow.
    const std::int32_t next = record.SendWindow - static_cast<std::int32_t>(size) <= 0 ? StateFileWindow : StateFileData;
    if (!SendAndEnter(record, next, group, 'N', frame.data(), static_cast<int>(frame.size()))) {
        return -1;
    }
    job.Position += size;
    // The sum starts after the offset, so it covers file data alone; it wraps at 32 bits.
    for (std::uint32_t i = 4; i < frame.size(); ++i) {
        job.ByteSum += frame[i];
    }
    record.SendWindow -= static_cast<std::int32_t>(size);
    CountProgress(record, static_cast<std::int32_t>(size));
    return 1;
}

int SkipUnchangedFile(DeviceConnection& record) {
    FileSendJob& job = SendJob(record);
    if (DebugFlow()) {
        ServerLog("%d Datei: Crc und Länge ok, nicht übertragen\n", record.LastConnectionId);
    }
    if (job.Current.Reader != nullptr) {
        // A skipped file counts as fully transferred, so the progress still reaches the announced
        // total.
        CountProgress(record, static_cast<std::int32_t>(job.Current.Reader->Available()));
    }
    DropReader(record, job.Current);
    return SendNextFile(record, 'L');
}

int RequestFiles(DeviceConnection& record, bool first) {
    FileReceiveJob& job = ReceiveJob(record);
    // With first set, a module and its kind of request are chosen anew; otherwise the request goes
    // on in the module already chosen.
    if (first) {
        const int index = FindModule(record, job);
        if (index < 0) {
            return FinishReceiving(record);
        }
        record.ModuleIndex = index;
        record.CurrentBlockGroup = record.DeviceType->Modules[static_cast<std::size_t>(index)].BlockGroup;
        // A module with both tasks is asked by type first; once TypeRequested is set, the same
        // module can be chosen again for its entries.
        const bool ofType = (ModuleTasks(record, index) & TaskFilesOfType) != 0 && !job.TypeRequested;
        job.ModuleKind = ofType ? TaskFilesOfType : TaskFilesByEntry;
    }
    if (job.ModuleKind == TaskFilesByEntry) {
        return RequestEntry(record, job);
    }
    job.TypeRequested = true;
    std::vector<std::uint8_t> payload;
    // Without a chosen type the payload stays empty.
    if (record.RequestedFileType >= 0) {
        payload.resize(2);
        PutOrdered16(payload.data(), static_cast<std::uint16_t>(record.RequestedFileType), DeviceIsBigEndian(record));
    }
    return SendRequest(record, payload);
}

int ReceiveFileSize(DeviceConnection& record, const std::uint8_t* payload, int length) {
    if (record.Incoming != 0 || length < 4) {
        return 0;
    }
    FileReceiveJob& job = ReceiveJob(record);
    const auto size = static_cast<std::int32_t>(GetOrdered(payload, 4, DeviceIsBigEndian(record)));
    // A request by type is answered with one size for everything, so progress can start at once.
    if (job.ModuleKind == TaskFilesOfType) {
        record.TotalLength = size;
        StartProgress(record, job, size);
        return 0;
    }
    // In the size pass each answer adds to the total and triggers the request for the next entry,
    // until RequestEntry turns to fetching.
    record.TotalLength += size;
    ++job.EntryIndex;
    return RequestFiles(record, false) < 0 ? -1 : 0;
}

int ReceiveFileHeader(DeviceConnection& record, const std::uint8_t* payload, int length) {
    FileReceiveJob& job = ReceiveJob(record);
    // Size in bytes 0 to 3, type in 4 and 5, channel in 6, then the name.
    constexpr int Fixed = 7;
    if (length < Fixed) {
        ++job.Errors;
        return CheckErrors(record, job);
    }
    const bool big = DeviceIsBigEndian(record);
    const std::uint32_t size = GetOrdered(payload, 4, big);
    const std::uint16_t type = GetOrdered(payload + 4, 2, big);
    const int channel = payload[6];
    const auto* text = reinterpret_cast<const char*>(payload + Fixed);
    // The name ends at the first zero or at the end of the frame, so a missing zero does not lead
    // past the payload.
    const std::string name(text, std::find(text, text + (length - Fixed), '\0'));
    // The channel number comes from the device and is checked before it is used as an index.
    if (channel >= ReceiveChannelCount) {
        ++job.Errors;
        return CheckErrors(record, job);
    }
    // A new header on an open channel means that the earlier file was cut short. That counts as an
    // error, but the new file is still accepted.
    if (job.Channels[static_cast<std::size_t>(channel)].IsOpen()) {
        CloseReceiveChannel(record, channel);
        ++job.Errors;
    }
    const DownloadEntry* entry = HeaderEntry(record, job, type);
    std::string path;
    if (entry == nullptr || !ReceivedPath(record, *entry, name, path)) {
        ++job.Errors;
        return CheckErrors(record, job);
    }
    // A failed open is reported to the configurator without raising the error count.
    if (!job.Channels[static_cast<std::size_t>(channel)].Open(path, size, entry->Conversion != 0)) {
        ReportToConfigurator(record, "PATH_ERROR '%s' '%s'\r\n", Name(record).c_str(), path.c_str());
    }
    if (DebugFlow()) {
        ServerLog("Dateiempfang %d '%s' Typ:$%x Größe: %d\n", channel, path.c_str(), type, static_cast<int>(size));
    }
    StartStateTimer(record, 25);
    return CheckErrors(record, job);
}

bool CloseReceiveChannel(DeviceConnection& record, int channel) {
    // Hands on the result of Close; ReceiveFileData counts a true result as an error.
    return ReceiveJob(record).Channels[static_cast<std::size_t>(channel)].Close();
}

int ReceiveFileData(DeviceConnection& record, const std::uint8_t* payload, int length) {
    FileReceiveJob& job = ReceiveJob(record);
    constexpr int Fixed = 5;
    // A frame too short for offset and channel marks the end of the whole download, not of one
    // file.
    if (length < Fixed) {
        return EndOfDownload(record, job);
    }
    const std::uint32_t offset = GetOrdered(payload, 4, DeviceIsBigEndian(record));
    const int channel = payload[4];
    if (channel >= ReceiveChannelCount) {
        ++job.Errors;
        return CheckErrors(record, job);
    }
    StartStateTimer(record, 25);
    ReceiveChannel& receiver = job.Channels[static_cast<std::size_t>(channel)];
    const auto size = static_cast<std::uint32_t>(length - Fixed);
    // A frame that EndsAt accepts as the file's end closes the channel and is not written as data.
    if (receiver.EndsAt(offset, size)) {
        if (CloseReceiveChannel(record, channel)) {
            ++job.Errors;
        }
        return CheckErrors(record, job);
    }
    receiver.Write(offset, payload + Fixed, size);
    // Set by StartProgress, so bytes are counted just when a BLOCK_START with a total was
    // reported.
    if (job.Progress) {
        CountProgress(record, static_cast<std::int32_t>(size));
    }
    return CheckErrors(record, job);
}

int ReceiveErrorCount(const DeviceConnection& record) {
    // Looks without creating a job, unlike ReceiveJob; an empty slot gives 0 errors.
    const auto* job = dynamic_cast<const FileReceiveJob*>(record.Transfer[1].get());
    return job != nullptr ? job->Errors : 0;
}
