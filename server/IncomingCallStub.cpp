#include "server/CapiIncomingCall.h"

// Until the session engine takes incoming calls: the record is let go at once.
void IncomingCallSession(IncomingCallStart* start) {
    start->Started->release();
}

void IncomingTerminalCall(IncomingCallStart* start) {
    start->Started->release();
}
