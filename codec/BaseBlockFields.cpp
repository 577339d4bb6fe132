/*
 * Moves the fields of the configuration image into the base block and back, mostly by walking
 * tables that give a file offset, a shift, a bit count and a struct member. Texts are held
 * elsewhere: the block carries u16 references that the record pool hands out and resolves.
 * Encoding ORs bits into what the block already holds, so it needs a cleared block, and bytes such
 * as 228, 229 and 232 are filled by more than one step. When decoding, DecodeIdentity has to run
 * before DecodePasswords, which picks a rights bit by the panel and GMA variant.
 */
#include "codec/BaseBlockFields.h"

#include "codec/AnnouncementNameTable.h"
#include "codec/ConfigFile.h"
#include "common/Scrambler.h"
#include "model/FieldText.h"

#include <array>
#include <utility>

namespace {

constexpr std::uint8_t FormatByte = 6;

// Bits of an image word in a byte (width 1) or a u16 (width 2) of the base block.
template <typename Region> struct BitField {
    std::size_t FileOffset;
    unsigned Width;
    unsigned Shift;
    unsigned Bits;
    // A pointer to member lets one table drive both EncodeBits and DecodeBits, so the two
    // directions cannot disagree about a position.
    std::int32_t Region::*Field;
};

template <typename Region> std::uint32_t ReadWord(const BaseBlock& base, const BitField<Region>& field) {
    // A width other than 2 is taken as a single byte.
    return field.Width == 2 ? base.U16(field.FileOffset) : base.U8(field.FileOffset);
}

// Each field is cut to its bit count, shifted and ORed into the word read back from the block,
// which keeps neighbours that share the word. PQuittSchaltz = 5 in bits 1-10 of the word at 200
// adds 0x000A. Bits are set but not cleared, so encoding twice into the same block would mix old
// and new values.
template <typename Region, std::size_t N>
void EncodeBits(BaseBlock& base, const Region& region, const std::array<BitField<Region>, N>& fields) {
    for (const BitField<Region>& field : fields) {
        // The shift is done on an unsigned 1, so the 16-bit fields get the mask 0xFFFF; a count of
        // 32 would be undefined.
        const std::uint32_t mask = (1u << field.Bits) - 1;
        const std::uint32_t word =
            ReadWord(base, field) | (static_cast<std::uint32_t>(region.*field.Field) & mask) << field.Shift;
        if (field.Width == 2) {
            base.PutU16(field.FileOffset, word);
        } else {
            base.PutU8(field.FileOffset, word);
        }
    }
}

template <typename Region, std::size_t N>
void DecodeBits(const BaseBlock& base, Region& region, const std::array<BitField<Region>, N>& fields) {
    for (const BitField<Region>& field : fields) {
        const std::uint32_t mask = (1u << field.Bits) - 1;
        // The shift binds tighter than the mask. Values come back unsigned: -1 stored in a 16-bit
        // field is read as 65535.
        region.*field.Field = static_cast<std::int32_t>(ReadWord(base, field) >> field.Shift & mask);
    }
}

using S = SystemSettings;
// Bit 4 of byte 228 and bit 15 of the word at 200 are absent because EncodeSystemBits and
// DecodeSystemBits treat them separately. Bits 3-6 of byte 232 belong to TypeBits, so a new field
// there has to be checked against both tables.
constexpr std::array<BitField<S>, 35> SettingsBits{{
    {172, 2, 0, 16, &S::SumDelayWay1},
    {174, 2, 0, 16, &S::SumDelayWay2},
    {176, 2, 0, 16, &S::SumDelayNetz},
    {178, 2, 0, 16, &S::SumDelayBatt},
    {180, 2, 0, 16, &S::SumDelayS1},
    {182, 2, 0, 16, &S::SumDelayWay1u2},
    {184, 2, 0, 16, &S::ZielRNrTestValue},
    {186, 2, 0, 16, &S::Lan2Value},
    {188, 2, 0, 16, &S::KeyValue},
    {196, 1, 0, 1, &S::SumWeg1},
    {196, 1, 1, 1, &S::SumWeg2},
    {196, 1, 2, 1, &S::SumNetz},
    {196, 1, 3, 1, &S::SumBatt},
    {196, 1, 4, 1, &S::SumS1},
    {196, 1, 5, 1, &S::SumTfr},
    {196, 1, 6, 1, &S::SumWeg1u2},
    {196, 1, 7, 1, &S::Sabo},
    {197, 1, 0, 1, &S::ZielRNrTest},
    {197, 1, 1, 1, &S::Lan2},
    {197, 1, 2, 1, &S::Key},
    {197, 1, 7, 1, &S::SumRuheLiSt},
    {200, 2, 0, 1, &S::QuittPortFkt},
    {200, 2, 1, 10, &S::PQuittSchaltz},
    {202, 2, 0, 12, &S::ZeitBisStoe},
    {204, 1, 0, 3, &S::SpgStoer},
    {228, 1, 0, 1, &S::WLokal},
    {228, 1, 1, 1, &S::WRemote},
    {228, 1, 2, 1, &S::Ubertragung},
    {228, 1, 3, 1, &S::MeldgartLock},
    {228, 1, 5, 3, &S::ExtLed},
    {230, 1, 0, 8, &S::AlertIndTime},
    {232, 1, 0, 3, &S::WaitQueue},
    {232, 1, 7, 1, &S::RemRCFreig},
    {235, 1, 2, 2, &S::Com4Baud},
    {235, 1, 4, 4, &S::Com4Function},
}};

// COM2 and COM3 as devices of families other than 2 and 3 hold them.
constexpr std::array<BitField<S>, 4> SerialPortBits{{
    {229, 1, 2, 2, &S::Com2Baud},
    {229, 1, 4, 4, &S::Com2Function},
    {234, 1, 2, 2, &S::Com3Baud},
    {234, 1, 4, 4, &S::Com3Function},
}};

using B = SystemWordsB;
constexpr std::array<BitField<B>, 11> DisconnectBits{{
    {224, 1, 0, 1, &B::TrennenL_NSL},
    {224, 1, 1, 1, &B::TrennenR_NSL},
    {224, 1, 2, 1, &B::TrennenS_NSL},
    {224, 1, 3, 1, &B::TrennenL_SMS},
    {224, 1, 4, 1, &B::TrennenR_SMS},
    {224, 1, 5, 1, &B::TrennenS_SMS},
    {224, 1, 6, 1, &B::TrennenL_Voice},
    {224, 1, 7, 1, &B::TrennenR_Voice},
    {225, 1, 0, 1, &B::TrennenS_Voice},
    {225, 1, 1, 1, &B::TrennenPPP},
    {226, 1, 0, 4, &B::RemoteTime},
}};

using T = SystemTypeWords;
constexpr std::array<BitField<T>, 8> TypeBits{{
    {ConfigFile::ConfigTypeOffset, 1, 0, 8, &T::ConfigType},
    {ConfigFile::ConfigSubTypeOffset, 1, 0, 8, &T::ConfigSubType},
    {44, 1, 0, 8, &T::PasswordRetries},
    {45, 1, 0, 8, &T::PasswordLockTime},
    {298, 1, 0, 8, &T::PanelVariant},
    {299, 1, 0, 8, &T::GmaVariant},
    {232, 1, 3, 1, &T::EvtZielPrioOff},
    {232, 1, 4, 3, &T::FctNslEvtAnwahlen},
}};

using F = SystemFlagsTail;
// PanelInterface is decoded from here, and the board decoder uses it to number lines, so these
// bits must be in the image before the boards are read.
constexpr std::array<BitField<F>, 3> TailBits{{
    {26, 1, 0, 8, &F::VdsCode},
    {620, 1, 0, 4, &F::PanelInterface},
    {620, 1, 4, 1, &F::AbiStoeOff},
}};

// With device families 2 and 3 bytes 229 and 234 hold COM3 and COM2.
std::array<BitField<S>, 4> SerialPortBitsFor(const OptionBlock& options) {
    std::array<BitField<S>, 4> fields = SerialPortBits;
    if (options.DeviceFamily == 2 || options.DeviceFamily == 3) {
        // Entries 0 and 1 describe COM2, 2 and 3 COM3. Exchanging just the offsets keeps shifts
        // and members, so Com2Baud moves from bits 2-3 of byte 229 to bits 2-3 of byte 234.
        std::swap(fields[0].FileOffset, fields[2].FileOffset);
        std::swap(fields[1].FileOffset, fields[3].FileOffset);
    }
    return fields;
}

constexpr std::size_t PasswordEntriesOffset = 48;
// An entry holds the rights word at +0, the password reference at +2 and the in-use byte at +4;
// the other three bytes are not touched here. Entry 3 starts at 48 + 8 * 3 = 72.
constexpr std::size_t PasswordEntrySize = 8;
constexpr std::uint16_t Right10VariantBit = 0x4000;
constexpr std::uint16_t Right10PanelBit = 0x8000;

struct RightBit {
    std::size_t Right;
    // WriteBits may cover more than ReadBit: right 1 sets 0x0006 but is recognised by 0x0002
    // alone.
    std::uint16_t WriteBits;
    std::uint16_t ReadBit;
};

// Ordered by bit, not by right, which is why right 3 follows right 9. Right 10 is left out because
// its bit depends on the panel settings.
constexpr std::array<RightBit, 12> RightBits{{
    {0, 0x0001, 0x0001},
    {1, 0x0006, 0x0002},
    {2, 0x0008, 0x0008},
    {4, 0x0010, 0x0010},
    {5, 0x0020, 0x0020},
    {6, 0x0040, 0x0040},
    {7, 0x0080, 0x0080},
    {8, 0x0100, 0x0100},
    {9, 0x0200, 0x0200},
    {3, 0x0400, 0x0400},
    {11, 0x0800, 0x0800},
    {12, 0x1000, 0x1000},
}};

bool HasPanelVariant(const ConfigImage& image) {
    return image.SystemTypeWords.PanelVariant != 0 || image.SystemTypeWords.GmaVariant != 0;
}

// Where right 10 travels: with a panel or GMA variant, else with a panel interface, else not at all.
std::uint16_t Right10Bit(const ConfigImage& image) {
    if (HasPanelVariant(image)) {
        return Right10VariantBit;
    }
    // With 0 the OR in EncodePasswords has no effect, so a set right 10 is not stored.
    return image.SystemFlagsTail.PanelInterface != 0 ? Right10PanelBit : 0;
}

// The constants named Slot are file offsets of u16 text references, not indexes.
constexpr std::size_t OptionTextSlot = 8;
constexpr std::size_t SystemNameSlot = 10;
constexpr std::size_t TransferUserTextSlot = 12;
constexpr std::size_t TimeStampOffset = 16;
constexpr std::size_t VariantOffset = 24;
constexpr std::size_t AnnouncementIndexOffset = 130;
constexpr std::size_t SmsDeviceTextSlot = 138;
constexpr std::size_t QuittRuheOffset = 200;
constexpr std::uint32_t QuittRuheBit = 0x8000;
// The byte is shared with a serial port, whose fields take bits 2-7; the maintenance option uses
// bit 1.
constexpr std::size_t MaintenanceOptionOffset = 229;
constexpr std::size_t VdsInvrsOffset = 228;
constexpr std::uint8_t VdsInvrsBit = 0x10;
// Versions are compared as plain numbers. From this one on the variant bits are read from the
// block, before it they are derived from the settings.
constexpr std::uint16_t VariantBitsVersion = 0x0409;
constexpr std::uint16_t VdsCodeVersion = 0x0313;
constexpr std::int32_t ZeitBisStoeDefault = 240;

} // namespace

void EncodeHeaderTexts(EncodeContext& context) {
    const ConfigImage& image = context.Image;
    context.Base.PutU16(OptionTextSlot, context.Records.AddString2(TextOf(image.OptionText)));
    context.Base.PutU16(SystemNameSlot, context.Records.AddString2(TextOf(image.SystemName)));
    context.Base.PutU16(TransferUserTextSlot, context.Records.AddString2(TextOf(image.TransferUserText)));
}

void EncodeIdentity(EncodeContext& context, std::uint32_t timeStamp) {
    BaseBlock& base = context.Base;
    base.PutU32(TimeStampOffset, timeStamp);
    base.PutU8(ConfigFile::BaseBlockOffset, FormatByte);
    base.PutU16(ConfigFile::VersionOffset, ConfigFile::CurrentVersion);
    context.Image.ImageHeader.Version = ConfigFile::CurrentVersion;
    // The three variant bits go to bits 1-3 and the rest of the byte becomes 0: a value of 5 is
    // stored as 0x0A.
    base.PutU8(VariantOffset, static_cast<std::uint32_t>(context.Image.SystemTypeWords.VariantBits & 0x7)
                                  << 1);
    // TypeBits also reaches into byte 232, which EncodeSystemBits fills as well. Since both steps
    // OR, their order does not matter.
    EncodeBits(base, context.Image.SystemTypeWords, TypeBits);
}

void EncodePasswords(EncodeContext& context) {
    const std::uint16_t right10 = Right10Bit(context.Image);
    for (std::size_t i = 0; i < PasswordEntryCount; ++i) {
        const PasswordEntry& entry = context.Image.PasswordTable[i];
        const std::size_t at = PasswordEntriesOffset + PasswordEntrySize * i;
        std::uint16_t rights = 0;
        for (const RightBit& bit : RightBits) {
            if (entry.Right[bit.Right] != 0) {
                rights |= bit.WriteBits;
            }
        }
        if (entry.Right[10] != 0) {
            rights |= right10;
        }
        context.Base.PutU16(at, rights);
        // Entry 0 has no password reference in the block; DecodePasswords gives it the scrambled
        // no-password text instead.
        if (i != 0) {
            context.Base.PutU16(at + 2, context.Records.AddString2(TextOf(entry.Password)));
        }
        context.Base.PutU8(at + 4, static_cast<std::uint32_t>(entry.InUse));
    }
}

void EncodeChannelTexts(EncodeContext& context) {
    const ConfigImage& image = context.Image;
    // With a channel off its bytes stay as they were, 0 in a cleared block. An announcement number
    // of 0 decodes to an empty name.
    if (context.Options.SmsChannelOn != 0) {
        context.Base.PutU16(SmsDeviceTextSlot,
                            context.Records.AddString2(TextOf(image.SystemWordsB.SmsDeviceText)));
    }
    if (context.Options.VoiceChannelOn != 0) {
        for (std::size_t k = 0; k < AnnouncementNameCount; ++k) {
            const int index =
                FindAnnouncementIndex(context.AnnouncementNames, TextOf(image.AnnouncementNames[k]));
            context.Base.PutU8(AnnouncementIndexOffset + k, static_cast<std::uint32_t>(index));
        }
    }
}

void EncodeSystemBits(EncodeContext& context) {
    const ConfigImage& image = context.Image;
    BaseBlock& base = context.Base;
    EncodeBits(base, image.SystemSettings, SettingsBits);
    EncodeBits(base, image.SystemSettings, SerialPortBitsFor(context.Options));
    // Family 3 does not store this flag. For the others bit 15 joins QuittPortFkt in bit 0 and
    // PQuittSchaltz in bits 1-10, so the word is read back before it is written.
    if (context.Options.DeviceFamily != 3 && image.SystemSettings.PQuittRuhe != 0) {
        base.PutU16(QuittRuheOffset, base.U16(QuittRuheOffset) | QuittRuheBit);
    }
    // Set whatever the image holds in VdsInvrs.
    base.PutU8(VdsInvrsOffset, base.U8(VdsInvrsOffset) | VdsInvrsBit);
    // Reading the byte back keeps the baud rate and function bits that the serial port table has
    // just put there.
    base.PutU8(MaintenanceOptionOffset,
               base.U8(MaintenanceOptionOffset) |
                   (static_cast<std::uint32_t>(context.Options.MaintenanceFunctions) & 0x1) << 1);
    EncodeBits(base, image.SystemWordsB, DisconnectBits);
    EncodeBits(base, image.SystemFlagsTail, TailBits);
}

void DecodeHeaderTexts(DecodeContext& context) {
    ConfigImage& image = context.Image;
    SetText(image.OptionText, context.Records.String2(context.Base.U16(OptionTextSlot)));
    SetText(image.SystemName, context.Records.String2(context.Base.U16(SystemNameSlot)));
    SetText(image.TransferUserText, context.Records.String2(context.Base.U16(TransferUserTextSlot)));
}

void DecodeIdentity(DecodeContext& context) {
    ConfigImage& image = context.Image;
    const BaseBlock& base = context.Base;
    image.ImageHeader.Version = context.Version;
    image.SystemTypeWords.TimeStamp = base.U32(TimeStampOffset);
    // Also fills PanelVariant and GmaVariant, which DecodePasswords and the board decoder rely on.
    DecodeBits(base, image.SystemTypeWords, TypeBits);
    if (context.Version >= VariantBitsVersion) {
        // Reverses the packing in EncodeIdentity: 0x0A >> 1 & 0x7 gives 5.
        image.SystemTypeWords.VariantBits = base.U8(VariantOffset) >> 1 & 0x7;
    } else {
        image.SystemTypeWords.VariantBits = context.Settings.SpecialMode ? 0 : 1;
    }
}

void DecodePasswords(DecodeContext& context) {
    ConfigImage& image = context.Image;
    // The panel interface is not consulted, unlike in encoding: a block written with neither a
    // variant nor an interface has 0x8000 clear, so right 10 reads as 0 anyway.
    const std::uint16_t right10 = HasPanelVariant(image) ? Right10VariantBit : Right10PanelBit;
    for (std::size_t i = 0; i < PasswordEntryCount; ++i) {
        PasswordEntry& entry = image.PasswordTable[i];
        const std::size_t at = PasswordEntriesOffset + PasswordEntrySize * i;
        const std::uint16_t rights = context.Base.U16(at);
        for (const RightBit& bit : RightBits) {
            entry.Right[bit.Right] = (rights & bit.ReadBit) != 0 ? 1 : 0;
        }
        entry.Right[10] = (rights & right10) != 0 ? 1 : 0;
        entry.InUse = context.Base.U8(at + 4);
        if (i == 0) {
            SetText(entry.Password, ScrambleBytes(context.NoPasswordText));
        } else {
            SetText(entry.Password, context.Records.String2(context.Base.U16(at + 2)));
        }
    }
}

void DecodeChannelTexts(DecodeContext& context) {
    ConfigImage& image = context.Image;
    SetText(image.SystemWordsB.SmsDeviceText, context.Records.String2(context.Base.U16(SmsDeviceTextSlot)));
    for (std::size_t k = 0; k < AnnouncementNameCount; ++k) {
        const std::uint8_t index = context.Base.U8(AnnouncementIndexOffset + k);
        // Announcement numbers count from 1 in the list that belongs to the file. 0 and numbers
        // past its end give an empty name rather than an access outside the list.
        const bool listed = index > 0 && index <= context.FileAnnouncementNames.size();
        SetText(image.AnnouncementNames[k],
                listed ? context.FileAnnouncementNames[index - 1] : std::string());
    }
}

void DecodeSystemBits(DecodeContext& context) {
    ConfigImage& image = context.Image;
    const BaseBlock& base = context.Base;
    DecodeBits(base, image.SystemSettings, SettingsBits);
    DecodeBits(base, image.SystemSettings, SerialPortBitsFor(context.Options));
    image.SystemSettings.PQuittRuhe = (base.U16(QuittRuheOffset) & QuittRuheBit) != 0 ? 1 : 0;
    image.SystemSettings.VdsInvrs = (base.U8(VdsInvrsOffset) & VdsInvrsBit) != 0 ? 1 : 0;
    // A stored 0 is replaced by the default, so 0 does not survive a round trip.
    if (image.SystemSettings.ZeitBisStoe == 0) {
        image.SystemSettings.ZeitBisStoe = ZeitBisStoeDefault;
    }
    DecodeBits(base, image.SystemWordsB, DisconnectBits);
    DecodeBits(base, image.SystemFlagsTail, TailBits);
    // Files older than this version get fixed values for both fields. This has to follow the table
    // passes, which would otherwise overwrite them with the bytes of the block.
    if (context.Version < VdsCodeVersion) {
        image.SystemFlagsTail.VdsCode = 255;
        image.SystemSettings.AlertIndTime = 20;
    }
}
