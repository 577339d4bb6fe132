#pragma once

#include <cstdio>
#include <map>
#include <string>

// The "key=value" lines a shell command prints (an outside reader such as Python), by key.
inline std::map<std::string, std::string> KeyValueLinesOf(const std::string& command) {
    std::map<std::string, std::string> values;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return values;
    }
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        const auto equals = text.find('=');
        if (equals != std::string::npos) {
            values[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    ::pclose(pipe);
    return values;
}
