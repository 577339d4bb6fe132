// Arbitrary bytes as the site table file ConvCfg.dbf. A table that opens holds values that fit
// their fields, reads back the same when it is written again, and takes a post and an append into
// the file it opened: read again, the file holds every row as the table does.
#include "servicecenter/table/SiteTable.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

std::filesystem::path gFile;
std::filesystem::path gCopy;

bool Fits(const SiteTable& table) {
    for (std::size_t record = 0; record < table.RecordCount(); ++record) {
        for (std::size_t field = 0; field < SiteFieldCount; ++field) {
            const std::string& value = table.RowAt(record).Values[field];
            if (value.size() > SiteFields[field].Width || (!value.empty() && value.back() == ' ')) {
                return false;
            }
        }
    }
    return true;
}

// The file read again holds the table's rows.
bool SameRows(const SiteTable& table, const std::filesystem::path& file) {
    SiteTable reread;
    if (!reread.Open(file) || reread.RecordCount() != table.RecordCount()) {
        return false;
    }
    for (std::size_t record = 0; record < table.RecordCount(); ++record) {
        if (reread.RowAt(record).Values != table.RowAt(record).Values ||
            reread.RowAt(record).Deleted != table.RowAt(record).Deleted) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path folder = MakeFuzzTempFolder();
    gFile = folder / "ConvCfg.dbf";
    gCopy = folder / "Kopie.dbf";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(gFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    SiteTable table;
    if (!table.Open(gFile)) {
        return 0;
    }
    if (!Fits(table)) {
        __builtin_trap();
    }
    if (table.RecordCount() > 0) {
        SiteValues posted = table.RowAt(0).Values;
        posted[ColStandort] = "Gepostet";
        if (!table.Update(0, posted)) {
            __builtin_trap();
        }
    }
    SiteValues appended;
    appended[ColStandort] = "Angefügt";
    appended[ColRufnummer] = "0301234";
    if (!table.Append(appended) || !SameRows(table, gFile)) {
        __builtin_trap();
    }
    std::filesystem::remove(gCopy);
    SiteTable copy;
    if (!copy.Open(gCopy)) {
        __builtin_trap();
    }
    copy.HoldWrites();
    for (std::size_t record = 0; record < table.RecordCount(); ++record) {
        copy.Append(table.RowAt(record).Values);
        if (table.RowAt(record).Deleted) {
            copy.MarkDeleted(record);
        }
    }
    if (!copy.ReleaseWrites()) {
        __builtin_trap();
    }
    if (!SameRows(table, gCopy)) {
        __builtin_trap();
    }
    return 0;
}
