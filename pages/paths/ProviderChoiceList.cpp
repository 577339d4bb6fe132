/*
 * Builds the operator choice by probing numbered keys of the settings file and splitting each
 * value found into name and code.
 */
#include "pages/paths/ProviderChoiceList.h"

#include "common/ini/IniFile.h"

#include <string>

namespace {

constexpr const char* Section = "GSM Provider";
constexpr int LastNumber = 99;
constexpr const char* Missing = "**";

} // namespace

std::vector<ProviderChoice> ReadProviderChoices(const std::filesystem::path& settingsFile) {
    const IniFile settings(settingsFile);
    std::vector<ProviderChoice> choices{{"----", QString(), QString(), 0}};
    for (int number = 1; number <= LastNumber; ++number) {
        const std::string suffix = std::to_string(number);
        const std::string value = settings.ReadString(Section, "Provider" + suffix, Missing);
        if (value.empty() || value == Missing) {
            // Gaps in the numbering are skipped without ending the search, so list position and
            // key number can differ: with only Provider1 and Provider3 present, entry 2 has Number
            // 3.
            continue;
        }
        const QString text = QString::fromStdString(value);
        const qsizetype separator = text.indexOf(';');
        ProviderChoice choice;
        choice.Name = separator < 0 ? QString() : text.left(separator);
        // Only the first separator counts: "A;12;3" gives name "A" and code "12;3".
        choice.Code = separator < 0 ? text : text.mid(separator + 1);
        choice.Apn = QString::fromStdString(settings.ReadString(Section, "ProviderAPN" + suffix, ""));
        choice.Number = number;
        choices.push_back(choice);
    }
    return choices;
}
