#pragma once

#include "model/ConfigImage.h"

#include <QString>

#include <array>
#include <functional>

class Edit;
class QLabel;
class QPushButton;
class QWidget;

// The four call windows and the delay of a timed fault call: edits, their cascade (a window opens
// when the one above it is complete), the unit button and the bound checks.
class CallWindowRows {
public:
    static constexpr int RowCount = static_cast<int>(CallWindowCount);

    enum class Rules {
        // The call on a path fault: typed texts become their numbers, edits are padded on leaving,
        // a refused delay range stops the store.
        PathFault,
        // A KWOD fault call: windows and delay open only while Gate holds; leaving an interval or delay
        // edit closes its maximum when the minimum is 0; the store writes every value unchecked.
        Kwod,
    };

    // Creates the edits with their object names: the windows' rows from (left, top), the delay edits and
    // the unit button in a row from (delayLeft, delayTop); `refuse` shows a message and sets StoreError.
    CallWindowRows(QWidget* parent, int left, int top, int delayLeft, int delayTop,
                   std::function<void(const QString&)> refuse, Rules rules = Rules::PathFault);

    std::array<Edit*, RowCount> EditStd{};
    std::array<Edit*, RowCount> EditMin{};
    std::array<Edit*, RowCount> EditIntv{};
    std::array<Edit*, RowCount> EditIntvBis{};
    Edit* EditDelay = nullptr;
    Edit* EditDelayBis = nullptr;
    QPushButton* ButtonSekMin = nullptr;
    QString MinutesText;
    QString SecondsText;
    // Kwod: a KWOD target is chosen; unset counts as chosen.
    std::function<bool()> Gate;

    void SetHints(const QString& intervalHint, const QString& delayHint, const QString& unitHint);
    void SetEnabled(bool enable);
    void Load(const FaultCallRecord& record);
    // False when the delay bounds are refused (the message is shown); otherwise stores the edits.
    bool Store(FaultCallRecord& record, const QString& prefix);
    // Stores the edits' numbers (0 for a text that is none) and the unit, then pads the edits.
    void StoreValues(FaultCallRecord& record);
    // Shows the message of a refused interval of window `row` (0-3), then opens or closes its maximum.
    void CheckIntervalRange(int row, const QString& prefix);
    // All sixteen time edits are empty or zero.
    bool Unused() const;
    // Window `row` (1-3) opens below a complete window row - 1; rows below it are cleared when it does not.
    void UpdateWindow(int row);
    void UpdateAllWindows();
    // Kwod: the windows open one below the other while each above is complete, none without the gate;
    // closed windows show "00".
    void ApplyWindowRule();
    // Kwod: the delay is open with the gate, its maximum once the minimum is above 0.
    void ApplyDelayRule();

private:
    void Connect(Edit* edit, std::function<void()> change);
    void WindowChange(int row, bool intervalMin);
    void DelayChange();
    void ConnectExit(Edit* edit, std::function<void()> kwodExit);
    bool ExitRulesSkipped() const;
    bool GateOpen() const;
    // The maximum of window `row` opens while its minimum is above 0, else shows "00" and closes.
    void OpenIntervalMax(int row);
    void DelayExit();
    static void PadTwoDigits(Edit* edit);

    std::function<void(const QString&)> refuse_;
    Rules rules_;
};
