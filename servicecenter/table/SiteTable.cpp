#include "servicecenter/table/SiteTable.h"

#include <shapefil.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>

namespace {

constexpr unsigned char DbaseWithoutMemo = 0x03;
constexpr const char* Windows1252Driver = "LDID/87";

struct DbfCloser {
    void operator()(DBFInfo* handle) const { DBFClose(handle); }
};
using DbfFile = std::unique_ptr<DBFInfo, DbfCloser>;

std::size_t RecordLength() {
    std::size_t length = 1;
    for (const SiteField& field : SiteFields) {
        length += field.Width;
    }
    return length;
}

// The start of a dBASE header: version byte, date, record count, header and record length.
struct DbaseHeader {
    unsigned char version = 0;
    std::uint64_t records = 0;
    std::uint64_t headerLength = 0;
    std::uint64_t recordLength = 0;
};

std::optional<DbaseHeader> HeaderOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 12> bytes{};
    if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
        return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t length) {
        std::uint64_t value = 0;
        for (std::size_t i = length; i-- > 0;) {
            value = value << 8 | bytes[at + i];
        }
        return value;
    };
    return DbaseHeader{bytes[0], number(4, 4), number(8, 2), number(10, 2)};
}

std::tm LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    return today;
}

bool SyncFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

bool SiteTable::Open(const std::filesystem::path& path, std::string* error) {
    path_ = path;
    rows_.clear();
    ++version_;
    lastChange_ = {};
    open_ = false;
    std::error_code ec;
    std::filesystem::remove(TemporaryPath(), ec);
    if (!std::filesystem::exists(path, ec)) {
        open_ = true;
        if (Write()) {
            return true;
        }
        open_ = false;
        if (error) {
            *error = lastError_;
        }
        return false;
    }
    open_ = Read(error);
    return open_;
}

std::filesystem::path SiteTable::TemporaryPath() const {
    // shapelib names the file after the base name it is given, with ".dbf".
    return path_.parent_path() / (path_.stem().string() + ".new.dbf");
}

bool SiteTable::Read(std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) {
            *error = path_.string() + ": " + why;
        }
        rows_.clear();
        return false;
    };
    const std::optional<DbaseHeader> header = HeaderOf(path_);
    if (!header || header->version != DbaseWithoutMemo) {
        return fail("no dBASE III/IV table without memo");
    }
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    if (ec || header->records > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ||
        header->headerLength + header->records * header->recordLength > size) {
        return fail("claims " + std::to_string(header->records) + " records, more than the file holds");
    }
    const DbfFile file(DBFOpen(path_.c_str(), "rb"));
    if (!file) {
        return fail("cannot be read");
    }
    const int fieldCount = DBFGetFieldCount(file.get());
    if (fieldCount != static_cast<int>(SiteFieldCount)) {
        return fail("holds " + std::to_string(fieldCount) + " fields, not 16");
    }
    // Where each of our fields lies in the file's record (after the deletion mark).
    std::array<std::size_t, SiteFieldCount> offsets{};
    std::array<std::size_t, SiteFieldCount> widths{};
    std::array<bool, SiteFieldCount> found{};
    std::size_t offset = 1;
    for (int i = 0; i < fieldCount; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(file.get(), i, name, &width, &decimals);
        const int field = SiteFieldIndex(name);
        if (field < 0 || found[static_cast<std::size_t>(field)] || DBFGetNativeFieldType(file.get(), i) != 'C') {
            return fail(std::string("field ") + name + " is not one of the site table's character fields");
        }
        found[static_cast<std::size_t>(field)] = true;
        offsets[static_cast<std::size_t>(field)] = offset;
        widths[static_cast<std::size_t>(field)] = static_cast<std::size_t>(width);
        offset += static_cast<std::size_t>(width);
    }
    const int count = DBFGetRecordCount(file.get());
    rows_.reserve(static_cast<std::size_t>(count));
    for (int record = 0; record < count; ++record) {
        const char* tuple = DBFReadTuple(file.get(), record);
        if (!tuple) {
            return fail("record " + std::to_string(record + 1) + " cannot be read");
        }
        Row row;
        row.Deleted = DBFIsRecordDeleted(file.get(), record) != 0;
        for (std::size_t field = 0; field < SiteFieldCount; ++field) {
            row.Values[field] =
                FitToField(static_cast<int>(field), std::string_view(tuple + offsets[field], widths[field]));
        }
        rows_.push_back(std::move(row));
    }
    return true;
}

bool SiteTable::Changed(Change change) {
    ++version_;
    lastChange_ = change;
    if (held_ > 0) {
        pending_ = true;
        return true;
    }
    return Write();
}

bool SiteTable::Append(const SiteValues& values, std::size_t* record) {
    Row row;
    for (std::size_t field = 0; field < SiteFieldCount; ++field) {
        row.Values[field] = FitToField(static_cast<int>(field), values[field]);
    }
    rows_.push_back(std::move(row));
    if (record) {
        *record = rows_.size() - 1;
    }
    return Changed({Change::Append, rows_.size() - 1});
}

bool SiteTable::Update(std::size_t record, const SiteValues& values) {
    for (std::size_t field = 0; field < SiteFieldCount; ++field) {
        rows_[record].Values[field] = FitToField(static_cast<int>(field), values[field]);
    }
    return Changed({Change::Any, record});
}

bool SiteTable::MarkDeleted(std::size_t record) {
    rows_[record].Deleted = true;
    return Changed({Change::Any, record});
}

bool SiteTable::ReleaseWrites() {
    if (held_ > 0 && --held_ > 0) {
        return true;
    }
    if (!pending_) {
        return true;
    }
    pending_ = false;
    return Write();
}

bool SiteTable::Write() {
    const std::filesystem::path temporary = TemporaryPath();
    const auto fail = [&](const std::string& why) {
        lastError_ = path_.string() + ": " + why;
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        if (OnWriteError) {
            OnWriteError(lastError_);
        }
        return false;
    };
    if (!open_) {
        return fail("is not open");
    }
    {
        const DbfFile file(DBFCreateEx(temporary.c_str(), Windows1252Driver));
        if (!file) {
            return fail("cannot be created");
        }
        for (const SiteField& field : SiteFields) {
            if (DBFAddField(file.get(), std::string(field.Name).c_str(), FTString, static_cast<int>(field.Width), 0) <
                0) {
                return fail("field " + std::string(field.Name) + " cannot be added");
            }
        }
        const std::tm today = Today ? Today() : LocalToday();
        DBFSetLastModifiedDate(file.get(), today.tm_year, today.tm_mon + 1, today.tm_mday);
        std::string tuple(RecordLength(), ' ');
        for (std::size_t record = 0; record < rows_.size(); ++record) {
            const Row& row = rows_[record];
            tuple.assign(tuple.size(), ' ');
            tuple[0] = row.Deleted ? '*' : ' ';
            std::size_t at = 1;
            for (std::size_t field = 0; field < SiteFieldCount; ++field) {
                tuple.replace(at, row.Values[field].size(), row.Values[field]);
                at += SiteFields[field].Width;
            }
            if (!DBFWriteTuple(file.get(), static_cast<int>(record), tuple.data())) {
                return fail("record " + std::to_string(record + 1) + " cannot be written");
            }
        }
    }
    std::error_code ec;
    if (!SyncFile(temporary)) {
        return fail("cannot be written");
    }
    std::filesystem::rename(temporary, path_, ec);
    if (ec) {
        return fail(ec.message());
    }
    lastError_.clear();
    return true;
}
