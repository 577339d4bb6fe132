#pragma once

#include "codec/BaseBlock.h"
#include "codec/CodecContext.h"
#include "codec/ConfigFile.h"
#include "codec/RecordView.h"
#include "codec/RegionContext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Shared pieces of the importers of older formats.
//
// An importer does not copy the current decoders. It turns the old file into the current layout with
// tables of moves (each field of the old layout to where the current layout holds it), lets the current
// decoders read that, and then applies the old format's own rules once, as fix-ups: fields the old
// format lacks go back to the reader's defaults (KeepDefault tables), and the few records whose rules
// differ get a decoder of their own over the same record area.

// The common face of the five importers, for the main window's version dispatch.
class ConfigImporter {
public:
    static constexpr int ModeDecode = 0;
    static constexpr int ModeVersion = 1;

    virtual ~ConfigImporter() = default;
    // Mode 1: the file's version word (0 when it cannot be opened). Mode 0: imports the file into the
    // working image and option block; 1 when it was taken, 0 when not (the message shown and, once the
    // import had started, the snapshot restored).
    virtual int ReadFile(const std::filesystem::path& path, int mode) = 0;
    // The 2.91 importer's announcement-attention flag; the others never set it.
    virtual bool AnnouncementAttention() const { return false; }
    // The last message shown, with its language key.
    virtual const std::optional<CodecMessage>& LastMessage() const = 0;
};

// --- Moves ------------------------------------------------------------------------------------------

// `Size` bytes at `From` of the old layout go to `To` of the current layout, each byte masked (a mask
// below 0xFF keeps only the bits the old format has there).
struct FieldMove {
    std::uint16_t To;
    std::uint16_t From;
    std::uint16_t Size;
    std::uint8_t Mask = 0xFF;
};

// Applies the moves; bytes outside `from` read as 0, bytes outside `to` are not written.
void ApplyMoves(std::span<const std::uint8_t> from, std::span<std::uint8_t> to, std::span<const FieldMove> moves);
// A zeroed buffer of `size` bytes with the moves applied.
std::vector<std::uint8_t> Relocated(std::span<const std::uint8_t> from, std::size_t size,
                                    std::span<const FieldMove> moves);
// The current base block built from an old file; the moves are given in file offsets of both layouts.
BaseBlock RelocatedBaseBlock(std::span<const std::uint8_t> file, std::span<const FieldMove> moves);

// --- Fields the old format lacks --------------------------------------------------------------------

// Puts one field (or group of fields) of the image back to the value the reader's defaults gave it.
using KeepDefault = void (*)(ConfigImage& image, const ConfigImage& defaults);
void KeepDefaults(ConfigImage& image, const ConfigImage& defaults, std::span<const KeepDefault> fields);

// --- NSL targets of an old file ---------------------------------------------------------------------

// Protocol code 1: the two flags at `flagsAt` and the four numeric identifiers from `numbersAt`; any other
// code: the identifier text at `textAt`.
void DecodeNslIdentifiers(std::span<const std::uint8_t> record, NslTargetEntry& target, std::size_t textAt,
                          std::size_t flagsAt, std::size_t numbersAt);
// The two message codes of the four NSL system messages that a decoded NSL target sets: 58 and 59 with
// option 9 of the option text, else 52 and 52.
void SetNslMessageCodes(ConfigImage& image, const OptionBlock& options);

// --- Layout of an old file --------------------------------------------------------------------------

// One path block of a configuration type: the current block it stands for, its file offset and size.
struct OldBlock {
    TypeBlock Block;
    std::uint16_t At;
    std::uint16_t Size;
};

// The path blocks of one configuration type in decoding order, and where the size words S1 and S2 lie
// (the record area follows them).
struct OldTypeLayout {
    std::array<OldBlock, 2> Blocks;
    std::size_t BlockCount;
    std::uint16_t SizeWordsAt;
};

// The block of `type` in the layout, or none.
std::optional<OldBlock> FindBlock(const OldTypeLayout& layout, TypeBlock block);

// --- The old image as the current decoders read it ----------------------------------------------------

// The record area and the pools of an old file, and the records translated into the current layout
// appended behind the old area, so that every old record offset stays valid and a translated record
// gets an offset of its own. Every offset is checked: a record or text outside the bytes read marks the
// image damaged and reads as nothing.
class ImportImage {
public:
    // Locates the area and the pools through S1 and S2 at `sizeWordsAt`; the pool 2 runs to the end of
    // the bytes read. Damaged when they do not fit.
    ImportImage(std::span<const std::uint8_t> file, std::uint16_t sizeWordsAt);

    // The `size` bytes of the old record at `offset`; empty for offset 0 and (damaged) outside the area.
    std::span<const std::uint8_t> OldRecord(std::uint16_t offset, std::size_t size);
    // Appends a record (4-byte aligned) and returns its offset; 0 (damaged) when it would not be
    // addressable.
    std::uint16_t AddRecord(std::span<const std::uint8_t> record);
    // The old record at `offset` (`oldSize` bytes) relocated into a record of `newSize` bytes and
    // appended; 0 for offset 0 or a record outside the area.
    std::uint16_t RelocateRecord(std::uint16_t offset, std::size_t oldSize, std::size_t newSize,
                                 std::span<const FieldMove> moves);

    // The view the decoders read; translate no more records once it is in use.
    RecordView& Records();
    bool Damaged() const;

private:
    std::vector<std::uint8_t> area_;
    std::span<const std::uint8_t> pool1_;
    std::span<const std::uint8_t> pool2_;
    std::optional<RecordView> view_;
    bool damaged_ = false;
};

// --- The reader flow --------------------------------------------------------------------------------

// The language texts an importer shows (and MsgUnKnownTypError).
struct ImportTexts {
    std::string MsgNoFile;
    std::string MsgCfgError;
    std::string MsgCfgSoFktError;
    std::string MsgKorvError;
    std::string MsgUnKnownTypError;
    std::string PwdOhne;
};

// The steps every importer's ReadFile runs: open and read the file, the
// version checks, the defaults, the format's own decoding, the type and special-mode checks, and the
// rejection with the snapshot restored. A format supplies its type table and its decoding, and where
// it differs, its checks.
class ImportReader : public ConfigImporter {
public:
    ImportReader(const ImportReader&) = delete;
    ImportReader& operator=(const ImportReader&) = delete;

    int ReadFile(const std::filesystem::path& path, int mode) final;
    // The same for bytes already read (tests and fuzzing); `bytes` beyond the read limit are ignored.
    int ReadBytes(std::span<const std::uint8_t> bytes, int mode);
    const std::optional<CodecMessage>& LastMessage() const final { return lastMessage_; }

protected:
    ImportReader(CodecContext& context, std::size_t readLimit);
    ~ImportReader() override;

    // Whether mode 1 returns the version word (a format without it decodes the file in mode 1 too).
    virtual bool HasVersionProbe() const { return true; }
    // Checks before anything changes; shows its message and returns true when the file is refused.
    // By default those of format 3.31 and later (RefusesVersion).
    virtual bool RefusesFile(std::span<const std::uint8_t> file);
    // Whether the format knows the configuration type (file offset 5).
    virtual bool KnowsType(int configType) const = 0;
    // Decodes a file of a known type into the image and option block (step 9); false when the file
    // turned out damaged.
    virtual bool DecodeKnownType(std::span<const std::uint8_t> file, std::uint16_t version, int configType) = 0;
    // Step 7's defaults: those of the current reader less the relay row and the routine calls.
    virtual void SetDefaults(int configType);
    // Whether the file must match the special mode of the program (option 14 of the option text).
    virtual bool ChecksSpecialMode() const { return true; }

    // Refuses a version below 3.18 or a type 2 with sub-type 0 (MsgCfgError), and a version newer than
    // the current one (RefusesNewerVersion).
    bool RefusesVersion(std::span<const std::uint8_t> file);
    // MsgKorvError with the version word in hexadecimal digits, at least two.
    bool RefusesNewerVersion(std::uint16_t version);
    // The defaults of SetDefaults after the lines: targets, system messages, IP LAN and PPP targets.
    void SetTargetAndMessageDefaults();

    // A decode context over an import image, with the announcement names of the file.
    DecodeContext MakeDecodeContext(const BaseBlock& base, ImportImage& image, std::uint16_t version,
                                    std::span<const std::string> fileNames);
    // The names of the announcement name table at `at` with entries of `entrySize` bytes; the plain
    // ones also go to the device announcement names (Global_Fkt::CopyAnnouncementNames21/50).
    std::vector<std::string> TakeAnnouncementNames(std::span<const std::uint8_t> file, std::size_t at,
                                                   std::size_t entrySize);

    void Show(const std::string& section, const std::string& key, const std::string& text);

    CodecContext& context_;
    const ImportTexts texts_;
    const std::filesystem::path formatFile_;

private:
    int Reject();

    std::size_t readLimit_;
    std::optional<CodecMessage> lastMessage_;
};
