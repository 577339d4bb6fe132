/*
 * Collects records and strings in buffers of fixed size and hands out 16-bit offsets to them.
 * StartEncoding must run before the first append: it moves the fill counts past offset 0, which
 * also stands for no record, no text or a failed append. An item that does not fit is left out
 * whole and sets a flag that stays until the buffers are cleared.
 */
#include "codec/RecordArea.h"

#include <algorithm>

RecordArea::RecordArea()
    : records_(RecordCapacity), pool1_{std::vector<std::uint8_t>(PoolCapacity)},
      pool2_{std::vector<std::uint8_t>(PoolCapacity)} {}

void RecordArea::ClearBuffers() {
    std::fill(records_.begin(), records_.end(), 0);
    std::fill(pool1_.Bytes.begin(), pool1_.Bytes.end(), 0);
    std::fill(pool2_.Bytes.begin(), pool2_.Bytes.end(), 0);
    recordFill_ = 0;
    pool1_.Fill = 0;
    pool2_.Fill = 0;
    overflowed_ = false;
}

void RecordArea::StartEncoding() {
    ClearBuffers();
    recordFill_ = 1;
    pool1_.Fill = 1;
    pool2_.Fill = 1;
}

std::uint16_t RecordArea::AppendRecord(std::span<const std::uint8_t> record) {
    // Rounds up to a multiple of 4: a fill of 1 gives 4, a fill of 30 gives 32.
    const std::size_t offset = (recordFill_ + 3) / 4 * 4;
    if (offset + record.size() > RecordCapacity) {
        overflowed_ = true;
        return 0;
    }
    std::copy(record.begin(), record.end(), records_.begin() + static_cast<std::ptrdiff_t>(offset));
    recordFill_ = offset + record.size();
    return static_cast<std::uint16_t>(offset);
}

std::uint16_t RecordArea::AddString1(std::string_view text) {
    return AddString(pool1_, text);
}

std::uint16_t RecordArea::AddString2(std::string_view text) {
    return AddString(pool2_, text);
}

std::uint16_t RecordArea::AddString(Pool& pool, std::string_view text) {
    text = text.substr(0, text.find('\0'));
    if (text.empty()) {
        return 0;
    }
    // The 1 is the closing NUL, which the reader needs to find the end.
    if (pool.Fill + text.size() + 1 > PoolCapacity) {
        overflowed_ = true;
        return 0;
    }
    const std::size_t offset = pool.Fill;
    std::copy(text.begin(), text.end(), pool.Bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    pool.Bytes[offset + text.size()] = 0;
    pool.Fill = offset + text.size() + 1;
    return static_cast<std::uint16_t>(offset);
}
