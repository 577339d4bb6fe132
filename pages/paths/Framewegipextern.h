#pragma once

#include "shell/PageFrame.h"

#include <QPoint>

#include <array>
#include <cstdint>
#include <vector>

class CheckBox;
class ComboBox;
class Edit;
class QFrame;
class QLabel;
class QPushButton;
class TFormNeutral;
class TFrameIP_Adr;

// One WAN interface of the IP path: index 0 edits the IP path block, index 1 (two WAN interfaces)
// the first fields of the LAN block. Built inside the IP path page, which switches change tracking on.
class TFrameIpExtern : public PageFrame {
public:
    TFrameIpExtern(QWidget* Owner, int Index);
    ~TFrameIpExtern() override;

    void SetPageEnabled(bool flag) override;
    void RunExitValidators() override;

    void CBoxTcpFctChange();
    void ChBoxDhcpIPClick();
    void ChBoxDhcpNTPClick();
    void ChBoxDhcpDNSClick();
    void ChBoxALBoxClick();
    void ButtonAlBoxClick();
    void ButtonPortForWClick();

    bool FunctionOn() const;
    bool PppoeChosen() const;

    const int Index;
    // The port-forwarding or alarm-box dialog while one of the buttons holds it open.
    TFormNeutral* HostDialog = nullptr;

    QFrame* PanelTCP;
    QLabel* LabelTcpFct;
    ComboBox* CBoxTcpFct;
    QLabel* LabelLanMode;
    ComboBox* CBoxLanMode;
    QLabel* LabelPPP;
    CheckBox* ChBoxDhcpIP;
    QLabel* LabelDHCPName;
    Edit* EditDHCPName;
    CheckBox* ChBoxDhcpDNS;
    CheckBox* ChBoxDhcpNTP;
    QLabel* LabelNtpInterv;
    Edit* EditNtp;
    QLabel* LabelSourcePort;
    Edit* EditSourcePort;
    QLabel* LabelRemotePort;
    Edit* EditTcpRPort;
    QLabel* LabelRemotePGMA;
    Edit* EditTcpGMARPort;
    QLabel* LabelRemotePSerial;
    Edit* EditTcpSerialRPort;
    QLabel* LabelFireWall;
    CheckBox* ChBoxFireWall;
    QLabel* LabelPing;
    CheckBox* ChBoxPing;
    QLabel* LabelALBox;
    QPushButton* ButtonAlBox;
    CheckBox* ChBoxALBox;
    QPushButton* ButtonPortForW;

    // The address widgets; DNS and NTP exist for the first interface only.
    TFrameIP_Adr* FrameOwnAdr = nullptr;
    TFrameIP_Adr* FrameSubAdr = nullptr;
    TFrameIP_Adr* FrameGate1Adr = nullptr;
    TFrameIP_Adr* FrameDns1Adr = nullptr;
    TFrameIP_Adr* FrameDns2Adr = nullptr;
    TFrameIP_Adr* FrameNtpAdr = nullptr;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    // A row of the stack: its controls and whether it takes part for this frame.
    struct Row {
        std::vector<QWidget*> Controls;
        bool Moves = false; // from the NTP interval down: moved up for PPPoE
    };

    void CreateControls();
    void CreateAddressWidgets();
    void ReadTexts();
    void FillLists();
    void StackRows();
    void WireHandlers();
    void SetTabOrder();
    void ApplyPanelRemotePortRule();
    void ForceAlarmBox();
    void MoveRows(int offset);
    void LoadFirst();
    void LoadSecond();
    void StoreFirst();
    void StoreSecond();
    bool CheckNtpInterval();
    bool CheckPorts();
    bool CheckMaskAndGateway(bool on);
    void StoreWidget(TFrameIP_Adr* widget);
    void ApplySecondEnabling(bool on);
    void ApplyPppoeLayout(bool on, bool pppoe);
    void ApplyEthernetLayout(bool on);
    void NormalizeNumberEdit(QWidget* sender);
    std::array<Edit*, 4> PortEdits() const;
    std::array<Edit*, 5> NumberEdits() const;
    std::vector<TFrameIP_Adr*> AddressWidgets() const;
    void OpenHostDialog(const QString& kind);

    // Function item -> WanFunction.
    static constexpr std::array<std::int32_t, 3> FunctionCodes{0, 0, 1};
    // The NTP server as bytes for its widget; rebuilt from the dotted text at every load.
    std::uint8_t NtpServerAddress[4]{};
    std::vector<Row> rows_;
    std::vector<QPoint> movedHome_;
    bool alarmBoxMode_;
    bool panelPortShown_ = false;
    bool serialPortShown_ = false;
};
