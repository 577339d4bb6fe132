#pragma once

#include "codec/EarlyFormat.h"

// The importer of configuration files of format 2.91 and older (version word 1 to 0x0291): load only,
// no version probe, no checks of its own but the bounds of the data it holds.
class DynaSpFktV291 : public EarlyFormatReader {
public:
    explicit DynaSpFktV291(CodecContext& context);

    static const EarlyLayout& Layout();

private:
    bool HasVersionProbe() const override { return false; }
    bool RefusesFormat(std::span<const std::uint8_t>) override { return false; }
    bool ChecksSpecialMode() const override { return false; }
    // The image header's version word stays 0.
    std::uint16_t DecoderVersion(std::span<const std::uint8_t>) const override { return 0; }
    void DecodeNslTargets(EarlyContext& context) override;
};
