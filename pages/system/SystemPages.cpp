#include "pages/system/SystemPages.h"

#include "pages/system/Framekunde.h"
#include "pages/system/Framepasswort.h"
#include "shell/Main.h"
#include "shell/PageHosting.h"

void RegisterSystemPages() {
    RegisterConfigurationPage(PageKind::Passwort, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return owner.PasswordPage = new TFrame_Passwort(owner.centralWidget());
    });
    RegisterConfigurationPage(PageKind::Kunde, [](TMainForm& owner, const PageRequest&) -> PageFrame* {
        return owner.CustomerPage = new TFrame_Kunde(owner.centralWidget());
    });
}
