#pragma once

#include "shell/PageFrame.h"

#include <QString>

#include <array>
#include <cstdint>

class CheckBox;
class ComboBox;
class Edit;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class TFrameIP_Adr;

// The LAN interface of the IP path page: function, Ethernet mode, own address and mask, the
// firewall, ping and pass-through flags and the link check. Opens the DHCP server and VPN dialogs.
class TFrameIpIntern : public PageFrame {
public:
    explicit TFrameIpIntern(QWidget* owner);
    ~TFrameIpIntern() override;

    void SetPageEnabled(bool flag) override;
    void CBoxTCPActivChange();
    void UpdateLinkCheckEnabling();
    void ButtonDHCPClick();
    void ButtonVPNManuClick();

    // The code of the function item shown: 0 off, 2 IP router, 3 VPN, 5 switch.
    int FunctionCode() const;

    QFrame* PanelTCP;
    QLabel* LabelTCPActiv;
    ComboBox* CBoxTCPActiv;
    QLabel* LabelLanMode;
    ComboBox* CBoxLanMode;
    QLabel* LabelFireWall;
    CheckBox* ChBoxFireWall;
    QLabel* LabelPing;
    CheckBox* ChBoxPing;
    QLabel* LabelDHCP;
    CheckBox* ChBoxDhcp;
    QLabel* LabelPPPpasThrough;
    CheckBox* ChBoxPassThrough;
    QPushButton* ButtonDHCP;
    QGroupBox* GroupBoxPing;
    QLabel* LabelInt;
    Edit* EditIntMin;
    QLabel* LabelIntColon;
    Edit* EditIntSek;
    QLabel* LabelVersuche;
    Edit* EditRetrys2Trbl;
    QLabel* LabelPause;
    Edit* EditRetryDelay;
    QPushButton* ButtonVPNManu;
    TFrameIP_Adr* FrameOwnAdr = nullptr;
    TFrameIP_Adr* FrameSubAdr = nullptr;
    TFrameIP_Adr* FrameCheckAdr = nullptr;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void CreateControls();
    void CreateAddressWidgets();
    void ReadTexts();
    void WireHandlers();
    void SetTabOrder();
    void ClearLanFaultReports();
    bool StoreAddresses();
    void StoreFields();
    void IntervalEditChanged(Edit* edit);
    void IntervalEditExit(Edit* edit, int limit);
    void RetryEditChanged(Edit* edit);
    static void EmptyBecomes(Edit* edit, const QString& text);

    static constexpr std::array<int, 4> FunctionCodes{0, 2, 3, 5};
    QString adrHint_;
};
