#pragma once

#include "shell/Form_neutral.h"
#include "shell/PageFrame.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class TFramePortFwdRec;

// The port-forwarding rules of the WAN interface, one row per rule in use. Hosted by TFormNeutral;
// a store keeps the rules in use at the front of the table.
class TFramePortForW : public PageFrame, public HostedFrame {
public:
    static constexpr int SlotCount = 10;

    explicit TFramePortForW(QWidget* Owner);
    ~TFramePortForW() override;

    QWidget* FrameWidget() override { return this; }
    void TransferData(int mode) override { PageFrame::TransferData(mode); }

    // 10: a row for every rule in use that has none; otherwise a row for entry n only.
    void CreateRows(int n);
    void PlaceNewButton(int count);
    void ButtonNewPortClick();

    QLabel* LabelAllg;
    QFrame* PanelPortfwd;
    QLabel* LabelAktiv;
    QLabel* LabelPrtkl;
    QLabel* LabelPort1;
    QLabel* LabelIpAdr;
    QLabel* LabelPort2;
    QPushButton* ButtonNewPort;
    // The rows in the order shown.
    std::array<TFramePortFwdRec*, SlotCount> Rows{};

protected:
    void LoadData() override;
    // Checks every row first; only when all pass are the rules written, packed in the order shown.
    void StoreData() override;

private:
    void CreateControls();
    void AlignCaptions();
    TFramePortFwdRec* CreateRow(int slot, int entry);
    int RowCount() const;
    bool HasRowFor(int entry) const;
};
