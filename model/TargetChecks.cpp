/*
 * Answers three kinds of question about alarm targets: which list still names one, whether a WOPAN
 * target covers the lines sending to it, and how many numbers or KWOD targets count towards a
 * limit. The image is only read. Lists store targets by 1-based number with 0 for an empty slot,
 * while the target table is indexed from 0, so conversions between the two matter. The KWOD
 * functions are steps of one check: KwodRulesFor gives path kind and maximum, CountKwodTargets
 * counts for that kind, and BreaksKwodLimit judges the result.
 */
#include "model/TargetChecks.h"

#include "model/FieldText.h"

#include <algorithm>

namespace {

// A line with this mode is skipped by the range check, whatever its target slots hold.
constexpr std::int32_t NoNslMessage = 255;
constexpr std::size_t LineNslTargetCount = NslTargetCount; // a line's NSL slots 9-12 stay unused
constexpr int SingleKwodSubType = 3;
constexpr int TwoCountType = 7;

struct LineRange {
    int first;
    int last;
};

// The lines each of the four identifiers of a WOPAN target serves, without and with its 16-line option.
constexpr LineRange IdentifierLines[2][4] = {
    {{1, 8}, {9, 16}, {17, 24}, {25, 32}},
    {{1, 16}, {17, 32}, {17, 24}, {25, 32}},
};

// Pass a number from 1 up: 0 would match any empty slot.
template <typename Slots>
bool Names(const Slots& slots, int number) {
    return std::any_of(std::begin(slots), std::end(slots), [number](auto slot) { return slot == number; });
}

template <typename Records, typename SlotsOf>
bool AnyNames(const Records& records, SlotsOf slotsOf, int number) {
    return std::any_of(std::begin(records), std::end(records), [&](const auto& r) { return Names(slotsOf(r), number); });
}

bool IsEmpty(std::span<const char> field) {
    return TextOf(field).empty();
}

// Returns the 1-based number of the first line naming the target, so 0 is free to mean that no
// line does.
int LineNaming(const ConfigImage& image, TargetChannel channel, int number) {
    for (std::size_t i = 0; i < LineCount; ++i) {
        std::span<const std::int32_t> slots;
        switch (channel) {
        case TargetChannel::Nsl: slots = std::span(image.LineNslTable[i].Target); break;
        case TargetChannel::Sms: slots = std::span(image.LineSmsTable[i].Target); break;
        case TargetChannel::Voice: slots = std::span(image.LineVoiceTable[i].Target); break;
        }
        // The whole slot array is searched here, whereas CheckTargetLineRanges looks at the first
        // LineNslTargetCount slots.
        if (Names(slots, number)) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

bool SystemMessageNames(const ConfigImage& image, TargetChannel channel, int number) {
    switch (channel) {
    case TargetChannel::Nsl:
        return AnyNames(std::span(image.SysMsgNslTable), [](const auto& r) { return std::span(r.TargetNo); }, number);
    case TargetChannel::Sms:
        return AnyNames(std::span(image.SysMsgSmsTable), [](const auto& r) { return std::span(r.TargetNo); }, number);
    case TargetChannel::Voice:
        return AnyNames(std::span(image.SysMsgVoiceTable), [](const auto& r) { return std::span(r.TargetNo); }, number);
    }
    return false;
}

bool RoutineCallNames(const ConfigImage& image, TargetChannel channel, int number) {
    switch (channel) {
    case TargetChannel::Nsl:
        return AnyNames(std::span(image.RoutineNslTable), [](const auto& r) { return std::span(r.Targets); }, number);
    case TargetChannel::Sms:
        return AnyNames(std::span(image.RoutineSmsTable), [](const auto& r) { return std::span(r.Targets); }, number);
    case TargetChannel::Voice:
        return AnyNames(std::span(image.RoutineVoiceTable), [](const auto& r) { return std::span(r.Targets); }, number);
    }
    return false;
}

// A fault call can name a target in two places, its KWOD target word or its ordinary slots; either
// counts as a use.
bool KwodFaultCallNames(const ConfigImage& image, int number) {
    const auto calls = std::span(image.FaultCallTable).first(FaultCallCount);
    return std::any_of(calls.begin(), calls.end(), [&](const FaultCallRecord& call) {
        return call.KwodTarget == number || Names(std::span(call.Targets), number);
    });
}

} // namespace

bool PathFaultCallNames(const ConfigImage& image, int number) {
    return Names(std::span(image.RoutineTwoWayRecord.Targets), number);
}

// The order of the searches is part of the result: a target named by both a line and a routine
// call is reported as the line's.
TargetReference FindDirectNslUse(const ConfigImage& image, int number) {
    if (const int line = LineNaming(image, TargetChannel::Nsl, number); line != 0) {
        return {TargetUse::Line, line};
    }
    if (SystemMessageNames(image, TargetChannel::Nsl, number)) {
        return {TargetUse::SystemMessage};
    }
    if (RoutineCallNames(image, TargetChannel::Nsl, number)) {
        return {TargetUse::RoutineCall};
    }
    if (PathFaultCallNames(image, number)) {
        return {TargetUse::PathFaultCall};
    }
    return {};
}

TargetReference FindTargetReference(const ConfigImage& image, TargetChannel channel, int number) {
    // NSL targets have uses the other channels lack, so the direct uses are followed by the KWOD
    // fault calls and the single detectors.
    if (channel == TargetChannel::Nsl) {
        if (const TargetReference direct = FindDirectNslUse(image, number); direct.Use != TargetUse::None) {
            return direct;
        }
        if (KwodFaultCallNames(image, number)) {
            return {TargetUse::KwodFaultCall};
        }
        if (Names(std::span(image.SingleDetectorBlock.Destination), number)) {
            return {TargetUse::SingleDetector};
        }
        return {};
    }
    // SMS and voice targets are looked up in three lists, in the same order as the NSL search.
    if (const int line = LineNaming(image, channel, number); line != 0) {
        return {TargetUse::Line, line};
    }
    if (SystemMessageNames(image, channel, number)) {
        return {TargetUse::SystemMessage};
    }
    if (RoutineCallNames(image, channel, number)) {
        return {TargetUse::RoutineCall};
    }
    return {};
}

bool CheckTargetLineRanges(const ConfigImage& image, const OptionBlock& options, int t) {
    // An index outside the table or a target of another kind counts as no conflict; the bounds are
    // tested first because the kind is read through t.
    if (t < 0 || t >= static_cast<int>(NslTargetCount) || image.NslTargetTable[t].TargetKind != NslKindWopan) {
        return false;
    }
    const NslTargetEntry& target = image.NslTargetTable[t];
    const auto& ranges = IdentifierLines[target.KindOneFlags[KindOneWopan16Lines] != 0 ? 1 : 0];
    const auto served = [&](int line) {
        for (std::size_t n = 0; n < std::size(ranges); ++n) {
            if (!IsEmpty(target.Identifier[n]) && line >= ranges[n].first && line <= ranges[n].last) {
                return true;
            }
        }
        return false;
    };
    const bool ownNumbers = options.LineNumbering != 0;
    for (int i = 0; i < static_cast<int>(LineCount); ++i) {
        const LineNslEntry& nsl = image.LineNslTable[i];
        // Slots hold the 1-based number, hence t + 1 for the 0-based index.
        if (nsl.Mode == NoNslMessage || !Names(std::span(nsl.Target).first(LineNslTargetCount), t + 1)) {
            continue;
        }
        if (!served(ownNumbers ? image.LineTable[i].Address + 1 : i + 1)) {
            return true;
        }
    }
    return false;
}

int CountTrustCentreNumbers(const ConfigImage& image) {
    int count = 0;
    for (const NslTargetEntry& target : image.NslTargetTable) {
        for (const TrustCentreEntry& entry : target.TrustCentre) {
            count += IsEmpty(entry.TcId) ? 0 : 1;
        }
    }
    return count;
}

// Counts numbers, not targets: an encrypted target with two filled call numbers adds 2.
int CountEncryptedCallNumbers(const ConfigImage& image, int subType) {
    int count = 0;
    for (const NslTargetEntry& target : image.NslTargetTable) {
        const bool encrypted = target.TargetKind == NslKindAes ||
                               (subType != 1 && (target.TargetKind == NslKindZum || target.TargetKind == NslKindQjw));
        if (!encrypted) {
            continue;
        }
        for (const auto& number : target.CallNumber) {
            count += IsEmpty(number) ? 0 : 1;
        }
    }
    return count;
}

KwodCount CountKwodTargets(const ConfigImage& image, std::span<const int> pathKindOfEntry, int pathKind) {
    KwodCount count;
    for (const NslTargetEntry& target : image.NslTargetTable) {
        // The cast turns a negative selection into a huge value, so the single size test below
        // rejects both ends before the lookup.
        const auto entry = static_cast<std::size_t>(target.PathSelect);
        if (IsEmpty(target.Name) || entry >= pathKindOfEntry.size() || pathKindOfEntry[entry] != pathKind) {
            continue;
        }
        ++count.Targets;
        count.Kwod += target.LinkOption != 0 ? 1 : 0;
    }
    return count;
}

// Below the maximum, further targets without KWOD are allowed; once it is reached, no others may
// exist on that path kind. With maximum 4, 3 KWOD of 10 targets pass, 4 of 4 pass, 4 of 5 break
// the limit, and so do 5 of 5.
bool BreaksKwodLimit(const KwodCount& count, int maximum) {
    return count.Kwod > maximum || (count.Kwod == maximum && count.Targets > maximum);
}

// The result points into the caller's storage, which must outlive it.
std::span<const KwodRule> KwodRulesFor(int configType, int subType, std::array<KwodRule, 2>& storage) {
    // Applies to the types using this value; types 0, 8 and 11 have fixed maxima that ignore the
    // sub-type.
    const int bySubType = subType == SingleKwodSubType ? 1 : 4;
    std::size_t n = 0;
    switch (configType) {
    case 0: storage[n++] = {1, 1, KwodPath::X31}; break;
    case 2:
    case 5: storage[n++] = {1, bySubType, KwodPath::Ip}; break;
    case 3:
    case 9: storage[n++] = {0, bySubType, KwodPath::Ip}; break;
    // Both paths are counted separately, each against the full maximum: kind 0 for IP and kind 1
    // for GPRS.
    case TwoCountType:
        storage[n++] = {0, bySubType, KwodPath::Ip};
        storage[n++] = {1, bySubType, KwodPath::Gprs};
        break;
    case 8: storage[n++] = {1, 4, KwodPath::Gprs}; break;
    case 11: storage[n++] = {0, 4, KwodPath::Umts}; break;
    default: break;
    }
    return std::span<const KwodRule>(storage.data(), n);
}
