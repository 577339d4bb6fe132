#pragma once

#include "shell/PageFrame.h"

#include <QString>

class CheckBox;
class ComboBox;
class Edit;
class QLabel;
class QPushButton;
struct LineEntry;

// The fire-panel parameters of the first line of a ZAJ board: alarm and idle current thresholds, the
// line resistance, the A/B options, pulse and polarity, and the button that opens the line measurement.
class TFrameZAJ_Line_BMA_Para : public PageFrame {
public:
    // Items of the resistance list.
    static constexpr int ResistanceItemCount = 3;

    TFrameZAJ_Line_BMA_Para(QWidget* owner, int lineIndex);

    // The line record the page edits; the lines page sets it before each load and store.
    void SetLineIndex(int lineIndex) { lineIndex_ = lineIndex; }
    int LineIndex() const { return lineIndex_; }

    void EditWertAlarmChange();
    void EditWertRuheChange();
    void CoBoxWiderstandChange();
    void ButtonMessClick();

    // The threshold limit of a resistance code, in mA.
    static int LimitOf(int resistanceCode);

    QLabel* LabelAllg = nullptr;
    QPushButton* ButtonMess = nullptr;
    QLabel* LabelAbWiderstand = nullptr;
    ComboBox* CoBoxWiderstand = nullptr;
    QLabel* LabelBMASts = nullptr;
    QLabel* LabelAlarm = nullptr;
    Edit* EditWertAlarm = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LabelRuhe = nullptr;
    Edit* EditWertRuhe = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LabelABOption = nullptr;
    CheckBox* ChBoxOption1 = nullptr;
    CheckBox* ChBoxOption2 = nullptr;
    CheckBox* ChBoxPuls = nullptr;
    CheckBox* ChBoxPol = nullptr;

    QString MsgSchwelleError;
    QString MsgSchwelleDefault;
    QString MsgSchwellError;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildLayout();
    void ReadTexts();
    void ConnectHandlers();
    void ShowIdleControls();
    // A threshold edit's change: a non-number becomes the default, then the limit check.
    void CheckThresholdText(Edit* edit, int fallback, bool zeroBecomesOne);
    void CheckLimits();
    int SelectedCode() const;
    LineEntry& Line() const;

    int lineIndex_;
};
