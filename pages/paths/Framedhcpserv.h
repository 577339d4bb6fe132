#pragma once

#include "shell/Form_neutral.h"
#include "shell/PageFrame.h"

#include <QString>

#include <array>

class QFrame;
class QLabel;
class TFrameDhcpServRec;
class TFrameIP_Adr;

// The DHCP server of the LAN interface: its address range and eight static assignments, beside the
// LAN address and mask, which it only shows. Hosted by TFormNeutral.
class TFrameDhcpS : public PageFrame, public HostedFrame {
public:
    static constexpr int RowCount = 8;

    explicit TFrameDhcpS(QWidget* Owner);
    ~TFrameDhcpS() override;

    QWidget* FrameWidget() override { return this; }
    void TransferData(int mode) override { PageFrame::TransferData(mode); }

    // True when an assignment lies outside the range; the message has been shown.
    bool CheckRange();

    QLabel* LabelAllg;
    QFrame* PanelDHCP_Serv;
    QLabel* LabelAdrBereich;
    QLabel* LabelIpAdr;
    QLabel* LabelMacAdr;
    QLabel* LabelName;
    TFrameIP_Adr* OwnAdr;
    TFrameIP_Adr* SubAdr;
    TFrameIP_Adr* BerVonAdr;
    TFrameIP_Adr* BerBisAdr;
    std::array<TFrameDhcpServRec*, RowCount> AdrRec{};

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void CreateControls();
    TFrameIP_Adr* CreateAddress(const QString& name, const std::string& key, std::uint8_t* address);
    void AlignCaptions();

    QString MsgIpAdrRangeError;
};
