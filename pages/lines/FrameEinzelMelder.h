#pragma once

#include "shell/PageFrame.h"

#include <array>

class CheckBox;
class ComboBox;
class QLabel;

// The single-detector page: up to eight NSL destinations of the single detectors reported by a
// hazard alarm panel, with the Nak, all-NSL and transfer-error flags.
class TFrameEinzelMelder : public PageFrame {
public:
    static constexpr int DestinationCount = 8;
    static constexpr const char* NoTarget = "----------";

    explicit TFrameEinzelMelder(QWidget* owner);
    ~TFrameEinzelMelder() override;

    // Lays out the destinations and shows the Nak box only while the Nak column is on.
    void UpdateNakColumn();
    void LayoutDestinations();
    // The options are stored with the first destination only, so they are open to change only while
    // one is chosen; a change that leaves none clears them.
    void UpdateOptionBoxes();

    void ChBoxNakClick(QWidget* sender);

    QLabel* LabelEinzelMelder = nullptr;
    QLabel* LabelZiele = nullptr;
    QLabel* LabelPrim1 = nullptr;
    QLabel* LabelSek1 = nullptr;
    QLabel* LabelNak = nullptr;
    QLabel* LabelNSLAlle = nullptr;
    QLabel* LabelTrfErr = nullptr;
    CheckBox* ChBoxNak = nullptr;
    CheckBox* ChBoxNslOne = nullptr;
    CheckBox* ChBoxTrfErr = nullptr;
    std::array<ComboBox*, DestinationCount> Destinations{}; // CBoxNSLL1Z1 .. CBoxNSLL1Z8
    std::array<QLabel*, DestinationCount> NumberLabels{};

protected:
    void LoadData() override;
    void StoreData() override;

private:
    void BuildControls();
    void ReadTexts();
    void FillDestinationLists();
};
