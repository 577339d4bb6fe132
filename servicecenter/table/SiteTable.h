#pragma once

#include "servicecenter/table/SiteFields.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The site table ConvCfg.dbf held in memory: dBASE III without memo, Windows-1252 (language driver
// 0x57), the sixteen character fields. Rows are numbered from 0 in file order; a deleted row stays
// in the file with its deletion mark (the table is never packed). A change of one row is written
// into its record, an appended row at the end; a file of another record layout and held writes (a
// scan, an import) are written as a whole new file renamed over the old one, held writes once
// when they are released.
class SiteTable {
public:
    struct Row {
        SiteValues Values;
        bool Deleted = false;
    };
    // What the last change was, for cursors that keep their order up to date.
    struct Change {
        enum Kind { Any, Append, Row } kind = Any; // Row: one row's values or deletion mark
        std::size_t record = 0;
    };

    // Why a file is not taken as the site table.
    struct Refusal {
        enum Kind {
            None,
            Unreadable,   // the file cannot be read
            NotCreated,   // no table could be created
            Version,      // first: the version byte
            HeaderLength, // first: the header length
            FieldCount,   // first: the fields the header describes
            Field,        // field: the field that is not one of ours
            RecordLength, // first: the record length, second: the fields' length
            RecordCount,  // first: the records the header counts, second: the whole records the file holds
            NotARecord,   // first: the number of the record behind the counted ones
        } kind = None;
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        std::string field;
    };

    // Reads the table, or creates an empty one when the file does not exist. False with a text
    // when the file is not a dBASE III/IV table without memo holding the sixteen fields, or claims
    // more records than it holds; such a table is never written. Whole records behind the counted
    // ones (an append cut short before its header was written) are rows of the table. A new file
    // left by an interrupted write is removed.
    bool Open(const std::filesystem::path& path, std::string* error = nullptr);
    // Why the last Open failed.
    const Refusal& LastRefusal() const { return refusal_; }
    const std::filesystem::path& Path() const { return path_; }

    std::size_t RecordCount() const { return rows_.size(); }
    const Row& RowAt(std::size_t record) const { return rows_[record]; }

    // Changes; each one is written unless writes are held. False when the write failed: the
    // change is then undone, so the rows are those the file holds.
    bool Append(const SiteValues& values, std::size_t* record = nullptr);
    bool Update(std::size_t record, const SiteValues& values);
    bool MarkDeleted(std::size_t record);

    // The rows whose field holds the value, deleted ones too, in no particular order, for the fields
    // filters look for (Dateiname and the two numbers); false for another field.
    bool RecordsWith(int field, std::string_view value, std::vector<std::size_t>& records) const;

    // Counts every change; cursors compare it with the count they last saw.
    std::uint64_t Version() const { return version_; }
    const Change& LastChange() const { return lastChange_; }
    // The row as it was before the last change of kind Row.
    const Row& PreviousRow() const { return previous_; }
    // The version of the last change that was not an append: rows numbered from the record count
    // seen then on are all that came since.
    std::uint64_t LastNonAppendVersion() const { return lastNonAppend_; }

    // Room in the lookups for this many rows, so that growing to them rehashes nothing.
    void Reserve(std::size_t rows);

    void HoldWrites() { ++held_; }
    // Writes the table once when the last hold ends and something changed meanwhile.
    bool ReleaseWrites();

    // The whole table to its file. False with LastError() set when it could not be written.
    bool Write();
    const std::string& LastError() const { return lastError_; }
    // Called with the error text of every failed write.
    std::function<void(const std::string&)> OnWriteError;
    // The date written into the header; the local date of today unless a test sets it.
    std::function<std::tm()> Today;

private:
    // Records of one field's values in hash chains: a chain per bucket, linked both ways through
    // the records, so a row enters and leaves in constant time.
    struct Lookup {
        static constexpr std::uint32_t End = ~std::uint32_t{0};
        std::vector<std::uint32_t> heads;
        std::vector<std::uint32_t> next;
        std::vector<std::uint32_t> prior;
    };
    bool Read(std::string* error);
    bool Refuse(Refusal refusal, const std::string& why, std::string* error);
    void BuildLookups(std::size_t rows = 0);
    std::uint32_t BucketOf(const Lookup& lookup, std::string_view value) const;
    bool Undo(std::size_t record);
    void Unchanged();
    bool WriteRecord(std::size_t record);
    bool Failed(const std::string& why);
    std::array<unsigned char, 3> TodayInHeader() const;
    std::filesystem::path TemporaryPath() const;
    bool Changed(Change change);
    void Look(std::size_t record, bool add);

    std::filesystem::path path_;
    // A deque: an appended row moves no other.
    std::deque<Row> rows_;
    // By looked-up field.
    std::array<Lookup, 3> lookups_;
    Refusal refusal_;
    std::uint64_t version_ = 0;
    Change lastChange_;
    Row previous_;
    std::uint64_t lastNonAppend_ = 0;
    bool open_ = false;
    // The file as it stands: whether rows can be written into it, where its records begin, how
    // many it holds and how many its header counts, its header date.
    struct FileState {
        bool inPlace = false;
        std::uint64_t headerLength = 0;
        std::uint64_t records = 0;
        std::array<unsigned char, 3> date{};
        std::uint64_t counted = 0;
    } file_;
    int held_ = 0;
    bool pending_ = false;
    std::string lastError_;
};
