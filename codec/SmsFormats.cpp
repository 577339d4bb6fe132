/*
 * Stores an example and a format text per table entry as pool-2 offsets in one record, and reads
 * them back. On encoding, empty texts are filled from an INI file whose sections belong to message
 * classes; on decoding, formats that file lacks can be added to it. The file holds UTF-8 and the
 * table Windows-1252, so texts are converted on the way in and out.
 */
#include "codec/SmsFormats.h"

#include "codec/ByteOrder.h"
#include "common/Cp1252.h"
#include "common/ini/IniFile.h"
#include "model/FieldText.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t SmsFormatRecordSize = 68;
constexpr std::size_t SmsFormatEntrySize = 4;
constexpr const char* Missing = SmsFormatMissing;
constexpr std::uint16_t FirstLearningVersion = 0x0400;
constexpr int LearnedFormatLimit = SmsFormatNumberLimit;

constexpr std::array<const char*, 11> Sections{"LINIE",      "LINIE_SABO", "SPGSTS", "WAYSTS",
                                               "ROUTINE",    "RESET",      "SYSTEM", "REVISION",
                                               "USR_TSTMSG", "SABOTAGE",   "GMA_SMS"};

// Message class of table entry k for the defaults; entry 10 shares the class of entry 3.
constexpr std::array<int, SmsFormatCount> DefaultClass{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 10};
// The entry whose formats are not learned.
constexpr std::size_t UnlearnedEntry = 10;

// Eleven sections serve twelve entries, so the last entry, 11, maps to class 10. Entry 10 would
// map there too, which is why the caller must skip it.
int LearnClass(std::size_t entry) {
    return entry == SmsFormatCount - 1 ? 10 : static_cast<int>(entry);
}

// Line breaks, a section bracket or an equals sign would change the lines of the format file.
bool FitsFormatFile(std::string_view text) {
    return text.find_first_of("\r\n[=") == std::string_view::npos;
}

// messageClass must be 0-10, as the index is not checked here.
std::string Read(const IniFile& formats, int messageClass, const std::string& key) {
    return Utf8ToCp1252(formats.ReadString(Sections[static_cast<std::size_t>(messageClass)], key, Missing));
}

bool IsNumber(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// at() throws std::out_of_range for a class outside 0-10; a negative one becomes a huge index and
// throws too.
std::string SmsFormatSection(int messageClass) {
    return Sections.at(static_cast<std::size_t>(messageClass));
}

std::string ReadSmsFormatValue(const IniFile& formats, int messageClass, const std::string& key) {
    return Read(formats, messageClass, key);
}

int ChooserDefaultFormat(const IniFile& formats, int messageClass, bool gofDevice, bool& installationDefault) {
    const std::string number = Read(formats, messageClass, "DEFAULT");
    // The first test compares text, not numbers: "0", an empty value and the missing mark "**" do
    // not sort after "0" and fail, while "05" passes and gives 5.
    installationDefault = number > std::string("0") && IsNumber(number);
    if (installationDefault) {
        int value = 0;
        return IniFile::ParseInteger(number, value) ? value : 0;
    }
    const std::string fallback = Read(formats, messageClass, gofDevice ? "DEFAULT_GOF" : "DEFAULT_QOR");
    int value = 0;
    return IniFile::ParseInteger(fallback, value) ? value : 0;
}

void WriteSmsDefaultFormat(IniFile& formats, int messageClass, int number) {
    formats.WriteString(SmsFormatSection(messageClass), "DEFAULT", std::to_string(number));
}

std::string ReadMessageFormat(const IniFile& formats, int messageClass, int kind, bool& formatFileError) {
    if (messageClass < 0 || messageClass >= static_cast<int>(Sections.size())) {
        formatFileError = true;
        return Missing;
    }
    std::string number = Read(formats, messageClass, "DEFAULT");
    // A DEFAULT of 0 counts as unset, so with DEFAULT_QOR 3 the format is read from Fmt3 and the
    // example from Bsp3. DEFAULT_GOF plays no part here.
    if (number == Missing || number == "0") {
        number = Read(formats, messageClass, "DEFAULT_QOR");
    }
    const std::string text = Read(formats, messageClass, (kind == SmsFormatKind ? "Fmt" : "Bsp") + number);
    // The flag is only set here, never cleared, so one flag can gather the result of many calls.
    if (text == Missing) {
        formatFileError = true;
    }
    return text;
}

void ReadMessageFormatOnLoad(IniFile& formats, int messageClass, std::uint16_t version,
                             std::string_view example, std::string_view format) {
    if (version < FirstLearningVersion || messageClass < 0 ||
        messageClass >= static_cast<int>(Sections.size()) || !FitsFormatFile(example) ||
        !FitsFormatFile(format)) {
        return;
    }
    int last = 0;
    for (int n = 1; n <= LearnedFormatLimit; ++n) {
        const std::string known = Read(formats, messageClass, "Fmt" + std::to_string(n));
        // Only the format is compared, so a known format with a new example adds nothing. A format
        // of "**" equals the result for a missing number and is not learned either.
        if (known == format) {
            return;
        }
        // Keeps the highest number in use; gaps below it are not filled. With Fmt1, Fmt2 and Fmt5
        // present, the new pair gets 6.
        if (known != Missing) {
            last = n;
        }
    }
    if (last == LearnedFormatLimit) {
        return;
    }
    const std::string section = Sections[static_cast<std::size_t>(messageClass)];
    const std::string number = std::to_string(last + 1);
    formats.WriteString(section, "Bsp" + number, Cp1252ToUtf8(example));
    formats.WriteString(section, "Fmt" + number, Cp1252ToUtf8(format));
}

std::uint16_t EncodeSmsFormats(EncodeContext& context) {
    if (context.Options.SmsChannelOn == 0) {
        return 0;
    }
    const IniFile formats(context.FormatFile);
    std::array<std::uint8_t, SmsFormatRecordSize> record{};
    for (std::size_t k = 0; k < SmsFormatCount; ++k) {
        const SmsFormatEntry& entry = context.Image.SmsFormatTable[k];
        const std::string_view texts[] = {TextOf(entry.Example), TextOf(entry.Format)};
        for (const int kind : {SmsExampleKind, SmsFormatKind}) {
            const std::string_view text = texts[kind];
            // A default goes into the record alone; the table entry stays empty. When the file has
            // none, the mark "**" itself is stored and the error flag is set.
            std::string stored = text.empty() ? ReadMessageFormat(formats, DefaultClass[k], kind,
                                                                  context.Flags.FormatFileError)
                                              : std::string(text);
            // Text from the file can be longer than a table field holds, so it is cut first. Its
            // offset then goes to 4 * k + 2 * kind: the format of entry 3 lies at 14.
            stored.resize(std::min(stored.size(), SmsFormatTextLimit));
            PutU16(record, SmsFormatEntrySize * k + 2 * static_cast<std::size_t>(kind),
                   context.Records.AddString2(stored));
        }
    }
    return context.Records.AppendRecord(record);
}

void DecodeSmsFormats(DecodeContext& context, std::uint16_t offset, std::size_t classCount) {
    classCount = std::min(classCount, SmsFormatCount);
    const auto record = context.Records.Record(offset, SmsFormatRecordSize);
    if (record.empty()) {
        return;
    }
    for (std::size_t k = 0; k < classCount; ++k) {
        SmsFormatEntry& entry = context.Image.SmsFormatTable[k];
        SetText(entry.Example, context.Records.String2(GetU16(record, SmsFormatEntrySize * k)));
        SetText(entry.Format, context.Records.String2(GetU16(record, SmsFormatEntrySize * k + 2)));
    }
    // The texts are in the table by now, so having no format file costs only the learning.
    if (context.FormatFile.empty()) {
        return;
    }
    IniFile formats(context.FormatFile);
    for (std::size_t k = 0; k < classCount; ++k) {
        if (k != UnlearnedEntry) {
            const SmsFormatEntry& entry = context.Image.SmsFormatTable[k];
            ReadMessageFormatOnLoad(formats, LearnClass(k), context.Version, TextOf(entry.Example),
                                    TextOf(entry.Format));
        }
    }
}
