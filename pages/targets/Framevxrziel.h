#pragma once

#include "shell/PageFrame.h"

#include <QString>

#include <cstdint>

class CheckBox;
class ComboBox;
class Edit;
class QFrame;
class QLabel;
class TFrameIP_Adr;
struct VxrTargetEntry;

// One relay server of the relay protocol: name, path, address, the device's relay ID and an option.
// The address is free text (feature bit 0x80, host names allowed) or entered in the IPv4 address
// widget, which edits a working address converted from and to the stored text.
class TFrameVXR_Ziel : public PageFrame {
public:
    static constexpr int RowHeight = 30;

    TFrameVXR_Ziel(QWidget* owner, int rowIndex);
    ~TFrameVXR_Ziel() override;

    // Free text with bit 0x80, else the address widget; the widget is created or destroyed here.
    void UpdateAddressMode();
    // The stored address text to the working address, and back.
    void ParseAddressText();
    QString BuildAddressText() const;

    void EditVXRIdChange();

    int RowIndex = 0;
    QFrame* Panel1 = nullptr;
    QLabel* LabelNr1 = nullptr;
    Edit* EditName1 = nullptr;
    ComboBox* CoBoxVbDir1 = nullptr;
    Edit* EditVXRAdr = nullptr;
    Edit* EditVXRId = nullptr;
    CheckBox* ChBoxOpt1 = nullptr;
    TFrameIP_Adr* FrameOwnAdr = nullptr; // while the widget mode is on

protected:
    void LoadData() override;
    void StoreData() override;

private:
    struct WorkingAddress {
        std::uint8_t Bytes[4];
        std::int32_t Port;
    };

    void BuildControls();
    void SetUpPathList();
    // The tab order with the address control in third place.
    void OrderTabs();
    bool AddressTextAccepted();
    bool RowComplete();
    VxrTargetEntry& Row() const;

    QString msgErrorBez_;
    QString msgErrorAdr_;
    QString msgErrorId_;
    QString msgErrorAllg_;
    WorkingAddress working_{};
};
