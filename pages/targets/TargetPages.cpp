/*
 * Ties four page kinds to lambdas that create their frames in the host's page area. Each lambda
 * also stores the new frame in the host's own member before returning it, so both refer to the
 * same object.
 */
#include "pages/targets/TargetPages.h"

#include "pages/targets/Framestoerruf_kwod.h"
#include "pages/targets/Frameroutine.h"
#include "pages/targets/Framevxr.h"
#include "pages/targets/Frameziele.h"
#include "shell/PageHost.h"
#include "shell/PageHosting.h"

void RegisterTargetPages() {
    RegisterConfigurationPage(PageKind::Ziele, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        return owner.TargetsPage = new TFrame_Ziele(owner.PageArea());
    });
    RegisterConfigurationPage(PageKind::Routine, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        return owner.RoutinePage = new TFrame_Routine(owner.PageArea());
    });
    RegisterConfigurationPage(PageKind::StoerrufKWOD, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        return owner.FaultCallPage = new TFrameStroerrufKWOD(owner.PageArea());
    });
    // The one page here that uses the request: its Mode goes into the constructor.
    RegisterConfigurationPage(PageKind::VXR, [](PageHost& owner, const PageRequest& request) -> PageFrame* {
        return owner.VxrPage = new TFrame_VXR(owner.PageArea(), request.Mode);
    });
}
