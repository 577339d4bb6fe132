/*
 * Reads configuration files of format 4.30, and of 4.25 under other FormatRules, by moving their
 * bytes into the current layout and running the current decoders over the result. DecodeKnownType
 * picks the layout by configuration type, relocates the base block and lets Import430 make two
 * passes. TranslateRecords first rewrites records and redirects base-block slots to the copies;
 * Decode then reads header, path blocks, targets and boards. The order is fixed, since the
 * decoders follow the redirected slots. At the end the KeepDefault tables put defaults into fields
 * the format lacks, and a few fields are set directly from the file.
 */
#include "codec/Dynaspfktv430.h"

#include "codec/BaseBlockFields.h"
#include "codec/BoardRecords.h"
#include "codec/ByteOrder.h"
#include "codec/HeaderRecords.h"
#include "codec/IpBlock.h"
#include "codec/LineRecords.h"
#include "codec/MessageRecords.h"
#include "codec/OptionText.h"
#include "codec/PathBlocks.h"
#include "codec/PortRecords.h"
#include "codec/SmsFormats.h"
#include "codec/TargetRecords.h"
#include "codec/TimeCoding.h"
#include "model/BoardCapacity.h"
#include "model/FieldText.h"
#include "model/ImageDefaults.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>

// Every table below gives the 4.30 layout as moves into the current one: {current offset, 4.30 offset,
// size, mask}. Where a rule is not a move, the code says which rule it is.

namespace {

constexpr std::size_t ReadLimit430 = 35000;
// Under rules that size names by version, files below this version have name entries of 21 bytes,
// and files from it on have 50.
constexpr std::uint16_t Names50Version = 0x0405;
constexpr std::uint16_t EventExtrasVersion = 0x0425; // byte 0 bit 7 and the word at 22 only above it
constexpr std::size_t FileNameTableGap = 2;            // the name table lies at L + 2

// --- Layout of the configuration types (4.25 adds type 8) --------------------

constexpr std::array<OldTypeLayout, 9> TypeLayouts{{
    {{{{TypeBlock::Isdn, 1400, 404}, {TypeBlock::X31, 1804, 48}}}, 2, 1852},
    {{{{TypeBlock::Isdn, 1400, 404}, {TypeBlock::Gsm, 1804, 256}}}, 2, 2060},
    {{{{TypeBlock::Isdn, 1400, 404}, {TypeBlock::Ip, 1804, 340}}}, 2, 2144},
    {{{{TypeBlock::Gsm, 1740, 256}, {TypeBlock::Ip, 1400, 340}}}, 2, 1996},
    {{{{TypeBlock::Pstn, 1400, 488}, {TypeBlock::Gsm, 1888, 256}}}, 2, 2144},
    {{{{TypeBlock::Pstn, 1400, 488}, {TypeBlock::Ip, 1888, 340}}}, 2, 2228},
    {{{{TypeBlock::Pstn, 1400, 488}, {}}}, 1, 1888},
    {{{{TypeBlock::Gprs, 1740, 188}, {TypeBlock::Ip, 1400, 340}}}, 2, 1928},
    {{{{TypeBlock::Isdn, 1400, 404}, {TypeBlock::Gprs, 1804, 188}}}, 2, 1992},
}};

// --- Base block -------------------------------------------------------------------------------------

constexpr FieldMove BaseMoves[] = {
    {5, 5, 1},            // ConfigType
    {8, 8, 8},            // pool-2 offsets of OptionText, SystemName, TransferUserText; version word
    {20, 20, 1},          // ConfigSubType
    {24, 22, 1, 0x0E},    // VariantBits (read from 4.09 on, as in the current format)
    {26, 1286, 1},        // VdsCode
    {48, 44, 80},         // the ten password entries
    {128, 136, 2},        // SystemRecord
    {130, 126, 3},        // the three announcement indexes
    {136, 132, 2},        // SmsFormatRecord
    {138, 124, 2},        // SmsDeviceText
    {172, 172, 14},       // SumDelayWay1 .. ZielRNrTestValue
    {196, 188, 1},        // SumWeg1 .. Sabo
    {197, 189, 1, 0x81},  // ZielRNrTest, SumRuheLiSt
    {200, 192, 4},        // QuittPortFkt, PQuittSchaltz, PQuittRuhe, ZeitBisStoe
    {204, 196, 1, 0x03},  // SpgStoer, two bits wide
    {224, 216, 1},        // Trennen flags
    {225, 217, 1, 0x01},  // TrennenS_Voice
    {226, 218, 1},        // RemoteTime
    {228, 220, 1},        // WLokal .. ExtLed, VdsInvrs
    {229, 221, 1},        // COM2 (COM3)
    {230, 222, 1},        // AlertIndTime
    {232, 224, 1, 0x07},  // WaitQueue
    {234, 226, 1},        // COM3 (COM2)
    {235, 227, 1},        // COM4
    {296, 288, 2},        // VirtualLineList
    {300, 292, 320},      // board slots 0-15
    {620, 612, 1},        // PanelInterface, AbiStoeOff
    {700, 708, 16},       // NslTargetRecords
    {748, 756, 16},       // SmsTargetRecords
    {796, 804, 64},       // VoiceTargetRecords
    {892, 900, 32},       // RemoteAccessSlots
    {924, 932, 32},       // TrustCentreRecords
    {972, 980, 16},       // PppTargetRecords
    {1116, 1124, 24},     // system messages NSL, SMS, voice
    {1196, 1204, 24},     // routine calls NSL, SMS, voice
    {1276, 1284, 2},      // RoutineTwoWayCallRecord
};
// An offset in the file, not in the relocated base block: no entry of BaseMoves covers this byte,
// so Decode reads it from the file itself.
constexpr std::size_t NslMessageCodeByte = 1287; // into W48 of the four NSL system messages

// Base-block fields the format lacks (they keep the reader's defaults).
constexpr KeepDefault BaseKept[] = {
    [](ConfigImage& i, const ConfigImage& d) { i.SystemTypeWords.TimeStamp = d.SystemTypeWords.TimeStamp; },
    [](ConfigImage& i, const ConfigImage& d) {
        // No move fills the places of these fields in the current base block, so whatever a
        // decoder made of them is replaced by the default.
        i.SystemTypeWords.PasswordRetries = d.SystemTypeWords.PasswordRetries;
        i.SystemTypeWords.PasswordLockTime = d.SystemTypeWords.PasswordLockTime;
        i.SystemTypeWords.PanelVariant = d.SystemTypeWords.PanelVariant;
        i.SystemTypeWords.GmaVariant = d.SystemTypeWords.GmaVariant;
        i.SystemTypeWords.EvtZielPrioOff = d.SystemTypeWords.EvtZielPrioOff;
        i.SystemTypeWords.FctNslEvtAnwahlen = d.SystemTypeWords.FctNslEvtAnwahlen;
    },
    [](ConfigImage& i, const ConfigImage& d) {
        for (std::size_t p = 0; p < PasswordEntryCount; ++p) {
            // Only right 12 goes back to its default; the other rights stay as decoded from the 80
            // password bytes that BaseMoves carries over.
            i.PasswordTable[p].Right[12] = d.PasswordTable[p].Right[12];
        }
    },
    [](ConfigImage& i, const ConfigImage& d) {
        SystemSettings& s = i.SystemSettings;
        s.Lan2Value = d.SystemSettings.Lan2Value;
        s.KeyValue = d.SystemSettings.KeyValue;
        s.Lan2 = d.SystemSettings.Lan2;
        s.Key = d.SystemSettings.Key;
        s.RemRCFreig = d.SystemSettings.RemRCFreig;
        i.SystemWordsB.TrennenPPP = d.SystemWordsB.TrennenPPP;
    },
};

// --- Path blocks ------------------------------------------------------------------------------------

constexpr FieldMove IsdnMoves[] = {{0, 0, 34}, {36, 36, 368}}; // the word at 34 is not read
constexpr FieldMove PstnMoves[] = {{0, 0, 488}};
// The four bytes at 2 move to the start of the block; nothing else of the old 48 bytes is carried
// over.
constexpr FieldMove X31Moves[] = {{0, 2, 4}};
// The remote-access entries, 192 bytes from 32 on, keep their place; only the fields before them
// move, such as the word at 2, which goes to 8.
constexpr FieldMove GsmMoves[] = {{8, 2, 2}, {1, 5, 1}, {2, 6, 1}, {4, 12, 4}, {32, 32, 192}};
constexpr FieldMove GprsMoves[] = {{10, 0, 2}, {1, 3, 1}, {2, 4, 1}, {4, 8, 4}, {8, 46, 2}};
// The entries at 116 move up to 80. Byte 44 gives only its low five bits, so 0xE3 arrives at
// offset 4 as 0x03.
constexpr FieldMove IpMoves[] = {
    {24, 0, 32}, {64, 40, 2}, {66, 42, 2}, {4, 44, 1, 0x1F}, {6, 46, 2},
    {72, 96, 2}, {76, 100, 2}, {80, 116, 192},
};

// How one path block is converted: Moves bring its old bytes into the current layout, then Decode,
// the decoder of the current format, reads the result.
struct BlockDelta {
    TypeBlock Block;
    std::span<const FieldMove> Moves;
    TypeBlockDecoder Decode;
};

constexpr std::array<BlockDelta, 6> BlockDeltas{{
    {TypeBlock::Isdn, IsdnMoves, DecodeIsdnPath},
    {TypeBlock::Pstn, PstnMoves, DecodePstnPath},
    {TypeBlock::X31, X31Moves, DecodeX31Path},
    {TypeBlock::Gsm, GsmMoves, DecodeGsmPath},
    {TypeBlock::Gprs, GprsMoves, DecodeGprsPath},
    {TypeBlock::Ip, IpMoves, DecodeIpPath},
}};

// The search result is dereferenced at once, so each block kind used in TypeLayouts needs a row in
// BlockDeltas. The empty second block of type 6 is not looked up, because that row has a
// BlockCount of 1.
const BlockDelta& DeltaOf(TypeBlock block) {
    return *std::find_if(BlockDeltas.begin(), BlockDeltas.end(),
                         [block](const BlockDelta& delta) { return delta.Block == block; });
}

constexpr KeepDefault BlockKept[] = {
    [](ConfigImage& i, const ConfigImage& d) { i.IsdnPathBlock.TrblDelay = d.IsdnPathBlock.TrblDelay; },
    [](ConfigImage& i, const ConfigImage& d) { SetText(i.GsmPathBlock.AmtholGsm, TextOf(d.GsmPathBlock.AmtholGsm)); },
    [](ConfigImage& i, const ConfigImage& d) {
        // Only the IpPathBlock fields go back to defaults. The FireWall and Ping flags that
        // DecodeIpLan430 reads belong to IpLanBlock and stay as read.
        IpPathBlock& wan = i.IpPathBlock;
        wan.TcpFct = d.IpPathBlock.TcpFct;
        wan.LanModeWan = d.IpPathBlock.LanModeWan;
        wan.FireWall = d.IpPathBlock.FireWall;
        wan.Ping = d.IpPathBlock.Ping;
        wan.SourcePort = d.IpPathBlock.SourcePort;
        i.AlarmBoxBlock = d.AlarmBoxBlock;
    },
};

// Remote-access entries: a flag the current format takes only with a panel interface is always taken.
constexpr std::size_t IsdnEntriesAt = 52;
constexpr std::size_t IsdnEntrySize = 28;
constexpr std::size_t GsmEntriesAt = 32;
constexpr std::size_t GsmEntrySize = 24;
constexpr std::size_t PstnEntriesAt = 40;
constexpr std::size_t PstnEntrySize = 20;
// Offset in the old block. IpMoves carries these entries to 80, but DecodeBlockExtras works on the
// bytes before the move.
constexpr std::size_t IpEntriesAt = 116;
constexpr std::size_t IpEntrySize = 24;

// IpLanRecord of format 4.30.
constexpr std::size_t IpLanSlot430 = 56;
constexpr std::size_t IpLanRecordSize430 = 48;
// The word at 98 lies between two moves of IpMoves, {72, 96, 2} and {76, 100, 2}, and is carried
// by neither, so DecodeBlockExtras fetches it.
constexpr std::size_t IpGmaPortAt = 98;

// GPRS block: the two texts of PPP target 0.
constexpr std::size_t GprsPppText1At = 48;
// GprsMoves ends with the word at 46, so these two text offsets are read from the old block as
// well.
constexpr std::size_t GprsPppText2At = 50;

// --- Records ----------------------------------------------------------------------------------------

constexpr std::size_t SystemRecordSize = 32;
constexpr std::size_t SmsFormatRecordSize430 = 36;
constexpr std::size_t SmsFormatRecordSize = 68;
// Passed to DecodeSmsFormats as the number of classes, because the 32 bytes by which the record is
// widened to 68 hold nothing from the file.
constexpr std::size_t SmsFormatClasses430 = 9;
constexpr std::size_t SysMsgNslSize = 56;
constexpr std::size_t SysMsgTextsSize = 36;
constexpr std::size_t SysMsgEventSize = 72;
constexpr std::size_t RoutineTwoWaySize = 28;
constexpr std::size_t FaultScheduleSize430 = 72;
constexpr std::size_t FaultScheduleSize = 100;

// SysMsgEventRecord: the words that hold seconds; the current bit-15 minutes form does not exist.
constexpr std::array<std::size_t, 7> EventTimeWords{12, 14, 16, 18, 20, 22, 24};

// FaultScheduleRecord of format 4.30.
constexpr std::array<FieldMove, 16> FaultScheduleMoves{{
    {0, 0, 1, 0x13}, // options A, B, C
    {4, 2, 2},       // value 1
    {6, 36, 2},      // value 2
    {8, 4, 4},   {12, 8, 4},   {16, 56, 4}, // window 0: start, length 1, length 2
    {20, 12, 4}, {24, 16, 4},  {28, 60, 4},
    {32, 20, 4}, {36, 24, 4},  {40, 64, 4},
    {44, 28, 4}, {48, 32, 4},  {52, 68, 4},
    {72, 44, 12}, // targets
}};

// Port records: function byte 9 and the function-record word 10; byte 4 bit 5 is the
// feature bit the format lacks.
constexpr std::size_t PortRecordSize = 28;
constexpr std::size_t PortFlagsAt = 4;
constexpr std::size_t PortFunctionAt = 9;
constexpr std::size_t PortFunctionRecordAt = 10;

// For these functions the word at 10 is the offset of a function record. For other functions
// TranslatePorts sets the word to 0, so that it is not followed as an offset.
bool PortFunctionHasRecord430(std::uint8_t function) {
    return function == 0 || function == 3 || function == 4;
}

// Event `e` (its switch and its delay) of the system messages of the three channels.
void KeepEventDefault(ConfigImage& i, const ConfigImage& d, std::size_t e) {
    for (std::size_t m = 0; m < std::size(i.SysMsgNslTable); ++m) {
        i.SysMsgNslTable[m].EventEnabled[e] = d.SysMsgNslTable[m].EventEnabled[e];
        i.SysMsgNslTable[m].EventDelay[e] = d.SysMsgNslTable[m].EventDelay[e];
        i.SysMsgSmsTable[m].EventEnabled[e] = d.SysMsgSmsTable[m].EventEnabled[e];
        i.SysMsgSmsTable[m].EventDelay[e] = d.SysMsgSmsTable[m].EventDelay[e];
        i.SysMsgVoiceTable[m].EventEnabled[e] = d.SysMsgVoiceTable[m].EventEnabled[e];
        i.SysMsgVoiceTable[m].EventDelay[e] = d.SysMsgVoiceTable[m].EventDelay[e];
    }
}

constexpr KeepDefault RecordKept[] = {
    // SysMsgNslRecord: W10, W36 and W43-W52.
    [](ConfigImage& i, const ConfigImage& d) {
        // All message codes start again from the defaults here. Decode must therefore set code 5
        // and the codes that depend on the NSL targets after this table has run.
        for (std::size_t m = 0; m < std::size(i.SysMsgNslTable); ++m) {
            SysMsgNsl& message = i.SysMsgNslTable[m];
            message.BlockStatus = d.SysMsgNslTable[m].BlockStatus;
            message.LineNo[2] = d.SysMsgNslTable[m].LineNo[2];
            std::copy(std::begin(d.SysMsgNslTable[m].MessageCode), std::end(d.SysMsgNslTable[m].MessageCode),
                      std::begin(message.MessageCode));
        }
    },
    // SysMsgSmsRecord T8, SysMsgVoiceRecord T2.
    [](ConfigImage& i, const ConfigImage& d) {
        for (std::size_t m = 0; m < std::size(i.SysMsgSmsTable); ++m) {
            SetText(i.SysMsgSmsTable[m].EventText[8], TextOf(d.SysMsgSmsTable[m].EventText[8]));
            SetText(i.SysMsgVoiceTable[m].Announcement[2], TextOf(d.SysMsgVoiceTable[m].Announcement[2]));
        }
    },
    // SysMsgEventRecord: byte 1 bit 0 (W2) and the word at 24.
    [](ConfigImage& i, const ConfigImage& d) { KeepEventDefault(i, d, 2); },
    // RoutineScheduleRecord: W8, W10 and the weekdays; RoutineNslRecord: W6 and W27.
    [](ConfigImage& i, const ConfigImage& d) {
        // The three routine tables have entries of different types that share these field names,
        // hence a generic lambda instead of three copies of the code.
        const auto keep = [](auto& call, const auto& def) {
            call.LoA = def.LoA;
            call.AreaNumber = def.AreaNumber;
            std::copy(std::begin(def.Weekdays), std::end(def.Weekdays), std::begin(call.Weekdays));
        };
        for (std::size_t c = 0; c < std::size(i.RoutineNslTable); ++c) {
            keep(i.RoutineNslTable[c], d.RoutineNslTable[c]);
            keep(i.RoutineSmsTable[c], d.RoutineSmsTable[c]);
            keep(i.RoutineVoiceTable[c], d.RoutineVoiceTable[c]);
            i.RoutineNslTable[c].Feature0 = d.RoutineNslTable[c].Feature0;
            i.RoutineNslTable[c].TimeToPathFault = d.RoutineNslTable[c].TimeToPathFault;
        }
    },
    // FaultScheduleRecord: options D and E.
    [](ConfigImage& i, const ConfigImage& d) {
        i.RoutineTwoWayRecord.DeviceFlag6 = d.RoutineTwoWayRecord.DeviceFlag6;
        i.RoutineTwoWayRecord.LoA = d.RoutineTwoWayRecord.LoA;
    },
    // LineRecord FlagB and FlagD; PortRecord FeatureBit.
    [](ConfigImage& i, const ConfigImage& d) {
        for (std::size_t l = 0; l < LineCount; ++l) {
            i.LineTable[l].FlagB = d.LineTable[l].FlagB;
            i.LineTable[l].FlagD = d.LineTable[l].FlagD;
        }
        for (std::size_t p = 0; p < PortCount; ++p) {
            // TranslatePorts has cleared the bit in the record, so the decoded value says nothing
            // about the file; the default takes its place.
            i.PortTable[p].FeatureBit = d.PortTable[p].FeatureBit;
        }
    },
};

// Kept by files up to 4.25: SysMsgEventRecord byte 0 bit 7 (W6) and the word at 22.
constexpr KeepDefault EventExtrasKept[] = {
    [](ConfigImage& i, const ConfigImage& d) { KeepEventDefault(i, d, 6); },
};

// Kept for every configuration type but 1 and 4: RoutineScheduleRecord W7.
constexpr KeepDefault AlternatingKept[] = {
    [](ConfigImage& i, const ConfigImage& d) {
        for (std::size_t c = 0; c < std::size(i.RoutineNslTable); ++c) {
            i.RoutineNslTable[c].Alternating = d.RoutineNslTable[c].Alternating;
            i.RoutineSmsTable[c].Alternating = d.RoutineSmsTable[c].Alternating;
            i.RoutineVoiceTable[c].Alternating = d.RoutineVoiceTable[c].Alternating;
        }
    },
};

// Offsets stand in consecutive 16-bit words: Slot(34, 2) is 38.
std::size_t Slot(std::size_t first, std::size_t i) {
    return first + 2 * i;
}

std::int32_t BitAt(std::uint8_t byte, unsigned bit) {
    return static_cast<std::int32_t>((byte >> bit) & 1U);
}

// The mask applies after the shift, so it is written for the lowest bits: BitsOf(0x25, 1, 7)
// shifts to 0x12 and gives 2.
std::int32_t BitsOf(std::uint8_t byte, unsigned shift, unsigned mask) {
    return static_cast<std::int32_t>((byte >> shift) & mask);
}

// --- The decoding of one file -----------------------------------------------------------------------

class Import430 {
public:
    // Rules, image and base are held by reference and the file as a view, so they must outlive
    // this object; DecodeKnownType keeps image and base as locals for that time. The configuration
    // type must already have passed KnowsType, because it indexes TypeLayouts.
    Import430(const DynaSpFktV430::FormatRules& rules, std::span<const std::uint8_t> file,
              std::uint16_t version, int configType, ImportImage& image, BaseBlock& base)
        : rules_(rules), file_(file), version_(version), type_(configType), image_(image), base_(base) {}

    // Translations into the current layout, before any decoder reads the area.
    void TranslateRecords();
    void Decode(DecodeContext& context, const ConfigImage& defaults);

private:
    void TranslateSmsFormats();
    void TranslateSystemMessages();
    std::uint16_t TranslateEvent(std::uint16_t offset);
    void TranslateRoutineTwoWay();
    void TranslatePorts();

    void DecodeHeader(DecodeContext& context);
    void DecodeBlocks(DecodeContext& context);
    void DecodeBlockExtras(DecodeContext& context, const OldBlock& block, std::span<const std::uint8_t> bytes);
    void DecodeIpLan430(DecodeContext& context, std::uint16_t offset);
    void DecodeNslTargets430(DecodeContext& context);
    void DecodeNslTarget430(DecodeContext& context, std::size_t i, std::uint16_t slot);
    void DecodePppTarget430(DecodeContext& context, std::size_t i, std::uint16_t slot);
    void DecodeBoards430(DecodeContext& context);

    const DynaSpFktV430::FormatRules& rules_;
    std::span<const std::uint8_t> file_;
    // The version of the file itself, also under rules that do not keep it for the reader; Decode
    // compares it with EventExtrasVersion.
    std::uint16_t version_;
    int type_;
    ImportImage& image_;
    BaseBlock& base_;
    std::map<std::uint16_t, std::uint16_t> ports_; // old port-record offset -> translated record
    // Set as soon as one NSL slot is not 0, even if its record cannot be read.
    bool nslTargetRead_ = false;
};

// The first three steps redirect base-block slots to new records. TranslatePorts leaves the board
// records as they are and fills ports_ instead, which DecodeBoards430 uses to find the translated
// copy.
void Import430::TranslateRecords() {
    TranslateSmsFormats();
    TranslateSystemMessages();
    TranslateRoutineTwoWay();
    TranslatePorts();
}

void Import430::TranslateSmsFormats() {
    // The record is widened from 36 to 68 bytes with its old content at the front, and the slot
    // then names the copy. Without this the current decoder would find a record shorter than the
    // one it expects.
    base_.PutU16(SmsFormatSlot, image_.RelocateRecord(base_.U16(SmsFormatSlot), SmsFormatRecordSize430,
                                                      SmsFormatRecordSize,
                                                      std::array{FieldMove{0, 0, SmsFormatRecordSize430}}));
}

// Works on a copy and returns its offset, or 0 if the old record cannot be read. If two messages
// share one event record, each gets its own copy made from the unchanged original, so the times
// are not divided twice.
std::uint16_t Import430::TranslateEvent(std::uint16_t offset) {
    const auto old = image_.OldRecord(offset, SysMsgEventSize);
    if (old.empty()) {
        return 0;
    }
    std::vector<std::uint8_t> record(old.begin(), old.end());
    for (const std::size_t word : EventTimeWords) {
        // Seconds, divided by 60 whatever the value; written in the current coding of minutes.
        const std::int32_t minutes = GetU16(record, word) / 60;
        // The integer division drops the remainder: 3600 seconds become 60 minutes, 119 become 1
        // and 59 become 0. The words must be rewritten because the current decoder would take the
        // plain seconds for its own coding.
        PutU16(record, word, EncodeEventMinutes(minutes, 0));
    }
    return image_.AddRecord(record);
}

void Import430::TranslateSystemMessages() {
    for (const auto& [slot, size] :
         {std::pair{SysMsgNslSlot, SysMsgNslSize}, {SysMsgSmsSlot, SysMsgTextsSize}, {SysMsgVoiceSlot, SysMsgTextsSize}}) {
        // Four slots for each of three channels make twelve words, the 24 bytes that BaseMoves
        // carries to 1116.
        for (std::size_t i = 0; i < 4; ++i) {
            const auto old = image_.OldRecord(base_.U16(Slot(slot, i)), size);
            if (old.empty()) {
                continue;
            }
            std::vector<std::uint8_t> record(old.begin(), old.end());
            // Word 0 of a message record is the offset of its event record. It must be replaced
            // before AddRecord takes the bytes, or the message would still lead to the times in
            // seconds.
            PutU16(record, 0, TranslateEvent(GetU16(record, 0)));
            base_.PutU16(Slot(slot, i), image_.AddRecord(record));
        }
    }
}

void Import430::TranslateRoutineTwoWay() {
    const auto old = image_.OldRecord(base_.U16(RoutineTwoWaySlot), RoutineTwoWaySize);
    if (old.empty()) {
        return;
    }
    std::vector<std::uint8_t> record(old.begin(), old.end());
    // Word 0 leads to the fault schedule, which grows from 72 to 100 bytes. The old record keeps
    // the second lengths of the windows together from 56 on; the moves put each one behind its own
    // window, so 56 goes to 16 and 60 to 28.
    PutU16(record, 0,
           image_.RelocateRecord(GetU16(record, 0), FaultScheduleSize430, FaultScheduleSize, FaultScheduleMoves));
    base_.PutU16(RoutineTwoWaySlot, image_.AddRecord(record));
}

// Board record of each type nibble in format 4.30: the lists of line and port record offsets.
struct BoardLists430 {
    int Type;
    std::size_t Lines;
    std::size_t Ports;
};

// Each row gives type, lines and ports. The line offsets come first in the board record, then the
// port offsets, one word each: type 2 has its lines in bytes 0 to 31 and its ports in bytes 32 to
// 51.
constexpr std::array<BoardLists430, 6> BoardLists{{
    {1, 8, 2}, {2, 16, 10}, {3, 2, 3}, {4, 8, 2}, {5, 255, 128}, {7, 16, 0},
}};
constexpr int PanelUnit430 = 7;
// The option byte directly follows the 16 line words of type 7, so a record of that type must have
// at least 33 bytes.
constexpr std::size_t PanelOptionAt430 = 32;
// Bytes above this have a type nibble of 9 to 15, and their slot is passed over like an empty one.
constexpr std::uint8_t LastSlotByte430 = 0x8F;

// Type 8 shares the row of type 4. Types 0 and 6 have no row and give null, which callers must
// test.
const BoardLists430* ListsOf(int type) {
    for (const BoardLists430& lists : BoardLists) {
        if (lists.Type == type || (type == 8 && lists.Type == 4)) {
            return &lists;
        }
    }
    return nullptr;
}

// Within a slot, byte 0 is the address, byte 1 holds the type in its high nibble and the option in
// bit 0, and the word at 2 is the offset of the board record.
std::size_t SlotAt(std::size_t slot) {
    return BoardSlotsAt + BoardSlotSize * slot;
}

// Adds a translated copy of the port records the boards refer to and notes it in ports_ under the
// old offset. It passes the same slots over as DecodeBoards430 does for their type byte, and also
// boards whose type has no ports.
void Import430::TranslatePorts() {
    for (std::size_t k = 0; k < BoardSlotCount; ++k) {
        const std::uint8_t typeByte = base_.U8(SlotAt(k) + 1);
        const BoardLists430* lists = typeByte > LastSlotByte430 ? nullptr : ListsOf(typeByte >> 4);
        if (lists == nullptr || lists->Ports == 0) {
            continue;
        }
        const std::size_t bytes = 2 * (lists->Lines + lists->Ports);
        const auto board = image_.OldRecord(base_.U16(SlotAt(k) + 2), bytes);
        if (board.empty()) {
            continue;
        }
        // A copy of the board record, so that the loop does not depend on the view while AddRecord
        // adds to the image.
        const std::vector<std::uint8_t> copy(board.begin(), board.end());
        for (std::size_t p = 0; p < lists->Ports; ++p) {
            const std::uint16_t offset = GetU16(copy, 2 * (lists->Lines + p));
            const auto old = image_.OldRecord(offset, PortRecordSize);
            // A port record named more than once is translated once, and later references find the
            // same copy.
            if (old.empty() || ports_.contains(offset)) {
                continue;
            }
            std::vector<std::uint8_t> record(old.begin(), old.end());
            // Clears bit 5, which means nothing in this format but would be read as the feature
            // bit: 0x3F becomes 0x1F.
            record[PortFlagsAt] &= static_cast<std::uint8_t>(~0x20U);
            if (!PortFunctionHasRecord430(record[PortFunctionAt])) {
                PutU16(record, PortFunctionRecordAt, 0);
            }
            ports_[offset] = image_.AddRecord(record);
        }
    }
}

// Works in three stages whose order matters: the decoders fill the image, the KeepDefault tables
// then overwrite what they could not know, and the last stage sets fields that the tables would
// otherwise wipe out. TranslateRecords must have run before.
void Import430::Decode(DecodeContext& context, const ConfigImage& defaults) {
    DecodeHeader(context);
    DecodeBlocks(context);
    DecodeNslTargets430(context);
    DecodeSmsTargets(context);
    DecodeVoiceTargets(context);
    // This comes after DecodeBlocks, so a readable directory record for target 0 replaces the
    // name, mode and texts that the GPRS block gave it. Without a directory, target 0 keeps those.
    if (rules_.ReadsPppDirectory) {
        for (std::size_t i = 0; i < PppTargetCount; ++i) {
            DecodePppTarget430(context, i, base_.U16(Slot(PppTargetSlot, i)));
        }
    }
    DecodeBoards430(context);

    ConfigImage& image = context.Image;
    KeepDefaults(image, defaults, BaseKept);
    KeepDefaults(image, defaults, BlockKept);
    KeepDefaults(image, defaults, RecordKept);
    // The limit is included: a file of version 0x0425 gets the defaults, one of 0x0426 keeps what
    // was decoded.
    if (version_ <= EventExtrasVersion) {
        KeepDefaults(image, defaults, EventExtrasKept);
    }
    // In TypeLayouts, 1 and 4 are the types that pair ISDN or PSTN with GSM.
    if (type_ != 1 && type_ != 4) {
        KeepDefaults(image, defaults, AlternatingKept);
    }
    // The table of the rule set comes after the common ones. It is empty for 4.30 and holds
    // Kept425 for 4.25.
    KeepDefaults(image, defaults, rules_.Kept);

    // Fields the importer fills otherwise.
    const std::uint8_t w48 = GetU8(file_, NslMessageCodeByte);
    // One byte serves all NSL messages. It is written here because RecordKept has just reset the
    // whole code array.
    for (SysMsgNsl& message : image.SysMsgNslTable) {
        message.MessageCode[5] = w48;
    }
    // With no NSL slot in use the step is left out, and these codes stay at the defaults from
    // RecordKept.
    if (nslTargetRead_) {
        // W43 and W44, set each time an NSL target record is decoded.
        SetNslMessageCodes(image, context.Options);
    }
    if (!rules_.ReadsVariantBits) {
        // Without stored bits the value follows from the settings: 0 in special mode, otherwise 1.
        image.SystemTypeWords.VariantBits = context.Settings.SpecialMode ? 0 : 1;
    }
    const auto leadTime = [](const auto& calls) {
        return std::any_of(std::begin(calls), std::end(calls), [](const auto& call) { return call.LeadTime != 0; });
    };
    // One routine call with a lead time other than 0, in any of the three channels, is enough to
    // set the feature bit.
    if (leadTime(image.RoutineNslTable) || leadTime(image.RoutineSmsTable) || leadTime(image.RoutineVoiceTable)) {
        context.Options.FeatureBits |= 0x02;
    }
}

void Import430::DecodeHeader(DecodeContext& context) {
    ConfigImage& image = context.Image;
    DecodeHeaderTexts(context);
    // Needs the option text that DecodeHeaderTexts has just read; the test of the feature bits
    // below uses its result.
    ParseOptionText(image.OptionText, context.Version, context.Options);
    // The enable flags get their defaults before the steps below run, so that these can still
    // replace them with values from the file.
    if ((context.Options.FeatureBits & 0x01) != 0) {
        SetEnableFlagDefaults(image);
    }
    DecodeIdentity(context);
    DecodePasswords(context);
    DecodeChannelTexts(context);
    const std::uint16_t systemRecord = context.Base.U16(SystemRecordSlot);
    DecodeSystemRecord(context, systemRecord);
    // Reads the 32-bit value at 12 after DecodeSystemRecord, so this value is the one that stays.
    // If the record cannot be read, the field is not touched.
    if (const auto record = context.Records.Record(systemRecord, SystemRecordSize); !record.empty()) {
        image.SystemSettings.UseGsm = static_cast<std::int32_t>(GetU32(record, 12));
    }
    DecodeSystemBits(context);
    if (context.Options.DeviceFamily == 3) {
        // COM2 and COM3 are exchanged for family 2 only (the current format: 2 and 3).
        SystemSettings& s = image.SystemSettings;
        // A second exchange cancels the first one, so family 3 ends with the two ports in the
        // order in which they are stored.
        std::swap(s.Com2Baud, s.Com3Baud);
        std::swap(s.Com2Function, s.Com3Function);
    }
    DecodeSystemMessages(context);
    DecodeRoutineCalls(context);
    DecodeRoutineTwoWay(context);
    DecodeVirtualLines(context);
    // The slot already names the record widened by TranslateSmsFormats.
    DecodeSmsFormats(context, context.Base.U16(SmsFormatSlot), SmsFormatClasses430);
}

// Takes each block of the configuration type from the file, moves it into a buffer of the current
// block size and gives that to the current decoder. Type 0, for example, reads 404 bytes at 1400
// as ISDN and 48 bytes at 1804 as X31.
void Import430::DecodeBlocks(DecodeContext& context) {
    const OldTypeLayout& layout = TypeLayouts[static_cast<std::size_t>(type_)];
    for (std::size_t b = 0; b < layout.BlockCount; ++b) {
        const OldBlock& block = layout.Blocks[b];
        const BlockDelta& delta = DeltaOf(block.Block);
        const auto old = file_.subspan(block.At, block.Size);
        const std::vector<std::uint8_t> current = Relocated(old, ConfigFile::BlockSize(block.Block), delta.Moves);
        delta.Decode(context, current);
        // Gets the old bytes, because the fields it reads are either not moved or follow another
        // rule. It runs after the decoder so that its values replace the decoder's.
        DecodeBlockExtras(context, block, old);
    }
}

void Import430::DecodeBlockExtras(DecodeContext& context, const OldBlock& block,
                                  std::span<const std::uint8_t> bytes) {
    ConfigImage& image = context.Image;
    switch (block.Block) {
    case TypeBlock::Isdn:
        for (std::size_t e = 0; e < RemoteAccessEntryCount; ++e) {
            // Entry 1 lies at 52 + 28 = 80, counted from the start of the old block.
            const auto entry = bytes.subspan(IsdnEntriesAt + IsdnEntrySize * e, IsdnEntrySize);
            IsdnRemoteEntry& remote = image.IsdnRemoteTable[e];
            remote.FlagD = BitAt(entry[8], 4);
            // Under the rules of 4.25 both values are put back to their defaults by Kept425.
            remote.Value1 = entry[12];
            remote.Value2 = entry[13];
        }
        break;
    case TypeBlock::Pstn:
        for (std::size_t e = 0; e < RemoteAccessEntryCount; ++e) {
            image.PstnRemoteTable[e].FlagD = BitAt(bytes[PstnEntriesAt + PstnEntrySize * e + 2], 3);
        }
        break;
    case TypeBlock::Gsm:
        for (std::size_t e = 0; e < RemoteAccessEntryCount; ++e) {
            image.GsmRemoteTable[e].FlagD = BitAt(bytes[GsmEntriesAt + GsmEntrySize * e + 2], 3);
        }
        break;
    case TypeBlock::Ip:
        for (std::size_t e = 0; e < RemoteAccessEntryCount; ++e) {
            image.IpRemoteTable[e].FlagB = BitAt(bytes[IpEntriesAt + IpEntrySize * e + 4], 1);
        }
        image.IpPathBlock.TcpGmaRPort = GetU16(bytes, IpGmaPortAt);
        // Where the format has no such flag the function counts as active.
        if (!rules_.ReadsIpFlag0) {
            image.IpPathBlock.TcpFctActive = 1;
        }
        if (rules_.ReadsIpLanRecord) {
            DecodeIpLan430(context, GetU16(bytes, IpLanSlot430));
        }
        break;
    case TypeBlock::Gprs: {
        // The GPRS block describes a single connection, which becomes PPP target 0 with a fixed
        // name. The offset of the first text decides the mode: 0 gives mode 0 and leaves both
        // texts alone, any other value gives mode 1 and reads them.
        PppTargetEntry& target = image.PppTargetTable[0];
        SetText(target.Name, "Ziel1");
        target.Option0 = 1;
        const std::uint16_t text1 = GetU16(bytes, GprsPppText1At);
        if (text1 != 0) {
            target.PairSelect = 0;
            target.Mode = 1;
            SetText(target.Text1, context.Records.String2(text1));
            SetText(target.Text2, context.Records.String2(GetU16(bytes, GprsPppText2At)));
        } else {
            target.Mode = 0;
        }
        break;
    }
    default:
        break;
    }
}

// Address and mask are the first eight bytes, and the low three bits of byte 24 are the flags. If
// the record cannot be read, the LAN block stays as it was.
void Import430::DecodeIpLan430(DecodeContext& context, std::uint16_t offset) {
    const auto record = context.Records.Record(offset, IpLanRecordSize430);
    if (record.empty()) {
        return;
    }
    IpLanBlock& lan = context.Image.IpLanBlock;
    std::copy_n(record.begin(), 4, lan.LanAddress);
    std::copy_n(record.begin() + 4, 4, lan.LanMask);
    lan.TcpActiv = BitAt(record[24], 0);
    lan.FireWall = BitAt(record[24], 1);
    lan.Ping = BitAt(record[24], 2);
    lan.Mode1Value = record[44];
}

// --- NSL targets of format 4.30 -----------------------------------------------------------------------

constexpr std::size_t NslTargetSize430 = 120;
constexpr std::size_t NslTrustCentreRefSize = 30;
constexpr std::size_t NslTrustCentreSize = 32;
constexpr std::size_t NslTransferSize = 20;
constexpr std::size_t NslTimingSize = 24;
constexpr int KindPackedIdentifiers = 1;
constexpr int KindIp = 4;

// The IP path rules of format 4.30 by configuration type (P = path bit, K = kind nibble, V = variant).
struct NslPathRule {
    // Lets kind 4 with variant 0 become kind 0, provided that ResetPathBit also fits the target.
    bool ResetsKind;
    int ResetPathBit; // -1: whatever the path bit
    int IpPathBit;    // -1: never an IP path
    bool AvailabilityOnPath1;
};

// Type 7 resets the kind on either path but reads IP data on path 0 only, and path 1 clears the
// availability. Type 8 has no IP path at all. Types 2 and 5 use path 1 for both rules, type 3 uses
// path 0.
NslPathRule PathRuleOf(int configType) {
    switch (configType) {
    case 2:
    case 5:
        return {true, 1, 1, false};
    case 3:
        return {true, 0, 0, false};
    case 7:
        return {true, -1, 0, true};
    case 8: // format 4.25
        return {true, -1, -1, true};
    default:
        return {false, -1, -1, false};
    }
}

// Makes two passes: the first decodes the targets, the second converts the substitute targets.
// They cannot be merged, because the count may need names of targets that come later in the table.
void Import430::DecodeNslTargets430(DecodeContext& context) {
    ConfigImage& image = context.Image;
    bool any = false;
    for (std::size_t i = 0; i < NslTargetCount; ++i) {
        const std::uint16_t slot = base_.U16(Slot(NslTargetSlot, i));
        if (slot != 0) {
            DecodeNslTarget430(context, i, slot);
            any = true;
        }
    }
    nslTargetRead_ = any;
    const int subType = image.SystemTypeWords.ConfigSubType;
    if (type_ != 7 && type_ != 8 && subType != 3) {
        return;
    }
    // The stored substitute target counts the named targets before it, not counting the target itself.
    for (std::size_t j = 0; j < NslTargetCount; ++j) {
        NslTargetEntry& target = image.NslTargetTable[j];
        if (target.LinkMode != 2) {
            continue;
        }
        int count = 0;
        for (std::size_t k = 0; k < NslTargetCount; ++k) {
            // Unnamed targets are skipped before the comparison, so a reference to one, or to the
            // target itself, keeps its value. With 0, 2, 3 and 4 named and target 0 pointing to 3,
            // only target 2 is counted and the result is 1.
            if (k == j || TextOf(image.NslTargetTable[k].Name).empty()) {
                continue;
            }
            if (static_cast<std::int32_t>(k) == target.SubstituteTarget) {
                target.SubstituteTarget = count;
                break;
            }
            ++count;
        }
    }
}

void Import430::DecodeNslTarget430(DecodeContext& context, std::size_t i, std::uint16_t slot) {
    const auto record = context.Records.Record(slot, NslTargetSize430);
    if (record.empty()) {
        return;
    }
    NslTargetEntry& target = context.Image.NslTargetTable[i];
    // Byte 28 packs three fields. 0x25 gives path bit 1, link mode 2 from bits 1 to 3 and link
    // variant 1 from bits 5 to 7; bit 4 is not used here.
    const int pathBit = BitAt(record[28], 0);
    target.PathSelect = pathBit;
    target.LinkMode = BitsOf(record[28], 1, 7);
    target.LinkVariant = BitsOf(record[28], 5, 7);
    target.TargetKind = BitsOf(record[29], 0, 0x0F);
    SetText(target.Name, context.Records.String2(GetU16(record, 0)));
    for (std::size_t n = 0; n < CallNumberCount; ++n) {
        SetText(target.CallNumber[n], context.Records.String1(GetU16(record, Slot(4, n))));
    }
    DecodeNslIdentifiers(record, target, 100, 102, 104);
    // Kind 1 ends here with name, call numbers and identifiers; the fields below are not read for
    // it.
    if (target.TargetKind == KindPackedIdentifiers) {
        return;
    }
    target.KindValue = GetU16(record, 116);

    const NslPathRule rule = PathRuleOf(type_);
    // Uses the kind as stored, so it must come after the test for kind 1. For type 2, kind 4 with
    // variant 0 becomes 0 on path 1 and stays 4 on path 0.
    if (rule.ResetsKind && target.TargetKind == KindIp && target.LinkVariant == 0 &&
        (rule.ResetPathBit < 0 || rule.ResetPathBit == pathBit)) {
        target.TargetKind = 0;
    }
    if (rule.AvailabilityOnPath1 && pathBit == 1) {
        target.Availability = 0;
    }
    // Everything below is read for IP paths only: trust centres, transfer values, link values and
    // timing. Other targets keep what these fields held before.
    if (rule.IpPathBit < 0 || rule.IpPathBit != pathBit) {
        return;
    }
    for (std::size_t n = 0; n < CallNumberCount; ++n) {
        const auto reference = context.Records.Record(GetU16(record, Slot(34, n)), NslTrustCentreRefSize);
        // Byte 12 of the reference selects the trust centre. The range test must come before the
        // byte is used to find a base-block slot.
        if (reference.empty() || reference[12] >= TrustCentreCount) {
            continue;
        }
        const auto centre =
            context.Records.Record(base_.U16(Slot(TrustCentreSlot, reference[12])), NslTrustCentreSize);
        if (centre.empty()) {
            continue;
        }
        TrustCentreEntry& entry = target.TrustCentre[n];
        SetText(entry.TcId, context.Records.String1(GetU16(centre, 2)));
        entry.TcValue1 = GetU16(centre, 8);
        entry.TcValue2 = GetU16(centre, 10);
    }
    if (const auto transfer = context.Records.Record(GetU16(record, 32), NslTransferSize); !transfer.empty()) {
        target.TransferValue1 = GetU16(transfer, 0);
        target.TransferValue2 = GetU16(transfer, 2);
    }
    // The link mode decides how the bytes from 68 on are read: two words in mode 1, two single
    // bytes and a word in mode 2. The retry time is at 72 in both, and other modes read none of
    // it.
    if (target.LinkMode == 1) {
        target.IpTiming1 = GetU16(record, 68);
        target.IpTiming2 = GetU16(record, 70);
        target.IpRetryMinutes = GetU16(record, 72);
    } else if (target.LinkMode == 2) {
        // Still the stored number; DecodeNslTargets430 converts it once all targets are known, if
        // the type or sub-type asks for it.
        target.SubstituteTarget = record[68];
        target.IpTiming4 = record[69];
        target.IpTiming3 = GetU16(record, 70);
        target.IpRetryMinutes = GetU16(record, 72);
    }
    if (const auto timing = context.Records.Record(GetU16(record, 2), NslTimingSize); !timing.empty()) {
        // Seconds become whole minutes: 150 gives 2.
        target.TimingMinutes = GetU16(timing, 0) / 60;
        target.TimingValue = GetU16(timing, 2);
        target.TimingByte1 = timing[4];
        target.TimingByte2 = timing[5];
    }
}

// --- PPP targets of format 4.30 -----------------------------------------------------------------------

constexpr std::size_t PppTargetSize430 = 60;

void Import430::DecodePppTarget430(DecodeContext& context, std::size_t i, std::uint16_t slot) {
    const auto record = context.Records.Record(slot, PppTargetSize430);
    if (record.empty()) {
        return;
    }
    PppTargetEntry& target = context.Image.PppTargetTable[i];
    SetText(target.Name, context.Records.String2(GetU16(record, 0)));
    target.Option0 = 0;
    target.PairSelect = BitAt(record[3], 1);
    target.Value1 = GetU16(record, 36);
    target.Value2 = GetU16(record, 38);
    // The record holds two pairs of texts and two modes, and one bit selects between them. With
    // byte 2 at 0x21 the second pair has mode 2 and its texts at 8 and 10; the first has mode 1
    // and its texts at 4 and 6.
    const bool second = target.PairSelect != 0;
    target.Mode = BitsOf(record[2], second ? 4 : 0, 0x0F);
    SetText(target.Text1, context.Records.String2(GetU16(record, second ? 8 : 4)));
    SetText(target.Text2, context.Records.String2(GetU16(record, second ? 10 : 6)));
    std::copy_n(record.begin() + 12, 4, target.Address1);
    std::copy_n(record.begin() + 16, 4, target.Address2);
    SetText(target.Login1, context.Records.String1(GetU16(record, 56)));
    SetText(target.Login2, context.Records.String1(GetU16(record, 58)));
}

// --- Board slots of format 4.30 -----------------------------------------------------------------------

void Import430::DecodeBoards430(DecodeContext& context) {
    ConfigImage& image = context.Image;
    const bool lineFunction = context.Options.LineFunctionOption != 0;
    FirstPortTable firstPorts{};
    std::array<int, BoardSlotCount> firstLines{};
    int nextLine = 0;
    int nextPort = 0;
    for (std::size_t k = 0; k < BoardSlotCount; ++k) {
        const std::uint8_t typeByte = base_.U8(SlotAt(k) + 1);
        if (base_.U16(SlotAt(k) + 2) == 0 || typeByte > LastSlotByte430) {
            continue;
        }
        firstLines[k] = nextLine;
        firstPorts[k] = nextPort;
        // The count depends on the type in the slot, not on the record. A board whose record
        // cannot be read still takes up its numbers, and the boards after it do not shift.
        nextLine += BoardCount(BoardLineCounts(lineFunction), typeByte >> 4);
        nextPort += BoardCount(BoardPortCounts(lineFunction), typeByte >> 4);
    }
    static constexpr int PanelLineOffsets[] = {0, 8, 16, 64};
    const int panelInterface = image.SystemFlagsTail.PanelInterface;
    // Values outside 1 to 3 give no offset. Interface 2, for example, moves the lines of type 1
    // boards up by 16.
    const int panelOffset = panelInterface >= 1 && panelInterface <= 3 ? PanelLineOffsets[panelInterface] : 0;
    const int mode = BoardLineMode(image);

    for (std::size_t k = 0; k < BoardSlotCount; ++k) {
        const int slot = static_cast<int>(k);
        const std::uint16_t offset = base_.U16(SlotAt(k) + 2);
        const std::uint8_t typeByte = base_.U8(SlotAt(k) + 1);
        if (offset == 0 || typeByte > LastSlotByte430) {
            continue;
        }
        const int type = typeByte >> 4;
        BoardSlotEntry& entry = image.BoardSlotTable[k];
        entry.Address = base_.U8(SlotAt(k));
        entry.BoardType = type;
        entry.OptionBit = typeByte & 1;
        const BoardLists430* lists = ListsOf(type);
        // A type without lists keeps the address, type and option bit set above, but has no lines
        // or ports to decode.
        if (lists == nullptr) {
            continue;
        }
        // Type 7 needs its 16 line words and the option byte, 33 bytes; type 1 needs ten words, 20
        // bytes.
        const std::size_t size = type == PanelUnit430 ? PanelOptionAt430 + 1 : 2 * (lists->Lines + lists->Ports);
        const auto record = context.Records.Record(offset, size);
        if (record.empty()) {
            continue;
        }
        if (type == PanelUnit430) {
            image.SystemFlagsTail.PanelOption = record[PanelOptionAt430] & 1;
        }
        for (std::size_t n = 0; n < lists->Lines; ++n) {
            const std::uint16_t line = GetU16(record, 2 * n);
            const int i = static_cast<int>(n);
            // Type 7 takes its line numbers from the slot: slot 2 gives 16 to 31. In slot 0 the
            // result is negative, and the test below drops it. The other types count on from the
            // first line of the board.
            const int index = type == 1           ? firstLines[k] + panelOffset + i
                              : type == PanelUnit430 ? (slot - 1) * 16 + i
                                                     : firstLines[k] + i;
            if (line == 0 || index < 0 || index >= static_cast<int>(LineCount)) {
                continue;
            }
            DecodeLineRecord(context, line, mode, index, firstPorts);
            LineEntry& decoded = image.LineTable[static_cast<std::size_t>(index)];
            decoded.BoardSlot = slot;
            decoded.BoardType = type;
            decoded.IndexInBoard = i;
            // A type 2 board sets this option if its sixteenth line has a record.
            if (type == 2 && n == 15) {
                entry.Option8 = 1;
            }
        }
        for (std::size_t p = 0; p < lists->Ports; ++p) {
            // The board record still holds the old offsets, which are the keys of ports_. An
            // offset without a translated record is skipped.
            const auto translated = ports_.find(GetU16(record, 2 * (lists->Lines + p)));
            if (translated == ports_.end()) {
                continue;
            }
            // The port record itself gives the port's number. A negative result means there is no
            // entry to which slot, type and index could be added.
            const int number = DecodePorts(context, translated->second);
            if (number < 0) {
                continue;
            }
            PortEntry& port = image.PortTable[static_cast<std::size_t>(number)];
            port.BoardSlot = slot;
            port.BoardType = type;
            port.IndexInBoard = static_cast<int>(p);
        }
    }
}

} // namespace

// Eight types, although TypeLayouts has nine rows: the last one is reached only with the rules of
// 4.25. Nothing has to be kept beyond the common tables, so Kept is empty.
constexpr DynaSpFktV430::FormatRules Rules430{
    .TypeCount = 8,
    .KeepsVersion = true,
    .NamesBySize = true,
    .ReadsVariantBits = true,
    .ReadsIpFlag0 = true,
    .ReadsIpLanRecord = true,
    .ReadsPppDirectory = true,
    .Kept = {},
};

DynaSpFktV430::DynaSpFktV430(CodecContext& context) : DynaSpFktV430(context, Rules430) {}

DynaSpFktV430::DynaSpFktV430(CodecContext& context, const FormatRules& rules)
    : ImportReader(context, ReadLimit430), rules_(rules) {}

// Guards the index into TypeLayouts: type 8 is refused under the rules of 4.30 and accepted under
// those of 4.25.
bool DynaSpFktV430::KnowsType(int configType) const {
    return configType >= 0 && configType < rules_.TypeCount;
}

bool DynaSpFktV430::DecodeKnownType(std::span<const std::uint8_t> file, std::uint16_t version, int configType) {
    // The image as the defaults of step 7 left it, for the KeepDefault tables.
    const auto defaults = std::make_unique<ConfigImage>(context_.Image);
    // A rule set that does not keep the version leaves 0 here, while the import below still works
    // with the version from the file.
    version_ = rules_.KeepsVersion ? version : 0;
    const OldTypeLayout& layout = TypeLayouts[static_cast<std::size_t>(configType)];
    ImportImage image(file, layout.SizeWordsAt);
    // Tested before anything is translated, because the later steps rely on the records of the
    // image.
    if (image.Damaged()) {
        return false;
    }
    // Version 0x0404 gives 21 bytes and 0x0405 gives 50. Rules that do not size names by version
    // take 50 for any version.
    const std::size_t entrySize = rules_.NamesBySize && version < Names50Version ? 21 : 50;
    const std::vector<std::string> names =
        TakeAnnouncementNames(file, std::size_t{GetU16(file, ConfigFile::LengthOffset)} + FileNameTableGap, entrySize);
    BaseBlock base = RelocatedBaseBlock(file, BaseMoves);
    // Shares image and base with the context made below, so the decoders see the redirected slots
    // and the added records.
    Import430 import(rules_, file, version, configType, image, base);
    import.TranslateRecords();
    DecodeContext context = MakeDecodeContext(base, image, version, names);
    import.Decode(context, *defaults);
    // Tested again, since damage may show only when the records are followed during translation
    // and decoding.
    return !image.Damaged();
}
