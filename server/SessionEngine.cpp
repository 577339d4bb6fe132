#include "server/SessionEngine.h"

int RunSession(DeviceConnection& record, bool, const std::string&) {
    if (record.GetConnectionId() == -1) {
        if (record.GetWasConnected()) {
            return -1;
        }
        return record.GetCommandText() != "ATDT" ? 1 : 0;
    }
    return 0;
}
