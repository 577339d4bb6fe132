/*
 * Builds a configuration in memory for report tests, with values chosen so that the expected
 * report lines can be traced back to single fields. FillRichConfiguration is the entry: it clears
 * both structures, runs the general fillers, overrides some of their settings and places the lines
 * and ports last. The small helpers put one line or port at its table index and give it defaults,
 * which the caller then changes field by field. Everything is written straight into the structures
 * passed in, so later steps win over earlier ones.
 */
#pragma once

#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "model/OptionBlock.h"
#include "tests/codec/FullConfiguration.h"

// A configuration that fills every block of the report and reads back from its file as written: all
// channels, the targets of every kind with VPN and PPP, the system messages, routine and fault calls, and
// lines and ports on a main board, a ZAJ, a MIW1, a MIW3 and a DAV board.
//
// Boards by slot: 0 main board (lines 1-8, ports 1-2), 5 ZAJ (lines 9-10, ports 3-6), 6 MIW1 (lines 11-13,
// port 7), 7 MIW3 (lines 14-22, ports 8-10), 8 DAV (lines 23-24, ports 11-13).
inline constexpr int RichConfigType = 3;

// Index and position count from zero, while the report counts from one: index 16 in slot 7 at
// position 3 is printed as 07-04 with line number 17. The entry is reset and given defaults here,
// so a caller sets its own values after this call.
inline void PlaceRichLine(ConfigImage& image, int index, int slot, int type, int position, const char* text) {
    ResetLineAsRead(image, index);
    LineEntry& line = image.LineTable[index];
    line.BoardSlot = slot;
    line.BoardType = type;
    line.IndexInBoard = position;
    line.Kind1Value = 15;
    line.Kind4Flag = 1;
    line.Kind5Flag = 1;
    SetText(line.Text, text);
}

// Sets the code and the first target only; the other targets keep what they held. Code 0x40 is
// printed in hexadecimal as 40.
inline void SendNsl(ConfigImage& image, int index, int code, int target) {
    image.LineNslTable[index].Mode = code;
    image.LineNslTable[index].Target[0] = target;
}

// The entry is emptied first, so fields the caller doesn't set stay at their defaults. The
// returned reference points into the image's port table and is valid only as long as the image is.
inline PortEntry& PlaceRichPort(ConfigImage& image, int index, int slot, int type, int position, int function,
                                const char* text) {
    PortEntry& port = image.PortTable[index];
    port = PortEntry{};
    port.PortNumber = index;
    port.BoardSlot = slot;
    port.BoardType = type;
    port.IndexInBoard = position;
    port.Function = function;
    SetText(port.Text, text);
    return port;
}

inline void FillRichLinesAndPorts(ConfigImage& image) {
    // Each pair is a slot and the type of the board in it. The types must agree with those given
    // to the lines and ports below.
    constexpr std::pair<int, int> boards[] = {{0, 1}, {5, 5}, {6, 11}, {7, 12}, {8, 3}};
    for (const auto& [slot, type] : boards) {
        image.BoardSlotTable[slot].BoardType = type;
        image.BoardSlotTable[slot].Address = 10 + slot;
    }
    // PlaceRichLine resets its own line again; this loop is for the lines that are not placed,
    // which must stay out of the report's line tables.
    for (int index = 0; index < static_cast<int>(LineCount); ++index) {
        ResetLineAsRead(image, index);
    }

    PlaceRichLine(image, 0, 0, 1, 0, "Eingang Tuer");
    LineEntry& release = image.LineTable[0];
    release.FlagA = 1;
    release.Mode = 1;
    release.Kind = 1;
    // The last three values are slot, position and time: 8, 0 and 30 become "(8) DAV/Port1" with
    // 30 seconds.
    release.Out1 = {1, 8, 0, 30};
    release.Kind1Value = 20;
    SendNsl(image, 0, 0x40, 1);

    PlaceRichLine(image, 1, 0, 1, 1, "Lager");
    LineEntry& arming = image.LineTable[1];
    arming.FlagC = 1;
    arming.Kind = 2;
    arming.Out1 = {1, 0, 1, 10};
    arming.Out3 = {1, 8, 2, 5};
    // The mask index is the printed area number, so entries 1 and 4 give "1/4/".
    arming.KindMask[1] = 1;
    arming.KindMask[4] = 1;
    SendNsl(image, 1, 0x48, 2);
    LineSmsEntry& sms = image.LineSmsTable[1];
    SetText(sms.Text, "Einbruch Lager");
    sms.Mode = 1;
    sms.Target[0] = 2;

    PlaceRichLine(image, 2, 0, 1, 2, "Halle");
    LineVoiceEntry& voice = image.LineVoiceTable[2];
    SetText(voice.Announcement, "Ansage A");
    voice.Mode = 3;
    voice.FlagB = 1;
    voice.Target[0] = 1;

    PlaceRichLine(image, 3, 0, 1, 3, "Blockschloss");
    LineEntry& block = image.LineTable[3];
    block.Kind = 4;
    block.Out2 = {1, 0, 0, 2};
    // PlaceRichLine has set this flag to 1, so the zero has to come after it; the report then
    // shows "nein" under Summenport.
    block.Kind4Flag = 0;
    SendNsl(image, 3, 0x61, 3);

    PlaceRichLine(image, 7, 0, 1, 7, "Verschluss");
    LineEntry& lock = image.LineTable[7];
    lock.FlagD = 1;
    lock.Kind = 5;
    lock.Out1 = {1, 5, 1, 2};
    lock.Kind5Flag = 0;

    PlaceRichLine(image, 8, 5, 5, 0, "BMA Halle");
    LineEntry& zaj = image.LineTable[8];
    // What LineSelect prints depends on the board type: 2 on the ZAJ and 5 on the MIW3 both give
    // Diodenmelder.
    zaj.LineSelect = 2;
    zaj.ZajA = 40;
    zaj.ZajB = 7;
    zaj.ZajMode = 3;
    zaj.ZajFlag1 = 1;
    zaj.ZajFlag3 = 1;
    SendNsl(image, 8, 0x71, 1);

    PlaceRichLine(image, 10, 6, 11, 0, "Quittung MIW1");
    image.LineTable[10].LineSelect = 1;
    image.LineTable[10].MiwOff = 1;
    SendNsl(image, 10, 0x72, 1);

    PlaceRichLine(image, 13, 7, 12, 0, "MIW3 Eingang 1");
    image.LineTable[13].LineSelect = 4;
    SendNsl(image, 13, 0x73, 2);
    PlaceRichLine(image, 16, 7, 12, 3, "MIW3 Eingang 2");
    image.LineTable[16].LineSelect = 5;
    image.LineTable[16].MiwInput = 1;
    // The expected NSL row for this code has neither a message type nor a code and goes on
    // directly with the Quitt. column.
    SendNsl(image, 16, 0x99, 2);

    PlaceRichLine(image, 22, 8, 3, 0, "Sabotage");
    image.LineTable[22].Kind = 7;
    image.LineTable[22].Kind7Value = 3;

    PortEntry& gate = PlaceRichPort(image, 0, 0, 1, 0, 0, "Tor");
    gate.FlagA = 1;
    gate.Opt1 = 1;
    gate.Opt3 = 1;
    gate.Time = 12;
    PortEntry& summary = PlaceRichPort(image, 1, 0, 1, 1, 6, "Sammelstoerung");
    // Bits and delays are indexed differently: bit 1 is printed with the delay in Fn6Values[1],
    // which is 30, but bit 11 with the one in Fn6Values[8], which is 5.
    summary.Fn6Bits[1] = 1;
    summary.Fn6Bits[11] = 1;
    summary.Fn6Values[1] = 30;
    summary.Fn6Values[8] = 5;
    PortEntry& acknowledge = PlaceRichPort(image, 2, 5, 5, 0, 7, "Quittung (R)");
    acknowledge.Fn7Mode = 1;
    acknowledge.Fn7Value = 240;
    acknowledge.Time = 2;
    PortEntry& armed = PlaceRichPort(image, 3, 5, 5, 1, 3, "Scharf");
    armed.Mask[0] = 1;
    armed.Mask[3] = 1;
    PlaceRichPort(image, 4, 5, 5, 2, 4, "Scharfbereit").Mask[5] = 1;
    PortEntry& siren = PlaceRichPort(image, 5, 5, 5, 3, 11, "Sirene");
    siren.Opt3 = 1;
    siren.Time = 4;
    siren.Mask[2] = 1;
    PlaceRichPort(image, 6, 6, 11, 0, 7, "Quittung");
    PortEntry& powerDown = PlaceRichPort(image, 7, 7, 12, 0, 8, "GSM");
    powerDown.Opt3 = 1;
    // On the MIW3 ports the expected time column holds "--" although a time is set; the 45 below
    // is printed in a detail row of its own.
    powerDown.Time = 3;
    powerDown.Fn8Value = 45;
    powerDown.Fn8Flag = 1;
    PlaceRichPort(image, 8, 7, 12, 1, 10, "Alarm-Box").Time = 6;
    PlaceRichPort(image, 9, 7, 12, 2, 5, "Sabo");
    // The text is held in code page 1252, where the byte F6 is the letter ö.
    PlaceRichPort(image, 10, 8, 3, 0, 0, "St\xf6rung").Opt1 = 1;
    PlaceRichPort(image, 11, 8, 3, 1, 0, "Quittung");
    PlaceRichPort(image, 12, 8, 3, 2, 0, "Fernschalten").FeatureBit = 1;
}

inline void FillRichConfiguration(ConfigImage& image, OptionBlock& options) {
    Clear(image);
    Clear(options);
    // The general fill comes before the overrides below, which would otherwise be overwritten.
    FillFullConfiguration(image, options, RichConfigType);
    FillSmsFormatTexts(image);
    FillMessagesAndCalls(image);
    FillTargets(image, options, RichConfigType);
    SystemTypeWords& type = image.SystemTypeWords;
    type.PanelVariant = 0;
    type.GmaVariant = 0;
    image.SystemFlagsTail.PanelInterface = 0;
    image.SystemSettings.Ubertragung = 0;
    // No serial port serves a panel, so the boards' lines follow the main board's.
    image.SystemSettings.Com3Function = 4;
    options.LockState = 0;
    options.DavRelayFunction = 0;
    // Or-ing the bit in keeps the feature bits that the fillers have set.
    options.FeatureBits |= 0x08;
    FillRichLinesAndPorts(image);
}
