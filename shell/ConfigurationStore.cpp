/*
 * Implements the part of Global_Fkt that saves the working configuration, numbers the targets in
 * use and runs the model's consistency checks. The functions work on the main form's WorkingImage
 * and WorkingOptionBlock, reached through the global MainForm, so that form must exist before they
 * are called. The model deals in Windows-1252 bytes and the interface in QString; small helpers
 * convert texts on the way in and out. Most checks only read the image, while
 * UpdateTargetAvailability writes into it.
 */
#include "codec/ConfigurationSave.h"
#include "codec/Dynaspeicherfkt.h"
#include "codec/SmsFormats.h"
#include "common/Cp1252.h"
#include "common/LanguageTexts.h"
#include "model/ConsistencyChecks.h"
#include "model/FieldText.h"
#include "model/PathActivity.h"
#include "model/TargetChecks.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const ConfigImage& Image() {
    return MainForm->WorkingImage;
}

const OptionBlock& Options() {
    return MainForm->WorkingOptionBlock;
}

QString Allg(const char* key) {
    return MainForm->Texts.AllgText(key);
}

// Empty means that TextOf finds no text in the fixed-size field, whatever the size of the field.
bool IsEmpty(std::span<const char> field) {
    return TextOf(field).empty();
}

// The [Allg] text of a key as the model's checks take it.
std::string AllgMessage(const char* key) {
    return Utf8ToCp1252(Allg(key).toStdString());
}

// The way back from AllgMessage: findings arrive in the model's code page and are shown as
// Unicode.
QString FromImageText(const std::string& text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}

// A finding as text, or shown with "Error" as the result; no finding stays empty.
QString Report(const QString& message, bool asText) {
    if (asText || message.isEmpty()) {
        return message;
    }
    Dialogs::ShowMessage(message);
    return "Error";
}

// The NSL target t (1-8) is named as another target's substitute.
bool IsSubstituteTarget(int t) {
    return std::any_of(std::begin(Image().NslTargetTable), std::end(Image().NslTargetTable),
                       [t](const NslTargetEntry& target) { return target.SubstituteTarget == t; });
}

// Builds two tables that are each other's inverse, both counted from 1 with element 0 left at 0.
// With targets 1 and 3 in use, used starts 0, 1, 3 and running starts 0, 1, 0, 2. A 0 in used ends
// the list; a 0 in running marks a target that is not in use.
template <std::size_t N>
void ListUsed(std::array<std::int32_t, N>& used, std::array<std::int32_t, N>& running, auto inUse) {
    used.fill(0);
    running.fill(0);
    int count = 0;
    for (int t = 1; t < static_cast<int>(N); ++t) {
        if (inUse(t)) {
            ++count;
            used[static_cast<std::size_t>(count)] = t;
            running[static_cast<std::size_t>(t)] = count;
        }
    }
}

} // namespace

// Runs the preconditions first and writes only when they hold. False covers refused announcement
// names, a missing format file and a failed write alike.
bool Global_Fkt::StoreConfigurationFile(int mode, const QString& path) {
    TMainForm& form = *MainWindow;
    if (!CollectAnnouncementNames(mode)) {
        return false;
    }
    // The format file is required only while the SMS channel is on; without SMS the configuration
    // can be saved without it.
    if (Options().SmsChannelOn != 0 && !QFileInfo::exists(form.ProgramDirectory + SmsFormatFileName)) {
        Dialogs::ShowMessage(Allg("MsgNoSmsFmtDatei"));
        return false;
    }
    const LanguageTexts texts(form.LanguageFilePath());
    CodecContext context = form.MakeCodecContext(&texts);
    Dyna_Speicher_Fkt codec(context);
    const bool written = SaveConfiguration(codec, context, path.toStdString());
    // The flags found by the codec are taken over before the result is tested, so the form has
    // them after a failed save too.
    form.GsmVoiceFlag = codec.Flags().GsmVoiceFlag;
    form.IpWanFlag = codec.Flags().IpWanFlag;
    form.IpLanFlag = codec.Flags().IpLanFlag;
    // With an unusable format file the codec has written nothing and shown "Error Korvel.fmt Datei".
    if (!written || codec.FormatFileError()) {
        return false;
    }
    // In service centre mode success also depends on a history copy. The short circuit keeps
    // NextHistoryCopyName from being called outside that mode.
    return !form.ServiceCenterMode || codec.WriteKonfigBin(form.NextHistoryCopyName().toStdString());
}

void Global_Fkt::BuildUsedTargetIndexes() {
    const ConfigImage& image = Image();
    const bool type7 = image.SystemTypeWords.ConfigType == 7;
    // With ConfigType 7 a target that serves as another one's substitute gets no running number of
    // its own, even though it has a name. Targets count from 1 and the table from 0, hence t - 1.
    ListUsed(UsedNslTargets, NslRunningNumbers, [&](int t) {
        return !IsEmpty(image.NslTargetTable[t - 1].Name) && !(type7 && IsSubstituteTarget(t));
    });
    ListUsed(UsedSmsTargets, SmsRunningNumbers,
             [&](int t) { return !IsEmpty(image.SmsTargetTable[t - 1].Name); });
    ListUsed(UsedVoiceTargets, VoiceRunningNumbers,
             [&](int t) { return !IsEmpty(image.VoiceTargetTable[t - 1].Name); });
}

QString Global_Fkt::CheckVirtualLineConsistency() const {
    return FromImageText(ConsistencyChecks::CheckVirtualLineConsistency(Image(), Options(), AllgMessage));
}

QString Global_Fkt::CheckDuplicateLineKeys(bool asText) const {
    return Report(FromImageText(ConsistencyChecks::CheckDuplicateLineKeys(Image(), AllgMessage)), asText);
}

QString Global_Fkt::CheckKind9LinePartners(bool asText) const {
    return Report(FromImageText(ConsistencyChecks::CheckKind9LinePartners(Image(), AllgMessage)), asText);
}

QString Global_Fkt::CheckPortsHaveTargets(bool asText) const {
    return Report(FromImageText(ConsistencyChecks::CheckPortsHaveTargets(Image(), AllgMessage)), asText);
}

// On success lineIndex is the zero-based position of the first match. Without a match it equals
// the table's length, so it may be used as an index only after true was returned.
bool Global_Fkt::FindKind9LineByKey(int areaNumber, int& lineIndex) const {
    const auto& lines = Image().LineTable;
    const auto found = std::find_if(std::begin(lines), std::end(lines), [&](const LineEntry& line) {
        return line.Kind == 9 && line.GroupKey == areaNumber;
    });
    lineIndex = static_cast<int>(found - std::begin(lines));
    return found != std::end(lines);
}

void Global_Fkt::MarkUsedLineKeys(std::span<std::int32_t> flags) const {
    // Flags are only set, never cleared, so the caller has to zero them beforehand. Keys that are
    // negative or beyond the span are skipped; the sign is tested before the cast, which would
    // turn a negative key into a huge index.
    for (const LineEntry& line : Image().LineTable) {
        if (ConsistencyChecks::IsSwitchingKey(line) && line.GroupKey >= 0 &&
            static_cast<std::size_t>(line.GroupKey) < flags.size()) {
            flags[static_cast<std::size_t>(line.GroupKey)] = 1;
        }
    }
}

// Sets each named target's availability from the configuration type, the mode and the path it
// selects. Targets without a name always get NslNoAvailability, and named ones keep their value
// when the type is not listed here.
void Global_Fkt::UpdateTargetAvailability(int mode) {
    ConfigImage& image = MainForm->WorkingImage;
    // The path number that counts as marked: 2 for ConfigSubType 5, otherwise 1. A target with
    // PathSelect 1 is therefore unmarked under sub type 5.
    const int marked = image.SystemTypeWords.ConfigSubType == 5 ? 2 : 1;
    const int type = image.SystemTypeWords.ConfigType;
    for (NslTargetEntry& target : image.NslTargetTable) {
        const bool onMarked = target.PathSelect == marked;
        if (IsEmpty(target.Name)) {
            target.Availability = NslNoAvailability;
        } else if (type == 2 || type == 5 || type == 8) {
            target.Availability = mode == 1 && onMarked ? 0 : NslNoAvailability;
        } else if (type == 3) {
            target.Availability = mode == 1 && !onMarked ? 0 : NslNoAvailability;
        } else if (type == 7) {
            // Type 7 tells three cases apart: a marked path gives 0 in both modes, an unmarked one
            // gives 1 in mode 1 and NslNoAvailability otherwise.
            target.Availability = onMarked ? 0 : mode == 1 ? 1 : NslNoAvailability;
        } else if (type == 11) {
            // The mode plays no part for type 11.
            target.Availability = !onMarked ? 0 : NslNoAvailability;
        }
    }
}

bool Global_Fkt::IsAnyPathActive(int& first, int& second, int& flag) const {
    const PathActivity activity = AnyPathActive(Image());
    first = activity.First;
    second = activity.Second;
    flag = activity.SecondWan;
    return activity.AnyOn;
}

bool Global_Fkt::CheckTargetLineRanges(int t) const {
    // The leading :: reaches the model's free function; the bare name would find this member
    // first.
    return ::CheckTargetLineRanges(Image(), Options(), t);
}
