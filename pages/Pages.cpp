#include "pages/Pages.h"

#include "pages/lines/LinePages.h"
#include "pages/paths/PathPages.h"
#include "pages/system/SystemPages.h"

void RegisterConfigurationPages() {
    RegisterSystemPages();
    RegisterPathPages();
    RegisterLinePages();
}
