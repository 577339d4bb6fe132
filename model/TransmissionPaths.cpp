/*
 * Ties a configuration type to its transmission paths, writes path names into texts and tells
 * whether a path is switched on. The table of pairs is indexed by type, so its row order must
 * follow the type numbers. Names come from the caller in the order of the TransmissionPath
 * enumerators, and NameOf relies on that order.
 */
#include "model/TransmissionPaths.h"

#include "model/ConfigImage.h"

#include <algorithm>
#include <optional>

namespace {

// The two paths of each configuration type 0-11.
constexpr std::array<ConfigTypePaths, 12> PathsByType{{
    {TransmissionPath::Isdn, TransmissionPath::X31},
    {TransmissionPath::Isdn, TransmissionPath::Gsm},
    {TransmissionPath::Isdn, TransmissionPath::Ip},
    {TransmissionPath::Ip, TransmissionPath::Gsm},
    {TransmissionPath::Pstn, TransmissionPath::Gsm},
    {TransmissionPath::Pstn, TransmissionPath::Ip},
    {TransmissionPath::Pstn, std::nullopt},
    {TransmissionPath::Ip, TransmissionPath::Gprs},
    {TransmissionPath::Isdn, TransmissionPath::Gprs},
    {TransmissionPath::Ip, std::nullopt},
    {TransmissionPath::Gsm, std::nullopt},
    {TransmissionPath::Umts, TransmissionPath::Gsm},
}};

const std::string& NameOf(const TransmissionPathNames& names, TransmissionPath path) {
    return names[static_cast<std::size_t>(path)];
}

std::string ReplaceFirst(std::string text, std::string_view placeholder, std::string_view replacement) {
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) {
        text.replace(at, placeholder.size(), replacement);
    }
    return text;
}

} // namespace

std::optional<ConfigTypePaths> PathsOfConfigType(int configType) {
    // Both bounds are tested on the signed value, before the cast that would turn a negative type
    // into a large index.
    if (configType < 0 || configType >= static_cast<int>(PathsByType.size())) {
        return std::nullopt;
    }
    return PathsByType[static_cast<std::size_t>(configType)];
}

std::string InsertPathNames(std::string_view text, int configType, const TransmissionPathNames& names) {
    const std::optional<ConfigTypePaths> found = PathsOfConfigType(configType);
    if (!found) {
        return std::string(text);
    }
    const ConfigTypePaths& paths = *found;
    const std::string second = paths.Second ? NameOf(names, *paths.Second) : std::string("----");
    // The inner call runs first, so "%2" is searched in a text that already contains the first
    // name.
    return ReplaceFirst(ReplaceFirst(std::string(text), "%1", NameOf(names, paths.First)), "%2", second);
}

std::string InsertIpPathNumber(std::string_view text, int number, const TransmissionPathNames& names) {
    const std::string& name = NameOf(names, TransmissionPath::Ip);
    // Searching for an empty name would succeed at position 0 and put a number into an unrelated
    // text, so it is treated as not found.
    const std::size_t at = name.empty() ? std::string::npos : text.find(name);
    std::string result(text);
    if (at != std::string::npos) {
        // Name "IP" in "Path IP down" with number 2 is found at 5, inserted at 7 and gives "Path
        // IP2 down". The minimum keeps a one-character name at the end of the text from pushing
        // the position past the end, which would throw.
        result.insert(std::min(at + 2, result.size()), std::to_string(number));
    }
    return result;
}

bool PathActive(const ConfigImage& image, TransmissionPath path) {
    switch (path) {
    case TransmissionPath::Isdn:
        return image.IsdnPathBlock.Protokoll != 0;
    case TransmissionPath::Gsm:
    case TransmissionPath::Gprs:
        return image.GsmPathBlock.Activ != 0;
    case TransmissionPath::Ip:
        return image.IpPathBlock.TcpFctActive != 0;
    case TransmissionPath::X31:
        return image.X31PathBlock.X31Activ != 0;
    case TransmissionPath::Pstn:
        return image.PstnPathBlock.PstnActiv != 0;
    case TransmissionPath::Umts:
        return image.UmtsPathBlock.Path.Activ != 0;
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return false;
}
