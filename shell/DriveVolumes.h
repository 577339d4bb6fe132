#pragma once

#include <QString>

#include <vector>

// A drive the user may pick as the folder to copy to or from: a mounted volume, or the home folder.
struct DriveVolume {
    enum class Kind { Unknown, Fixed, Removable, CdRom, Network, Ram };

    QString RootPath; // with a trailing '/'
    QString Name;     // the volume label; may be empty
    QString FileSystemName;
    Kind VolumeKind = Kind::Unknown;
};

// The user's home folder as a fixed drive.
DriveVolume HomeDriveVolume();

// The mounted volumes; removable ones by the kernel's removable flag of their disk.
std::vector<DriveVolume> MountedDriveVolumes();

// Unknown drives, drives without a root folder, CD-ROM drives and removable drives without a medium
// are refused.
bool IsUsableDrive(const DriveVolume& volume);
