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

// The call on a path fault: four call windows with a delay before them, to NSL targets of the other path.
class TFrame_Routine2Weg_Record : public PageFrame {
public:
    static constexpr int FrameWidth = 870;
    static constexpr int FrameHeight = 160;

    explicit TFrame_Routine2Weg_Record(QWidget* owner);
    ~TFrame_Routine2Weg_Record() override;

    // The text of the first rule the stored record breaks, empty when it passes; interval ranges
    // show their own message.
    QString CheckPathFaultCall();

    QString MessageText;
    std::unique_ptr<CallWindowRows> Windows;
    QLabel* LabelStoe2Weg = nullptr;
    Edit* EditStoeRNb = nullptr;
    QLabel* LabelStoeRNb = nullptr;
    Edit* EditKwz3 = nullptr;
    CheckBox* ChBoxPQuitt3 = nullptr;
    CheckBox* CBoxEine3 = nullptr;
    std::unique_ptr<FaultTargetLists> Targets;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildControls();
    void ReadTexts();
    void ApplyOptions();
    void LayoutTargets();
    void ClearIfUnused();
    void BuildTargetChoices();
    QString Prefix() const;

    routine::TargetChoices targets_;
};
