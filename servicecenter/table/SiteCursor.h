#pragma once

#include "servicecenter/table/SiteOrder.h"
#include "servicecenter/table/SiteTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// One cursor over the site table, as a dataset of the grid: the order of one field's index (the
// field's values as Windows-1252 bytes, case-sensitive, ties in record order), an optional filter of
// up to three fields that must equal their values, a current row, and the editing of one row at a
// time. Deleted rows are not visible. Several cursors may work on one table; each sees the others'
// stored changes.
class SiteCursor {
public:
    enum class State { Browse, Edit, Insert };
    using Condition = std::pair<int, std::string>; // field, value

    explicit SiteCursor(SiteTable& table);

    SiteTable& Table() { return table_; }

    // The index: the field whose values order the rows.
    void SetIndex(int field);
    int Index() const { return index_; }

    // The filter's conditions; they take effect while the filter is on.
    void SetFilter(std::vector<Condition> conditions);
    const std::vector<Condition>& Filter() const { return filter_; }
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // The visible rows, and the current one's place among them (-1 when there is none). While a row is
    // inserted it counts as a visible row at its place.
    int Count() const;
    int Position() const;
    bool Empty() const { return Count() == 0; }
    // The record number of the current stored row.
    std::optional<std::size_t> RecordNumber() const;

    // Moves; a row in editing is posted first.
    void MoveTo(int position);
    void First() { MoveTo(0); }
    void Last() { MoveTo(Count() - 1); }
    void Next() { MoveTo(Position() + 1); }
    void Prior() { MoveTo(Position() - 1); }
    bool GotoRecord(std::size_t record);
    // The stored row at a place (none for the inserted row or a place out of range), and the place
    // of a stored row (-1 when it is not visible).
    std::optional<std::size_t> RecordAtPosition(int position) const;
    int PositionOfRecord(std::size_t record) const;
    // The places of many stored rows at once (-1 for one not visible).
    std::vector<int> PositionsOfRecords(const std::vector<std::size_t>& records) const;
    // The first row whose index field is at or after the key; the last row when none is. False on an
    // empty table.
    bool Seek(std::string_view key);
    // The first row in index order whose fields equal the values, the last field's value as a prefix.
    // The cursor stays where it is when none does.
    bool Locate(std::span<const Condition> conditions);

    // A value of the current row (of its editing copy while it is edited), or of the row at a place.
    const std::string& Value(int field) const;
    const std::string& ValueAt(int position, int field) const;
    // The values of one field over the visible stored rows.
    std::unordered_set<std::string> Values(int field) const;

    State CurrentState() const { return state_; }
    // Editing: Edit takes the current row, Insert a new row at the current place, Append one at the
    // end. SetValue needs one of them (Edit is entered when browsing).
    void Edit();
    // Runs when a stored row goes into editing, before its editing copy is taken.
    std::function<void()> BeforeEdit;
    void Insert();
    void Append();
    void SetValue(int field, std::string_view value);
    // Runs before every store of the row in editing, whatever starts it (a post, a move, an insert,
    // a new order, a search); it may still change the row's values.
    std::function<void()> BeforePost;
    // Stores the row in editing; false when the table could not be written (the table then holds
    // what its file holds).
    bool Post();
    void Cancel();
    // Marks the current row deleted.
    bool Delete();

private:
    void Ensure() const;
    void Rebuild() const;
    bool Candidates(std::vector<std::size_t>& records) const;
    void MergeAppended(std::size_t from) const;
    void Replace(std::size_t record) const;
    int InsertPlace() const;
    bool Visible(std::size_t record) const;
    bool Less(std::size_t a, std::size_t b) const;
    std::size_t UpperBound(std::size_t record) const;
    std::size_t RecordAt(int position) const;
    int PlaceOf(std::size_t record) const;

    SiteTable& table_;
    int index_ = ColStandort;
    std::vector<Condition> filter_;
    bool filtered_ = false;

    mutable SiteOrder order_;
    static constexpr std::uint64_t Stale = ~std::uint64_t{0};
    mutable std::uint64_t seen_ = Stale;       // the table's version the order was made for
    mutable std::size_t seenRecords_ = 0;      // the table's record count then
    mutable std::optional<std::size_t> current_; // record number of the current row
    mutable int lastPosition_ = 0;               // where the current row was, for a row that vanished

    State state_ = State::Browse;
    SiteValues buffer_;
    int insertPosition_ = 0; // -1: at the end
    bool inBeforePost_ = false;
};
