#pragma once

#include "shell/PageFrame.h"

#include <QString>

#include <array>

class Edit;
class QLabel;
class QPushButton;
struct BitPatternEntry;

// The bit patterns of one BYD board: one per line, port, port pair (set mode) and panel state, and the
// loader of preset patterns, line texts and port names from the preset file.
class TFrameBitMuster : public PageFrame {
public:
    static constexpr int LinePatterns = 16;
    static constexpr int PortPatterns = 8;
    static constexpr int SetModes = 4;
    static constexpr int StatePatterns = 3;
    static constexpr const char* PresetFileName = "BYDBitm.ini";

    TFrameBitMuster(QWidget* owner, int boardSlot);

    // True when a pattern that must be set is empty; shows the message once.
    bool CheckPatterns() const;
    void ButtonBitmClick();

    QLabel* LabelLinie = nullptr;
    QLabel* LabelPort = nullptr;
    QLabel* LabelSetzart = nullptr;
    QLabel* LabelZuStand = nullptr;
    QPushButton* ButtonBitm = nullptr;
    std::array<QLabel*, LinePatterns> LabelLiNr{};
    std::array<Edit*, LinePatterns> EditLiNr{};
    std::array<QLabel*, PortPatterns> LabelPoNr{};
    std::array<Edit*, PortPatterns> EditPoNr{};
    std::array<QLabel*, SetModes> LabelSetzA{};
    std::array<Edit*, SetModes> EditSetzANr{};
    std::array<QLabel*, StatePatterns> LabelZustand{};
    std::array<Edit*, StatePatterns> EditZustand{};

    QString MsgBitMusterError;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    template <std::size_t N>
    void BuildColumn(QLabel*& caption, const char* captionName, std::array<QLabel*, N>& labels,
                     std::array<Edit*, N>& edits, const char* labelStem, const char* editStem,
                     const char* const* numbers, int left);
    void ReadTexts();
    BitPatternEntry& Record() const;
    template <typename Apply> void ForEachField(Apply apply) const;
    void LoadLinePresets(const class IniFile& presets);
    void LoadPortPresets(const class IniFile& presets);

    int boardSlot_;
};
