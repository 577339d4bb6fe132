#include "pages/paths/PathPages.h"

#include "pages/paths/Frame_PPP.h"
#include "shell/Main.h"
#include "shell/PageHosting.h"

void RegisterPathPages() {
    RegisterConfigurationPage(PageKind::PPP, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_PPP(&owner, 0);
        owner.PppPage = page;
        return page;
    });
}
