#pragma once

#include "shell/Form_neutral.h"
#include "shell/PageFrame.h"

#include <QString>

#include <array>

class ComboBox;
class Edit;
class QFrame;
class QGroupBox;
class QLabel;
class TFrameIP_Adr;

// The alarm box: its TCP port, the longest connection time and ten permitted networks, each an
// address and a mask. Hosted by TFormNeutral; Store checks and writes, Back leaves the block as stored.
class TFrameAlBox : public PageFrame, public HostedFrame {
public:
    static constexpr int NetworkCount = 10;

    explicit TFrameAlBox(QWidget* Owner);

    QWidget* FrameWidget() override { return this; }
    void TransferData(int mode) override { PageFrame::TransferData(mode); }
    QWidget* StoreButtonAnchor() override;

    // The time list and the first network; the first mask only while no store was refused.
    void EnableSettings(bool flag);

    void EditALBoxPortKeyPress(QChar& key);
    void EditALBoxPortChange();
    void CoBALBoxMaxVbDauerChange();

    QFrame* PanelTCP;
    QLabel* LabelAllg;
    QLabel* LabelPort;
    Edit* EditALBoxPort;
    QLabel* LabelMaxVbDauer;
    ComboBox* CoBALBoxMaxVbDauer;
    QGroupBox* GroupBox;
    std::array<TFrameIP_Adr*, NetworkCount> FrameNetzAdr{};
    std::array<TFrameIP_Adr*, NetworkCount> FrameSubAdr{};

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void CreateControls();
    void CreateNetworks();
    // One network entry of the store; false ends the store.
    bool StoreNetwork(int k);

    QString MsgPortError;
    QString MsgIpNoNetAdr;
};
