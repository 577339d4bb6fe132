#pragma once

#include "servicecenter/table/SiteTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The site names of chosen rows of a table, found by hash: an entry holds a record number and
// part of its name's hash, the name itself stays in the table.
class SiteNameSet {
public:
    // Room for at most this many names.
    SiteNameSet(const SiteTable& table, std::size_t names);

    static std::size_t Hash(std::string_view name);
    bool Contains(std::string_view name, std::size_t hash) const;
    // The record's site name, of the hash given.
    void Add(std::size_t record, std::size_t hash);

private:
    std::size_t SlotOf(std::string_view name, std::size_t hash) const;

    const SiteTable& table_;
    // Record number in the low half, hash bits in the high half; 0 for an empty slot (record + 1).
    std::vector<std::uint64_t> slots_;
};
