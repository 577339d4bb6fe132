#pragma once

#include "common/LanguageTexts.h"
#include "model/ConfigImage.h"

#include <QWidget>

#include <array>

class CheckBox;
class Edit;
class QGroupBox;
class QLabel;

// The fault sources and delays of one summary fault output of the base unit (port record 0 or 1).
class TFrameSumStoerP : public QWidget {
public:
    static constexpr int SourceCount = 12;
    static constexpr int DelayCount = 9;

    TFrameSumStoerP(QWidget* owner, int portIndex);

    // 0 loads the summary fields of the port, 1 stores them (not while locked).
    void TransferData(int mode);
    void ClearAll();
    void EditSumDelayWay1Exit(QWidget* sender);

    int PortIndex() const { return portIndex_; }

    QGroupBox* GroupBoxPSumm = nullptr;
    QLabel* LabelPSumDelay = nullptr;
    // In the order of the record's flags and delays.
    std::array<CheckBox*, SourceCount> Sources{};
    std::array<Edit*, DelayCount> Delays{};

private:
    void BuildLayout();
    void ReadTexts();
    void ApplyTypeRules();
    CheckBox* Source(const char* name) const;
    Edit* Delay(const char* name) const;

    LanguageTexts texts_;
    int portIndex_;
};
