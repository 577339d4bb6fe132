/*
 * Runs the common import of an older configuration file and supplies the tools that the format
 * readers build on. ReadFile fills a zero-padded buffer and hands it to ReadBytes, which checks
 * the version, clears the image and options, sets defaults, lets the format decode over them and
 * checks the result. A refusal before the clearing just returns 0, while a later failure goes
 * through Reject, which clears again and calls the restore callbacks. ImportImage holds the old
 * record area, to which translated records are appended before the decoders read it through a
 * RecordView.
 */
#include "codec/ImportDelta.h"

#include "codec/AnnouncementTable.h"
#include "codec/ByteOrder.h"
#include "codec/RecordBits.h"
#include "codec/SmsFormats.h"
#include "common/Conversions.h"
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "model/FieldText.h"
#include "model/ImageDefaults.h"

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* DefaultImageFileName = "Konfig.bin";
constexpr std::size_t VersionAt = ConfigFile::VersionOffset;
constexpr std::uint16_t OldestVersion = 0x0318;
constexpr std::uint16_t NewestVersion = ConfigFile::CurrentVersion;
constexpr std::size_t RecordAlignment = 4;
// Record offsets are 16-bit words, so a record has to end within the first 0x10000 bytes of the
// area.
constexpr std::size_t AddressableLimit = 0x10000;

// Fills the texts by position, so the order here must match the members of ImportTexts. Without a
// language table each text is the LanguageTexts::Missing marker, and the reader still works.
ImportTexts ReadImportTexts(const CodecContext& context) {
    const auto text = [&context](const char* section, const char* key) {
        return context.Texts != nullptr ? context.Texts->Text(section, key) : std::string(LanguageTexts::Missing);
    };
    return {text("Allg", "MsgNoFile"),          text("Allg", "MsgCfgError"),
            text("Allg", "MsgCfgSoFktError"),   text("Allg", "MsgKorvError"),
            text("Allg", "MsgUnKnownTypError"), text("Passwort", "PwdOhne")};
}

} // namespace

// --- Moves ------------------------------------------------------------------------------------------

void ApplyMoves(std::span<const std::uint8_t> from, std::span<std::uint8_t> to, std::span<const FieldMove> moves) {
    // Moves run in table order, so a later move wins where two share a target byte. The mask
    // applies to each byte of a move: with mask 0x07 an old byte 0xB7 arrives as 0x07.
    for (const FieldMove& move : moves) {
        for (std::size_t i = 0; i < move.Size; ++i) {
            // Widened before the addition so that a large `To` plus `i` cannot wrap at 16 bits and
            // land at the start of the buffer.
            const std::size_t target = std::size_t{move.To} + i;
            if (target < to.size()) {
                to[target] = static_cast<std::uint8_t>(GetU8(from, std::size_t{move.From} + i) & move.Mask);
            }
        }
    }
}

std::vector<std::uint8_t> Relocated(std::span<const std::uint8_t> from, std::size_t size,
                                    std::span<const FieldMove> moves) {
    std::vector<std::uint8_t> to(size, 0);
    ApplyMoves(from, to, moves);
    return to;
}

BaseBlock RelocatedBaseBlock(std::span<const std::uint8_t> file, std::span<const FieldMove> moves) {
    // The buffer ends where the type blocks begin, so a move aimed beyond the base block is
    // dropped. Targets are file offsets, hence the cut at BaseBlockOffset afterwards.
    const std::vector<std::uint8_t> current = Relocated(file, ConfigFile::TypeBlocksOffset, moves);
    return BaseBlock(std::span(current).subspan(ConfigFile::BaseBlockOffset));
}

void KeepDefaults(ConfigImage& image, const ConfigImage& defaults, std::span<const KeepDefault> fields) {
    for (const KeepDefault keep : fields) {
        keep(image, defaults);
    }
}

// --- NSL targets of an old file ---------------------------------------------------------------------

void DecodeNslIdentifiers(std::span<const std::uint8_t> record, NslTargetEntry& target, std::size_t textAt,
                          std::size_t flagsAt, std::size_t numbersAt) {
    // TargetKind chooses the layout, so the caller must have decoded it into `target` before this
    // call.
    if (target.TargetKind != 1) {
        // The text is cut to the field and to the record.
        const auto text = record.subspan(std::min(textAt, record.size()));
        // One character less than the field, which leaves room for the terminating zero. If
        // `textAt` lies past the record the text is empty.
        const auto field = text.first(std::min(text.size(), sizeof(target.Identifier[0]) - 1));
        SetText(target.Identifier[0], std::string(field.begin(), std::find(field.begin(), field.end(), 0)));
        return;
    }
    for (unsigned k = 0; k < 2; ++k) {
        target.KindOneFlags[k] = BitOf(GetU8(record, flagsAt), static_cast<int>(k));
    }
    for (std::size_t n = 0; n < 4; ++n) {
        const std::uint32_t packed = GetU32(record, numbersAt + 4 * n);
        // A packed value of 0 means no identifier and gives an empty text instead of digits.
        SetText(target.Identifier[n], packed != 0 ? NumberToNibbleDigits(packed) : std::string());
    }
}

void SetNslMessageCodes(ConfigImage& image, const OptionBlock& options) {
    const bool option9 = options.OptionWord9 != 0;
    // Sets the whole table from the option alone, so calling it once per decoded target gives the
    // same result as calling it once.
    for (SysMsgNsl& message : image.SysMsgNslTable) {
        message.MessageCode[0] = option9 ? 58 : 52;
        message.MessageCode[1] = option9 ? 59 : 52;
    }
}

std::optional<OldBlock> FindBlock(const OldTypeLayout& layout, TypeBlock block) {
    // Only the first BlockCount elements of the array are in use; the search must not look at the
    // rest.
    for (std::size_t b = 0; b < layout.BlockCount; ++b) {
        if (layout.Blocks[b].Block == block) {
            return layout.Blocks[b];
        }
    }
    return std::nullopt;
}

// --- ImportImage ------------------------------------------------------------------------------------

ImportImage::ImportImage(std::span<const std::uint8_t> file, std::uint16_t sizeWordsAt) {
    const std::size_t start = std::size_t{sizeWordsAt} + 4;
    const std::size_t s1 = GetU16(file, sizeWordsAt);
    const std::size_t s2 = GetU16(file, std::size_t{sizeWordsAt} + 2);
    // The order of the tests matters: `start` is compared first so that file.size() - start cannot
    // wrap. With sizeWordsAt 100, S1 300, S2 500 and 1000 bytes read, the area is bytes 104-403,
    // pool 1 is 404-603 and pool 2 is 604-999.
    if (start > file.size() || s1 > s2 || s2 > file.size() - start) {
        damaged_ = true;
        return;
    }
    const auto rest = file.subspan(start);
    // The area is copied because AddRecord makes it grow. The pools stay views into `file`, so
    // those bytes must outlive this object.
    area_.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(s1));
    pool1_ = rest.subspan(s1, s2 - s1);
    pool2_ = rest.subspan(s2);
}

std::span<const std::uint8_t> ImportImage::OldRecord(std::uint16_t offset, std::size_t size) {
    if (offset == 0) {
        return {};
    }
    // The sum is formed in size_t, so an offset near 0xFFFF cannot wrap and pass the check.
    if (std::size_t{offset} + size > area_.size()) {
        damaged_ = true;
        return {};
    }
    return std::span<const std::uint8_t>(area_).subspan(offset, size);
}

std::uint16_t ImportImage::AddRecord(std::span<const std::uint8_t> record) {
    // Rounds the end of the area up to the next multiple of 4, so 301 gives 304. An empty area
    // starts at 4, because offset 0 means "no record".
    const std::size_t at = std::max<std::size_t>((area_.size() + RecordAlignment - 1) / RecordAlignment *
                                                     RecordAlignment,
                                                 RecordAlignment);
    if (at + record.size() > AddressableLimit) {
        damaged_ = true;
        return 0;
    }
    // An open view was built over the area before it grows, so it is dropped and Records() builds
    // a new one on demand. Its damage mark is carried over first, or it would be lost. References
    // obtained from Records() earlier are no longer valid after this.
    if (view_) {
        damaged_ = damaged_ || view_->Damaged();
        view_.reset();
    }
    area_.resize(at, 0);
    area_.insert(area_.end(), record.begin(), record.end());
    return static_cast<std::uint16_t>(at);
}

std::uint16_t ImportImage::RelocateRecord(std::uint16_t offset, std::size_t oldSize, std::size_t newSize,
                                          std::span<const FieldMove> moves) {
    const auto old = OldRecord(offset, oldSize);
    if (old.empty()) {
        return 0;
    }
    // The old bytes are copied before the area grows.
    const std::vector<std::uint8_t> copy(old.begin(), old.end());
    return AddRecord(Relocated(copy, newSize, moves));
}

RecordView& ImportImage::Records() {
    if (!view_) {
        view_.emplace(area_, pool1_, pool2_);
    }
    return *view_;
}

bool ImportImage::Damaged() const {
    // Damage can be noted here or by the open view while decoders read, so both have to be asked.
    return damaged_ || (view_ && view_->Damaged());
}

// --- ImportReader -----------------------------------------------------------------------------------

ImportReader::ImportReader(CodecContext& context, std::size_t readLimit)
    : context_(context), texts_(ReadImportTexts(context)),
      formatFile_(context.ProgramDirectory.empty() ? fs::path() : context.ProgramDirectory / SmsFormatFileName),
      readLimit_(readLimit) {}

ImportReader::~ImportReader() = default;

int ImportReader::ReadFile(const fs::path& path, int mode) {
    std::ifstream in(path.empty() ? context_.ProgramDirectory / DefaultImageFileName : path, std::ios::binary);
    if (!in) {
        Show("Allg", "MsgNoFile", texts_.MsgNoFile);
        return 0;
    }
    std::vector<std::uint8_t> bytes(readLimit_, 0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the limit ends the read with the fail and end bits set, which is normal
    // here. Only the bad bit counts as a read error.
    if (in.bad()) {
        Show("Allg", "MsgNoFile", texts_.MsgNoFile);
        return 0;
    }
    return ReadBytes(bytes, mode);
}

int ImportReader::ReadBytes(std::span<const std::uint8_t> bytes, int mode) {
    // A file shorter than the layout reads zeros for the missing bytes.
    std::vector<std::uint8_t> file(readLimit_, 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), readLimit_), file.begin());
    const std::uint16_t version = GetU16(file, VersionAt);
    // The version query returns before any check or clearing, so it leaves the image and options
    // untouched.
    if (mode == ModeVersion && HasVersionProbe()) {
        return version;
    }
    // Nothing has been changed yet, so a refusal returns without Reject and the current
    // configuration stays in place.
    if (RefusesFile(file)) {
        return 0;
    }
    const int type = GetU8(file, ConfigFile::ConfigTypeOffset);
    // From here on the old contents are gone and each failure has to leave through Reject.
    // Defaults are set before decoding, so a field that the format does not decode keeps its
    // default.
    Clear(context_.Image);
    Clear(context_.Options);
    SetDefaults(type);
    if (!KnowsType(type)) {
        // The old programs left an empty configuration here; it is refused instead.
        Show("Allg", "MsgUnKnownTypError", texts_.MsgUnKnownTypError);
        return Reject();
    }
    if (!DecodeKnownType(file, version, type)) {
        Show("Allg", "MsgCfgError", texts_.MsgCfgError);
        return Reject();
    }
    const std::int32_t special = context_.Settings.SpecialMode ? 1 : 0;
    // ConfigVariant is compared after decoding, when the image is already filled; a mismatch
    // therefore discards the decoded configuration.
    if (ChecksSpecialMode() && special != context_.Options.ConfigVariant) {
        Show("Allg", "MsgCfgSoFktError", texts_.MsgCfgSoFktError);
        return Reject();
    }
    return 1;
}

bool ImportReader::RefusesFile(std::span<const std::uint8_t> file) {
    return RefusesVersion(file);
}

bool ImportReader::RefusesVersion(std::span<const std::uint8_t> file) {
    const std::uint16_t version = GetU16(file, VersionAt);
    const int type = GetU8(file, ConfigFile::ConfigTypeOffset);
    const int subType = GetU8(file, ConfigFile::ConfigSubTypeOffset);
    // Version words compare as numbers, 0x0318 being format 3.18. Both cases give the same
    // message, while a version that is too new is reported separately.
    if (version < OldestVersion || (type == 2 && subType == 0)) {
        Show("Allg", "MsgCfgError", texts_.MsgCfgError);
        return true;
    }
    return RefusesNewerVersion(version);
}

bool ImportReader::RefusesNewerVersion(std::uint16_t version) {
    if (version <= NewestVersion) {
        return false;
    }
    Show("Allg", "MsgKorvError", texts_.MsgKorvError + HexByteToText(version));
    return true;
}

// The type is not used here; it is passed for formats whose override depends on it.
void ImportReader::SetDefaults(int /*configType*/) {
    SetLineDefaults(context_.Image, context_.Settings.SpecialMode);
    ResetLinesFrom(context_.Image, context_.Options, context_.Settings.DefaultSettings(), 0, 0);
    SetTargetAndMessageDefaults();
}

void ImportReader::SetTargetAndMessageDefaults() {
    ConfigImage& image = context_.Image;
    SetTargetParameterDefaults(image);
    SetSystemMessageDefaults(image, context_.Options, AllChannels);
    SetTargetDefaults(image, context_.Options);
    image.IpLanBlock.Mode1Value = 255;
    image.IpLanBlock.Retrys2Trbl = 3;
    image.IpLanBlock.RetryDelay = 60;
    // Runs after SetTargetDefaults and gives each PPP target the same starting value.
    for (PppTargetEntry& target : image.PppTargetTable) {
        target.Value2 = 30;
    }
}

DecodeContext ImportReader::MakeDecodeContext(const BaseBlock& base, ImportImage& image, std::uint16_t version,
                                              std::span<const std::string> fileNames) {
    // The members are set by position and must follow the order of DecodeContext. Asking for
    // image.Records() opens the view, so translated records belong before this call. The message
    // callback captures this reader, so the context must not outlive it.
    return DecodeContext{context_.Image,
                         context_.Options,
                         context_.Settings,
                         base,
                         image.Records(),
                         version,
                         fileNames,
                         Utf8ToCp1252(texts_.PwdOhne),
                         false,
                         context_.Log,
                         formatFile_,
                         [this](const CodecMessage& m) { Show(m.Section, m.Key, m.Text); }};
}

std::vector<std::string> ImportReader::TakeAnnouncementNames(std::span<const std::uint8_t> file, std::size_t at,
                                                             std::size_t entrySize) {
    const auto table = at < file.size() ? file.subspan(at) : std::span<const std::uint8_t>{};
    std::vector<std::string> names(DeviceAnnouncementCount);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t start = i * entrySize;
        if (start >= table.size()) {
            break;
        }
        // The last byte of an entry is never part of the name, so an entry of 21 bytes gives at
        // most 20 characters. A table that ends early shortens the name, and the names after it
        // stay empty. `entrySize` must be at least 1.
        const auto entry = table.subspan(start, std::min(entrySize - 1, table.size() - start));
        names[i].assign(entry.begin(), std::find(entry.begin(), entry.end(), 0));
    }
    if (context_.DeviceAnnouncementNames != nullptr) {
        *context_.DeviceAnnouncementNames = PlainAnnouncementNames(names);
    }
    // The caller gets the full list, not the filtered one handed to the device names.
    return names;
}

// Clears the half-imported state before the callbacks run, so that the restored snapshot is not
// wiped afterwards. Both callbacks are optional; without RevertToSaved the configuration stays
// empty.
int ImportReader::Reject() {
    Clear(context_.Image);
    Clear(context_.Options);
    if (context_.RevertToSaved) {
        context_.RevertToSaved();
    }
    if (context_.ReselectTree) {
        context_.ReselectTree();
    }
    return 0;
}

void ImportReader::Show(const std::string& section, const std::string& key, const std::string& text) {
    // Stored before the callback, so LastMessage() also works when no ShowMessage is set.
    lastMessage_ = CodecMessage{section, key, text};
    if (context_.ShowMessage) {
        context_.ShowMessage(*lastMessage_);
    }
}
