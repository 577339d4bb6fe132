#include "server/CapiLine.h"

// Nothing to show until the ISDN line registers with a CAPI.
void CapiShowInfo() {}
