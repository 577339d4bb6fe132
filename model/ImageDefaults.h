#pragma once

#include "model/BoardRange.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"

#include <cstdint>
#include <string>

// Default values of image entries whose empty state is not all zeros. The file readers set them before
// decoding, the new-configuration dialog for a new configuration, the pages when boards or options
// change.

// Program settings the defaults depend on.
struct ImageDefaultSettings {
    bool SpecialMode = false;
    std::int32_t ZajThresholdA = 0; // [Sonderfunktion] ZAJSchwellwertA
    std::int32_t ZajThresholdR = 0; // [Sonderfunktion] ZAJSchwellwertR
};

// Language texts of the board defaults, Windows-1252.
struct BoardDefaultTexts {
    std::string PortFault;  // [Ports] DefautTxtStörung
    std::string PortAck;    // [Ports] DefautTxtQuittung
    std::string PortRemote; // [Ports] DefautTxtFernschalten
    std::string LineType3;  // [VDS_TYP] VDSTyp3 as read; its first three characters are not used
    std::string LineType13; // [VDS_TYP] VDSTyp13 as read
};

// Channels of SetSystemMessageDefaults.
inline constexpr int NslChannel = 0;
inline constexpr int SmsChannel = 1;
inline constexpr int VoiceChannel = 2;
inline constexpr int AllChannels = 4;

void SetLineDefaults(ConfigImage& image, bool specialMode);
// Resets the lines from index `first` and the ports from index `firstPort` on.
void ResetLinesFrom(ConfigImage& image, const OptionBlock& options, const ImageDefaultSettings& settings,
                    int first, int firstPort);
int GetLineGroupCount(const ConfigImage& image, const BoardRangeTable& boards);
void SetSystemMessageDefaults(ConfigImage& image, const OptionBlock& options, int channel);
void SetRoutineCallDefaults(ConfigImage& image, const OptionBlock& options);
void SetEnableFlagDefaults(ConfigImage& image);
void SetTargetParameterDefaults(ConfigImage& image);
void SetTargetDefaults(ConfigImage& image, const OptionBlock& options);
// After an import: each NSL target's link option from its link mode and the device family.
void DeriveNslTargetFlags(ConfigImage& image, const OptionBlock& options);
void SetVxrDefaultByType(ConfigImage& image, int configType);
void SetPstnLineDefaults(ConfigImage& image);
void AssignLinesToBoard(ConfigImage& image, const BoardRangeTable& boards, int slot);

void SetDavPortDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                        int slot);
void SetMiw1PortDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                         int slot);
void SetZajPortDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                        int slot);
void SetMiw3PortDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                         int slot);

void SetDavLineDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                        int slot);
void SetZajLineDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                        const ImageDefaultSettings& settings, int slot);
void SetMiw1LineDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                         int slot);
void SetMiw3LineDefaults(ConfigImage& image, const BoardRangeTable& boards, const BoardDefaultTexts& texts,
                         int slot);
