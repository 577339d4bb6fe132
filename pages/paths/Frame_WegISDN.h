#pragma once

#include "shell/PageFrame.h"

#include <QString>

class ComboBox;
class Edit;
class QFrame;
class QLabel;
class SmsServicePanel;

// The ISDN path: line protocol, own call number, release numbers, the hidden outside-line prefix, the
// fault delay of special mode and the SMS part with service-centre slots 1..4.
class TFrame_WegISDN : public PageFrame {
public:
    static constexpr int HelpContextPath = 4;

    explicit TFrame_WegISDN(QWidget* owner);
    ~TFrame_WegISDN() override;

    void CBoxProtokollChange();
    // Never refuses.
    bool CheckData() const { return false; }
    void SetPageEnabled(bool enable) override;
    void ReloadAfterBack() override;

    QLabel* LabelWeg;
    QFrame* PanelISDN;
    QLabel* LabelProtok;
    ComboBox* CBoxProtokoll;
    QLabel* LabelWegNr;
    Edit* EditWegNr;
    QLabel* LabelAmthol;
    Edit* EditAmtshol;
    QLabel* LabelFreischalt1;
    Edit* EditFreischalt1;
    QLabel* LabelFreischalt2;
    Edit* EditFreischalt2;
    QLabel* LabelFreischalt3;
    Edit* EditFreischalt3;
    QLabel* LabelTrblDelay;
    Edit* EditTrblDelay;
    SmsServicePanel* PanelSMSServer;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildPathPanel();
    void ReadTexts();
    void EditWegNrChange(Edit* sender);

    QString captionWegNr_;
    QString captionWegNrDuWa_;
};
