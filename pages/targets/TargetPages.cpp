#include "pages/targets/TargetPages.h"

#include "pages/targets/Framestoerruf_kwod.h"
#include "pages/targets/Frameroutine.h"
#include "pages/targets/Framevxr.h"
#include "pages/targets/Frameziele.h"
#include "shell/Main.h"
#include "shell/PageHosting.h"

void RegisterTargetPages() {
    RegisterConfigurationPage(PageKind::Ziele, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return owner.TargetsPage = new TFrame_Ziele(owner.centralWidget());
    });
    RegisterConfigurationPage(PageKind::Routine, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return owner.RoutinePage = new TFrame_Routine(owner.centralWidget());
    });
    RegisterConfigurationPage(PageKind::StoerrufKWOD, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return owner.FaultCallPage = new TFrameStroerrufKWOD(owner.centralWidget());
    });
    RegisterConfigurationPage(PageKind::VXR, [](TMainForm& owner, const PageRequest& request) -> PageFrame* {
        return owner.VxrPage = new TFrame_VXR(owner.centralWidget(), request.Mode);
    });
}
