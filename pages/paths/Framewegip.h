#pragma once

#include "shell/PageFrame.h"

class QFrame;
class QLabel;
class TFrameIpExtern;
class TFrameIpIntern;
class TFrame_PPP;

// The IP path page: by configuration type, sub-type and device family the first WAN interface on the
// left and the second WAN interface or the LAN interface on the right, the PPP targets below for PPPoE.
class TFrame_WegIP : public PageFrame {
public:
    explicit TFrame_WegIP(QWidget* owner);
    ~TFrame_WegIP() override;

    void SetPageEnabled(bool flag) override;
    void RunExitValidators() override;

    void UpdatePortForwardButton();
    void CoupleLanToWan();
    void UpdatePppPanel();

    QLabel* LabelWeg;
    QFrame* PanelIP1;
    QLabel* LabelIp1;
    QFrame* PanelIP2;
    QLabel* LabelIp2;
    QFrame* PanelPPP;

    TFrameIpExtern* Wan1Frame = nullptr;
    TFrameIpExtern* Wan2Frame = nullptr;
    TFrameIpIntern* LanFrame = nullptr;
    TFrame_PPP* PppFrame = nullptr;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void CreateControls();
    void ReadTexts();
    void CreateSubFrames();
    bool BothPanels() const;

    bool built_ = false;
};
