/*
 * Lays out the bytes of the two file headers and works out the name a file gets on the device. For
 * a named entry BuildDeviceFileName runs first and its result goes into BuildNamedHeader; unnamed
 * files need BuildUnnamedHeader alone. Numbers follow the device's byte order, and text fields are
 * padded by the zeros the header starts with.
 */
#include "server/FileHeaders.h"

#include "server/ByteOrder.h"
#include "server/FileSearch.h"
#include "server/LocalPath.h"

#include <algorithm>

namespace {

constexpr std::size_t DosBaseMax = 8;
constexpr std::size_t DosExtensionMax = 3;
constexpr std::size_t ShortNameMax = 11;
constexpr std::uint32_t DeviceAttributes = AttributeReadOnly | AttributeHidden | AttributeSystem | AttributeArchive;
constexpr const char* DeviceFolderPrefix = "SerNr/";

void CopyText(std::vector<std::uint8_t>& header, std::size_t offset, const std::string& text, std::size_t room) {
    // Longer text is cut to the room without an ending zero; the caller sees to it that offset
    // plus room lies inside the header.
    std::copy_n(text.begin(), std::min(text.size(), room), header.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::string NamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::string WithoutExtension(const std::string& name) {
    const std::size_t point = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // A point before the last slash belongs to a folder: 'a.b/c' stays whole, 'a/b.c' becomes
    // 'a/b'.
    return point == std::string::npos || (slash != std::string::npos && point < slash) ? name
                                                                                      : name.substr(0, point);
}

std::vector<std::uint8_t> BuildUnnamedHeader(std::uint32_t length, std::uint16_t type, const std::string& foundName,
                                             const FileDigest& digest, bool withOption, bool bigEndian) {
    // The full size is needed first, since the digest fills bytes 22 to 37 and would overrun the
    // short form. The name's 15 bytes from 6 on leave byte 21 zero.
    std::vector<std::uint8_t> header(UnnamedHeaderSize, 0);
    PutOrdered32(header.data(), length, bigEndian);
    PutOrdered16(header.data() + 4, type, bigEndian);
    CopyText(header, 6, WithoutExtension(foundName), HeaderNameMax);
    std::ranges::copy(digest, header.begin() + 22);
    header.resize(withOption ? UnnamedHeaderSize : UnnamedHeaderShortSize);
    return header;
}

bool IsDosName(const std::string& name) {
    const std::size_t point = name.find('.');
    // Without a point find gives npos, and the whole name counts as base. 'ABC.TXT' passes,
    // 'a.b.c' fails at its second point and '.x' for its empty base.
    const std::size_t base = std::min(point, name.size());
    if (base == 0 || base > DosBaseMax) {
        return false;
    }
    if (point == std::string::npos) {
        return true;
    }
    const std::string extension = name.substr(point + 1);
    return extension.size() <= DosExtensionMax && extension.find('.') == std::string::npos;
}

DeviceFileNameResult BuildDeviceFileName(const UploadEntry& entry, const std::string& foundName,
                                         std::uint32_t attributes, DeviceFileName& name) {
    const bool keepExtension = entry.FileType == NoFileType;
    const std::string entryName = NamePart(entry.FullSpec);
    name.ShortName.clear();
    name.DevicePath.clear();
    // Short name and attributes are set before the checks below, so the caller has them even when
    // the result is an error.
    if (!entryName.empty() && entryName.size() <= ShortNameMax) {
        name.ShortName = keepExtension ? entryName : WithoutExtension(entryName);
    }
    name.Attributes = static_cast<std::uint8_t>(attributes & DeviceAttributes);
    if (!IsDosName(foundName)) {
        return DeviceNameNotDos;
    }
    std::string path = foundName;
    if (entry.Relative != 0) {
        const std::string folder = FolderPart(entry.Path);
        path = (entry.RelativeToDevice != 0 ? DeviceFolderPrefix : "") + folder + (folder.empty() ? "" : "/") +
               foundName;
        path = ToLocalSeparators(path);
        if (path.size() > NamedDevicePathMax) {
            return DeviceNameTooLong;
        }
    }
    name.DevicePath = keepExtension ? path : WithoutExtension(path);
    return DeviceNameOk;
}

std::vector<std::uint8_t> BuildNamedHeader(std::uint32_t length, std::uint16_t type, bool withOption,
                                           const DeviceFileName& name, const FileDigest& digest, bool bigEndian) {
    std::vector<std::uint8_t> header(NamedHeaderFixedSize, 0);
    PutOrdered32(header.data(), length, bigEndian);
    PutOrdered16(header.data() + 4, type, bigEndian);
    header[6] = withOption ? 1 : 0;
    header[7] = name.Attributes;
    std::ranges::copy(digest, header.begin() + 8);
    // The short name's field ends at byte 35; the device path follows directly and runs to the end
    // of the header without a zero.
    CopyText(header, 24, name.ShortName, ShortNameSize);
    header.insert(header.end(), name.DevicePath.begin(), name.DevicePath.end());
    return header;
}
