// Converting announcements between WAV files and the devices' PCM form.
#include "shell/Main.h"

#include "codec/AnnouncementTable.h"
#include "common/AtomicFile.h"
#include "common/ini/IniCache.h"
#include "common/wav/Wavdateilesek.h"
#include "common/wav/Wavdateischrk.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The longest ConvertAnnouncement waits for the reader's Done semaphore before it gives up on a
// WAV file.
constexpr auto ConversionTimeout = std::chrono::milliseconds(15000);

// Steers ConvertAnnouncement when it reads a WAV file. The first two store the result as PCM and
// differ in whether failures such as an unusable name or a failed write are shown. TestOnly stops
// before storing. TestChosenFile takes the name as a complete path instead of an announcement
// name.
enum ConversionKind { KeepPcm = 0, KeepPcmSilently = 1, TestOnly = 2, TestChosenFile = 3 };

// The defaults are kept as text because ReadString takes its default as text; ReadNumber parses
// them together with stored values.
struct LineKindCoding {
    const char* section;
    const char* rate;
    const char* muLaw;
    const char* quality;
    std::int32_t wavTag;
};

// The row index is the line kind, so the order matters: 0 reads section ISDN, 1 reads section
// PSTN.
const LineKindCoding LineKindCodings[] = {
    {"ISDN", "8000", "0", "2", 6},
    {"PSTN", "9600", "1", "1", 7},
};

// Null for a line kind other than 0 or 1; callers must test for it before using the row.
const LineKindCoding* CodingOf(int lineKind) {
    return lineKind == 0 || lineKind == 1 ? &LineKindCodings[lineKind] : nullptr;
}

// A text that ParseInteger refuses gives 0, not the number in def.
int ReadNumber(const IniFile& ini, const char* section, const char* key, const char* def) {
    int value = 0;
    return IniFile::ParseInteger(ini.ReadString(section, key, def), value) ? value : 0;
}

} // namespace

// An unknown line kind gives a value-initialised coding and leaves the settings file unread.
TMainForm::AnnouncementCoding TMainForm::ReadAnnouncementCoding(int lineKind) const {
    const LineKindCoding* coding = CodingOf(lineKind);
    if (!coding) {
        return {};
    }
    const auto ini = IniCache::Get(SettingsFilePath());
    return {ReadNumber(*ini, coding->section, "Freq", coding->rate),
            ReadNumber(*ini, coding->section, "µLaw", coding->muLaw) == 1,
            ReadNumber(*ini, coding->section, "Qual", coding->quality)};
}

// Direction 1 turns the stored PCM file into a WAV file; other values run the WAV file through the
// reader and, depending on conversionKind, store the PCM. The coding comes from the settings for
// lineKind in both directions.
bool TMainForm::ConvertAnnouncement(const QString& name, int direction, int lineKind, int conversionKind) {
    // With LockState 1 nothing is read or written, yet the caller sees success and can go on.
    if (WorkingOptionBlock.LockState == 1) {
        return true;
    }
    const std::filesystem::path folder = (ProgramDirectory + AnnouncementFolderName).toStdString();
    std::optional<std::filesystem::path> wavPath;
    std::optional<std::filesystem::path> pcmPath;
    // A chosen file has no PCM counterpart, so pcmPath stays empty here and must not be
    // dereferenced later on this route.
    if (conversionKind == TestChosenFile) {
        wavPath = name.toStdString();
    } else {
        const std::string plain = name.toStdString();
        wavPath = AnnouncementFilePath(folder, plain, AnnouncementWavExtension);
        pcmPath = AnnouncementFilePath(folder, plain, AnnouncementPcmExtension);
        if (!wavPath || !pcmPath) {
            if (conversionKind != KeepPcmSilently) {
                Dialogs::ShowMessage(name + ": " + GlobalFkt->MsgDateiError);
            }
            return false;
        }
    }

    if (direction == 1) {
        std::string pcm;
        if (!pcmPath || !ReadWholeFile(*pcmPath, pcm)) {
            Dialogs::ShowMessage(GlobalFkt->MsgDateiError);
            return false;
        }
        // A line kind without a coding has no tag for the WAV header. The call then succeeds
        // without creating a WAV file.
        const LineKindCoding* coding = CodingOf(lineKind);
        if (!coding) {
            return true;
        }
        const AnnouncementCoding parameters = ReadAnnouncementCoding(lineKind);
        bool written = false;
        {
            WavDateiSchrK writer(*wavPath, parameters.SampleRate, coding->wavTag);
            // Success needs an error-free writer before and after, and a Write result equal to the
            // full PCM size; a short write counts as failure.
            written = writer.Error() == 0 &&
                      writer.Write(reinterpret_cast<const std::uint8_t*>(pcm.data()),
                                   static_cast<std::int32_t>(pcm.size())) == static_cast<std::int32_t>(pcm.size()) &&
                      writer.Error() == 0;
        }
        if (!written) {
            Dialogs::ShowMessage(GlobalFkt->MsgDateiError);
        }
        return written;
    }

    const AnnouncementCoding parameters = ReadAnnouncementCoding(lineKind);
    WavDateiLeseK reader(*wavPath, WavDateiLeseK::kModeConvert, 0, parameters.Quality, 0, parameters.SampleRate,
                         parameters.MuLaw ? WavDateiLeseK::kOptionUlaw : 0);
    const QString convertError = Texts.AllgText("MsgKonvertError");
    // Available and Read are used only after the semaphore was obtained, that is once the reader
    // has signalled that it is done.
    if (!reader.Done().try_acquire_for(ConversionTimeout)) {
        Dialogs::ShowMessage(convertError + QString::number(reader.Error()));
        return false;
    }
    // The buffer takes exactly what the reader holds. An empty one counts as failure, so Read is
    // never called with a size of 0.
    std::vector<std::uint8_t> converted(reader.Available());
    const bool delivered = !converted.empty() &&
                           reader.Read(converted.data(), static_cast<std::int32_t>(converted.size())) > 0;
    if (!delivered) {
        if (conversionKind != KeepPcmSilently) {
            Dialogs::Message(this, name + ": " + convertError + QString::number(reader.Error()),
                             QApplication::applicationDisplayName(), MsgButtons::Ok, MsgIcon::Error);
        }
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    switch (conversionKind) {
    case TestOnly:
        return true;
    // Leaves before the write below, which needs pcmPath. The good outcome is told by the message
    // alone.
    case TestChosenFile:
        Dialogs::ShowMessage(Texts.AllgText("MsgPcmDateiOK"));
        return false;
    default:
        break;
    }
    // Whatever arrives here has a pcmPath, since only TestChosenFile leaves it empty and that case
    // has returned above.
    const std::string_view bytes(reinterpret_cast<const char*>(converted.data()), converted.size());
    if (!WriteFileAtomically(*pcmPath, bytes)) {
        if (conversionKind != KeepPcmSilently) {
            Dialogs::ShowMessage(GlobalFkt->MsgDateiError);
        }
        return false;
    }
    return true;
}

// Lets the user pick a sound file and runs it through the conversion without storing anything. A
// cancelled dialog or a vanished file gives false.
bool TMainForm::CheckAnnouncementFile(int lineKind) {
    // The dialog starts inside the folder; a missing one would be offered as a file name.
    const QString folder = ProgramDirectory + AnnouncementFolderName + "/";
    QDir().mkpath(folder);
    const QString path = Dialogs::OpenFileName(this, {}, folder, "Sounddateien|*.wav; *.wma");
    if (path.isEmpty() || !QFile::exists(path)) {
        return false;
    }
    // The conversion blocks this thread for up to 15 seconds. Override cursors are stacked, so the
    // call needs exactly one matching restore.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool result = ConvertAnnouncement(path, 0, lineKind, TestChosenFile);
    QGuiApplication::restoreOverrideCursor();
    // For a line kind without a coding the conversion result is ignored and the check passes.
    return CodingOf(lineKind) ? result : true;
}

void TMainForm::MenuBearbeitenWavPcmClick() { CheckAnnouncementFile(0); }

void TMainForm::MenuBearbeiten1WavPcmClick() { CheckAnnouncementFile(1); }
