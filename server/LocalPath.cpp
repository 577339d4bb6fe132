#include "server/LocalPath.h"

#include <algorithm>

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
        if (path.substr(0, slash) == "..") {
            return false;
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return true;
}

bool ToLocalPath(std::string_view path, std::string& local) {
    local = ToLocalSeparators(path);
    return StaysInsideTree(local);
}
