#pragma once

#  include <shell/Main.h>
