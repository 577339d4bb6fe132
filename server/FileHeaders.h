#pragma once

#include "server/DeviceTypeRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The headers that announce a file to the device ('K' and 'L' frames).

inline constexpr std::size_t UnnamedHeaderSize = 40;
inline constexpr std::size_t UnnamedHeaderShortSize = 24; // without the file-header option
inline constexpr std::size_t NamedHeaderFixedSize = 36;    // the device path follows
inline constexpr std::size_t HeaderNameMax = 15;
inline constexpr std::size_t ShortNameSize = 12;
inline constexpr std::size_t NamedDevicePathMax = 122;

using FileDigest = std::array<std::uint8_t, 16>;

// Data length, file type, the found name without its extension, the digest, 2 reserved bytes;
// only the first 24 bytes without the option.
std::vector<std::uint8_t> BuildUnnamedHeader(std::uint32_t length, std::uint16_t type, const std::string& foundName,
                                             const FileDigest& digest, bool withOption, bool bigEndian);

// What a named file is called on the device.
struct DeviceFileName {
    std::string ShortName;  // at most 11 characters
    std::string DevicePath; // '/' separators
    std::uint8_t Attributes = 0;
};

enum DeviceFileNameResult { DeviceNameOk, DeviceNameNotDos, DeviceNameTooLong };

// True for a DOS name: 1-8 characters, optionally a point and at most 3 more.
bool IsDosName(const std::string& name);

// Short name and device path of a found file of a named entry.
DeviceFileNameResult BuildDeviceFileName(const UploadEntry& entry, const std::string& foundName,
                                         std::uint32_t attributes, DeviceFileName& name);

// Data length, type, file-header option, attributes, digest, short name, device path.
std::vector<std::uint8_t> BuildNamedHeader(std::uint32_t length, std::uint16_t type, bool withOption,
                                           const DeviceFileName& name, const FileDigest& digest, bool bigEndian);

// The name (or path) without the part from the last point of its file name.
std::string WithoutExtension(const std::string& name);
