/*
 * Translates the IP settings between the configuration image and their stored form: one block with
 * the WAN fields and remote access entries, plus records of their own for the LAN, DHCP server,
 * VPN tunnels, port forwarding and alarm box. EncodeIpPath and DecodeIpPath drive the work and
 * follow 16-bit slots from the block to the records and from there to nested ones. Encoders append
 * texts and nested records first, because the parent needs their offsets before it is appended
 * itself. A slot of 0 means nothing is stored, and a decoder that gets no record leaves its part
 * of the image unchanged.
 */
#include "codec/IpBlock.h"

#include "codec/ByteOrder.h"
#include "codec/PathBlocks.h"
#include "common/Conversions.h"
#include "common/Ipv4Address.h"
#include "model/FieldText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

using Address = std::uint8_t[4];

void PutAddress(std::span<std::uint8_t> bytes, std::size_t at, const Address& address) {
    // Stops at the end of `bytes`, so an address that does not fit is written in part or not at
    // all.
    for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
        bytes[at + i] = address[i];
    }
}

void GetAddress(std::span<const std::uint8_t> bytes, std::size_t at, Address& address) {
    for (std::size_t i = 0; i < 4; ++i) {
        address[i] = GetU8(bytes, at + i);
    }
}

// An all-zero address counts as "not set" throughout; the encoders use this test to leave out
// unused entries.
bool IsZero(const Address& address) {
    return std::all_of(std::begin(address), std::end(address), [](std::uint8_t b) { return b == 0; });
}

std::uint32_t Bit(std::int32_t flag, unsigned bit) {
    // Any non-zero flag gives a single bit: Bit(5, 4) is 0x10, the same as Bit(1, 4).
    return (flag != 0 ? 1u : 0u) << bit;
}

std::int32_t BitOf(std::uint32_t byte, unsigned bit) {
    return static_cast<std::int32_t>(byte >> bit & 1);
}

// IP block.
constexpr std::size_t IpLanSlot = 0;
constexpr std::size_t WanFlagsOffset = 4;
constexpr std::size_t WanModeOffset = 5;
constexpr std::size_t DhcpNameSlot = 6;
constexpr std::size_t NtpIntervalOffset = 64;
constexpr std::size_t NtpServerSlot = 66;
constexpr std::size_t TcpRPortOffset = 72;
// The same image field, TcpGmaRPort, is stored here or at GmaPortVariantOffset, depending on which
// panel condition applies.
constexpr std::size_t GmaPortPanelOffset = 74;
constexpr std::size_t TcpSerialRPortOffset = 76;
constexpr std::size_t GmaPortVariantOffset = 78;
constexpr std::size_t IpEntriesOffset = 80;
constexpr std::size_t IpEntrySize = 24;
constexpr std::size_t PppTargetOffset = 272;
constexpr std::size_t PortForwardSlot = 274;
constexpr std::size_t SourcePortOffset = 280;
constexpr std::size_t AlarmBoxPortOffset = 284;
constexpr std::size_t AlarmBoxWordOffset = 286;
constexpr std::size_t AlarmBoxSlot = 288;
constexpr std::size_t NtpServerLength = 20;
constexpr const char* NoNtpServer = "0.0.0.0";
constexpr std::uint32_t NoTcpFunction = 15; // reads as 0
// An index into the PPP target table, so this is its second entry.
constexpr std::size_t PppMarkerTarget = 1;
constexpr int PppMarkerType = 7;

// Pairs a place in the block with an address of the image, so that encoder and decoder walk the
// same table and cannot drift apart.
struct WanAddressField {
    std::size_t Offset;
    std::uint8_t (IpPathBlock::*Field)[4];
};

constexpr std::array<WanAddressField, 6> WanAddresses{{
    {24, &IpPathBlock::WanAddress1},
    {28, &IpPathBlock::WanAddress2},
    {32, &IpPathBlock::WanAddress3},
    {36, &IpPathBlock::WanAddress4},
    {48, &IpPathBlock::WanAddress5},
    {52, &IpPathBlock::WanAddress6},
}};

// Bits 2-6 of the WAN flag byte; bit 0 is the TCP function, bit 1 always set.
constexpr std::array<FlagBit<IpPathBlock>, 5> WanFlagBits{{
    {0, 2, &IpPathBlock::DhcpIp, FlagCondition::Always},
    {0, 3, &IpPathBlock::DhcpNtp, FlagCondition::Always},
    {0, 4, &IpPathBlock::DhcpDns, FlagCondition::Always},
    {0, 5, &IpPathBlock::FireWall, FlagCondition::Always},
    {0, 6, &IpPathBlock::Ping, FlagCondition::Always},
}};

using IR = IpRemoteEntry;
// FlagB appears twice: it is bit 1 under the PanelInterface condition and bit 3 under
// PanelVariant. Both rows must stay, or one of the conditions would lose the flag.
constexpr std::array<FlagBit<IR>, 4> IpRemoteFlags{{
    {4, 0, &IR::FlagA, FlagCondition::Always},
    {4, 1, &IR::FlagB, FlagCondition::PanelInterface},
    {4, 2, &IR::FlagC, FlagCondition::Always},
    {4, 3, &IR::FlagB, FlagCondition::PanelVariant},
}};

// LAN record.
constexpr std::size_t IpLanRecordSize = 332;
constexpr std::size_t DhcpServerSlot = 52;
// Shares offset 68 with the first VPN slot. The mode decides which of the two is meant, so the
// record can never hold both.
constexpr std::size_t Mode1ValueOffset = 68;
constexpr std::array<std::size_t, VpnEntryCount> VpnSlots{68, 70};
constexpr int LanWithVpnSubType = 5; // the device mode is stored as it is, with the two extra addresses
constexpr int IpLanSubType = 4;
constexpr int IpLanFamily = 2;

// TCP mode of the LAN (image) and the device mode of the record: 0 -> 0, 1 -> 2, 2 -> 3, 3 -> 5.
constexpr std::array<std::uint32_t, 4> DeviceModes{0, 2, 3, 5};
constexpr std::int32_t Mode1 = 1;
// Device modes whose fields the record carries: the IP router's pass-through flag, the VPN's tunnels.
constexpr std::uint32_t RouterDeviceMode = 2;
constexpr std::uint32_t VpnDeviceMode = 3;

// Gives the low four bits of the LAN record's first byte. With sub-type 5 the image value is taken
// as it is, so 2 stays 2; otherwise it goes through the table, where 2 becomes 3.
std::uint32_t DeviceMode(const ConfigImage& image) {
    const std::int32_t mode = image.IpLanBlock.TcpActiv;
    if (image.SystemTypeWords.ConfigSubType == LanWithVpnSubType) {
        return static_cast<std::uint32_t>(mode) & 0xF;
    }
    // A value outside the table is stored as 0, the same as a LAN that is switched off.
    return mode >= 0 && mode < static_cast<std::int32_t>(DeviceModes.size()) ? DeviceModes[mode] : 0;
}

// The inverse of DeviceMode: outside sub-type 5 the index in the table is the image value, so
// device mode 5 gives 3. Modes that the table lacks, such as 1 or 4, give 0.
std::int32_t TcpActivOf(const ConfigImage& image, std::uint32_t deviceMode) {
    if (image.SystemTypeWords.ConfigSubType == LanWithVpnSubType) {
        return static_cast<std::int32_t>(deviceMode);
    }
    // The search can skip the first element, because device mode 0 is then not found and gives 0
    // as well.
    const auto it = std::find(DeviceModes.begin() + 1, DeviceModes.end(), deviceMode);
    return it == DeviceModes.end() ? 0 : static_cast<std::int32_t>(it - DeviceModes.begin());
}

// As WanAddressField, with a mark for the addresses that are written only under sub-type 5.
struct LanAddressField {
    std::size_t Offset;
    std::uint8_t (IpLanBlock::*Field)[4];
    bool OnlyWithVpnSubType;
};

constexpr std::array<LanAddressField, 5> LanAddresses{{
    {20, &IpLanBlock::LanAddress, false},
    {24, &IpLanBlock::LanMask, false},
    {28, &IpLanBlock::LanAddress3, true},
    {32, &IpLanBlock::LanAddress4, true},
    {48, &IpLanBlock::LanAddress5, false},
}};

// DHCP server record.
constexpr std::size_t DhcpServerRecordSize = 160;
constexpr std::size_t DhcpEntriesOffset = 8;
constexpr std::size_t DhcpEntrySize = 12;
constexpr std::size_t MacByteCount = 6;
constexpr std::size_t MacDigitStep = 3; // "XX-" per byte

// One filled field is enough, so an entry with just a name still causes the DHCP record to be
// written.
bool IsSet(const DhcpEntry& entry) {
    return !IsZero(entry.Address) || !TextOf(entry.Mac).empty() || !TextOf(entry.Name).empty();
}

// Six bytes of two hexadecimal digits each, at every third character.
std::array<std::uint8_t, MacByteCount> MacBytes(std::string_view mac) {
    std::array<std::uint8_t, MacByteCount> bytes{};
    for (std::size_t i = 0; i < MacByteCount; ++i) {
        const std::size_t at = MacDigitStep * i;
        // A text that ends early gives zeros for the missing bytes: "0A-1B" becomes 0A 1B 00 00 00
        // 00. An empty text gives six zeros, which MacText turns back into an empty text.
        bytes[i] = at < mac.size() ? HexTextToByte(mac.substr(at)) : 0;
    }
    return bytes;
}

// "0A-1B-..." in upper case; six zero bytes are no address.
std::string MacText(std::span<const std::uint8_t> bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; })) {
        return {};
    }
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // The separator goes in front of each byte but the first, so the text does not end in a
        // dash.
        if (!text.empty()) {
            text += '-';
        }
        text += HexByteToText(byte);
    }
    return text;
}

// VPN records.
constexpr std::size_t VpnRecordSize = 88;
constexpr std::size_t VpnNetworksRecordSize = 48;
constexpr std::size_t VpnNetworkEntrySize = 12;
constexpr std::size_t VpnNetworkCount = 3; // the rest of the record stays 0

struct FixedWord {
    std::size_t Offset;
    std::uint16_t Value;
};

// Offset and value of words that are the same in each VPN record. They do not come from the image,
// and DecodeVpn does not read them.
constexpr std::array<FixedWord, 3> VpnFixedWords{{{12, 10}, {14, 30}, {74, 60}}};
// Offsets of the 32-bit fields that are written with all bits set.
constexpr std::array<std::size_t, 2> VpnAllOnes{44, 56};

// A text field of a VPN entry (offset and width in the entry) and its pool-2 slot in the record.
struct VpnText {
    std::size_t Slot;
    std::size_t Offset;
    std::size_t Size;
};

// In the order the texts go into pool 2.
constexpr std::array<VpnText, 6> VpnTexts{{
    {10, offsetof(VpnEntry, ServerName), sizeof(VpnEntry::ServerName)},
    {16, offsetof(VpnEntry, NetName1), sizeof(VpnEntry::NetName1)},
    {28, offsetof(VpnEntry, NetName2), sizeof(VpnEntry::NetName2)},
    {66, offsetof(VpnEntry, Ident), sizeof(VpnEntry::Ident)},
    {70, offsetof(VpnEntry, VpnKey), sizeof(VpnEntry::VpnKey)},
    {68, offsetof(VpnEntry, AuthKey), sizeof(VpnEntry::AuthKey)},
}};

// Reaches the field through its byte offset, since the texts differ in size and no single member
// pointer type fits them. This relies on VpnEntry keeping a layout for which offsetof is valid.
std::span<const char> Field(const VpnEntry& entry, const VpnText& text) {
    return {reinterpret_cast<const char*>(&entry) + text.Offset, text.Size};
}

// The writable form for the decoder, built from the same table row.
std::span<char> Field(VpnEntry& entry, const VpnText& text) {
    return {reinterpret_cast<char*>(&entry) + text.Offset, text.Size};
}

struct VpnAddressField {
    std::size_t Offset;
    std::uint8_t (VpnEntry::*Field)[4];
};

constexpr std::array<VpnAddressField, 5> VpnAddresses{{
    {4, &VpnEntry::OwnIpAddress},
    {20, &VpnEntry::Net1Address},
    {24, &VpnEntry::Net1Mask},
    {32, &VpnEntry::Net2Address},
    {36, &VpnEntry::Net2Mask},
}};

constexpr std::size_t VpnNetworksSlot = 72;

// Port forwarding and alarm box records.
constexpr std::size_t PortForwardRecordSize = 288;
constexpr std::size_t PortForwardRowSize = 16;
constexpr std::size_t AlarmBoxRecordSize = 80;
constexpr std::size_t AlarmBoxMasksOffset = 40;

// Used by the encoder only. When neither condition holds the LAN slot is not written; the decoder
// needs no such test, because an empty slot gives no record.
bool WritesIpLan(const ConfigImage& image, const OptionBlock& options) {
    return image.SystemTypeWords.ConfigSubType == IpLanSubType || options.DeviceFamily == IpLanFamily;
}

void EncodeWan(EncodeContext& context, std::span<std::uint8_t> block) {
    const ConfigImage& image = context.Image;
    const IpPathBlock& wan = image.IpPathBlock;
    // The TCP function is stored as off for sub-type 4, and also when the WAN side has neither a
    // fixed address nor DHCP, whatever TcpFctActive says.
    const bool tcpOff =
        image.SystemTypeWords.ConfigSubType == IpLanSubType || (IsZero(wan.WanAddress1) && wan.DhcpIp == 0);
    // This write sets the whole byte, so it has to come before PackFlags adds bits 2-6; in the
    // other order those flags would be lost.
    PutU8(block, WanFlagsOffset, Bit(tcpOff ? 0 : wan.TcpFctActive, 0) | Bit(1, 1));
    PackFlags(image, wan, WanFlagBits, block.subspan(WanFlagsOffset, 1));
    // Read back from the finished byte rather than from TcpFctActive, so the flag follows the
    // `tcpOff` rule above.
    context.Flags.IpWanFlag = (GetU8(block, WanFlagsOffset) & 0x1) != 0;
    // Two values of four bits share the byte, TcpFct in the low half and LanModeWan in the high
    // half: 3 and 2 give 0x23. Larger values lose their upper bits.
    PutU8(block, WanModeOffset,
          (static_cast<std::uint32_t>(wan.TcpFct) & 0xF) | (static_cast<std::uint32_t>(wan.LanModeWan) & 0xF)
                                                               << 4);
    for (const WanAddressField& field : WanAddresses) {
        PutAddress(block, field.Offset, wan.*field.Field);
    }
    PutU16(block, NtpIntervalOffset, static_cast<std::uint32_t>(wan.NtpInterval));
    PutU16(block, TcpRPortOffset, static_cast<std::uint32_t>(wan.TcpRPort));
    if (FlagApplies(image, FlagCondition::PanelInterface)) {
        PutU16(block, GmaPortPanelOffset, static_cast<std::uint32_t>(wan.TcpGmaRPort));
    }
    PutU16(block, TcpSerialRPortOffset, static_cast<std::uint32_t>(wan.TcpSerialRPort));
    if (FlagApplies(image, FlagCondition::PanelVariant)) {
        PutU16(block, GmaPortVariantOffset, static_cast<std::uint32_t>(wan.TcpGmaRPort));
    }
    // Set only for configuration type 7 with a name in the second PPP target. DecodeWan does not
    // read the byte, as it follows from the target table.
    const bool pppMarker = image.SystemTypeWords.ConfigType == PppMarkerType &&
                           !TextOf(image.PppTargetTable[PppMarkerTarget].Name).empty();
    PutU8(block, PppTargetOffset, pppMarker ? 1 : 0);
    PutU16(block, SourcePortOffset, static_cast<std::uint32_t>(wan.SourcePort));
}

void EncodeWanTexts(EncodeContext& context, std::span<std::uint8_t> block) {
    const IpPathBlock& wan = context.Image.IpPathBlock;
    // The name goes into the pool only while DHCP is on; otherwise the slot is left as the caller
    // supplied it.
    if (wan.DhcpIp == 1) {
        PutU16(block, DhcpNameSlot, context.Records.AddString2(TextOf(wan.DhcpName)));
    }
    // The placeholder address is not stored. NtpServerText returns it for an empty slot, so the
    // value still survives a round trip.
    if (TextOf(wan.NtpServer) != NoNtpServer) {
        PutU16(block, NtpServerSlot, context.Records.AddString2(TextOf(wan.NtpServer)));
    }
}

void DecodeWan(DecodeContext& context, std::span<const std::uint8_t> block) {
    ConfigImage& image = context.Image;
    IpPathBlock& wan = image.IpPathBlock;
    const std::uint8_t flags = GetU8(block, WanFlagsOffset);
    wan.TcpFctActive = BitOf(flags, 0);
    wan.WanMarker = BitOf(flags, 1);
    UnpackFlags(image, wan, WanFlagBits, block.subspan(WanFlagsOffset, 1));
    const std::uint32_t tcpFct = GetU8(block, WanModeOffset) & 0xF;
    // A stored 15 is taken as "no function" and becomes 0; the values 0-14 are kept. For a byte
    // 0x2F this gives TcpFct 0 and LanModeWan 2.
    wan.TcpFct = tcpFct == NoTcpFunction ? 0 : static_cast<std::int32_t>(tcpFct);
    wan.LanModeWan = GetU8(block, WanModeOffset) >> 4;
    for (const WanAddressField& field : WanAddresses) {
        GetAddress(block, field.Offset, wan.*field.Field);
    }
    wan.NtpInterval = GetU16(block, NtpIntervalOffset);
    wan.TcpRPort = GetU16(block, TcpRPortOffset);
    // If neither panel condition applies, TcpGmaRPort keeps the value it had before decoding.
    if (FlagApplies(image, FlagCondition::PanelInterface)) {
        wan.TcpGmaRPort = GetU16(block, GmaPortPanelOffset);
    }
    if (FlagApplies(image, FlagCondition::PanelVariant)) {
        wan.TcpGmaRPort = GetU16(block, GmaPortVariantOffset);
    }
    wan.TcpSerialRPort = GetU16(block, TcpSerialRPortOffset);
    wan.SourcePort = GetU16(block, SourcePortOffset);
}

// The pool text cut to 20 characters, when it is a dotted address; else none.
std::string NtpServerText(DecodeContext& context, std::span<const std::uint8_t> block) {
    const std::uint16_t slot = GetU16(block, NtpServerSlot);
    // Depends on NtpInterval, so DecodeWan must have run on the same block first. An interval of 0
    // hides a stored server name.
    if (slot == 0 || context.Image.IpPathBlock.NtpInterval == 0) {
        return NoNtpServer;
    }
    const std::string text = context.Records.String2(slot).substr(0, NtpServerLength);
    // The check is made with ":0" appended as a port, but the text is returned without it. A host
    // name or a damaged text ends up as the placeholder address.
    return !text.empty() && ParseIpAddress(text + ":0", true) ? text : std::string(NoNtpServer);
}

void EncodeIpRemoteEntries(EncodeContext& context, std::span<std::uint8_t> block) {
    const ConfigImage& image = context.Image;
    // Remote access slots are numbered across the paths, so the entries of this block start at a
    // base that depends on the configuration type.
    const std::size_t base = PathSlotBase(PathKind::Ip, image.SystemTypeWords.ConfigType);
    for (std::size_t i = 0; i < RemoteAccessEntryCount; ++i) {
        const IpRemoteEntry& entry = image.IpRemoteTable[i];
        // Entry i starts at 80 + 24 * i, so entry 2 covers bytes 128-151. Within it the address is
        // at 0, the flags at 4 and the access slot at 6.
        const auto bytes = block.subspan(IpEntriesOffset + IpEntrySize * i, IpEntrySize);
        PutAddress(bytes, 0, entry.Address);
        PackFlags(image, entry, IpRemoteFlags, bytes);
        // The text itself is not stored in the entry; byte 6 holds the number returned for it, and
        // the decoder turns that number back into the text.
        PutU8(bytes, 6, EncodeRemoteAccessSlot(context, base + i, TextOf(entry.AccessText)));
    }
}

void DecodeIpRemoteEntries(DecodeContext& context, std::span<const std::uint8_t> block) {
    ConfigImage& image = context.Image;
    for (std::size_t i = 0; i < RemoteAccessEntryCount; ++i) {
        IpRemoteEntry& entry = image.IpRemoteTable[i];
        const auto bytes = block.subspan(IpEntriesOffset + IpEntrySize * i, IpEntrySize);
        GetAddress(bytes, 0, entry.Address);
        UnpackFlags(image, entry, IpRemoteFlags, bytes);
        SetText(entry.AccessText, DecodeRemoteAccessText(context, GetU8(bytes, 6)));
    }
}

} // namespace

void EncodeIpPath(EncodeContext& context, std::span<std::uint8_t> block) {
    // Cleared first, then set by EncodeWan from the byte it wrote.
    context.Flags.IpWanFlag = false;
    EncodeWan(context, block);
    // Each call below may append texts or records, so the order of the calls decides where they
    // lie. Changing it yields a different file for the same image.
    EncodeWanTexts(context, block);
    if (WritesIpLan(context.Image, context.Options)) {
        PutU16(block, IpLanSlot, EncodeIpLan(context));
    }
    // This slot is filled for each configuration, since the port forwarding record is written even
    // when its rows are empty.
    PutU16(block, PortForwardSlot, EncodePortForwarding(context));
    EncodeIpRemoteEntries(context, block);
    if (context.Settings.AlarmBoxMode) {
        const AlarmBoxBlock& box = context.Image.AlarmBoxBlock;
        PutU16(block, AlarmBoxPortOffset, static_cast<std::uint32_t>(box.AlarmBoxPort));
        PutU16(block, AlarmBoxWordOffset, static_cast<std::uint32_t>(box.AlarmBoxWord));
        PutU16(block, AlarmBoxSlot, EncodeAlarmBox(context));
    }
}

void DecodeIpPath(DecodeContext& context, std::span<const std::uint8_t> block) {
    IpPathBlock& wan = context.Image.IpPathBlock;
    // Has to come first, because NtpServerText below looks at the interval that it decodes.
    DecodeWan(context, block);
    DecodePortForwarding(context, GetU16(block, PortForwardSlot));
    // Without a stored name the image keeps the one it has. The NTP server differs: it is set in
    // each case, if need be to the placeholder.
    if (GetU16(block, DhcpNameSlot) != 0) {
        SetText(wan.DhcpName, context.Records.String2(GetU16(block, DhcpNameSlot)));
    }
    SetText(wan.NtpServer, NtpServerText(context, block));
    DecodeIpLan(context, GetU16(block, IpLanSlot));
    DecodeIpRemoteEntries(context, block);
    if (context.Settings.AlarmBoxMode) {
        AlarmBoxBlock& box = context.Image.AlarmBoxBlock;
        box.AlarmBoxPort = GetU16(block, AlarmBoxPortOffset);
        box.AlarmBoxWord = GetU16(block, AlarmBoxWordOffset);
        DecodeAlarmBox(context, GetU16(block, AlarmBoxSlot));
    }
}

std::uint16_t EncodeIpLan(EncodeContext& context) {
    const ConfigImage& image = context.Image;
    const IpLanBlock& lan = image.IpLanBlock;
    std::array<std::uint8_t, IpLanRecordSize> record{};
    const std::uint32_t mode = DeviceMode(image);
    // Tells the rest of the encoder that the LAN is in use; it follows the stored device mode, not
    // TcpActiv itself.
    context.Flags.IpLanFlag = mode != 0;
    // Bits 0-3 hold the mode and bits 4-7 one flag each. Device mode 2 with firewall, ping and
    // Mode2Flag set but no name gives 0x02 + 0x10 + 0x20 + 0x80 = 0xB2. For other modes bit 7 is
    // 0, even if Mode2Flag is set.
    PutU8(record, 0,
          mode | Bit(lan.FireWall, 4) | Bit(lan.Ping, 5) | Bit(lan.LanNameOn, 6) |
              Bit(mode == RouterDeviceMode ? lan.Mode2Flag : 0, 7));
    PutU8(record, 1, static_cast<std::uint32_t>(lan.LanMode) & 0xF);
    if (lan.LanNameOn == 1) {
        PutU16(record, 2, context.Records.AddString2(TextOf(lan.LanName)));
    }
    const bool vpnSubType = image.SystemTypeWords.ConfigSubType == LanWithVpnSubType;
    for (const LanAddressField& field : LanAddresses) {
        // Without sub-type 5 the third and fourth address stay 0 in the record, even if the image
        // holds values.
        if (!field.OnlyWithVpnSubType || vpnSubType) {
            PutAddress(record, field.Offset, lan.*field.Field);
        }
    }
    // Minutes and seconds are joined into one word of seconds: 2 min 30 s is stored as 150. The
    // decoder splits it by 60 again.
    PutU16(record, 44, static_cast<std::uint32_t>(lan.IntMin * 60 + lan.IntSek));
    PutU8(record, 46, static_cast<std::uint32_t>(lan.Retrys2Trbl));
    PutU8(record, 47, static_cast<std::uint32_t>(lan.RetryDelay));
    PutU16(record, DhcpServerSlot, EncodeDhcpServer(context));
    // This test uses the image value, the next one the device mode. Outside sub-type 5 these
    // differ: TcpActiv 2 becomes device mode 3 and so selects the tunnels.
    if (lan.TcpActiv == Mode1) {
        PutU8(record, Mode1ValueOffset, static_cast<std::uint32_t>(lan.Mode1Value));
    } else if (mode == VpnDeviceMode) {
        for (std::size_t i = 0; i < VpnEntryCount; ++i) {
            // EncodeVpn returns 0 for an unused tunnel, which leaves its slot empty while the
            // other one can still be filled.
            PutU16(record, VpnSlots[i], EncodeVpn(context, image.VpnTable[i]));
        }
    }
    return context.Records.AppendRecord(record);
}

void DecodeIpLan(DecodeContext& context, std::uint16_t offset) {
    const auto record = context.Records.Record(offset, IpLanRecordSize);
    if (record.empty()) {
        return;
    }
    ConfigImage& image = context.Image;
    IpLanBlock& lan = image.IpLanBlock;
    const std::uint8_t flags = GetU8(record, 0);
    const std::uint32_t mode = flags & 0xFu;
    // Turned back into the image's numbering before the mode test further down, which compares
    // against TcpActiv.
    lan.TcpActiv = TcpActivOf(image, mode);
    lan.FireWall = BitOf(flags, 4);
    lan.Ping = BitOf(flags, 5);
    lan.LanNameOn = BitOf(flags, 6);
    // Bit 7 has a meaning in this mode only; in others Mode2Flag keeps its earlier value.
    if (mode == RouterDeviceMode) {
        lan.Mode2Flag = BitOf(flags, 7);
    }
    lan.LanMode = GetU8(record, 1) & 0xF;
    SetText(lan.LanName, context.Records.String2(GetU16(record, 2)));
    for (const LanAddressField& field : LanAddresses) {
        GetAddress(record, field.Offset, lan.*field.Field);
    }
    const std::uint16_t interval = GetU16(record, 44);
    lan.IntMin = interval / 60;
    lan.IntSek = interval % 60;
    lan.Retrys2Trbl = GetU8(record, 46);
    lan.RetryDelay = GetU8(record, 47);
    DecodeDhcpServer(context, GetU16(record, DhcpServerSlot));
    // Mirrors the choice of the encoder, so offset 68 is read either as the byte value or as a VPN
    // slot. In the remaining modes both Mode1Value and the VPN table are left alone.
    if (lan.TcpActiv == Mode1) {
        lan.Mode1Value = GetU8(record, Mode1ValueOffset);
    } else if (mode == VpnDeviceMode) {
        for (std::size_t i = 0; i < VpnEntryCount; ++i) {
            DecodeVpn(context, image.VpnTable[i], GetU16(record, VpnSlots[i]));
        }
    }
}

std::uint16_t EncodeDhcpServer(EncodeContext& context) {
    const DhcpServerBlock& dhcp = context.Image.DhcpServerBlock;
    // A record is worth writing as soon as one end of the range or one entry is filled; otherwise
    // the slot becomes 0 and costs no space.
    const bool set = !IsZero(dhcp.RangeStart) || !IsZero(dhcp.RangeEnd) ||
                     std::any_of(std::begin(dhcp.Entry), std::end(dhcp.Entry), IsSet);
    if (!set) {
        return 0;
    }
    std::array<std::uint8_t, DhcpServerRecordSize> record{};
    PutAddress(record, 0, dhcp.RangeStart);
    PutAddress(record, 4, dhcp.RangeEnd);
    for (std::size_t i = 0; i < DhcpEntryCount; ++i) {
        const DhcpEntry& entry = dhcp.Entry[i];
        // Entry i starts at 8 + 12 * i, so entry 2 covers bytes 32-43: six MAC bytes, the name
        // slot at 6 and the address at 8. Unused entries keep their place, so the position of an
        // entry survives.
        const auto bytes = std::span(record).subspan(DhcpEntriesOffset + DhcpEntrySize * i, DhcpEntrySize);
        const auto mac = MacBytes(TextOf(entry.Mac));
        std::copy(mac.begin(), mac.end(), bytes.begin());
        PutU16(bytes, 6, context.Records.AddString2(TextOf(entry.Name)));
        PutAddress(bytes, 8, entry.Address);
    }
    return context.Records.AppendRecord(record);
}

void DecodeDhcpServer(DecodeContext& context, std::uint16_t offset) {
    const auto record = context.Records.Record(offset, DhcpServerRecordSize);
    if (record.empty()) {
        return;
    }
    DhcpServerBlock& dhcp = context.Image.DhcpServerBlock;
    GetAddress(record, 0, dhcp.RangeStart);
    GetAddress(record, 4, dhcp.RangeEnd);
    for (std::size_t i = 0; i < DhcpEntryCount; ++i) {
        DhcpEntry& entry = dhcp.Entry[i];
        const auto bytes = record.subspan(DhcpEntriesOffset + DhcpEntrySize * i, DhcpEntrySize);
        // Rewrites the MAC in the uniform form of MacText, so lower-case digits or another
        // separator do not come back as they were typed.
        SetText(entry.Mac, MacText(bytes.first(MacByteCount)));
        SetText(entry.Name, context.Records.String2(GetU16(bytes, 6)));
        GetAddress(bytes, 8, entry.Address);
    }
}

std::uint16_t EncodeVpn(EncodeContext& context, const VpnEntry& entry) {
    // The own address decides whether a tunnel exists. Without it nothing is stored, even if other
    // fields are filled.
    if (IsZero(entry.OwnIpAddress)) {
        return 0;
    }
    std::array<std::uint8_t, VpnRecordSize> record{};
    // VpnWeg takes bit 0, VpnFkt bits 1-2 and KeyLen bits 4-7; bit 3 stays 0. The values 1, 2 and
    // 3 give 0x01 + 0x04 + 0x30 = 0x35.
    PutU8(record, 0,
          Bit(entry.VpnWeg, 0) | (static_cast<std::uint32_t>(entry.VpnFkt) & 0x3) << 1 |
              (static_cast<std::uint32_t>(entry.KeyLen) & 0xF) << 4);
    PutU8(record, 3, static_cast<std::uint32_t>(entry.VpnByte));
    for (const VpnAddressField& field : VpnAddresses) {
        PutAddress(record, field.Offset, entry.*field.Field);
    }
    PutU16(record, 8, static_cast<std::uint32_t>(entry.VpnValue));
    PutU16(record, 64, static_cast<std::uint32_t>(entry.ClientPort));
    // The table order is the order of the texts in pool 2 and not that of the slots, so sorting
    // the table by slot would move the texts.
    for (const VpnText& text : VpnTexts) {
        PutU16(record, text.Slot, context.Records.AddString2(TextOf(Field(entry, text))));
    }
    for (const FixedWord& word : VpnFixedWords) {
        PutU16(record, word.Offset, word.Value);
    }
    for (const std::size_t at : VpnAllOnes) {
        PutU32(record, at, 0xFFFFFFFF);
    }
    // Each tunnel gets a networks record of its own, appended just before the tunnel's record.
    PutU16(record, VpnNetworksSlot, EncodeVpnNetworks(context));
    return context.Records.AppendRecord(record);
}

void DecodeVpn(DecodeContext& context, VpnEntry& entry, std::uint16_t offset) {
    const auto record = context.Records.Record(offset, VpnRecordSize);
    if (record.empty()) {
        return;
    }
    const std::uint8_t flags = GetU8(record, 0);
    entry.VpnWeg = BitOf(flags, 0);
    // The shift is done before the mask: 0x35 >> 1 is 0x1A, and its low two bits give 2.
    entry.VpnFkt = flags >> 1 & 0x3;
    entry.KeyLen = flags >> 4;
    entry.VpnByte = GetU8(record, 3);
    for (const VpnAddressField& field : VpnAddresses) {
        GetAddress(record, field.Offset, entry.*field.Field);
    }
    entry.VpnValue = GetU16(record, 8);
    entry.ClientPort = GetU16(record, 64);
    for (const VpnText& text : VpnTexts) {
        // SetText writes into the entry through the span, whose length is the width of that field.
        SetText(Field(entry, text), context.Records.String2(GetU16(record, text.Slot)));
    }
}

std::uint16_t EncodeVpnNetworks(EncodeContext& context) {
    std::array<std::uint8_t, VpnNetworksRecordSize> record{};
    for (std::size_t entry = 0; entry < VpnNetworkCount; ++entry) {
        // Only the first byte of each 12-byte row is set, at 0, 12 and 24. The content is fixed
        // and takes nothing from the image, which is why there is no matching decoder here.
        record[entry * VpnNetworkEntrySize] = 1;
    }
    return context.Records.AppendRecord(record);
}

std::uint16_t EncodePortForwarding(EncodeContext& context) {
    std::array<std::uint8_t, PortForwardRecordSize> record{};
    for (std::size_t i = 0; i < PortForwardCount; ++i) {
        const PortForwardRow& row = context.Image.PortForwardTable[i];
        // Row i starts at 16 * i. The protocol is byte 0, the address starts at 8 and the ports
        // are at 12 and 14; bytes 1-7 stay 0.
        const auto bytes = std::span(record).subspan(PortForwardRowSize * i, PortForwardRowSize);
        PutU8(bytes, 0, static_cast<std::uint32_t>(row.Protocol));
        PutAddress(bytes, 8, row.Address);
        PutU16(bytes, 12, static_cast<std::uint32_t>(row.Port1));
        PutU16(bytes, 14, static_cast<std::uint32_t>(row.Port2));
    }
    return context.Records.AppendRecord(record);
}

void DecodePortForwarding(DecodeContext& context, std::uint16_t offset) {
    const auto record = context.Records.Record(offset, PortForwardRecordSize);
    if (record.empty()) {
        return;
    }
    for (std::size_t i = 0; i < PortForwardCount; ++i) {
        PortForwardRow& row = context.Image.PortForwardTable[i];
        const auto bytes = record.subspan(PortForwardRowSize * i, PortForwardRowSize);
        row.Protocol = GetU8(bytes, 0);
        GetAddress(bytes, 8, row.Address);
        row.Port1 = GetU16(bytes, 12);
        row.Port2 = GetU16(bytes, 14);
        // Used is not stored but derived here: a row counts only when both ports are set, so 80
        // and 0 give 0.
        row.Used = row.Port1 != 0 && row.Port2 != 0 ? 1 : 0;
    }
}

std::uint16_t EncodeAlarmBox(EncodeContext& context) {
    const AlarmBoxBlock& box = context.Image.AlarmBoxBlock;
    std::array<std::uint8_t, AlarmBoxRecordSize> record{};
    for (std::size_t j = 0; j < AlarmBoxPairCount; ++j) {
        // Addresses and masks lie in two separate runs rather than side by side. Pair 2 has its
        // address at byte 8 and its mask at 48, so the first run must end before byte 40.
        PutAddress(record, 4 * j, box.Pair[j].Address);
        PutAddress(record, AlarmBoxMasksOffset + 4 * j, box.Pair[j].Mask);
    }
    return context.Records.AppendRecord(record);
}

void DecodeAlarmBox(DecodeContext& context, std::uint16_t offset) {
    const auto record = context.Records.Record(offset, AlarmBoxRecordSize);
    if (record.empty()) {
        return;
    }
    AlarmBoxBlock& box = context.Image.AlarmBoxBlock;
    for (std::size_t j = 0; j < AlarmBoxPairCount; ++j) {
        // Reads the two runs with the same index, which joins each address with its mask again.
        GetAddress(record, 4 * j, box.Pair[j].Address);
        GetAddress(record, AlarmBoxMasksOffset + 4 * j, box.Pair[j].Mask);
    }
}
