#pragma once

#include "model/ConfigImage.h"

#include <string>

// The image data the extended options reset or look at when an option is switched.
namespace ExtendedOptions {

// A line that sends NSL messages, has an SMS text or an announcement, or (`nslOnly`) only the first; a
// port with a function, a description or one of its NSL, DTMF and helpdesk flags.
bool LinesOrPortsInUse(const ConfigImage& image, bool nslOnly);
bool BoardFitted(const ConfigImage& image, int boardType);
bool AnyMultilockBoard(const ConfigImage& image);

// Line functions outside 0, 1, 2, 3 and 11.
bool AnySpecialLineFunction(const ConfigImage& image);
bool AnyExtendedLineFunction(const ConfigImage& image);
void ClearExtendedLineFunctions(ConfigImage& image);

// Each line's number is its own index again.
void ResetLineNumbers(ConfigImage& image);
// The line numbers of the NSL system-message rows that carry one and of the NSL routine calls.
void ClearSystemLineNumbers(ConfigImage& image);
void ClearLineDelays(ConfigImage& image);
void ClearVirtualLines(ConfigImage& image);
// Lines and ports without areas: area 0 for lines, the flag of area 0 alone for ports.
void ClearAreas(ConfigImage& image);
void ClearRoutineLeadTimes(ConfigImage& image);
void ClearAlarmSimulation(ConfigImage& image);
// NSL target entries 7 and 8 cleared everywhere; switched on, every NSL record sends to all its targets.
void ApplyPrimaryAlternative(ConfigImage& image, bool on);

// The lines of function 10, each as its number and ";".
std::string MaintenanceLineList(const ConfigImage& image);
// The host names among the NSL targets' call numbers on the path word (2: any path), each as
// target "." number " ;".
std::string HostNameList(const ConfigImage& image, int pathWord);

} // namespace ExtendedOptions
