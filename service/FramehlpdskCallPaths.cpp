/*
 * Packs the configuration type, both path names and 0/1 flags for used and IP paths into one
 * record; kinds outside PathNames get an empty name.
 */
#include "service/Framehlpdsk.h"

namespace {

constexpr int IpPathKind = 4;

} // namespace

HelpdeskView::CallPaths TFrame_HlpDsk::DevicePaths() const {
    const auto name = [this](int kind) {
        return kind >= 0 && kind < static_cast<int>(PathNames.size()) ? PathNames[kind] : QString();
    };
    return {DeviceConfigType,
            name(Path1Kind),
            name(Path2Kind),
            Path1Kind != 0 ? 1 : 0,
            Path2Kind != 0 ? 1 : 0,
            Path1Kind == IpPathKind || Path2Kind == IpPathKind ? 1 : 0};
}
