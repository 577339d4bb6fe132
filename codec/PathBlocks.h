#pragma once

#include "codec/RegionContext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The type blocks of the ISDN, PSTN, X.31, GSM, UMTS and GPRS paths, and the remote-access entries
// that the ISDN, PSTN and IP blocks share through the remote-access slots of the base block.

inline constexpr std::size_t RemoteAccessSlotsOffset = 892;
inline constexpr std::size_t RemoteAccessSlotCount = 16;
inline constexpr std::uint8_t NoRemoteAccessSlot = 255;

enum class PathKind { IsdnOrPstn = 1, Ip = 3 };

// First remote-access slot of a path's entries: 0, or 8 for IP entries of the types that also carry
// ISDN or PSTN entries.
std::size_t PathSlotBase(PathKind kind, int configType);

// Record offset of the remote-access record of a non-empty text; 0 for an empty one.
std::uint16_t EncodeRemoteAccessText(EncodeContext& context, std::string_view text);
// Slot byte of remote-access entry `slot` (base + index): with the records on, the entry's text goes
// into a record whose offset the slot holds; 255 when the records are off or the text is empty.
std::uint8_t EncodeRemoteAccessSlot(EncodeContext& context, std::size_t slot, std::string_view text);
// The text behind a slot byte; empty for 255, an unknown slot or an empty slot.
std::string DecodeRemoteAccessText(DecodeContext& context, std::uint8_t slotByte);

// Announcement number of an entry's announcement, and the name behind a number of the file.
std::uint8_t AnnouncementIndex(const EncodeContext& context, std::string_view name);
std::string FileAnnouncement(const DecodeContext& context, std::uint8_t index);

// Flags of an entry packed into the bytes of its block entry; some travel only with a panel interface
// or a panel variant. Where a flag has two places, the reader takes the later one that applies.
enum class FlagCondition { Always, PanelInterface, PanelVariant };

template <typename Entry> struct FlagBit {
    std::size_t Byte;
    unsigned Bit;
    std::int32_t Entry::*Field;
    FlagCondition Condition;
};

bool FlagApplies(const ConfigImage& image, FlagCondition condition);

template <typename Entry, std::size_t N>
void PackFlags(const ConfigImage& image, const Entry& entry, const std::array<FlagBit<Entry>, N>& bits,
               std::span<std::uint8_t> bytes) {
    for (const FlagBit<Entry>& bit : bits) {
        if (FlagApplies(image, bit.Condition) && entry.*bit.Field != 0 && bit.Byte < bytes.size()) {
            bytes[bit.Byte] = static_cast<std::uint8_t>(bytes[bit.Byte] | 1u << bit.Bit);
        }
    }
}

template <typename Entry, std::size_t N>
void UnpackFlags(const ConfigImage& image, Entry& entry, const std::array<FlagBit<Entry>, N>& bits,
                 std::span<const std::uint8_t> bytes) {
    for (const FlagBit<Entry>& bit : bits) {
        if (FlagApplies(image, bit.Condition) && bit.Byte < bytes.size()) {
            entry.*bit.Field = (bytes[bit.Byte] >> bit.Bit) & 1;
        }
    }
}

void EncodeIsdnPath(EncodeContext& context, std::span<std::uint8_t> block);
void DecodeIsdnPath(DecodeContext& context, std::span<const std::uint8_t> block);
void EncodePstnPath(EncodeContext& context, std::span<std::uint8_t> block);
void DecodePstnPath(DecodeContext& context, std::span<const std::uint8_t> block);
void EncodeX31Path(EncodeContext& context, std::span<std::uint8_t> block);
void DecodeX31Path(DecodeContext& context, std::span<const std::uint8_t> block);
void EncodeGsmPath(EncodeContext& context, std::span<std::uint8_t> block);
void DecodeGsmPath(DecodeContext& context, std::span<const std::uint8_t> block);
void EncodeUmtsPath(EncodeContext& context, std::span<std::uint8_t> block);
void DecodeUmtsPath(DecodeContext& context, std::span<const std::uint8_t> block);
void EncodeGprsPath(EncodeContext& context, std::span<std::uint8_t> block);
void DecodeGprsPath(DecodeContext& context, std::span<const std::uint8_t> block);
