/*
 * Refuses remote-access tables with colliding entries and, once they pass, drops routine call-back
 * words when no counted entry has its call-back flag set. One table walker searches the ISDN, GSM
 * and IP tables; the lambdas handed to it say how two entries compare and what counts as a key or
 * a setting. A failed check returns before the image is touched, so the clearing happens on
 * success alone.
 */
#include "model/RemoteAccessCheck.h"

#include "model/FieldText.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr std::size_t Entries = RemoteAccessEntryCount;

// Duplicate and open entries of one table: `same` compares two keyed entries, `keyed` tells whether an
// entry has a key, `open` whether a keyless entry holds a setting.
template <typename Entry, typename Same, typename Keyed, typename Open>
std::string CheckTable(const Entry (&table)[Entries], Same same, Keyed keyed, Open open,
                       const char* duplicateKey, const char* openKey) {
    // Runs over the whole table: one keyless entry with a setting is accepted, the second ends the
    // check.
    int openEntries = 0;
    // The lowest j decides the message when a table breaks both rules. Equal keys at 0 and 3 with
    // open entries at 1 and 2 report the duplicate, because j = 0 already meets it.
    for (std::size_t j = 0; j < Entries; ++j) {
        for (std::size_t i = 0; i < Entries; ++i) {
            if (i != j && keyed(table[i]) && keyed(table[j]) && same(table[i], table[j])) {
                return duplicateKey;
            }
        }
        if (!keyed(table[j]) && open(table[j]) && ++openEntries == 2) {
            return openKey;
        }
    }
    return {};
}

std::string CheckIsdn(const IsdnRemoteEntry (&table)[Entries]) {
    return CheckTable(
        table,
        [](const IsdnRemoteEntry& a, const IsdnRemoteEntry& b) {
            // Both texts must match, so one number under two different names passes.
            return TextOf(a.Name) == TextOf(b.Name) && TextOf(a.Number) == TextOf(b.Number);
        },
        [](const IsdnRemoteEntry& e) { return !TextOf(e.Name).empty() || !TextOf(e.Number).empty(); },
        [](const IsdnRemoteEntry& e) {
            return e.Kind != 0 || e.FlagA != 0 || e.FlagB != 0 || e.FlagC != 0 || e.FlagD != 0 ||
                   e.FlagE != 0 || e.FlagF != 0 || e.FlagG != 0;
        },
        "MsgFernSameAtln", "MsgFernOnlyAtn");
}

std::string CheckGsm(const GsmRemoteEntry (&table)[Entries]) {
    return CheckTable(
        table, [](const GsmRemoteEntry& a, const GsmRemoteEntry& b) { return TextOf(a.Number) == TextOf(b.Number); },
        [](const GsmRemoteEntry& e) { return !TextOf(e.Number).empty(); },
        [](const GsmRemoteEntry& e) {
            return e.Kind != 0 || e.FlagA != 0 || e.FlagB != 0 || e.FlagC != 0 || e.FlagD != 0 ||
                   e.FlagE != 0 || e.FlagF != 0;
        },
        "MsgFernSameGsmNr", "MsgFernOnlyGsmNr");
}

std::string CheckIp(const IpRemoteEntry (&table)[Entries]) {
    return CheckTable(
        table,
        [](const IpRemoteEntry& a, const IpRemoteEntry& b) {
            return std::memcmp(a.Address, b.Address, sizeof a.Address) == 0;
        },
        [](const IpRemoteEntry& e) {
            return std::any_of(std::begin(e.Address), std::end(e.Address), [](std::uint8_t b) { return b != 0; });
        },
        [](const IpRemoteEntry& e) { return e.FlagA != 0 || e.FlagB != 0 || e.FlagC != 0; },
        "MsgFernSameTcpAdr", "MsgFernOnlyTcpAdr");
}

template <typename Entry> bool AnyCallBack(const Entry (&table)[Entries], std::int32_t Entry::*callBack) {
    return std::any_of(std::begin(table), std::end(table), [&](const Entry& e) { return e.*callBack != 0; });
}

// These are the types whose pair in PathsByType contains the GSM path; the GPRS types 7 and 8 do
// not count.
bool GsmCounted(int type) {
    return type == 1 || type == 3 || type == 4 || type == 10 || type == 11;
}

void ClearRoutineCallBacks(ConfigImage& image) {
    for (std::size_t c = 0; c < RoutineCallCount; ++c) {
        image.RoutineNslTable[c].CallBack = 0;
        image.RoutineSmsTable[c].CallBack = 0;
        image.RoutineVoiceTable[c].CallBack = 0;
    }
}

} // namespace

std::string CheckRemoteAccessTables(ConfigImage& image) {
    // The list is built first, so all three checks run even if the ISDN table fails; its order
    // decides which error is returned.
    for (const std::string& error : {CheckIsdn(image.IsdnRemoteTable), CheckGsm(image.GsmRemoteTable),
                                     CheckIp(image.IpRemoteTable)}) {
        if (!error.empty()) {
            return error;
        }
    }
    const int type = image.SystemTypeWords.ConfigType;
    const bool gsmCallBack = GsmCounted(type) && AnyCallBack(image.GsmRemoteTable, &GsmRemoteEntry::FlagF);
    // Type 3 pairs IP with GSM and has no line path, so flags left in the ISDN and analogue tables
    // must not keep the routine call-backs alive there.
    const bool lineCallBack = type != 3 && (AnyCallBack(image.IsdnRemoteTable, &IsdnRemoteEntry::FlagF) ||
                                            AnyCallBack(image.PstnRemoteTable, &PstnRemoteEntry::FlagF));
    if (!gsmCallBack && !lineCallBack) {
        ClearRoutineCallBacks(image);
    }
    return {};
}
