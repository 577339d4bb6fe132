#pragma once

// Ends the TAPI line's message thread and releases TAPI when it was started.
void TapiShutdown();
