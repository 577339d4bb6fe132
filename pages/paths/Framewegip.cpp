/*
 * Builds the IP path page and keeps its sub-frames consistent with each other. Configuration type,
 * sub-type and device family decide which side panel gets a WAN or LAN frame; a PPP frame is added
 * below when PPPoE is first chosen. The WAN frame reports its changes through MainForm->IpPage,
 * and the page then couples the LAN function to the WAN one and resizes the panels. Loading and
 * storing are passed on to whichever frames exist.
 */
#include "pages/paths/Framewegip.h"

#include "model/ConfigImage.h"
#include "pages/paths/Frame_PPP.h"
#include "pages/paths/Framewegipextern.h"
#include "pages/paths/Framewegipintern.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"
#include "widgets/Controls.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

constexpr int HelpContextIp = 4;
constexpr int PageWidth = 850;
constexpr int PageHeight = 770;
constexpr int PanelTop = 50;
constexpr int PanelWidth = 410;
constexpr int PanelHeight = 550;
// Each height with PPP is 150 less than the one without, such as 550 to 400 and 520 to 370. That
// equals PppPanelHeight, so these pairs must change together.
constexpr int PanelHeightWithPpp = 400;
constexpr int WanFrameHeight = 520;
constexpr int WanFrameHeightWithPpp = 370;
constexpr int InnerPanelHeight = 517;
constexpr int InnerPanelHeightWithPpp = 367;
constexpr int PppPanelWidth = 821;
constexpr int PppPanelHeight = 150;
constexpr int PppPanelGap = 10;
constexpr int SubFrameLeft = 5;
constexpr int SubFrameTop = 25;
constexpr int PppLayoutIp = 3;
constexpr int FamilyQxl = 2;
constexpr int RouterItem = 1;
constexpr int EthernetItem = 1;
constexpr int SwitchItem = 3;

bool HasIpPath(int type) {
    constexpr std::array<int, 5> types{2, 3, 5, 7, 9};
    return std::find(types.begin(), types.end(), type) != types.end();
}

int ConfigType() {
    return MainForm->WorkingImage.SystemTypeWords.ConfigType;
}

int SubType() {
    return MainForm->WorkingImage.SystemTypeWords.ConfigSubType;
}

QFrame* NewPanel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* panel = NewControl<QFrame>(parent, name);
    panel->setGeometry(geometry);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}

QLabel* NewTitle(QWidget* parent, const char* name, int left, int top, int pixels) {
    auto* label = NewControl<QLabel>(parent, name);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixels);
    label->setFont(font);
    label->setGeometry(left, top, 400, pixels + 6);
    return label;
}

// Looks the panel up by object name among the direct children. Renaming it in a sub-frame would
// make this return null.
QFrame* InnerPanel(QWidget* frame) {
    return frame->findChild<QFrame*>("PanelTCP", Qt::FindDirectChildrenOnly);
}

} // namespace

TFrame_WegIP::TFrame_WegIP(QWidget* owner) : PageFrame(owner, "FrameWeg") {
    setObjectName("Frame_WegIP");
    resize(PageWidth, PageHeight);
    // Registered before the sub-frames are built, because a WAN frame's change handler uses this
    // pointer and can already run in that frame's constructor.
    MainForm->IpPage = this;
    MainForm->HelpContext = HelpContextIp;
    CreateControls();
    ReadTexts();
    CreateSubFrames();
    LoadPage();
    if (CustomerLocked()) {
        SetPageEnabled(false);
    }
    // Until now LoadData returns at once, as the sub-frames call LoadPage in their own
    // constructors. From here on it passes loads on to them.
    built_ = true;
    // Callbacks made while the first WAN frame was being built found Wan1Frame still null and did
    // nothing, so the state that depends on both sides is worked out here.
    if (BothPanels()) {
        UpdatePortForwardButton();
        UpdatePppPanel();
    }
}

TFrame_WegIP::~TFrame_WegIP() {
    // Cleared first, so that a handler running during the deletions below cannot reach a
    // half-destroyed page. Deleting a child also removes it from its Qt parent, so the sub-frames
    // are not deleted twice; the PPP frame is left to its parent panel.
    MainForm->IpPage = nullptr;
    delete LanFrame;
    LanFrame = nullptr;
    delete Wan1Frame;
    Wan1Frame = nullptr;
    delete Wan2Frame;
    Wan2Frame = nullptr;
}

void TFrame_WegIP::CreateControls() {
    LabelWeg = NewTitle(this, "LabelWeg", 12, 20, 20);
    SetWidth(LabelWeg, 600);
    PanelIP1 = NewPanel(this, "PanelIP1", {12, PanelTop, PanelWidth, PanelHeight});
    LabelIp1 = NewTitle(PanelIP1, "LabelIp1", 8, 4, 13);
    PanelIP2 = NewPanel(this, "PanelIP2", {423, PanelTop, PanelWidth, PanelHeight});
    LabelIp2 = NewTitle(PanelIP2, "LabelIp2", 8, 4, 13);
    PanelPPP = NewPanel(this, "PanelPPP", {12, 606, PppPanelWidth, PppPanelHeight});
    // The panels start hidden; placing a sub-frame or choosing PPPoE shows the one concerned.
    for (QFrame* panel : {PanelIP1, PanelIP2, PanelPPP}) {
        panel->hide();
    }
}

void TFrame_WegIP::ReadTexts() {
    LabelWeg->setText(HasIpPath(ConfigType()) ? Text("MainForm", "QXTYP_IP") : Text("WegCfg"));
    const bool twoWan = SubType() == 5;
    LabelIp1->setText(Text(twoWan ? "IpWAN1" : "IpExtern"));
    LabelIp2->setText(Text(twoWan ? "IPWAN2" : "IPIntern"));
}

void TFrame_WegIP::CreateSubFrames() {
    const int type = ConfigType();
    const bool qxl = MainForm->WorkingOptionBlock.DeviceFamily == FamilyQxl;
    const bool twoWan = SubType() == 5;
    bool left = false;
    bool right = false;
    // The QXL family gets both sides for any type with an IP path. Otherwise there is one side:
    // type 2 with sub-type 4 has the right panel alone, while type 3, or type 2 with another
    // sub-type, has the left alone. A type without an IP path, such as 1, leaves both empty.
    if (HasIpPath(type)) {
        left = qxl || !(type == 2 && SubType() == 4);
        right = qxl || (type == 2 && SubType() == 4);
    }
    const auto place = [](QWidget* frame, QFrame* panel) {
        frame->move(SubFrameLeft, SubFrameTop);
        frame->show();
        panel->show();
    };
    if (right) {
        QWidget* frame = nullptr;
        if (twoWan) {
            Wan2Frame = new TFrameIpExtern(PanelIP2, 1);
            Wan2Frame->setObjectName("Frame2IpExtern");
            frame = Wan2Frame;
        } else {
            LanFrame = new TFrameIpIntern(PanelIP2);
            LanFrame->setObjectName("FrameIpIntern");
            frame = LanFrame;
        }
        place(frame, PanelIP2);
    }
    if (left) {
        Wan1Frame = new TFrameIpExtern(PanelIP1, 0);
        Wan1Frame->setObjectName("Frame1IpExtern");
        place(Wan1Frame, PanelIP1);
    }
}

bool TFrame_WegIP::BothPanels() const {
    return Wan1Frame != nullptr && (LanFrame != nullptr || Wan2Frame != nullptr);
}

void TFrame_WegIP::LoadData() {
    if (!built_) {
        return;
    }
    if (Wan1Frame != nullptr) {
        Wan1Frame->TransferData(0);
    }
    if (LanFrame != nullptr) {
        LanFrame->TransferData(0);
    }
    if (Wan2Frame != nullptr) {
        Wan2Frame->TransferData(0);
    }
    if (PppFrame != nullptr) {
        PppFrame->TransferData(0);
    }
}

void TFrame_WegIP::StoreData() {
    std::array<PageFrame*, 4> frames{Wan1Frame, Wan2Frame, LanFrame, PppFrame};
    // Stores in the order first WAN, second WAN, LAN, PPP and stops at the first failure. Frames
    // stored before it keep what they wrote to the image.
    for (PageFrame* frame : frames) {
        if (frame != nullptr && !MainForm->StoreError) {
            frame->TransferData(1);
        }
    }
}

void TFrame_WegIP::SetPageEnabled(bool flag) {
    // The page itself stays enabled because Qt disables all children of a disabled widget, which
    // would also block the buttons the WAN frames keep usable.
    setEnabled(true);
    for (PageFrame* frame : std::array<PageFrame*, 3>{Wan1Frame, Wan2Frame, LanFrame}) {
        if (frame != nullptr) {
            frame->SetPageEnabled(flag);
        }
    }
}

void TFrame_WegIP::RunExitValidators() {
    for (TFrameIpExtern* frame : {Wan1Frame, Wan2Frame}) {
        if (frame != nullptr) {
            frame->RunExitValidators();
        }
    }
}

void TFrame_WegIP::UpdatePortForwardButton() {
    if (!MainForm->ChangeTracking || Wan1Frame == nullptr || LanFrame == nullptr) {
        return;
    }
    // Forwarding needs both sides: the WAN on Ethernet and the LAN on its router item. Any other
    // pair hides the button.
    const bool forwarding = Wan1Frame->CBoxTcpFct->ItemIndex() == EthernetItem &&
                            LanFrame->CBoxTCPActiv->ItemIndex() == RouterItem;
    Wan1Frame->ButtonPortForW->setVisible(forwarding);
}

void TFrame_WegIP::CoupleLanToWan() {
    if (!MainForm->ChangeTracking || Wan1Frame == nullptr || LanFrame == nullptr) {
        return;
    }
    ComboBox* lan = LanFrame->CBoxTCPActiv;
    // A WAN that is off forces the LAN off and locks the list. Next comes alarm box mode, which
    // locks it to item 3; otherwise the choice is left to the user.
    if (Wan1Frame->CBoxTcpFct->ItemIndex() == 0) {
        lan->SetItemIndex(0);
        lan->setEnabled(false);
    } else if (MainForm->Settings.AlarmBoxMode != 0) {
        lan->SetItemIndex(SwitchItem);
        lan->setEnabled(false);
    } else {
        lan->setEnabled(true);
    }
    // Called by hand so that the LAN frame's own controls follow the selection just set, whether
    // or not it changed.
    LanFrame->CBoxTCPActivChange();
    UpdatePppPanel();
}

void TFrame_WegIP::UpdatePppPanel() {
    // With sub-type 5 the WAN lists offer no PPPoE item, so the heights never need to change.
    if (SubType() == 5 || Wan1Frame == nullptr) {
        return;
    }
    QFrame* wanPanel = InnerPanel(Wan1Frame);
    QFrame* lanPanel = LanFrame != nullptr ? InnerPanel(LanFrame) : nullptr;
    const bool pppoe = Wan1Frame->PppoeChosen();
    const int inner = pppoe ? InnerPanelHeightWithPpp : InnerPanelHeight;
    SetHeight(wanPanel, inner);
    SetHeight(Wan1Frame, pppoe ? WanFrameHeightWithPpp : WanFrameHeight);
    if (LanFrame != nullptr) {
        SetHeight(lanPanel, inner);
        SetHeight(LanFrame, Wan1Frame->height());
    }
    for (QFrame* panel : {PanelIP1, PanelIP2}) {
        SetHeight(panel, pppoe ? PanelHeightWithPpp : PanelHeight);
    }
    // Hiding the panel keeps an existing PPP frame and its entries. Going back to PPPoE shows them
    // again, and StoreData still includes the frame.
    if (!pppoe) {
        PanelPPP->hide();
        return;
    }
    PanelPPP->setGeometry(PanelIP1->x(), Bottom(PanelIP1) + PppPanelGap, PppPanelWidth, PppPanelHeight);
    PanelPPP->show();
    // Created once, on the first choice of PPPoE, and reused after that.
    if (PppFrame == nullptr) {
        PppFrame = new TFrame_PPP(PanelPPP, ConfigType() == 7 ? 2 : 1);
        PppFrame->setObjectName("Frame_PPP");
        PppFrame->setGeometry(1, 1, PppPanelWidth - 5, PppPanelHeight - 5);
        PppFrame->show();
        PppFrame->ApplyCompactLayout(PppLayoutIp);
    }
}
