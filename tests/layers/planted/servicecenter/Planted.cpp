	#include "shell/Main.h"
