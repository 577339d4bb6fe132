#include "../shell/Main.h"
