#include "server/TapiLine.h"

// No TAPI line is started yet, so there is nothing to release.
void TapiShutdown() {}
