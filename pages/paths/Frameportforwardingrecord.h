#pragma once

#include "shell/PageFrame.h"

#include <QString>

class CheckBox;
class ComboBox;
class Edit;
class QFrame;
class QLabel;
class QPushButton;
class TFrameIP_Adr;
struct PortForwardRow;

// One port-forwarding rule: protocol, forwarded port, target host and its port.
class TFramePortFwdRec : public PageFrame {
public:
    TFramePortFwdRec(QWidget* Owner, int Index);

    // The entry of the table the row edits.
    int Index() const { return index_; }

    // The row's input may be stored as the rule at `position` (0-based): the target address is a
    // valid address and the rule is complete or empty. A refusal has shown its message.
    bool CheckInput(int position) const;
    // The rule as the controls hold it.
    PortForwardRow Rule() const;
    // True when the rule is neither complete nor empty; the message names the row at `position`.
    bool CheckRule(const PortForwardRow& rule, int position) const;

    void CoBoxProtokollChange();
    void EditPort1KeyPress(QChar& key);
    void EditPort1Change();
    void EditPort2Change();
    void EditPort1Exit();
    void ButtonDelClick();
    void ChBoxAktivClick() {}

    QFrame* PanelGround;
    CheckBox* ChBoxAktiv;
    ComboBox* CoBoxProtokoll;
    Edit* EditPort1;
    QLabel* LabelTxt1;
    TFrameIP_Adr* FOwnAdr;
    Edit* EditPort2;
    QPushButton* ButtonDel;

protected:
    void LoadData() override;
    // Writes the rule into its entry when the input passes.
    void StoreData() override;

private:
    void CreateControls();
    static void NormalisePort(Edit* edit);
    PortForwardRow& Entry() const;

    int index_;
    QString TxtZeile;
};
