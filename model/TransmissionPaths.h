#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct ConfigImage;

// The transmission paths by name, in the order of their name keys of [MainForm].
enum class TransmissionPath { Isdn, Gsm, Ip, X31, Pstn, Gprs, Umts };

inline constexpr std::size_t TransmissionPathCount = 7;
inline constexpr std::array<const char*, TransmissionPathCount> TransmissionPathKeys{
    "QXTYP_ISDN", "QXTYP_GSM", "QXTYP_IP", "QXTYP_X31", "QXTYP_PSTN", "QXTYP_GPRS", "QXTYP_UMTS"};

// The first and second path of a configuration type; no second for a type with one path.
struct ConfigTypePaths {
    TransmissionPath First;
    std::optional<TransmissionPath> Second;
};

// The paths of configuration type 0-11; none for any other type.
std::optional<ConfigTypePaths> PathsOfConfigType(int configType);

// The [MainForm] key of a path's name.
inline const char* PathKey(TransmissionPath path) { return TransmissionPathKeys[static_cast<std::size_t>(path)]; }

// The path names, entry by TransmissionPath.
using TransmissionPathNames = std::array<std::string, TransmissionPathCount>;

// The text with its first "%1" replaced by the name of the configuration type's first path and its first
// "%2" by the second ("----" for a type with one path); a type outside 0-11 leaves the text unchanged.
std::string InsertPathNames(std::string_view text, int configType, const TransmissionPathNames& names);

// The number inserted behind the first two characters of the first occurrence of the IP path's name;
// the text unchanged when the name does not occur.
std::string InsertIpPathNumber(std::string_view text, int number, const TransmissionPathNames& names);

// Whether a path is switched on by its activation word; GPRS runs on the GSM path block, IP counts its
// WAN interface.
bool PathActive(const ConfigImage& image, TransmissionPath path);
