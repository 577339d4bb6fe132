/*
 * Looks up records and strings by offset in memory it does not own, so the image bytes must
 * outlive the view and the spans it returns. A failed bounds check sets a damage flag that no
 * later success clears; offset 0 is a valid way to say none and leaves the flag alone.
 */
#include "codec/RecordView.h"

#include "codec/ByteOrder.h"

#include <algorithm>

RecordView::RecordView(std::span<const std::uint8_t> records, std::span<const std::uint8_t> pool1,
                       std::span<const std::uint8_t> pool2)
    : records_(records), pool1_(pool1), pool2_(pool2) {}

std::span<const std::uint8_t> RecordView::Record(std::uint16_t offset, std::size_t length) {
    if (offset == 0) {
        return {};
    }
    if (offset + length > records_.size()) {
        damaged_ = true;
        return {};
    }
    return records_.subspan(offset, length);
}

std::string RecordView::String1(std::uint16_t offset) {
    return String(pool1_, offset);
}

std::string RecordView::String2(std::uint16_t offset) {
    return String(pool2_, offset);
}

std::string RecordView::RecordText(std::uint16_t recordOffset) {
    const auto record = Record(recordOffset, 4);
    return record.empty() ? std::string() : String1(GetU16(record, 2));
}

std::string RecordView::String(std::span<const std::uint8_t> pool, std::uint16_t offset) {
    if (offset == 0) {
        return {};
    }
    if (offset >= pool.size()) {
        damaged_ = true;
        return {};
    }
    const auto begin = pool.begin() + offset;
    const auto end = std::find(begin, pool.end(), 0);
    // Text that runs to the end of the pool without a NUL is dropped whole, not returned cut.
    if (end == pool.end()) {
        damaged_ = true;
        return {};
    }
    return {begin, end};
}
