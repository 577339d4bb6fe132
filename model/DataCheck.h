#pragma once

#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "model/TransmissionPaths.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// The plausibility check over a whole configuration: findings as pairs of an area line and a message
// line, texts in Windows-1252.
namespace DataCheck {

// Area texts by slot.
enum Area { Wege, Ziele, Linie, System, Device, Remote, Routine, Port, Ppp, Passwort, StoerRuf, AreaSlotCount };
// Channel texts by slot.
enum Kind { KindNsl, KindSms, KindVoice, KindSlotCount };

inline constexpr std::array<const char*, AreaSlotCount> AreaKeys{
    "Wege", "Ziele", "Linie", "System", "Device", "Remote", "Routine", "Port", "PPP", "Pa\xDF" "w", "StoerRuf"};
inline constexpr std::array<const char*, KindSlotCount> KindKeys{"PageCtrlNsl", "PageCtrlSMS", "PageCtrlVoice"};

struct Texts {
    std::array<std::string, AreaSlotCount> Areas;
    std::array<std::string, KindSlotCount> Kinds;
    TransmissionPathNames PathNames;
    // The [Allg] message of a key.
    std::function<std::string(const char* key)> Message;
};

struct Input {
    const ConfigImage& Image;
    const OptionBlock& Options;
    bool DavBoardFitted = false;
    bool AlarmBoxMode = false;
    bool SmsFormatFileExists = true;
};

struct Result {
    std::vector<std::string> Lines;
    bool ErrorFound = false;
    bool WarningFound = false;
};

// Runs the rules in order; the caller decides whether to run at all.
Result Run(const Input& input, const Texts& texts);

// Record lists of one reachability pass and group: 1-based numbers each followed by a comma.
struct ReachabilityLists {
    std::string List1;
    std::string List2;
    std::string List3;
};

// Adds the header and detail line of one group's lists, and the warning, unless all three are empty.
void AddReachabilityResult(Result& result, const ReachabilityLists& lists, Area area, Kind kind, int configType,
                           const Texts& texts);

} // namespace DataCheck
