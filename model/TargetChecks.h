#pragma once

#include "model/ConfigImage.h"
#include "model/OptionBlock.h"

#include <array>
#include <span>

// Checks of the alarm target tables against the lists that name their targets, and the count limits.

enum class TargetChannel { Nsl, Sms, Voice };

// The first list found naming a target, in the order the delete check searches them.
enum class TargetUse { None, Line, SystemMessage, RoutineCall, PathFaultCall, KwodFaultCall, SingleDetector };

struct TargetReference {
    TargetUse Use = TargetUse::None;
    int Line = 0; // 1-based line number for TargetUse::Line
};

// Where target `number` (1-based) of the channel is named. Substitute choice stops after the path-fault call.
TargetReference FindTargetReference(const ConfigImage& image, TargetChannel channel, int number);
TargetReference FindDirectNslUse(const ConfigImage& image, int number);

// The fault call on a path fault sends to NSL target `number`.
bool PathFaultCallNames(const ConfigImage& image, int number);

// True when a line sends to the WOPAN target t (0-7) outside the lines its identifiers serve.
bool CheckTargetLineRanges(const ConfigImage& image, const OptionBlock& options, int t);

// Non-empty trust-centre numbers over all NSL targets.
int CountTrustCentreNumbers(const ConfigImage& image);
// Non-empty call numbers of the encrypted NSL targets: AES always, ZUM and QJW unless sub-type 1.
int CountEncryptedCallNumbers(const ConfigImage& image, int subType);
inline constexpr int MaxEncryptedNumbers = 16;

// Named NSL targets on one path kind, and of them those with KWOD set.
struct KwodCount {
    int Targets = 0;
    int Kwod = 0;
};

KwodCount CountKwodTargets(const ConfigImage& image, std::span<const int> pathKindOfEntry, int pathKind);
bool BreaksKwodLimit(const KwodCount& count, int maximum);

// The KWOD counts a configuration type makes: path kind counted, maximum and which path names it.
enum class KwodPath { X31, Ip, Gprs, Umts };

struct KwodRule {
    int PathKind;
    int Maximum;
    KwodPath Path;
};

// At most two rules; an empty result skips the check.
std::span<const KwodRule> KwodRulesFor(int configType, int subType, std::array<KwodRule, 2>& storage);
