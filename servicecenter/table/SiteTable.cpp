/*
 * Keeps a dBASE table in memory and carries its changes into the file. Open reads and checks the
 * file, or writes an empty one, and builds hash lookups over three fields. A change alters the
 * rows and lookups first and then goes through Changed, which numbers it for cursors and chooses
 * between patching one record, replacing the whole file and waiting while writes are held. When
 * that write fails, the caller takes the change back. The remembered state of the file, renewed
 * after each successful write, decides whether a record can be patched.
 */
#include "servicecenter/table/SiteTable.h"

#include "common/WriteAll.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string_view>

namespace {

constexpr unsigned char DbaseWithoutMemo = 0x03;
constexpr unsigned char Windows1252Driver = 0x57;

// The fields RecordsWith keeps, in the order of the table's lookups.
constexpr std::array<int, 3> LookedUpFields = {ColDateiname, ColRufnummer, ColRufnummer2};

// 32 fixed bytes, 32 for each field and one terminator: 545 for sixteen fields.
std::size_t HeaderLength() { return 32 + 32 * SiteFieldCount + 1; }

std::size_t RecordLength() {
    // The 1 is the deletion mark in front of the values.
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

std::uint64_t NumberAt(std::string_view bytes, std::size_t at, std::size_t length) {
    std::uint64_t value = 0;
    // Low byte first, so the loop starts at the last byte: 0x21 0x02 gives 0x0221, or 545. The
    // unsigned cast keeps bytes from 0x80 up from turning negative and spoiling the higher digits.
    for (std::size_t i = length; i-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Needs at least the first 12 bytes of the file; Read passes 32.
DbaseHeader HeaderOf(std::string_view bytes) {
    return DbaseHeader{static_cast<unsigned char>(bytes[0]),
                       {static_cast<unsigned char>(bytes[1]), static_cast<unsigned char>(bytes[2]),
                        static_cast<unsigned char>(bytes[3])},
                       NumberAt(bytes, 4, 4),
                       NumberAt(bytes, 8, 2),
                       NumberAt(bytes, 10, 2)};
}

// Reads up to the length at an offset; the bytes read, fewer only at the end of the file, or -1.
ssize_t ReadAt(int fd, char* into, std::size_t length, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, into + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        // End of the file: the caller sees a count below the length it asked for.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Closes the descriptor on each way out of Read, of which the refusals make many; a failed open
// leaves a negative one, which is skipped.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

std::string RecordBytes(const SiteTable::Row& row) {
    std::string tuple(RecordLength(), ' ');
    tuple[0] = row.Deleted ? '*' : ' ';
    std::size_t at = 1;
    for (std::size_t field = 0; field < SiteFieldCount; ++field) {
        // As many characters go out as come in, so the record keeps its length as long as the
        // value fits its field. The spaces from the start fill what a shorter value leaves.
        tuple.replace(at, row.Values[field].size(), row.Values[field]);
        at += SiteFields[field].Width;
    }
    return tuple;
}

// The counterpart of NumberAt, low byte first; 545 in two bytes becomes 0x21 0x02. Bits beyond the
// given length are dropped.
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
        // The name is copied without a terminator; the zero bytes the header was filled with end
        // it, and Read looks for that zero.
        header.replace(at, field.Name.size(), field.Name);
        header[at + 11] = 'C';
        // The width has a single byte here, so it can be 255 at most.
        header[at + 16] = static_cast<char>(field.Width);
        at += 32;
    }
    header[at] = '\x0D';
    return header;
}

// Writes every byte at an offset, again after a signal and after a short write.
bool WriteAt(int fd, std::string_view bytes, std::uint64_t offset) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as a failure too; otherwise the loop could run forever.
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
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
    refusal_ = {};
    // The version goes on counting across a second Open, and the opening counts as no append, so a
    // cursor from before cannot take its old order for current.
    lastNonAppend_ = ++version_;
    lastChange_ = {};
    open_ = false;
    std::error_code ec;
    // The path must be set by now, as the temporary name derives from it. A failure to remove is
    // ignored.
    std::filesystem::remove(TemporaryPath(), ec);
    if (!std::filesystem::exists(path, ec)) {
        // Write refuses a table that is not open, so the flag is set before the attempt and taken
        // back when it fails.
        open_ = true;
        BuildLookups();
        if (Write()) {
            return true;
        }
        open_ = false;
        return Refuse(Refusal{Refusal::NotCreated, 0, 0, {}}, lastError_, error);
    }
    open_ = Read(error);
    // Built after a refusal as well: the rows are then empty, and the lookups must not keep record
    // numbers of an earlier table.
    BuildLookups();
    return open_;
}

// Always false, so that callers can return it directly. The path is put before the reason unless
// the reason already starts with it, as the text from a failed Write does.
bool SiteTable::Refuse(Refusal refusal, const std::string& why, std::string* error) {
    refusal_ = std::move(refusal);
    if (error) {
        *error = why.starts_with(path_.string()) ? why : path_.string() + ": " + why;
    }
    // Read can refuse halfway through the records; the rows taken so far must not remain.
    rows_.clear();
    return false;
}

void SiteTable::Reserve(std::size_t rows) {
    // Measured against the buckets, since Look rebuilds only when the rows outnumber them.
    if (rows > lookups_[0].heads.size()) {
        BuildLookups(rows);
    }
}

// Buckets for at least twice the rows (or the rows to come), so that a chain holds about one value.
void SiteTable::BuildLookups(std::size_t rows) {
    // The count stays a power of two because BucketOf masks the hash with it: 3000 rows ask for
    // 6000 buckets and get 8192.
    std::size_t buckets = 1024;
    while (buckets < 2 * std::max(rows, rows_.size())) {
        buckets *= 2;
    }
    for (Lookup& lookup : lookups_) {
        lookup.heads.assign(buckets, Lookup::End);
        lookup.next.clear();
        lookup.prior.clear();
        lookup.next.reserve(buckets);
        lookup.prior.reserve(buckets);
    }
    for (std::size_t record = 0; record < rows_.size(); ++record) {
        // Cannot lead back into a rebuild, because there are now at least twice as many buckets as
        // rows.
        Look(record, true);
    }
}

std::uint32_t SiteTable::BucketOf(const Lookup& lookup, std::string_view value) const {
    // For a power of two the mask equals the remainder of a division. The heads must not be empty,
    // which RecordsWith checks before it calls.
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(value) & (lookup.heads.size() - 1));
}

bool SiteTable::RecordsWith(int field, std::string_view value, std::vector<std::size_t>& records) const {
    const auto looked = std::find(LookedUpFields.begin(), LookedUpFields.end(), field);
    if (looked == LookedUpFields.end()) {
        return false;
    }
    const Lookup& lookup = lookups_[static_cast<std::size_t>(looked - LookedUpFields.begin())];
    records.clear();
    if (lookup.heads.empty()) {
        return true; // never opened: no rows
    }
    for (std::uint32_t record = lookup.heads[BucketOf(lookup, value)]; record != Lookup::End;
         record = lookup.next[record]) {
        // Different values can share a bucket, so each row in the chain is compared. The
        // comparison is exact, against the value as it was fitted to the field.
        if (rows_[record].Values[static_cast<std::size_t>(field)] == value) {
            records.push_back(record);
        }
    }
    return true;
}

// Enters a row's values into the lookups, or takes them out.
void SiteTable::Look(std::size_t record, bool add) {
    // Keeps chains short as the table grows. The new row must already be in the rows, for the
    // rebuild walks over them.
    if (add && rows_.size() > lookups_[0].heads.size()) {
        BuildLookups(); // enters this row too
        return;
    }
    const auto at = static_cast<std::uint32_t>(record);
    for (std::size_t i = 0; i < LookedUpFields.size(); ++i) {
        Lookup& lookup = lookups_[i];
        // The bucket follows from the values the row holds now. A row must therefore be taken out
        // before its values change or it leaves the rows, and entered after they are set.
        std::uint32_t& head =
            lookup.heads[BucketOf(lookup, rows_[record].Values[static_cast<std::size_t>(LookedUpFields[i])])];
        if (lookup.next.size() <= record) {
            lookup.next.resize(record + 1, Lookup::End);
            lookup.prior.resize(record + 1, Lookup::End);
        }
        if (add) {
            // The row becomes the head of its chain: 7 entered into 5, 2 gives 7, 5, 2.
            lookup.next[record] = head;
            lookup.prior[record] = Lookup::End;
            if (head != Lookup::End) {
                lookup.prior[head] = at;
            }
            head = at;
            continue;
        }
        // The neighbours are joined past the row: taking 5 out of 7, 5, 2 sets the next of 7 to 2
        // and the prior of 2 to 7. Without a prior the row was the head, so the bucket itself
        // moves on.
        const std::uint32_t next = lookup.next[record];
        const std::uint32_t prior = lookup.prior[record];
        (prior == Lookup::End ? head : lookup.next[prior]) = next;
        if (next != Lookup::End) {
            lookup.prior[next] = prior;
        }
    }
}

std::filesystem::path SiteTable::TemporaryPath() const {
    // ConvCfg.dbf gives ConvCfg.new.dbf in the same directory, so the later rename stays within
    // one file system.
    return path_.parent_path() / (path_.stem().string() + ".new.dbf");
}

bool SiteTable::Read(std::string* error) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    const FdCloser closer{fd};
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        return Refuse(Refusal{Refusal::Unreadable, 0, 0, {}}, "cannot be read", error);
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    std::string start(32, '\0');
    if (ReadAt(fd, start.data(), start.size(), 0) != 32) {
        return Refuse(Refusal{Refusal::Unreadable, 0, 0, {}}, "is too short for a dBASE header", error);
    }
    const DbaseHeader header = HeaderOf(start);
    if (header.version != DbaseWithoutMemo) {
        return Refuse(Refusal{Refusal::Version, header.version, 0, {}}, "no dBASE III/IV table without memo",
                      error);
    }
    // The field descriptors up to their terminator.
    if (header.headerLength < 32 + 32 + 1 || header.headerLength > size) {
        // The lower bound leaves room for one descriptor and the terminator. The upper one keeps
        // the later subtraction of the header length from the file size from wrapping around.
        return Refuse(Refusal{Refusal::HeaderLength, header.headerLength, 0, {}},
                      "header length " + std::to_string(header.headerLength) + " does not fit the file",
                      error);
    }
    std::string descriptors(header.headerLength - 32, '\0');
    if (ReadAt(fd, descriptors.data(), descriptors.size(), 32) != static_cast<ssize_t>(descriptors.size())) {
        return Refuse(Refusal{Refusal::Unreadable, 0, 0, {}}, "header cannot be read", error);
    }
    const std::size_t fieldCount = descriptors.find('\x0D') == std::string::npos
                                       ? descriptors.size() / 32
                                       : descriptors.find('\x0D') / 32;
    if (fieldCount != SiteFieldCount) {
        return Refuse(Refusal{Refusal::FieldCount, fieldCount, 0, {}},
                      "holds " + std::to_string(fieldCount) + " fields, not 16", error);
    }
    // Where each of our fields lies in the file's record (after the deletion mark).
    std::array<std::size_t, SiteFieldCount> offsets{};
    std::array<std::size_t, SiteFieldCount> widths{};
    std::array<bool, SiteFieldCount> found{};
    std::size_t offset = 1;
    bool ourLayout = header.recordLength == RecordLength();
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const std::string_view descriptor(descriptors.data() + 32 * i, 32);
        // A name that fills all eleven bytes has no zero; the search then finds nothing and the
        // minimum gives 11.
        const std::string_view name = descriptor.substr(0, std::min<std::size_t>(descriptor.find('\0'), 11));
        const std::size_t width = static_cast<unsigned char>(descriptor[16]);
        const int field = SiteFieldIndex(name);
        // Unknown, repeated and non-character fields are refused. With the count already checked,
        // sixteen accepted descriptors mean that each of our fields was found once.
        if (field < 0 || found[static_cast<std::size_t>(field)] || descriptor[11] != 'C') {
            return Refuse(Refusal{Refusal::Field, 0, 0, std::string(name)},
                          "field " + std::string(name) + " is not one of the site table's character fields",
                          error);
        }
        found[static_cast<std::size_t>(field)] = true;
        // Other orders and widths can still be read; they only rule out patching single records.
        ourLayout = ourLayout && static_cast<std::size_t>(field) == i && width == SiteFields[i].Width;
        offsets[static_cast<std::size_t>(field)] = offset;
        widths[static_cast<std::size_t>(field)] = width;
        offset += width;
    }
    // The sum starts at 1, so a record length that passes is not zero and can be divided by below.
    if (offset != header.recordLength) {
        return Refuse(Refusal{Refusal::RecordLength, header.recordLength, offset, {}},
                      "record length " + std::to_string(header.recordLength) + " does not match its fields",
                      error);
    }
    // Rows are numbered in 32 bits.
    const std::uint64_t whole =
        std::min<std::uint64_t>((size - header.headerLength) / header.recordLength, Lookup::End - 1);
    // The division drops a partial record at the end: a 545-byte header, records of 100 bytes and
    // a file of 1146 bytes give 6 whole records, with one byte left over. Holding more than the
    // header counts is allowed.
    if (header.records > whole) {
        return Refuse(Refusal{Refusal::RecordCount, header.records, whole, {}},
                      "claims " + std::to_string(header.records) + " records, more than the file holds",
                      error);
    }
    // Read in blocks; behind the counted records whole records follow up to the end-of-file mark.
    constexpr std::uint64_t BlockRecords = 4096;
    std::string block(BlockRecords * header.recordLength, '\0');
    for (std::uint64_t first = 0; first < whole;) {
        // The last block is shorter when fewer records remain.
        const std::uint64_t count = std::min(BlockRecords, whole - first);
        const std::size_t length = count * header.recordLength;
        if (ReadAt(fd, block.data(), length, header.headerLength + first * header.recordLength) !=
            static_cast<ssize_t>(length)) {
            return Refuse(Refusal{Refusal::Unreadable, 0, 0, {}},
                          "record " + std::to_string(first + 1) + " cannot be read", error);
        }
        for (std::uint64_t i = 0; i < count; ++i, ++first) {
            const std::string_view tuple(block.data() + i * header.recordLength, header.recordLength);
            // Only records behind the counted ones must show a valid mark, because other bytes may
            // follow there. Within the count, anything but '*' reads as not deleted.
            if (first >= header.records && tuple[0] != ' ' && tuple[0] != '*') {
                if (tuple[0] == '\x1A') {
                    // Ends the outer loop as well; what follows the end-of-file mark is not read.
                    first = whole;
                    break;
                }
                return Refuse(Refusal{Refusal::NotARecord, first + 1, 0, {}},
                              "holds no record at " + std::to_string(first + 1) + " behind the counted ones",
                              error);
            }
            Row& row = rows_.emplace_back();
            row.Deleted = tuple[0] == '*';
            for (std::size_t field = 0; field < SiteFieldCount; ++field) {
                // Values are stored in our field order, whatever order the file has; the offsets
                // translate between the two.
                row.Values[field] =
                    FitToField(static_cast<int>(field), tuple.substr(offsets[field], widths[field]));
            }
        }
    }
    // Changes of single rows go straight into a file of our own record layout.
    file_ = {ourLayout, header.headerLength, rows_.size(), header.date, header.records};
    return true;
}

bool SiteTable::Changed(Change change) {
    // Counted before the write, so a failed write is followed by a second count in Unchanged.
    ++version_;
    lastChange_ = change;
    if (change.kind != Change::Append) {
        lastNonAppend_ = version_;
    }
    // A held change succeeds at once; whether it reaches the file shows only when the hold is
    // released.
    if (held_ > 0) {
        pending_ = true;
        return true;
    }
    // With 10 records in the file, record 10 can be appended in place and records 0 to 9
    // overwritten. Any other number would leave a gap, so the whole file is written.
    const bool inPlace = file_.inPlace && (change.kind == Change::Append ? change.record == file_.records
                                                                         : change.record < file_.records);
    return inPlace ? WriteRecord(change.record) : Write();
}

// A changed row is written over its record, an appended one over the end-of-file mark with a new
// mark behind it and then counted in the header. Killed between the two, the file holds one
// record more than it counts: a reader by the count leaves it aside, one by the end-of-file mark
// sees it.
bool SiteTable::WriteRecord(std::size_t record) {
    // A failed write may have left part of a record behind, which patching a different record
    // would not mend.
    const auto fail = [&](const std::string& why) {
        file_.inPlace = false; // the next change writes the whole file
        return Failed(why);
    };
    // Neither creates nor truncates: the other records stay, and a file that has vanished makes
    // the write fail.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return fail("cannot be opened for writing");
    }
    const bool appended = record == file_.records;
    std::string bytes = RecordBytes(rows_[record]);
    if (appended) {
        bytes += '\x1A';
    }
    // Our own record length is right here because only a file of our layout is patched; the header
    // length is the one the file has.
    bool written = WriteAt(fd, bytes, file_.headerLength + record * RecordLength());
    const std::array<unsigned char, 3> date = TodayInHeader();
    // The header counts every record the file holds from the first write on.
    if (written && (appended || date != file_.date || file_.counted != file_.records)) {
        // These are header bytes 1 to 7, the date and the record count, written behind the version
        // byte. The count at 3 in this buffer is at 4 in the file.
        std::string header(7, '\0');
        std::copy(date.begin(), date.end(), header.begin());
        PutNumber(header, 3, appended ? record + 1 : file_.records, 4);
        written = WriteAt(fd, header, 1);
    }
    // The close stands first so that it also runs after a failed write, and an error it reports
    // counts as a failed write.
    if (::close(fd) != 0 || !written) {
        return fail("record " + std::to_string(record + 1) + " cannot be written");
    }
    file_.date = date;
    // An overwritten row leaves the count as it was, an appended one raises it: of 10 records,
    // writing record 3 keeps 10 and writing record 10 gives 11.
    file_.records = std::max(file_.records, record + 1);
    file_.counted = file_.records;
    lastError_.clear();
    return true;
}

std::array<unsigned char, 3> SiteTable::TodayInHeader() const {
    const std::tm today = Today ? Today() : LocalToday();
    // The year already counts from 1900, as the header wants it, while the month counts from 0 and
    // needs the 1.
    return {static_cast<unsigned char>(today.tm_year), static_cast<unsigned char>(today.tm_mon + 1),
            static_cast<unsigned char>(today.tm_mday)};
}

bool SiteTable::Failed(const std::string& why) {
    lastError_ = path_.string() + ": " + why;
    // Called before the change is undone, so a handler that looks at the table still sees the
    // rejected row.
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
    // Look reads the values from the rows, so the row has to be there first.
    Look(rows_.size() - 1, true);
    if (record) {
        *record = rows_.size() - 1;
    }
    // The record number handed out above is meaningful only when this succeeds.
    if (Changed({Change::Append, rows_.size() - 1})) {
        return true;
    }
    // Out of the lookups while the row still exists, for its values name the buckets.
    Look(rows_.size() - 1, false);
    rows_.pop_back();
    Unchanged();
    return false;
}

bool SiteTable::Update(std::size_t record, const SiteValues& values) {
    // Serves both Undo and the cursors that ask for the previous row. The record number is not
    // checked and must be below the record count.
    previous_ = rows_[record];
    Look(record, false);
    for (std::size_t field = 0; field < SiteFieldCount; ++field) {
        rows_[record].Values[field] = FitToField(static_cast<int>(field), values[field]);
    }
    Look(record, true);
    // Undo runs only after a failed write, and its false becomes the result.
    return Changed({Change::Row, record}) || Undo(record);
}

bool SiteTable::MarkDeleted(std::size_t record) {
    previous_ = rows_[record];
    // The values stay, so the lookups need no change and RecordsWith goes on returning the row.
    rows_[record].Deleted = true;
    return Changed({Change::Row, record}) || Undo(record);
}

// A change the file did not take: the row is again what the file holds. Always false.
bool SiteTable::Undo(std::size_t record) {
    // The rejected values are still in the row here and lead to the chains it must leave.
    Look(record, false);
    rows_[record] = previous_;
    Look(record, true);
    Unchanged();
    return false;
}

// Cursors order their rows anew after a change that was undone.
void SiteTable::Unchanged() {
    // The version moves on, not back, since a cursor may already have seen the rejected change.
    // The empty last change names no single row that could be reordered alone.
    ++version_;
    lastNonAppend_ = version_;
    lastChange_ = {};
}

bool SiteTable::ReleaseWrites() {
    // Holds nest: with two of them the first release only counts down, and the second one writes.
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
    // Removes the unfinished new file on each failure; the table under its own name is left as it
    // was.
    const auto fail = [&](const std::string& why) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return Failed(why);
    };
    // After a refused Open the rows are empty, and writing them would wipe out a file that was not
    // recognised.
    if (!open_) {
        return fail("is not open");
    }
    // A file that may not be written is not replaced either.
    if (const int existing = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC); existing >= 0) {
        ::close(existing);
    } else if (errno != ENOENT) {
        // A rename asks for rights on the directory, not on the file, so the file's own are tried
        // by opening it. A missing file passes, as the first write creates it.
        return fail("cannot be opened for writing");
    }
    // Taken once, so that the header and the remembered state agree even when midnight passes
    // during the write.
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
    // The data is flushed to disk before the rename, so that the table's name does not come to
    // stand for contents a crash could still lose.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        return fail("cannot be written");
    }
    std::error_code ec;
    // Replaces the old table in one step: whoever opens the path finds either the old file or the
    // complete new one.
    std::filesystem::rename(temporary, path_, ec);
    if (ec) {
        return fail(ec.message());
    }
    // The file now has our layout, whatever it had when it was read, so later changes can be
    // patched into it.
    file_ = {true, HeaderLength(), rows_.size(), date, rows_.size()};
    lastError_.clear();
    return true;
}
