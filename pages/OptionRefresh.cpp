/*
 * Connects pages to changes of the program options: one refresh handler is registered per page
 * kind, and it updates the page if the host has one. Most pages react to the OK step alone and go
 * through Register. The lines page reacts to all four steps handled here and has its own function.
 * Handlers look the page up through the host when they run, so registration needs no existing
 * page.
 */
#include "pages/OptionRefresh.h"

#include "pages/lines/FrameEinzelMelder.h"
#include "pages/lines/Framelinie.h"
#include "pages/paths/Frame_WegX31.h"
#include "pages/system/Frame_Ports.h"
#include "pages/system/Framefernzugang.h"
#include "pages/system/Framepasswort.h"
#include "pages/system/Framesysmeldg.h"
#include "pages/system/Framesystem.h"
#include "pages/targets/Frameroutine.h"
#include "pages/targets/Framestoerruf_kwod.h"
#include "pages/targets/Framevxr.h"
#include "pages/targets/Frameziele.h"
#include "shell/Formerwcfg.h"
#include "shell/PageHost.h"
#include "widgets/ComboBox.h"

#include <utility>

namespace {

// The first two steps touch single columns of the rows, while Cancel and OK work on the layout and
// the page data.
void RefreshLines(TFrame_Linie& page, const PageHost& form, const OptionRefresh& refresh) {
    switch (refresh.Step) {
    case OptionRefreshStep::LineNumbers:
        for (int r = 0; r < TFrame_Linie::Rows; ++r) {
            // Rows are a window on the line table starting at FirstLine; near its end some rows
            // have no line behind them and must not index it.
            if (const int line = page.FirstLine + r; line < static_cast<int>(LineCount)) {
                // The stored address serves directly as the list index, with no offset; the value
                // comes from the working image, not from the row.
                page.Row[r].CBoxVritLi->SetItemIndex(form.WorkingImage.LineTable[line].Address);
            }
        }
        return;
    case OptionRefreshStep::Areas:
        for (TFrame_Linie::LineRow& row : page.Row) {
            // Puts the area choice of the visible rows back to the first list item; the image is
            // not written here.
            row.CBoxBereich->SetItemIndex(0);
        }
        return;
    // Rebuilds without looking at the change flags of the refresh, unlike the OK step.
    case OptionRefreshStep::Cancel:
        page.LayoutColumns();
        page.FillLineFunctionList();
        page.TransferData(0);
        // Passes the page's current tab state back in, so the tab is set up again without changing
        // which view is shown.
        page.ShowSecurityTab(page.SecurityTabShown);
        return;
    case OptionRefreshStep::Ok:
        page.LayoutColumns();
        page.UpdateRowOptionControl();
        // The flags limit the work to what changed. Layout and row controls are redone in any
        // case, as is the security tab at the end.
        if (refresh.LineFunctionsChanged) {
            page.FillLineFunctionList();
        }
        if (refresh.LineNumbersChanged) {
            page.UpdateLineNumberColumn();
        }
        if (refresh.ReloadPages) {
            page.TransferData(0);
        }
        page.ShowSecurityTab(page.SecurityTabShown);
        return;
    }
}

// The OK refresh of a page kind other than the lines page.
template <typename Page> using OkRefresh = void (*)(Page& page, const OptionRefresh& refresh);

// Callers name Page explicitly: a lambda converts to the OkRefresh function pointer, but Page
// could not be deduced from it. That conversion also means the lambdas passed in cannot capture
// anything.
template <typename Page> void Register(PageKind kind, Page* PageHost::*pointer, OkRefresh<Page> refresh) {
    // Pointer and function are captured by value because the handler outlives this call; capturing
    // references to the parameters would leave them dangling.
    RegisterOptionRefresh(kind, [pointer, refresh](PageHost& form, const OptionRefresh& step) {
        // A page that does not exist is skipped, as is any step other than OK.
        if (Page* page = form.*pointer; page != nullptr && step.Step == OptionRefreshStep::Ok) {
            refresh(*page, step);
        }
    });
}

} // namespace

// A new page kind that depends on options needs its own entry here. Use Register if OK is the only
// step of interest, otherwise RegisterOptionRefresh with its own null test.
void RegisterOptionRefreshes() {
    Register<TFrame_Passwort>(
        PageKind::Passwort, &PageHost::PasswordPage,
        [](TFrame_Passwort& page, const OptionRefresh&) { page.UpdateMaintenanceRight(); });
    Register<TFrame_System>(PageKind::System, &PageHost::SystemPage,
                            [](TFrame_System& page, const OptionRefresh&) { page.UpdateOptionControls(); });
    Register<TFrameEinzelMelder>(PageKind::EinzelMelder, &PageHost::SingleDetectorPage,
                                 [](TFrameEinzelMelder& page, const OptionRefresh& refresh) {
                                     page.UpdateNakColumn();
                                     // The column is updated on each OK, the page data only when
                                     // the refresh asks for a reload.
                                     if (refresh.ReloadPages) {
                                         page.TransferData(0);
                                     }
                                 });
    Register<TFrame_Routine>(PageKind::Routine, &PageHost::RoutinePage,
                             [](TFrame_Routine& page, const OptionRefresh&) {
                                 // Unlike the single detector and ports pages, this one transfers
                                 // its data on each OK, whatever ReloadPages says.
                                 page.ApplyPathFaultOption();
                                 page.TransferData(0);
                             });
    Register<TFrame_SysMeldg>(PageKind::SysMeldg, &PageHost::SysMsgPage,
                              [](TFrame_SysMeldg& page, const OptionRefresh&) { page.TransferData(0); });
    // Registered directly because Register would drop the line-number, area and cancel steps. The
    // host is passed on too, since the line-number step reads its working image.
    RegisterOptionRefresh(PageKind::Linie, [](PageHost& form, const OptionRefresh& refresh) {
        if (form.LinesPage != nullptr) {
            RefreshLines(*form.LinesPage, form, refresh);
        }
    });
    Register<TFrame_Fernzugang>(PageKind::Fernzugang, &PageHost::RemoteAccessPage,
                                [](TFrame_Fernzugang& page, const OptionRefresh&) {
                                    // Runs the page's own change handler as if the selection had
                                    // changed, then refreshes the remote targets.
                                    page.CBoxFernZugangChange();
                                    page.RefreshRemoteTargets();
                                });
    Register<TFrame_Ziele>(PageKind::Ziele, &PageHost::TargetsPage,
                           [](TFrame_Ziele& page, const OptionRefresh&) { page.UpdateAckColumn(); });
    Register<TFrame_WegX31>(PageKind::WegX31, &PageHost::X31Page,
                            [](TFrame_WegX31& page, const OptionRefresh&) { page.ApplyX31Option(); });
    Register<TFrame_Ports>(PageKind::Ports, &PageHost::PortsPage,
                           [](TFrame_Ports& page, const OptionRefresh& refresh) {
                               // The feature options are applied before the optional reload, so
                               // the transfer runs on a page already adapted to them.
                               page.ApplyFeatureOptions();
                               if (refresh.ReloadPages) {
                                   page.TransferData(0);
                               }
                           });
    Register<TFrameStroerrufKWOD>(
        PageKind::StoerrufKWOD, &PageHost::FaultCallPage,
        [](TFrameStroerrufKWOD& page, const OptionRefresh&) { page.RefreshRecords(); });
    Register<TFrame_VXR>(PageKind::VXR, &PageHost::VxrPage,
                         [](TFrame_VXR& page, const OptionRefresh&) { page.RevalidateRows(); });
}
