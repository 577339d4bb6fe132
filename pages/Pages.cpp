/*
 * Calls the registration function of each pages folder in turn, and the option refreshes after the
 * page registrations.
 */
#include "pages/Pages.h"

#include "pages/OptionRefresh.h"
#include "pages/lines/LinePages.h"
#include "pages/paths/PathPages.h"
#include "pages/system/SystemPages.h"
#include "pages/targets/TargetPages.h"

void RegisterConfigurationPages() {
    RegisterSystemPages();
    RegisterPathPages();
    RegisterTargetPages();
    RegisterLinePages();
    RegisterOptionRefreshes();
}
