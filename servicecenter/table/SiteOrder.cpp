/*
 * Holds a sequence of record numbers in chunks, so that an insert or erase shifts the numbers of
 * one chunk and not the whole sequence. A second list holds the place at which each chunk starts;
 * it is searched to find a place and must be recomputed from the changed chunk on after a change.
 * Chunks are never left empty.
 */
#include "servicecenter/table/SiteOrder.h"

namespace {
// A chunk is split when it grows past twice this.
constexpr std::size_t ChunkRows = 2048;
} // namespace

std::size_t SiteOrder::operator[](std::size_t place) const {
    const std::size_t chunk = ChunkOf(place);
    return chunks_[chunk][place - starts_[chunk]];
}

void SiteOrder::Assign(const std::vector<std::uint32_t>& records) {
    chunks_.clear();
    for (std::size_t from = 0; from < records.size(); from += ChunkRows) {
        const auto begin = records.begin() + static_cast<std::ptrdiff_t>(from);
        chunks_.emplace_back(begin,
                             begin + static_cast<std::ptrdiff_t>(std::min(ChunkRows, records.size() - from)));
    }
    size_ = records.size();
    starts_.resize(chunks_.size());
    Restart(0);
}

std::vector<std::uint32_t> SiteOrder::Flat() const {
    std::vector<std::uint32_t> records;
    records.reserve(size_);
    for (const std::vector<std::uint32_t>& chunk : chunks_) {
        records.insert(records.end(), chunk.begin(), chunk.end());
    }
    return records;
}

void SiteOrder::Insert(std::size_t place, std::size_t record) {
    if (chunks_.empty()) {
        chunks_.emplace_back();
        starts_.push_back(0);
    }
    const std::size_t chunk = place == size_ ? chunks_.size() - 1 : ChunkOf(place);
    std::vector<std::uint32_t>& rows = chunks_[chunk];
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(place - starts_[chunk]),
                static_cast<std::uint32_t>(record));
    ++size_;
    if (rows.size() > 2 * ChunkRows) {
        // At 4097 rows the chunk splits into 2048 and 2049. The back part is copied and the front
        // cut first, because inserting into chunks_ can invalidate rows.
        std::vector<std::uint32_t> back(rows.begin() + ChunkRows, rows.end());
        rows.resize(ChunkRows);
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk) + 1, std::move(back));
        // Only makes room; Restart writes the real starts.
        starts_.push_back(0);
    }
    Restart(chunk);
}

void SiteOrder::Erase(std::size_t place) {
    const std::size_t chunk = ChunkOf(place);
    std::vector<std::uint32_t>& rows = chunks_[chunk];
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(place - starts_[chunk]));
    --size_;
    if (rows.empty()) {
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk));
        starts_.pop_back();
    }
    Restart(chunk);
}

std::size_t SiteOrder::ChunkOf(std::size_t place) const {
    // With starts 0, 2048 and 4096, place 2048 gives index 2, less one is chunk 1.
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), place) -
                                    starts_.begin()) -
           1;
}

void SiteOrder::Restart(std::size_t chunk) {
    // After the last chunk was erased, chunk equals the count and the loop does nothing.
    std::size_t start = chunk == 0 ? 0 : starts_[chunk - 1] + chunks_[chunk - 1].size();
    for (std::size_t i = chunk; i < chunks_.size(); ++i) {
        starts_[i] = start;
        start += chunks_[i].size();
    }
}
