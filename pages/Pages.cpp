#include "pages/Pages.h"

#include "pages/system/SystemPages.h"

void RegisterConfigurationPages() {
    RegisterSystemPages();
}
