#include "pages/system/SystemPages.h"

#include "shell/PageHosting.h"

void RegisterSystemPages() {}
