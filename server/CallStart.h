#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>
#include <string>

// The device's identification record ('1' 'a') at the start of a call: serial number, device
// type, device directory and files, call log, reports, task bits, rights and login data.

inline constexpr const char* UserFileName = "User.dat";
inline constexpr const char* PasswordFileName = "Passwd.dat";
inline constexpr const char* CallLogName = "Logfile.txt";

// 0 go on, -1 end the call, or the result of the call terminal port for a terminal call.
// `number` is the calling number of an incoming call. Bytes 60-71 of the payload are zeroed at
// level 5.
int HandleCallStart(DeviceConnection& record, std::uint8_t* payload, const std::string& number, int length);

// True when the serial-number bytes (up to the first zero byte) can name a device directory: not
// empty, not "." or "..", and without '/', '\', ':', apostrophe, CR or LF.
bool IsPlainDeviceName(const std::string& name);
