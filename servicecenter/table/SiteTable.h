#pragma once

#include "servicecenter/table/SiteFields.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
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

    // Reads the table, or creates an empty one when the file does not exist. False with a text
    // when the file is not a dBASE III/IV table without memo holding the sixteen fields, or claims
    // more records than it holds; such a table is never written. A new file left by an
    // interrupted write is removed.
    bool Open(const std::filesystem::path& path, std::string* error = nullptr);
    const std::filesystem::path& Path() const { return path_; }

    std::size_t RecordCount() const { return rows_.size(); }
    const Row& RowAt(std::size_t record) const { return rows_[record]; }

    // Changes; each one is written unless writes are held. False when the write failed.
    bool Append(const SiteValues& values, std::size_t* record = nullptr);
    bool Update(std::size_t record, const SiteValues& values);
    bool MarkDeleted(std::size_t record);

    // The rows whose field holds the value, deleted ones too, for the fields filters look for
    // (Dateiname and the two numbers); null for another field.
    const std::vector<std::size_t>* RecordsWith(int field, const std::string& value) const;

    // Counts every change; cursors compare it with the count they last saw.
    std::uint64_t Version() const { return version_; }
    const Change& LastChange() const { return lastChange_; }
    // The version of the last change that was not an append: rows numbered from the record count
    // seen then on are all that came since.
    std::uint64_t LastNonAppendVersion() const { return lastNonAppend_; }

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
    bool Read(std::string* error);
    bool WriteRecord(std::size_t record);
    bool Failed(const std::string& why);
    std::array<unsigned char, 3> TodayInHeader() const;
    std::filesystem::path TemporaryPath() const;
    bool Changed(Change change);
    void Look(std::size_t record, bool add);

    std::filesystem::path path_;
    std::vector<Row> rows_;
    // By looked-up field: the records of each value.
    std::array<std::unordered_map<std::string, std::vector<std::size_t>>, 3> lookups_;
    std::uint64_t version_ = 0;
    Change lastChange_;
    std::uint64_t lastNonAppend_ = 0;
    bool open_ = false;
    // The file as it stands: whether rows can be written into it, where its records begin, how
    // many its header counts, its header date.
    struct FileState {
        bool inPlace = false;
        std::uint64_t headerLength = 0;
        std::uint64_t records = 0;
        std::array<unsigned char, 3> date{};
    } file_;
    int held_ = 0;
    bool pending_ = false;
    std::string lastError_;
};
