#pragma once

#include "server/DeviceConnection.h"

#include <string>

// One step of a call's session: 0 go on, -1 the call is over, 1 the dial was given up.
// For now only the line checks: the session frames come with the engine.
int RunSession(DeviceConnection& record, bool broadcast, const std::string& number);
