#pragma once

#include "shell/PageFrame.h"

class ComboBox;
class QFrame;
class QLabel;

// The X.31 path: switched on or off and the TEI, and with the X.31 option the external channels, the
// internal protocol, the internal channels and the internal TEI.
class TFrame_WegX31 : public PageFrame {
public:
    static constexpr int HelpContextPath = 4;

    explicit TFrame_WegX31(QWidget* owner);
    ~TFrame_WegX31() override;

    void CBoxX31ActivChange();
    void CBoxPrtkIntChange();
    void CBoxChanIntChange();
    void CBoxX31TeiChange();
    // Shows the option panel as the X.31 option word says; the extended options run it.
    void ApplyX31Option();
    bool CheckData() const { return false; }
    void SetPageEnabled(bool enable) override;
    // Back reloads nothing here: only the switch's handler runs.
    void ReloadAfterBack() override;

    QLabel* LabelWeg;
    QFrame* PanelX31;
    QLabel* LabelX31Activ;
    ComboBox* CBoxX31Activ;
    QLabel* LabelX31Tei;
    ComboBox* CBoxX31Tei;
    QFrame* PanelX31Op;
    QLabel* LabelChanExt;
    ComboBox* CBoxChanExt;
    QLabel* LabelPrtkInt;
    ComboBox* CBoxPrtkInt;
    QLabel* LabelX31TeiInt;
    ComboBox* CBoxX31TeiInt;
    QLabel* LabelChanInt;
    ComboBox* CBoxChanInt;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildControls();
    void ReadTexts();
    // The enabling of the switch and the protocol for the values shown, changing none of them.
    void UpdateEnabling();
    void EnableSwitchedControls(bool on);
    void EnableInternalControls(bool enable);
    bool X31On() const;
    bool SharedProtocol() const;
};
