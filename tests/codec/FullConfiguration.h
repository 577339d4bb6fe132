/*
 * Fills a ConfigImage and its OptionBlock with varied but repeatable values, so that a
 * configuration written from them can be compared with what is read back. FillFullConfiguration
 * sets the system words and the options and ends by calling FillFullPathBlocks for the
 * transmission paths; FillMessagesAndCalls builds on those options. FillBoards replaces the
 * numbering, line-function and panel words with those of its BoardSetup, so it has to run after
 * FillFullConfiguration. The fillers write in place and do not clear the image as a whole: a field
 * they do not name keeps what it held. The board part draws its values from one FillValues object
 * passed by reference, so the order of its calls decides the values.
 */
#pragma once

#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "model/OptionBlock.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A configuration with every field of the header, the base block and the option text set, each to a
// value of its width that no default holds, with the set and clear flags mixed.

inline constexpr std::uint32_t FixedTimeStamp = 0x5F00A1B2;

// The order matters because callers pick by index: index 2 is "Ansage A" here, while in the
// image's AnnouncementNames "Ansage A" stands at index 0. "Ansage X" has no entry among the three
// names that FillFullConfiguration puts into the image. FillLine draws an index below 4, so a
// change in length has to be carried over there.
inline std::vector<std::string> FullAnnouncementTable() {
    return {"Ansage X", "Ansage C", "Ansage A", "Ansage B"};
}

// The transmission paths, their remote-access entries, the IP records and the SMS formats, with values
// that read back as written under the full configuration's options (panel interface and variant set,
// remote-access records on). The IP LAN, DHCP and VPN records travel only with sub-type 4 or device
// family 2; the alarm box only in the alarm-box mode; TrblDelay only in the special mode.
inline void SetAddress(std::uint8_t (&address)[4], std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    // The parameter is a reference to an array of exactly four bytes, so an address field of
    // another size does not compile. The arguments are stored in reading order, the first one at
    // index 0.
    address[0] = a;
    address[1] = b;
    address[2] = c;
    address[3] = d;
}

// Takes no options: it fills all path blocks alike, including those that the options of a given
// test keep out of the file. Fields that belong to sibling blocks get different values, so that a
// mix-up of two blocks shows as a difference.
inline void FillFullPathBlocks(ConfigImage& image) {
    const std::vector<std::string> announcements = FullAnnouncementTable();
    IsdnPathBlock& isdn = image.IsdnPathBlock;
    SetText(isdn.WegNr, "0301234");
    SetText(isdn.SmsServAbs, "0193010");
    SetText(isdn.Amtshol, "0");
    SetText(isdn.Freischalt1, "*11");
    SetText(isdn.Freischalt2, "*12");
    SetText(isdn.Freischalt3, "*13");
    isdn.Protokoll = 5;
    // One pass fills the ISDN and the PSTN server lists. The kinds run in opposite directions, 1
    // and 7 for the first server, 2 and 6 for the second, and the numbers differ in their fifth
    // digit.
    for (std::size_t i = 0; i < SmsServerCount; ++i) {
        SetText(isdn.SmsServer[i].SmsServZiel, "01930" + std::to_string(i));
        isdn.SmsServer[i].SmsServ = static_cast<std::int32_t>(i + 1);
        SetText(image.PstnPathBlock.SmsServer[i].SmsServZiel, "01940" + std::to_string(i));
        image.PstnPathBlock.SmsServer[i].SmsServ = static_cast<std::int32_t>(7 - i);
    }
    for (std::size_t i = 0; i < RemoteAccessEntryCount; ++i) {
        const auto n = static_cast<std::int32_t>(i);
        const std::string number = std::to_string(i);
        // Only an entry of kind 2 names an announcement, the other kinds get an empty text. With
        // four names in the table, entry 2 and entry 6 both pick index 2, "Ansage A".
        const std::string announcement = n % 4 == 2 ? announcements[i % announcements.size()] : "";
        IsdnRemoteEntry& isdnEntry = image.IsdnRemoteTable[i];
        SetText(isdnEntry.Number, "0401" + number);
        SetText(isdnEntry.Name, "Isdn " + number);
        isdnEntry.Kind = n % 4;
        SetText(isdnEntry.Announcement, announcement);
        isdnEntry.FlagA = n % 2;
        isdnEntry.FlagB = (n + 1) % 2;
        isdnEntry.FlagC = n % 3 == 0 ? 1 : 0;
        isdnEntry.FlagD = 1;
        isdnEntry.FlagE = n % 2;
        isdnEntry.FlagF = 1;
        isdnEntry.FlagG = (n + 1) % 2;
        // One entry in each table that has an access text gets an empty one, at a different index
        // each time: 3 for ISDN, 5 for PSTN and 6 for IP.
        SetText(isdnEntry.AccessText, n == 3 ? "" : "Zugang I" + number);
        // The two values are filled only while FlagC is 0 and are held at 0 otherwise. Entry 1
        // gets 10 + 1 = 11 and 200 + 1 = 201; entry 3 has FlagC set, as 3 is divisible by 3, and
        // gets 0 twice.
        isdnEntry.Value1 = isdnEntry.FlagC == 0 ? 10 + n : 0;
        isdnEntry.Value2 = isdnEntry.FlagC == 0 ? 200 + n : 0;

        GsmRemoteEntry& gsmEntry = image.GsmRemoteTable[i];
        SetText(gsmEntry.Number, "0171" + number);
        // Shifted by two against the ISDN and PSTN kinds, so entry 0 is of kind 2 here but of kind
        // 0 there. The announcement therefore hangs on this entry's own kind, and entry 0 takes
        // index 1, "Ansage C".
        gsmEntry.Kind = (n + 2) % 4;
        SetText(gsmEntry.Announcement, gsmEntry.Kind == 2 ? announcements[(i + 1) % announcements.size()] : "");
        gsmEntry.FlagA = 1;
        gsmEntry.FlagB = n % 2;
        gsmEntry.FlagC = (n + 1) % 2;
        gsmEntry.FlagD = n % 3 == 1 ? 1 : 0;
        gsmEntry.FlagE = n % 2;
        gsmEntry.FlagF = 1;

        PstnRemoteEntry& pstnEntry = image.PstnRemoteTable[i];
        SetText(pstnEntry.Number, "0402" + number);
        pstnEntry.Kind = n % 4;
        SetText(pstnEntry.Announcement, announcement);
        pstnEntry.FlagA = (n + 1) % 2;
        pstnEntry.FlagB = 1;
        pstnEntry.FlagC = n % 2;
        pstnEntry.FlagD = n % 3 == 2 ? 1 : 0;
        pstnEntry.FlagE = 1;
        pstnEntry.FlagF = n % 2;
        SetText(pstnEntry.AccessText, n == 5 ? "" : "Zugang P" + number);

        IpRemoteEntry& ipEntry = image.IpRemoteTable[i];
        // The last two bytes carry the index, so entry 3 ends in 3 and 103 and no two rows share
        // an address as long as the index fits a byte.
        SetAddress(ipEntry.Address, 10, 0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(100 + i));
        ipEntry.FlagA = n % 2;
        ipEntry.FlagB = 1;
        ipEntry.FlagC = (n + 1) % 2;
        SetText(ipEntry.AccessText, n == 6 ? "" : "Zugang N" + number);
    }

    GsmPathBlock& gsm = image.GsmPathBlock;
    SetText(gsm.Pin, "4711");
    SetText(gsm.AmtholGsm, "9");
    gsm.ModemType = 2;
    gsm.Activ = 1;
    gsm.OpMode = 5;
    gsm.OpCode = 26201;
    // The UMTS block holds its path fields in a nested Path with the same members as the GSM
    // block; each of them gets a value other than its GSM counterpart, except Activ, which is 1 in
    // both.
    UmtsPathBlock& umts = image.UmtsPathBlock;
    SetText(umts.Path.Pin, "0815");
    SetText(umts.Path.AmtholGsm, "8");
    umts.Path.ModemType = 3;
    umts.Path.Activ = 1;
    umts.Path.OpMode = 6;
    umts.Path.OpCode = 26202;
    SetText(umts.UmtsApn, "umts.example");
    SetText(image.GprsText, "gprs.example");

    X31PathBlock& x31 = image.X31PathBlock;
    x31.X31Tei = 5;
    x31.X31Activ = 1;
    x31.ChanExt = 3;
    x31.PrtkInt = 2;
    x31.ChanInt = 4;
    x31.X31TeiInt = 7;

    PstnPathBlock& pstn = image.PstnPathBlock;
    SetText(pstn.WegNr, "0309876");
    SetText(pstn.SmsServAbs, "0193020");
    pstn.PstnActiv = 1;
    // The first three words need more than 16 bits, and those from 40000 to 46000 exceed a signed
    // 16-bit value, so a narrowing on the way shows. Several of the small ones are the index plus
    // one, such as 8 in word 7. The array length is the word count itself: extra values would not
    // compile, missing ones would become 0.
    const std::int32_t lineParams[PstnLineParamCount] = {100000, 200000, 300000, 1,   55,  30,  1200, 8, 9,
                                                          10,     11,     40000,  41000, 14, 45000, 46000, 17};
    for (std::size_t w = 0; w < PstnLineParamCount; ++w) {
        image.PstnLineParams.Word[w] = lineParams[w];
    }

    // The addresses come from ranges reserved for documentation, and each field gets its own
    // value, so swapped fields are noticed.
    IpPathBlock& wan = image.IpPathBlock;
    SetAddress(wan.WanAddress1, 192, 0, 2, 10);
    SetAddress(wan.WanAddress2, 255, 255, 255, 0);
    SetAddress(wan.WanAddress3, 192, 0, 2, 1);
    SetAddress(wan.WanAddress4, 192, 0, 2, 53);
    SetAddress(wan.WanAddress5, 198, 51, 100, 1);
    SetAddress(wan.WanAddress6, 198, 51, 100, 2);
    wan.NtpInterval = 720;
    SetText(wan.NtpServer, "192.0.2.123");
    wan.SourcePort = 5000;
    wan.TcpRPort = 5001;
    wan.TcpGmaRPort = 5002;
    wan.TcpSerialRPort = 5003;
    wan.TcpFctActive = 1;
    wan.TcpFct = 9;
    wan.LanModeWan = 4;
    wan.FireWall = 1;
    wan.Ping = 0;
    wan.WanMarker = 1;
    wan.DhcpIp = 1;
    wan.DhcpNtp = 0;
    wan.DhcpDns = 1;
    SetText(wan.DhcpName, "geraet-nord");

    IpLanBlock& lan = image.IpLanBlock;
    SetAddress(lan.LanAddress, 192, 168, 10, 1);
    SetAddress(lan.LanMask, 255, 255, 255, 0);
    SetAddress(lan.LanAddress5, 192, 168, 10, 254);
    lan.TcpActiv = 2; // VPN: both tunnels travel
    lan.LanMode = 6;
    lan.FireWall = 0;
    lan.Ping = 1;
    lan.LanNameOn = 1;
    SetText(lan.LanName, "lan-nord");
    lan.Mode1Value = 255;
    lan.IntMin = 3;
    lan.IntSek = 45;
    lan.Retrys2Trbl = 3;
    lan.RetryDelay = 60;
    for (std::size_t v = 0; v < VpnEntryCount; ++v) {
        VpnEntry& vpn = image.VpnTable[v];
        const auto n = static_cast<std::uint8_t>(v);
        // Counts down from 1, giving 1 for the first tunnel and 0 for the second; a third tunnel
        // would get -1. VpnFkt counts up from 2 instead.
        vpn.VpnWeg = 1 - static_cast<std::int32_t>(v);
        vpn.VpnFkt = 2 + static_cast<std::int32_t>(v);
        vpn.VpnByte = 7;
        SetAddress(vpn.OwnIpAddress, 10, 8, n, 1);
        SetText(vpn.ServerName, "vpn" + std::to_string(v) + ".example");
        vpn.VpnValue = 500 + n;
        vpn.ClientPort = 4500 + n;
        SetText(vpn.Ident, "ident" + std::to_string(v));
        SetText(vpn.VpnKey, "schluessel" + std::to_string(v));
        vpn.KeyLen = 12 + n;
        SetText(vpn.AuthKey, "auth" + std::to_string(v));
        SetText(vpn.NetName1, "netz a" + std::to_string(v));
        SetAddress(vpn.Net1Address, 172, 16, n, 0);
        SetAddress(vpn.Net1Mask, 255, 255, 255, 0);
        SetText(vpn.NetName2, "netz b" + std::to_string(v));
        SetAddress(vpn.Net2Address, 172, 17, n, 0);
        SetAddress(vpn.Net2Mask, 255, 255, 0, 0);
    }
    DhcpServerBlock& dhcp = image.DhcpServerBlock;
    SetAddress(dhcp.RangeStart, 192, 168, 10, 100);
    SetAddress(dhcp.RangeEnd, 192, 168, 10, 199);
    // Only the first three entries are filled. The index goes into the last address byte, the name
    // and the last MAC group, which stays at two digits with 50, 51 and 52.
    for (std::size_t e = 0; e < 3; ++e) {
        DhcpEntry& entry = dhcp.Entry[e];
        SetAddress(entry.Address, 192, 168, 10, static_cast<std::uint8_t>(20 + e));
        SetText(entry.Mac, "00-1A-2B-3C-4D-" + std::to_string(50 + e));
        SetText(entry.Name, "host" + std::to_string(e));
    }
    for (std::size_t r = 0; r < PortForwardCount; ++r) {
        PortForwardRow& row = image.PortForwardTable[r];
        row.Protocol = static_cast<std::int32_t>(r % 3);
        // Every fourth row has no first port and is therefore not in use: row 3 gets Port1 0 and
        // Used 0 but keeps Port2 9003 and its address. Row 4 has 8004 and Used 1 again.
        row.Port1 = r % 4 == 3 ? 0 : 8000 + static_cast<std::int32_t>(r);
        row.Port2 = 9000 + static_cast<std::int32_t>(r);
        row.Used = row.Port1 != 0 ? 1 : 0;
        SetAddress(row.Address, 192, 168, 10, static_cast<std::uint8_t>(30 + r));
    }
    AlarmBoxBlock& box = image.AlarmBoxBlock;
    box.AlarmBoxPort = 6000;
    box.AlarmBoxWord = 0x1234;
    for (std::size_t j = 0; j < AlarmBoxPairCount; ++j) {
        // The cast keeps one byte, so the mask ending 240 + j stays distinct and rising only for
        // indexes up to 15.
        SetAddress(box.Pair[j].Address, 203, 0, 113, static_cast<std::uint8_t>(j));
        SetAddress(box.Pair[j].Mask, 255, 255, 255, static_cast<std::uint8_t>(240 + j));
    }

    // FillSmsFormatTexts writes the same table with the same examples but other format texts, so
    // whichever of the two runs last decides the formats.
    for (std::size_t k = 0; k < SmsFormatCount; ++k) {
        SetText(image.SmsFormatTable[k].Example, "Beispiel " + std::to_string(k));
        SetText(image.SmsFormatTable[k].Format, "%D %T Klasse " + std::to_string(k));
    }
}

// The configuration type is the only variable input; everything else is fixed. The type is stored
// without a check, and no value set here is adapted to it.
inline void FillFullConfiguration(ConfigImage& image, OptionBlock& options, int configType) {
    SystemTypeWords& type = image.SystemTypeWords;
    type.ConfigType = configType;
    // Sub-type 1 here and device family 1 further down are not the values named above for the IP
    // LAN, DHCP and VPN records. A test that wants those records in the file has to change one of
    // the two after this call.
    type.ConfigSubType = 1;
    type.VariantBits = 5;
    type.PanelVariant = 2;
    type.GmaVariant = 1;
    type.PasswordRetries = 7;
    type.PasswordLockTime = 9;
    type.EvtZielPrioOff = 1;
    type.FctNslEvtAnwahlen = 5;

    for (std::size_t i = 0; i < PasswordEntryCount; ++i) {
        PasswordEntry& entry = image.PasswordTable[i];
        for (std::size_t r = 0; r < PasswordRightCount; ++r) {
            // Forms a checkerboard: entry 0 has the odd rights, entry 1 the even ones. A shift by
            // one entry or by one right turns every flag over and cannot go unnoticed.
            entry.Right[r] = static_cast<std::int32_t>((i + r) % 2);
        }
        // Holds i + 1 and not just 1, so the word is carried as a number and the first entry is
        // still non-zero.
        entry.InUse = static_cast<std::int32_t>(i + 1);
        SetText(entry.Password, "pw" + std::to_string(i));
    }

    SystemWordsB& b = image.SystemWordsB;
    // Each group of three has exactly one zero, at a different place: second for L, third for S,
    // first for R. Two swapped groups therefore never look alike.
    b.TrennenL_NSL = 1;
    b.TrennenL_SMS = 0;
    b.TrennenL_Voice = 1;
    b.TrennenS_NSL = 1;
    b.TrennenS_SMS = 1;
    b.TrennenS_Voice = 0;
    b.TrennenR_NSL = 0;
    b.TrennenR_SMS = 1;
    b.TrennenR_Voice = 1;
    b.RemoteTime = 9;
    b.TrennenPPP = 1;
    SetText(b.SmsDeviceText, "Geraet 1");

    // The order differs from FullAnnouncementTable, so an index into one list cannot stand in for
    // an index into the other; the names have to be matched by text.
    SetText(image.AnnouncementNames[0], "Ansage A");
    SetText(image.AnnouncementNames[1], "Ansage B");
    SetText(image.AnnouncementNames[2], "Ansage C");

    SystemSettings& s = image.SystemSettings;
    s.RetryCnt = 3;
    s.DelayStart = 21;
    s.DelayRetry = 22;
    s.DelayEinzel = 23;
    s.DtmfEingabePause = 6;
    s.DtmfWaitOut = 11;
    s.DtmfWaitIn = 12;
    s.ZielWWCnt = 4;
    s.UseGsm = 1;
    s.SumWeg1 = 1;
    s.SumWeg2 = 0;
    s.SumWeg1u2 = 1;
    s.SumNetz = 1;
    s.SumBatt = 0;
    s.SumS1 = 1;
    s.SumTfr = 0;
    s.SumRuheLiSt = 1;
    s.ZielRNrTest = 1;
    s.Sabo = 0;
    s.Lan2 = 1;
    s.Key = 1;
    // Six neighbouring but different numbers, so that a delay read from the wrong word differs
    // from the expected one.
    s.SumDelayWay1 = 1001;
    s.SumDelayWay2 = 1002;
    s.SumDelayNetz = 1003;
    s.SumDelayBatt = 1004;
    s.SumDelayS1 = 1005;
    s.SumDelayWay1u2 = 1006;
    s.ZielRNrTestValue = 2001;
    s.Lan2Value = 2002;
    // The largest value of an unsigned 16-bit word; read as signed it would come back as -1.
    s.KeyValue = 65535;
    s.QuittPortFkt = 1;
    s.PQuittSchaltz = 1000;
    s.PQuittRuhe = 1;
    s.ZeitBisStoe = 4000;
    s.SpgStoer = 5;
    s.WLokal = 1;
    s.WRemote = 0;
    s.Ubertragung = 1;
    s.MeldgartLock = 1;
    s.VdsInvrs = 1;
    s.Com2Baud = 2;
    s.Com2Function = 9;
    s.Com3Baud = 1;
    s.Com3Function = 6;
    s.Com4Baud = 3;
    s.Com4Function = 12;
    s.ExtLed = 6;
    s.AlertIndTime = 200;
    s.WaitQueue = 6;
    s.RemRCFreig = 1;

    SystemFlagsTail& tail = image.SystemFlagsTail;
    // FillBoards overwrites this word with the PanelInterface of its setup, which may be 0.
    tail.PanelInterface = 3;
    tail.AbiStoeOff = 1;
    tail.VdsCode = 77;
    tail.MaintMaxMinutes = 100;
    tail.MaintLeadMinutes = 200;
    tail.MaintExtendMinutes = 65000;

    SetText(image.SystemName, "Anlage Nord");
    SetText(image.TransferUserText, "Benutzer");

    options.LockState = 1;
    options.NslChannelOn = 1;
    options.SmsChannelOn = 1;
    options.VoiceChannelOn = 1;
    // Also replaced by FillBoards, which stores the setup's Addressing in this word and sets
    // LineFunctionOption from the setup too.
    options.RunningNumbering = 1;
    options.RemoteAccessRecordsOn = 1;
    options.SysMsgLineNumbers = 7;
    options.TwoWayRoutineOn = 1;
    // The one negative option, which keeps its value only if the sign survives the way through the
    // file.
    options.OptionWord9 = -9;
    options.RemoteAccessMode = 10;
    options.MaintenanceFunctions = 11;
    options.LineDelays = 12;
    options.NakPort = 1;
    options.ConfigVariant = 2;
    options.GroupOption = 1;
    options.ExternalLed = 16;
    options.X31Options = 17;
    options.LineFunctionOption = 1;
    options.DeviceFamily = 1;
    options.DavRelayFunction = 20;
    options.LineNumbering = 21;
    options.LineBlocking = 2;
    // 0x31 is 0x01, 0x10 and 0x20 together; FillMessagesAndCalls needs the first and the last of
    // them.
    options.FeatureBits = 0x31;
    for (std::size_t i = 0; i < CustomerTextCount; ++i) {
        SetText(CustomerText(options.CustomerRecord, i), "T" + std::to_string(i + 1) + " Kunde");
    }
    FillFullPathBlocks(image);
}

// The SMS format texts of all message classes, so that no default is taken from the format file.
inline void FillSmsFormatTexts(ConfigImage& image) {
    // Sets both texts of every format, overwriting what is there. Entry 2 becomes "Beispiel 2" and
    // "Format 2".
    for (std::size_t k = 0; k < SmsFormatCount; ++k) {
        SetText(image.SmsFormatTable[k].Example, "Beispiel " + std::to_string(k));
        SetText(image.SmsFormatTable[k].Format, "Format " + std::to_string(k));
    }
}

// System messages, routine calls, the routine call on a path fault, the fault calls and the single
// detectors, each carried field set to a value its record gives back. Expects the option block of
// FillFullConfiguration: all channels, the two-way routine call and feature bits 0x01 and 0x20.
inline void FillMessagesAndCalls(ConfigImage& image) {
    const std::array<const char*, 3> announcements{"Ansage A", "Ansage B", "Ansage X"};
    for (std::size_t i = 0; i < SysMsgCount; ++i) {
        const auto n = static_cast<std::int32_t>(i);
        // The last element changes with the message, so messages do not share one delay list. The
        // three channels read the list at offsets 0, 1 and 2: for t = 0 they get 0, 540 and 541,
        // and for t = 6 the NSL message gets 90 + n while the other two wrap round to 0 and 540.
        const std::array<std::int32_t, 7> delays{0, 540, 541, 1, 32000, 7, 90 + n};
        SysMsgNsl& nsl = image.SysMsgNslTable[i];
        SysMsgSms& sms = image.SysMsgSmsTable[i];
        SysMsgVoice& voice = image.SysMsgVoiceTable[i];
        for (std::size_t e = 0; e < SysEventCount; ++e) {
            // The SMS flags are the exact inverse of the NSL flags. The voice product is odd only
            // if both event and message are odd, so message 0 has no voice event enabled and
            // message 1 has every second one.
            nsl.EventEnabled[e] = static_cast<std::int32_t>((e + i) % 2);
            sms.EventEnabled[e] = static_cast<std::int32_t>((e + i + 1) % 2);
            voice.EventEnabled[e] = static_cast<std::int32_t>((e * i) % 2);
            // Event 2 of message 3 gets 20 + 3 + 1 = 24. The numbers stay distinct across the
            // table while there are at most ten messages.
            nsl.LineNo[e] = static_cast<std::int32_t>(10 * e) + n + 1;
            SetText(sms.EventText[e], "Meldung " + std::to_string(i) + std::to_string(e));
            // Every fourth event, beginning with event 3, goes without an announcement. Otherwise
            // event 1 of message 1 takes index 2, "Ansage X".
            SetText(voice.Announcement[e], e % 4 == 3 ? "" : announcements[(e + i) % 3]);
        }
        for (std::size_t t = 0; t < delays.size(); ++t) {
            nsl.EventDelay[t] = delays[t];
            sms.EventDelay[t] = delays[(t + 1) % delays.size()];
            voice.EventDelay[t] = delays[(t + 2) % delays.size()];
        }
        for (std::size_t c = 0; c < 10; ++c) {
            nsl.MessageCode[c] = static_cast<std::int32_t>(200 + c) + n;
        }
        nsl.ResetKind = 1;
        nsl.BlockStatus = n % 2;
        nsl.AllTargets = 1;
        nsl.Feature0 = 1;
        // Only the outer slots 0 and 11 are set, which shows an offset error at either end of the
        // list; the slots between keep what they had. The number falls with n in slot 0 and rises
        // in slot 11.
        nsl.TargetNo[0] = 8 - n;
        nsl.TargetNo[11] = 1 + n;
        sms.AllTargets = n % 2;
        sms.TargetNo[3] = 5;
        voice.AllTargets = 1 - n % 2;
        voice.TargetNo[0] = 32 - n;
    }
    // The loop index also selects slots in shorter arrays: the weekday, the target and one of
    // three announcement names. Index 3 gets an empty name because the list has only three, so the
    // routine count must not exceed four without more names here.
    for (std::size_t i = 0; i < RoutineCallCount; ++i) {
        const auto n = static_cast<std::int32_t>(i);
        RoutineNslCall& nsl = image.RoutineNslTable[i];
        nsl.LineNumber = 200 + n;
        nsl.Kwz = 60000 + n;
        nsl.SwitchOff = 1;
        nsl.AllTargets = n % 2;
        nsl.Feature0 = 1;
        nsl.Alternating = 1 - n % 2;
        nsl.LoA = 1;
        // The first call gets 0xFF, the highest value of a byte, the following ones 6, 7 and so
        // on.
        nsl.AreaNumber = i == 0 ? 0xFF : 5 + n;
        nsl.PanelTrigger = n % 2;
        nsl.CallBack = 1;
        nsl.IntervalDays = 3 + n;
        // Covers both ends of the range, 0 in the first call and 24 in the others. The start
        // minute likewise begins at 60 and falls by one per call.
        nsl.StartHour = i == 0 ? 0 : 24;
        nsl.IntervalHours = 23;
        nsl.StartMinute = 60 - n;
        nsl.IntervalMinutes = 59 - n;
        for (std::size_t d = 0; d < 7; ++d) {
            // The first call takes days 0, 3 and 6, the second one days 2 and 5.
            nsl.Weekdays[d] = static_cast<std::int32_t>((d + i) % 3 == 0);
        }
        nsl.LeadTime = 65535 - n;
        nsl.TimeToPathFault = 250 + n;
        nsl.Targets[i] = 1 + n;

        RoutineSmsCall& sms = image.RoutineSmsTable[i];
        SetText(sms.SmsText, "Routine " + std::to_string(i));
        sms.SwitchOff = n % 2;
        sms.AllTargets = 1;
        sms.Alternating = n % 2;
        sms.LoA = 1 - n % 2;
        sms.AreaNumber = 9;
        sms.PanelTrigger = 1;
        sms.CallBack = 0;
        sms.IntervalDays = n;
        sms.StartHour = 13;
        sms.IntervalHours = 1;
        sms.StartMinute = 0;
        sms.IntervalMinutes = 30;
        sms.Weekdays[i] = 1;
        sms.LeadTime = 10;
        sms.Targets[11] = 8;

        RoutineVoiceCall& voice = image.RoutineVoiceTable[i];
        SetText(voice.AnnouncementName, i == 3 ? "" : announcements[i]);
        voice.SwitchOff = 1;
        voice.AllTargets = 0;
        voice.IntervalHours = 12;
        // Counts back from the last day while the SMS call counts forward, so call 0 has day 6
        // here and day 0 there.
        voice.Weekdays[6 - i] = 1;
        voice.Targets[5] = 20 + n;
    }
    auto fillCall = [](FaultCallRecord& call, std::int32_t n) {
        call.LineNumber = 12 + n;
        call.AllTargets = 1;
        call.DelayMin = 100 + n;
        call.DelayUnit = n % 2;
        call.DelayMax = 65000 + n;
        call.DeviceFlag6 = 1 - n % 2;
        call.Kwz = 777 + n;
        call.Window[0] = {8, 30, 15, 45};
        call.Window[1] = {99, 99, 1, 2};
        // The second number depends on n and sits beside a 99, so a record that drops the partner
        // of a 99 is noticed.
        call.Window[2] = {99, 30 + n, 0, 0};
        call.Window[3] = {23, 59, 1440, 2};
        call.Targets[0] = static_cast<std::uint8_t>(2 + n);
        call.Targets[11] = 8;
    };
    fillCall(image.RoutineTwoWayRecord, 0);
    image.RoutineTwoWayRecord.Feature0 = 1;
    for (std::size_t i = 0; i < FaultCallCount; ++i) {
        fillCall(image.FaultCallTable[i], static_cast<std::int32_t>(i + 1));
        image.FaultCallTable[i].KwodTarget = static_cast<std::int32_t>(i + 5);
    }
    SingleDetectorBlock& detectors = image.SingleDetectorBlock;
    detectors.Option1 = 1;
    detectors.Option2 = 0;
    detectors.Option3 = 1; // always read back as 1
    detectors.Destination[0] = 5;
    detectors.Destination[11] = 255;
}

// The path (PathSelect) that goes over IP in the configuration type; -1: none.
inline int IpPathSelect(int configType) {
    // Path 1 and path 0 are told apart by type, and -1 covers every type not listed, such as 0 and
    // 1. FillTargets skips its two IP targets on -1 and also derives the path of the second target
    // from the result.
    switch (configType) {
    case 2:
    case 5:
    case 8:
        return 1;
    case 3:
    case 7:
    case 9:
    case 11:
        return 0;
    default:
        return -1;
    }
}

// The target tables as a reader leaves them, with NSL targets of every kind that the configuration
// type carries whole (over the IP path where there is one), SMS, voice and PPP targets and the relay
// server row. LinkMode and LinkVariant are results of the file and are not set.
inline void FillTargets(ConfigImage& image, OptionBlock& options, int configType) {
    // Comes before every direct assignment, so nothing it writes can replace a value set further
    // down, and rows not named here keep what it leaves.
    SetTargetDefaults(image, options);
    SetVxrDefaultByType(image, configType);
    // Applies to all PPP rows; the first two are given 2000 at the end of the function, so the 30
    // remains in the others.
    for (PppTargetEntry& target : image.PppTargetTable) {
        target.Value2 = 30;
    }
    const int ipPath = IpPathSelect(configType);
    if (ipPath >= 0) {
        NslTargetEntry& ip = image.NslTargetTable[0];
        SetText(ip.Name, "NSL IP");
        ip.PathSelect = ipPath;
        ip.LinkOption = 1;
        ip.TargetKind = 3;
        ip.Availability = 17;
        ip.FlagB = 1;
        ip.TwoBitCode = 2;
        ip.FlagD = 1;
        SetText(ip.Identifier[0], "4711");
        ip.KindValue = 65000;
        ip.TransferValue1 = 300;
        ip.TransferValue2 = 400;
        ip.IpTiming1 = 1234;
        ip.IpTiming2 = 2345;
        ip.IpRetryMinutes = 90;
        for (std::size_t n = 0; n < CallNumberCount; ++n) {
            SetText(ip.CallNumber[n], "10.0.0." + std::to_string(n + 1) + ":500" + std::to_string(n));
            SetText(ip.TrustCentre[n].TcId, "TC " + std::to_string(n));
            ip.TrustCentre[n].TcValue1 = 100 + static_cast<std::int32_t>(n);
            ip.TrustCentre[n].TcValue2 = 200 + static_cast<std::int32_t>(n);
        }
        ip.TimingMinutes = 1000;
        ip.TimingValue = 500;
        ip.TimingByte1 = 7;
        ip.TimingByte2 = 8;

        NslTargetEntry& kindZero = image.NslTargetTable[3];
        SetText(kindZero.Name, "NSL Art 0");
        kindZero.PathSelect = ipPath;
        kindZero.LinkOption = configType == 8 ? 1 : 0; // the ISDN + GPRS type links by the path
        // The opposite of the link option: type 8 has LinkOption 1 and FlagA 0, type 3 has 0 and
        // 1.
        kindZero.FlagA = configType == 8 ? 0 : 1;
        kindZero.Availability = 1;
        // Placed in the third slot and not in the first, so the position of a number has to be
        // kept as well as its text.
        SetText(kindZero.CallNumber[2], "192.168.1.1:80");
    }
    NslTargetEntry& other = image.NslTargetTable[1];
    SetText(other.Name, "NSL 2");
    if (configType == 7) { // every target goes over IP: the second one with a substitute (link mode 2)
        other.PathSelect = 1;
        other.LinkOption = 1;
        other.SubstituteTarget = 3;
        other.IpTiming3 = 60000;
        other.IpTiming4 = 200;
        other.IpRetryMinutes = 5;
        SetText(other.TrustCentre[1].TcId, "TC Ersatz");
        SetText(other.CallNumber[1], "10.9.9.9:1");
    } else {
        // Picks the path that IP does not use. Type 2 has IP on path 1 and gets 0, type 3 has IP
        // on path 0 and gets 1. Types without an IP path get 1, except type 0, which needs its own
        // condition because -1 would otherwise lead to 1.
        other.PathSelect = (ipPath == 1 || configType == 0) ? 0 : 1; // not over IP, link mode 0
        other.LinkOption = 0; // the file carries the link option of targets over IP only
        SetText(other.CallNumber[0], "0301234");
        SetText(other.CallNumber[3], "0405678");
    }
    other.TargetKind = 2;
    // The largest value of a byte, followed by 3, the largest value of two bits.
    other.Availability = 255;
    other.TwoBitCode = 3;
    other.FlagC = 1;
    SetText(other.Identifier[0], "0815");
    other.KindValue = 12;

    // PathSelect is not set here, so this target stays on the path the defaults gave it.
    NslTargetEntry& packed = image.NslTargetTable[2];
    SetText(packed.Name, "NSL Kennung");
    packed.TargetKind = 1;
    packed.LinkOption = 0; // a kind-1 target has no link options
    packed.Availability = 3;
    packed.KindOneFlags[0] = 1;
    packed.KindOneFlags[2] = 1;
    SetText(packed.Identifier[0], "123456");
    // The leading zeros have to survive, so the identifier must come back as text of full length
    // and not as the number 42. Slot 2 is left out between filled slots, as is flag 1 above.
    SetText(packed.Identifier[1], "000042");
    SetText(packed.Identifier[3], "999999");
    SetText(packed.CallNumber[0], "10.2.2.2:2");

    SmsTargetEntry& sms = image.SmsTargetTable[0];
    SetText(sms.Name, "SMS 1");
    sms.Option = 200;
    SetText(sms.Number, "01701234");
    // Gets only a name, which leaves a gap of rows between two named ones; the voice table does
    // the same with rows 0 and 31.
    SetText(image.SmsTargetTable[7].Name, "SMS 8");

    VoiceTargetEntry& voice = image.VoiceTargetTable[0];
    SetText(voice.Name, "Sprache 1");
    voice.ViaGsm = 1;
    SetText(voice.Number1, "0301");
    SetText(voice.Number2, "0302");
    voice.Byte9 = 9;
    voice.Value10 = 65535;
    voice.Repeat = 5;
    voice.NakOption = 0;
    VoiceTargetEntry& last = image.VoiceTargetTable[31];
    SetText(last.Name, "Sprache 32");
    SetText(last.Number1, "0303");
    last.Repeat = 200;

    // The logins are filled for types 0, 1 and 8 only. For every other type they keep what the
    // defaults left, as filled ones would not match the file.
    const bool poolOneLogins = configType == 0 || configType == 1 || configType == 8;
    for (std::size_t i = 0; i < 2; ++i) {
        PppTargetEntry& ppp = image.PppTargetTable[i];
        SetText(ppp.Name, "PPP " + std::to_string(i + 1));
        ppp.Mode = i == 0 ? 9 : 6;
        ppp.PairSelect = static_cast<std::int32_t>(i);
        SetText(ppp.Text1, "Text eins " + std::to_string(i));
        SetText(ppp.Text2, "Text zwei " + std::to_string(i));
        ppp.Nibble = 12;
        ppp.Option2 = 1;
        ppp.Option3 = static_cast<std::int32_t>(i);
        // Four runs of consecutive bytes, starting at 1, 10, 100 and 250, so both a swapped
        // address and a reversed byte order show. The highest is 250 + 3 = 253, still within a
        // byte.
        for (std::uint8_t k = 0; k < 4; ++k) {
            ppp.Address1[k] = static_cast<std::uint8_t>(1 + k);
            ppp.Address2[k] = static_cast<std::uint8_t>(10 + k);
            ppp.Address3[k] = static_cast<std::uint8_t>(100 + k);
            ppp.Address4[k] = static_cast<std::uint8_t>(250 + k);
        }
        ppp.LowNibble = 5;
        ppp.Value1 = 1000;
        ppp.Value2 = 2000;
        if (poolOneLogins) {
            SetText(ppp.Login1, "benutzer");
            SetText(ppp.Login2, "geheim");
        }
    }

    // Has to follow SetVxrDefaultByType, since it replaces fields of a table which that call may
    // fill by type.
    VxrTargetEntry& vxr = image.VxrTargetTable[0];
    SetText(vxr.Name, "Relais");
    vxr.Direction = 1;
    SetText(vxr.Address, "relais.example:4000");
    SetText(vxr.Id, "ID1234567890");
    vxr.Option = 1;
}

// Boards, lines, virtual lines, ports and bit patterns. The boards sit in `Boards` (slot, type); the
// panel words give the panel records of slots 1-4. Every line is placed where a reader numbers it (the
// slots with a record one after the other, the counts of the line-function option's table) and every
// filled field is one its records carry, so the configuration reads back as written.
struct BoardSetup {
    // FillBoards looks at GmaVariant first, then at PanelVariant and last at PanelInterface, so a
    // setup should have only one of them non-zero. PanelInterface indexes a table of four offsets
    // and must lie between 0 and 3.
    int Addressing = 1; // the option block's board-addressing word
    int PanelInterface = 0;
    int GmaVariant = 0;
    int PanelVariant = 0;
    bool LineFunctionOption = true;
    std::vector<std::pair<int, int>> Boards;
};

// Choice 1 gives the panel interface with four units, 2 two GMA units, 3 the Hager/Daitem panel
// and any other number no panel. The board list leaves out slots 1 to 4, which FillBoards hands to
// the panels, and has each ordinary board type from 1 to 6, 8, 11 and 12 once.
inline BoardSetup FullBoardSetup(int addressing, int panelChoice) {
    BoardSetup setup;
    setup.Addressing = addressing;
    setup.PanelInterface = panelChoice == 1 ? 3 : 0;
    setup.GmaVariant = panelChoice == 2 ? 2 : 0;
    setup.PanelVariant = panelChoice == 3 ? 1 : 0;
    setup.Boards = {{0, 1}, {5, 2}, {6, 3}, {7, 5}, {8, 6}, {9, 4}, {10, 8}, {11, 11}, {12, 12}};
    return setup;
}

// Lines and ports per board type (the second column with the line-function option), and the list sizes.
inline int SetupLineCount(int type, bool lineFunction) {
    // Indexed by board type without a check, so the type must lie between 0 and 13. Type 9 counts
    // 0 lines here, so its slot does not move the numbering on. Type 2 has 15 lines, or 16 with
    // the option.
    constexpr int plain[] = {0, 8, 15, 2, 8, 2, 15, 16, 8, 0, 16, 3, 9, 2};
    return type == 2 && lineFunction ? 16 : plain[type];
}

inline int SetupPortCount(int type, bool lineFunction) {
    // Same index rule as for the lines. Only type 2 depends on the option, with 8 or 10 ports; the
    // panel types 7 and 9 count none.
    constexpr int plain[] = {0, 2, 8, 3, 2, 4, 8, 0, 2, 0, 8, 1, 3, 4};
    return type == 2 && lineFunction ? 10 : plain[type];
}

// Deterministic values for the fill: each call gives the next value below `limit`.
class FillValues {
public:
    // The unsigned arithmetic wraps modulo 2^32, so the same seed gives the same sequence on every
    // platform.
    explicit FillValues(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    // The result lies between 0 and limit - 1, and the limit must be positive: 0 would divide by
    // zero. The shift drops the low eight bits because the lowest bits of such a generator repeat
    // after very few steps. Each call moves the state on, so an added, removed or reordered draw
    // changes all values after it.
    std::int32_t Next(std::int32_t limit) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<std::int32_t>((state_ >> 8) % static_cast<std::uint32_t>(limit));
    }
    // Uses up one draw like any other call, although it yields only 0 or 1.
    std::int32_t Flag() { return Next(2); }

private:
    std::uint32_t state_;
};

// Takes three draws and leaves Time at most one below the limit, so 108 for a limit of 109.
inline void FillOutput(OutputGroup& group, FillValues& v, int timeLimit) {
    group.On = 1;
    group.Slot = v.Next(16);
    group.Port = v.Next(256);
    group.Time = v.Next(timeLimit);
}

// A line of security-function kind `kind` with the fields its records carry; a kind without a record
// sends on at least one channel, so that every filled line is written.
inline void FillLine(ConfigImage& image, int index, int kind, FillValues& v) {
    // Expects an entry that ResetLineAsRead has just prepared: only the fields of the given kind
    // are written, and the FlagA of the channel entries is left to the reset.
    LineEntry& line = image.LineTable[index];
    line.FlagA = v.Flag();
    line.FlagB = v.Flag();
    line.FlagC = v.Flag();
    line.FlagD = v.Flag();
    line.Mode = v.Next(16);
    line.GroupKey = v.Next(16);
    line.Address = index; // the address travels in the NSL record only
    line.Reference = v.Next(256);
    line.Value16 = v.Next(65536);
    SetText(line.Text, "Linie " + std::to_string(index));
    line.Kind = kind;
    // Kind 5 has a narrower range for its output times, at most 108 against 6552 for the others.
    const int timeLimit = kind == 5 ? 109 : 6553;
    // The outputs nest by kind: kind 1 has only Out1, kind 2 has Out1 and Out3, and kinds 3 to 5
    // have all three. An output of another kind has no record and would be lost in the file.
    if (kind >= 1 && kind <= 5) {
        FillOutput(line.Out1, v, timeLimit);
    }
    if (kind >= 3 && kind <= 5) {
        FillOutput(line.Out2, v, timeLimit);
    }
    if (kind >= 2 && kind <= 5) {
        FillOutput(line.Out3, v, timeLimit);
    }
    if (kind == 2 || kind == 4) {
        for (std::int32_t& area : line.KindMask) {
            area = v.Flag();
        }
    }
    // Each of these four fields is drawn for its own kind only and is otherwise fixed at 15, 1, 1
    // or 0. A draw that is not needed does not take place, so the number of draws depends on the
    // kind.
    line.Kind1Value = kind == 1 ? v.Next(65536) : 15;
    line.Kind4Flag = kind == 4 ? v.Flag() : 1;
    line.Kind5Flag = kind == 5 ? v.Flag() : 1;
    line.Kind7Value = kind == 7 ? v.Next(65536) : 0;

    // A set of three bits: 1 for NSL, 2 for SMS and 4 for voice, so 5 means NSL and voice. Kinds
    // 0, 6 and above 7 draw from 1 to 7, since with no channel nothing of the line would be
    // written; the other kinds may get 0.
    const int channels = kind == 0 || kind == 6 || kind > 7 ? 1 + v.Next(7) : v.Next(8);
    LineNslEntry& nsl = image.LineNslTable[index];
    if ((channels & 1) != 0) {
        // Replaces the index set above, which stays only when there is no NSL record to carry
        // another address.
        line.Address = v.Next(256);
        nsl.Mode = v.Next(256);
        nsl.Value = v.Next(65536);
        nsl.FlagB = v.Flag();
        nsl.NakFlag = v.Flag();
        nsl.FlagC = v.Flag();
        for (std::size_t t = 0; t < 8; ++t) {
            nsl.Target[t] = v.Next(9);
        }
        // Every draw in the loop may be 0, so one slot is set to a number from 1 to 8 to make sure
        // there is a target. The right side of the assignment is evaluated first since C++17: the
        // target number is drawn before the slot, and splitting the statement the other way round
        // would change the values.
        nsl.Target[v.Next(8)] = 1 + v.Next(8);
    }
    if ((channels & 2) != 0) {
        LineSmsEntry& sms = image.LineSmsTable[index];
        sms.Mode = v.Next(4);
        sms.FlagB = v.Flag();
        for (std::size_t t = 0; t < 8; ++t) {
            sms.Target[t] = v.Next(9);
        }
        sms.Target[v.Next(8)] = 1 + v.Next(8);
        SetText(sms.Text, "SMS " + std::to_string(index));
    }
    if ((channels & 4) != 0) {
        LineVoiceEntry& voice = image.LineVoiceTable[index];
        voice.Mode = v.Next(4);
        voice.FlagB = v.Flag();
        voice.FlagC = v.Flag();
        for (std::int32_t& target : voice.Target) {
            target = v.Next(33);
        }
        // As with the NSL targets, ensures at least one target that is not 0, here among 12 slots
        // with numbers up to 32.
        voice.Target[v.Next(12)] = 1 + v.Next(32);
        SetText(voice.Announcement, FullAnnouncementTable()[static_cast<std::size_t>(v.Next(4))]);
    }
}

// A port of function `function` with the fields its records carry.
inline void FillPort(PortEntry& port, int index, int function, FillValues& v) {
    port.PortNumber = index;
    SetText(port.Text, "Port " + std::to_string(index));
    port.FlagA = v.Flag();
    port.Function = function;
    // Functions outside this list keep the time of a fresh entry. Function 5 matches no condition
    // in this method and gets only its number, text and flag.
    const bool timed = function == 0 || function == 7 || function == 8 || function == 10 || function == 11;
    if (timed) {
        port.Time = v.Next(100000);
    }
    if (function == 0) {
        port.Opt1 = v.Flag();
        port.Opt2 = v.Flag();
    }
    // Wider than the condition for Opt1 and Opt2: functions 8, 10 and 11 carry the third option
    // without the first two.
    if (function == 0 || function == 8 || function == 10 || function == 11) {
        port.Opt3 = v.Flag();
    }
    if (function == 3 || function == 4 || function == 11) {
        for (std::int32_t& area : port.Mask) {
            area = v.Flag();
        }
    }
    if (function == 6) {
        for (std::int32_t& bit : port.Fn6Bits) {
            bit = v.Flag();
        }
        for (std::int32_t& value : port.Fn6Values) {
            value = v.Next(65536);
        }
    }
    if (function == 7) {
        port.Fn7Mode = v.Next(4);
        port.Fn7Value = v.Next(65536);
    }
    if (function == 8) {
        port.Fn8Flag = v.Flag();
        port.Fn8Value = v.Next(65536);
    }
}

// A line entry and its channel entries as a reader starts them.
inline void ResetLineAsRead(ConfigImage& image, int index) {
    // Assigning a fresh object clears every field, including what an earlier placement left. The
    // values that follow are those a reader starts from where they are not 0, such as 255 for the
    // NSL mode.
    image.LineTable[index] = LineEntry{};
    image.LineTable[index].Address = index;
    image.LineNslTable[index] = LineNslEntry{};
    image.LineNslTable[index].Mode = 255;
    image.LineNslTable[index].FlagA = 1;
    image.LineNslTable[index].NakFlag = 1;
    image.LineSmsTable[index] = LineSmsEntry{};
    image.LineSmsTable[index].FlagA = 1;
    image.LineVoiceTable[index] = LineVoiceEntry{};
    image.LineVoiceTable[index].FlagA = 1;
}

inline void PlaceLine(ConfigImage& image, int index, int slot, int type, int position, FillValues& v) {
    // Holds each kind from 0 to 11 once, so all are equally likely; the limit of the draw below
    // has to match the length.
    constexpr int kindsWithRecords[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0};
    // Without the reset, outputs and channel records of an earlier line at this index would mix
    // with the new kind. If an index is placed twice, the later line replaces the earlier one
    // whole.
    ResetLineAsRead(image, index);
    FillLine(image, index, kindsWithRecords[v.Next(12)], v);
    // Set after the reset, which would erase them.
    image.LineTable[index].BoardSlot = slot;
    image.LineTable[index].BoardType = type;
    image.LineTable[index].IndexInBoard = position;
}

inline void PlacePort(ConfigImage& image, int index, int slot, int type, int position, FillValues& v) {
    // The limit 9 matches the length of the list. A function missing from it, such as 1 or 2, is
    // never placed.
    constexpr int functions[] = {0, 3, 4, 6, 7, 8, 10, 11, 5};
    image.PortTable[index] = PortEntry{};
    FillPort(image.PortTable[index], index, functions[v.Next(9)], v);
    image.PortTable[index].BoardSlot = slot;
    image.PortTable[index].BoardType = type;
    image.PortTable[index].IndexInBoard = position;
}

// The board extras of the ZAJ and MIW boards, at values their bytes give back.
inline void FillBoardExtras(ConfigImage& image, int type, int firstLine, int firstPort, FillValues& v) {
    // Runs after the board's lines and ports are placed, because placing them resets the entries
    // and would wipe these fields.
    if (type == 5) {
        LineEntry& line = image.LineTable[firstLine];
        line.LineSelect = 2;
        line.ZajA = 40;
        line.ZajB = 7;
        line.ZajMode = 3;
        line.ZajFlag1 = 1;
        line.ZajFlag3 = 1;
        PortEntry& port = image.PortTable[firstPort];
        // The first port is filled again so that it has function 7. Its position is kept in a
        // copy, the entry is cleared to drop the fields of the function drawn before, and the
        // position is put back afterwards, since FillPort does not set it.
        const PortEntry placed = port;
        port = PortEntry{};
        FillPort(port, firstPort, 7, v);
        port.BoardSlot = placed.BoardSlot;
        port.BoardType = placed.BoardType;
        port.IndexInBoard = placed.IndexInBoard;
    }
    if (type == 11) { // input 1 on selector 1, code 1
        image.LineTable[firstLine].LineSelect = 1;
        image.LineTable[firstLine].MiwOff = 1;
    }
    if (type == 12) { // selectors 4 and 5 on inputs 0 and 1
        image.LineTable[firstLine].LineSelect = 4;
        // The offset 3 is one of the positions FilledPositions gives for this type, so the fields
        // land on a line that is already placed.
        image.LineTable[firstLine + 3].LineSelect = 5;
        image.LineTable[firstLine + 3].MiwInput = 1;
    }
}

// The lines of a board: its first and last and, for the larger ones, a middle one (for MIW 3 the first
// line of each input).
inline std::vector<int> FilledPositions(int type, int count) {
    if (type == 12) {
        return {0, 3, 6};
    }
    // A count of 1 gives position 0 twice: the second placement replaces the first but still uses
    // up draws. The count must be at least 1, as 0 would give -1.
    if (count <= 2) {
        return {0, count - 1};
    }
    // First, middle and last: 0, 1 and 2 for a count of 3, and 0, 8 and 15 for 16.
    return {0, count / 2, count - 1};
}

// Works in three steps: the panel's lines and ports, then the board slots, then the boards' lines
// and ports in slot order. The numbering reads the whole slot table, so a type left in a slot from
// before would take part in it; the table should be empty at the start.
inline void FillBoards(ConfigImage& image, OptionBlock& options, const BoardSetup& setup, FillValues& v) {
    options.RunningNumbering = setup.Addressing;
    options.LineFunctionOption = setup.LineFunctionOption ? 1 : 0;
    image.SystemFlagsTail.PanelInterface = setup.PanelInterface;
    image.SystemFlagsTail.PanelOption = v.Flag();
    image.SystemTypeWords.GmaVariant = setup.GmaVariant;
    image.SystemTypeWords.PanelVariant = setup.PanelVariant;
    image.SystemTypeWords.PanelVariantOption = setup.PanelVariant != 0 ? v.Flag() : 0;

    // Slots 1-4 of the panels; each unit of the panel interface has 16 lines, as has each GMA unit;
    // the Hager/Daitem panel numbers its 32 lines from 0.
    const int units = setup.PanelInterface == 3 ? 4 : (setup.PanelInterface != 0 ? 1 : 0);
    // Type 10 stands for GMA, 9 for Hager/Daitem and 7 for the panel interface. With no panel the
    // type is also 7, but the unit count is 0 and the loop below does nothing.
    const int panelType = setup.GmaVariant != 0 ? 10 : (setup.PanelVariant != 0 ? 9 : 7);
    const int panelUnits =
        setup.GmaVariant != 0 ? setup.GmaVariant : (setup.PanelVariant != 0 ? setup.PanelVariant : units);
    for (int unit = 1; unit <= panelUnits; ++unit) {
        if (panelType == 7 || unit == 1) { // the file keeps one slot for the GMA and Hager/Daitem panels
            image.BoardSlotTable[unit].BoardType = panelType;
        }
        for (const int position : {0, 7, 15}) {
            // Unit 2, position 7 gives index 23. A panel-interface line keeps 7 as its place
            // within its unit, while the other two panels count on through all units and get 23.
            const int index = (unit - 1) * 16 + position;
            PlaceLine(image, index, unit, panelType, panelType == 7 ? position : index, v);
        }
        if (panelType != 7) {
            for (const int port : {(unit - 1) * 8, (unit - 1) * 8 + 3}) {
                // Port 11 of the second GMA unit leads to slot 11 / 8 + 1 = 2, although the slot
                // table has an entry for slot 1 only.
                PlacePort(image, port, panelType == 10 ? port / 8 + 1 : 1, panelType, port, v);
            }
        }
    }
    for (int unit = 1; unit <= units; ++unit) { // every unit's slot carries the address of slot 1
        image.BoardSlotTable[unit].Address = 33;
    }
    // Ports are numbered by themselves: the boards' ports follow the panel's.
    const int portOffset = setup.GmaVariant != 0 || setup.PanelVariant != 0 ? 16 : 0;
    // Indexed by PanelInterface and used only for a board of type 1, whose lines move behind the
    // panel's. Four units of 16 lines give the 64 of the last entry.
    constexpr int panelInterfaceOffsets[] = {0, 8, 16, 64};
    int panelOffset = panelInterfaceOffsets[setup.PanelInterface];
    if (setup.GmaVariant != 0) {
        panelOffset = 16 * setup.GmaVariant;
    } else if (setup.PanelVariant != 0) {
        panelOffset = setup.PanelVariant == 1 ? 8 : 32;
    }

    std::vector<std::pair<int, int>> occupied; // slot and type of every slot with a record
    for (const auto& [slot, type] : setup.Boards) {
        image.BoardSlotTable[slot].BoardType = type;
        image.BoardSlotTable[slot].Address = 10 + slot;
        // A board of type 1 gets 0 without a draw, so its presence does not shift the values of
        // the boards after it.
        image.BoardSlotTable[slot].OptionBit = type == 1 ? 0 : v.Flag();
    }
    // Goes through the table and not through setup.Boards, so the numbers follow the slots even if
    // the setup lists its boards in another order, and the panel slots are counted in their place.
    for (int slot = 0; slot < static_cast<int>(BoardSlotCount); ++slot) {
        const int type = image.BoardSlotTable[slot].BoardType;
        const bool panelRecord =
            slot >= 1 && slot <= 4 && (type == 7 || ((type == 9 || type == 10) && slot == 1));
        if ((type >= 1 && type <= 6) || type == 8 || type == 11 || type == 12 || panelRecord) {
            occupied.push_back({slot, type});
        }
    }
    int nextLine = 0;
    int nextPort = 0;
    for (const auto& [slot, type] : occupied) {
        const int firstLine = nextLine + (type == 1 ? panelOffset : 0);
        const int firstPort = nextPort + portOffset;
        nextLine += SetupLineCount(type, setup.LineFunctionOption);
        nextPort += SetupPortCount(type, setup.LineFunctionOption);
        // The panel lines were placed above, so there is nothing to fill here; the counts have to
        // be advanced before this point, or every later board would be numbered too low.
        if (type == 7 || type == 9 || type == 10) {
            continue;
        }
        const int lines = std::min(SetupLineCount(type, setup.LineFunctionOption), type == 6 ? 15 : 16);
        for (const int position : FilledPositions(type, lines)) {
            PlaceLine(image, firstLine + position, slot, type, position, v);
        }
        // Set only for a type 2 board with all 16 lines, which happens with the line-function
        // option; without it the count is 15 and the flag 0.
        image.BoardSlotTable[slot].Option8 = type == 2 && lines == 16 ? 1 : 0;
        const int ports = SetupPortCount(type, setup.LineFunctionOption);
        // Passes type 0 in place of the board's type, because the special positions of type 12 are
        // meant for lines: its three ports need 0, 1 and 2, and positions 3 and 6 would belong to
        // other boards.
        for (const int position : FilledPositions(0, ports)) {
            PlacePort(image, firstPort + position, slot, type, position, v);
        }
        FillBoardExtras(image, type, firstLine, firstPort, v);
        if (type == 6) {
            BitPatternEntry& pattern = image.BitPatternTable[slot];
            for (std::size_t i = 0; i < 15; ++i) {
                // Builds four characters that are also valid hexadecimal: item 12 with a drawn 7
                // becomes "A2F7". The remainder keeps the index to one digit.
                SetText(pattern.LineItem[i],
                        "A" + std::to_string(i % 10) + "F" + std::to_string(v.Next(10)));
            }
            SetText(pattern.LineItem[15], "0000");
            SetText(pattern.PortItem[4], "1234");
            SetText(pattern.SetModeItem[2], "BEEF");
            SetText(pattern.StateItem[1], "00FF");
        }
    }

    image.SystemSettings.MeldgartLock = 1;
    for (const int vline : {1, 9, 20, 31}) {
        VirtualLineEntry& entry = image.VirtualLineTable[vline];
        entry.InUse = 1;
        entry.Mode = v.Next(16);
        SetText(entry.Text, "Virtuell " + std::to_string(vline));
        // A virtual line shares its index with the physical line tables. A placed line keeps its
        // fill; an index without a board is brought to the reader's starting state, so that its
        // channel entries are not left all zero.
        if (image.LineTable[vline].BoardType == 0) {
            ResetLineAsRead(image, vline);
        }
        // Makes sure the first NSL target is set, also on a placed line that drew 0 there or has
        // no NSL channel. A target already present is kept and costs no draw.
        if (image.LineNslTable[vline].Target[0] == 0) {
            image.LineNslTable[vline].Target[0] = 1 + v.Next(8);
        }
    }
}
