#pragma once

#include <string>
#include <string_view>

// Paths from control files, job lists and commands name files inside the working directory's
// tree; their backslashes are folder separators.

// The path with every backslash turned into '/'.
std::string ToLocalSeparators(std::string_view path);

// True when the path ('/' separators) is relative, has no ':' and no ".." step, so it cannot
// leave the folder it is taken relative to. An empty path names that folder itself.
bool StaysInsideTree(std::string_view path);

// ToLocalSeparators when the result stays inside the tree; false otherwise.
bool ToLocalPath(std::string_view path, std::string& local);

// True for a plain file name from outside: not empty, no separator of either kind, no ".." and
// no drive prefix, so it names a file right inside the folder it is put in.
bool IsPlainName(std::string_view name);

// The text with every letter lower-cased.
std::string LowerCase(std::string_view text);
