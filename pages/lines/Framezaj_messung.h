#pragma once

#include "shell/Form_neutral.h"
#include "shell/PageFrame.h"

#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TFrame_Linie;

// The measurement of a ZAJ line's resting and alarm level by the device: the question, a progress display
// while the device measures, the result, and the take-over of the values into the line's parameters.
class TFrameZAJ_Messung : public PageFrame, public HostedFrame {
public:
    static constexpr int WaitTicks = 120;
    // The timer's interval in ms; tests make it shorter.
    static inline int TimerInterval = 1000;

    explicit TFrameZAJ_Messung(QWidget* owner);
    ~TFrameZAJ_Messung() override;

    QWidget* FrameWidget() override { return this; }
    void TransferData(int mode) override { PageFrame::TransferData(mode); }

    void ButtonRuheSpgClick();
    void ButtonAlarmSpgClick();
    void TimerZAJTimer();
    void ButtonBackClick();
    void ShowResult();

    // 1 resting level, 2 alarm level.
    int Mode() const { return mode_; }

    QLabel* LabelAllg = nullptr;
    QLabel* LabelAlarmSpg = nullptr;
    QPushButton* ButtonAlarmSpg = nullptr;
    QLabel* LabelRuheSpg = nullptr;
    QPushButton* ButtonRuheSpg = nullptr;
    QProgressBar* ProgressZAJ = nullptr;
    QLabel* LabelProgessBar = nullptr;
    QLabel* LabelSek = nullptr;
    QLabel* LabelNoMessung = nullptr;
    QFrame* PanelErg = nullptr;
    QLabel* LabelErg = nullptr;
    QLabel* LabelPegelAlarm = nullptr;
    QLabel* LabelPegelRuhe = nullptr;
    QLabel* LabelWiderSt = nullptr;
    QLabel* LabelPulse = nullptr;
    QLabel* LabelErg1 = nullptr;
    QLabel* LabelPegelAlarm1 = nullptr;
    QLabel* LabelPegelRuhe1 = nullptr;
    QLabel* LabelWiderSt1 = nullptr;
    QLabel* LabelPulse1 = nullptr;
    QPushButton* ButtonBack = nullptr;
    QTimer* TimerZAJ = nullptr;

    QString MsgTxtRuhe, MsgTxtAlarm, MsgTxtMessError, MsgTxtDatenGespeichert, LabelSekText;
    QString StrLabelPegelRuhe, StrLabelPegelRuheMin, StrLabelPegelAlarm, StrLabelWiderst, StrLabelPulsePol,
        StrLabelNotOk, StrPuls1, StrPuls2, StrPuls3, StrPuls4, StrPulsTxtNeg, WiderStandWert1, WiderStandWert2;

protected:
    void LoadData() override {}
    void StoreData() override {}

private:
    void BuildLayout();
    void ReadTexts();
    void StartMeasurement(int mode, const QString& question, int job);
    void ShowProgress(bool shown);
    void EnableButtons(bool enable);
    void ShowResultPanel(bool shown);
    void ShowRestingResult(const TFrame_Linie& lines);
    void ShowAlarmResult(const TFrame_Linie& lines);
    bool RestingFunctionOn() const;

    int mode_ = 0;
};
