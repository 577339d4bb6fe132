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

    // Creates the edits with their object names: the windows' rows from (left, top), the delay edits and
    // the unit button in a row from (delayLeft, delayTop); `refuse` shows a message and sets StoreError.
    CallWindowRows(QWidget* parent, int left, int top, int delayLeft, int delayTop,
                   std::function<void(const QString&)> refuse);

    std::array<Edit*, RowCount> EditStd{};
    std::array<Edit*, RowCount> EditMin{};
    std::array<Edit*, RowCount> EditIntv{};
    std::array<Edit*, RowCount> EditIntvBis{};
    Edit* EditDelay = nullptr;
    Edit* EditDelayBis = nullptr;
    QPushButton* ButtonSekMin = nullptr;
    QString MinutesText;
    QString SecondsText;

    void SetHints(const QString& intervalHint, const QString& delayHint, const QString& unitHint);
    void SetEnabled(bool enable);
    void Load(const FaultCallRecord& record);
    // False when the delay bounds are refused (the message is shown); otherwise stores the edits.
    bool Store(FaultCallRecord& record, const QString& prefix);
    // Shows the message of a refused interval of window `row` (0-3), then opens or closes its maximum.
    void CheckIntervalRange(int row, const QString& prefix);
    // All sixteen time edits are empty or zero.
    bool Unused() const;
    // Window `row` (1-3) opens below a complete window row - 1; rows below it are cleared when it does not.
    void UpdateWindow(int row);
    void UpdateAllWindows();

private:
    void Connect(Edit* edit, std::function<void()> change);
    void WindowChange(int row, bool intervalMin);
    void DelayChange();
    static void PadTwoDigits(Edit* edit);

    std::function<void(const QString&)> refuse_;
};
