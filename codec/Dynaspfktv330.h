#pragma once

#include "codec/EarlyFormat.h"

// The importer of configuration files of versions 0x032A to 0x0330: the current base-block size and
// record directory, older blocks and records.
class DynaSpFktV330 : public EarlyFormatReader {
public:
    explicit DynaSpFktV330(CodecContext& context);

    static const EarlyLayout& Layout();

private:
    bool RefusesFormat(std::span<const std::uint8_t> file) override;
    void DecodeNslTargets(EarlyContext& context) override;
};
