#pragma once

#include "shell/PageFrame.h"

#include <QString>

#include <array>

class CheckBox;
class ComboBox;
class Edit;
class QLabel;
class TFrame_PPP;
struct PppTargetEntry;

// One PPP target record on the PPP frame: name, direction, authentication, times, dial-in node,
// addresses and DNS servers.
class TFramePPP_Ziel : public PageFrame {
public:
    // One address: the background frame that draws the dots and its four octet edits.
    struct AddressField {
        Edit* Frame = nullptr;
        std::array<Edit*, 4> Octets{};
    };

    static constexpr int RowWidth = 860;
    static constexpr int RowHeight = 99;

    TFramePPP_Ziel(TFrame_PPP* owner, int index);

    // 0 no use; 1 remote access, 2 LAN or VPN, 3 mobile NSL target, 4 NSL target over the IP path.
    // A use sets StoreError.
    int FindTargetUse();
    void ClearRow();
    void ApplyCompactLayout(int shift, int kind);
    void SetRowEnabled(bool flag);

    void EditName1Exit();
    void CoBoxVbDir1Change();
    void CoBoxPrtk1Change();
    void CoBoxDNSTypChange();
    void ChBoxPermaClick();

    int Index() const { return index_; }

    QLabel* LabelNr1;
    Edit* EditName1;
    ComboBox* CoBoxVbDir1;
    ComboBox* CoBoxPrtk1;
    QLabel* LabelBen;
    Edit* EditUser1;
    QLabel* LabelPas;
    Edit* EditPwd1;
    CheckBox* ChBoxPerma;
    QLabel* LabelMax;
    Edit* EditVBTime1;
    QLabel* LabelMin;
    QLabel* LabeloDat;
    Edit* EditIdelTime1;
    QLabel* LabelSek;
    CheckBox* ChBoxFirewall;
    CheckBox* ChBoxPing;
    Edit* EditEinwKnoten;
    ComboBox* CoBoxDNSTyp;
    QLabel* LabelLoc;
    QLabel* LabelRem;
    QLabel* LabelDns;
    QLabel* LabelDns1;
    AddressField EditIp1Adr;
    AddressField EditIp2Adr;
    AddressField EditDns1Adr;
    AddressField EditDns2Adr;

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void CreateControls();
    AddressField CreateAddress(const QString& name, int left, int top, const QString& hint);
    void ReadTexts();
    void WireHandlers();
    void EditTimeChange(Edit* edit, const QString& fallback);
    void FixDirectionByType();
    void ShowDnsColumn();
    void DisableDialInNode();
    void CheckConnectionTimes();
    bool CheckAddresses();
    bool ApplyMobileLink();
    void WriteRecord();
    QString RowNumber() const;
    PppTargetEntry& Record() const;
    std::array<AddressField*, 4> Addresses();

    TFrame_PPP* frame_;
    int index_;
};
