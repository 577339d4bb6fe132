// Arbitrary bytes as the site table file ConvCfg.dbf. A table that opens holds values that fit
// their fields, and reads back the same when it is written again.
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
    SiteTable again;
    if (!again.Open(gCopy) || again.RecordCount() != table.RecordCount()) {
        __builtin_trap();
    }
    for (std::size_t record = 0; record < table.RecordCount(); ++record) {
        if (again.RowAt(record).Values != table.RowAt(record).Values ||
            again.RowAt(record).Deleted != table.RowAt(record).Deleted) {
            __builtin_trap();
        }
    }
    return 0;
}
