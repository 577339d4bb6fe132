/*
 * Writes the keys of an update ini file over a configuration image and its option block. Parse
 * stores the ini data together with a flag for the encoding of its bytes; ApplyTo then builds a
 * SectionKeys for a section, and the Apply functions hand it key names and the fields to fill, so
 * look-up, conversion and the choice to leave a field alone sit in one place. Section Linie works
 * the other way round: its entries are walked and their names parsed. Two steps of ApplyTo read
 * the image back: target identifiers, which need target 1 done first, and remote access, which
 * goes by the configuration type.
 */
#include "servicecenter/update/UpdateFile.h"

#include "common/AtomicFile.h"
#include "common/Conversions.h"
#include "common/Cp1252.h"
#include "model/FieldText.h"
#include "model/RemoteAccessFlags.h"
#include "servicecenter/update/UpdateFileName.h"
#include "servicecenter/update/UpdateValues.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// A hash of the key as the presence filter compares it: no blanks around it, ASCII letters in upper
// case, bytes beyond ASCII dropped. The ini file's folding keeps ASCII and non-ASCII bytes apart, so
// two keys it takes as one hash alike; keys that only collide are looked up and not found.
std::uint64_t LooseKeyHash(std::string_view key) {
    const auto first = key.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return 0;
    }
    std::uint64_t hash = 14695981039346656037u; // FNV-1a
    for (const char c : key.substr(first, key.find_last_not_of(" \t") - first + 1)) {
        // Dropping these bytes makes the hash independent of the encoding: "SpgStö" is hashed as
        // SPGST however its ö is stored, so Raw can test a key before converting it.
        if (static_cast<unsigned char>(c) < 0x80) {
            hash = (hash ^ static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)) *
                   1099511628211u;
        }
    }
    return hash;
}

// The ini layer takes the file's bytes as Windows-1252: a UTF-8 file's value bytes are UTF-8.
std::string ValueText(const std::string& iniValue, bool utf8) {
    // This undoes the ini layer's conversion and yields the file's own bytes. In a UTF-8 file ö is
    // C3 B6, which the ini layer hands over as C3 83 C2 B6; the first conversion gives C3 B6 again
    // and the second gives F6, the Windows-1252 letter.
    const std::string bytes = Utf8ToCp1252(iniValue);
    return utf8 ? Utf8ToCp1252(bytes) : bytes;
}

// The keys of one section, each converted by its form and written when present.
class SectionKeys {
public:
    // Reads the section once to fill the filter. Only a reference to the IniFile is kept, so the
    // ini data must outlive this object, while the Source may be a temporary, as in
    // KeysOfUnnamedTargets.
    SectionKeys(const UpdateFile::Source& file, const char* section)
        : ini_(file.Ini), utf8_(file.Utf8), section_(section) {
        for (const auto& [key, value] : file.Ini.ReadSectionEntries(section)) {
            loose_.insert(LooseKeyHash(key));
        }
    }

    // The value in Windows-1252, "**" for a missing key.
    std::string Raw(const std::string& key) const {
        // The filter must not reject a key that the ini look-up would find, or its value would be
        // lost silently; LooseKeyHash therefore has to ignore at least every difference that the
        // look-up ignores.
        if (!loose_.contains(LooseKeyHash(key))) {
            return std::string(AbsentValue);
        }
        // A UTF-8 file's key is looked up by its UTF-8 bytes.
        return ValueText(ini_.ReadString(section_, utf8_ ? Cp1252ToUtf8(key) : key, std::string(AbsentValue)),
                         utf8_);
    }
    // The section holds no key: every look-up finds none.
    bool Empty() const { return loose_.empty(); }
    // Folds a missing key, "**" and an empty value into none, which is how the writers below keep
    // a field. Code that must tell an empty value from a missing key calls Raw instead.
    std::optional<std::string> Present(const std::string& key) const {
        std::string value = Raw(key);
        if (IsAbsent(value)) {
            return std::nullopt;
        }
        return value;
    }

    void Text(const std::string& key, std::span<char> field) const {
        if (const auto value = Present(key)) {
            SetText(field, *value);
        }
    }
    // The fallback is not a default for a missing key, which leaves the field alone. It is stored
    // when the key is present but its value is no decimal number, so "abc" overwrites the old
    // setting with the fallback.
    void Number(const std::string& key, std::int32_t& field, std::int32_t fallback = 0) const {
        if (const auto value = Present(key)) {
            field = DecimalOr(*value, fallback);
        }
    }
    // The key counts minutes, the field seconds.
    void Minutes(const std::string& key, std::int32_t& field) const {
        if (const auto value = Present(key)) {
            // The product is formed in 64 bits because a large minute count times 60 would
            // overflow 32 bits; the cast then keeps the low 32 bits. A value of 5 stores 300, an
            // unreadable one stores 0.
            field = static_cast<std::int32_t>(std::int64_t{DecimalOr(*value, 0)} * 60);
        }
    }
    void Hex(const std::string& key, std::int32_t& field) const {
        if (const auto value = Present(key)) {
            field = HexTextToByte(*value);
        }
    }
    void Byte(const std::string& key, std::uint8_t& field) const {
        if (const auto value = Present(key)) {
            // Keeps the low 8 bits instead of clamping: 300 stores 44 and -1 stores 255.
            field = static_cast<std::uint8_t>(static_cast<std::uint32_t>(DecimalOr(*value, 0)) & 0xFF);
        }
    }
    // Raw is enough here because ParseDottedIp itself leaves the bytes alone for an absent text.
    void Address(const std::string& key, std::uint8_t (&field)[4]) const { ParseDottedIp(field, Raw(key)); }

private:
    const IniFile& ini_;
    bool utf8_;
    std::string section_;
    std::unordered_set<std::uint64_t> loose_; // LooseKeyHash of the keys: a key not in it is missing
};

// n is the number as it appears in the key, counted from 1, while the tables count from 0:
// Numbered("Ziel", 2, "_ID") gives "Ziel2_ID", whose data is in table entry 1.
std::string Numbered(const char* stem, std::size_t n, const char* tail = "") {
    return stem + std::to_string(n) + tail;
}

// Kunde: the key and the customer text it writes (the customer number has no key).
struct CustomerKey {
    const char* Key;
    // The index passed to CustomerText. It is spelled out because it does not follow the order of
    // the rows: "Fernzugang2" has 12, "Info" after it has 10, and no row has 11.
    std::size_t Text;
};
constexpr CustomerKey CustomerKeys[] = {
    {"Name", 0},    {"Firma", 1}, {"Strasse", 2}, {"PLZ", 3},   {"Ort", 4},          {"Fernzugang1", 5},
    {"Telefon", 6}, {"Fax", 7},   {"Mobil", 8},   {"EMail", 9}, {"Fernzugang2", 12}, {"Info", 10},
};

void ApplyKunde(const SectionKeys& keys, CustomerRecord& record) {
    for (const CustomerKey& key : CustomerKeys) {
        keys.Text(key.Key, CustomerText(record, key.Text));
    }
}

// System: power-failure reporting and the summary fault sources.
struct SystemKey {
    const char* Key;
    // Stored when the value is present but unreadable: "Weg1=abc" sets SumWeg1 to 1,
    // "Weg1Verz=abc" sets SumDelayWay1 to 0.
    std::int32_t Fallback;
    std::int32_t SystemSettings::*Field;
};
constexpr SystemKey SystemKeys[] = {
    {"SpgStö", 1, &SystemSettings::SpgStoer},
    {"Weg1", 1, &SystemSettings::SumWeg1},
    {"Weg1Verz", 0, &SystemSettings::SumDelayWay1},
    {"Weg2", 1, &SystemSettings::SumWeg2},
    {"Weg2Verz", 0, &SystemSettings::SumDelayWay2},
    {"Weg1u2", 1, &SystemSettings::SumWeg1u2},
    {"Weg1u2Verz", 0, &SystemSettings::SumDelayWay1u2},
    {"Netz", 1, &SystemSettings::SumNetz},
    {"NetzVerz", 0, &SystemSettings::SumDelayNetz},
    {"Akku", 1, &SystemSettings::SumBatt},
    {"AkkuVerz", 0, &SystemSettings::SumDelayBatt},
    {"System", 1, &SystemSettings::SumS1},
    {"SystemVerz", 0, &SystemSettings::SumDelayS1},
    {"Lan2", 1, &SystemSettings::Lan2},
    {"Lan2Verz", 0, &SystemSettings::Lan2Value},
    {"ZieleTest", 1, &SystemSettings::ZielRNrTest},
    {"ZieleTestVerz", 0, &SystemSettings::ZielRNrTestValue},
    {"UebertragungStoe", 1, &SystemSettings::SumTfr},
    {"Sabotage", 1, &SystemSettings::Sabo},
    {"RuheInvertSum", 1, &SystemSettings::SumRuheLiSt},
};

void ApplySystem(const SectionKeys& keys, SystemSettings& settings) {
    for (const SystemKey& key : SystemKeys) {
        keys.Number(key.Key, settings.*key.Field, key.Fallback);
    }
}

// The fallbacks 1 and 23 apply to unreadable values of "IP_DHCP" and "RemotePort" only; the other
// numbers become 0 in that case. The modem type is read from this section too but belongs to the
// GSM block.
void ApplyWeg(const SectionKeys& keys, ConfigImage& image) {
    IpPathBlock& wan = image.IpPathBlock;
    keys.Number("IP_DHCP", wan.DhcpIp, 1);
    keys.Address("IpAdresse", wan.WanAddress1);
    keys.Address("SubNetMaske", wan.WanAddress2);
    keys.Address("Gateway", wan.WanAddress3);
    keys.Number("Firewall", wan.FireWall);
    keys.Number("Ping", wan.Ping);
    keys.Number("RemotePort", wan.TcpRPort, 23);
    keys.Number("NTP_DHCP", wan.DhcpNtp);
    keys.Text("NTPAdresse", wan.NtpServer);
    keys.Number("NTP_Interv", wan.NtpInterval);
    keys.Number("GSM_ModemTyp", image.GsmPathBlock.ModemType);
}

constexpr std::size_t UpdateTargetCount = 4;
constexpr std::size_t EntryKeyCount = 4;

// Ziele: the number families read target by target, family after family.
struct TargetNumberKey {
    const char* Tail;
    // Selects Minutes instead of Number: "Ziel2_ReRout=5" stores 300 in IpTiming1 of table entry
    // 1, while "Ziel2_ReRoutIntv=5" stores 5 in IpTiming2.
    bool InMinutes;
    std::int32_t NslTargetEntry::*Field;
};
constexpr TargetNumberKey TargetNumberKeys[] = {
    {"_Way", false, &NslTargetEntry::PathSelect},
    {"_Typ", false, &NslTargetEntry::TargetKind},
    {"_ReRout", true, &NslTargetEntry::IpTiming1},
    {"_ReRoutIntv", false, &NslTargetEntry::IpTiming2},
    {"_Pollf", false, &NslTargetEntry::TransferValue1},
    {"_Zeit_Stoer", false, &NslTargetEntry::TransferValue2},
};

// Targets 2 to 4: an empty identifier takes target 1's, when that has one.
void ApplyTargetIdentifier(const SectionKeys& keys, std::size_t n, ConfigImage& image) {
    const std::string key = Numbered("Ziel", n, "_ID");
    std::span<char> field = image.NslTargetTable[n - 1].Identifier[0];
    // Raw is needed because an empty value has a meaning of its own here: for targets 2 to 4 it
    // asks for a copy, whereas a missing key or "**" keeps the identifier.
    const std::string value = keys.Raw(key);
    if (n > 1 && value.empty()) {
        // Taken from the image, not from the file, so it is the identifier just written from
        // "Ziel1_ID" or, if the file gives none, the one the configuration already had.
        const std::string first(TextOf(image.NslTargetTable[0].Identifier[0]));
        if (!first.empty()) {
            SetText(field, first);
        }
        return;
    }
    keys.Text(key, field);
}

// Targets must be visited in ascending order in the first loop, since a later target may copy
// target 1's identifier. The number and trust centre loops have no such dependency; each of their
// keys fills a field of its own.
void ApplyZiele(const SectionKeys& keys, ConfigImage& image) {
    for (std::size_t n = 1; n <= UpdateTargetCount; ++n) {
        NslTargetEntry& target = image.NslTargetTable[n - 1];
        keys.Text(Numbered("Ziel", n, "_Name"), target.Name);
        ApplyTargetIdentifier(keys, n, image);
        for (std::size_t k = 1; k <= EntryKeyCount; ++k) {
            keys.Text(Numbered("Ziel", n, "_Ruf_Adr") + std::to_string(k), target.CallNumber[k - 1]);
        }
    }
    for (const TargetNumberKey& family : TargetNumberKeys) {
        for (std::size_t n = 1; n <= UpdateTargetCount; ++n) {
            std::int32_t& field = image.NslTargetTable[n - 1].*family.Field;
            const std::string key = Numbered("Ziel", n, family.Tail);
            family.InMinutes ? keys.Minutes(key, field) : keys.Number(key, field);
        }
    }
    for (std::size_t n = 1; n <= UpdateTargetCount; ++n) {
        // With n = 2 and k = 3 the keys are "Ziel2_SchlVerRufNr3", "Ziel2_SchlVerDauer3" and
        // "Ziel2_SchlVerPause3", and they fill TcId, TcValue1 and TcValue2 of TrustCentre[2] in
        // table entry 1.
        TrustCentreEntry* entries = image.NslTargetTable[n - 1].TrustCentre;
        const std::string stem = Numbered("Ziel", n, "_SchlVer");
        for (std::size_t k = 1; k <= EntryKeyCount; ++k) {
            keys.Text(stem + Numbered("RufNr", k), entries[k - 1].TcId);
        }
        for (std::size_t k = 1; k <= EntryKeyCount; ++k) {
            keys.Number(stem + Numbered("Dauer", k), entries[k - 1].TcValue1);
        }
        for (std::size_t k = 1; k <= EntryKeyCount; ++k) {
            keys.Number(stem + Numbered("Pause", k), entries[k - 1].TcValue2);
        }
    }
}

constexpr std::size_t DestinationKeyCount = 8;

// SysMeld: the events in key order, with the message-type slot of each (slot 8 has no event).
struct SysEventKey {
    const char* Word;
    // Indexes MessageCode only. EventEnabled and EventDelay use the row number instead, so moving
    // a row shifts those two: for "Sabo" the enable flag and the delay are at index 6, the message
    // code at index 9.
    std::size_t CodeSlot;
};
constexpr SysEventKey SysEventKeys[SysEventCount] = {
    {"Weg1", 0},   {"Weg2", 1}, {"Lan2", 2},  {"Netz", 3},     {"Batt", 4},
    {"System", 5}, {"Sabo", 9}, {"Reset", 6}, {"Revision", 8},
};
// Delays exist for the first seven rows, "Weg1" to "Sabo"; "Reset" and "Revision" must stay behind
// them, because the delay loop simply stops at this count.
constexpr std::size_t DelayedEventCount = 7;

void ApplySysMeld(const SectionKeys& keys, SysMsgNsl& record) {
    for (std::size_t e = 0; e < SysEventCount; ++e) {
        keys.Number(std::string("Ereignis") + SysEventKeys[e].Word, record.EventEnabled[e]);
    }
    for (const SysEventKey& event : SysEventKeys) {
        keys.Hex(std::string("MeldArt") + event.Word, record.MessageCode[event.CodeSlot]);
    }
    for (std::size_t e = 0; e < DelayedEventCount; ++e) {
        keys.Number(std::string("Delay") + SysEventKeys[e].Word, record.EventDelay[e]);
    }
    for (std::size_t d = 1; d <= DestinationKeyCount; ++d) {
        keys.Number(Numbered("SytemMDest", d), record.TargetNo[d - 1]);
    }
}

// The image keeps 0 for no trigger time and the hour or minute plus one.
void ApplyClockValue(const std::string& value, std::int32_t& field) {
    if (!IsAbsent(value)) {
        // The 64-bit sum keeps the largest 32-bit value from overflowing before the cast. "6"
        // stores 7, "0" stores 1, and an unreadable value also stores 1, as its fallback is 0.
        field = static_cast<std::int32_t>(std::int64_t{DecimalOr(value, 0)} + 1);
    }
}

// The trigger time: hour and minute "0" (or one of them "0", the other absent) mean no time; a file
// that holds neither key keeps the time.
void ApplyTriggerTime(const SectionKeys& keys, const std::string& stem, RoutineNslCall& call) {
    const std::string hour = keys.Raw(stem + "AuslZeit");
    const std::string minute = keys.Raw(stem + "AuslMin");
    const auto zeroOrMissing = [](const std::string& value) { return value == "0" || value == AbsentValue; };
    // The test compares texts, not numbers. "0" with "0", or "0" with a missing partner, clears
    // both fields. "0" with "30" falls through and stores 1 and 31, which is half past midnight;
    // "00" with "00" also falls through and stores 1 and 1, midnight itself.
    if (zeroOrMissing(hour) && zeroOrMissing(minute) && !(hour == AbsentValue && minute == AbsentValue)) {
        call.StartHour = 0;
        call.StartMinute = 0;
        return;
    }
    // Each half is written on its own, so a file that gives only hour "6" stores 7 and keeps the
    // minute already in the image.
    ApplyClockValue(hour, call.StartHour);
    ApplyClockValue(minute, call.StartMinute);
}

constexpr std::size_t UpdateRoutineCount = 2;
constexpr std::size_t FaultPhaseCount = 4;

// The keys of a call start with its number, as in "Ro2Dest3" for Targets[2] of table entry 1. The
// two-way fault settings exist once and carry no call number.
void ApplyRoutine(const SectionKeys& keys, ConfigImage& image, OptionBlock& options) {
    for (std::size_t c = 1; c <= UpdateRoutineCount; ++c) {
        RoutineNslCall& call = image.RoutineNslTable[c - 1];
        const std::string stem = Numbered("Ro", c);
        ApplyTriggerTime(keys, stem, call);
        keys.Number(stem + "IntvTage", call.IntervalDays);
        keys.Number(stem + "IntvStd", call.IntervalHours);
        keys.Number(stem + "IntvMin", call.IntervalMinutes);
        keys.Number(stem + "Alle", call.AllTargets);
        keys.Number(stem + "VorlZeit", call.LeadTime);
        for (std::size_t d = 1; d <= DestinationKeyCount; ++d) {
            keys.Number(stem + Numbered("Dest", d), call.Targets[d - 1]);
        }
    }
    FaultCallRecord& fault = image.RoutineTwoWayRecord;
    // This switch is kept in the option block, while the times and targets of the same feature go
    // into the image.
    keys.Number("ActivateStör2Weg", options.TwoWayRoutineOn);
    for (std::size_t p = 1; p <= FaultPhaseCount; ++p) {
        CallWindow& window = fault.Window[p - 1];
        keys.Number(Numbered("StörRDauer", p, "Std"), window.DurationHours);
        keys.Number(Numbered("StörRDauer", p, "Min"), window.DurationMinutes);
        keys.Number(Numbered("StörRInterv", p, "min"), window.IntervalMin);
        keys.Number(Numbered("StörRInterv", p, "max"), window.IntervalMax);
    }
    keys.Number("StörRStartVerzmin", fault.DelayMin);
    keys.Number("StörRStartVerzmax", fault.DelayMax);
    keys.Number("StörREinheit", fault.DelayUnit);
    for (std::size_t d = 1; d <= DestinationKeyCount; ++d) {
        // These targets are single bytes, unlike the 32-bit ones of the routine calls above, hence
        // Byte instead of Number.
        keys.Byte(Numbered("StörRDest", d), fault.Targets[d - 1]);
    }
}

bool IsOneOf(std::int32_t type, std::initializer_list<std::int32_t> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// A text field of remote-access entries 1 to 4.
template <typename Entry>
void ApplyRemoteTexts(const SectionKeys& keys, const char* stem, Entry* table, char (Entry::*field)[21]) {
    for (std::size_t k = 1; k <= EntryKeyCount; ++k) {
        keys.Text(Numbered(stem, k), table[k - 1].*field);
    }
}

// The remote service access flags of entries 1 to 4.
template <typename Entry> void ApplyRemoteFlags(const SectionKeys& keys, const char* stem, Entry* table) {
    for (std::size_t k = 1; k <= EntryKeyCount; ++k) {
        // RemoteAccessFlags supplies the member that holds the flag for each entry type, so this
        // one loop serves the PSTN, ISDN, IP and GSM tables.
        keys.Number(Numbered(stem, k), table[k - 1].*RemoteAccessFlags<Entry>::RemoteAccess);
    }
}

// The blocks that a configuration type receives; keys of the other blocks are not read.
void ApplyFernzu(const SectionKeys& keys, ConfigImage& image, OptionBlock& options) {
    keys.Number("RemoteActiv", options.RemoteAccessMode);
    // The type comes from the image and is not set by any key of the file, so the image must hold
    // it before ApplyTo runs.
    const std::int32_t type = image.SystemTypeWords.ConfigType;
    // "NrISDNPSTNATln" and "ServISDNPSTN" serve two tables, and the type decides which one they
    // fill. "NrISDNMsn" is read for the ISDN table only.
    if (IsOneOf(type, {4, 5, 6})) {
        ApplyRemoteTexts(keys, "NrISDNPSTNATln", image.PstnRemoteTable, &PstnRemoteEntry::Number);
        ApplyRemoteFlags(keys, "ServISDNPSTN", image.PstnRemoteTable);
    } else {
        ApplyRemoteTexts(keys, "NrISDNPSTNATln", image.IsdnRemoteTable, &IsdnRemoteEntry::Number);
        ApplyRemoteTexts(keys, "NrISDNMsn", image.IsdnRemoteTable, &IsdnRemoteEntry::Name);
        ApplyRemoteFlags(keys, "ServISDNPSTN", image.IsdnRemoteTable);
    }
    // The IP and GSM tests are independent of the choice above and of each other: type 3 receives
    // ISDN, IP and GSM, type 5 PSTN and IP, and type 6 PSTN alone.
    if (IsOneOf(type, {2, 3, 5, 7, 9})) {
        for (std::size_t k = 1; k <= EntryKeyCount; ++k) {
            keys.Address(Numbered("NrIPAdr", k), image.IpRemoteTable[k - 1].Address);
        }
        ApplyRemoteFlags(keys, "ServIpAdr", image.IpRemoteTable);
    }
    if (IsOneOf(type, {1, 3, 4, 10, 11})) {
        ApplyRemoteTexts(keys, "NrGSM", image.GsmRemoteTable, &GsmRemoteEntry::Number);
        ApplyRemoteFlags(keys, "ServGSM", image.GsmRemoteTable);
    }
}

// A key of Linie: "SetLedLiNr<n>" (destination 0) or "LiNr<n>Dest<d>", the numbers decimal without
// a leading zero, blanks around the key and the case of its letters ignored.
struct LineKey {
    std::size_t Line;
    std::size_t Destination;
};

// Takes the number at the front of text (1 to max, no leading zero) and drops it from text; more than
// four digits are out of range anyway.
std::optional<std::size_t> TakeNumber(std::string_view& text, std::size_t max) {
    std::size_t number = 0;
    std::size_t digits = 0;
    // The limit of four digits also keeps number from overflowing on a long run of digits; what is
    // left over stays in text and makes the caller's next check fail.
    for (; digits < text.size() && digits < 4 && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        number = number * 10 + static_cast<std::size_t>(text[digits] - '0');
    }
    // The count is tested first so that text[0] is not read from an empty text. On failure text is
    // left unchanged.
    if (digits == 0 || text[0] == '0' || number > max) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    return number;
}

// Drops word from the front of text, ASCII letters of either case.
bool TakeWord(std::string_view& text, std::string_view word) {
    if (text.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = text[i];
        // Only the letters of text are folded, so word must be passed in upper case.
        if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != word[i]) {
            return false;
        }
    }
    text.remove_prefix(word.size());
    return true;
}

std::optional<LineKey> ParseLineKey(std::string_view key) {
    const auto first = key.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = key.substr(first, key.find_last_not_of(" \t") - first + 1);
    if (TakeWord(rest, "SETLEDLINR")) {
        const std::optional<std::size_t> line = TakeNumber(rest, LineCount);
        return line && rest.empty() ? std::optional<LineKey>(LineKey{*line, 0}) : std::nullopt;
    }
    // TakeWord leaves rest untouched when the word does not match, so the second form can be tried
    // on the same text.
    if (!TakeWord(rest, "LINR")) {
        return std::nullopt;
    }
    const std::optional<std::size_t> line = TakeNumber(rest, LineCount);
    if (!line || !TakeWord(rest, "DEST")) {
        return std::nullopt;
    }
    const std::optional<std::size_t> destination = TakeNumber(rest, DestinationKeyCount);
    return destination && rest.empty() ? std::optional<LineKey>(LineKey{*line, *destination}) : std::nullopt;
}

// Walks the keys the section holds; the first entry of a key is the one a look-up finds.
void ApplyLinie(const UpdateFile::Source& ini, ConfigImage& image) {
    // One slot per destination plus slot 0 for the LED flag, nine in all. "LiNr2Dest3" has bit (2
    // - 1) * 9 + 3 = 12, and no two keys share a bit.
    constexpr std::size_t KeysPerLine = DestinationKeyCount + 1;
    std::bitset<LineCount * KeysPerLine> seen;
    for (const auto& [name, iniValue] : ini.Ini.ReadSectionEntries("Linie")) {
        const std::optional<LineKey> key = ParseLineKey(name);
        if (!key || seen.test((key->Line - 1) * KeysPerLine + key->Destination)) {
            continue;
        }
        // Marked before the value is examined: a first entry of "**" still blocks a later
        // duplicate, just as a look-up would stop at the first entry.
        seen.set((key->Line - 1) * KeysPerLine + key->Destination);
        const std::string value = ValueText(iniValue, ini.Utf8);
        LineNslEntry& line = image.LineNslTable[key->Line - 1];
        // An absent value leaves the field, but a present one that is no number stores 0, as
        // Number does with its default fallback.
        if (!IsAbsent(value)) {
            (key->Destination == 0 ? line.FlagC : line.Target[key->Destination - 1]) = DecimalOr(value, 0);
        }
    }
}

} // namespace

std::optional<UpdateFile> UpdateFile::Read(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload reports a failed file query as false instead of throwing, so an
    // unreachable path ends in none like a missing file.
    if (!std::filesystem::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    std::string contents;
    if (!ReadWholeFile(file, contents)) {
        return std::nullopt;
    }
    return Parse(contents);
}

UpdateFile UpdateFile::Parse(std::string_view contents) {
    // The encoding is judged on the raw bytes, before the ini layer converts them. A purely ASCII
    // file counts as not UTF-8, which makes no difference because both encodings agree on ASCII.
    return UpdateFile(IniFile({}, contents), IsNonAsciiUtf8(contents));
}

std::optional<UpdateFile> UpdateFile::Open(const std::filesystem::path& programFolder,
                                           std::string_view name) {
    const std::optional<std::filesystem::path> file = UpdateFilePath(programFolder, name);
    if (!file) {
        return std::nullopt;
    }
    return Read(*file);
}

// The answer depends on the state of the image passed in. Before ApplyTo, a target that the file
// itself names is still unnamed and its keys are listed; afterwards it has its name and they are
// not.
std::vector<std::string> UpdateFile::KeysOfUnnamedTargets(const ConfigImage& image) const {
    const SectionKeys keys(Source{ini_, utf8_}, "Ziele");
    std::vector<std::string> found;
    for (std::size_t n = 1; n <= UpdateTargetCount && !keys.Empty(); ++n) {
        if (!TextOf(image.NslTargetTable[n - 1].Name).empty()) {
            continue;
        }
        // These 24 names per target have to match what ApplyZiele reads; a key added there is not
        // reported until it is added here as well.
        std::vector<std::string> names = {Numbered("Ziel", n, "_Name"), Numbered("Ziel", n, "_ID")};
        for (std::size_t k = 1; k <= EntryKeyCount; ++k) {
            names.push_back(Numbered("Ziel", n, "_Ruf_Adr") + std::to_string(k));
        }
        for (const TargetNumberKey& family : TargetNumberKeys) {
            names.push_back(Numbered("Ziel", n, family.Tail));
        }
        for (const char* entry : {"RufNr", "Dauer", "Pause"}) {
            for (std::size_t k = 1; k <= EntryKeyCount; ++k) {
                names.push_back(Numbered("Ziel", n, "_SchlVer") + Numbered(entry, k));
            }
        }
        // Present drops names whose value is "**" or empty, so only keys that carry a value are
        // listed, target by target.
        std::copy_if(names.begin(), names.end(), std::back_inserter(found),
                     [&keys](const std::string& name) { return keys.Present(name).has_value(); });
    }
    return found;
}

void UpdateFile::ApplyTo(ConfigImage& image, OptionBlock& options) const {
    const Source ini{ini_, utf8_};
    // A section without keys writes nothing: its keys are not looked up.
    const auto section = [&ini](const char* name, const auto& apply) {
        if (const SectionKeys keys(ini, name); !keys.Empty()) {
            apply(keys);
        }
    };
    section("Kunde", [&](const SectionKeys& keys) { ApplyKunde(keys, options.CustomerRecord); });
    section("System", [&](const SectionKeys& keys) { ApplySystem(keys, image.SystemSettings); });
    section("Weg", [&](const SectionKeys& keys) { ApplyWeg(keys, image); });
    section("Ziele", [&](const SectionKeys& keys) { ApplyZiele(keys, image); });
    section("SysMeld", [&](const SectionKeys& keys) { ApplySysMeld(keys, image.SysMsgNslTable[0]); });
    section("Routine", [&](const SectionKeys& keys) { ApplyRoutine(keys, image, options); });
    section("Fernzu", [&](const SectionKeys& keys) { ApplyFernzu(keys, image, options); });
    // Called without the section helper because it reads the entries itself and needs no presence
    // filter; an absent section just gives it nothing to walk.
    ApplyLinie(ini, image);
}
