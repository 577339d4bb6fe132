/*
 * Answers the lines page's questions about lists, rows and options, in two groups. The LineLists
 * functions work only on their arguments and map a board kind to list items, row counts and page
 * buttons. The LineOptions functions read the main window's working configuration and settings
 * afresh on each call, so they follow edits at once but need MainForm to exist.
 */
#include "pages/lines/LineLists.h"

#include "model/OptionFlags.h"
#include "shell/PageHost.h"

namespace LineLists {

namespace {

// Shared by the MIW and ZAJ lists, so both use the same keys in the same order.
constexpr const char* Detectors[] = {"MIW_DiodenMelder", "MIW_FrequenzMelder"};

const char* const Sixteen = "13 - 16";

} // namespace

bool HasSpecialResistors(int boardKind) {
    return boardKind == 25 || boardKind == 28 || boardKind == 29;
}

// Keys and Codes run in parallel, and a list position is not the stored code: in special mode
// position 1 stands for code 4. Unused places hold null and 0, and 0 is also a real code, so
// readers must stop at Count.
ResistorList ResistorListOf(bool specialMode, int boardKind) {
    if (HasSpecialResistors(boardKind)) {
        if (specialMode) {
            return {{"TxtKurzschluß", "Txt40%Arbeit/RuheStrom", "Txt100%ArbeitsStrom", "Txt100%RuheStrom",
                     "TxtAusl_15K"},
                    {0, 4, 2, 3, 6},
                    5};
        }
        return {{"TxtKurzschluß", "Label10K", "TextSabo"}, {0, 1, 5}, 3};
    }
    return {{"Text10KNein", "Text10KJa"}, {0, 1}, 2};
}

// Codes do not follow positions. With maintenance on, code 10 stands at position 4 and
// "TxtBlockS", code 4, moves to position 5, so a selection has to be translated through Code.
std::vector<LineFunctionItem> LineFunctionListOf(bool maintenance, bool lineFunctionOption, int boardKind) {
    std::vector<LineFunctionItem> items{
        {"TxtStandard", 0}, {"TxtFreiFern", 1}, {"TxtScharf", 2}, {"TxtSchaltP", 3}};
    if (maintenance) {
        items.push_back({"TxtWartung", 10});
    }
    // Kind 28 is not among these, although it shares the special resistors with 25 and 29.
    const bool extended = boardKind == 25 || boardKind == 26 || boardKind == 29 || boardKind == 37;
    if (lineFunctionOption && extended) {
        items.insert(items.end(), {{"TxtBlockS", 4},
                                   {"TxtUeberf", 5},
                                   {"TxtVerschluss", 6},
                                   {"TxtSabo", 7},
                                   {"TxtSaboRück", 8},
                                   {"TxtGV", 9}});
    }
    return items;
}

std::vector<const char*> MiwBoardFunctionKeys(bool detectors) {
    std::vector<const char*> keys{"MIW_Fkt_NONE", "MIW_Fkt1", "MIW_Fkt2", "MIW_Fkt3"};
    if (detectors) {
        keys.insert(keys.end(), std::begin(Detectors), std::end(Detectors));
    }
    return keys;
}

std::vector<const char*> ZajBoardFunctionKeys() {
    return {"MIW_Fkt_NONE", "TxtBMA", Detectors[0], Detectors[1]};
}

bool HasNegationColumn(int boardKind) {
    switch (boardKind) {
    case 25:
    case 26:
    case 28:
    case 29:
    case 35:
    case 37:
        return true;
    default:
        return false;
    }
}

// Kinds 33, 34 and 35 depend on the configuration words, the others on the kind alone or, for 26
// and 37, on the last button's caption. An unknown kind or word value returns the empty layout
// with 0 rows.
KindLayout KindLayoutOf(int boardKind, const BoardWords& words) {
    switch (boardKind) {
    case 25:
    case 28:
    case 29:
        return {4, 2};
    case 26:
    case 37:
        return {4, 4, words.SpecialFunctionLine == 1 ? Sixteen : nullptr};
    case 27:
    case 39:
        return {2, 0};
    case 30:
        return {3, 0};
    case 31:
        return {3, 3};
    case 33:
        if (words.PanelInterface == 1) {
            return {4, 2};
        }
        return words.PanelInterface == 2 || words.PanelInterface == 3 ? KindLayout{4, 4, Sixteen}
                                                                      : KindLayout{};
    case 34:
        return words.SingleVirtualLine ? KindLayout{1, 0} : KindLayout{4, 8, Sixteen};
    case 35:
        if (words.PanelVariant == 1) {
            return {4, 2};
        }
        return words.PanelVariant == 2 ? KindLayout{4, 4, Sixteen} : KindLayout{};
    case 38:
        return {4, 4, Sixteen};
    default:
        return {};
    }
}

int RowCountAfterSwitch(int boardKind, int mode, int specialFunctionLine) {
    if (boardKind == 27 || boardKind == 39) {
        return 2;
    }
    if (boardKind == 30 || boardKind == 31) {
        return 3;
    }
    if ((boardKind == 26 || boardKind == 37) && mode == 2 && specialFunctionLine == 0) {
        return 3;
    }
    return 4;
}

} // namespace LineLists

namespace LineOptions {

namespace {

// Returns a reference to the live block, not a copy.
const OptionBlock& Options() {
    return MainForm->WorkingOptionBlock;
}

const ConfigImage& Image() {
    return MainForm->WorkingImage;
}

} // namespace

bool VirtualLinesOn() {
    return Image().SystemSettings.MeldgartLock != 0;
}
bool LineNumberingOn() {
    return Options().LineNumbering != 0;
}
bool LineNumberCheckOn() {
    return Options().SysMsgLineNumbers != 0;
}
bool DelayOn() {
    return Options().LineDelays != 0;
}
bool NakOn() {
    return Options().NakPort != 0;
}
bool AreaOn() {
    return Options().GroupOption != 0;
}
bool ExternalLedOn() {
    return Options().ExternalLed != 0;
}
bool LineFunctionOn() {
    return Options().LineFunctionOption != 0;
}
bool MaintenanceOn() {
    return Options().MaintenanceFunctions != 0;
}
bool SpecialMode() {
    return MainForm->Settings.SpecialMode != 0;
}
bool PrimaryAlternative() {
    return (Options().FeatureBits & FeatureFlag::PrimaryAlternativeTargets) != 0;
}
// Reads another word than LineNumberingOn does, so the two answers can differ.
bool ImageLineNumbering() {
    return Options().RunningNumbering != 0;
}
bool GofDevice() {
    return MainForm->GofDevice;
}
// Tab 1 has no channel word here and gives false, as does a tab outside the range.
bool ChannelOn(int tab) {
    switch (tab) {
    case 0:
        return Options().NslChannelOn != 0;
    case 2:
        return Options().SmsChannelOn != 0;
    case 3:
        return Options().VoiceChannelOn != 0;
    default:
        return false;
    }
}
int PanelInterface() {
    return Image().SystemFlagsTail.PanelInterface;
}
// The range test guards the table access; a slot of -1, for example, yields 0.
int SpecialFunctionLine(int slot) {
    return slot >= 0 && slot < static_cast<int>(BoardSlotCount) ? Image().BoardSlotTable[slot].Option8 : 0;
}

} // namespace LineOptions
