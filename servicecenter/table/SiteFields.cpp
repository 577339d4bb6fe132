/*
 * Finds a field's number by its name and fits values to a field's width, cutting before trimming
 * because the cut can leave blanks at the end.
 */
#include "servicecenter/table/SiteFields.h"

#include "common/Cp1252.h"

int SiteFieldIndex(std::string_view name) {
    for (std::size_t i = 0; i < SiteFieldCount; ++i) {
        if (Cp1252EqualsNoCase(SiteFields[i].Name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string FitToField(int field, std::string_view value) {
    value = value.substr(0, SiteFields[static_cast<std::size_t>(field)].Width);
    while (!value.empty() && value.back() == ' ') {
        value.remove_suffix(1);
    }
    return std::string(value);
}
