// Arbitrary bytes as a CSV import file, taken into a site table of a few rows. A refused header
// adds nothing; every row added is a new site; the table on disk holds what the import left in
// memory, and the same file taken a second time adds nothing.
#include "servicecenter/table/SiteCsv.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace {

// The seed table's bytes: each input starts from them, written afresh.
std::string gSeed;
std::filesystem::path gFile;

// The sites of the rows not deleted.
std::set<std::string> Sites(const SiteTable& table) {
    std::set<std::string> sites;
    for (std::size_t record = 0; record < table.RecordCount(); ++record) {
        if (!table.RowAt(record).Deleted) {
            sites.insert(table.RowAt(record).Values[ColStandort]);
        }
    }
    return sites;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path folder = MakeFuzzTempFolder();
    const std::filesystem::path seed = folder / "Vorlage.dbf";
    gFile = folder / "ConvCfg.dbf";
    SiteTable table;
    if (!table.Open(seed)) {
        __builtin_trap();
    }
    table.HoldWrites();
    for (const char* site : {"Halle", "Lager Nord", "Werk 2"}) {
        SiteValues values;
        values[ColStandort] = site;
        values[ColRufnummer] = "0301234";
        values[ColWeg] = "ISDN";
        table.Append(values);
    }
    table.MarkDeleted(1);
    table.ReleaseWrites();
    std::ifstream in(seed, std::ios::binary);
    gSeed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view csv(reinterpret_cast<const char*>(data), size);
    std::ofstream(gFile, std::ios::binary | std::ios::trunc)
        .write(gSeed.data(), static_cast<std::streamsize>(gSeed.size()));
    SiteTable table;
    if (!table.Open(gFile)) {
        __builtin_trap();
    }
    const std::size_t before = table.RecordCount();
    const std::set<std::string> sitesBefore = Sites(table);
    SiteCursor cursor(table);
    const CsvImportResult result = ImportSites(cursor, csv);
    const std::size_t added = table.RecordCount() - before;
    if (!result.Written || added != static_cast<std::size_t>(result.Added) || (result.HeaderRefused && added != 0)) {
        __builtin_trap();
    }
    std::set<std::string> sites = sitesBefore;
    for (std::size_t record = before; record < table.RecordCount(); ++record) {
        const std::string& site = table.RowAt(record).Values[ColStandort];
        if (site.empty() || !sites.insert(site).second) {
            __builtin_trap();
        }
    }
    SiteTable stored;
    if (!stored.Open(gFile) || stored.RecordCount() != table.RecordCount()) {
        __builtin_trap();
    }
    for (std::size_t record = 0; record < table.RecordCount(); ++record) {
        if (stored.RowAt(record).Values != table.RowAt(record).Values) {
            __builtin_trap();
        }
    }
    SiteCursor again(stored);
    if (ImportSites(again, csv).Added != 0) {
        __builtin_trap();
    }
    return 0;
}
