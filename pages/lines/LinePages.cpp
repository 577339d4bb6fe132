#include "pages/lines/LinePages.h"

#include "pages/lines/Framelinie.h"
#include "shell/Main.h"
#include "shell/PageHosting.h"

void RegisterLinePages() {
    RegisterConfigurationPage(
        PageKind::Linie, [](TMainForm& owner, const PageRequest& request) -> PageFrame* {
            auto* page =
                new TFrame_Linie(&owner, request.BoardNumber, request.BoardKind, request.VirtualLine);
            owner.LinesPage = page;
            return page;
        });
}
