#include "pages/system/SystemPages.h"

#include "pages/system/Frame_Ports.h"
#include "shell/Main.h"
#include "shell/PageHosting.h"

void RegisterSystemPages() {
    RegisterConfigurationPage(
        PageKind::Ports, [](TMainForm& owner, const PageRequest& request) -> PageFrame* {
            auto* page = new TFrame_Ports(&owner, request.BoardKind, request.BoardNumber);
            owner.PortsPage = page;
            return page;
        });
}
