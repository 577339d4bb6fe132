/*
 * Fills an image and an option block with the same heavy configuration on every call, for
 * benchmarks that need the worst case. Both arguments are cleared first, so nothing set earlier by
 * the caller survives. Most values are remainders of the index, which spreads them over their
 * ranges and keeps neighbouring entries different.
 */
#pragma once

#include "model/ConfigImage.h"
#include "model/FieldText.h"
#include "model/OptionBlock.h"

#include <string>

// The largest report: every channel on, all 256 lines in use with a function, an NSL message, an SMS
// and a voice call, all 152 ports shown across the port layouts, and all 32 voice targets named.
inline void FillMaximalConfiguration(ConfigImage& image, OptionBlock& options) {
    Clear(image);
    Clear(options);
    options.NslChannelOn = 1;
    options.SmsChannelOn = 1;
    options.VoiceChannelOn = 1;
    options.NakPort = 1;
    options.GroupOption = 1;
    options.LineDelays = 1;
    options.LineNumbering = 1;
    options.ExternalLed = 1;
    image.SystemTypeWords.ConfigType = 3;
    image.SystemSettings.MeldgartLock = 1;
    image.SystemFlagsTail.PanelInterface = 3;
    for (std::size_t slot = 0; slot < BoardSlotCount; ++slot) {
        // Types 0 to 13 repeat, so slot 14 gets type 0 again.
        image.BoardSlotTable[slot].BoardType = static_cast<std::int32_t>(slot % 14);
    }
    for (std::size_t i = 0; i < LineCount; ++i) {
        const auto n = static_cast<std::int32_t>(i);
        LineEntry& line = image.LineTable[i];
        SetText(line.Text, "Linie " + std::to_string(i) + " Erdgeschoss Halle");
        line.Address = n;
        line.Kind = 1 + n % 10;
        line.BoardType = n % 13;
        line.IndexInBoard = n % 16;
        line.Out1 = {1, n % 16, n % 8, 5};
        line.Out2 = {1, (n + 1) % 16, n % 8, 6};
        line.Out3 = {1, (n + 2) % 16, n % 8, 7};
        line.KindMask[n % 16] = 1;
        LineNslEntry& nsl = image.LineNslTable[i];
        nsl.Mode = n % 255;
        for (std::size_t t = 0; t < TargetSlotCount; ++t) {
            nsl.Target[t] = static_cast<std::int32_t>(1 + t % 8);
        }
        SetText(image.LineSmsTable[i].Text, "Alarm auf Linie " + std::to_string(i));
        image.LineSmsTable[i].Target[0] = 1;
        SetText(image.LineVoiceTable[i].Announcement, "Ansage " + std::to_string(i % 32));
        image.LineVoiceTable[i].Target[0] = 1 + n % 32;
    }
    // 9 is left out, so port 9 gets function 10; after twelve ports the list starts over.
    constexpr std::int32_t functions[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12};
    for (std::size_t i = 0; i < PortCount; ++i) {
        PortEntry& port = image.PortTable[i];
        SetText(port.Text, "Port " + std::to_string(i));
        port.Function = functions[i % std::size(functions)];
        port.BoardType = static_cast<std::int32_t>(i % 13);
        port.Mask[i % 16] = 1;
        // Set on every port, whatever its function.
        for (std::int32_t& source : port.Fn6Bits) {
            source = 1;
        }
    }
    for (std::size_t t = 0; t < VoiceTargetCount; ++t) {
        SetText(image.VoiceTargetTable[t].Name, "Sprachziel " + std::to_string(t + 1));
        SetText(image.VoiceTargetTable[t].Number1, "0301234" + std::to_string(t));
    }
}
