#include "pages/system/SystemPages.h"

#include "pages/system/Frame_Ports.h"
#include "pages/system/Framefernzugang.h"
#include "pages/system/Framekunde.h"
#include "pages/system/Framepasswort.h"
#include "pages/system/Framesysmeldg.h"
#include "pages/system/Framesystem.h"
#include "shell/Main.h"
#include "shell/PageHosting.h"

void RegisterSystemPages() {
    RegisterConfigurationPage(PageKind::System,
                              [](TMainForm& owner, const PageRequest&) { return new TFrame_System(&owner); });
    RegisterConfigurationPage(
        PageKind::Ports, [](TMainForm& owner, const PageRequest& request) -> PageFrame* {
            auto* page = new TFrame_Ports(&owner, request.BoardKind, request.BoardNumber);
            owner.PortsPage = page;
            return page;
        });
    RegisterConfigurationPage(PageKind::Passwort, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return owner.PasswordPage = new TFrame_Passwort(owner.centralWidget());
    });
    RegisterConfigurationPage(PageKind::Kunde, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return owner.CustomerPage = new TFrame_Kunde(owner.centralWidget());
    });
    RegisterConfigurationPage(PageKind::SysMeldg, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return owner.SysMsgPage = new TFrame_SysMeldg(owner.centralWidget());
    });
    RegisterConfigurationPage(PageKind::Fernzugang, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return owner.RemoteAccessPage = new TFrame_Fernzugang(owner.centralWidget());
    });
}
