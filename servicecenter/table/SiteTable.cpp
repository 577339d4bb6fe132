#include "servicecenter/table/SiteTable.h"

#include <shapefil.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr unsigned char DbaseWithoutMemo = 0x03;
constexpr unsigned char Windows1252Driver = 0x57;

struct DbfCloser {
    void operator()(DBFInfo* handle) const { DBFClose(handle); }
};
using DbfFile = std::unique_ptr<DBFInfo, DbfCloser>;

// The fields RecordsWith keeps, in the order of the table's lookups.
constexpr std::array<int, 3> LookedUpFields = {ColDateiname, ColRufnummer, ColRufnummer2};

std::size_t HeaderLength() { return 32 + 32 * SiteFieldCount + 1; }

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
    std::array<unsigned char, 3> date{}; // years since 1900, month, day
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
    return DbaseHeader{bytes[0], {bytes[1], bytes[2], bytes[3]}, number(4, 4), number(8, 2), number(10, 2)};
}

std::string RecordBytes(const SiteTable::Row& row) {
    std::string tuple(RecordLength(), ' ');
    tuple[0] = row.Deleted ? '*' : ' ';
    std::size_t at = 1;
    for (std::size_t field = 0; field < SiteFieldCount; ++field) {
        tuple.replace(at, row.Values[field].size(), row.Values[field]);
        at += SiteFields[field].Width;
    }
    return tuple;
}

void PutNumber(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The header of a table of our sixteen fields: version, date, record count, header and record
// length, the language driver, a descriptor a field and the terminator.
std::string HeaderBytes(std::size_t records, const std::array<unsigned char, 3>& date) {
    std::string header(HeaderLength(), '\0');
    header[0] = static_cast<char>(DbaseWithoutMemo);
    std::copy(date.begin(), date.end(), header.begin() + 1);
    PutNumber(header, 4, records, 4);
    PutNumber(header, 8, HeaderLength(), 2);
    PutNumber(header, 10, RecordLength(), 2);
    header[29] = static_cast<char>(Windows1252Driver);
    std::size_t at = 32;
    for (const SiteField& field : SiteFields) {
        header.replace(at, field.Name.size(), field.Name);
        header[at + 11] = 'C';
        header[at + 16] = static_cast<char>(field.Width);
        at += 32;
    }
    header[at] = '\x0D';
    return header;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes all bytes at an offset in one call; false when the file took fewer.
bool WriteAt(int fd, const std::string& bytes, std::uint64_t offset) {
    return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
           static_cast<ssize_t>(bytes.size());
}

std::tm LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    return today;
}

} // namespace

bool SiteTable::Open(const std::filesystem::path& path, std::string* error) {
    path_ = path;
    rows_.clear();
    for (auto& lookup : lookups_) {
        lookup.clear();
    }
    lastNonAppend_ = ++version_;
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
    for (std::size_t record = 0; record < rows_.size(); ++record) {
        Look(record, true);
    }
    return open_;
}

const std::vector<std::size_t>* SiteTable::RecordsWith(int field, const std::string& value) const {
    static const std::vector<std::size_t> none;
    const auto looked = std::find(LookedUpFields.begin(), LookedUpFields.end(), field);
    if (looked == LookedUpFields.end()) {
        return nullptr;
    }
    const auto& lookup = lookups_[static_cast<std::size_t>(looked - LookedUpFields.begin())];
    const auto found = lookup.find(value);
    return found == lookup.end() ? &none : &found->second;
}

// Enters a row's values into the lookups, or takes them out.
void SiteTable::Look(std::size_t record, bool add) {
    for (std::size_t i = 0; i < LookedUpFields.size(); ++i) {
        const std::string& value = rows_[record].Values[static_cast<std::size_t>(LookedUpFields[i])];
        if (add) {
            lookups_[i][value].push_back(record);
            continue;
        }
        const auto found = lookups_[i].find(value);
        if (found != lookups_[i].end()) {
            std::erase(found->second, record);
            if (found->second.empty()) {
                lookups_[i].erase(found);
            }
        }
    }
}

std::filesystem::path SiteTable::TemporaryPath() const {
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
    bool ourLayout = header->recordLength == RecordLength();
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
        ourLayout = ourLayout && field == i &&
                    static_cast<std::size_t>(width) == SiteFields[static_cast<std::size_t>(i)].Width;
        offsets[static_cast<std::size_t>(field)] = offset;
        widths[static_cast<std::size_t>(field)] = static_cast<std::size_t>(width);
        offset += static_cast<std::size_t>(width);
    }
    if (offset != header->recordLength) {
        return fail("record length " + std::to_string(header->recordLength) + " does not match its fields");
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
    // Changes of single rows go straight into a file of our own record layout.
    file_ = {ourLayout, header->headerLength, rows_.size(), header->date};
    return true;
}

bool SiteTable::Changed(Change change) {
    ++version_;
    lastChange_ = change;
    if (change.kind != Change::Append) {
        lastNonAppend_ = version_;
    }
    if (held_ > 0) {
        pending_ = true;
        return true;
    }
    const bool inPlace = file_.inPlace && (change.kind == Change::Append ? change.record == file_.records
                                                                         : change.record < file_.records);
    return inPlace ? WriteRecord(change.record) : Write();
}

// A changed row is written over its record, an appended one over the end-of-file mark with a new
// mark behind it and then counted in the header. Killed between the two, the file holds one
// record more than it counts: a reader by the count leaves it aside, one by the end-of-file mark
// sees it.
bool SiteTable::WriteRecord(std::size_t record) {
    const auto fail = [&](const std::string& why) {
        file_.inPlace = false; // the next change writes the whole file
        return Failed(why);
    };
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return fail("cannot be opened for writing");
    }
    const bool appended = record == file_.records;
    std::string bytes = RecordBytes(rows_[record]);
    if (appended) {
        bytes += '\x1A';
    }
    bool written = WriteAt(fd, bytes, file_.headerLength + record * RecordLength());
    const std::array<unsigned char, 3> date = TodayInHeader();
    if (written && (appended || date != file_.date)) {
        std::string header(7, '\0');
        std::copy(date.begin(), date.end(), header.begin());
        PutNumber(header, 3, appended ? record + 1 : file_.records, 4);
        written = WriteAt(fd, header, 1);
    }
    if (::close(fd) != 0 || !written) {
        return fail("record " + std::to_string(record + 1) + " cannot be written");
    }
    file_.date = date;
    file_.records = std::max(file_.records, record + 1);
    lastError_.clear();
    return true;
}

std::array<unsigned char, 3> SiteTable::TodayInHeader() const {
    const std::tm today = Today ? Today() : LocalToday();
    return {static_cast<unsigned char>(today.tm_year), static_cast<unsigned char>(today.tm_mon + 1),
            static_cast<unsigned char>(today.tm_mday)};
}

bool SiteTable::Failed(const std::string& why) {
    lastError_ = path_.string() + ": " + why;
    if (OnWriteError) {
        OnWriteError(lastError_);
    }
    return false;
}

bool SiteTable::Append(const SiteValues& values, std::size_t* record) {
    Row row;
    for (std::size_t field = 0; field < SiteFieldCount; ++field) {
        row.Values[field] = FitToField(static_cast<int>(field), values[field]);
    }
    rows_.push_back(std::move(row));
    Look(rows_.size() - 1, true);
    if (record) {
        *record = rows_.size() - 1;
    }
    return Changed({Change::Append, rows_.size() - 1});
}

bool SiteTable::Update(std::size_t record, const SiteValues& values) {
    Look(record, false);
    for (std::size_t field = 0; field < SiteFieldCount; ++field) {
        rows_[record].Values[field] = FitToField(static_cast<int>(field), values[field]);
    }
    Look(record, true);
    return Changed({Change::Row, record});
}

bool SiteTable::MarkDeleted(std::size_t record) {
    rows_[record].Deleted = true;
    return Changed({Change::Row, record});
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
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return Failed(why);
    };
    if (!open_) {
        return fail("is not open");
    }
    const std::array<unsigned char, 3> date = TodayInHeader();
    std::string bytes = HeaderBytes(rows_.size(), date);
    bytes.reserve(bytes.size() + rows_.size() * RecordLength() + 1);
    for (const Row& row : rows_) {
        bytes += RecordBytes(row);
    }
    bytes += '\x1A';
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return fail("cannot be created");
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        return fail("cannot be written");
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path_, ec);
    if (ec) {
        return fail(ec.message());
    }
    file_ = {true, HeaderLength(), rows_.size(), date};
    lastError_.clear();
    return true;
}
