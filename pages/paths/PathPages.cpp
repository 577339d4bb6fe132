#include "pages/paths/PathPages.h"

#include "pages/paths/Frame_PPP.h"
#include "pages/paths/Frame_WegISDN.h"
#include "pages/paths/Frame_WegPSTN.h"
#include "pages/paths/Frame_WegX31.h"
#include "pages/paths/Framedhcpserv.h"
#include "pages/paths/Frameparaalarmbox.h"
#include "pages/paths/Frameportforwarding.h"
#include "pages/paths/Frameweggsm.h"
#include "pages/paths/Framewegip.h"
#include "pages/paths/Framewegipintvpn.h"
#include "pages/paths/Framewegumts.h"
#include "shell/Form_neutral.h"
#include "shell/Main.h"
#include "shell/PageHosting.h"

void RegisterPathPages() {
    TMainForm::ShowProviderList = [](TMainForm& owner) {
        if (owner.GsmPage) {
            owner.GsmPage->ShowProviderList();
        } else if (owner.UmtsPage) {
            owner.UmtsPage->ShowProviderList();
        }
    };
    RegisterConfigurationPage(PageKind::PPP, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_PPP(&owner, 0);
        owner.PppPage = page;
        return page;
    });
    RegisterConfigurationPage(PageKind::WegGSM, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return new TFrame_WegGSM(&owner);
    });
    RegisterConfigurationPage(PageKind::WegUMTS, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return new TFrame_WegUMTS(&owner);
    });
    RegisterConfigurationPage(PageKind::WegISDN, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_WegISDN(&owner);
        owner.IsdnPage = page;
        return page;
    });
    RegisterConfigurationPage(PageKind::WegPSTN, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_WegPSTN(&owner);
        owner.PstnPage = page;
        return page;
    });
    RegisterConfigurationPage(PageKind::WegIP, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return new TFrame_WegIP(&owner);
    });
    RegisterConfigurationPage(PageKind::WegX31, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_WegX31(&owner);
        owner.X31Page = page;
        return page;
    });

    // The sub-pages of the host dialog.
    using Kind = TFormNeutral::Kind;
    TFormNeutral::SetFrameFactory(Kind::DhcpServer, [](QWidget* owner) { return new TFrameDhcpS(owner); });
    TFormNeutral::SetFrameFactory(Kind::PortForwarding, [](QWidget* owner) { return new TFramePortForW(owner); });
    TFormNeutral::SetFrameFactory(Kind::Vpn, [](QWidget* owner) { return new TFrameWegIPInt_Vpn(owner, 0); });
    TFormNeutral::SetFrameFactory(Kind::AlarmBox, [](QWidget* owner) { return new TFrameAlBox(owner); });
}
