/*
 * Declares the settings page for one board, whose kind and number are given to the constructor and
 * can be read back through accessors. The page works on an array of port rows and a smaller array
 * of acknowledgement panels, each a plain bundle of pointers to the widgets that belong together.
 * The base class is served by two overrides, one for loading and one for storing, and the private
 * helpers split that work by row and the layout by board kind. The widget pointers start as null,
 * so code has to allow for a row or panel that was not built.
 */
#pragma once

#include "model/BoardRange.h"
#include "model/ConfigImage.h"
#include "shell/PageFrame.h"

#include <array>
#include <memory>
#include <vector>

// Forward declarations are enough because the class holds these types only through pointers. A
// member held by value would need the full header here.
class CheckBox;
class ComboBox;
class Edit;
class QFrame;
class QLabel;
class QRadioButton;
class TFrameSumStoerP;

// The ports of one board: description, function, areas, inversion, switching channels and time of
// each port, with the summary fault outputs of the base unit and the fixed roles of some boards.
class TFrame_Ports : public PageFrame {
public:
    // Fixes the size of Rows. The number of ports of the board is held apart in portCount_, so a
    // row index has to stay below 8 whatever the board reports.
    static constexpr int RowCount = 8;

    TFrame_Ports(QWidget* owner, int boardKind, int boardNumber);
    ~TFrame_Ports() override;

    // True when a used port has no description (message shown).
    bool CheckDescriptions();
    void CoBoxFkt1Change(QWidget* sender);
    void UpdateAddressLabels();
    void ApplyFeatureOptions();
    void SetUpAlarmSimulation();
    void CBoxNSL3Click();
    void CBoxHlpDsk3Click();
    void ChBoxAlSimClick();
    // Polarity of acknowledgement panel 0, 1 or 2.
    void RButtonPosClick(int panel);
    void EditTimeQuittPortPosChange(int panel);
    void EditTimeQuittPortNegChange(int panel);
    void CoBoxZAJChange();
    void RuntimeEditExit();

    int BoardKind() const { return boardKind_; }
    int BoardNumber() const { return boardNumber_; }
    int FirstPortIndex() const { return firstPortIndex_; }
    int PortCount() const { return portCount_; }

    // One port row; index 0 is row 1.
    struct PortRow {
        QFrame* PortPanel = nullptr; // the panel that holds the row
        int Top = 0;
        QLabel* LabelNr = nullptr;
        QLabel* LabelGerP = nullptr;
        QLabel* LabelAdrP = nullptr;
        ComboBox* CoBoxFkt = nullptr;
        Edit* EditPortBez = nullptr;
        ComboBox* CoBoxBereich = nullptr;
        CheckBox* CBoxInvers = nullptr;
        QFrame* PanelP = nullptr;
        CheckBox* CBoxNSL = nullptr;
        CheckBox* CBoxDTMF = nullptr;
        CheckBox* CBoxHlpDsk = nullptr;
        QLabel* LabelTime = nullptr;
        Edit* EditPortZeit = nullptr;
        QFrame* PanelBereich = nullptr;
        QLabel* LBereich = nullptr;
        std::array<CheckBox*, AreaCount> ChBoxP{};
        // Run-time controls of the power-down function.
        QLabel* PowerDownLabel = nullptr;
        // This and its two neighbours start as null and are created and freed for one row at a
        // time, so test them before use.
        Edit* PowerDownEdit = nullptr;
        ComboBox* PowerDownPathBox = nullptr;
    };
    // An acknowledgement panel of the MIW boards.
    struct QuittPanel {
        // The positive and the negative polarity have separate edits and labels, so a value
        // entered for one does not overwrite the other.
        QFrame* Panel = nullptr;
        QRadioButton* RButtonPos = nullptr;
        QRadioButton* RButtonNeg = nullptr;
        Edit* EditTimeQuittPortPos = nullptr;
        Edit* EditTimeQuittPortNeg = nullptr;
        QLabel* LTimeQuittPortPos = nullptr;
        QLabel* LTimeQuittPortNeg = nullptr;
    };

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildLayout();
    void BuildRow(int n);
    void BuildQuittPanel(int k);
    void ReadTexts();
    void FillFunctionEntries();
    void FindAreaAvailability();
    void ApplyKindLayout();
    void LayoutDav();
    void LayoutMiw();
    void LayoutZaj();
    void MoveDescriptionsLeft();
    void SetPort2RowTop(int y);
    void ResetPortForFunction(int row, int code);
    void ClearSumFrame(int row);
    void CreatePowerDownControls(int row);
    void FreePowerDownControls(int row);
    void SetEntriesEnabled(PortRow& row, const std::array<bool, AreaCount>& available);
    void ClearDisabledAreaBoxes();
    void DisableAreasTakenByLines();
    void ApplyKind37Rule();
    void LoadRow(int row);
    void StoreRow(int row);
    bool RowInUse(int row) const;
    void UpdateDescriptionEdit(int row);
    void LoadQuittPanel(int row);
    void StoreQuittPanel(int row);
    void FreeZajRuntimeControls();
    bool HasQuittPanel(int row) const;
    bool IsFixedRoleBoard() const;
    // Board kinds 30 and 31 give true, any other kind false: 30 passes the first comparison, 32
    // fails both.
    bool IsAckBoard() const { return boardKind_ == 30 || boardKind_ == 31; }
    bool AlarmSimulationOn() const;
    int StoredBoardType() const;
    int RowsLoaded() const;
    BoardRange BoardRangeOfPage() const;
    int FunctionCodeOfRow(int row) const;
    // Returns a reference, so an assignment through the result changes the entry itself and not a
    // copy.
    PortEntry& Record(int row);

    int boardKind_;
    int boardNumber_;
    int firstPort_ = 0;
    // Starts at -1 because 0 is a usable index. FirstPortIndex() hands the value on unchanged, so
    // a caller can receive -1 and must not index a table with it.
    int firstPortIndex_ = -1;
    int portCount_ = 0;
    QString pathNames_[2];
    QString txtGer_, textAdr_, labelTime_, strVerzoegerung_, labelWayBez_, msgBezError_, strPortFktIntern_;

    std::vector<int> FunctionCodes;
    int FunctionCodeCount = 0;
    int LastFunctionIndex = 0;
    std::array<bool, AreaCount> AreaOfArmingLine{};
    std::array<bool, AreaCount> AreaOfReadyLine{};

public:
    QLabel* LabelPorts = nullptr;
    QLabel* LabelFkt = nullptr;
    QLabel* LabelBez = nullptr;
    QLabel* LabelBereich = nullptr;
    QLabel* LabelInvers = nullptr;
    QFrame* PanelPort1_2 = nullptr;
    QFrame* PanelPort3 = nullptr;
    QFrame* PanelPort4 = nullptr;
    QFrame* PanelPort5_8 = nullptr;
    CheckBox* ChBoxAlSim = nullptr;
    std::array<PortRow, RowCount> Rows{};
    std::array<QuittPanel, 3> QuittPanels{};
    TFrameSumStoerP* FrameSum1 = nullptr;
    TFrameSumStoerP* FrameSum2 = nullptr;
    ComboBox* CoBoxZAJ = nullptr;
    QLabel* ZajLabel = nullptr;
    Edit* ZajEdit = nullptr;
};
