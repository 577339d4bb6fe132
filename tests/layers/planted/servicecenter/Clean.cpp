// Not an include of shell/Main.h.
#include "shell/MainSettings.h"
#include "shell/Main.hpp"
