// Every key of an update file, one row each: the value in the file and the bytes it must leave at
// its field's offset. All rows go into one file; every other byte of the image and of the option
// block must stay as it was.
#include "tests/servicecenter/update/UpdateFixture.h"

#include <string>
#include <vector>

namespace {

// Pairs each of the 2563 keys of an update file with the exact bytes it must leave in the image or
// the option block. One function per section builds its rows, AllKeyRows joins them, and EntriesOf
// turns them back into file entries, with their own values or with one value for all. The first
// test writes all rows to a single file, applies it and lays the patches over the earlier bytes to
// get the expected records. The second reuses the same keys with values that set nothing and
// expects no byte to change. Offsets come from the record types, while text widths and many
// element strides are written out and must follow any change of layout.
struct KeyRow {
    IniEntry Entry;
    Patch Want;
};

std::string N(std::size_t n) {
    return std::to_string(n);
}

// Entry values are UTF-8 and the expected bytes Windows-1252, because the file is converted when
// it is written. The street literal is split after \xDF, as the following e would otherwise be
// read as another hex digit. Text pads to the full field width, so the rest of each field must
// have been cleared to zero.
std::vector<KeyRow> CustomerRows() {
    const Patch::Region o = Patch::Options;
    return {
        {{"Kunde", "Name", "Muster GmbH"}, Text(CUSTOMER_AT(CustomerName), 71, "Muster GmbH", o)},
        {{"Kunde", "Firma", "Wach AG"}, Text(CUSTOMER_AT(Company), 71, "Wach AG", o)},
        {{"Kunde", "Strasse", "Hauptstraße 5"},
         Text(CUSTOMER_AT(Street), 71,
              "Hauptstra\xDF"
              "e 5",
              o)},
        {{"Kunde", "PLZ", "12345"}, Text(CUSTOMER_AT(ZipCode), 6, "12345", o)},
        {{"Kunde", "Ort", "Köln"}, Text(CUSTOMER_AT(City), 51, "K\xF6ln", o)},
        {{"Kunde", "Fernzugang1", "0301111"}, Text(CUSTOMER_AT(RemoteAccessNumber), 21, "0301111", o)},
        {{"Kunde", "Telefon", "0302222"}, Text(CUSTOMER_AT(Phone), 21, "0302222", o)},
        {{"Kunde", "Fax", "0303333"}, Text(CUSTOMER_AT(Fax), 21, "0303333", o)},
        {{"Kunde", "Mobil", "01704444"}, Text(CUSTOMER_AT(Mobile), 21, "01704444", o)},
        {{"Kunde", "EMail", "a@b.de"}, Text(CUSTOMER_AT(EMail), 71, "a@b.de", o)},
        {{"Kunde", "Fernzugang2", "0305555"}, Text(CUSTOMER_AT(RemoteAccessNumber2), 21, "0305555", o)},
        {{"Kunde", "Info", "Schlüssel beim Hausmeister"},
         Text(CUSTOMER_AT(Memo), 141, "Schl\xFCssel beim Hausmeister", o)},
    };
}

std::vector<KeyRow> SystemRows() {
    // The field offset is relative to SystemSettings; the lambda adds the position of that block
    // in the image. Each setting is expected as a four-byte little-endian word.
    const auto row = [](const char* key, const char* value, std::size_t field, std::int32_t want) {
        return KeyRow{{"System", key, value}, Word(IMAGE_AT(SystemSettings) + field, want)};
    };
    // The delays run from 11 to 17 so that two swapped fields are noticed. Weg2 uses the word ja
    // to show that it is stored as 1.
    return {
        row("SpgStö", "2", offsetof(SystemSettings, SpgStoer), 2),
        row("Weg1", "0", offsetof(SystemSettings, SumWeg1), 0),
        row("Weg1Verz", "11", offsetof(SystemSettings, SumDelayWay1), 11),
        row("Weg2", "ja", offsetof(SystemSettings, SumWeg2), 1),
        row("Weg2Verz", "12", offsetof(SystemSettings, SumDelayWay2), 12),
        row("Weg1u2", "0", offsetof(SystemSettings, SumWeg1u2), 0),
        row("Weg1u2Verz", "13", offsetof(SystemSettings, SumDelayWay1u2), 13),
        row("Netz", "0", offsetof(SystemSettings, SumNetz), 0),
        row("NetzVerz", "14", offsetof(SystemSettings, SumDelayNetz), 14),
        row("Akku", "0", offsetof(SystemSettings, SumBatt), 0),
        row("AkkuVerz", "15", offsetof(SystemSettings, SumDelayBatt), 15),
        row("System", "0", offsetof(SystemSettings, SumS1), 0),
        row("SystemVerz", "16", offsetof(SystemSettings, SumDelayS1), 16),
        row("Lan2", "0", offsetof(SystemSettings, Lan2), 0),
        row("Lan2Verz", "17", offsetof(SystemSettings, Lan2Value), 17),
        row("ZieleTest", "0", offsetof(SystemSettings, ZielRNrTest), 0),
        row("ZieleTestVerz", "9999", offsetof(SystemSettings, ZielRNrTestValue), 9999),
        row("UebertragungStoe", "0", offsetof(SystemSettings, SumTfr), 0),
        row("Sabotage", "0", offsetof(SystemSettings, Sabo), 0),
        row("RuheInvertSum", "0", offsetof(SystemSettings, SumRuheLiSt), 0),
    };
}

std::vector<KeyRow> PathRows() {
    const std::size_t ip = IMAGE_AT(IpPathBlock);
    return {
        {{"Weg", "IP_DHCP", "0"}, Word(ip + offsetof(IpPathBlock, DhcpIp), 0)},
        {{"Weg", "IpAdresse", "192.168.0.10"},
         Octets(ip + offsetof(IpPathBlock, WanAddress1), 192, 168, 0, 10)},
        {{"Weg", "SubNetMaske", "255.255.255.0"},
         Octets(ip + offsetof(IpPathBlock, WanAddress2), 255, 255, 255, 0)},
        {{"Weg", "Gateway", "192.168.0.1"}, Octets(ip + offsetof(IpPathBlock, WanAddress3), 192, 168, 0, 1)},
        {{"Weg", "Firewall", "1"}, Word(ip + offsetof(IpPathBlock, FireWall), 1)},
        {{"Weg", "Ping", "1"}, Word(ip + offsetof(IpPathBlock, Ping), 1)},
        {{"Weg", "RemotePort", "2323"}, Word(ip + offsetof(IpPathBlock, TcpRPort), 2323)},
        {{"Weg", "NTP_DHCP", "1"}, Word(ip + offsetof(IpPathBlock, DhcpNtp), 1)},
        {{"Weg", "NTPAdresse", "10.0.0.99"}, Text(ip + offsetof(IpPathBlock, NtpServer), 21, "10.0.0.99")},
        {{"Weg", "NTP_Interv", "1440"}, Word(ip + offsetof(IpPathBlock, NtpInterval), 1440)},
        {{"Weg", "GSM_ModemTyp", "7"}, Word(IMAGE_AT(GsmPathBlock) + offsetof(GsmPathBlock, ModemType), 7)},
    };
}

// n is the number in the key name and starts at 1; passing 0 would wrap around in the unsigned
// subtraction.
std::size_t TargetAt(std::size_t n, std::size_t field) {
    return EntryAt<NslTargetEntry>(IMAGE_AT(NslTargetTable), n - 1, field);
}

// Each of the four targets has 24 rows: name, identifier, four call numbers, six single words and
// three values for each of four trust centre entries. That gives the 96 rows the test counts on.
std::vector<KeyRow> TargetRows() {
    std::vector<KeyRow> rows;
    for (std::size_t n = 1; n <= 4; ++n) {
        const std::string z = "Ziel" + N(n);
        rows.push_back({{"Ziele", z + "_Name", "Leitstelle " + N(n)},
                        Text(TargetAt(n, offsetof(NslTargetEntry, Name)), 21, "Leitstelle " + N(n))});
        // Only the first identifier of the target is written, 14 bytes wide. Any others must keep
        // their fill.
        rows.push_back({{"Ziele", z + "_ID", "47110" + N(n)},
                        Text(TargetAt(n, offsetof(NslTargetEntry, Identifier)), 14, "47110" + N(n))});
        for (std::size_t k = 1; k <= 4; ++k) {
            rows.push_back({{"Ziele", z + "_Ruf_Adr" + N(k), "10.1." + N(n) + "." + N(k) + ":900" + N(k)},
                            Text(TargetAt(n, offsetof(NslTargetEntry, CallNumber) + (k - 1) * 257), 257,
                                 "10.1." + N(n) + "." + N(k) + ":900" + N(k))});
        }
        // The file value and the expected value are separate parameters because the re-route time
        // is converted on the way in; the other callers pass the same number twice.
        const auto word = [&](const char* tail, std::size_t field, std::int32_t value, std::int32_t want) {
            rows.push_back({{"Ziele", z + tail, std::to_string(value)}, Word(TargetAt(n, field), want)});
        };
        const std::int32_t v = static_cast<std::int32_t>(n);
        word("_Way", offsetof(NslTargetEntry, PathSelect), v % 2, v % 2);
        word("_Typ", offsetof(NslTargetEntry, TargetKind), v, v);
        // The stored value is 60 times the one in the file: target 1 writes 3 and expects 180.
        word("_ReRout", offsetof(NslTargetEntry, IpTiming1), v + 2, (v + 2) * 60);
        word("_ReRoutIntv", offsetof(NslTargetEntry, IpTiming2), 10 + v, 10 + v);
        word("_Pollf", offsetof(NslTargetEntry, TransferValue1), 60 + v, 60 + v);
        word("_Zeit_Stoer", offsetof(NslTargetEntry, TransferValue2), 300 + v, 300 + v);
        for (std::size_t k = 1; k <= 4; ++k) {
            // Offset of the k-th trust centre entry within a target. The fields of that entry are
            // added to it below.
            const std::size_t entry =
                offsetof(NslTargetEntry, TrustCentre) + (k - 1) * sizeof(TrustCentreEntry);
            const std::string number = "0800" + N(n) + N(k);
            rows.push_back({{"Ziele", z + "_SchlVerRufNr" + N(k), number},
                            Text(TargetAt(n, entry + offsetof(TrustCentreEntry, TcId)), 21, number)});
            // Combining target and entry gives each field its own number: target 2, entry 3 has
            // duration 23 and pause 203.
            word(("_SchlVerDauer" + N(k)).c_str(), entry + offsetof(TrustCentreEntry, TcValue1),
                 v * 10 + static_cast<std::int32_t>(k), v * 10 + static_cast<std::int32_t>(k));
            word(("_SchlVerPause" + N(k)).c_str(), entry + offsetof(TrustCentreEntry, TcValue2),
                 v * 100 + static_cast<std::int32_t>(k), v * 100 + static_cast<std::int32_t>(k));
        }
    }
    return rows;
}

std::vector<KeyRow> SystemMessageRows() {
    const std::size_t record = IMAGE_AT(SysMsgNslTable);
    const auto word = [&](const std::string& key, const char* value, std::size_t field, std::int32_t want) {
        return KeyRow{{"SysMeld", key, value}, Word(record + field, want)};
    };
    // The events in key order with their message-type slot: Reset 7, Revision 9, Sabo 10.
    const char* events[] = {"Weg1", "Weg2", "Lan2", "Netz", "Batt", "System", "Sabo", "Reset", "Revision"};
    // Message codes are not stored in key order. Sabo is the seventh event but has slot 10, so its
    // code belongs at byte offset 4 * 9 of MessageCode. Slot 8 has no key and must stay untouched.
    const std::size_t slots[] = {1, 2, 3, 4, 5, 6, 10, 7, 9};
    std::vector<KeyRow> rows;
    for (std::size_t e = 0; e < 9; ++e) {
        // Unlike the codes, the enable words do follow key order. Values alternate between 0 and
        // 1, starting with 0 for Weg1.
        rows.push_back(word(std::string("Ereignis") + events[e], e % 2 ? "1" : "0",
                            offsetof(SysMsgNsl, EventEnabled) + 4 * e, e % 2 ? 1 : 0));
        // The codes are written as the hex text A0 to A8. For Sabo, e is 6, so the file holds A6
        // and the field must hold 0xA6, which is 166.
        const std::string code = "A" + N(e);
        rows.push_back(word(std::string("MeldArt") + events[e], code.c_str(),
                            offsetof(SysMsgNsl, MessageCode) + 4 * (slots[e] - 1),
                            0xA0 + static_cast<std::int32_t>(e)));
        // Reset and Revision, the last two events, have no delay key.
        if (e < 7) {
            const std::string delay = N(e + 20);
            rows.push_back(word(std::string("Delay") + events[e], delay.c_str(),
                                offsetof(SysMsgNsl, EventDelay) + 4 * e, static_cast<std::int32_t>(e) + 20));
        }
    }
    for (std::size_t d = 1; d <= 8; ++d) {
        // Counting down makes each value differ from its position: SytemMDest1 holds 8 and
        // SytemMDest8 holds 1.
        const std::string target = N(9 - d);
        rows.push_back(word("SytemMDest" + N(d), target.c_str(), offsetof(SysMsgNsl, TargetNo) + 4 * (d - 1),
                            static_cast<std::int32_t>(9 - d)));
    }
    return rows;
}

// Makes 58 rows: 15 for each of the two routine calls, one switch in the option block, 16 for the
// four call windows, three for the start delay and its unit, and eight fault targets.
std::vector<KeyRow> RoutineRows() {
    std::vector<KeyRow> rows;
    // Suits four-byte image fields only. The switch in the option block is corrected after the
    // call, and the one-byte fault targets are built without it.
    const auto add = [&rows](const std::string& key, std::int32_t value, std::size_t at, std::int32_t want) {
        rows.push_back({{"Routine", key, std::to_string(value)}, Word(at, want)});
    };
    for (std::size_t c = 1; c <= 2; ++c) {
        const std::size_t call = EntryAt<RoutineNslCall>(IMAGE_AT(RoutineNslTable), c - 1, 0);
        const std::string ro = "Ro" + N(c);
        const std::int32_t v = static_cast<std::int32_t>(c);
        // Hour and minute are stored one higher than in the file. For the first call 7 becomes 8
        // and 31 becomes 32; the intervals and the lead time below are stored unchanged.
        add(ro + "AuslZeit", 6 + v, call + offsetof(RoutineNslCall, StartHour), 7 + v);
        add(ro + "AuslMin", 30 + v, call + offsetof(RoutineNslCall, StartMinute), 31 + v);
        add(ro + "IntvTage", v, call + offsetof(RoutineNslCall, IntervalDays), v);
        add(ro + "IntvStd", 2 + v, call + offsetof(RoutineNslCall, IntervalHours), 2 + v);
        add(ro + "IntvMin", 40 + v, call + offsetof(RoutineNslCall, IntervalMinutes), 40 + v);
        add(ro + "Alle", 1, call + offsetof(RoutineNslCall, AllTargets), 1);
        add(ro + "VorlZeit", 5 + v, call + offsetof(RoutineNslCall, LeadTime), 5 + v);
        // These targets are four-byte words, hence the stride of 4, whereas the fault targets
        // further down take one byte each.
        for (std::size_t d = 1; d <= 8; ++d) {
            add(ro + "Dest" + N(d), static_cast<std::int32_t>(d),
                call + offsetof(RoutineNslCall, Targets) + 4 * (d - 1), static_cast<std::int32_t>(d));
        }
    }
    add("ActivateStör2Weg", 1, offsetof(OptionBlock, TwoWayRoutineOn), 1);
    // add builds an image patch, but this offset belongs to the option block. The region has to be
    // switched while this row is still the last one.
    rows.back().Want.In = Patch::Options;
    const std::size_t fault = IMAGE_AT(RoutineTwoWayRecord);
    for (std::size_t p = 1; p <= 4; ++p) {
        const std::size_t window = fault + offsetof(FaultCallRecord, Window) + (p - 1) * sizeof(CallWindow);
        // Window p uses the tens digit p, so the first window gets 11 to 14 and the fourth 41 to
        // 44. A value in the wrong window or field therefore stands out.
        const std::int32_t v = static_cast<std::int32_t>(p) * 10;
        add("StörRDauer" + N(p) + "Std", v + 1, window + offsetof(CallWindow, DurationHours), v + 1);
        add("StörRDauer" + N(p) + "Min", v + 2, window + offsetof(CallWindow, DurationMinutes), v + 2);
        add("StörRInterv" + N(p) + "min", v + 3, window + offsetof(CallWindow, IntervalMin), v + 3);
        add("StörRInterv" + N(p) + "max", v + 4, window + offsetof(CallWindow, IntervalMax), v + 4);
    }
    add("StörRStartVerzmin", 5, fault + offsetof(FaultCallRecord, DelayMin), 5);
    add("StörRStartVerzmax", 50, fault + offsetof(FaultCallRecord, DelayMax), 50);
    add("StörREinheit", 1, fault + offsetof(FaultCallRecord, DelayUnit), 1);
    // A target is a single byte here. A Word patch would also claim the three bytes after it and
    // expect zeros there, which the neighbouring targets contradict.
    for (std::size_t d = 1; d <= 8; ++d) {
        rows.push_back(
            {{"Routine", "StörRDest" + N(d), N(d)},
             Byte(fault + offsetof(FaultCallRecord, Targets) + (d - 1), static_cast<unsigned>(d))});
    }
    return rows;
}

// Configuration type 3 (IP + GSM): ISDN numbers with MSNs, the IP and the GSM block.
std::vector<KeyRow> RemoteAccessRows() {
    // One mode row plus seven groups of four make 29 rows. The number keys shared by ISDN and PSTN
    // are expected in the ISDN table, which depends on the type 3 set by the fixture.
    std::vector<KeyRow> rows = {
        {{"Fernzu", "RemoteActiv", "2"}, Word(OPTION_AT(RemoteAccessMode), 2, Patch::Options)}};
    const auto isdn = [](std::size_t k, std::size_t field) {
        return EntryAt<IsdnRemoteEntry>(IMAGE_AT(IsdnRemoteTable), k - 1, field);
    };
    const auto ip = [](std::size_t k, std::size_t field) {
        return EntryAt<IpRemoteEntry>(IMAGE_AT(IpRemoteTable), k - 1, field);
    };
    const auto gsm = [](std::size_t k, std::size_t field) {
        return EntryAt<GsmRemoteEntry>(IMAGE_AT(GsmRemoteTable), k - 1, field);
    };
    // The service flag takes the entry number k as its value, so each of the four entries expects
    // a different word.
    const auto flag = [](std::size_t k, std::size_t offset) {
        return Word(offset, static_cast<std::int32_t>(k));
    };
    for (std::size_t k = 1; k <= 4; ++k) {
        rows.push_back({{"Fernzu", "NrISDNPSTNATln" + N(k), "0401" + N(k)},
                        Text(isdn(k, offsetof(IsdnRemoteEntry, Number)), 21, "0401" + N(k))});
    }
    // The MSN shares its entry with the number above but is stored in the Name field.
    for (std::size_t k = 1; k <= 4; ++k) {
        rows.push_back({{"Fernzu", "NrISDNMsn" + N(k), "55" + N(k)},
                        Text(isdn(k, offsetof(IsdnRemoteEntry, Name)), 21, "55" + N(k))});
    }
    for (std::size_t k = 1; k <= 4; ++k) {
        rows.push_back(
            {{"Fernzu", "ServISDNPSTN" + N(k), N(k)}, flag(k, isdn(k, offsetof(IsdnRemoteEntry, FlagA)))});
    }
    for (std::size_t k = 1; k <= 4; ++k) {
        rows.push_back({{"Fernzu", "NrIPAdr" + N(k), "10.0.0." + N(k)},
                        Octets(ip(k, offsetof(IpRemoteEntry, Address)), 10, 0, 0, static_cast<unsigned>(k))});
    }
    for (std::size_t k = 1; k <= 4; ++k) {
        rows.push_back(
            {{"Fernzu", "ServIpAdr" + N(k), N(k)}, flag(k, ip(k, offsetof(IpRemoteEntry, FlagA)))});
    }
    for (std::size_t k = 1; k <= 4; ++k) {
        rows.push_back({{"Fernzu", "NrGSM" + N(k), "0171" + N(k)},
                        Text(gsm(k, offsetof(GsmRemoteEntry, Number)), 21, "0171" + N(k))});
    }
    // The GSM entry's remote service flag is its helpdesk column, the third flag.
    for (std::size_t k = 1; k <= 4; ++k) {
        rows.push_back(
            {{"Fernzu", "ServGSM" + N(k), N(k)}, flag(k, gsm(k, offsetof(GsmRemoteEntry, FlagC)))});
    }
    return rows;
}

// Covers the whole table: 256 lines with one LED switch and eight targets each, 2304 rows
// together.
std::vector<KeyRow> LineRows() {
    std::vector<KeyRow> rows;
    const auto line = [](std::size_t n, std::size_t field) {
        return EntryAt<LineNslEntry>(IMAGE_AT(LineNslTable), n - 1, field);
    };
    for (std::size_t n = 1; n <= 256; ++n) {
        rows.push_back({{"Linie", "SetLedLiNr" + N(n), N(n % 2)},
                        Word(line(n, offsetof(LineNslEntry, FlagC)), static_cast<std::int32_t>(n % 2))});
    }
    for (std::size_t n = 1; n <= 256; ++n) {
        for (std::size_t d = 1; d <= 8; ++d) {
            const std::int32_t target = static_cast<std::int32_t>((n + d) % 9);
            rows.push_back({{"Linie", "LiNr" + N(n) + "Dest" + N(d), std::to_string(target)},
                            Word(line(n, offsetof(LineNslEntry, Target) + 4 * (d - 1)), target)});
        }
    }
    return rows;
}

std::vector<KeyRow> AllKeyRows() {
    std::vector<KeyRow> rows;
    // The list works with auto because all the section functions share one signature and turn into
    // the same pointer type. A new section needs its function here and its count in the first
    // test.
    for (auto part : {CustomerRows, SystemRows, PathRows, TargetRows, SystemMessageRows, RoutineRows,
                      RemoteAccessRows, LineRows}) {
        // The vector returned by part() lives until the loop ends, so its rows can be moved out
        // instead of copied.
        for (KeyRow& row : part()) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// A null value keeps each row's own text. An empty string is not null, so passing "" replaces
// every value with an empty one.
std::vector<IniEntry> EntriesOf(const std::vector<KeyRow>& rows, const char* value = nullptr) {
    std::vector<IniEntry> entries;
    for (const KeyRow& row : rows) {
        entries.push_back({row.Entry.Section, row.Entry.Key, value ? value : row.Entry.Value});
    }
    return entries;
}

using UpdateKeyTable = UpdateFixture;

TEST_F(UpdateKeyTable, EveryKeyWritesItsFieldAndNothingElse) {
    const std::vector<KeyRow> rows = AllKeyRows();
    // The key tables of the sections Kunde to Linie, all of them complete.
    ASSERT_EQ(rows.size(), 12u + 20u + 11u + 96u + 33u + 58u + 29u + 2304u);
    std::vector<Patch> patches;
    for (const KeyRow& row : rows) {
        patches.push_back(row.Want);
    }
    // Both snapshots must be taken before Apply, which changes the records in place; they supply
    // the expected content of every byte that no patch covers.
    const auto imageBefore = BytesOf(*image);
    const auto optionsBefore = BytesOf(*options);
    ASSERT_TRUE(Apply(File(EntriesOf(rows))));
    ExpectOnly(imageBefore, optionsBefore, patches);
    // Each row on its own, for a readable report of a wrong field.
    for (const KeyRow& row : rows) {
        // The bytes are read again from the updated records, and the region of the row decides
        // which record its offset refers to.
        const auto& bytes = row.Want.In == Patch::Image ? BytesOf(*image) : BytesOf(*options);
        EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(row.Want.Offset),
                              bytes.begin() + static_cast<long>(row.Want.Offset + row.Want.Bytes.size())),
                  row.Want.Bytes)
            << row.Entry.Section << "/" << row.Entry.Key << " = " << row.Entry.Value;
    }
}

// A file that names every key with "**", or with an empty value, sets nothing; so do keys that are
// not read (unknown, leading zeros, numbers beyond the tables).
TEST_F(UpdateKeyTable, AFileThatSetsNothingLeavesTheRecordsByteIdentical) {
    const std::vector<KeyRow> rows = AllKeyRows();
    // Types 3 and 4 read different remote-access blocks, so together they exercise the keys of the
    // IP, ISDN and PSTN tables as well as GSM.
    for (std::int32_t type : {3, 4}) {
        image->SystemTypeWords.ConfigType = type;
        // Taken after the type is set, as that word is part of the image. Both values are checked
        // against the same snapshot, and the records are not refilled in between.
        const auto imageBefore = BytesOf(*image);
        const auto optionsBefore = BytesOf(*options);
        for (const char* value : {"**", ""}) {
            std::vector<IniEntry> entries = EntriesOf(rows, value);
            if (*value == '\0') {
                // An empty identifier of targets 2 to 4 copies target 1's; "**" leaves it.
                for (IniEntry& entry : entries) {
                    // Ziel1_ID may stay empty, since target 1 has no other target to copy from.
                    if (entry.Key == "Ziel2_ID" || entry.Key == "Ziel3_ID" || entry.Key == "Ziel4_ID") {
                        entry.Value = "**";
                    }
                }
            }
            // The added keys carry real values, so only their names or sections can be the reason
            // they are ignored.
            entries.push_back({"Linie", "LiNr05Dest1", "3"});
            entries.push_back({"Linie", "LiNr257Dest1", "3"});
            entries.push_back({"Linie", "LiNr1Dest9", "3"});
            entries.push_back({"Linie", "SetLedLiNr0", "1"});
            entries.push_back({"Ziele", "Ziel5_Name", "Fünf"});
            entries.push_back({"Fernzu", "NrGSM5", "0170"});
            entries.push_back({"Kunde", "Kundennummer", "99"});
            // Name is a valid key of Kunde. Under an unknown section it must not reach the
            // customer record.
            entries.push_back({"Unbekannt", "Name", "x"});
            ASSERT_TRUE(Apply(File(entries)));
            // With an empty patch list the expected bytes are the snapshots themselves. The label
            // tells which type and value failed.
            ExpectOnly(imageBefore, optionsBefore, {},
                       "type " + std::to_string(type) + ", value \"" + value + "\"");
        }
    }
}

} // namespace
