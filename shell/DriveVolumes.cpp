/*
 * Lists mounted volumes as drives and sorts them into kinds, so that callers can offer those
 * usable for copying. The kind comes from the file system name where it settles the matter, then
 * from the device name, and last from the kernel's removable flag under /sys. HomeDriveVolume adds
 * the home folder without such a lookup.
 */
#include "shell/DriveVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <array>
#include <utility>

namespace {

using Kind = DriveVolume::Kind;

// File systems whose name alone decides the kind; the comparison is exact, so nfs and nfs4 need
// separate rows.
constexpr std::array<std::pair<const char*, Kind>, 10> FileSystemKinds{{
    {"iso9660", Kind::CdRom},
    {"udf", Kind::CdRom},
    {"tmpfs", Kind::Ram},
    {"ramfs", Kind::Ram},
    {"nfs", Kind::Network},
    {"nfs4", Kind::Network},
    {"cifs", Kind::Network},
    {"smb3", Kind::Network},
    {"fuse.sshfs", Kind::Network},
    {"9p", Kind::Network},
}};

QString WithSlash(QString path) {
    return path.endsWith('/') ? path : path + '/';
}

// The removable flag of the disk that holds the block device (a partition's flag is its disk's).
bool IsRemovableDevice(const QString& device) {
    const QString block = QFileInfo("/sys/class/block/" + QFileInfo(device).fileName()).canonicalFilePath();
    // Empty when the kernel knows no block device of that name; the drive then counts as not
    // removable.
    if (block.isEmpty()) {
        return false;
    }
    // A whole disk has the flag in its own folder. The folder of a partition such as sda1 lies
    // inside that of sda, so the second path finds the disk's flag.
    for (const QString& flag : {block + "/removable", block + "/../removable"}) {
        QFile file(flag);
        if (file.open(QIODevice::ReadOnly)) {
            return file.readAll().trimmed() == "1";
        }
    }
    return false;
}

Kind KindOf(const QStorageInfo& storage) {
    const QByteArray type = storage.fileSystemType();
    const auto known = std::find_if(FileSystemKinds.begin(), FileSystemKinds.end(),
                                    [&](const auto& entry) { return type == entry.first; });
    if (known != FileSystemKinds.end()) {
        return known->second;
    }
    const QString device = QString::fromLocal8Bit(storage.device());
    // Optical drives are called sr0, sr1 and so on; this catches discs with a file system outside
    // the table.
    if (QFileInfo(device).fileName().startsWith("sr")) {
        return Kind::CdRom;
    }
    // What is neither in the table nor backed by a device node, such as proc, stays Unknown and is
    // refused later.
    if (!device.startsWith("/dev/")) {
        return Kind::Unknown;
    }
    return IsRemovableDevice(device) ? Kind::Removable : Kind::Fixed;
}

} // namespace

DriveVolume HomeDriveVolume() {
    return {WithSlash(QDir::homePath()), {}, {}, Kind::Fixed};
}

std::vector<DriveVolume> MountedDriveVolumes() {
    std::vector<DriveVolume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        volumes.push_back({WithSlash(storage.rootPath()), storage.name(),
                           QString::fromLocal8Bit(storage.fileSystemType()), KindOf(storage)});
    }
    return volumes;
}

bool IsUsableDrive(const DriveVolume& volume) {
    if (volume.VolumeKind == Kind::Unknown || volume.VolumeKind == Kind::CdRom ||
        !QFileInfo(volume.RootPath).isDir()) {
        return false;
    }
    // A removable drive passes if it has a label or a file system name; either shows that a medium
    // is present.
    return volume.VolumeKind != Kind::Removable || !volume.Name.isEmpty() || !volume.FileSystemName.isEmpty();
}
