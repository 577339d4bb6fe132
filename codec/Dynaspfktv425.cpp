/*
 * Adapts the 4.30 importer to files of format 4.25 through one rule set and one table of defaults.
 * The constructor hands Rules425 to the base class, which does the reading; its last KeepDefault
 * pass runs Kept425 and puts defaults over what the shared decoders made of fields that 4.25
 * lacks.
 */
#include "codec/Dynaspfktv425.h"

#include "model/FieldText.h"

#include <algorithm>
#include <iterator>

namespace {

// The fields of 4.30 that 4.25 lacks and that keep the reader's defaults.
constexpr KeepDefault Kept425[] = {
    [](ConfigImage& i, const ConfigImage& d) { i.ImageHeader.Version = d.ImageHeader.Version; },
    [](ConfigImage& i, const ConfigImage& d) {
        for (std::size_t e = 0; e < RemoteAccessEntryCount; ++e) {
            IsdnRemoteEntry& entry = i.IsdnRemoteTable[e];
            // DecodeBlockExtras has already taken Value1 and Value2 from the file's entry, so the
            // defaults must be copied after decoding.
            entry.FlagG = d.IsdnRemoteTable[e].FlagG;
            entry.Value1 = d.IsdnRemoteTable[e].Value1;
            entry.Value2 = d.IsdnRemoteTable[e].Value2;
        }
    },
        [](ConfigImage& i, const ConfigImage& d) {
        // The length of the NSL table also bounds the SMS and voice tables.
        for (std::size_t m = 0; m < std::size(i.SysMsgNslTable); ++m) {
            i.SysMsgNslTable[m].LineNo[6] = d.SysMsgNslTable[m].LineNo[6];
            SetText(i.SysMsgSmsTable[m].EventText[5], TextOf(d.SysMsgSmsTable[m].EventText[5]));
            SetText(i.SysMsgVoiceTable[m].Announcement[6], TextOf(d.SysMsgVoiceTable[m].Announcement[6]));
        }
    },
    [](ConfigImage& i, const ConfigImage& d) {
        for (std::size_t l = 0; l < LineCount; ++l) {
            i.LineTable[l].Kind7Value = d.LineTable[l].Kind7Value;
            i.LineTable[l].Kind4Flag = d.LineTable[l].Kind4Flag;
        }
    },
};


// Format 4.25: type 8 besides 0-7, and the fields of 4.30 that 4.25 lacks.
constexpr DynaSpFktV430::FormatRules Rules425{
    .TypeCount = 9,
    .KeepsVersion = false,
    .NamesBySize = false,
    .ReadsVariantBits = false,
    .ReadsIpFlag0 = false,
    .ReadsIpLanRecord = false,
    .ReadsPppDirectory = false,
    .Kept = Kept425,
};

} // namespace

DynaSpFktV425::DynaSpFktV425(CodecContext& context) : DynaSpFktV430(context, Rules425) {}
