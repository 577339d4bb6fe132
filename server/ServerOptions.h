#pragma once

#include <atomic>
#include <cstdint>
#include <chrono>
#include <map>
#include <string>
#include <vector>

// The communication server's options: one set per process, filled from the command line and
// "Urdo.ini" before the window exists, read-only afterwards except the debug mask.

inline constexpr const char* ServerVersion = "3.29c";
inline constexpr const char* OptionsFileName = "Urdo.ini";
inline constexpr int MsnCount = 10;
inline constexpr int OwnNumberCount = 4; // slot 0 general, slots 1..3 for the classes 10..12
inline constexpr std::size_t MsnDigitsMax = 22;
inline constexpr std::size_t OwnNumberMax = 31;
inline constexpr std::size_t LogPathMax = 255;
inline constexpr std::size_t LogPathUsable = 240;
inline constexpr std::size_t LogExtensionMax = 31;
inline constexpr std::size_t TapiNameMax = 79;
inline constexpr std::size_t InitStringMax = 37;
inline constexpr std::size_t PreInitStringMax = 7;
inline constexpr std::size_t DialPrefixMax = 7;
inline constexpr std::size_t OptionsLineMax = 79;

struct MsnEntry {
    std::string Number;          // up to 22 digits; empty = unused
    std::uint8_t Class = 2;      // 2, or 10..12
    std::uint8_t TypeLetter = 0; // 0 or 'A'..'Z'; 'T' marks terminal calls
};

enum DialPrefixIndex { DigAmt, DigNat, DigInt, AnaAmt, AnaNat, AnaInt, DialPrefixCount };

struct ServerOptions {
    MsnEntry Msn[MsnCount];
    std::string OwnNumber[OwnNumberCount];
    std::string LogPath;
    std::string LogExtension = "log";
    std::string LogFileName;
    std::int32_t Timeout = 90;
    // Read by every thread without a lock, written by the window thread only.
    std::atomic<std::uint16_t> DebugMask{0};
    bool DeviceListener = false;
    bool NumberType = false;
    std::int16_t ModemComPort = -1;
    std::string TapiLineName;
    bool ModemDsr = false;
    std::string ModemInitString;    // with CR LF appended
    std::string ModemPreInitString; // with CR LF appended
    std::string DialPrefix[DialPrefixCount];
    // "/tty<n>=<path>": the device that serves "COM<n>" in place of the system's tty device.
    std::map<int, std::string> TtyPath;
    std::atomic<bool> StopFlag{false};
    // Where the control, terminal and call terminal ports listen ("/bind="), and the clients they
    // take ("/allow="; empty: every client). Another address than 127.0.0.1 needs the list.
    std::uint32_t BindAddress = 0x7F000001;
    std::vector<std::uint32_t> AllowedClients;
    // Listening ports; 0 takes a free one (tests).
    std::uint16_t ConfiguratorPort = 4712;
    std::uint16_t TerminalPort = 4711;
    std::uint16_t DevicePort = 7023;
    // Waits of the server; tests shorten them.
    std::chrono::milliseconds CallTerminalWait{15000};
    std::chrono::milliseconds ShutdownPause{1500};
    std::chrono::milliseconds HangUpPause{500};
    std::chrono::milliseconds ShutdownLimit{10000};
    // B1 configuration of CAPI modem calls: a struct of length 2 holding the 16-bit value 2.
    std::uint8_t ModemB1Configuration[3] = {2, 2, 0};
};

extern ServerOptions gServerOptions;

void ResetServerOptions(ServerOptions& options);

// Parses one command line or one options-file line into `options`; true when "/ModemDSR" was seen.
bool ParseOptions(const std::string& text, ServerOptions& options);

// Parses the rest of a "/m" option; the number of characters used, or -1 when it is invalid.
int ParseMsnOption(const char* text, ServerOptions& options);

// Reads the options file line by line (at most 79 characters each); a missing file is no error.
// True when one of its lines had "/ModemDSR".
bool ReadOptionsFile(const std::string& path, ServerOptions& options);

// "Yes" or "No" for the number-type flag.
const char* NumberTypeText(const ServerOptions& options);

// The main window's title; its first 8 characters "QOR URDO" identify a running server.
std::string BuildWindowTitle(const ServerOptions& options);

// Logs the version, the MSN entries and the main settings ("Über Urdo").
void LogServerInfo(const ServerOptions& options);
