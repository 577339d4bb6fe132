/*
 * Keeps a sorted list of the visible record numbers and steers a current row and one editing
 * buffer over it. The list is made lazily: setters mark it stale, and the reading methods call
 * Ensure, which compares the table's version with the one last seen and repairs or rebuilds the
 * list. The current row is remembered by record number, so it survives a change of order. Edits
 * stay in the buffer until Post hands them to the table, and moving or searching posts first. A
 * row being inserted is not in the list; its place is added in when positions are counted.
 */
#include "servicecenter/table/SiteCursor.h"

#include <algorithm>

namespace {
// Methods that return a reference hand this out when there is no row, so it has to outlive the
// call.
const std::string NoValue;
}

SiteCursor::SiteCursor(SiteTable& table) : table_(table) {}

// A new order or filter is made when the rows are next asked for; the index it has already keeps
// its order.
void SiteCursor::SetIndex(int field) {
    if (field != index_) {
        index_ = field;
        seen_ = Stale;
    }
}

void SiteCursor::SetFilter(std::vector<Condition> conditions) {
    filter_ = std::move(conditions);
    // With the filter off the conditions do not affect the order; SetFiltered marks it stale when
    // they come into force.
    if (filtered_) {
        seen_ = Stale;
    }
}

void SiteCursor::SetFiltered(bool on) {
    filtered_ = on;
    seen_ = Stale;
}

bool SiteCursor::Visible(std::size_t record) const {
    const SiteTable::Row& row = table_.RowAt(record);
    if (row.Deleted) {
        return false;
    }
    // The row in editing stays shown until it is stored, as its edits may change filtered fields.
    if (!filtered_ || (state_ == State::Edit && current_ == record)) {
        return true;
    }
    // With no conditions this is true, so an empty filter shows all rows that are not deleted.
    return std::all_of(filter_.begin(), filter_.end(), [&](const Condition& condition) {
        return row.Values[static_cast<std::size_t>(condition.first)] == condition.second;
    });
}

bool SiteCursor::Less(std::size_t a, std::size_t b) const {
    const auto field = static_cast<std::size_t>(index_);
    const int order = table_.RowAt(a).Values[field].compare(table_.RowAt(b).Values[field]);
    // The record number breaks ties, so no two records compare equal and a binary search can find
    // one exact row among many with the same value.
    return order < 0 || (order == 0 && a < b);
}

void SiteCursor::Ensure() const {
    const std::uint64_t version = table_.Version();
    if (seen_ == version) {
        return;
    }
    // No change other than appends has happened since the order was made, so the old rows keep
    // their places. Stale is the largest number and would pass this comparison, hence the separate
    // test.
    if (seen_ != Stale && seen_ >= table_.LastNonAppendVersion()) {
        MergeAppended(seenRecords_);
    } else if (seen_ != Stale && seen_ + 1 == version && table_.LastChange().kind == SiteTable::Change::Row) {
        Replace(table_.LastChange().record);
    } else {
        Rebuild();
        return;
    }
    seen_ = version;
    seenRecords_ = table_.RecordCount();
}

void SiteCursor::Rebuild() const {
    seen_ = table_.Version();
    seenRecords_ = table_.RecordCount();
    std::vector<std::uint32_t> order;
    if (std::vector<std::size_t> candidates; Candidates(candidates)) {
        // The candidates match one condition only; Visible checks the others and leaves out
        // deleted rows.
        std::sort(candidates.begin(), candidates.end());
        for (const std::size_t record : candidates) {
            if (Visible(record)) {
                order.push_back(static_cast<std::uint32_t>(record));
            }
        }
    } else {
        order.reserve(table_.RecordCount());
        for (std::size_t record = 0; record < table_.RecordCount(); ++record) {
            if (Visible(record)) {
                order.push_back(static_cast<std::uint32_t>(record));
            }
        }
    }
    // In record order now: a stable sort by the values leaves ties in record order, and a column in
    // order already is seen in one pass.
    const auto field = static_cast<std::size_t>(index_);
    // The resulting order has to agree with Less, because PlaceOf and UpperBound search the list
    // by it.
    const auto byValue = [this, field](std::size_t a, std::size_t b) {
        return table_.RowAt(a).Values[field] < table_.RowAt(b).Values[field];
    };
    if (!std::is_sorted(order.begin(), order.end(), byValue)) {
        std::stable_sort(order.begin(), order.end(), byValue);
    }
    order_.Assign(order);
}

// A filter on a looked-up field only needs to see the rows of its value; the row in editing is
// shown whatever its values.
bool SiteCursor::Candidates(std::vector<std::size_t>& records) const {
    if (!filtered_ || state_ == State::Edit) {
        return false;
    }
    // Stops at the first condition for which the table can supply the records.
    return std::any_of(filter_.begin(), filter_.end(), [&](const Condition& condition) {
        return table_.RecordsWith(condition.first, condition.second, records);
    });
}

// Rows appended since the order was made: sorted among themselves, then merged in.
void SiteCursor::MergeAppended(std::size_t from) const {
    std::vector<std::uint32_t> appended;
    for (std::size_t record = from; record < table_.RecordCount(); ++record) {
        if (Visible(record)) {
            appended.push_back(static_cast<std::uint32_t>(record));
        }
    }
    // A few rows find their places by search: a merge would compare every row behind them.
    constexpr std::size_t FewRows = 16;
    if (appended.size() <= FewRows) {
        // The place is searched anew for each row, since the insert before it may have shifted the
        // places.
        for (const std::size_t record : appended) {
            order_.Insert(UpperBound(record), record);
        }
        return;
    }
    const auto less = [this](std::size_t a, std::size_t b) { return Less(a, b); };
    std::vector<std::uint32_t> order = order_.Flat();
    const auto middle = static_cast<std::ptrdiff_t>(order.size());
    std::sort(appended.begin(), appended.end(), less);
    order.insert(order.end(), appended.begin(), appended.end());
    // Both halves are sorted by Less at this point, which the merge requires.
    std::inplace_merge(order.begin(), order.begin() + middle, order.end(), less);
    order_.Assign(order);
}

// The place after every row that sorts before or with the record.
std::size_t SiteCursor::UpperBound(std::size_t record) const {
    return order_.PartitionPoint([this, record](std::size_t other) { return !Less(record, other); });
}

// One row changed: it leaves its old place, found by its values before the change, and takes its
// new one if it is still visible.
void SiteCursor::Replace(std::size_t record) const {
    const auto field = static_cast<std::size_t>(index_);
    const std::string& before = table_.PreviousRow().Values[field];
    const std::size_t old = order_.PartitionPoint([&](std::size_t other) {
        // The changed record already holds its new value in the table, so it must not be compared.
        // Answering false makes the search stop at it, as the other rows are measured against the
        // old value.
        if (other == record) {
            return false;
        }
        const int order = table_.RowAt(other).Values[field].compare(before);
        return order < 0 || (order == 0 && other < record);
    });
    // A row that was hidden before the change is not found here, and nothing is removed.
    if (old < order_.size() && order_[old] == record) {
        order_.Erase(old);
    }
    // The old place must be gone before the new one is searched, or the list would not be in
    // order. With A, C, E and C becoming Z, the search runs over A, E and gives place 2.
    if (Visible(record)) {
        order_.Insert(UpperBound(record), record);
    }
}

std::vector<int> SiteCursor::PositionsOfRecords(const std::vector<std::size_t>& records) const {
    Ensure();
    std::vector<int> positions;
    positions.reserve(records.size());
    // Many records: every row's place at once.
    if (records.size() > 64) {
        // One pass over the order replaces a binary search for each record.
        std::vector<int> placeOf(table_.RecordCount(), -1);
        order_.ForEach(
            [&](std::size_t place, std::size_t record) { placeOf[record] = static_cast<int>(place); });
        const int insertAt = state_ == State::Insert ? InsertPlace() : -1;
        for (const std::size_t record : records) {
            const int place = record < placeOf.size() ? placeOf[record] : -1;
            // Stored rows at or behind the inserted row move down by one: with an insert at 2,
            // place 2 is shown as 3.
            positions.push_back(place >= 0 && insertAt >= 0 && place >= insertAt ? place + 1 : place);
        }
        return positions;
    }
    for (const std::size_t record : records) {
        positions.push_back(PositionOfRecord(record));
    }
    return positions;
}

int SiteCursor::InsertPlace() const {
    // Reads the size of the order, so callers bring the order up to date first.
    return insertPosition_ < 0 ? static_cast<int>(order_.size()) : insertPosition_;
}

int SiteCursor::PlaceOf(std::size_t record) const {
    const std::size_t found =
        order_.PartitionPoint([this, record](std::size_t other) { return Less(other, record); });
    // A record that is not visible has a place where it would go, but another row or the end is
    // found there.
    if (found == order_.size() || order_[found] != record) {
        return -1;
    }
    return static_cast<int>(found);
}

int SiteCursor::Count() const {
    Ensure();
    return static_cast<int>(order_.size()) + (state_ == State::Insert ? 1 : 0);
}

int SiteCursor::Position() const {
    Ensure();
    if (state_ == State::Insert) {
        return InsertPlace();
    }
    if (order_.empty()) {
        current_.reset();
        return -1;
    }
    if (current_) {
        const int place = PlaceOf(*current_);
        if (place >= 0) {
            lastPosition_ = place;
            return place;
        }
    }
    // The current row has gone (deleted, filtered out): the row now at its place.
    lastPosition_ = std::clamp(lastPosition_, 0, static_cast<int>(order_.size()) - 1);
    current_ = order_[static_cast<std::size_t>(lastPosition_)];
    return lastPosition_;
}

std::optional<std::size_t> SiteCursor::RecordNumber() const {
    // The call to Position is needed for its effect as well: it replaces a vanished current row
    // before current_ is returned.
    if (state_ == State::Insert || Position() < 0) {
        return std::nullopt;
    }
    return current_;
}

std::size_t SiteCursor::RecordAt(int position) const {
    // The inverse of the shift in PositionOfRecord: with an insert at 2, position 3 is stored
    // place 2. The insert place itself must not be passed in.
    if (state_ == State::Insert && position > InsertPlace()) {
        --position;
    }
    return order_[static_cast<std::size_t>(position)];
}

std::optional<std::size_t> SiteCursor::RecordAtPosition(int position) const {
    Ensure();
    if (position < 0 || position >= Count() || (state_ == State::Insert && position == InsertPlace())) {
        return std::nullopt;
    }
    return RecordAt(position);
}

int SiteCursor::PositionOfRecord(std::size_t record) const {
    Ensure();
    const int place = PlaceOf(record);
    return place >= 0 && state_ == State::Insert && place >= InsertPlace() ? place + 1 : place;
}

void SiteCursor::MoveTo(int position) {
    if (state_ != State::Browse) {
        // Posted before the order is read, since storing the row can add it or change its place.
        Post();
    }
    Ensure();
    if (order_.empty()) {
        return;
    }
    // Clamping makes Next on the last row and Prior on the first stay where they are.
    position = std::clamp(position, 0, static_cast<int>(order_.size()) - 1);
    current_ = order_[static_cast<std::size_t>(position)];
    lastPosition_ = position;
}

bool SiteCursor::GotoRecord(std::size_t record) {
    if (state_ != State::Browse) {
        Post();
    }
    Ensure();
    // The range is tested first because PlaceOf reads the record's row. A failed search leaves the
    // current row alone, but an edit has been posted by then.
    const int place = record < table_.RecordCount() ? PlaceOf(record) : -1;
    if (place < 0) {
        return false;
    }
    MoveTo(place);
    return true;
}

bool SiteCursor::Seek(std::string_view key) {
    if (state_ != State::Browse) {
        Post();
    }
    Ensure();
    if (order_.empty()) {
        return false;
    }
    const auto field = static_cast<std::size_t>(index_);
    const std::size_t found = order_.PartitionPoint(
        [&](std::size_t record) { return std::string_view(table_.RowAt(record).Values[field]) < key; });
    // With A, K, P the key "M" finds place 2, P. A key behind P finds the size, 3, and is brought
    // back to the last row.
    MoveTo(static_cast<int>(std::min(found, order_.size() - 1)));
    return true;
}

bool SiteCursor::Locate(std::span<const Condition> conditions) {
    if (state_ != State::Browse) {
        Post();
    }
    Ensure();
    if (conditions.empty()) {
        return false;
    }
    const auto matches = [&](std::size_t record) {
        const SiteValues& values = table_.RowAt(record).Values;
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            const std::string& value = values[static_cast<std::size_t>(conditions[i].first)];
            const std::string& wanted = conditions[i].second;
            const bool last = i + 1 == conditions.size();
            // Only the last condition is a prefix match. An empty last value therefore fits any
            // row that meets the conditions before it.
            if (last ? !value.starts_with(wanted) : value != wanted) {
                return false;
            }
        }
        return true;
    };
    const std::size_t found = order_.FindIf(matches);
    if (found == order_.size()) {
        return false;
    }
    MoveTo(static_cast<int>(found));
    return true;
}

const std::string& SiteCursor::Value(int field) const {
    if (state_ != State::Browse) {
        return buffer_[static_cast<std::size_t>(field)];
    }
    const std::optional<std::size_t> record = RecordNumber();
    return record ? table_.RowAt(*record).Values[static_cast<std::size_t>(field)] : NoValue;
}

const std::string& SiteCursor::ValueAt(int position, int field) const {
    Ensure();
    // Comes before the table is read: an inserted row has no record to look up, and an edited one
    // must show its buffer.
    if (state_ != State::Browse && position == Position()) {
        return buffer_[static_cast<std::size_t>(field)];
    }
    if (position < 0 || position >= Count()) {
        return NoValue;
    }
    return table_.RowAt(RecordAt(position)).Values[static_cast<std::size_t>(field)];
}

std::unordered_set<std::string> SiteCursor::Values(int field) const {
    Ensure();
    std::unordered_set<std::string> values;
    values.reserve(order_.size());
    order_.ForEach([&](std::size_t, std::size_t record) {
        values.insert(table_.RowAt(record).Values[static_cast<std::size_t>(field)]);
    });
    return values;
}

void SiteCursor::Edit() {
    if (state_ != State::Browse) {
        return;
    }
    const std::optional<std::size_t> record = RecordNumber();
    // With no row to edit a new one is begun, so SetValue has a buffer in use even on an empty
    // table.
    if (!record) {
        Append();
        return;
    }
    if (BeforeEdit) {
        BeforeEdit();
    }
    buffer_ = table_.RowAt(*record).Values;
    state_ = State::Edit;
}

void SiteCursor::Insert() {
    if (state_ != State::Browse) {
        Post();
    }
    const int position = Position();
    buffer_ = {};
    // Position is taken before the state changes. On an empty table it is -1, which here would
    // mean the end, so it becomes 0.
    insertPosition_ = std::max(position, 0);
    state_ = State::Insert;
}

void SiteCursor::Append() {
    if (state_ != State::Browse) {
        Post();
    }
    buffer_ = {};
    insertPosition_ = -1;
    state_ = State::Insert;
}

void SiteCursor::SetValue(int field, std::string_view value) {
    if (state_ == State::Browse) {
        Edit();
    }
    buffer_[static_cast<std::size_t>(field)] = FitToField(field, value);
}

bool SiteCursor::Post() {
    // BeforePost may itself move the cursor and so reach Post again; the flag keeps the inner call
    // from running it a second time.
    if (state_ != State::Browse && BeforePost && !inBeforePost_) {
        inBeforePost_ = true;
        BeforePost();
        inBeforePost_ = false;
    }
    // Read after BeforePost, which may already have stored or cancelled the row; then nothing is
    // left to do.
    const State state = state_;
    // Editing ends whether or not the store succeeds, so after a failure the buffer is no longer
    // shown.
    state_ = State::Browse;
    if (state == State::Browse) {
        return true;
    }
    bool written = true;
    if (state == State::Insert) {
        std::size_t record = 0;
        written = table_.Append(buffer_, &record);
        if (written) {
            current_ = record;
        }
    } else if (current_) {
        written = table_.Update(*current_, buffer_);
    }
    return written;
}

// The buffer keeps its old content, which does no harm as Edit, Insert and Append fill it anew.
void SiteCursor::Cancel() { state_ = State::Browse; }

bool SiteCursor::Delete() {
    if (state_ == State::Insert) {
        Cancel();
        return true;
    }
    // Changes not yet posted are dropped without BeforePost. When no row is left to delete, the
    // result is true.
    state_ = State::Browse;
    const std::optional<std::size_t> record = RecordNumber();
    return !record || table_.MarkDeleted(*record);
}
