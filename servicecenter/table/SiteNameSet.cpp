#include "servicecenter/table/SiteNameSet.h"

#include <bit>
#include <functional>

namespace {
constexpr std::uint64_t RecordBits = 0xFFFFFFFFu;

std::uint64_t Tag(std::size_t hash) {
    return static_cast<std::uint64_t>(hash) & ~RecordBits;
}
} // namespace

SiteNameSet::SiteNameSet(const SiteTable& table, std::size_t names)
    // At most half the slots are taken: a search ends soon at an empty one.
    : table_(table), slots_(std::bit_ceil(std::max<std::size_t>(16, 2 * names)), 0) {}

std::size_t SiteNameSet::Hash(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

// The slot of the name, or the empty slot where it would go.
std::size_t SiteNameSet::SlotOf(std::string_view name, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t entry = slots_[slot];
        if (entry == 0) {
            return slot;
        }
        if ((entry & ~RecordBits) == Tag(hash) &&
            table_.RowAt((entry & RecordBits) - 1).Values[ColStandort] == name) {
            return slot;
        }
    }
}

bool SiteNameSet::Contains(std::string_view name, std::size_t hash) const {
    return slots_[SlotOf(name, hash)] != 0;
}

void SiteNameSet::Add(std::size_t record, std::size_t hash) {
    std::uint64_t& slot = slots_[SlotOf(table_.RowAt(record).Values[ColStandort], hash)];
    if (slot == 0) {
        slot = Tag(hash) | (static_cast<std::uint64_t>(record) + 1);
    }
}
