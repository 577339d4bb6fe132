#pragma once

#include "codec/RegionContext.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class IniFile;

// The SMS format record: an example and a format text for each of the twelve message classes. Empty
// texts take their defaults from the SMS format file, and a loaded file teaches the format file the
// formats it does not know yet.

inline constexpr std::size_t SmsFormatSlot = 136;
inline constexpr const char* SmsFormatFileName = "KorvelNG.fmt";
inline constexpr int SmsExampleKind = 0;
inline constexpr int SmsFormatKind = 1;
// Formats are numbered Fmt1 to Fmt20 in each section.
inline constexpr int SmsFormatNumberLimit = 20;
inline constexpr const char* SmsFormatMissing = "**";
// The longest text an entry of the SMS format record holds.
inline constexpr std::size_t SmsFormatTextLimit = sizeof(SmsFormatEntry::Format) - 1;

// The record offset; appended only when the SMS channel is on (else 0).
std::uint16_t EncodeSmsFormats(EncodeContext& context);
// Does nothing for offset 0. Older formats carry the first `classCount` message classes only; the
// others keep their values.
void DecodeSmsFormats(DecodeContext& context, std::uint16_t offset, std::size_t classCount = SmsFormatCount);

// The section of a message class 0-10 in the format file.
std::string SmsFormatSection(int messageClass);
// A value of the format file for a message class, Windows-1252; "**" when missing.
std::string ReadSmsFormatValue(const IniFile& formats, int messageClass, const std::string& key);
// The default format number a chooser selects: DEFAULT when it is a number that sorts after "0", else
// DEFAULT_GOF on a GOF device or DEFAULT_QOR (0 when missing). `installationDefault` tells that DEFAULT
// applied.
int ChooserDefaultFormat(const IniFile& formats, int messageClass, bool gofDevice, bool& installationDefault);
// Writes DEFAULT of the message class.
void WriteSmsDefaultFormat(IniFile& formats, int messageClass, int number);

// The default text of a message class (0-10) and kind (example or format), Windows-1252; "**" and
// `formatFileError` set when the format file lacks it.
std::string ReadMessageFormat(const IniFile& formats, int messageClass, int kind, bool& formatFileError);
// Adds the pair under the next free number of the class when no Fmt1-Fmt20 equals the format. Files
// below version 4.00 teach nothing, and neither does a text that would break the file's lines, nor a
// format when all twenty numbers are taken.
void ReadMessageFormatOnLoad(IniFile& formats, int messageClass, std::uint16_t version,
                             std::string_view example, std::string_view format);
