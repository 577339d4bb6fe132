#pragma once

#include "shell/Form_neutral.h"
#include "shell/PageFrame.h"

#include <QString>

#include <array>

class ComboBox;
class Edit;
class PageControl;
class QLabel;
class TFrameIP_Adr;
struct VpnEntry;

// One VPN tunnel of the LAN interface: path and type, server, identity and keys, and two permitted
// networks on two tabs. Hosted by TFormNeutral for the first record.
class TFrameWegIPInt_Vpn : public PageFrame, public HostedFrame {
public:
    TFrameWegIPInt_Vpn(QWidget* Owner, int Index);

    QWidget* FrameWidget() override { return this; }
    void TransferData(int mode) override { PageFrame::TransferData(mode); }

    // A filled mask of either network that is no valid mask: message and StoreError.
    void CheckNetMasks();
    // Shows an empty tunnel that is off.
    void ResetControls();

    void EditServerNameChange();
    void EditClientPortKeyPress(QChar& key);
    void EditClientPortExit();
    void PageControlVPNChanging(bool& allowChange);

    QLabel* LabelVPNTyp;
    ComboBox* CBoxVPNWeg;
    ComboBox* CBoxVPNFKT;
    TFrameIP_Adr* FrameServer;
    QLabel* LabelServerName;
    Edit* EditServerName;
    QLabel* LabelClientPort;
    Edit* EditClientPort;
    QLabel* LabelVPNIndent;
    Edit* EditIdent;
    QLabel* LabelVPNAuthKey;
    Edit* EditAuthKey;
    QLabel* LabelVPNKey;
    Edit* EditVPNKey;
    QLabel* LabelKeyLen;
    ComboBox* CBoxKeyLen;
    PageControl* PageControlVPN;
    QWidget* TabSheetVPN1;
    QWidget* TabSheetVPN2;
    QLabel* LabelServerName1;
    Edit* EditNetName1;
    QLabel* LabelServerName2;
    Edit* EditNetName2;
    // Network 1 address and mask, network 2 address and mask.
    std::array<TFrameIP_Adr*, 4> FrameVPNSubAdr{};

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void CreateControls();
    void CreateAddresses();
    void ReadTexts();
    void FillPathItems();
    void SetTabOrder();
    void WireHandlers();
    // The checks of a tunnel that is switched on; false after a refusal that stores nothing.
    bool CheckTunnel();
    bool CheckNetworks();
    void StoreAddresses();
    void StoreFields();
    // Shows the message behind the tunnel's prefix and sets StoreError; false.
    bool RefuseWithPrefix(const QString& message) const;
    VpnEntry& Record() const;

    int index_;
    QString prefix_;
};
