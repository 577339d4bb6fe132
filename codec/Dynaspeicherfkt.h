#pragma once

#include "codec/BaseBlock.h"
#include "codec/CodecContext.h"
#include "codec/ConfigFile.h"
#include "codec/RecordArea.h"
#include "codec/RegionContext.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The codec of the configuration file and device image of the current format: it encodes the working
// image into its buffers and writes the file, and reads a file or a received image back into the
// working image. One object serves one save or one open.
class Dyna_Speicher_Fkt {
public:
    // Modes of ReadKonfigBin.
    static constexpr int ModeDecode = 0;
    static constexpr int ModeVersion = 1;

    explicit Dyna_Speicher_Fkt(CodecContext& context);
    Dyna_Speicher_Fkt(const Dyna_Speicher_Fkt&) = delete;
    Dyna_Speicher_Fkt& operator=(const Dyna_Speicher_Fkt&) = delete;

    // The encoding steps in their fixed order: BuildHeader, EncodePathBlocks, BuildTables.
    void Encode();
    void BuildHeader();
    void EncodePathBlocks();
    void BuildTables();

    // The encoded file: the image, two zero bytes and, when asked for, the announcement name table.
    // Nothing (and the message shown) when the configuration does not fit the format; nothing either
    // when an SMS format default is missing from the format file (FormatFileError).
    std::optional<std::vector<std::uint8_t>> FileBytes(bool withAnnouncementNames);

    // Writes the encoded file; an empty path means the default image file. The old file stays as it
    // was unless the new one has been written completely. False (and the message shown) on failure;
    // with FormatFileError nothing is written and "Error Korvel.fmt Datei" is shown.
    bool WriteKonfigBin(const std::filesystem::path& path);
    // The same with the announcement names appended or left out whatever the path.
    bool WriteKonfigBin(const std::filesystem::path& path, bool withAnnouncementNames);

    // Mode 1: the file's version word, 0 when the file cannot be read or is damaged. Mode 0: decodes the
    // file into the working image; 1 when it was taken, 0 when not. An empty path means the default
    // image file.
    int ReadKonfigBin(const std::filesystem::path& path, int mode);
    // The same for an image received from a device.
    int ReadKonfigImage(std::span<const std::uint8_t> bytes, int mode);

    static std::uint16_t Checksum16(std::span<const std::uint8_t> bytes);
    // Whether an image's length word fits it and its checksum word holds, as every reader demands.
    static bool ChecksumHolds(std::span<const std::uint8_t> bytes);

    // What the last encoding found out: the GSM voice, IP WAN and IP LAN flags of the main window, and
    // FormatFileError (an SMS format default was missing from the format file).
    const EncodeFlags& Flags() const { return flags_; }
    bool FormatFileError() const { return flags_.FormatFileError; }
    // The SMS format file "KorvelNG.fmt" in the program folder; empty without a program folder.
    const std::filesystem::path& FormatFile() const { return formatFile_; }

    std::filesystem::path DefaultImagePath() const;
    // The last message shown or logged, with its language key.
    const std::optional<CodecMessage>& LastMessage() const { return lastMessage_; }

private:
    struct Texts {
        std::string MsgNoFile;
        std::string MsgCfgError;
        std::string MsgCfgSoFktError;
        std::string MsgCfgSoFktError1;
        std::string MsgKorvError;
        std::string MsgCfgBgError;
        std::string MsgCsCfgError;
        std::string MsgUnKnownTypError;
        std::string MsgCfgZuGross;
        std::string MsgZuVieleTrustCenter;
        std::string PwdOhne;
        std::array<std::string, 5> CfgTyp;
    };

    // Where the record area and the pools of an image lie.
    struct Sections {
        std::span<const std::uint8_t> Records;
        std::span<const std::uint8_t> Pool1;
        std::span<const std::uint8_t> Pool2;
    };

    Texts ReadTexts() const;
    EncodeContext MakeEncodeContext();
    std::uint32_t CurrentTimeStamp() const;
    std::span<std::uint8_t> Block(TypeBlock block);

    int DecodeFile(std::span<const std::uint8_t> file, std::uint16_t length);
    std::optional<Sections> LocateSections(std::span<const std::uint8_t> file, std::uint16_t length,
                                           int configType) const;
    void ClearAndSetDefaults(int configType);
    // False when the image turned out damaged.
    bool DecodeAll(std::span<const std::uint8_t> file, std::uint16_t length, int configType,
                   const Sections& sections, std::uint16_t version, bool& invalidExtension);
    void DecodeHeader(DecodeContext& context);
    void DecodePathBlocks(DecodeContext& context, std::span<const std::uint8_t> file, int configType);
    void DecodeExtensions(DecodeContext& context);
    // Each shows its message and returns false when the decoded configuration is refused.
    bool CheckDeviceFamily();
    bool CheckConfigVariant(std::uint16_t version);
    int Reject();

    void Show(const std::string& section, const std::string& key, const std::string& text);
    void Log(const std::string& text) const;

    CodecContext& context_;
    Texts texts_;
    BaseBlock base_;
    std::array<std::vector<std::uint8_t>, TypeBlockCount> blocks_;
    RecordArea records_;
    std::optional<CodecMessage> lastMessage_;
    EncodeFlags flags_;
    std::filesystem::path formatFile_;
};
