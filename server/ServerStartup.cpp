/*
 * Prepares the process before any window exists: arguments are joined to one line, the working
 * directory is entered, then the options are read. The directory has to be entered first, because
 * the options file is opened by its bare name.
 */
#include "server/ServerStartup.h"

#include "common/ProgramDirectory.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"

#include <ctime>
#include <unistd.h>

std::string JoinCommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // TAPI "My Line" as one argument already holds quotes and stays untouched; a plain My Line
        // gets them.
        const bool quote = argument.find(' ') != std::string::npos && argument.find('"') == std::string::npos;
        line += (i > 1 ? " " : "") + (quote ? '"' + argument + '"' : argument);
    }
    return line;
}

bool EnterWorkingDirectory() {
    const std::filesystem::path directory = ResolveProgramDirectory("WINURDO_DIR", "winurdo");
    return !directory.empty() && ::chdir(directory.c_str()) == 0;
}

bool ReadServerOptions(const std::string& commandLine) {
    ResetServerOptions(gServerOptions);
    ParseOptions(commandLine, gServerOptions);
    ReadOptionsFile(OptionsFileName, gServerOptions);
    return PrepareLogFile();
}

void LogServerStart() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    ServerLog("\n\nQOR-URDO Version %s start %2d.%02d.%4d %d:%02d\r\n", ServerVersion, local.tm_mday,
              local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min);
}
