#pragma once

#include "pages/paths/Frameipadr.h"
#include "pages/paths/Framewegip.h"
#include "pages/paths/Framewegipextern.h"
#include "pages/paths/Framewegipintern.h"
#include "shell/Globalfkt.h"
#include "tests/pages/paths/dialogs/HostDialogFixture.h"
#include "tests/pages/paths/wired/WiredPageFixture.h"
#include "widgets/CheckBox.h"

#include <cstring>

// The IP path page over a configuration whose WAN interface is on and stores without a question, and
// whose LAN interface is off.
class IpPageTest : public WiredPageTest<TFrame_WegIP, PageKind::WegIP> {
protected:
    static Configuration Ip(int type, int subType, int family) {
        Configuration configuration = ConfigurationOfType(type, subType);
        configuration.Options.DeviceFamily = family;
        configuration.Options.SmsChannelOn = 0; // no SMS format file needed to save
        IpPathBlock& wan = configuration.Image.IpPathBlock;
        wan.TcpFctActive = 1;
        PutAddress(wan.WanAddress1, "192.168.1.5");
        PutAddress(wan.WanAddress2, "255.255.255.0");
        PutAddress(wan.WanAddress3, "192.168.1.1");
        std::strcpy(wan.NtpServer, "0.0.0.0");
        wan.TcpRPort = 23;
        IpLanBlock& lan = configuration.Image.IpLanBlock;
        PutAddress(lan.LanMask, "255.255.255.0");
        lan.Retrys2Trbl = 3;
        lan.RetryDelay = 60;
        return configuration;
    }
    static Configuration Qxl() { return Ip(9, 0, 2); }

    TFrameIpExtern* Wan1() const { return Control<TFrameIpExtern>("Frame1IpExtern"); }
    TFrameIpExtern* Wan2() const { return Control<TFrameIpExtern>("Frame2IpExtern"); }
    TFrameIpIntern* Lan() const { return Control<TFrameIpIntern>("FrameIpIntern"); }
    const IpPathBlock& WanBlock() const { return form->WorkingImage.IpPathBlock; }
    const IpLanBlock& LanBlock() const { return form->WorkingImage.IpLanBlock; }

    // The page's store as the main window runs it; the messages it showed.
    QStringList Store() {
        dialogs.Clear();
        page_->TransferData(1);
        return Messages();
    }
    using WiredPageTest::Enter;
    static void Enter(TFrameIP_Adr* widget, const QString& dotted) { EnterAddress(widget, OctetsOf(dotted)); }
    static QString Allg(const std::string& key) { return Text("Allg", key); }
    static void Tick(CheckBox* box) { gui::Click(box); }
};
