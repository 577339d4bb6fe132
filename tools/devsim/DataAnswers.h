#pragma once

#include "tools/devsim/SimulatedDevice.h"

// Direct mode: the configuration program's data functions '2' 'D' over the device's DirectStore.
namespace devsim {

void AnswerDataFunction(SimulatedDevice& device, const ReceivedFrame& frame);

} // namespace devsim
