/*
 * Turns the working image into a configuration file and reads such a file back into it. Encoding
 * fills a base block, one buffer per type block and a shared record area in three steps,
 * BuildHeader, EncodePathBlocks and BuildTables; FileBytes then joins the parts and adds length
 * and checksum. Reading checks the sum, the version and the section bounds before it touches the
 * model, then sets defaults and decodes over them. From that point on a refused file leaves
 * through Reject, which empties the model and calls the revert callback if there is one.
 */
#include "codec/Dynaspeicherfkt.h"

#include "codec/AnnouncementNameTable.h"
#include "codec/AnnouncementTable.h"
#include "codec/BaseBlockFields.h"
#include "codec/BoardRecords.h"
#include "codec/ByteOrder.h"
#include "codec/HeaderRecords.h"
#include "codec/IpBlock.h"
#include "codec/MessageRecords.h"
#include "codec/LineRecords.h"
#include "codec/OptionText.h"
#include "codec/PathBlocks.h"
#include "codec/SmsFormats.h"
#include "codec/TargetRecords.h"
#include "codec/TimeStamp.h"
#include "common/AtomicFile.h"
#include "common/Conversions.h"
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "common/TraceLog.h"
#include "model/ImageDefaults.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr const char* DefaultImageFileName = "Konfig.bin";
constexpr const char* FormatFileErrorText = "Error Korvel.fmt Datei";
constexpr std::uint16_t OldestVersion = 0x0318;
// The last file version in which configuration variant 4 is accepted; CheckConfigVariant refuses
// it from 0x0551 on.
constexpr std::uint16_t VariantFourLastVersion = 0x0550;

// Encoder and decoder of each type block, in the order of TypeBlock; a block without them stays zero.
struct TypeBlockCodec {
    TypeBlockEncoder Encode;
    TypeBlockDecoder Decode;
};

constexpr std::array<TypeBlockCodec, TypeBlockCount> TypeBlockCodecs{{
    {EncodeIsdnPath, DecodeIsdnPath},
    {EncodePstnPath, DecodePstnPath},
    {EncodeX31Path, DecodeX31Path},
    {EncodeIpPath, DecodeIpPath},
    {EncodeUmtsPath, DecodeUmtsPath},
    {EncodeGsmPath, DecodeGsmPath},
    {EncodeGprsPath, DecodeGprsPath},
}};

// The records the header points to, in the order that fixes their offsets: the maintenance minutes;
// for i = 0..3 the system messages of the NSL, SMS and voice channels; for i = 0..3 the routine calls of
// the three channels; the two-way routine call; the SMS format record; the virtual-line list; the
// single detectors; the four fault calls.
constexpr HeaderRecordEncoder HeaderRecordEncoders[] = {
    [](EncodeContext& c) { c.Base.PutU16(MaintenanceMinutesSlot, EncodeMaintenanceMinutes(c)); },
    EncodeSystemMessages,
    EncodeRoutineCalls,
    EncodeRoutineTwoWay,
    [](EncodeContext& c) { c.Base.PutU16(SmsFormatSlot, EncodeSmsFormats(c)); },
    EncodeVirtualLines,
    EncodeSingleDetectors,
    EncodeFaultCalls,
};

// Their decoders in reading order: maintenance minutes, system messages, routine calls, the two-way
// routine call, the virtual-line list, the SMS format record, the single detectors, the fault calls.
constexpr HeaderRecordDecoder HeaderRecordDecoders[] = {
    [](DecodeContext& c) { DecodeMaintenanceMinutes(c, c.Base.U16(MaintenanceMinutesSlot)); },
    DecodeSystemMessages,
    DecodeRoutineCalls,
    DecodeRoutineTwoWay,
    DecodeVirtualLines,
    [](DecodeContext& c) { DecodeSmsFormats(c, c.Base.U16(SmsFormatSlot)); },
    DecodeSingleDetectors,
    DecodeFaultCalls,
};

// The board, panel and target records, in this order: board slots 0-15, the panel records, the NSL,
// SMS, voice and PPP targets, the relay server row.
constexpr ExtensionEncoder ExtensionEncoders[] = {
    BuildBoardTables,
    EncodeNslTargets,
    EncodeSmsTargets,
    EncodeVoiceTargets,
    EncodePppTargets,
    EncodeVxrTarget,
};

// Their decoders in reading order: the NSL, SMS, voice and PPP targets, the relay server row, then the
// board slots.
constexpr ExtensionDecoder ExtensionDecoders[] = {
    DecodeNslTargets,
    DecodeSmsTargets,
    DecodeVoiceTargets,
    DecodePppTargets,
    DecodeVxrTarget,
    DecodeBoards,
};

// 0x0611 reads "6.11".
std::string VersionText(std::uint16_t version) {
    // The point goes before the last two digits, so the text needs at least two characters;
    // otherwise size() - 2 would wrap round and insert would throw. DecodeFile calls this only for
    // versions above 0x0610.
    std::string text = HexByteToText(version);
    text.insert(text.size() - 2, ".");
    return text;
}

// The first occurrence of the two-character placeholder replaced.
std::string ReplacePlaceholder(std::string text, std::string_view placeholder, std::string_view replacement) {
    // A text without the placeholder comes back unchanged, as happens with the "**" that stands in
    // when there are no language texts.
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) {
        text.replace(at, placeholder.size(), replacement);
    }
    return text;
}

// The sum that the checksum word of an image of `length` bytes must hold (bytes 0 and 1 count as 0).
std::uint16_t ImageSum(std::span<const std::uint8_t> file, std::uint16_t length) {
    // For a length of 2000 the sum runs over bytes 2 to 1999. The minimum keeps the subtraction
    // from wrapping for lengths below 2. The length must not exceed the file size, which
    // ChecksumHolds tests before it calls this.
    const std::size_t skipped = std::min<std::size_t>(ConfigFile::LengthOffset, length);
    return Dyna_Speicher_Fkt::Checksum16(file.subspan(skipped, length - skipped));
}

// The words and bytes every reader looks at before the checksum has a say: checksum, length,
// type, version and sub-type. A shorter length leaves them outside the sum.
constexpr std::size_t HeadLength = ConfigFile::ConfigSubTypeOffset + 1;

// Where the file ends as written: the image, two zero bytes, the announcement names up to and
// with their all-zero end entry.
std::size_t WrittenEnd(std::span<const std::uint8_t> file, std::uint16_t length) {
    // With a length of 2000 the names start at 2002. The loop allows one entry more than the name
    // count, for the zero end entry. The result can lie beyond the file, when the names are absent
    // or the last entry is cut short, so callers compare with it instead of subtracting straight
    // away.
    std::size_t end = std::size_t{length} + 2;
    for (std::size_t entry = 0; entry <= FileAnnouncementNameCount && end < file.size(); ++entry) {
        // The last entry may be incomplete; the minimum keeps the subspan inside the file, and a
        // remainder of zeros counts as the end entry.
        const auto name = file.subspan(end, std::min(AnnouncementEntrySize, file.size() - end));
        end += AnnouncementEntrySize;
        if (std::ranges::all_of(name, [](std::uint8_t byte) { return byte == 0; })) {
            break;
        }
    }
    return end;
}

// Only the low 16 bits are kept. For the size words this does no harm, because FileBytes refuses
// any total above WriteLimit, which is well below 65536.
void AppendU16(std::vector<std::uint8_t>& bytes, std::size_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Append(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

} // namespace

// The texts are read once, so a later change of language does not reach this object. ReadTexts
// uses context_, which therefore has to be initialised before texts_. Without a program folder the
// format file path stays empty instead of becoming a bare relative name.
Dyna_Speicher_Fkt::Dyna_Speicher_Fkt(CodecContext& context)
    : context_(context), texts_(ReadTexts()),
      formatFile_(context.ProgramDirectory.empty() ? fs::path() : context.ProgramDirectory / SmsFormatFileName) {
    // The buffers get their final sizes here; BuildHeader only refills them with zeros, and the
    // encoders write into spans over them.
    for (std::size_t b = 0; b < TypeBlockCount; ++b) {
        blocks_[b].resize(ConfigFile::BlockSize(static_cast<TypeBlock>(b)));
    }
}

Dyna_Speicher_Fkt::Texts Dyna_Speicher_Fkt::ReadTexts() const {
    const auto text = [this](const char* section, const std::string& key) {
        return context_.Texts != nullptr ? context_.Texts->Text(section, key)
                                         : std::string(LanguageTexts::Missing);
    };
    // The values are positional: their order must match the members of Texts. The empty last one
    // is the CfgTyp array, which the loop below fills.
    Texts texts{text("Allg", "MsgNoFile"),
                text("Allg", "MsgCfgError"),
                text("Allg", "MsgCfgSoFktError"),
                text("Allg", "MsgCfgSoFktError1"),
                text("Allg", "MsgKorvError"),
                text("Allg", "MsgCfgBgError"),
                text("Allg", "MsgCsCfgError"),
                text("Allg", "MsgUnKnownTypError"),
                text("Allg", "MsgCfgZuGross"),
                text("Allg", "MsgZuVieleTrustCenter"),
                text("Passwort", "PwdOhne"),
                {}};
    for (std::size_t i = 0; i < texts.CfgTyp.size(); ++i) {
        texts.CfgTyp[i] = text("CFGTyp", "CFGTyp" + std::to_string(i));
    }
    return texts;
}

// Each of the three encoding steps makes its own context over the same base block, record area and
// flags, so a step continues where the previous one stopped.
EncodeContext Dyna_Speicher_Fkt::MakeEncodeContext() {
    return {context_.Image,
            context_.Options,
            context_.Settings,
            base_,
            records_,
            context_.AnnouncementNames,
            context_.Log,
            flags_,
            formatFile_};
}

std::uint32_t Dyna_Speicher_Fkt::CurrentTimeStamp() const {
    return context_.TimeStamp ? context_.TimeStamp() : LocalTimeStamp();
}

std::span<std::uint8_t> Dyna_Speicher_Fkt::Block(TypeBlock block) {
    return blocks_[static_cast<std::size_t>(block)];
}

// Unlike SaveConfiguration, this leaves the option bit for the NSL target kinds as it stands.
void Dyna_Speicher_Fkt::Encode() {
    BuildHeader();
    EncodePathBlocks();
    BuildTables();
}

// Starts an encoding and must run before the other two steps. It resets the base block, the type
// blocks, the record area and the flags, so one object can encode repeatedly without remains of
// the last run. It also changes the working image, whose OptionText is rebuilt from the options.
void Dyna_Speicher_Fkt::BuildHeader() {
    BuildOptionText(context_.Options, context_.Image.OptionText);
    base_.Clear();
    for (std::vector<std::uint8_t>& block : blocks_) {
        std::fill(block.begin(), block.end(), 0);
    }
    records_.StartEncoding();
    flags_ = {};

    EncodeContext context = MakeEncodeContext();
    EncodeHeaderTexts(context);
    EncodeIdentity(context, CurrentTimeStamp());
    EncodePasswords(context);
    EncodeChannelTexts(context);
    // The encoder's return value goes into the slot that DecodeHeader later reads and hands to
    // DecodeSystemRecord.
    base_.PutU16(SystemRecordSlot, EncodeSystemRecord(context));
    EncodeSystemBits(context);
    for (const HeaderRecordEncoder encode : HeaderRecordEncoders) {
        encode(context);
    }
}

// The encoders do not run in file order, and their order fixes the record offsets. For type 3 the
// Gsm encoder runs before the Ip encoder, although FileBytes places the Ip block first. A type
// outside 0-11 has no blocks, so nothing is encoded for it.
void Dyna_Speicher_Fkt::EncodePathBlocks() {
    EncodeContext context = MakeEncodeContext();
    const int type = context_.Image.SystemTypeWords.ConfigType;
    for (const TypeBlock block : TypeBlockEncodeOrder) {
        const TypeBlockCodec& codec = TypeBlockCodecs[static_cast<std::size_t>(block)];
        if (ConfigFile::HasBlock(type, block) && codec.Encode != nullptr) {
            codec.Encode(context, Block(block));
        }
    }
}

// Runs last, so the board and target records follow those of the header and the type blocks.
// Changing the order would move record offsets.
void Dyna_Speicher_Fkt::BuildTables() {
    EncodeContext context = MakeEncodeContext();
    for (const ExtensionEncoder encode : ExtensionEncoders) {
        encode(context);
    }
}

// Joins the encoded parts in file order and returns nothing if the result must not be written. The
// first four bytes stay zero until the size is known. The three encoding steps must have run for
// the current image and its configuration type, since the type is read again here to choose the
// blocks.
std::optional<std::vector<std::uint8_t>> Dyna_Speicher_Fkt::FileBytes(bool withAnnouncementNames) {
    const int type = context_.Image.SystemTypeWords.ConfigType;
    std::vector<std::uint8_t> file(ConfigFile::BaseBlockOffset, 0);
    Append(file, base_.Bytes());
    for (std::size_t b = 0; b < TypeBlockCount; ++b) {
        if (ConfigFile::HasBlock(type, static_cast<TypeBlock>(b))) {
            Append(file, blocks_[b]);
        }
    }
    // The two words are end positions counted from the start of the record area. With 500 bytes of
    // records and 120 in the first pool they are 500 and 620; the second pool then runs from 620
    // to the end of the image and needs no word of its own.
    const std::size_t recordAreaSize = records_.Records().size();
    AppendU16(file, recordAreaSize);
    AppendU16(file, recordAreaSize + records_.Pool1().size());
    Append(file, records_.Records());
    Append(file, records_.Pool1());
    Append(file, records_.Pool2());

    const std::vector<std::uint8_t> names = withAnnouncementNames
                                                ? EncodeAnnouncementNameTable(context_.AnnouncementNames)
                                                : std::vector<std::uint8_t>{};
    // This case is only logged here; WriteKonfigBin shows the message for it. The other refusals
    // show theirs themselves.
    if (flags_.FormatFileError) {
        Log("SMS-Formate fehlen in " + formatFile_.string());
        return std::nullopt;
    }
    if (flags_.TooManyTrustCentres) {
        Show("Allg", "MsgZuVieleTrustCenter", texts_.MsgZuVieleTrustCenter);
        return std::nullopt;
    }
    // The limit applies to the whole file, including the two zero bytes and the names, so a
    // configuration can fit as a device image and be too large with names. An overflowed record
    // area refuses the file whatever the total is.
    const std::size_t total = file.size() + 2 + names.size();
    if (records_.Overflowed() || total > ConfigFile::WriteLimit) {
        Log("Konfiguration zu groß für das Format: " + std::to_string(total) + " Bytes");
        Show("Allg", "MsgCfgZuGross", texts_.MsgCfgZuGross);
        return std::nullopt;
    }
    // Taken before the zero bytes and the names are appended, so neither the length nor the
    // checksum covers them.
    const std::size_t length = file.size();
    PutU16(file, ConfigFile::LengthOffset, static_cast<std::uint32_t>(length));
    // Has to come after the length, which is part of the sum, and while bytes 0 and 1 are still
    // zero; only then does ImageSum find the same value on reading.
    PutU16(file, ConfigFile::ChecksumOffset, Checksum16(file));
    file.resize(length + 2, 0);
    Append(file, names);
    return file;
}

bool Dyna_Speicher_Fkt::WriteKonfigBin(const fs::path& path) {
    // An empty path means the default image and so gets no names. The paths are compared as text:
    // another spelling of the default path counts as another file and is written with names.
    return WriteKonfigBin(path, (path.empty() ? DefaultImagePath() : path) != DefaultImagePath());
}

// The bytes are complete before the target is touched, so a refused configuration leaves an
// existing file as it was.
bool Dyna_Speicher_Fkt::WriteKonfigBin(const fs::path& path, bool withAnnouncementNames) {
    const fs::path target = path.empty() ? DefaultImagePath() : path;
    const auto bytes = FileBytes(withAnnouncementNames);
    if (!bytes) {
        if (flags_.FormatFileError) {
            Show("", "", FormatFileErrorText);
        }
        return false;
    }
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // The detailed reason goes to the log only; the user sees the general file message.
    if (!WriteOwnerOnlyFileAtomically(target, text, &error)) {
        Log(error);
        Show("Allg", "MsgNoFile", texts_.MsgNoFile);
        return false;
    }
    return true;
}

int Dyna_Speicher_Fkt::ReadKonfigBin(const fs::path& path, int mode) {
    std::ifstream in(path.empty() ? DefaultImagePath() : path, std::ios::binary);
    // One byte more than is read: a longer file is reported.
    std::vector<std::uint8_t> bytes(ConfigFile::ReadLimit + 1);
    if (in) {
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file shorter than the buffer sets both the fail and the end-of-file state, which is the
    // normal case, so failure alone is no error. A file that could not be opened fails without end
    // of file and is reported. gcount then gives the real size.
    if (!in && !in.eof()) {
        Show("Allg", "MsgNoFile", texts_.MsgNoFile);
        return 0;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ReadKonfigImage(bytes, mode);
}

// The length must reach past the sub-type byte, so at least 21, and must not exceed the file. Both
// tests stand before the sum because ImageSum cuts the span by this length. A file under four
// bytes reads as length 0 and fails.
bool Dyna_Speicher_Fkt::ChecksumHolds(std::span<const std::uint8_t> bytes) {
    const auto file = bytes.first(std::min(bytes.size(), ConfigFile::ReadLimit));
    const std::uint16_t length = GetU16(file, ConfigFile::LengthOffset);
    return length >= HeadLength && length <= file.size() &&
           GetU16(file, ConfigFile::ChecksumOffset) == ImageSum(file, length);
}

// Returns 0 for a refused file. In ModeVersion it returns the version number and leaves the model
// alone; in any other mode it decodes and returns 1 on success.
int Dyna_Speicher_Fkt::ReadKonfigImage(std::span<const std::uint8_t> bytes, int mode) {
    const auto file = bytes.first(std::min(bytes.size(), ConfigFile::ReadLimit));
    const std::uint16_t length = GetU16(file, ConfigFile::LengthOffset);
    if (!ChecksumHolds(file)) {
        Show("Allg", "MsgCsCfgError", texts_.MsgCsCfgError);
        return 0;
    }
    // Compares the bytes as passed in, not the shortened span, so the extra byte ReadKonfigBin
    // reads past the limit counts too. Surplus bytes are logged and do not refuse the file.
    if (const std::size_t end = WrittenEnd(file, length); bytes.size() > end) {
        Log("Cfg: " + std::to_string(bytes.size() - end) + " Bytes nach dem Ende der Datei nicht gelesen");
    }
    if (mode == ModeVersion) {
        const std::uint16_t version = GetU16(file, ConfigFile::VersionOffset);
        Log("Cfg erstellt mit Korvel Version: " + HexByteToText(version));
        return version;
    }
    return DecodeFile(file, length);
}

// The sum wraps at 65536: 300 bytes of 0xFF add up to 76500 and give 10964.
std::uint16_t Dyna_Speicher_Fkt::Checksum16(std::span<const std::uint8_t> bytes) {
    std::uint16_t sum = 0;
    for (const std::uint8_t byte : bytes) {
        sum = static_cast<std::uint16_t>(sum + byte);
    }
    return sum;
}

fs::path Dyna_Speicher_Fkt::DefaultImagePath() const {
    return context_.ProgramDirectory / DefaultImageFileName;
}

// The order of the checks decides what a refusal does to the model. Those before
// ClearAndSetDefaults return 0 and leave it untouched; those after it must go through Reject,
// because the old contents are already gone.
int Dyna_Speicher_Fkt::DecodeFile(std::span<const std::uint8_t> file, std::uint16_t length) {
    const std::uint16_t version = GetU16(file, ConfigFile::VersionOffset);
    const int type = GetU8(file, ConfigFile::ConfigTypeOffset);
    const int subType = GetU8(file, ConfigFile::ConfigSubTypeOffset);
    // Version 0x0318 itself is still accepted. Type 2 with sub-type 0 is refused in every version.
    if (version < OldestVersion || (type == 2 && subType == 0)) {
        Show("Allg", "MsgCfgError", texts_.MsgCfgError);
        return 0;
    }
    // In read mode the message is kept in lastMessage_ and logged but not shown; the file is
    // refused either way.
    if (version > ConfigFile::CurrentVersion) {
        const std::string text = texts_.MsgKorvError + VersionText(version);
        if (context_.Settings.ReadMode) {
            lastMessage_ = CodecMessage{"Allg", "MsgKorvError", text};
            Log(text);
        } else {
            Show("Allg", "MsgKorvError", text);
        }
        return 0;
    }
    std::optional<Sections> sections;
    // An unknown type has no known block layout, so its sections are not looked for. The empty
    // value leads to the message for unknown types further down, after the model has been cleared.
    if (type < ConfigFile::ConfigTypeCount) {
        sections = LocateSections(file, length, type);
        if (!sections) {
            Show("Allg", "MsgCfgError", texts_.MsgCfgError);
            return 0;
        }
    }

    ClearAndSetDefaults(type);
    if (!sections) {
        Show("Allg", "MsgUnKnownTypError", texts_.MsgUnKnownTypError);
        return Reject();
    }
    bool invalidExtension = false;
    if (!DecodeAll(file, length, type, *sections, version, invalidExtension)) {
        Show("Allg", "MsgCfgError", texts_.MsgCfgError);
        return Reject();
    }
    // The first failing check ends the test, so the family and variant checks do not both show a
    // message. An invalid extension refuses the file here without a message of its own.
    if (!CheckDeviceFamily() || !CheckConfigVariant(version) || invalidExtension) {
        return Reject();
    }
    return 1;
}

// Splits the part after the size words into the records and the two pools. With type 0, a length
// of 2500 and size words 500 and 620, the area starts at 1844: 500 bytes of records, 120 in the
// first pool, 36 in the second. The type must be 0-11.
std::optional<Dyna_Speicher_Fkt::Sections>
Dyna_Speicher_Fkt::LocateSections(std::span<const std::uint8_t> file, std::uint16_t length,
                                  int configType) const {
    const std::size_t start = ConfigFile::RecordAreaOffset(configType);
    if (length < start) {
        return std::nullopt;
    }
    const std::size_t recordAreaSize = GetU16(file, ConfigFile::SizeWordsOffset(configType));
    const std::size_t poolsStart = GetU16(file, ConfigFile::SizeWordsOffset(configType) + 2);
    // The order of the tests matters: each subtraction of unsigned sizes comes after the test that
    // keeps it from wrapping below zero.
    if (recordAreaSize > RecordArea::RecordCapacity || poolsStart < recordAreaSize ||
        poolsStart - recordAreaSize > RecordArea::PoolCapacity || start + poolsStart > length ||
        length - start - poolsStart > RecordArea::PoolCapacity) {
        return std::nullopt;
    }
    const auto area = file.subspan(start, length - start);
    return Sections{area.first(recordAreaSize), area.subspan(recordAreaSize, poolsStart - recordAreaSize),
                    area.subspan(poolsStart)};
}

// Runs before the decoders, so whatever they do not set keeps its default. The type is passed in
// from the file because the image has just been cleared. The values assigned directly come after
// the general target defaults and so win over them where both set the same field.
void Dyna_Speicher_Fkt::ClearAndSetDefaults(int configType) {
    ConfigImage& image = context_.Image;
    OptionBlock& options = context_.Options;
    Clear(image);
    Clear(options);
    SetLineDefaults(image, context_.Settings.SpecialMode);
    ResetLinesFrom(image, options, context_.Settings.DefaultSettings(), 0, 0);
    SetTargetParameterDefaults(image);
    SetSystemMessageDefaults(image, options, AllChannels);
    SetTargetDefaults(image, options);
    SetVxrDefaultByType(image, configType);
    image.IpLanBlock.Mode1Value = 255;
    image.IpLanBlock.Retrys2Trbl = 3;
    image.IpLanBlock.RetryDelay = 60;
    for (PppTargetEntry& target : image.PppTargetTable) {
        target.Value2 = 30;
    }
    SetRoutineCallDefaults(image, options);
}

// Decoding does not stop at a damaged record; the view is asked once at the end. On false the
// model may therefore be partly filled, and the caller has to reject it.
bool Dyna_Speicher_Fkt::DecodeAll(std::span<const std::uint8_t> file, std::uint16_t length, int configType,
                                  const Sections& sections, std::uint16_t version, bool& invalidExtension) {
    const std::size_t namesAt = std::size_t{length} + 2;
    // The names come first because the decoders receive them in their context. A file that ends
    // with the image yields an empty span, not an invalid one.
    const std::vector<std::string> names = DecodeAnnouncementNameTable(
        namesAt < file.size() ? file.subspan(namesAt) : std::span<const std::uint8_t>{});
    if (context_.DeviceAnnouncementNames != nullptr) {
        *context_.DeviceAnnouncementNames = PlainAnnouncementNames(names);
    }
    RecordView records(sections.Records, sections.Pool1, sections.Pool2);
    const BaseBlock base(file.subspan(ConfigFile::BaseBlockOffset));
    DecodeContext context{context_.Image,
                          context_.Options,
                          context_.Settings,
                          base,
                          records,
                          version,
                          names,
                          Utf8ToCp1252(texts_.PwdOhne),
                          false,
                          context_.Log,
                          formatFile_,
                          [this](const CodecMessage& m) { Show(m.Section, m.Key, m.Text); }};
    DecodeHeader(context);
    DecodePathBlocks(context, file, configType);
    DecodeExtensions(context);
    invalidExtension = context.InvalidExtension;
    return !records.Damaged();
}

// The header texts must be decoded first, since the options are parsed from the option text, with
// the file version deciding how. The options are in place before the remaining decoders run.
void Dyna_Speicher_Fkt::DecodeHeader(DecodeContext& context) {
    DecodeHeaderTexts(context);
    ParseOptionText(context.Image.OptionText, context.Version, context.Options);
    // Set before the remaining decoders, so values they read from the file replace these defaults
    // where both concern the same flag.
    if ((context.Options.FeatureBits & 0x01) != 0) {
        SetEnableFlagDefaults(context.Image);
    }
    DecodeIdentity(context);
    DecodePasswords(context);
    DecodeChannelTexts(context);
    DecodeSystemRecord(context, context.Base.U16(SystemRecordSlot));
    DecodeSystemBits(context);
    for (const HeaderRecordDecoder decode : HeaderRecordDecoders) {
        decode(context);
    }
}

// The subspans stay inside the file because LocateSections has already required the length to
// reach the record area, which lies behind all type blocks. For type 11 the Umts block is at 1392
// and the Gsm block at 1484.
void Dyna_Speicher_Fkt::DecodePathBlocks(DecodeContext& context, std::span<const std::uint8_t> file,
                                         int configType) {
    for (const TypeBlock block : TypeBlockDecodeOrder) {
        const TypeBlockCodec& codec = TypeBlockCodecs[static_cast<std::size_t>(block)];
        if (ConfigFile::HasBlock(configType, block) && codec.Decode != nullptr) {
            codec.Decode(context, file.subspan(ConfigFile::BlockOffset(configType, block),
                                               ConfigFile::BlockSize(block)));
        }
    }
}

void Dyna_Speicher_Fkt::DecodeExtensions(DecodeContext& context) {
    for (const ExtensionDecoder decode : ExtensionDecoders) {
        decode(context);
    }
}

bool Dyna_Speicher_Fkt::CheckDeviceFamily() {
    if (context_.Options.DeviceFamily != 0) {
        return true;
    }
    const std::string text =
        ReplacePlaceholder(ReplacePlaceholder(texts_.MsgCfgBgError, "%1", "(QXI/QXA)"), "%2", "(QXL/VQX)");
    Show("Allg", "MsgCfgBgError", text);
    return false;
}

// The first matching branch chooses the message. Variant 1 and special mode require each other, as
// do variant 8 and alarm box mode. With both modes off, variants 1 and 8 are refused and variant 4
// passes up to version 0x0550.
bool Dyna_Speicher_Fkt::CheckConfigVariant(std::uint16_t version) {
    const std::int32_t variant = context_.Options.ConfigVariant;
    const bool special = context_.Settings.SpecialMode;
    const bool alarmBox = context_.Settings.AlarmBoxMode;
    if (version > VariantFourLastVersion && variant == 4) {
        Show("Allg", "MsgCfgError", texts_.MsgCfgError + " --> " + texts_.CfgTyp[3]);
    } else if (!special && variant == 1) {
        Show("Allg", "MsgCfgSoFktError", texts_.MsgCfgSoFktError + " --> " + texts_.CfgTyp[1]);
    } else if (special && variant != 1) {
        Show("Allg", "MsgCfgError", texts_.MsgCfgError + " --> " + texts_.CfgTyp[1]);
    } else if (!alarmBox && variant == 8) {
        Show("Allg", "MsgCfgSoFktError", texts_.MsgCfgSoFktError + " " + texts_.CfgTyp[4]);
    } else if (alarmBox && variant != 8) {
        Show("Allg", "MsgCfgSoFktError1",
             ReplacePlaceholder(texts_.MsgCfgSoFktError1, "%1", texts_.CfgTyp[4]));
    } else {
        return true;
    }
    return false;
}

// Clears before calling the callback, so a restored snapshot is not wiped again. Without a
// callback the model stays empty. The result is 0 so that DecodeFile can return it directly.
int Dyna_Speicher_Fkt::Reject() {
    Clear(context_.Image);
    Clear(context_.Options);
    if (context_.RevertToSaved) {
        context_.RevertToSaved();
    }
    return 0;
}

// The message is stored even when nobody receives it, so the last one can still be looked up.
void Dyna_Speicher_Fkt::Show(const std::string& section, const std::string& key, const std::string& text) {
    lastMessage_ = CodecMessage{section, key, text};
    if (context_.ShowMessage) {
        context_.ShowMessage(*lastMessage_);
    }
}

void Dyna_Speicher_Fkt::Log(const std::string& text) const {
    if (context_.Log != nullptr) {
        context_.Log->LogLine(text);
    }
}
