/*
 * Turns the option block into one semicolon-separated text and back. Both directions walk the same
 * tables in the same order, numbers first and customer texts after them, so an item is known only
 * by its position. Parsing takes one item after another off a shared rest, and the file version
 * decides how many it expects.
 */
#include "codec/OptionText.h"

#include "model/FieldText.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

constexpr char Separator = ';';

std::size_t NumberCount(std::uint16_t version) {
    return version > 0x0322 ? OptionTextNumberCount : 16;
}

std::size_t TextCount(std::uint16_t version) {
    return version >= 0x0550 ? CustomerTextCount : 13;
}

// A decimal integer with an optional sign, or 0.
std::int32_t NumberOrZero(std::string_view item) {
    // from_chars accepts a minus sign but no plus, so "+7" would otherwise read as 0.
    if (!item.empty() && item.front() == '+') {
        item.remove_prefix(1);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    // The whole item has to be a number: "12a" gives 0, and so does a value too large for 32 bits.
    return (error == std::errc() && end == item.data() + item.size()) ? value : 0;
}

// Takes the next item off the front of the rest. Returns false when no separator is left.
bool NextItem(std::string_view& rest, std::string_view& item) {
    const std::size_t end = rest.find(Separator);
    // The rest stays as it is, so later calls fail too, and a tail without a separator is dropped:
    // "5;7" yields only 5.
    if (end == std::string_view::npos) {
        return false;
    }
    item = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return true;
}

} // namespace

void BuildOptionText(const OptionBlock& options, std::span<char> text) {
    std::string result;
    for (const OptionTextNumber& number : OptionTextNumbers) {
        result += std::to_string(options.*number.Field);
        result += Separator;
    }
    for (std::size_t i = 0; i < CustomerTextCount; ++i) {
        result += TextOf(CustomerText(options.CustomerRecord, i));
        result += Separator;
    }
    SetText(text, result);
}

void ParseOptionText(std::span<const char> text, std::uint16_t version, OptionBlock& options) {
    std::string_view rest = TextOf(text);
    std::string_view item;
    // The count has to fit the version, or the first customer texts would be consumed as numbers.
    for (std::size_t i = 0; i < NumberCount(version); ++i) {
        std::int32_t& field = options.*OptionTextNumbers[i].Field;
        if (!NextItem(rest, item)) {
            field = 0;
        } else if (!item.empty()) {
            field = NumberOrZero(item);
        }
    }
    for (std::size_t i = 0; i < TextCount(version); ++i) {
        const std::span<char> field = CustomerText(options.CustomerRecord, i);
        if (!NextItem(rest, item)) {
            ClearText(field);
        } else if (!item.empty() && CustomerTexts[i].FillsField) {
            SetFieldFillingText(field, item);
        } else if (!item.empty()) {
            SetText(field, item);
        }
    }
}
