#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class Edit;
class QLabel;

// The entry of one IPv4 address, optionally with a port, bound at construction to its bytes (and
// port word) in the configuration image. The host forwards its TransferData and switches it on and off.
class TFrameIP_Adr : public QWidget {
public:
    // `Key` empty: no label. With `EmptyIsNone`, four empty octets store 255.255.255.255 and port 255.
    TFrameIP_Adr(QWidget* Owner, const std::string& Section, const std::string& Key, std::uint8_t* Address,
                 const std::int32_t* DefaultAddress, const QString& ErrorText, std::int32_t* Port,
                 std::int32_t DefaultPort, bool WithPort, bool EmptyIsNone);

    // 0 shows the bound values; 1 checks and writes them (refused: message, StoreError, image unchanged).
    void TransferData(int mode);
    // Shows the default address and port; writes nothing.
    void ShowDwordAddress();
    // Off: shows the defaults first, so the next store writes them.
    void SetEditable(bool flag);
    void SetEditsEnabled(bool flag);
    // Each octet at most 255, else the message without label.
    void Validate();
    void SetHint(const QString& text, bool show);
    void SetInactiveColour(bool flag);

    QLabel* LabelAdr;
    Edit* Edit1;
    std::array<Edit*, 4> EditAdr{};
    Edit* EditPort;

protected:
    // Entering a part by keyboard or mouse selects its text, so the first digit replaces it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditAdr0KeyPress(Edit* edit, QChar& key);
    void EditAdrKeyDown(int octet, int& key);
    void EditAdr0Change();
    void PlaceEdits(int boxLeft);
    bool OctetsEmpty() const;
    std::array<std::string, 4> OctetTexts() const;

    std::uint8_t* Address;
    const std::int32_t* DefaultAddress;
    QString ErrorText;
    std::int32_t* Port;
    std::int32_t DefaultPort;
    bool WithPort;
    bool EmptyIsNone;
    // The part just entered: the release of its first click selects it.
    Edit* pressedEntry_ = nullptr;
};
