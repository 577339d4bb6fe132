#include "pages/paths/PathPages.h"

#include "pages/paths/Frame_PPP.h"
#include "pages/paths/Frameweggsm.h"
#include "pages/paths/Framewegumts.h"
#include "pages/paths/Frame_WegISDN.h"
#include "pages/paths/Frame_WegPSTN.h"
#include "pages/paths/Frame_WegX31.h"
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
    RegisterConfigurationPage(PageKind::WegX31, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrame_WegX31(&owner);
        owner.X31Page = page;
        return page;
    });
}
