/*
 * Picks the reader for a file version by a linear search in which the first matching row wins;
 * importer rows carry a factory that builds their importer on the caller's context.
 */
#include "codec/ConfigReaders.h"

#include "codec/Dynaspfktv291.h"
#include "codec/Dynaspfktv328.h"
#include "codec/Dynaspfktv330.h"
#include "codec/Dynaspfktv425.h"
#include "codec/Dynaspfktv430.h"

namespace {

template <typename Importer> std::unique_ptr<ConfigImporter> Make(CodecContext& context) {
    return std::make_unique<Importer>(context);
}

// It has static storage, so the reference ConfigReaderOf returns stays valid.
constexpr ConfigReaderRow NoReader{0, 0, ConfigReaderKind::None, "", nullptr, false};

// Rows are searched in order: 4.25 comes before the range 3.31-4.30 that holds it.
constexpr ConfigReaderRow Rows[] = {
    {0x0430, 0xFFFF, ConfigReaderKind::Current, "Dyna_Speicher_Fkt", nullptr, false},
    {0x0424, 0x0425, ConfigReaderKind::Importer, "DynaSpFktV425", Make<DynaSpFktV425>, false},
    {0x0330, 0x0430, ConfigReaderKind::Importer, "DynaSpFktV430", Make<DynaSpFktV430>, false},
    {0x0329, 0x0330, ConfigReaderKind::Importer, "DynaSpFktV330", Make<DynaSpFktV330>, false},
    {0x0291, 0x0329, ConfigReaderKind::Importer, "DynaSpFktV328", Make<DynaSpFktV328>, false},
    {0x0000, 0x0291, ConfigReaderKind::Importer, "DynaSpFktV291", Make<DynaSpFktV291>, true},
};

} // namespace

std::span<const ConfigReaderRow> ConfigReaderRows() {
    return Rows;
}

const ConfigReaderRow& ConfigReaderOf(std::uint16_t version) {
    for (const ConfigReaderRow& row : Rows) {
        // The lower bound is exclusive: 0x0430 goes to DynaSpFktV430, 0x0431 to the current
        // reader. Version 0 fails even the last row, since 0 is not above 0.
        if (version > row.Above && version <= row.UpTo) {
            return row;
        }
    }
    return NoReader;
}
