#pragma once

#include "codec/EarlyFormat.h"

// The importer of configuration files of versions 0x0292 to 0x0329: format 2.91 extended by the PSTN
// configurations and further fields; the NSL targets of files up to 0x0314 in the older layout.
class DynaSpFktV328 : public EarlyFormatReader {
public:
    explicit DynaSpFktV328(CodecContext& context);

    static const EarlyLayout& Layout();

private:
    bool RefusesFormat(std::span<const std::uint8_t> file) override;
    void DecodeNslTargets(EarlyContext& context) override;
};
