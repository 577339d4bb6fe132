/*
 * Registers a factory for each of six page kinds, so that a page is built when its kind is
 * requested. Each factory gets the PageHost and the request, and creates the page under the host
 * window or, for the last four, under the page area. Except for the system page, the new pointer
 * is also kept in the host.
 */
#include "pages/system/SystemPages.h"

#include "pages/system/Frame_Ports.h"
#include "pages/system/Framefernzugang.h"
#include "pages/system/Framekunde.h"
#include "pages/system/Framepasswort.h"
#include "pages/system/Framesysmeldg.h"
#include "pages/system/Framesystem.h"
#include "shell/PageHost.h"
#include "shell/PageHosting.h"

void RegisterSystemPages() {
    RegisterConfigurationPage(PageKind::System, [](PageHost& owner, const PageRequest&) {
        return new TFrame_System(owner.HostWindow());
    });
    RegisterConfigurationPage(PageKind::Ports, [](PageHost& owner, const PageRequest& request) -> PageFrame* {
        // This page depends on the request: its board kind and number tell which board it stands
        // for.
        auto* page = new TFrame_Ports(owner.HostWindow(), request.BoardKind, request.BoardNumber);
        owner.PortsPage = page;
        return page;
    });
    RegisterConfigurationPage(PageKind::Passwort, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        return owner.PasswordPage = new TFrame_Passwort(owner.PageArea());
    });
    RegisterConfigurationPage(PageKind::Kunde, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        return owner.CustomerPage = new TFrame_Kunde(owner.PageArea());
    });
    RegisterConfigurationPage(PageKind::SysMeldg, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        return owner.SysMsgPage = new TFrame_SysMeldg(owner.PageArea());
    });
    RegisterConfigurationPage(PageKind::Fernzugang, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        return owner.RemoteAccessPage = new TFrame_Fernzugang(owner.PageArea());
    });
}
