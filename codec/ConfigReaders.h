#pragma once

#include "codec/CodecContext.h"
#include "codec/ImportDelta.h"

#include <cstdint>
#include <memory>
#include <span>

// The version dispatch of the configuration open: which reader takes a file of a format
// version. One row per version range; an importer row names the factory of its importer.
enum class ConfigReaderKind { None, Current, Importer };

using ImporterFactory = std::unique_ptr<ConfigImporter> (*)(CodecContext& context);

struct ConfigReaderRow {
    // The versions after `Above` up to `UpTo`, compared as numbers.
    std::uint16_t Above;
    std::uint16_t UpTo;
    ConfigReaderKind Kind;
    const char* Name; // the reader's class name, for the trace and the tests
    // Importer rows: the factory; null while the importer of the range is not built yet (the file is
    // then refused with MsgCfgError).
    ImporterFactory Make;
    // After this importer's success the document counts as modified.
    bool MarksModified;
};

// The rows, the ranges exclusive of each other; version 0 has none.
std::span<const ConfigReaderRow> ConfigReaderRows();
// The row of a version; the row of kind None for version 0.
const ConfigReaderRow& ConfigReaderOf(std::uint16_t version);
