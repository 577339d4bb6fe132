#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Writes the whole file to a temporary file beside it and renames that over
// the old one, so a failed write never leaves half a file. The permissions of
// an existing file are kept; a new file gets `newFileMode`. Returns false and
// an error text on failure; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                         std::filesystem::perms newFileMode = std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read |
                                                               std::filesystem::perms::others_read);

// WriteFileAtomically for files that hold passwords: the file is readable and writable by its
// owner only (0600), also when it replaces a file with wider permissions.
bool WriteOwnerOnlyFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                  std::string* error = nullptr);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);
