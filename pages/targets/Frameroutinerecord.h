/*
 * Holds the editor for a single routine call and the declarations that tie its widgets to the
 * record being edited. The record stays in the working image: a set of field pointers gives all
 * three channels one common view, and only the channel's own parameter needs separate handling.
 * Loading fills the widgets from those pointers and storing writes back through them, while the
 * click and change handlers keep controls that depend on each other in step. The target list
 * choices are rebuilt on both load and store.
 */
#pragma once

#include "model/RoutineCalls.h"
#include "pages/targets/RoutineControls.h"
#include "shell/PageFrame.h"

#include <QString>

#include <array>
#include <cstdint>

class CheckBox;
class ComboBox;
class Edit;
class QFrame;
class QLabel;
class TFrame_Routine;

// One routine call of one channel (0 NSL, 1 SMS, 2 voice): schedule, options, targets and the channel's
// parameter. It edits record RecordIndex of its channel's table in place.
class TFrame_Routine_Record : public PageFrame {
public:
    static constexpr int SlotCount = static_cast<int>(TargetSlotCount);
    static constexpr int ScheduleListCount = 5;
    static constexpr int WeekdayCount = 7;
    static constexpr int AreaCount = 16;
    // Lies outside the 0 to 15 range of real areas, so loading a record with this number selects
    // item 0 of the area list. StoreData hands it to NumberOf as the second argument when it reads
    // the list's text.
    static constexpr int WholeArea = 255;
    static constexpr int FrameWidth = 870;
    static constexpr int FrameHeight = 186;

    TFrame_Routine_Record(QWidget* owner, int recordIndex, int channel);
    ~TFrame_Routine_Record() override;

    // True when a rule fails; MessageText then holds the message.
    bool CheckRoutine();
    void SetRecordEnabled(bool enable);
    void SetRecordIndex(int index);

    int Channel() const { return channel_; }
    int RecordIndex() const { return recordIndex_; }

    void CBoxAuslZeitStd1Change(ComboBox* changed);
    void CheckBox1Click(CheckBox* clicked);
    void ChBoxAltern1Click();
    void ChBoxGMA1Click();
    void CBoxRVoice1Change();
    void CBoxRVoice1Enter();
    void UpdateScheduleControls();

    // Set by LoadData from the target choices. It gates later enabling, so that option and
    // schedule handling do not reopen controls that were disabled because there is no target.
    bool TargetsAvailable = false;
    QString MessageText;
    QString StrRoutineAllg;
    QString StrBerGesamtScharf;
    // Indexed by area number; gives the item to select in CoBoxBerNr.
    std::array<int, AreaCount> AreaItemMap{};

    QFrame* PanelRRuf1 = nullptr;
    QLabel* LabelRoutine1 = nullptr;
    CheckBox* ChBoxAbs1 = nullptr;
    QLabel* LabelBerAusl = nullptr;
    ComboBox* CoBoxBerNr = nullptr;
    CheckBox* ChBoxRRuf1 = nullptr;
    CheckBox* ChBoxGMA1 = nullptr;
    CheckBox* ChBoxPQuitt1 = nullptr;
    CheckBox* ChBoxAltern1 = nullptr;
    CheckBox* ChBoxAlternZeile1 = nullptr;
    ComboBox* CBoxAuslZeitStd1 = nullptr;
    ComboBox* CBoxAuslZeitMin1 = nullptr;
    ComboBox* CBoxIntervTage1 = nullptr;
    ComboBox* CBoxIntervStd1 = nullptr;
    ComboBox* CBoxIntervMin1 = nullptr;
    // Its hidden state matters beyond display: StoreData reads it to decide whether the weekday
    // boxes count.
    QFrame* P_W_Tag = nullptr;
    std::array<CheckBox*, WeekdayCount> Weekdays{}; // CheckBox1..CheckBox7
    Edit* EditVorl1 = nullptr;
    QLabel* LabelVorl1 = nullptr;
    CheckBox* CBoxEine1 = nullptr;
    QLabel* LabelAnEine = nullptr;
    QLabel* LabelTage = nullptr;
    QLabel* LabelStd = nullptr;
    QLabel* LabelMin = nullptr;
    QLabel* LabelAuslZeit1 = nullptr;
    QLabel* LabelInterv1 = nullptr;
    std::array<QLabel*, 2> CommaLabels{};
    QLabel* LabelPrim = nullptr;
    QLabel* LabelSek = nullptr;
    QFrame* PanelNSLPara = nullptr;
    Edit* EditNslLiNb1 = nullptr;
    QLabel* LabelRNSLNb1 = nullptr;
    Edit* EditKwz1 = nullptr;
    Edit* EditR1Time2TrblWay2 = nullptr;
    QFrame* PanelSmsPara = nullptr;
    Edit* EditRSMS1 = nullptr;
    QFrame* PanelVoicePara = nullptr;
    ComboBox* CBoxRVoice1 = nullptr;
    // CBoxR1Z1..CBoxR1Z12 and their number labels, by grid position.
    std::array<ComboBox*, SlotCount> TargetLists{};
    std::array<QLabel*, SlotCount> TargetLabels{};
    // Slot k (0-based) of the record's targets: its list, in the order the record holds them.
    std::array<ComboBox*, SlotCount> SlotLists{};
    // The five schedule lists in field order.
    std::array<ComboBox*, ScheduleListCount> ScheduleLists{};

protected:
    void LoadData() override;
    void StoreData() override;

private:
    // The record's fields that all three channels share.
    struct Fields {
        // These pointers aim into the working image, so a write through them changes the record at
        // once. They belong to the record index at the time of the call and must be fetched again
        // once it changes.
        std::int32_t* SwitchOff;
        std::int32_t* AllTargets;
        std::int32_t* Alternating;
        std::int32_t* LoA;
        std::int32_t* AreaNumber;
        std::int32_t* PanelTrigger;
        std::int32_t* CallBack;
        // Same order as ScheduleLists, because load and store pair the two by index.
        std::array<std::int32_t*, ScheduleListCount> Schedule;
        std::int32_t* Weekdays;
        std::int32_t* LeadTime;
        // Points at the first slot; index it with a 0-based slot below EditedSlots().
        std::int32_t* Targets;
    };
    Fields RecordFields() const;
    RoutineChannel ChannelKind() const { return static_cast<RoutineChannel>(channel_); }

    void BuildControls();
    void BuildSchedule();
    void BuildOptions();
    void BuildTargets();
    void BuildParameterPanels();
    void ReadTexts();
    void ApplyPanelTrigger();
    void FillAnnouncementList();
    void FillAreaList();
    void BuildTargetChoices();
    void LoadRecord();
    void ClearIfUnused();
    void ApplyOptions();
    void LabelTargets();
    void LayoutTargets();
    void PlaceTargetColumns(const std::array<int, 3>& lefts);
    int EditedSlots() const;
    bool PrimaryAlternativeLayout() const;
    bool PanelConfigured() const;
    bool CallBackOffered() const;
    void EnableByTargets();

    int channel_;
    int recordIndex_;
    // Translates between list items and the target numbers held in the record.
    routine::TargetChoices targets_;
};
