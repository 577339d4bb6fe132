#pragma once

#include "codec/ImportDelta.h"

#include <cstdint>
#include <span>

// The importer of the formats 3.31 to 4.30, load-only: the old file is moved into the
// current layout and read by the current decoders, with the differences of the old format applied once
// (ImportDelta.h). Format 4.25 is this format with a few fields fewer and type 8; its
// importer is this one with the rules of FormatRules switched.
class DynaSpFktV430 : public ImportReader {
public:
    explicit DynaSpFktV430(CodecContext& context);

    // The version word of the file being read (step 8); 0 for the 4.25 importer, which keeps none.
    std::uint16_t FileVersion() const { return version_; }

    // What sets format 4.25 apart from the other versions of this format.
    struct FormatRules {
        int TypeCount;          // configuration types 0 .. TypeCount - 1
        bool KeepsVersion;      // the object keeps the version word (4.25: it keeps none)
        bool NamesBySize;       // 21-byte name entries below 4.05, else 50 bytes (4.25: always 50)
        bool ReadsVariantBits;  // from 4.09 on, as the current format (4.25: never)
        bool ReadsIpFlag0;      // IP block byte 44 bit 0 (4.25: the field is 1)
        bool ReadsIpLanRecord;  // the IpLanRecord through the IP block word at 56
        bool ReadsPppDirectory; // the PppTargetRecords through 980 + 2i
        // Fields this format lacks beyond those of format 4.30; they keep the reader's defaults.
        std::span<const KeepDefault> Kept;
    };

protected:
    DynaSpFktV430(CodecContext& context, const FormatRules& rules);

    bool KnowsType(int configType) const override;
    bool DecodeKnownType(std::span<const std::uint8_t> file, std::uint16_t version, int configType) override;

private:
    const FormatRules rules_;
    std::uint16_t version_ = 0;
};
