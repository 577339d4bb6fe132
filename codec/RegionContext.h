#pragma once

#include "codec/BaseBlock.h"
#include "codec/CodecContext.h"
#include "codec/RecordArea.h"
#include "codec/RecordView.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

// What the encoder and decoder of one region of the image work on.

// What an encoding finds out on its way, for the caller after the encoding.
struct EncodeFlags {
    bool GsmVoiceFlag = false; // a GSM remote-access entry or a voice target speaks over GSM
    bool IpWanFlag = false;    // the IP block's TCP function is active
    bool IpLanFlag = false;    // the LAN record has a device mode
    bool FormatFileError = false; // an SMS format default was missing from the format file
    bool TooManyTrustCentres = false; // the NSL targets need more trust-centre records than fit
};

struct EncodeContext {
    ConfigImage& Image; // encoders write back the option text and the version word
    const OptionBlock& Options;
    const CodecSettings& Settings;
    BaseBlock& Base;
    RecordArea& Records;
    std::span<const std::string> AnnouncementNames;
    TraceLog* Log;
    EncodeFlags& Flags;
    // The SMS format file; empty: there is none.
    const std::filesystem::path& FormatFile;
};

struct DecodeContext {
    ConfigImage& Image;
    OptionBlock& Options;
    const CodecSettings& Settings;
    const BaseBlock& Base;
    RecordView& Records;
    std::uint16_t Version;
    // The 256 names of the file's announcement name table.
    std::span<const std::string> FileAnnouncementNames;
    // [Passwort] PwdOhne in Windows-1252, the password of entry 0 after a load (before scrambling).
    std::string NoPasswordText;
    // Set by the board decoders when a slot holds a board type the format does not know.
    bool InvalidExtension = false;
    TraceLog* Log;
    // The SMS format file that learns the formats of a loaded file; empty: there is none.
    const std::filesystem::path& FormatFile;
    // Shows a message to the user while the decoding goes on.
    std::function<void(const CodecMessage&)> ShowMessage;
};

using HeaderRecordEncoder = void (*)(EncodeContext&);
using HeaderRecordDecoder = void (*)(DecodeContext&);
using TypeBlockEncoder = void (*)(EncodeContext&, std::span<std::uint8_t> block);
using TypeBlockDecoder = void (*)(DecodeContext&, std::span<const std::uint8_t> block);
using ExtensionEncoder = void (*)(EncodeContext&);
using ExtensionDecoder = void (*)(DecodeContext&);
