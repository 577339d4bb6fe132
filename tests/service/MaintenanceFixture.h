/*
 * Fills a configuration image and its option block with a small, fixed set of lines, messages and
 * destinations whose values the maintenance page tests compare against. Fill is the entry point:
 * it switches on the three channels and line numbering, then writes the line tables, the message
 * records and the destination tables. Target numbers count from 1 while the tables count from 0,
 * so target 1 is entry 0. Entries that Fill does not write keep what the caller's image held.
 */
#pragma once

#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "model/OptionBlock.h"

#include <initializer_list>

// A configuration for the maintenance test: NSL, SMS and voice destinations (one NSL destination
// with two numbers (texts are Windows-1252), one standing in for it, one on path word 2), lines on the channels, system
// messages in records 0 to 2 and a routine call in record 1.
namespace maintenance {

// Writes the targets from slot 0 on and leaves the remaining slots as they were. The list must not
// be longer than TargetSlotCount, because the loop does not check.
inline void SetTargets(std::int32_t (&words)[TargetSlotCount], std::initializer_list<int> targets) {
    std::size_t i = 0;
    for (const int t : targets) {
        words[i++] = t;
    }
}

struct LineSetup {
    int Line;
    const char* Text;
    int NslCode;
    std::initializer_list<int> NslTargets;
};

inline void Fill(ConfigImage& image, OptionBlock& options) {
    options.NslChannelOn = 1;
    options.SmsChannelOn = 1;
    options.VoiceChannelOn = 1;
    options.LineNumbering = 1;
    // 255 marks a line as not reported to NSL. All lines get it first, so only those in the list
    // below report there.
    for (LineNslEntry& line : image.LineNslTable) {
        line.Mode = 255;
    }
    const LineSetup lines[] = {
        {1, "Eingang", 0x21, {1}}, {2, "XX", 0x22, {2}},  {3, "Fenster", 255, {}}, {4, "T\xFCr", 0x24, {4}},
        {5, "Keller", 0x25, {}},   {6, "Garage", 255, {}}, {256, "Letzte", 0x30, {}},
    };
    for (const LineSetup& setup : lines) {
        const std::size_t l = static_cast<std::size_t>(setup.Line - 1);
        SetText(image.LineTable[l].Text, setup.Text);
        image.LineTable[l].Address = setup.Line - 1;
        image.LineNslTable[l].Mode = setup.NslCode;
        SetTargets(image.LineNslTable[l].Target, setup.NslTargets);
    }
    image.LineSmsTable[0].Mode = 1;
    SetTargets(image.LineSmsTable[0].Target, {1});
    image.LineSmsTable[2].Mode = 3;
    SetTargets(image.LineSmsTable[2].Target, {2});
    image.LineVoiceTable[0].Mode = 1;
    SetTargets(image.LineVoiceTable[0].Target, {1, 5});
    image.LineVoiceTable[5].Mode = 1;
    SetTargets(image.LineVoiceTable[5].Target, {1});

    SysMsgNsl& first = image.SysMsgNslTable[0];
    first.EventEnabled[0] = first.EventEnabled[2] = first.EventEnabled[6] = 1;
    SetTargets(first.TargetNo, {2});
    first.MessageCode[0] = 0x31;
    // Code slots do not follow the event index: the row of event 6 shows this code, 39.
    first.MessageCode[9] = 0x39;
    first.LineNo[0] = 7;
    SysMsgNsl& second = image.SysMsgNslTable[1];
    second.EventEnabled[0] = 1;
    SetTargets(second.TargetNo, {1});
    second.MessageCode[0] = 0x41;
    // This record has an event but no target, so it must give no row.
    image.SysMsgNslTable[2].EventEnabled[3] = 1;
    image.SysMsgSmsTable[0].EventEnabled[3] = 1;
    SetTargets(image.SysMsgSmsTable[0].TargetNo, {1});
    SetTargets(image.RoutineNslTable[1].Targets, {1});
    image.RoutineNslTable[1].LineNumber = 12;

    struct Nsl {
        const char* Name;
        const char* Numbers[2];
        int Path, Substitute;
    };
    // The last two values are the path word and the 1-based target being replaced: "Ersatz" stands
    // in for target 1, "Leitstelle A", and 0 means none.
    const Nsl nsl[] = {{"Leitstelle A", {"0301", "0302"}, 0, 0},
                       {"Leitstelle B", {"0401", ""}, 1, 0},
                       {"Ersatz", {"0501", ""}, 0, 1},
                       {"Fremd", {"0601", ""}, 2, 0}};
    for (std::size_t t = 0; t < std::size(nsl); ++t) {
        NslTargetEntry& target = image.NslTargetTable[t];
        SetText(target.Name, nsl[t].Name);
        SetText(target.CallNumber[0], nsl[t].Numbers[0]);
        SetText(target.CallNumber[1], nsl[t].Numbers[1]);
        target.PathSelect = nsl[t].Path;
        target.SubstituteTarget = nsl[t].Substitute;
    }
    SetText(image.SmsTargetTable[0].Name, "Handy");
    SetText(image.SmsTargetTable[0].Number, "0171");
    image.SmsTargetTable[0].Option = 1;
    SetText(image.SmsTargetTable[1].Name, "Buero");
    SetText(image.SmsTargetTable[1].Number, "0172");
    image.SmsTargetTable[1].Option = 3;
    SetText(image.VoiceTargetTable[0].Name, "Wache");
    SetText(image.VoiceTargetTable[0].Number1, "110");
    SetText(image.VoiceTargetTable[4].Name, "Pforte");
    SetText(image.VoiceTargetTable[4].Number1, "112");
    image.VoiceTargetTable[4].ViaGsm = 1;
}

} // namespace maintenance
