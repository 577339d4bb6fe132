// The data replies BMLD_DATA_ACCESS: the configuration image read and its result, the service
// session's configuration data, and the announcement directory walk, upload and download.

#include "link/Cfgdatenfkt.h"

#include "codec/AnnouncementTable.h"
#include "common/AtomicFile.h"
#include "codec/Dynaspeicherfkt.h"
#include "common/Cp1252.h"
#include "link/FormUSB.h"
#include "link/HelpdeskView.h"
#include "link/SessionHost.h"
#include "link/SessionMessages.h"
#include "link/SessionTimer.h"
#include "link/TransferArea.h"
#include "service/replies/OptionTextRecord.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <filesystem>

using namespace SessionMessages;
namespace G = Geraetebefehle;

namespace {

// Turns the device's data answers into the next step of the running job, chosen by jobKind_: a
// size answer starts a read, a delete, a directory walk or an upload, and a read answer fills the
// image, the directory or an announcement file. The handlers do not wait; they keep their position
// in members such as slot_, bytesExpected_, state_ and transferFile_, send a request and return,
// and the next answer or link ACK goes on from there. Announcement jobs first walk the device's
// directory into the slots of host_.Transfers(), then compare and transfer. Faults found in
// received data end the job through EndWithBox.
constexpr const char* ImageFileName = "Konfig.bin";
// As a plain number this total would exceed what the device can hold, so HandleDataSize counts it
// as 0 bytes.
constexpr std::uint32_t NoAnnouncements = 0xFFFFFFFF;
constexpr std::size_t ServiceParameterSize = 50;
constexpr int DeviceNameShown = 8;
constexpr std::size_t ComparedSlots = 100;

// The two forms of a directory header.
struct HeaderForm {
    std::uint32_t Size;
    std::size_t NameAt;
    std::size_t NameSize;
    std::size_t FormatAt;
    std::size_t MarkerAt;
    std::uint16_t Complete;
};
// The fields lie back to back. In the long form the name takes bytes 10 to 59, the format word 60
// and 61, the marker 62 and 63, which fills the 64 bytes. Bytes 0 to 9 are alike in both forms:
// next address, data size and number.
constexpr HeaderForm ShortHeader{36, 10, 22, 32, 34, 0x2312};
constexpr HeaderForm LongHeader{64, 10, 50, 60, 62, 0x0248};
constexpr int LongHeaderVersion = 424;
// Stands in the marker field while an entry's data is still on its way. It differs from both
// Complete values, so a directory walk ends at such a header instead of recording it.
constexpr std::uint16_t MarkerWriting = 0xFFFF;
// The data of a directory entry starts this far behind its header address.
constexpr std::uint32_t DataBehindHeader = 64;
// The format word of the local announcements: the converter's 8-bit PCM.
constexpr std::uint16_t LocalFormatWord = 0;

// Low byte first: the bytes 48 02 give 0x0248. The caller must have checked that at + 1 lies
// inside the span.
std::uint16_t GetU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// A name that fills its field has no closing zero; the whole field is then the name.
std::string CutName(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), 0);
    return std::string(field.begin(), end);
}

QString FromCp1252(const std::string& text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}

} // namespace

// The sum covers the bytes from index 2 on, because the first two hold the expected value itself.
// It wraps at 65536: the bytes FF 02 behind the sum field give 0x0101. A length under 2 or beyond
// the buffer fails before a byte is read.
bool Cfg_Daten_Fkt::CheckBlockSum(std::span<const std::uint8_t> buffer, std::size_t length, std::uint16_t expected) {
    if (length < 2 || length > buffer.size()) {
        return false;
    }
    std::uint16_t sum = 0;
    for (std::size_t i = 2; i < length; ++i) {
        sum = static_cast<std::uint16_t>(sum + buffer[i]);
    }
    return sum == expected;
}

// The order matters: the hang-up is posted before the box opens, and the end message follows once
// ShowMessageBox has returned.
void Cfg_Daten_Fkt::EndWithBox(const QString& text) {
    Post(WM_PORTHANGUP, 0);
    host_.ShowMessageBox(text, true);
    Post(WM_PORTEND, 0);
}

// The log gets the detail while the user sees the general text. The transfer file is closed first,
// so it is not held open while the box is up.
void Cfg_Daten_Fkt::RefuseDeviceData(const QString& what) {
    LogLine("Gerätedaten ungültig: " + what);
    CloseTransferFile();
    EndWithBox(Text("MsgKonfError"));
}

void Cfg_Daten_Fkt::HandleDataAccess(std::span<const std::uint8_t> payload) {
    const std::optional<G::DataAccessAnswer> answer = G::ParseDataAccess(payload);
    // An answer that cannot be parsed is dropped and leaves the job where it was.
    if (!answer) {
        return;
    }
    switch (answer->kind) {
    case G::DMLD_VFCT_SIZE:
        LogLine("<-- BMLD_DATA_ACCESS DMLD_VFCT_SIZE");
        // Stored before the call, because HandleDataSize and later DecideAnnouncementUpload read
        // it back from the transfer area.
        host_.Transfers().SecondSize = answer->secondSize;
        HandleDataSize(answer->totalSize);
        break;
    case G::DMLD_VFCT_READ:
        LogLine("<-- BMLD_DATA_ACCESS DMLD_VFCT_READ");
        HandleDataRead(answer->offset, answer->data);
        break;
    case G::DMLD_VFCT_CFGRES:
        LogLine("<-- BMLD_DATA_ACCESS DMLD_VFCT_CFGRES");
        HandleConfigResult(answer->accepted);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// SIZE

void Cfg_Daten_Fkt::HandleDataSize(std::uint32_t totalSize) {
    const std::uint32_t secondSize = host_.Transfers().SecondSize;
    switch (jobKind_) {
    case 0:
        // The image goes into a buffer of fixed size, so a larger announced size is refused before
        // anything is requested.
        if (totalSize > ImageBufferSize) {
            RefuseDeviceData("Größe " + QString::number(totalSize));
            return;
        }
        bytesExpected_ = totalSize;
        host_.SetProgress(static_cast<int>(totalSize), 0);
        LogLine("Gesamte Konfigurationsgröße:" + QString::number(totalSize));
        SendDataFunction(G::D_DATYP_CONFIG, G::DKMD_DAFCT_READ, 0, totalSize);
        break;
    case 1:
        SendDataFunction(G::D_DATYP_CONFIG, G::DKMD_DAFCT_DELETE, 0, secondSize);
        break;
    case 4:
    case 5: {
        const AnnouncementTable& local = host_.LocalAnnouncements();
        const std::uint32_t localTotal = local.Total == NoAnnouncements ? 0 : local.Total;
        // Checked before the directory is read. Equal sizes pass: a local total of 5000 needs a
        // second size of at least 5000, and 4999 ends the job here.
        if (secondSize < localTotal) {
            const QString text = Text("MsgAnsSpError");
            Show(text);
            EndWithBox(text);
            return;
        }
        StartDirectoryWalk();
        break;
    }
    case 23:
        if (host_.LocalAnnouncements().Total != NoAnnouncements) {
            LogLine("--> D_DATYP_KORVEL_PARA DKMD_DAFCT_READ");
            SendDataFunction(G::D_DATYP_KORVEL_PARA, G::DKMD_DAFCT_READ, 0, ServiceParameterSize);
        }
        break;
    case 27:
        StartZajUpload();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// READ

void Cfg_Daten_Fkt::HandleDataRead(std::uint32_t offset, std::span<const std::uint8_t> data) {
    // While the walk runs, an answer is a directory header and not announcement data.
    // RecordDirectoryHeader returns true when it has requested the next header or ended the job,
    // and in both cases nothing is left to do here.
    if ((jobKind_ == 4 || jobKind_ == 5) && walkRunning_) {
        if (RecordDirectoryHeader(data)) {
            return;
        }
        walkRunning_ = false;
        if (jobKind_ == 4) {
            DecideAnnouncementUpload();
            return;
        }
        slot_ = 0;
        // The comparison stands first because it also sets the Fetch marks and puts slot_ and
        // bytesExpected_ in place for FetchNextAnnouncement. With nothing to fetch, or when the
        // announcements are not wanted, STOP follows at once.
        if (CompareAnnouncements() || host_.ReceiveWithoutAnnouncements()) {
            SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_STOP);
            return;
        }
        FetchNextAnnouncement();
        return;
    }
    switch (jobKind_) {
    case 0:
        ReceiveImagePiece(offset, data);
        break;
    case 5:
        ContinueAnnouncementDownload(offset, data);
        break;
    case 23:
        ReadServiceParameters(data);
        break;
    default:
        break;
    }
}

void Cfg_Daten_Fkt::ReceiveImagePiece(std::uint32_t offset, std::span<const std::uint8_t> data) {
    // The offset is tested first so that the subtraction cannot wrap below zero. A piece may end
    // exactly at the buffer's end.
    if (offset > ImageBufferSize || data.size() > ImageBufferSize - offset) {
        RefuseDeviceData("Offset " + QString::number(offset) + " Anzahl " + QString::number(data.size()));
        return;
    }
    std::ranges::copy(data, image_.begin() + offset);
    host_.SetProgressPosition(static_cast<int>(offset));
    // The image counts as complete when a piece reaches its end: with 1000 bytes expected, 100
    // bytes at offset 900 finish it, while a piece ending at 999 waits for more.
    if (std::int64_t(offset) + std::int64_t(data.size()) < bytesExpected_) {
        return;
    }
    const auto length = static_cast<std::size_t>(bytesExpected_);
    // The first two bytes of the image carry the block sum of the rest. An announced size of 0 or
    // 1 fails here too, since CheckBlockSum refuses lengths under 2.
    if (!CheckBlockSum(image_, length, GetU16(image_, 0))) {
        EndWithBox(Text("MsgKonfError"));
        return;
    }
    // An image that no reader would open is refused here, before it counts as received.
    if (!Dyna_Speicher_Fkt::ChecksumHolds(std::span<const std::uint8_t>(image_).first(length))) {
        LogLine("Konfiguration abgelehnt: Länge oder Prüfsumme der Datei falsch");
        Show(Text("MsgCsCfgError"));
        EndWithBox(Text("MsgCsCfgError"));
        return;
    }
    StoreReceivedImage();
}

// The image becomes "Konfig.bin" (owner only: it holds the scrambled passwords), then STOP.
void Cfg_Daten_Fkt::StoreReceivedImage() {
    Show(Text("MsgKonfKomplett"));
    // No separator is inserted, so the program folder's text must end with one.
    const std::filesystem::path path = (host_.ProgramFolder() + ImageFileName).toStdString();
    // A view into image_, not a copy; the buffer must stay unchanged until the write has returned.
    const std::string_view bytes(reinterpret_cast<const char*>(image_.data()), static_cast<std::size_t>(bytesExpected_));
    std::string error;
    // If the write fails, the job ends without STOP and without the dialog outcome 1, so a missing
    // file is not reported as a success.
    if (!WriteOwnerOnlyFileAtomically(path, bytes, &error)) {
        LogLine(QString::fromStdString(error));
        EndWithBox(Text("MsgKonfBinError"));
        return;
    }
    host_.SetLastDialogOutcome(1);
    SendDataFunction(G::D_DATYP_CONFIG, G::DKMD_DAFCT_STOP);
}

void Cfg_Daten_Fkt::ReadServiceParameters(std::span<const std::uint8_t> data) {
    // The copy is limited to the smaller of the two sizes, and the view decodes the same number of
    // bytes. STOP is sent even when no view is open, so the device's read is closed either way.
    const std::size_t count = std::min(data.size(), image_.size());
    std::copy_n(data.begin(), count, image_.begin());
    if (HelpdeskView* view = host_.ServiceView()) {
        view->ShowDataAccessInfo(DecodeReply<ServiceReplies::OptionTextRecord>(data.first(count)));
    }
    SendDataFunction(G::D_DATYP_KORVEL_PARA, G::DKMD_DAFCT_STOP);
}

// ---------------------------------------------------------------------------------------------
// CFGRES: two waits of 3 s, the first only when the device took the configuration.

void Cfg_Daten_Fkt::HandleConfigResult(bool accepted) {
    Post(WM_PORTHANGUP, 98);
    // The wait can outlive this object. The weak pointer tells the callback whether alive_ still
    // exists before it touches a member; the same guard protects the longer wait below.
    const auto end = [this, alive = std::weak_ptr<bool>(alive_)] {
        clock_.Defer(ConfigResultWaitMs, [this, alive] {
            if (!alive.expired()) {
                Post(WM_PORTEND, 0);
            }
        });
    };
    // A refused configuration gets its box and one wait, so the end follows 3 s after the box is
    // closed. An accepted one ends after 6 s, 3 s before the success text and 3 s after it.
    if (!accepted) {
        const QString text = Text("MsgKonfError");
        Show(text);
        host_.ShowMessageBox(text, true);
        end();
        return;
    }
    if (TFormUSB* usb = UsbTransport()) {
        usb->SetReleased(); // the device restarts with the new configuration
    }
    // end is captured by value because this function has returned long before the callback runs.
    clock_.Defer(ConfigResultWaitMs, [this, end, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) {
            return;
        }
        Show(Text("MsgKonfigOK"));
        if (host_.ServiceCentreMode()) {
            host_.HideDataPanel();
        }
        // The stored serial number is compared with the first 8 characters of the device name, and
        // written just when it differs: "ABCDEFGHIJ" is kept as "ABCDEFGH".
        const QString name = QString::fromLatin1(identity_.Name).left(DeviceNameShown);
        if (host_.Configuration().StoredSerialNumber != name) {
            host_.StoreDeviceSerialNumber(name);
        }
        end();
    });
}

// ---------------------------------------------------------------------------------------------
// Announcement directory

std::uint32_t Cfg_Daten_Fkt::HeaderSize() const {
    // Version 423 still has the 36-byte header, 424 the 64-byte one. The walk uses this size for
    // its requests and RecordDirectoryHeader for choosing the layout.
    return identity_.Version < LongHeaderVersion ? ShortHeader.Size : LongHeader.Size;
}

// The first header is at address 0; later addresses come from the headers themselves. The flag
// must be set before the answer arrives, for HandleDataRead uses it to tell headers from
// announcement data.
void Cfg_Daten_Fkt::StartDirectoryWalk() {
    walkRunning_ = true;
    lastMarkerComplete_ = false;
    slot_ = 0;
    SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_READ, 0, HeaderSize());
}

// Records a complete header with a next-address and asks for the next one; false when the walk
// has ended. More headers than slots end the job.
bool Cfg_Daten_Fkt::RecordDirectoryHeader(std::span<const std::uint8_t> header) {
    const HeaderForm& form = HeaderSize() == ShortHeader.Size ? ShortHeader : LongHeader;
    if (header.size() < form.Size) {
        lastMarkerComplete_ = false;
        return false;
    }
    // Read as signed, so an address with the top bit set, such as 0xFFFFFFFF, becomes negative and
    // ends the walk. The marker is noted before that test, because DecideAnnouncementUpload needs
    // the state of the last header even when it is not recorded.
    const auto next = static_cast<std::int32_t>(G::GetU32(&header[0]));
    lastMarkerComplete_ = GetU16(header, form.MarkerAt) == form.Complete;
    if (next < 0 || !lastMarkerComplete_) {
        return false;
    }
    TransferArea& area = host_.Transfers();
    // The slot is checked before it is written. The result is true although the job has ended, so
    // that the caller does not go on to compare.
    if (slot_ >= TransferArea::SlotCount) {
        RefuseDeviceData("mehr als " + QString::number(TransferArea::SlotCount) + " Ansagen");
        return true;
    }
    DeviceDirectoryEntry& entry = area.Slot(slot_);
    entry.Number = GetU16(header, 8);
    // HeaderAddress holds the address of the following header, so an entry's own header is found
    // in the slot before it. If the header at 0 names 5000 as next, slot 0 has its data at 64 and
    // slot 1 at 5064.
    entry.DataStart = entry.Number == 1 || slot_ == 0 ? DataBehindHeader : area.Slot(slot_ - 1).HeaderAddress + DataBehindHeader;
    entry.HeaderAddress = static_cast<std::uint32_t>(next);
    entry.DataSize = G::GetU32(&header[4]);
    entry.Name = CutName(header.subspan(form.NameAt, std::min(form.NameSize, AnnouncementNameLength)));
    entry.Format = GetU16(header, form.FormatAt);
    entry.Fetch = false;
    ++slot_;
    SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_READ, static_cast<std::uint32_t>(next), form.Size);
    return true;
}

void Cfg_Daten_Fkt::DecideAnnouncementUpload() {
    slot_ = 0;
    const TransferArea& area = host_.Transfers();
    const std::uint32_t count = host_.LocalAnnouncements().Count;
    // No complete header and no name in slot 0 mean an empty directory. A delete is then requested
    // if there are local announcements to send; with none on either side the job stops.
    if (!lastMarkerComplete_ && area.Slot(0).Name.empty()) {
        if (count > 0) {
            SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_DELETE, 0, area.SecondSize);
        } else {
            SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_STOP);
        }
        return;
    }
    if (CompareAnnouncements()) {
        SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_STOP);
    } else {
        SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_DELETE, 0, area.SecondSize);
    }
}

QString Cfg_Daten_Fkt::AnnouncementPath(const std::string& name, const char* extension) const {
    const std::filesystem::path folder = (host_.ProgramFolder() + AnnouncementFolderName).toStdString();
    // A name that AnnouncementFilePath does not accept gives an empty path, which callers then
    // fail to open.
    const std::optional<std::filesystem::path> path = AnnouncementFilePath(folder, name, extension);
    return path ? QString::fromStdString(path->string()) : QString();
}

// Job 4 just compares the local table with the device's slots. The download also decides, entry by
// entry, what has to be fetched. The slot loop stops at the first empty name, so slots the walk
// did not fill must have been cleared beforehand.
bool Cfg_Daten_Fkt::CompareAnnouncements() {
    TransferArea& area = host_.Transfers();
    const AnnouncementTable& local = host_.LocalAnnouncements();
    if (jobKind_ == 4) {
        if (local.Count == 0) {
            return area.Slot(0).Name.empty();
        }
        for (std::size_t i = 0; i < local.Count && i < TransferArea::SlotCount; ++i) {
            const AnnouncementSlot& mine = local.Slots[i];
            const DeviceDirectoryEntry& theirs = area.Slot(i);
            if (mine.Name != theirs.Name || mine.PcmSize != theirs.DataSize || theirs.Format != LocalFormatWord) {
                return false;
            }
        }
        return true;
    }
    bool equal = true;
    for (std::size_t i = 0; i < ComparedSlots && !area.Slot(i).Name.empty(); ++i) {
        DeviceDirectoryEntry& entry = area.Slot(i);
        // The name comes from the device and would become part of a file path. An entry left out
        // here keeps Fetch at false from the walk and does not make the sets unequal.
        if (!IsPlainAnnouncementName(entry.Name)) {
            LogLine("Ansage übergangen: " + FromCp1252(entry.Name));
            continue;
        }
        const QString name = FromCp1252(entry.Name);
        bool matches = false;
        // The device stores PCM, so the local WAV is converted first and the PCM sizes are
        // compared. The contents are not: a WAV whose PCM has the same length counts as a match.
        if (QFile::exists(AnnouncementPath(entry.Name, AnnouncementWavExtension)) && host_.ConvertAnnouncement(name, 0)) {
            QFile pcm(AnnouncementPath(entry.Name, AnnouncementPcmExtension));
            matches = pcm.open(QIODevice::ReadOnly) && pcm.size() == entry.DataSize;
        }
        // A failed conversion simply means that the entry is fetched, so its error must not
        // surface later.
        host_.ClearPendingError();
        entry.Fetch = !matches;
        equal = equal && matches;
    }
    // No announcement is on its way yet; the value under 1 makes ContinueAnnouncementDownload
    // treat the next answer as a reason to fetch, not as a piece.
    bytesExpected_ = -1;
    slot_ = 0;
    return equal;
}

// ---------------------------------------------------------------------------------------------
// Announcement download (job 5)

void Cfg_Daten_Fkt::ContinueAnnouncementDownload(std::uint32_t offset, std::span<const std::uint8_t> data) {
    // bytesExpected_ stays at the full size through the pieces and drops to 0 with the last one,
    // which lets the second test start the next announcement in the same call.
    if (bytesExpected_ > 0 && !StoreAnnouncementPiece(offset, data)) {
        return;
    }
    if (bytesExpected_ <= 0) {
        FetchNextAnnouncement();
    }
}

// False when the job has ended.
bool Cfg_Daten_Fkt::StoreAnnouncementPiece(std::uint32_t offset, std::span<const std::uint8_t> data) {
    // FetchNextAnnouncement has already moved slot_ on, so the entry being received is the one
    // before it.
    const DeviceDirectoryEntry& entry = host_.Transfers().Slot(slot_ - 1);
    // The tests run in this order so that neither subtraction can wrap. With data from 5064 and a
    // size of 1000, 100 bytes at 5964 fit exactly and 101 are refused.
    if (offset < entry.DataStart || offset - entry.DataStart > entry.DataSize ||
        data.size() > entry.DataSize - (offset - entry.DataStart)) {
        RefuseDeviceData("Ansage Offset " + QString::number(offset));
        return false;
    }
    // The first piece opens and empties the file; later pieces find it open and write at their own
    // position.
    if (!transferFile_) {
        QDir().mkpath(host_.ProgramFolder() + AnnouncementFolderName);
        auto file = std::make_unique<QFile>(AnnouncementPath(entry.Name, AnnouncementPcmExtension));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            EndWithBox(Text("MsgKonfBinError"));
            return false;
        }
        transferFile_ = std::move(file);
    }
    const std::uint32_t at = offset - entry.DataStart;
    if (!transferFile_->seek(at) ||
        transferFile_->write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size())) !=
            static_cast<qint64>(data.size())) {
        CloseTransferFile();
        EndWithBox(Text("MsgKonfBinError"));
        return false;
    }
    host_.AdvanceProgress(static_cast<int>(data.size()));
    if (at + data.size() >= entry.DataSize) {
        bytesExpected_ = 0;
        // The file is closed before the conversion so that buffered bytes have reached it when the
        // converter reads it. Mode 1 turns PCM into WAV, mode 0 in CompareAnnouncements the
        // reverse.
        CloseTransferFile();
        const QString name = FromCp1252(entry.Name);
        LogLine("Starte Konvertierung PCM-> WAV:" + name);
        host_.ConvertAnnouncement(name, 1);
    }
    return true;
}

void Cfg_Daten_Fkt::FetchNextAnnouncement() {
    TransferArea& area = host_.Transfers();
    while (slot_ < TransferArea::SlotCount && !area.Slot(slot_).Fetch) {
        ++slot_;
    }
    if (slot_ >= TransferArea::SlotCount) {
        Show(Text("MsgVoiceGesendet"));
        SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_STOP);
        return;
    }
    DeviceDirectoryEntry& entry = area.Slot(slot_);
    // Cleared before the request, so an entry is asked for once.
    entry.Fetch = false;
    Show(Text("MsgVoiceDownStart") + " " + FromCp1252(entry.Name));
    bytesExpected_ = entry.DataSize;
    host_.SetProgress(static_cast<int>(entry.DataSize), 0);
    ++slot_;
    // An empty announcement needs no data, so no read is sent for it. The recursion ends because
    // slot_ has moved on and is limited by the slot count.
    if (entry.DataSize == 0) {
        FetchNextAnnouncement();
        return;
    }
    SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_READ, entry.DataStart, entry.DataSize);
}

// ---------------------------------------------------------------------------------------------
// Announcement upload (job 4)

void Cfg_Daten_Fkt::WriteAnnouncementHeader(std::size_t index) {
    const AnnouncementSlot& entry = host_.LocalAnnouncements().Slots[index];
    // Zero-filled, so a short name is followed by zeros and CutName finds its end. The first word
    // is the entry's end offset, which the walk later reads as the address of the next header.
    std::array<std::uint8_t, LongHeader.Size> header{};
    G::PutU32(&header[0], static_cast<std::uint32_t>(entry.EndOffset));
    G::PutU32(&header[4], entry.PcmSize);
    G::PutU16(&header[8], static_cast<std::uint16_t>(index + 1));
    std::copy_n(entry.Name.begin(), std::min(entry.Name.size(), AnnouncementNameLength), header.begin() + LongHeader.NameAt);
    G::PutU16(&header[LongHeader.FormatAt], LocalFormatWord);
    G::PutU16(&header[LongHeader.MarkerAt], MarkerWriting);
    // Grows the list but does not shrink it, so the flags of entries already sent are kept.
    uploadFlags_.resize(std::max<std::size_t>(uploadFlags_.size(), index + 1));
    uploadFlags_[index] = {false, true};
    slot_ = index;
    LogLine("--> Ansagen Header schreiben");
    offset_ = static_cast<std::uint32_t>(entry.StartOffset);
    const std::optional<G::Frame> frame = G::DataWrite(G::D_DATYP_ANNOUNCE, offset_, header);
    // The ACK of this write is told from a data ACK by this state, which is why it is set before
    // the command goes out.
    state_ = StateAnnouncementHeader;
    std::ranges::copy(frame->payload, payload_.begin());
    SendCommand(G::DKMD_DAFCT.group, G::DKMD_DAFCT.command, frame->payload.size());
}

void Cfg_Daten_Fkt::WriteAnnouncementMarker(std::size_t index) {
    const AnnouncementSlot& entry = host_.LocalAnnouncements().Slots[index];
    std::array<std::uint8_t, 2> marker{};
    G::PutU16(marker.data(), LongHeader.Complete);
    uploadFlags_[index].HeaderComplete = true;
    CloseTransferFile();
    LogLine("--> Ansagen Header schreiben");
    // Overwrites just the two marker bytes: for an entry starting at 5000 they are at 5062. From
    // then on a walk takes the entry as complete.
    const std::optional<G::Frame> frame =
        G::DataWrite(G::D_DATYP_ANNOUNCE, static_cast<std::uint32_t>(entry.StartOffset) + LongHeader.MarkerAt, marker);
    state_ = G::DKMD_DAFCT_WRITE;
    std::ranges::copy(frame->payload, payload_.begin());
    SendCommand(G::DKMD_DAFCT.group, G::DKMD_DAFCT.command, frame->payload.size());
}

// The link ACK of a header or data write: data after the header, the marker after the data, then
// the next entry.
void Cfg_Daten_Fkt::ContinueAnnouncementWrite() {
    const AnnouncementTable& local = host_.LocalAnnouncements();
    // An ACK that belongs to no started entry is ignored.
    if (slot_ >= uploadFlags_.size()) {
        return;
    }
    UploadFlags& flags = uploadFlags_[slot_];
    const AnnouncementSlot& entry = local.Slots[slot_];
    if (state_ == StateAnnouncementHeader) {
        if (!flags.DataPending) {
            return;
        }
        // For later entries the file was opened below, before their header was written; otherwise
        // it is opened here.
        if (!transferFile_ && !TransferFile(AnnouncementPath(entry.Name, AnnouncementPcmExtension), "MsgKonfBinError", "")) {
            CheckPendingError();
            return;
        }
        flags.DataPending = false;
        offset_ = static_cast<std::uint32_t>(entry.StartOffset);
        SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_WRITE, LongHeader.Size);
        return;
    }
    // The marker has to wait until no data is left, or the device would show a complete entry with
    // part of its sound missing.
    if (bytesToSend_ > 0) {
        SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_WRITE);
        return;
    }
    if (!flags.HeaderComplete) {
        WriteAnnouncementMarker(slot_);
        return;
    }
    if (slot_ + 1 < local.Count) {
        const AnnouncementSlot& next = local.Slots[slot_ + 1];
        // Opened before the header is written, so a PCM file that cannot be opened leaves no
        // unfinished header of that entry on the device.
        if (!TransferFile(AnnouncementPath(next.Name, AnnouncementPcmExtension), "MsgKonfBinError",
                          Text("MsgVoiceUpStart") + " " + FromCp1252(next.Name))) {
            CheckPendingError();
            return;
        }
        WriteAnnouncementHeader(slot_ + 1);
        return;
    }
    Show(Text("MsgVoiceGesendet"));
    host_.DeleteAnnouncementPcmFiles();
    SendDataFunction(G::D_DATYP_ANNOUNCE, G::DKMD_DAFCT_STOP);
}

// ---------------------------------------------------------------------------------------------
// ZAJ programme upload (job 27)

namespace {

// "2.05" of the values 2 and 5; "2.10" of 2 and 10.
QString ZajVersionText(std::uint32_t major, std::uint32_t minor) {
    return QString::number(major) + (minor < 10 ? ".0" : ".") + QString::number(minor);
}

} // namespace

// The file's header: four 32-bit values, the third 16. The selected node's index minus 1 goes
// into the sent stream at offset 12; the file itself stays as it is.
void Cfg_Daten_Fkt::StartZajUpload() {
    CloseTransferFile();
    QFile file(fileName_);
    if (fileName_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        host_.SetPendingError(Text("MsgKonfBinError") + " :" + fileName_);
        CheckPendingError();
        return;
    }
    QByteArray stream = file.readAll();
    const bool goodHeader = stream.size() >= 16 && G::GetU32(reinterpret_cast<const std::uint8_t*>(stream.constData()) + 8) == 16;
    // Reads words 0 to 3 and does not check the length; it may be called just after goodHeader has
    // confirmed 16 bytes.
    const auto word = [&](int index) { return G::GetU32(reinterpret_cast<const std::uint8_t*>(stream.constData()) + 4 * index); };
    const QString fileVersion = goodHeader ? ZajVersionText(word(0), word(1)) : QString();
    const QString deviceVersion = zajVersion_[0] == 16 ? ZajVersionText(zajVersion_[1], zajVersion_[3]) : "---";
    // The timers must not fire while the question is open. Their state is remembered so that a
    // timer that was off stays off afterwards.
    const bool cfgDataRan = timers_.CfgData.Enabled();
    const bool ctrlRan = timers_.Ctrl.Enabled();
    timers_.CfgData.Disable();
    timers_.Ctrl.Disable();
    bool accepted = false;
    if (!goodHeader) {
        host_.ShowMessageBox(Text("MsgZAJ_LW_Error"), true);
    } else {
        const QString question = host_.ReplacePlaceholder(
            host_.ReplacePlaceholder(Text("MsgZAJVersionChange"), "%2", fileVersion), "%1", deviceVersion);
        accepted = host_.AskYesNo(question);
    }
    HelpdeskView* view = host_.ServiceView();
    if (!accepted) {
        jobKind_ = 6;
        ReturnFromUpload();
        return;
    }
    if (cfgDataRan) {
        timers_.CfgData.Enable();
    }
    if (ctrlRan) {
        timers_.Ctrl.Enable();
    }
    Show(Text("MsgPrgUpStart"));
    // Without a view the node is 0, and minus 1 it is sent as 0xFFFFFFFF; a selected index of 3 is
    // sent as 2.
    const int node = view ? view->SelectedNodeIndex() : 0;
    G::PutU32(reinterpret_cast<std::uint8_t*>(stream.data()) + 12, static_cast<std::uint32_t>(node - 1));
    auto upload = std::make_unique<QBuffer>();
    // The first 12 bytes stay behind, so the node word leads the stream: a file of 1000 bytes
    // sends 988.
    upload->setData(stream.mid(12));
    upload->open(QIODevice::ReadOnly);
    bytesToSend_ = upload->size();
    transferFile_ = std::move(upload);
    offset_ = 0;
    host_.SetProgress(static_cast<int>(bytesToSend_), 0);
    host_.ResetProgress(true);
    if (view) {
        view->EnableUploadControl(false);
    }
    SendDataFunction(G::D_DATYP_ZAJ_PROG, G::DKMD_DAFCT_WRITE);
}
