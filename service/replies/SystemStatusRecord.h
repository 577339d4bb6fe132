#pragma once

#include "service/replies/ReplyBytes.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ServiceReplies {

// One transmission path of HD_STATUS_SYSTEM: its path byte (9 or 11) and connection byte (10 or 12).
struct PathStatus {
    std::uint8_t Kind = 0;         // bits 0-3: 0 none, 1 ISDN, 2 X.31, 3 GSM, 4 IP, 5 PSTN, 6 GPRS, 7 UMTS
    std::uint8_t State = 0;        // bits 4-5
    bool Qualifier = false;        // bit 6
    bool SimulationActive = false; // bit 7
    std::uint8_t CountB = 0;       // connection byte bits 0-2
    std::uint8_t CountA = 0;       // connection byte bits 3-5
    bool ConnectionFault = false;  // connection byte bit 7
    bool operator==(const PathStatus&) const = default;
};

// The GSM or UMTS radio of HD_STATUS_SYSTEM.
struct RadioStatus {
    std::uint8_t Level = 0;        // signal level 0-100
    std::uint8_t SignalCode = 0;   // 0 and 255 unknown, else 2v - 113 dBm
    std::uint8_t Registration = 0; // network registration status
    std::string Provider;          // Windows-1252 bytes
    bool MeasurementRunning = false;
    bool operator==(const RadioStatus&) const = default;
};

// The versions of one board slot.
struct BoardVersion {
    std::uint8_t First = 0;
    std::int8_t Second = 0;
    std::int8_t Third = 0;
    bool operator==(const BoardVersion&) const = default;
};

// HD_STATUS_SYSTEM (sub-type 2).
struct SystemStatusRecord {
    static constexpr std::size_t Size = 183;
    static constexpr const char* RecordName = "HD_STATUS_SYSTEM";

    RecordLength Length;
    // Byte 1: the alarm queue.
    bool NslWaiting = false, SmsWaiting = false, VoiceWaiting = false, QueueDisturbed = false;
    // Byte 2: the system state.
    bool MaintenanceOn = false, MainsSupervised = false, MainsPresent = false, BatteryPresent = false;
    bool ClockSet = false, ConnectionCheckFailed = false, HardwareFault = false;
    // Byte 3.
    std::uint8_t KeyManuChias = 0; // bits 0-1
    std::uint8_t KeyManuAES = 0;   // bits 2-3
    bool AlarmBoxInput = false;    // bit 4
    std::uint16_t TriggeredSlots = 0; // bytes 4-5
    std::uint16_t DisturbedSlots = 0; // bytes 6-7
    PathStatus Path1; // bytes 9-10
    PathStatus Path2; // bytes 11-12
    std::uint16_t KeysAvailable = 0; // bytes 13-14
    std::uint16_t KeysValid = 0;     // bytes 15-16
    // Byte 17: what DHCP gave.
    bool DhcpAddress = false, DhcpTimeServer = false, DhcpNameServers = false;
    bool LinkUp = false; // byte 18 bit 7
    std::array<std::uint8_t, 4> IpAddress{}, SubnetMask{}, Gateway1{}, Gateway2{}, NameServer1{}, NameServer2{},
        TimeServer{}; // bytes 21-48
    std::array<std::uint8_t, 6> MacAddress{}; // bytes 49-54
    RadioStatus Gsm;  // bytes 8, 57, 58, 60-80, 81 bit 2
    std::uint8_t FaultCallStates = 0; // byte 88, bit i = destination i
    RadioStatus Umts; // bytes 115, 89, 90, 92-112, 113 bit 2
    std::uint8_t MobileMode = 0;           // byte 116: 1 packet mode, 2 UMTS
    std::uint16_t MaintenanceMinutes = 0;  // bytes 117-118
    std::array<std::uint8_t, 16> BoardTypeCodes{}; // bytes 119-134
    std::array<BoardVersion, 16> BoardVersions{};  // bytes 135-182

    bool operator==(const SystemStatusRecord&) const = default;

    static SystemStatusRecord Decode(std::span<const std::uint8_t> record);
};

} // namespace ServiceReplies
