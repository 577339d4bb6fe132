#pragma once

#include <atomic>
#include <cstdint>

// The log hook of the server's link layer, beside the server log (`ServerLog`): the 16-bit debug mask and a sink for finished lines. One record serves
// every connection of the server. The debug mask is read by every thread without a lock and
// written only by the window thread, hence atomic.
struct LinkLog {
    std::atomic<std::uint16_t> DebugMask{0};
    // Receives each formatted line (UTF-8, with the line end the format gives); may be null.
    void (*Sink)(void* context, const char* line) = nullptr;
    void* Context = nullptr;
};

// Debug mask bits.
inline constexpr std::uint16_t DEBUG_TRANSFER = 0x0001;  // "Transfer (1)"
inline constexpr std::uint16_t DEBUG_L2 = 0x0002;        // "L2 Sicherung (2)"
inline constexpr std::uint16_t DEBUG_L2_ERROR = 0x0004;  // "L2 Fehler (4)"
inline constexpr std::uint16_t DEBUG_L3 = 0x0008;        // "L3 Komandos (8)"
inline constexpr std::uint16_t DEBUG_L4 = 0x0010;        // "L4_Ablauf (10)"
inline constexpr std::uint16_t DEBUG_DEVICE = 0x0020;    // "Gerät (20)"
inline constexpr std::uint16_t DEBUG_CAPI = 0x0040;      // "Capi (40)"
inline constexpr std::uint16_t DEBUG_CONFIG = 0x0100;    // "Konfigurator (100)"
inline constexpr std::uint16_t DEBUG_MODEM = 0x0200;     // "Modem (200)"
inline constexpr std::uint16_t DEBUG_TERMINAL = 0x0400;  // "Terminal (400)"
inline constexpr std::uint16_t DEBUG_TERM_FULL = 0x0800; // "TerminalVoll (800)"
inline constexpr std::uint16_t DEBUG_TIME = 0x1000;      // "Uhrzeit(1000)"

// True when the log exists, has a sink and any of the bits is set in its mask.
bool LinkLogOn(const LinkLog* log, std::uint16_t bits);

// Formats and hands one line to the sink when LinkLogOn(log, bits); lines longer than 1,023
// bytes are cut.
void LinkLogPrintf(const LinkLog* log, std::uint16_t bits, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
