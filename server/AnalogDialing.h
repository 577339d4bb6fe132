#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The dial prefix of a modem or TAPI dial text, chosen by its first character with the analogue
// prefixes "/AnaAmt=", "/AnaNat=", "/AnaInt="; the letter is dropped.
struct AnalogNumber {
    std::string Prefix;
    std::string Number;
    int PrefixKind = 0; // 0 none, 1 AnaAmt, 2 AnaNat, 3 AnaInt
};

// An empty national or international prefix becomes "0" or "00" with a log line naming the call.
AnalogNumber SplitAnalogNumber(int connectionId, const std::string& dialText);

// The bytes as the modem traces show them (" %c" for 33..126 except '$', else " $%x"), cut into
// pieces of about `width` characters.
std::vector<std::string> ModemTraceLines(const std::uint8_t* data, int length, std::size_t width);

// The device path of "COM<n>": the "/tty<n>=" option, else the system's tty device of that number.
std::string ComPortPath(int portNumber);
// The same for a dial path "\\.\COM<n>"; empty when it names no COM port.
std::string ComPortPathOf(const std::string& dialPath);
