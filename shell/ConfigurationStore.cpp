#include "codec/ConfigurationSave.h"
#include "codec/Dynaspeicherfkt.h"
#include "codec/SmsFormats.h"
#include "common/LanguageTexts.h"
#include "model/FieldText.h"
#include "model/PathActivity.h"
#include "model/TargetChecks.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Globalfkt.h"
#include "shell/Main.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr std::int32_t NoNslMessage = 255;

const ConfigImage& Image() {
    return MainForm->WorkingImage;
}

const OptionBlock& Options() {
    return MainForm->WorkingOptionBlock;
}

QString Allg(const char* key) {
    return MainForm->Texts.AllgText(key);
}

bool IsEmpty(std::span<const char> field) {
    return TextOf(field).empty();
}

bool IsSwitchingKey(const LineEntry& line) {
    return line.Kind == 2 || line.Kind == 4;
}

// A line takes part in the virtual-line check when it sends on any channel.
bool SendsMessages(int index) {
    const ConfigImage& image = Image();
    const std::string_view voice = TextOf(image.LineVoiceTable[index].Announcement);
    const std::string_view sms = TextOf(image.LineSmsTable[index].Text);
    return image.LineNslTable[index].Mode != NoNslMessage ||
           (!voice.empty() && voice != "-----" && voice != "0") || (!sms.empty() && sms != "0");
}

// The message as text, or shown with "Error" as the result.
QString Report(const QString& message, bool asText) {
    if (asText) {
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

bool Global_Fkt::StoreConfigurationFile(int mode, const QString& path) {
    TMainForm& form = *MainForm;
    if (!CollectAnnouncementNames(mode)) {
        return false;
    }
    if (Options().SmsChannelOn != 0 && !QFileInfo::exists(form.ProgramDirectory + SmsFormatFileName)) {
        Dialogs::ShowMessage(Allg("MsgNoSmsFmtDatei"));
        return false;
    }
    const LanguageTexts texts(form.LanguageFilePath());
    CodecContext context = form.MakeCodecContext(&texts);
    Dyna_Speicher_Fkt codec(context);
    const bool written = SaveConfiguration(codec, context, path.toStdString());
    form.GsmVoiceFlag = codec.Flags().GsmVoiceFlag;
    form.IpWanFlag = codec.Flags().IpWanFlag;
    form.IpLanFlag = codec.Flags().IpLanFlag;
    // With an unusable format file the codec has written nothing and shown "Error Korvel.fmt Datei".
    if (!written || codec.FormatFileError()) {
        return false;
    }
    return !form.ServiceCenterMode || codec.WriteKonfigBin(form.NextHistoryCopyName().toStdString());
}

void Global_Fkt::BuildUsedTargetIndexes() {
    const ConfigImage& image = Image();
    const bool type7 = image.SystemTypeWords.ConfigType == 7;
    ListUsed(UsedNslTargets, NslRunningNumbers, [&](int t) {
        return !IsEmpty(image.NslTargetTable[t - 1].Name) && !(type7 && IsSubstituteTarget(t));
    });
    ListUsed(UsedSmsTargets, SmsRunningNumbers,
             [&](int t) { return !IsEmpty(image.SmsTargetTable[t - 1].Name); });
    ListUsed(UsedVoiceTargets, VoiceRunningNumbers,
             [&](int t) { return !IsEmpty(image.VoiceTargetTable[t - 1].Name); });
}

QString Global_Fkt::CheckVirtualLineConsistency() const {
    const ConfigImage& image = Image();
    if (image.SystemSettings.MeldgartLock == 0 || Options().GroupOption == 0) {
        return " ";
    }
    const auto describe = [](int line, int v, int area) {
        return Allg("MsgVirtBereich1") + QString::number(line) + "  " + Allg("MsgVirtBereich2") +
               QString::number(v) + "  " + Allg("MsgVirtBereich3") + QString::number(area);
    };
    for (int v = 1; v <= 31; ++v) {
        int previous = -1;
        for (int i = 0; i < static_cast<int>(LineCount); ++i) {
            const LineEntry& line = image.LineTable[i];
            if (!SendsMessages(i) || line.Reference == 0 || line.Reference != v) {
                continue;
            }
            if (previous >= 0 && image.LineTable[previous].GroupKey != line.GroupKey) {
                return Allg("MsgVirtBereich") + " \n" +
                       describe(previous + 1, v, image.LineTable[previous].GroupKey) + " \n" +
                       describe(i + 1, v, line.GroupKey);
            }
            previous = i;
        }
    }
    return " ";
}

QString Global_Fkt::CheckDuplicateLineKeys(bool asText) const {
    const auto& lines = Image().LineTable;
    for (int a = 0; a < static_cast<int>(LineCount); ++a) {
        if (!IsSwitchingKey(lines[a])) {
            continue;
        }
        for (int b = 0; b < static_cast<int>(LineCount); ++b) {
            if (b != a && IsSwitchingKey(lines[b]) && lines[b].GroupKey == lines[a].GroupKey) {
                return Report(QString::number(lines[a].GroupKey) + Allg("MsgBereichError") +
                                  QString::number(a + 1) + "/" + QString::number(b + 1),
                              asText);
            }
        }
    }
    return {};
}

QString Global_Fkt::CheckKind9LinePartners(bool asText) const {
    const auto& lines = Image().LineTable;
    for (int i = 0; i < static_cast<int>(LineCount); ++i) {
        if (lines[i].Kind != 9) {
            continue;
        }
        const bool partnered = std::any_of(std::begin(lines), std::end(lines), [&](const LineEntry& other) {
            return &other != &lines[i] && other.Kind == 4 && other.GroupKey == lines[i].GroupKey;
        });
        if (!partnered) {
            return Report(Allg("MsgMentalLockError") + QString::number(i + 1), asText);
        }
    }
    return {};
}

QString Global_Fkt::CheckPortsHaveTargets(bool asText) const {
    const auto& ports = Image().PortTable;
    for (int p = 0; p < static_cast<int>(PortCount); ++p) {
        const PortEntry& port = ports[p];
        if ((port.Function == 3 || port.Function == 4) &&
            std::all_of(std::begin(port.Mask), std::end(port.Mask),
                        [](std::int32_t area) { return area == 0; })) {
            return Report(Allg("MsgPortBereichError") + QString::number(p + 1), asText);
        }
    }
    return {};
}

bool Global_Fkt::FindKind9LineByKey(int areaNumber, int& lineIndex) const {
    const auto& lines = Image().LineTable;
    const auto found = std::find_if(std::begin(lines), std::end(lines), [&](const LineEntry& line) {
        return line.Kind == 9 && line.GroupKey == areaNumber;
    });
    lineIndex = static_cast<int>(found - std::begin(lines));
    return found != std::end(lines);
}

void Global_Fkt::MarkUsedLineKeys(std::span<std::int32_t> flags) const {
    for (const LineEntry& line : Image().LineTable) {
        if (IsSwitchingKey(line) && line.GroupKey >= 0 &&
            static_cast<std::size_t>(line.GroupKey) < flags.size()) {
            flags[static_cast<std::size_t>(line.GroupKey)] = 1;
        }
    }
}

void Global_Fkt::UpdateTargetAvailability(int mode) {
    ConfigImage& image = MainForm->WorkingImage;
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
            target.Availability = onMarked ? 0 : mode == 1 ? 1 : NslNoAvailability;
        } else if (type == 11) {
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
    return ::CheckTargetLineRanges(Image(), Options(), t);
}
