/*
 * Gives codec tests a ready environment, so that a test can encode the working image to bytes,
 * alter those bytes and read them back through the same context. The constructor first puts the
 * support files into a temporary directory and then wires the context to the fixture's own
 * members. Encoding and reading each create a fresh codec on that shared context, and what the
 * codec reports ends up in the recorded messages and the trace log. The free functions at the end
 * patch encoded bytes and bring the length and checksum back in line.
 */
#pragma once

#include "codec/CodecContext.h"
#include "codec/Dynaspeicherfkt.h"
#include "common/LanguageTexts.h"
#include "common/TraceLog.h"
#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "model/OptionBlock.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// A working image with its snapshot, a language file with the codec's texts, a trace log and a message
// recorder, as the main window gives them to the codec.
class CodecFixture {
public:
    // Members are initialised in declaration order, not in the order of this list: Dir must exist
    // before Texts and Log use it, and Image and Options before Context is built from them.
    CodecFixture()
        : Image(std::make_unique<ConfigImage>()), Saved(std::make_unique<ConfigImage>()),
          Options(std::make_unique<OptionBlock>()), SavedOptions(std::make_unique<OptionBlock>()),
          Texts(WriteLanguageFile(Dir)), Log(Dir.Path()), Context{.Image = *Image, .Options = *Options} {
        WriteFormatFile(Dir);
        Log.SetLevel(1);
        Log.SetWriteDirect(true);
        // From here on the context holds addresses of members, and the callbacks capture this, so
        // the fixture must stay at the same address while the context is in use.
        Context.Texts = &Texts;
        Context.Log = &Log;
        Context.ShowMessage = [this](const CodecMessage& message) { Messages.push_back(message); };
        // Copies the contents into the existing objects instead of exchanging the pointers, so
        // *Image and *Options keep the addresses they had when Context was built.
        Context.RevertToSaved = [this] {
            *Image = *Saved;
            *Options = *SavedOptions;
        };
        Context.ProgramDirectory = Dir.Path();
        Context.AnnouncementNames = Announcements;
        Context.DeviceAnnouncementNames = &DeviceNames;
        // A constant instead of the clock keeps the time stamp the same from run to run.
        Context.TimeStamp = [] { return std::uint32_t{0x5F00A1B2}; };
    }

    void SetAnnouncements(std::vector<std::string> names) {
        // Replacing the vector is not enough: the context got its names from the old contents, so
        // they are handed over again. DeviceNames is passed by pointer and needs no such step.
        Announcements = std::move(names);
        Context.AnnouncementNames = Announcements;
    }

    // The file the codec writes for the working image (with the announcement names).
    std::vector<std::uint8_t> EncodeFile() {
        Dyna_Speicher_Fkt codec(Context);
        // Encode has to run before FileBytes. If FileBytes yields no value, the caller gets an
        // empty vector, which must be checked before the word helpers index into it.
        codec.Encode();
        return codec.FileBytes(true).value_or(std::vector<std::uint8_t>{});
    }

    int Read(std::span<const std::uint8_t> bytes, int mode = Dyna_Speicher_Fkt::ModeDecode) {
        Dyna_Speicher_Fkt codec(Context);
        return codec.ReadKonfigImage(bytes, mode);
    }

    std::string LogText() const { return TempDir::ReadFile(Log.LogPath()); }

    // Declared first so that it is destroyed last, after Log and Texts, which were set up with
    // paths inside it.
    TempDir Dir;
    std::unique_ptr<ConfigImage> Image;
    std::unique_ptr<ConfigImage> Saved;
    std::unique_ptr<OptionBlock> Options;
    std::unique_ptr<OptionBlock> SavedOptions;
    std::vector<std::string> Announcements;
    std::vector<std::string> DeviceNames;
    std::vector<CodecMessage> Messages;
    LanguageTexts Texts;
    TraceLog Log;
    CodecContext Context;

    // The format file of the program folder: in every section the default pair 1, "<section> %T" with
    // the example "<section> Text".
    static constexpr const char* FormatSections[] = {"LINIE",    "LINIE_SABO", "SPGSTS",   "WAYSTS",
                                                     "ROUTINE",  "RESET",      "SYSTEM",   "REVISION",
                                                     "USR_TSTMSG", "SABOTAGE", "GMA_SMS"};

private:
    static void WriteFormatFile(const TempDir& dir) {
        std::string text;
        // The std::string copy is what lets "[" + section compile, as two C strings cannot be
        // added. LINIE, for example, gives the lines [LINIE], DEFAULT=1, Fmt1=LINIE %T and
        // Bsp1=LINIE Text.
        for (const std::string section : FormatSections) {
            text += "[" + section + "]\r\nDEFAULT=1\r\nFmt1=" + section + " %T\r\nBsp1=" + section + " Text\r\n";
        }
        TempDir::WriteFile(dir / "KorvelNG.fmt", text);
    }

    // Returns the path so that the constructor can write the file and initialise Texts in one
    // expression; the file is complete before Texts is constructed.
    static std::filesystem::path WriteLanguageFile(const TempDir& dir) {
        const std::filesystem::path file = dir / "KorvelNG.txt";
        TempDir::WriteFile(file, "[Allg]\n"
                                 "MsgNoFile=Datei fehlt\n"
                                 "MsgCfgError=Konfiguration falsch\n"
                                 "MsgCfgSoFktError=Sonderfunktion falsch\n"
                                 "MsgCfgSoFktError1=Nur %1 erlaubt\n"
                                 "MsgKorvError=Version zu neu:\n"
                                 "MsgCfgBgError=Baugruppe %1 oder %2 fehlt\n"
                                 "MsgCsCfgError=Pruefsumme falsch\n"
                                 "MsgUnKnownTypError=Typ unbekannt\n"
                                 "MsgCfgZuGross=Zu gross\n"
                                 "[Passwort]\n"
                                 "PwdOhne=ohne\n"
                                 "[CFGTyp]\n"
                                 "CFGTyp0=Normal\n"
                                 "CFGTyp1=Sonder\n"
                                 "CFGTyp2=Zwei\n"
                                 "CFGTyp3=Alt\n"
                                 "CFGTyp4=Alarmbox\n");
        return file;
    }
};

// The checksum and length of an image whose bytes were changed, computed as the file format says.
inline void SetLengthAndChecksum(std::vector<std::uint8_t>& file, std::size_t length) {
    // The length goes in first because the sum below starts at byte 2 and so includes it. The
    // vector needs at least 4 bytes and at least length bytes, as nothing is checked here; only
    // the low 16 bits of length are stored.
    file[2] = static_cast<std::uint8_t>(length);
    file[3] = static_cast<std::uint8_t>(length >> 8);
    unsigned sum = 0;
    for (std::size_t i = 2; i < length; ++i) {
        sum += file[i];
    }
    // Stores the low 16 bits of the sum, low byte first. With length 5 and byte 4 equal to 0xFF,
    // the sum is 5 + 0 + 255 = 0x104, so bytes 0 and 1 become 0x04 and 0x01.
    file[0] = static_cast<std::uint8_t>(sum);
    file[1] = static_cast<std::uint8_t>(sum >> 8);
}

inline std::size_t StoredLength(const std::vector<std::uint8_t>& file) {
    // The shift binds tighter than the OR, so bytes 0x34, 0x12 give 0x1234. This is the length in
    // the header, which can differ from file.size().
    return static_cast<std::size_t>(file[2] | file[3] << 8);
}

inline void PutWord(std::vector<std::uint8_t>& file, std::size_t offset, unsigned value) {
    // Low byte first, with bits above 16 dropped; offset + 1 must lie inside the vector. The
    // checksum is left as it was, so call SetLengthAndChecksum afterwards if the image is to stay
    // consistent.
    file[offset] = static_cast<std::uint8_t>(value);
    file[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline unsigned Word(const std::vector<std::uint8_t>& file, std::size_t offset) {
    // Reads the byte order PutWord writes, so a value up to 0xFFFF comes back unchanged.
    return static_cast<unsigned>(file[offset] | file[offset + 1] << 8);
}
