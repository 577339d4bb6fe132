#pragma once

#include "servicecenter/table/SiteFields.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The site table ConvCfg.dbf held in memory: dBASE III without memo, Windows-1252 (language driver
// 0x57), the sixteen character fields. Rows are numbered from 0 in file order; a deleted row stays
// in the file with its deletion mark (the table is never packed). Every change is written as a
// whole new file renamed over the old one, unless writes are held (a scan, an import), which then
// write once when they are released.
class SiteTable {
public:
    struct Row {
        SiteValues Values;
        bool Deleted = false;
    };
    // What the last change was, for cursors that keep their order up to date.
    struct Change {
        enum Kind { Any, Append } kind = Any;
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

    // Counts every change; cursors compare it with the count they last saw.
    std::uint64_t Version() const { return version_; }
    const Change& LastChange() const { return lastChange_; }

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
    std::filesystem::path TemporaryPath() const;
    bool Changed(Change change);

    std::filesystem::path path_;
    std::vector<Row> rows_;
    std::uint64_t version_ = 0;
    Change lastChange_;
    bool open_ = false;
    int held_ = 0;
    bool pending_ = false;
    std::string lastError_;
};
