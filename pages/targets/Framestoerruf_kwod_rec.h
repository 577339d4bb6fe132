#pragma once

#include "pages/targets/CallWindowRows.h"
#include "pages/targets/FaultTargetLists.h"
#include "pages/targets/RoutineControls.h"
#include "shell/PageFrame.h"

#include <QString>

#include <array>
#include <memory>

class CheckBox;
class ComboBox;
class Edit;
class QLabel;
struct FaultCallRecord;

// One KWOD fault call of the FaultCallTable: up to four call windows with a delay before them, to up to
// eight NSL destinations, placed when the KWOD target reports a fault. A store writes the record and
// keeps the problems it finds as texts for the page to list; the frame shows no message itself.
class TFrameStoerRufKWODRec : public PageFrame {
public:
    static constexpr int ErrorSlotCount = 20;
    static constexpr int CheckedEditCount = 20;
    static constexpr int FrameWidth = 870;
    static constexpr int FrameHeight = 150;

    // The owner page loads the frame.
    TFrameStoerRufKWODRec(QWidget* owner, int recordIndex);
    ~TFrameStoerRufKWODRec() override;

    // Fills ErrorTexts from the values just stored; a record without a KWOD target has no problems.
    bool CheckFaultCall();
    void RefreshLayout();
    void LayoutDestinations();
    void ClearDestinationsIfNoTarget();
    void CoBoxKWODZielChange();
    bool HasProblems() const { return !ErrorTexts[0].isEmpty(); }

    int RecordIndex = 0; // 0-3: the record of FaultCallTable shown
    // The problems of the last check, from the first slot on.
    std::array<QString, ErrorSlotCount> ErrorTexts;

    std::unique_ptr<CallWindowRows> Windows;
    QLabel* LabelNr = nullptr;
    QLabel* LabelStoe2Weg = nullptr;
    ComboBox* CoBoxKWODZiel = nullptr;
    Edit* EditStoeRNb = nullptr;
    QLabel* LabelStoeRNb = nullptr;
    Edit* EditKwz3 = nullptr;
    CheckBox* ChBoxPQuitt = nullptr;
    CheckBox* CBoxEine3 = nullptr;
    std::unique_ptr<FaultTargetLists> Destinations;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildControls();
    void ReadTexts();
    void BuildTargetChoices();
    bool KwodTargetChosen() const;
    FaultCallRecord& Record() const;
    // The sixteen window edits, EditDelay, EditDelayBis and EditStoeRNb.
    std::array<Edit*, 19> NumberEdits() const;

    routine::TargetChoices destinations_;
    routine::TargetChoices kwodTargets_;
    std::array<Edit*, CheckedEditCount> checkedEdits_{};
    std::array<QString, 7> messages_; // the problem texts, in the order of the tests
};
