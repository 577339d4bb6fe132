#pragma once

#include "shell/PageFrame.h"

#include <array>

class QLabel;
class QScrollArea;
class TFramePPP_Ziel;

// The PPP targets: a page of its own (mode 0) or embedded in a path page (mode 1; mode 2 shows only
// the second of two rows). Rows edit the records 0 and 1 of the PPP target table.
class TFrame_PPP : public PageFrame {
public:
    static constexpr int RowSlots = 8;

    TFrame_PPP(QWidget* owner, int mode);
    ~TFrame_PPP() override;

    // Kind 2 GSM page, 3 IP page, 7 UMTS page.
    void ApplyCompactLayout(int kind);
    void SetRowsEnabled(bool flag);
    void PlaceRow(TFramePPP_Ziel* row, int index);

    bool Embedded() const { return mode_ != 0; }
    int RowCount() const { return rowCount_; }

    QLabel* LabelPPP;
    QLabel* LabelZielName;
    QLabel* LabelVbDir;
    QLabel* LabelProtok;
    QLabel* LabelAuth;
    QLabel* LabelVbTime;
    QLabel* LabelIP;
    QLabel* LabelEinwKnt;
    QLabel* LabelDns;
    QScrollArea* ScrollBoxPPPZiel;
    // The rows of this frame by record index; slots without a row are null.
    std::array<TFramePPP_Ziel*, RowSlots> PppTargetRows{};

protected:
    void LoadData() override;
    void StoreData() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateLabels();
    void ApplyDefaultNames();
    void FitRows();

    int mode_;
    int rowCount_ = 1;
};
