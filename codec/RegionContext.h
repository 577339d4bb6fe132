#pragma once

#include "codec/BaseBlock.h"
#include "codec/CodecContext.h"
#include "codec/RecordArea.h"
#include "codec/RecordView.h"

#include <cstdint>
#include <span>
#include <string>

// What the encoder and decoder of one region of the image work on.

struct EncodeContext {
    ConfigImage& Image; // encoders write back the option text and the version word
    const OptionBlock& Options;
    const CodecSettings& Settings;
    BaseBlock& Base;
    RecordArea& Records;
    std::span<const std::string> AnnouncementNames;
    TraceLog* Log;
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
};

using HeaderRecordEncoder = void (*)(EncodeContext&);
using HeaderRecordDecoder = void (*)(DecodeContext&);
using TypeBlockEncoder = void (*)(EncodeContext&, std::span<std::uint8_t> block);
using TypeBlockDecoder = void (*)(DecodeContext&, std::span<const std::uint8_t> block);
using ExtensionEncoder = void (*)(EncodeContext&);
using ExtensionDecoder = void (*)(DecodeContext&);
