#include "pages/system/SystemPages.h"

#include "pages/system/Framesystem.h"
#include "shell/Main.h"
#include "shell/PageHosting.h"

void RegisterSystemPages() {
    RegisterConfigurationPage(PageKind::System,
                              [](TMainForm& owner, const PageRequest&) { return new TFrame_System(&owner); });
}
