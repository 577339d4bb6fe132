#include "pages/paths/PathPages.h"

#include "pages/paths/Frame_PPP.h"
#include "pages/paths/Frameweggsm.h"
#include "pages/paths/Framewegumts.h"
#include "shell/Main.h"
#include "shell/PageHosting.h"

void RegisterPathPages() {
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
}
