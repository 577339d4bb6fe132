#pragma once

#include "platform/instance/ServerInstance.h"

#include <string>

// The steps of the server's start that need no window.

// The arguments as one command line; an argument holding a blank and no double quote is quoted,
// so that a TAPI name given as one argument keeps its quotes.
std::string JoinCommandLine(int argc, char** argv);

// Changes to WINURDO_DIR, else to $XDG_DATA_HOME/winurdo (created). False when neither is usable.
bool EnterWorkingDirectory();

// Resets the options and reads them from the command line, then from "Urdo.ini" in the working
// directory; prepares the log file. False when the log path is too long (the program ends).
bool ReadServerOptions(const std::string& commandLine);

// The start line of the log.
void LogServerStart();
