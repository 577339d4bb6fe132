/*
 * Turns a customer text index into a view of the bytes inside the record, and zeroes an option
 * block.
 */
#include "model/OptionBlock.h"

#include <cstring>

std::span<char> CustomerText(CustomerRecord& record, std::size_t index) {
    const CustomerTextField& field = CustomerTexts[index];
    // The view covers the whole field, not just the text up to its NUL.
    return {reinterpret_cast<char*>(&record) + field.Offset, field.Size};
}

std::span<const char> CustomerText(const CustomerRecord& record, std::size_t index) {
    const CustomerTextField& field = CustomerTexts[index];
    return {reinterpret_cast<const char*>(&record) + field.Offset, field.Size};
}

void Clear(OptionBlock& block) {
    std::memset(&block, 0, sizeof block);
}
