#pragma once

#include <array>
#include <cstddef>
#include <vector>

// The code tables, board layouts, pixel places and option words of the lines page.

namespace LineLists {

// Resistor list items (keys of section Linie) and the ResistorType code of each.
struct ResistorList {
    std::array<const char*, 5> Keys{};
    std::array<int, 5> Codes{};
    std::size_t Count = 0;
};
ResistorList ResistorListOf(bool specialMode, int boardKind);
// Kinds 25, 28 and 29 offer the special resistors and caption the column LabelSoFkt.
bool HasSpecialResistors(int boardKind);

struct LineFunctionItem {
    const char* Key;
    int Code;
};
std::vector<LineFunctionItem> LineFunctionListOf(bool maintenance, bool lineFunctionOption, int boardKind);

// Board functions of the first line of a MIW board (the last two only when `detectors`) and of a ZAJ board.
std::vector<const char*> MiwBoardFunctionKeys(bool detectors);
std::vector<const char*> ZajBoardFunctionKeys();

// Rows, page buttons and the caption of Button4 of a board kind; no rows for a kind without a layout.
struct KindLayout {
    int RowCount = 0;
    int Buttons = 0;
    const char* Button4Caption = nullptr; // nullptr keeps "13 - 15"
};
struct BoardWords {
    int PanelInterface = 0;
    int PanelVariant = 0;
    int SpecialFunctionLine = 0;
    bool SingleVirtualLine = false;
};
KindLayout KindLayoutOf(int boardKind, const BoardWords& words);

// Rows of a page after a switch; `mode` 2 is the board's last page.
int RowCountAfterSwitch(int boardKind, int mode, int specialFunctionLine);

// The negation column is shown on these kinds.
bool HasNegationColumn(int boardKind);

} // namespace LineLists

namespace LineLayout {

inline constexpr int NumberLeft = 4;
inline constexpr int ResistorLeft = 24;
inline constexpr int NegatedLeft = 148;
inline constexpr int FunctionLeft = 168;
inline constexpr int SwitchableLeft = 302;
inline constexpr int ArmLeft = 322;
inline constexpr int SirenLeft = 342;
inline constexpr int TextLeft = 364;
inline constexpr int TextWidth = 200;
inline constexpr int LineNumberLeft = 570;

// The tabs' columns stand this far right of the places the column table gives.
inline constexpr int TabLeft = 12;
inline constexpr std::array<int, 4> NslTargetLefts{259, 406, 553, 701};
inline constexpr std::array<int, 3> PrimaryTargetLefts{344, 491, 638};
inline constexpr int PrimaryLabelLeft = 260;
inline constexpr int TargetWidth = 135;
inline constexpr int TriggerWidth = 70;
// Top of the lower line of a tab row.
inline constexpr int LowerLineTop = 28;

// Widths and left edges of the message columns by variant 0..3 (Nak option, special mode or LED option).
struct ColumnVariant {
    int TypeWidth;
    int CodeLeft;
    int LabelCodeLeft;
    int LabelNakLeft;
    int NakLeft;
    int SmsTextWidth;
    int SmsTriggerLeft;
    int LabelSmsAuslLeft;
    int LabelSmsNakLeft;
    int SmsNakLeft;
    int VoiceWidth;
    int VoiceTriggerLeft;
    int LabelVoAuslLeft;
};
inline constexpr std::array<ColumnVariant, 4> ColumnVariants{{
    {190, 204, 204, 202, 217, 160, 173, 175, 212, 217, 155, 170, 172},
    {173, 187, 186, 212, 217, 140, 155, 155, 212, 217, 140, 155, 155},
    {172, 186, 186, 232, 234, 160, 173, 175, 212, 217, 155, 170, 172},
    {153, 167, 166, 191, 197, 140, 155, 155, 212, 217, 140, 155, 155},
}};
inline int ColumnVariantOf(bool nak, bool specialOrLed) {
    return (nak ? 1 : 0) + (specialOrLed ? 2 : 0);
}

} // namespace LineLayout

// The option words the lines page reads from the main window's configuration.
namespace LineOptions {
bool VirtualLinesOn();
bool LineNumberingOn();
bool LineNumberCheckOn();
bool DelayOn();
bool NakOn();
bool AreaOn();
bool ExternalLedOn();
bool LineFunctionOn();
bool MaintenanceOn();
bool SpecialMode();
bool PrimaryAlternative();
// The image's line-numbering word: the row labels name the device's running line numbers.
bool ImageLineNumbering();
bool GofDevice();
bool ChannelOn(int tab);
int PanelInterface();
int SpecialFunctionLine(int slot);
} // namespace LineOptions
