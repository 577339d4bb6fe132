#include "pages/paths/PathPages.h"

#include "pages/paths/Frame_PPP.h"
#include "pages/paths/Framedhcpserv.h"
#include "pages/paths/Frameparaalarmbox.h"
#include "pages/paths/Frameportforwarding.h"
#include "pages/paths/Framewegipintvpn.h"
#include "shell/Form_neutral.h"
#include "shell/Main.h"
#include "shell/PageHosting.h"

void RegisterPathPages() {
    RegisterConfigurationPage(PageKind::PPP, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_PPP(&owner, 0);
        owner.PppPage = page;
        return page;
    });

    // The sub-pages of the host dialog.
    using Kind = TFormNeutral::Kind;
    TFormNeutral::SetFrameFactory(Kind::DhcpServer, [](QWidget* owner) { return new TFrameDhcpS(owner); });
    TFormNeutral::SetFrameFactory(Kind::PortForwarding, [](QWidget* owner) { return new TFramePortForW(owner); });
    TFormNeutral::SetFrameFactory(Kind::Vpn, [](QWidget* owner) { return new TFrameWegIPInt_Vpn(owner, 0); });
    TFormNeutral::SetFrameFactory(Kind::AlarmBox, [](QWidget* owner) { return new TFrameAlBox(owner); });
}
