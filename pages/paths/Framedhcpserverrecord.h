#pragma once

#include "shell/PageFrame.h"

#include <QString>

class Edit;
class MaskEdit;
class QFrame;
class TFrameIP_Adr;
struct DhcpEntry;

// One static assignment of the DHCP server: a MAC address and the IP address it is given.
class TFrameDhcpServRec : public PageFrame {
public:
    static constexpr int RowHeight = 25;

    TFrameDhcpServRec(QWidget* Owner, int Index);

    void EditMacAdrKeyPress(QChar& key);
    void EditMacAdrChange();
    void EditNameClick();

    QFrame* PanelGround;
    TFrameIP_Adr* DHCPOwnAdr;
    MaskEdit* EditMacAdr;
    Edit* EditName;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    DhcpEntry& Entry() const;

    int index_;
    QString MsgMacAdrError;
};
