#pragma once

#include "shell/PageFrame.h"

#include <array>

class PageControl;
class QFrame;
class QLabel;
class QPushButton;
class TFrame_Routine2Weg_Record;
class TFrame_Routine_Record;

// The routine calls page: a tab per message channel with two routine call frames each, calls 1-2 or 3-4,
// and on the NSL tab the call on a path fault while that option is on. Frames are created when their
// tab is first shown and live until the page is destroyed; only the active tab is loaded and stored.
class TFrame_Routine : public PageFrame {
public:
    static constexpr int TabCount = 3;

    explicit TFrame_Routine(QWidget* owner);
    ~TFrame_Routine() override;

    void ApplyPathFaultOption();
    void SetPageEnabled(bool enable) override;

    void PageControlRoutineChange();
    void PageControlRoutineChanging(bool& allowChange);
    void ButtonErweitert1_2Click(QPushButton* button);

    // The channel of the active tab, -1 when no channel is on.
    int ActiveChannel() const;

    int FirstRecordIndex = 0;
    QLabel* LabelRoutine = nullptr;
    QPushButton* ButtonErweitert1_2 = nullptr;
    QPushButton* ButtonErweitert3_4 = nullptr;
    PageControl* PageControlRoutine = nullptr;
    std::array<QWidget*, TabCount> TabSheets{}; // TabSheetNSL, TabSheetSms, TabSheetVoice
    QFrame* PanelStoerruf = nullptr;

    // The frame slots: upper and lower frame of each channel, and the path-fault frame.
    std::array<std::array<TFrame_Routine_Record*, 2>, TabCount> RecordSlots{};
    TFrame_Routine2Weg_Record* RStoer_NSL = nullptr;

    // Leaving the page: calls it does not show that are set and have no target are named, as they
    // are not stored.
    void BeforeLeave() override;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildControls();
    void CreateRecordFrames(int channel);
    bool PathFaultOption() const;
};
