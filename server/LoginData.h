#pragma once

#include "server/DeviceConnection.h"

#include <array>
#include <cstdint>
#include <span>

// The login data the server prepares from the device password, by the device type's level.
// The mask and the fallback of the serial digit sum are protocol constants that the devices
// (and the device simulator) share.

inline constexpr std::uint8_t LoginMask = 0xA5;
// Used instead of the digit sum when the serial number does not start with a digit.
inline constexpr std::uint32_t SerialSumFallback = 0x5A;
inline constexpr std::size_t LoginWordsLength = 12;

// The sum of the digit values of the eight serial-number digits, or the fallback when the first
// byte is not a digit.
std::uint32_t SerialDigitSum(std::span<const std::uint8_t, 8> serial);

// Sets PasswordLength and LoginData from Password: level 3 and above the first 8 bytes with the
// digit sum, level 4 the password with the mask, level 5 the 12 bytes with the mask multiplied
// with the device's three login words.
void PrepareLoginData(DeviceConnection& record, int level, std::uint32_t digitSum,
                      std::span<const std::uint8_t, LoginWordsLength> deviceWords, bool bigEndian);
