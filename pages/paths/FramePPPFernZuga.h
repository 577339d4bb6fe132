#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class ComboBox;
class QLabel;

// The PPP target of one ISDN remote-access entry: "----" or one of the named targets of a direction.
class TFramePPPFernZuga : public QWidget {
public:
    TFramePPPFernZuga(QWidget* owner, int entryIndex, int directionFilter);

    // 0 shows the entry's choice; 1 stores it (nothing while the configuration is read-only).
    void TransferData(int direction);
    void CoBoxZielChange();

    // The host's rule for the entry's option boxes: (no target chosen, entry index).
    std::function<void(bool, int)> EnableEntryOptions;

    ComboBox* CoBoxZiel;
    QLabel* LabelPPPZiel;

private:
    int entryIndex_;
    // The PPP target record index of each list item; item 0 ("----") stands for 0.
    std::vector<int> itemTargets_;
};
