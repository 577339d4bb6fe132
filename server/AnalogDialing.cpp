/*
 * Prepares dial texts, trace lines and port paths for modem connections. The functions keep no
 * state of their own; prefixes and configured port paths come from gServerOptions. ComPortPathOf
 * only parses the port number and leaves the choice of path to ComPortPath.
 */
#include "server/AnalogDialing.h"

#include "common/SerialPortNames.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"

#include <cstdio>
#include <cstdlib>

// An empty text takes the default branch and gives an empty number with kind 0. "N123" gives kind
// 2, the national prefix and the number "123".
AnalogNumber SplitAnalogNumber(int connectionId, const std::string& dialText) {
    AnalogNumber result;
    const char first = dialText.empty() ? '\0' : dialText[0];
    switch (first) {
    case '+':
    case 'I':
    case 'i':
        result.PrefixKind = 3;
        result.Prefix = gServerOptions.DialPrefix[AnaInt];
        if (result.Prefix.empty()) {
            ServerLog("%d: internat. Aussch.ziffern fehlen, \"00\" angenommen\n", connectionId);
            result.Prefix = "00";
        }
        break;
    case 'N':
    case 'n':
        result.PrefixKind = 2;
        result.Prefix = gServerOptions.DialPrefix[AnaNat];
        if (result.Prefix.empty()) {
            ServerLog("%d: nat. Aussch.ziffern fehlen, \"0\" angenommen\n", connectionId);
            result.Prefix = "0";
        }
        break;
    case 'S':
    case 's':
        // An empty prefix is kept here, with no substitute and no log line.
        result.PrefixKind = 1;
        result.Prefix = gServerOptions.DialPrefix[AnaAmt];
        break;
    default:
        result.Number = dialText;
        return result;
    }
    result.Number = dialText.substr(1);
    return result;
}

std::vector<std::string> ModemTraceLines(const std::uint8_t* data, int length, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    for (int i = 0; i < length; ++i) {
        char part[8];
        const std::uint8_t byte = data[i];
        // '$' is itself written as " $24", so it cannot be mistaken for the start of a hex value;
        // 0x0D becomes " $d".
        std::snprintf(part, sizeof part, byte >= 33 && byte <= 126 && byte != '$' ? " %c" : " $%x", byte);
        line += part;
        // The cut comes after a whole byte, so a piece can exceed the width by up to three
        // characters.
        if (line.size() >= width && i + 1 < length) {
            lines.push_back(line);
            line.clear();
        }
    }
    // Zero bytes still give one empty line.
    if (!line.empty() || lines.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::string ComPortPath(int portNumber) {
    const auto configured = gServerOptions.TtyPath.find(portNumber);
    if (configured != gServerOptions.TtyPath.end()) {
        return configured->second;
    }
    return ComPortDevice("COM" + std::to_string(portNumber));
}

std::string ComPortPathOf(const std::string& dialPath) {
    const std::string lead = "\\\\.\\COM";
    // A bare "COM3" or a lead without a number is refused.
    if (dialPath.rfind(lead, 0) != 0 || dialPath.size() == lead.size()) {
        return {};
    }
    char* end = nullptr;
    const long number = std::strtol(dialPath.c_str() + lead.size(), &end, 10);
    // Text after the number makes the result empty.
    return *end == '\0' ? ComPortPath(static_cast<int>(number)) : std::string();
}
