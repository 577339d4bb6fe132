/*
 * Turns paths and names that come from outside into local form and decides whether they may be
 * used.
 */
#include "server/LocalPath.h"

#include <algorithm>
#include <cctype>

std::string ToLocalSeparators(std::string_view path) {
    std::string local(path);
    std::ranges::replace(local, '\\', '/');
    return local;
}

bool StaysInsideTree(std::string_view path) {
    if (path.starts_with('/') || path.find(':') != std::string_view::npos) {
        return false;
    }
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        // Whole steps are compared, so "a/../b" is refused while "a/..b" passes.
        if (path.substr(0, slash) == "..") {
            return false;
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return true;
}

bool ToLocalPath(std::string_view path, std::string& local) {
    // The caller's string is overwritten even when the result is false.
    local = ToLocalSeparators(path);
    return StaysInsideTree(local);
}

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // Taking the character as unsigned matters: std::tolower is undefined for negative values
    // other than EOF.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}
