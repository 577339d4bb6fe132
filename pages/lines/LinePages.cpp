/*
 * Connects the page classes of this folder to the shell by handing it factories and small
 * callbacks. It has to run before the shell opens one of these pages or uses one of the hooks.
 */
#include "pages/lines/LinePages.h"

#include "pages/lines/FrameEinzelMelder.h"
#include "pages/lines/Framelinie.h"
#include "pages/lines/Framezaj_messung.h"
#include "shell/Form_neutral.h"
#include "shell/PageHost.h"
#include "shell/PageHosting.h"

void RegisterLinePages() {
    RegisterConfigurationPage(PageKind::Linie, [](PageHost& owner, const PageRequest& request) -> PageFrame* {
        auto* page =
            new TFrame_Linie(owner.HostWindow(), request.BoardNumber, request.BoardKind, request.VirtualLine);
        // The host keeps the pointer because other code, such as the measurement page, reaches the
        // lines page through it.
        owner.LinesPage = page;
        return page;
    });
    RegisterConfigurationPage(PageKind::EinzelMelder, [](PageHost& owner, const PageRequest&) -> PageFrame* {
        auto* page = new TFrameEinzelMelder(owner.HostWindow());
        owner.SingleDetectorPage = page;
        return page;
    });
    TFormNeutral::SetFrameFactory(TFormNeutral::Kind::ZajMeasurement,
                                  [](QWidget* owner) { return new TFrameZAJ_Messung(owner); });
    // These hooks carry measurement replies and states to the lines page: the reply goes to
    // ShowZajMeasurement, and the state set here is the one the measurement page's timer polls.
    PageHost::PassZajMeasurement = [](TFrame_Linie& page, std::span<const std::uint8_t> reply) {
        page.ShowZajMeasurement(reply);
    };
    PageHost::LinesPageBoardSlot = [](const TFrame_Linie& page) { return page.BoardSlot; };
    PageHost::SetLinesPageMeasureState = [](TFrame_Linie& page, int state) { page.MeasureState = state; };
}
