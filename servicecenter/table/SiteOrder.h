#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The record numbers of a cursor's order, in chunks of a few thousand: a row that enters or leaves
// moves only the rows of its chunk.
class SiteOrder {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t operator[](std::size_t place) const;

    // The whole order at once, and back as one list.
    void Assign(const std::vector<std::uint32_t>& records);
    std::vector<std::uint32_t> Flat() const;

    void Insert(std::size_t place, std::size_t record);
    void Erase(std::size_t place);

    // The first place whose record fails the test; the test holds for a leading run of records.
    template <class Test> std::size_t PartitionPoint(Test test) const {
        const auto chunk =
            std::partition_point(chunks_.begin(), chunks_.end(),
                                 [&](const std::vector<std::uint32_t>& c) { return test(c.back()); });
        if (chunk == chunks_.end()) {
            return size_;
        }
        const auto inside = std::partition_point(chunk->begin(), chunk->end(), test);
        return starts_[static_cast<std::size_t>(chunk - chunks_.begin())] +
               static_cast<std::size_t>(inside - chunk->begin());
    }
    // The first place whose record passes the test, or size().
    template <class Test> std::size_t FindIf(Test test) const {
        std::size_t place = 0;
        for (const std::vector<std::uint32_t>& chunk : chunks_) {
            const auto found = std::find_if(chunk.begin(), chunk.end(), test);
            if (found != chunk.end()) {
                return place + static_cast<std::size_t>(found - chunk.begin());
            }
            place += chunk.size();
        }
        return size_;
    }
    // Every record with its place, in order.
    template <class Visit> void ForEach(Visit visit) const {
        std::size_t place = 0;
        for (const std::vector<std::uint32_t>& chunk : chunks_) {
            for (const std::uint32_t record : chunk) {
                visit(place++, static_cast<std::size_t>(record));
            }
        }
    }

private:
    std::size_t ChunkOf(std::size_t place) const;
    void Restart(std::size_t chunk);

    std::vector<std::vector<std::uint32_t>> chunks_; // never an empty one
    std::vector<std::size_t> starts_;                // the place of each chunk's first record
    std::size_t size_ = 0;
};
