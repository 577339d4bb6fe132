#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// A sub-page that TFormNeutral can host: a frame that stores its region with TransferData(1).
class HostedFrame {
public:
    virtual ~HostedFrame() = default;
    virtual QWidget* FrameWidget() = 0;
    // 1: check, then store; a refused input sets the main window's StoreError.
    virtual void TransferData(int mode) = 0;
    // The control whose left edge the Store button lines up with (the alarm box's group box).
    virtual QWidget* StoreButtonAnchor() { return nullptr; }
};

// The modal dialog that hosts one sub-page in a window of its own, with its own Store and Back:
// Store makes the sub-page store its region and takes the snapshot, Back puts the region back
// from the snapshot. While it exists, marking the configuration modified leaves Back alone.
class TFormNeutral : public QDialog {
    Q_OBJECT

public:
    enum class Kind { DhcpServer, PortForwarding, Vpn, AlarmBox, ZajMeasurement, Unknown };
    using FrameFactory = std::function<HostedFrame*(QWidget* owner)>;

    // `kind` is the text the callers pass: "0" DHCP server, "1" port forwarding, "2" first VPN
    // record, "3" alarm box, "4" line measurement.
    TFormNeutral(QWidget* owner, const QString& kind);
    ~TFormNeutral() override;

    // The pages that own the sub-pages register how to create them.
    static void SetFrameFactory(Kind kind, FrameFactory factory);
    static Kind KindOf(const QString& text);

    void ButtonStoreClick();
    void ButtonBackClick();
    // Port forwarding only: the list stores its rows and is built again in their new order.
    void ReloadPortForwarding();
    void NeutralAdoptFrame(QWidget* frame);

    HostedFrame* Hosted() const { return hosted_; }

    QFrame* PanelNeutral = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* ButtonStore = nullptr;
    QPushButton* ButtonBack = nullptr;

protected:
    // Every way of closing goes through here; a refused store keeps the dialog open.
    void done(int result) override;

private:
    void BuildLayout();
    void HostFrame();
    void PlaceButtons();
    bool FormClose();
    void RestoreHostedRegion();

    Kind kind_;
    HostedFrame* hosted_ = nullptr;
    bool storeRequested_ = false;
};
