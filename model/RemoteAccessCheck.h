#pragma once

#include "model/ConfigImage.h"

#include <string>

// The consistency check of the four remote-access tables, over all entries whatever the configuration
// type (the analogue table takes part in the call-back count only). Returns the key of the first error's
// message of section Allg, or an empty text. With no call-back set anywhere, the call-back words of the
// routine calls of every channel are cleared.
std::string CheckRemoteAccessTables(ConfigImage& image);
