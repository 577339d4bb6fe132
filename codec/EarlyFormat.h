#pragma once

#include "codec/BaseBlock.h"
#include "codec/CodecContext.h"
#include "codec/ConfigFile.h"
#include "codec/ImportDelta.h"
#include "codec/RegionContext.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The formats 2.91 to 3.30: an older state of the current format with smaller blocks and records. The
// base block and the type blocks are moved into the current layout by tables of moves and read by the
// current decoders; the old rules are applied afterwards as fix-ups. The records of their own layouts
// have decoders of their own (EarlyRecords).

enum class EarlyFormat { V291, V328, V330 };

// The ten password entries of 8 bytes at `from` moved to the current entries; bits 3 and 4 of their
// second byte (two rights of the current format) do not exist.
void AddPasswordMoves(std::vector<FieldMove>& moves, std::uint16_t from);

// Where the blocks of one configuration type lie: the file offset of each type block (0 = none) and of
// the size words S1 and S2.
struct EarlyTypeLayout {
    std::array<std::uint16_t, TypeBlockCount> BlockAt;
    std::uint16_t SizeWordsAt;
};

struct EarlyLayout {
    EarlyFormat Format;
    std::size_t ReadLimit;
    std::size_t NameEntrySize; // of the announcement name table at L + 2
    std::span<const EarlyTypeLayout> Types;
    std::span<const FieldMove> BaseMoves; // file offsets of both layouts
    std::size_t BoardSlotsAt;
    std::size_t SpecialLineA; // special-line byte A; its line number follows it
    std::size_t SpecialLineB;
    std::size_t PanelInterfaceAt;
    std::size_t ComPairAt;          // the first COM field pair (COM2)
    std::size_t SecondComPairAt;    // COM3; 0: the format has fixed values
    std::size_t TrustCentreSlotsAt; // 0: the format has none
    std::size_t SysMsgCodeAt;       // 0: none; the byte that fills message code 5 of the NSL messages
};

// What an early decoding works on, beyond the decode context of the current decoders.
struct EarlyContext {
    DecodeContext& Decode;
    const EarlyLayout& Layout;
    std::span<const std::uint8_t> File; // the bytes read, base block at offset 4
    std::uint16_t FileVersion;          // the version word of the file (0 for format 2.91)
    bool AnnouncementAttention = false;
};

// The reader of one early format: the steps of ReadFile are those of ImportReader; the checks and the
// record decoding come from the format.
class EarlyFormatReader : public ImportReader {
public:
    // Set when an announcement reference of the file carries a non-zero word at offset 8 (format 2.91).
    bool AnnouncementAttention() const final { return announcementAttention_; }

protected:
    EarlyFormatReader(CodecContext& context, const EarlyLayout& layout);

    // The format's checks before anything changes; shows its message and returns true when the file is
    // refused. The checks of the layout follow them.
    virtual bool RefusesFormat(std::span<const std::uint8_t> file) = 0;
    // The version the current decoders see (it also goes into the image header).
    virtual std::uint16_t DecoderVersion(std::span<const std::uint8_t> file) const;
    // The format's own records: NSL targets and whatever else differs.
    virtual void DecodeNslTargets(EarlyContext& context) = 0;

    const EarlyLayout& layout_;

private:
    bool RefusesFile(std::span<const std::uint8_t> file) final;
    bool KnowsType(int configType) const final;
    bool DecodeKnownType(std::span<const std::uint8_t> file, std::uint16_t version, int configType) final;
    // Those of ImportReader without the reset of the lines.
    void SetDefaults(int configType) final;

    bool announcementAttention_ = false;
};
