#pragma once

#include "shell/PageFrame.h"

class CheckBox;
class ComboBox;
class Edit;
class QFrame;
class QLabel;
class QPushButton;
class SmsServicePanel;

// The analogue line path: switched on or off, outside-line prefix, rings before answering, dial-tone
// check, the line parameter dialog and the SMS part with service-centre slots 1..4.
class TFrame_WegPSTN : public PageFrame {
public:
    static constexpr int HelpContextPath = 4;

    explicit TFrame_WegPSTN(QWidget* owner);
    ~TFrame_WegPSTN() override;

    void CBoxPSTNActivChange();
    void ButtonLtgParaClick();
    // Never refuses.
    bool CheckData() const { return false; }
    void SetPageEnabled(bool enable) override;
    void ReloadAfterBack() override;

    QLabel* LabelWeg;
    QFrame* PanelPSTN;
    QLabel* LabelPstnActiv;
    ComboBox* CBoxPSTNActiv;
    QLabel* LabelPstnAmth;
    Edit* EditAmtshPSTN;
    QLabel* LabelRingCnt;
    Edit* EditRingCnt;
    CheckBox* ChBoxHTon;
    QPushButton* ButtonLtgPara;
    SmsServicePanel* PanelSMSServer;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildPathPanel();
    void ReadTexts();
};
