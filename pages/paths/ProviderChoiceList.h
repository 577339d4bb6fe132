#pragma once

#include <QString>

#include <filesystem>
#include <vector>

// One operator of the provider choice of the mobile path pages. Entry 0 is "----" with an empty code.
struct ProviderChoice {
    QString Name;
    QString Code;
    QString Apn;
    int Number = 0; // n of the keys Provider<n> and ProviderAPN<n>; 0 for "----"
};

// The provider choice from section [GSM Provider] of the settings file: "----", then every
// Provider1..Provider99 that is present and not empty, in key order. A value "name;code" gives the
// text before the first ';' as name and the rest as code; a value without ';' is all code.
std::vector<ProviderChoice> ReadProviderChoices(const std::filesystem::path& settingsFile);
