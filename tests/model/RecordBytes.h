#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

// Byte views of plain records for the copy and clear tests.

template <typename T> void FillPattern(T& record) {
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<unsigned char>(i % 251 + 1); // never 0, period prime to every field width
    }
}

template <typename T> std::vector<unsigned char> BytesOf(const T& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return {bytes, bytes + sizeof(T)};
}

// Fills a record with a pattern, copies it over a zeroed one by assignment and reports whether every
// byte arrived.
template <typename T> bool WholeRecordCopyCarriesEveryByte() {
    auto source = std::make_unique<T>();
    auto target = std::make_unique<T>();
    FillPattern(*source);
    std::memset(target.get(), 0, sizeof(T));
    *target = *source;
    return BytesOf(*target) == BytesOf(*source);
}

template <typename T> bool ClearZeroesEveryByte() {
    auto record = std::make_unique<T>();
    FillPattern(*record);
    Clear(*record);
    return BytesOf(*record) == std::vector<unsigned char>(sizeof(T), 0);
}
