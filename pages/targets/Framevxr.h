#pragma once

#include "shell/PageFrame.h"

#include <array>

class QLabel;
class QScrollArea;
class TFrameVXR_Ziel;

// The relay-server target page: a list of relay-server rows, of which the image holds one.
class TFrame_VXR : public PageFrame {
public:
    static constexpr int SlotCount = 8;

    // The second argument is the main window's request mode; the page does not use it.
    TFrame_VXR(QWidget* owner, int mode);
    ~TFrame_VXR() override;

    // Every row's address control for the feature bit, then the row reloaded.
    void RevalidateRows();

    QLabel* LabelVXR = nullptr;
    QLabel* LabelZielName = nullptr;
    QLabel* LabelVbDir = nullptr;
    QLabel* LabelAdr = nullptr;
    QLabel* LabelID = nullptr;
    QLabel* LabelOption = nullptr;
    QScrollArea* ScrollBoxVXRZiel = nullptr;
    int RowCount = 0;
    std::array<TFrameVXR_Ziel*, SlotCount> Rows{}; // FrameVXRZ1..

protected:
    void LoadData() override;
    void StoreData() override;
};
