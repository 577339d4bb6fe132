#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The CAPI 2.0 calls of the server, loaded at run time from libcapi20.so.3; with
// WINURDO_CAPI=sim they go to the simulated controller instead (CapiSimulator). Without the
// library every call answers "not installed". The functions return CAPI info values.

inline constexpr std::uint16_t CapiNotInstalled = 0x1009;
inline constexpr std::uint16_t CapiQueueEmpty = 0x1104;
inline constexpr std::uint16_t CapiIllegalApplId = 0x1101;

// Controller profile (CAPI_GET_PROFILE): for controller 0 only the number of controllers.
struct CapiProfile {
    std::uint16_t Controllers = 0;
    std::uint16_t BChannels = 0;
};

struct CapiVersion {
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
    std::uint32_t ManufacturerMajor = 0;
    std::uint32_t ManufacturerMinor = 0;
};

// 0 when a CAPI is there.
std::uint16_t CapiIsInstalled();
// The message buffer size is the Windows CAPI's; libcapi20 sizes its own.
std::uint16_t CapiRegister(std::uint32_t messageBufferSize, std::uint32_t maxLogicalConnections,
                           std::uint32_t maxBDataBlocks, std::uint32_t maxBDataLength, std::uint16_t& applId);
std::uint16_t CapiRelease(std::uint16_t applId);
std::uint16_t CapiPutMessage(std::uint16_t applId, const std::vector<std::uint8_t>& message);
// The next message; it stays valid until the next call. CapiQueueEmpty when none waits.
std::uint16_t CapiGetMessage(std::uint16_t applId, const std::uint8_t*& message);
// Waits at most `milliseconds` for a message: 0 when one waits, CapiQueueEmpty when none came.
std::uint16_t CapiWaitForSignal(std::uint16_t applId, int milliseconds);
std::uint16_t CapiGetProfile(std::uint32_t controller, CapiProfile& profile);
std::string CapiGetManufacturer(std::uint32_t controller);
CapiVersion CapiGetVersion(std::uint32_t controller);
std::string CapiGetSerialNumber(std::uint32_t controller);
