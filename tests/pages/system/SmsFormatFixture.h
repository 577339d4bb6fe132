#pragma once

#include "tests/support/CommandOutput.h"
#include "tests/support/PageHarness.h"

#include <filesystem>
#include <map>
#include <string>

// The sections of the SMS format file in the order of the event types, GMA_SMS last.
inline const char* const SmsSections[11] = {"LINIE",   "LINIE_SABO", "SPGSTS",   "WAYSTS",
                                            "ROUTINE", "RESET",      "SYSTEM",   "REVISION",
                                            "USR_TSTMSG", "SABOTAGE", "GMA_SMS"};

// A section with formats 1..count: Fmt<n> "<section>-F<n>", Bsp<n> "<section> B<n>\nZeile 2".
inline std::string FormatSection(const std::string& name, int count, const std::string& extra = "") {
    std::string text = "[" + name + "]\r\n" + extra;
    for (int n = 1; n <= count; ++n) {
        const std::string number = std::to_string(n);
        text += "Fmt" + number + "=" + name + "-F" + number + "\r\n";
        text += "Bsp" + number + "=" + name + " B" + number + "\\nZeile 2\r\n";
    }
    return text;
}

inline std::string FormatName(int section, int n) {
    return std::string(SmsSections[section]) + "-F" + std::to_string(n);
}

inline std::string ExampleName(int section, int n) {
    return std::string(SmsSections[section]) + " B" + std::to_string(n) + "\\nZeile 2";
}

// The DEFAULT entry of every section as Python's configparser reads the file ("-" when missing).
inline std::map<std::string, std::string> DefaultsReadByPython(const std::filesystem::path& file) {
    return KeyValueLinesOf("python3 -c \"import configparser,sys\n"
                           "c=configparser.RawConfigParser(strict=False)\n"
                           "c.read(sys.argv[1],encoding='cp1252')\n"
                           "[print(s+'='+c.get(s,'default',fallback='-')) for s in c.sections()]\" '" +
                           file.string() + "'");
}
