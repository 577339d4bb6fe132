/*
 * Connects the path pages to the program's page hosting by registering one factory per page kind,
 * one hook for the provider lists and the factories for the sub-pages of the host dialog.
 * Registering builds no page: each lambda creates its page only when it is called, with the window
 * it is given then as owner. The lambdas capture nothing, so they depend on no state of this
 * function after it returns.
 */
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
#include "shell/PageHost.h"
#include "shell/PageHosting.h"

void RegisterPathPages() {
    // The request goes to one page only. The GSM page is asked first, the UMTS page just when
    // there is no GSM page, and with neither the call does nothing.
    PageHost::ShowProviderList = [](PageHost& owner) {
        if (owner.GsmPage) {
            owner.GsmPage->ShowProviderList();
        } else if (owner.UmtsPage) {
            owner.UmtsPage->ShowProviderList();
        }
    };
    RegisterConfigurationPage(PageKind::PPP, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_PPP(owner.HostWindow(), 0);
        // The host also gets the pointer in a field of its own, because the returned PageFrame
        // pointer no longer tells the concrete page type. The ISDN, PSTN and X31 factories do the
        // same.
        owner.PppPage = page;
        return page;
    });
    RegisterConfigurationPage(PageKind::WegGSM, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        return new TFrame_WegGSM(owner.HostWindow());
    });
    RegisterConfigurationPage(PageKind::WegUMTS, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        return new TFrame_WegUMTS(owner.HostWindow());
    });
    RegisterConfigurationPage(PageKind::WegISDN, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_WegISDN(owner.HostWindow());
        owner.IsdnPage = page;
        return page;
    });
    RegisterConfigurationPage(PageKind::WegPSTN, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_WegPSTN(owner.HostWindow());
        owner.PstnPage = page;
        return page;
    });
    RegisterConfigurationPage(PageKind::WegIP, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        return new TFrame_WegIP(owner.HostWindow());
    });
    RegisterConfigurationPage(PageKind::WegX31, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_WegX31(owner.HostWindow());
        owner.X31Page = page;
        return page;
    });

    // The sub-pages of the host dialog.
    using Kind = TFormNeutral::Kind;
    // These factories receive just the owner widget and no PageHost, so a sub-page is handed back
    // without being recorded in the host.
    TFormNeutral::SetFrameFactory(Kind::DhcpServer, [](QWidget* owner) { return new TFrameDhcpS(owner); });
    TFormNeutral::SetFrameFactory(Kind::PortForwarding, [](QWidget* owner) { return new TFramePortForW(owner); });
    TFormNeutral::SetFrameFactory(Kind::Vpn, [](QWidget* owner) { return new TFrameWegIPInt_Vpn(owner, 0); });
    TFormNeutral::SetFrameFactory(Kind::AlarmBox, [](QWidget* owner) { return new TFrameAlBox(owner); });
}
