// Edge cases of the update file, each a small file applied to a filled image: the patches are the
// only bytes that may change.
#include "tests/servicecenter/update/UpdateFixture.h"

#include "model/FieldText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The helpers from here to LineAt turn a member's offsetof into its byte offset in the whole
// image, the position a patch is given. Offsets add up, so a nested member or an array element is
// reached by adding its own offset, 4 * index for 32-bit elements.
std::size_t SettingAt(std::size_t field) {
    return IMAGE_AT(SystemSettings) + field;
}
std::size_t WanAt(std::size_t field) {
    return IMAGE_AT(IpPathBlock) + field;
}
// Counts n from 1, as the key names do: Ziel3_ID belongs to TargetAt(3, ...), which is index 2 of
// the table. Zero is not allowed, because n - 1 would wrap as an unsigned number.
std::size_t TargetAt(std::size_t n, std::size_t field) {
    return EntryAt<NslTargetEntry>(IMAGE_AT(NslTargetTable), n - 1, field);
}
std::size_t SysMsgAt(std::size_t field) {
    return IMAGE_AT(SysMsgNslTable) + field;
}
// Routine calls also count from 1, so the Ro1 keys go with CallAt(1, ...) at index 0.
std::size_t CallAt(std::size_t c, std::size_t field) {
    return EntryAt<RoutineNslCall>(IMAGE_AT(RoutineNslTable), c - 1, field);
}
std::size_t FaultAt(std::size_t field) {
    return IMAGE_AT(RoutineTwoWayRecord) + field;
}
// Takes the line number of the key, 1 to 256; LineAt(256, ...) is index 255.
std::size_t LineAt(std::size_t n, std::size_t field) {
    return EntryAt<LineNslEntry>(IMAGE_AT(LineNslTable), n - 1, field);
}

// One update file and its full effect. Want has to name every changed byte, so a key that must be
// ignored is tested by listing it in Entries and leaving it out of Want. Before adjusts the image
// ahead of the snapshot, which makes its changes part of the starting state and not of the result.
struct EdgeCase {
    const char* Label;
    std::vector<IniEntry> Entries;
    std::vector<Patch> Want;
    std::function<void(ConfigImage&)> Before = nullptr;
};

// The fallback belongs to the key, not to the meaning of the text: "nein" for IP_DHCP stores 1, as
// "ja" does for Weg1, while a bad RemotePort stores 23 and a bad delay 0. A number above the
// 32-bit range also falls back, so 2147483648 gives 0, but -2147483648 still fits. Narrow fields
// keep the low bits: octet 300 becomes 300 - 256 = 44 and destination 257 becomes 1. Minutes times
// 60 wrap too: 2147483647 * 60 is 60 short of a multiple of 2^32, hence -60.
std::vector<EdgeCase> EdgeCases() {
    // Longer than the 71-byte name field, which keeps 70 characters. The other texts are cut by
    // the same rule, one character less than the field size: "1234567" becomes "12345" in 6 bytes,
    // and the 21-byte fields keep 20.
    const std::string long80(80, 'x');
    // Array positions cannot be derived from the key names alone. Sabo is index 9 among the
    // message codes but index 6 among the delays. A message code is read from at most two
    // hexadecimal digits, so "e1x" is 0xE1 = 225, while "G1" fails at its first character and
    // gives 0. Keys with no patch in Want must do nothing: LiNr05Dest1 has a leading zero,
    // SetLedLiNr257 lies past the last line, and the fifth target's name and Ziel1_ID2 set no
    // field.
    return {
        {"a number key that is not a number stores its fallback",
         {{"System", "Weg1", "ja"},
          {"System", "Weg1Verz", "abc"},
          {"Weg", "RemotePort", "abc"},
          {"Weg", "IP_DHCP", "nein"},
          {"Routine", "Ro1IntvTage", "x"}},
         {Word(SettingAt(offsetof(SystemSettings, SumWeg1)), 1),
          Word(SettingAt(offsetof(SystemSettings, SumDelayWay1)), 0),
          Word(WanAt(offsetof(IpPathBlock, TcpRPort)), 23), Word(WanAt(offsetof(IpPathBlock, DhcpIp)), 1),
          Word(CallAt(1, offsetof(RoutineNslCall, IntervalDays)), 0)}},
        {"hexadecimal in a number key is no number",
         {{"Weg", "RemotePort", "$10"}, {"System", "Weg2Verz", "0x10"}, {"System", "SpgStö", "$2"}},
         {Word(WanAt(offsetof(IpPathBlock, TcpRPort)), 23),
          Word(SettingAt(offsetof(SystemSettings, SumDelayWay2)), 0),
          Word(SettingAt(offsetof(SystemSettings, SpgStoer)), 1)}},
        {"signs and the 32-bit range",
         {{"System", "Weg1Verz", "-5"},
          {"System", "Weg2Verz", "+12"},
          {"Weg", "NTP_Interv", "2147483648"},
          {"Weg", "Firewall", "-2147483648"}},
         {Word(SettingAt(offsetof(SystemSettings, SumDelayWay1)), -5),
          Word(SettingAt(offsetof(SystemSettings, SumDelayWay2)), 12),
          Word(WanAt(offsetof(IpPathBlock, NtpInterval)), 0),
          Word(WanAt(offsetof(IpPathBlock, FireWall)), -2147483647 - 1)}},
        {"no value is checked against a range",
         {{"System", "SpgStö", "99"}, {"Ziele", "Ziel1_Way", "7"}, {"Routine", "Ro1Dest1", "12"}},
         {Word(SettingAt(offsetof(SystemSettings, SpgStoer)), 99),
          Word(TargetAt(1, offsetof(NslTargetEntry, PathSelect)), 7),
          Word(CallAt(1, offsetof(RoutineNslCall, Targets)), 12)}},
        {"addresses are parsed leniently; an empty one is absent",
         {{"Weg", "IpAdresse", "10.1.2"},
          {"Weg", "SubNetMaske", "1.2.3.4.5"},
          {"Weg", "Gateway", "300.1.1.1"}},
         {Octets(WanAt(offsetof(IpPathBlock, WanAddress1)), 10, 1, 0, 2),
          Octets(WanAt(offsetof(IpPathBlock, WanAddress2)), 1, 2, 3, 0),
          Octets(WanAt(offsetof(IpPathBlock, WanAddress3)), 44, 1, 1, 1)}},
        {"\"**\", an empty value, blanks only and a missing key leave the field",
         {{"Kunde", "Name", "**"},
          {"Kunde", "Firma", ""},
          {"Kunde", "Strasse", "   "},
          {"Weg", "IpAdresse", ""},
          {"Weg", "NTPAdresse", "  "},
          {"System", "Weg1", "**"},
          {"SysMeld", "DelayWeg1", ""},
          {"SysMeld", "DelaySabo", ""}},
         {}},
        {"a quoted value loses its quotes, blanks around a value are dropped",
         {{"Kunde", "Ort", "\"Bad Homburg\""}, {"Kunde", "PLZ", " 61348 "}},
         {Text(CUSTOMER_AT(City), 51, "Bad Homburg", Patch::Options),
          Text(CUSTOMER_AT(ZipCode), 6, "61348", Patch::Options)}},
        {"a long text is cut to its field",
         {{"Kunde", "Name", long80},
          {"Kunde", "PLZ", "1234567"},
          {"Weg", "NTPAdresse", "ntp.sehr-lange-adresse.example"},
          {"Fernzu", "NrISDNPSTNATln1", "0123456789012345678901234"}},
         {Text(CUSTOMER_AT(CustomerName), 71, std::string(70, 'x'), Patch::Options),
          Text(CUSTOMER_AT(ZipCode), 6, "12345", Patch::Options),
          Text(WanAt(offsetof(IpPathBlock, NtpServer)), 21, "ntp.sehr-lange-adres"),
          Text(EntryAt<IsdnRemoteEntry>(IMAGE_AT(IsdnRemoteTable), 0, offsetof(IsdnRemoteEntry, Number)), 21,
               "01234567890123456789")}},
        {"an empty identifier of target 3 takes target 1's new one; \"**\" and a missing key do not",
         {{"Ziele", "Ziel1_ID", "123456"}, {"Ziele", "Ziel2_ID", "**"}, {"Ziele", "Ziel3_ID", ""}},
         {Text(TargetAt(1, offsetof(NslTargetEntry, Identifier)), 14, "123456"),
          Text(TargetAt(3, offsetof(NslTargetEntry, Identifier)), 14, "123456")}},
        {"an empty identifier of target 2 with target 1 empty stays; an empty one of target 1 is absent",
         {{"Ziele", "Ziel1_ID", ""}, {"Ziele", "Ziel2_ID", ""}},
         {Text(TargetAt(1, offsetof(NslTargetEntry, Identifier)), 14, "")},
         [](ConfigImage& image) { ClearText(image.NslTargetTable[0].Identifier[0]); }},
        {"an empty identifier of target 4 takes target 1's unchanged one",
         {{"Ziele", "Ziel4_ID", "  "}},
         {Text(TargetAt(4, offsetof(NslTargetEntry, Identifier)), 14, "778899")},
         [](ConfigImage& image) { SetText(image.NslTargetTable[0].Identifier[0], "778899"); }},
        {"re-route minutes become seconds; other entries of the target stay",
         {{"Ziele", "Ziel3_ReRout", "5"},
          {"Ziele", "Ziel2_ReRout", "x"},
          {"Ziele", "Ziel1_ReRout", "2147483647"},
          {"Ziele", "Ziel4_SchlVerPause2", "30"},
          {"Ziele", "Ziel5_Name", "Fünf"},
          {"Ziele", "Ziel1_ID2", "1"}},
         {Word(TargetAt(3, offsetof(NslTargetEntry, IpTiming1)), 300),
          Word(TargetAt(2, offsetof(NslTargetEntry, IpTiming1)), 0),
          Word(TargetAt(1, offsetof(NslTargetEntry, IpTiming1)), -60), // wraps as 32 bits
          Word(TargetAt(4, offsetof(NslTargetEntry, TrustCentre) + sizeof(TrustCentreEntry) +
                               offsetof(TrustCentreEntry, TcValue2)),
               30)}},
        {"message types are two hexadecimal digits, Reset, Revision and Sabo in slots 7, 9 and 10",
         {{"SysMeld", "MeldArtSabo", "1F"},
          {"SysMeld", "MeldArtWeg1", "e1x"},
          {"SysMeld", "MeldArtWeg2", "G1"},
          {"SysMeld", "MeldArtReset", "7"},
          {"SysMeld", "MeldArtRevision", "ab"}},
         {Word(SysMsgAt(offsetof(SysMsgNsl, MessageCode) + 4 * 9), 31),
          Word(SysMsgAt(offsetof(SysMsgNsl, MessageCode) + 4 * 0), 225),
          Word(SysMsgAt(offsetof(SysMsgNsl, MessageCode) + 4 * 1), 0),
          Word(SysMsgAt(offsetof(SysMsgNsl, MessageCode) + 4 * 6), 7),
          Word(SysMsgAt(offsetof(SysMsgNsl, MessageCode) + 4 * 8), 0xAB)}},
        {"event flags and destinations are stored as read",
         {{"SysMeld", "EreignisNetz", "abc"},
          {"SysMeld", "SytemMDest3", "9"},
          {"SysMeld", "DelaySabo", "45"}},
         {Word(SysMsgAt(offsetof(SysMsgNsl, EventEnabled) + 4 * 3), 0),
          Word(SysMsgAt(offsetof(SysMsgNsl, TargetNo) + 4 * 2), 9),
          Word(SysMsgAt(offsetof(SysMsgNsl, EventDelay) + 4 * 6), 45)}},
        {"path-fault destinations are bytes; the option does not guard the keys after it",
         {{"Routine", "StörRDest1", "257"},
          {"Routine", "ActivateStör2Weg", "0"},
          {"Routine", "StörRDauer1Std", "2"}},
         {Byte(FaultAt(offsetof(FaultCallRecord, Targets)), 1),
          Word(OPTION_AT(TwoWayRoutineOn), 0, Patch::Options),
          Word(FaultAt(offsetof(FaultCallRecord, Window) + offsetof(CallWindow, DurationHours)), 2)}},
        {"line keys: numbers without leading zeros, every line reachable",
         {{"Linie", "LiNr1Dest1", "2"},
          {"Linie", "SetLedLiNr200", "1"},
          {"Linie", "LiNr5Dest3", "9"},
          {"Linie", "LiNr05Dest1", "7"},
          {"Linie", "LiNr256Dest8", "4"},
          {"Linie", "SetLedLiNr257", "1"}},
         {Word(LineAt(1, offsetof(LineNslEntry, Target)), 2),
          Word(LineAt(200, offsetof(LineNslEntry, FlagC)), 1),
          Word(LineAt(5, offsetof(LineNslEntry, Target) + 4 * 2), 9),
          Word(LineAt(256, offsetof(LineNslEntry, Target) + 4 * 7), 4)}},
        {"section and key names match without regard to case",
         {{"KUNDE", "name", "Groß"}, {"linie", "setledlinr3", "1"}},
         {Text(CUSTOMER_AT(CustomerName), 71, "Gro\xDF", Patch::Options),
          Word(LineAt(3, offsetof(LineNslEntry, FlagC)), 1)}},
    };
}

using UpdateFileEdges = UpdateFixture;

// Runs the whole table through one loop. Each case starts from a freshly filled image and filled
// options, so no case sees what an earlier one wrote.
TEST_F(UpdateFileEdges, EachCaseChangesOnlyItsFields) {
    for (const EdgeCase& c : EdgeCases()) {
        FillPattern(*image);
        FillPattern(*options);
        // The type decides which remote-access table takes a number. Type 3 sends NrISDNPSTNATln1
        // to the ISDN table, where the long-text case expects it. It is set after the fill, which
        // covers the whole image.
        image->SystemTypeWords.ConfigType = 3;
        // An empty function tests as false, so cases without a preparation skip this. It has to
        // come before the snapshots: a cleared identifier would otherwise count as a change made
        // by the update.
        if (c.Before) {
            c.Before(*image);
        }
        const auto imageBefore = BytesOf(*image);
        const auto optionsBefore = BytesOf(*options);
        // ASSERT leaves the test at the first file that is not applied, so the cases behind it do
        // not run; the label tells which one it was.
        ASSERT_TRUE(Apply(File(c.Entries))) << c.Label;
        ExpectOnly(imageBefore, optionsBefore, c.Want, c.Label);
    }
}

// The two keys of a routine call's trigger time; a missing key is written as no entry.
TEST_F(UpdateFileEdges, TriggerTimePairRule) {
    // Both fields hold the value plus one, and 0 means no trigger time, so 23:59 is stored as 24
    // and 60. The time is erased only if one key is exactly "0" and the other is "0", "**" or
    // missing. An empty value does not complete that pair: "0" with "" stores hour 0 as 1 and
    // leaves the minute. Text that is no number reads as 0, so "abc" gives hour field 1.
    struct Case {
        const char* Hour; // nullptr: the key is missing
        const char* Minute;
        // Raw contents expected after the update, already including the plus one.
        std::int32_t HourField;
        std::int32_t MinuteField;
    };
    // Neither value occurs among the written results below, so a field left alone cannot be
    // mistaken for one that was set.
    constexpr std::int32_t H = 11, M = 21; // the fields before the update: 10:20
    const Case cases[] = {
        {nullptr, nullptr, H, M},                   // neither key: the time stays
        {"**", "**", H, M},       {"0", "0", 0, 0}, // no trigger time, not 00:00
        {"00", "00", 1, 1},                         // "00" is not "0": 00:00
        {"0", "30", 1, 31},       {"7", nullptr, 8, M}, {nullptr, "0", 0, 0}, {"0", "**", 0, 0},
        {"", "0", H, 1},          {"0", "", 1, M},      {"abc", "15", 1, 16}, {"23", "59", 24, 60},
    };
    // Both routine calls follow the same rule, each through its own pair of keys and its own table
    // entry.
    for (std::size_t call = 1; call <= 2; ++call) {
        for (const Case& c : cases) {
            FillPattern(*image);
            // Written over the fill pattern and before the snapshot, so that H and M are the
            // values a skipped field must still hold.
            image->RoutineNslTable[call - 1].StartHour = H;
            image->RoutineNslTable[call - 1].StartMinute = M;
            const auto imageBefore = BytesOf(*image);
            const auto optionsBefore = BytesOf(*options);
            const std::string ro = "Ro" + std::to_string(call);
            // Keeps the file from being empty when both keys are missing. The key is unknown and
            // no patch is listed for it, so it must change nothing.
            std::vector<IniEntry> entries = {{"Kunde", "Unbekannt", "1"}};
            // A null pointer leaves the key out of the file, while "" writes the key with an empty
            // value. The two give different results: beside a minute of "0", a missing hour erases
            // the time, but an empty one keeps hour 11 and stores minute 1.
            if (c.Hour) {
                entries.push_back({"Routine", ro + "AuslZeit", c.Hour});
            }
            if (c.Minute) {
                entries.push_back({"Routine", ro + "AuslMin", c.Minute});
            }
            ASSERT_TRUE(Apply(File(entries)));
            // Both fields are listed even where they should stay; the expected value is then H or
            // M itself.
            ExpectOnly(imageBefore, optionsBefore,
                       {Word(CallAt(call, offsetof(RoutineNslCall, StartHour)), c.HourField),
                        Word(CallAt(call, offsetof(RoutineNslCall, StartMinute)), c.MinuteField)},
                       ro + " " + (c.Hour ? c.Hour : "(none)") + " / " + (c.Minute ? c.Minute : "(none)"));
        }
    }
}

// The remote-access blocks each configuration type receives.
TEST_F(UpdateFileEdges, RemoteAccessBlocksByConfigurationType) {
    // Names the table that takes NrISDNPSTNATln1 and its service flag, since the same keys serve
    // ISDN and PSTN.
    enum Numbers { Isdn, Pstn };
    // What one configuration type lets through. Msn is true exactly where the numbers go to the
    // ISDN table, because the MSN is stored in an entry of that table.
    struct TypeRow {
        std::int32_t Type;
        Numbers NumbersTo;
        bool Msn;
        bool Ip;
        bool Gsm;
    };
    // Types 4, 5 and 6 are the ones with PSTN numbers. The values 12 and -1 lie outside the known
    // types and behave like type 0: ISDN numbers with MSN, no IP and no GSM.
    const TypeRow types[] = {
        {0, Isdn, true, false, false},  {8, Isdn, true, false, false},  {1, Isdn, true, false, true},
        {10, Isdn, true, false, true},  {11, Isdn, true, false, true},  {2, Isdn, true, true, false},
        {7, Isdn, true, true, false},   {9, Isdn, true, true, false},   {3, Isdn, true, true, true},
        {4, Pstn, false, false, true},  {5, Pstn, false, true, false},  {6, Pstn, false, false, false},
        {12, Isdn, true, false, false}, {-1, Isdn, true, false, false},
    };
    // A single file offers keys for every block and is applied unchanged to each type, so what is
    // left out depends on the image's type alone. The keys ending in 5 appear in no expected
    // patch: they must be ignored and must not write behind a table's fourth entry.
    const std::filesystem::path file = File({{"Fernzu", "RemoteActiv", "3"},
                                             {"Fernzu", "NrISDNPSTNATln1", "0301"},
                                             {"Fernzu", "NrISDNMsn1", "42"},
                                             {"Fernzu", "ServISDNPSTN1", "1"},
                                             {"Fernzu", "NrIPAdr2", "10.0.0.5"},
                                             {"Fernzu", "ServIpAdr2", "1"},
                                             {"Fernzu", "NrGSM4", "0171"},
                                             {"Fernzu", "ServGSM4", "1"},
                                             {"Fernzu", "NrISDNPSTNATln5", "9"},
                                             {"Fernzu", "NrIPAdr5", "1.1.1.1"}});
    for (const TypeRow& t : types) {
        FillPattern(*image);
        FillPattern(*options);
        // The type is taken from the image being updated; the file holds no key for it.
        image->SystemTypeWords.ConfigType = t.Type;
        const auto imageBefore = BytesOf(*image);
        const auto optionsBefore = BytesOf(*options);
        // The mode goes to the options whatever the type is, so it is the one patch all rows
        // share.
        std::vector<Patch> want = {Word(OPTION_AT(RemoteAccessMode), 3, Patch::Options)};
        // Number and flag move together: for type 4 both land in the first PSTN entry and the ISDN
        // table stays as it was.
        if (t.NumbersTo == Isdn) {
            want.push_back(Text(
                EntryAt<IsdnRemoteEntry>(IMAGE_AT(IsdnRemoteTable), 0, offsetof(IsdnRemoteEntry, Number)), 21,
                "0301"));
            want.push_back(Word(
                EntryAt<IsdnRemoteEntry>(IMAGE_AT(IsdnRemoteTable), 0, offsetof(IsdnRemoteEntry, FlagA)), 1));
        } else {
            want.push_back(Text(
                EntryAt<PstnRemoteEntry>(IMAGE_AT(PstnRemoteTable), 0, offsetof(PstnRemoteEntry, Number)), 21,
                "0301"));
            want.push_back(Word(
                EntryAt<PstnRemoteEntry>(IMAGE_AT(PstnRemoteTable), 0, offsetof(PstnRemoteEntry, FlagA)), 1));
        }
        // The MSN shares the entry with the number above but goes into its Name member.
        if (t.Msn) {
            want.push_back(
                Text(EntryAt<IsdnRemoteEntry>(IMAGE_AT(IsdnRemoteTable), 0, offsetof(IsdnRemoteEntry, Name)),
                     21, "42"));
        }
        // NrIPAdr2 is index 1, the second entry. The address is stored as four octets, not as
        // text.
        if (t.Ip) {
            want.push_back(
                Octets(EntryAt<IpRemoteEntry>(IMAGE_AT(IpRemoteTable), 1, offsetof(IpRemoteEntry, Address)),
                       10, 0, 0, 5));
            want.push_back(
                Word(EntryAt<IpRemoteEntry>(IMAGE_AT(IpRemoteTable), 1, offsetof(IpRemoteEntry, FlagA)), 1));
        }
        // NrGSM4 is index 3. Its service flag is FlagC, unlike the FlagA used by the other tables.
        if (t.Gsm) {
            want.push_back(
                Text(EntryAt<GsmRemoteEntry>(IMAGE_AT(GsmRemoteTable), 3, offsetof(GsmRemoteEntry, Number)),
                     21, "0171"));
            want.push_back(Word(
                EntryAt<GsmRemoteEntry>(IMAGE_AT(GsmRemoteTable), 3, offsetof(GsmRemoteEntry, FlagC)), 1));
        }
        ASSERT_TRUE(Apply(file));
        // For a type without IP or GSM those keys have no patch in the list, so this also proves
        // that their tables were left alone.
        ExpectOnly(imageBefore, optionsBefore, want, "type " + std::to_string(t.Type));
    }
}

// A file that is valid UTF-8 with letters beyond ASCII is read as UTF-8 (as files written on this
// system are), any other as Windows-1252; keys and values alike.
TEST_F(UpdateFileEdges, Utf8FilesAreReadAsUtf8AndOthersAsWindows1252) {
    const auto imageBefore = BytesOf(*image);
    const auto optionsBefore = BytesOf(*options);
    // The key SpgStö has an umlaut as well. Decoding the file wrongly would therefore lose that
    // setting altogether, not just garble the name.
    const std::vector<IniEntry> entries = {{"Kunde", "Name", "Jürgen"}, {"System", "SpgStö", "3"}};
    for (const bool cp1252 : {false, true}) {
        const std::filesystem::path file = File(entries, cp1252);
        // Makes sure the file on disk really has the encoding under test: ü is the single byte FC
        // in Windows-1252 and the pair C3 BC in UTF-8. Without this check both rounds could run on
        // the same bytes.
        ASSERT_NE(TempDir::ReadFile(file).find(cp1252 ? "J\xFCrgen" : "J\xC3\xBCrgen"), std::string::npos);
        ASSERT_TRUE(Apply(file));
        // Both rounds expect the same bytes, since the stored text is Windows-1252 whatever the
        // file was. The snapshots from before the loop stay valid as the starting point.
        ExpectOnly(imageBefore, optionsBefore,
                   {Text(CUSTOMER_AT(CustomerName), 71, "J\xFCrgen", Patch::Options),
                    Word(SettingAt(offsetof(SystemSettings, SpgStoer)), 3)},
                   cp1252 ? "Windows-1252" : "UTF-8");
    }
    // A UTF-8 name beside a Windows-1252 one is no UTF-8 file: its bytes stand as Windows-1252 letters.
    const std::filesystem::path mixed = dir / "gemischt.ini";
    // Written by hand because the entries of one File call share one encoding. F6 followed by "l"
    // is no valid UTF-8 sequence, and this one name makes the whole file count as Windows-1252, so
    // C3 BC stays two letters.
    TempDir::WriteFile(mixed, "[Kunde]\r\nName=J\xC3\xBCrgen\r\nOrt=K\xF6ln\r\n");
    ASSERT_TRUE(Apply(mixed));
    // This file does not set SpgStoer; the 3 remains from the loop and must be listed because the
    // snapshots are older.
    ExpectOnly(imageBefore, optionsBefore,
               {Text(CUSTOMER_AT(CustomerName), 71, "J\xC3\xBCrgen", Patch::Options),
                Text(CUSTOMER_AT(City), 51, "K\xF6ln", Patch::Options),
                Word(SettingAt(offsetof(SystemSettings, SpgStoer)), 3)},
               "mixed");
}

TEST_F(UpdateFileEdges, ALockedConfigurationIsStillWritten) {
    // Set before the snapshots, so the comparison also demands that the update leaves the lock
    // itself in place.
    options->LockState = 1;
    const auto imageBefore = BytesOf(*image);
    const auto optionsBefore = BytesOf(*options);
    ASSERT_TRUE(Apply(File({{"Kunde", "Name", "Gesperrt"}, {"Weg", "Ping", "1"}})));
    // One key goes to the options and one to the image, which shows that the lock holds back
    // neither.
    ExpectOnly(imageBefore, optionsBefore,
               {Text(CUSTOMER_AT(CustomerName), 71, "Gesperrt", Patch::Options),
                Word(WanAt(offsetof(IpPathBlock, Ping)), 1)});
}

// A file that cannot be read is refused: before, it read as "every key absent" and the pair rule
// erased both routine trigger times.
TEST_F(UpdateFileEdges, AMissingOrUnreadableFileIsRefused) {
    EXPECT_FALSE(UpdateFile::Read(dir / "fehlt.ini"));
    // A directory can often be opened for reading on Linux and fails only at the first read, so
    // checking the open alone would let it pass as an empty file.
    std::filesystem::create_directory(dir / "Ordner.ini");
    EXPECT_FALSE(UpdateFile::Read(dir / "Ordner.ini"));
    if (::geteuid() != 0) { // root reads any file
        const std::filesystem::path locked = File({{"Routine", "Ro1AuslZeit", "5"}});
        // Mode 0 takes the read permission even from the owner. If chmod failed, the refusal
        // expected next would prove nothing, hence the ASSERT.
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
        EXPECT_FALSE(UpdateFile::Read(locked));
    }
    // An empty file is readable and sets nothing.
    TempDir::WriteFile(dir / "leer.ini", "");
    const auto imageBefore = BytesOf(*image);
    const auto optionsBefore = BytesOf(*options);
    ASSERT_TRUE(Apply(dir / "leer.ini"));
    // The empty list demands that not one byte changes. This includes the routine trigger times:
    // with both keys missing, the pair rule leaves them alone.
    ExpectOnly(imageBefore, optionsBefore, {});
}

// Only a plain name inside the folder Update is opened, also when the other file exists.
TEST_F(UpdateFileEdges, OpenReadsOnlyAPlainNameInsideTheUpdateFolder) {
    // The files outside Update are really created, with the same valid entries as the one inside.
    // A refusal of their paths thus comes from the name and not from a missing file.
    std::filesystem::create_directory(dir / "Update");
    std::filesystem::create_directory(dir / "Daten");
    const std::vector<IniEntry> entries = {{"Kunde", "Name", "Neu"}};
    WriteUpdateFile(dir, dir / "Update" / "Wartung.ini", entries);
    WriteUpdateFile(dir, dir / "KorvelNG.ini", entries);
    WriteUpdateFile(dir, dir / "Daten" / "a.ini", entries);
    // The accepted case comes first and shows that such a file can be opened at all.
    EXPECT_TRUE(UpdateFile::Open(dir.Path(), "Wartung.ini"));
    // Joining a folder with an absolute path in std::filesystem discards the folder, so this name
    // would lead outside Update if it were simply appended.
    const std::string absolute = (dir / "KorvelNG.ini").string();
    for (const std::string& name :
         {std::string("../KorvelNG.ini"), std::string("..\\KorvelNG.ini"), std::string("../Daten/a.ini"),
          absolute, std::string(), std::string("fehlt.ini")}) {
        // The last name, fehlt.ini, is a plain one and is refused only because no such file exists
        // in Update.
        EXPECT_FALSE(UpdateFile::Open(dir.Path(), name)) << name;
    }
}

} // namespace
