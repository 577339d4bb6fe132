/*
 * Reads from an image whether the paths of its configuration type are switched on. AnyPathActive
 * looks up the type's two paths, PathActivation fetches the word that activates each, and sub-type
 * 5 then adjusts the result for the second WAN interface. The image is not changed.
 */
#include "model/PathActivity.h"

#include "model/ConfigImage.h"

#include <iterator>

namespace {

enum class PathKind { Isdn, X31, Gsm, Pstn, Umts, Ip, None };

struct TypePaths {
    PathKind first;
    PathKind second;
};

// Indexed by the configuration type 0-11.
constexpr TypePaths PathsOfType[] = {
    {PathKind::Isdn, PathKind::X31},  {PathKind::Isdn, PathKind::Gsm}, {PathKind::Isdn, PathKind::Ip},
    {PathKind::Ip, PathKind::Gsm},    {PathKind::Pstn, PathKind::Gsm}, {PathKind::Pstn, PathKind::Ip},
    {PathKind::Pstn, PathKind::None}, {PathKind::Ip, PathKind::Gsm},   {PathKind::Isdn, PathKind::Gsm},
    {PathKind::Ip, PathKind::None},   {PathKind::Gsm, PathKind::None}, {PathKind::Umts, PathKind::Gsm},
};

// Returns the stored word as it is, not reduced to 0 or 1; a missing path gives -1.
int PathActivation(const ConfigImage& image, PathKind path) {
    switch (path) {
    case PathKind::Isdn:
        return image.IsdnPathBlock.Protokoll;
    case PathKind::X31:
        return image.X31PathBlock.X31Activ;
    case PathKind::Gsm:
        return image.GsmPathBlock.Activ;
    case PathKind::Pstn:
        return image.PstnPathBlock.PstnActiv;
    case PathKind::Umts:
        return image.UmtsPathBlock.Path.Activ;
    case PathKind::Ip:
        return image.SystemTypeWords.ConfigSubType == 4 ? image.IpLanBlock.TcpActiv
                                                        : image.IpPathBlock.TcpFctActive;
    case PathKind::None:
        break;
    }
    return PathActivity::NoPath;
}

} // namespace

PathActivity AnyPathActive(const ConfigImage& image) {
    PathActivity activity;
    const int type = image.SystemTypeWords.ConfigType;
    const bool dualIp = image.SystemTypeWords.ConfigSubType == 5;
    // An unknown type returns the defaults: 0, no second path and nothing on.
    if (type < 0 || type >= static_cast<int>(std::size(PathsOfType))) {
        return activity;
    }
    const TypePaths& paths = PathsOfType[type];
    activity.First = PathActivation(image, paths.first);
    activity.Second = PathActivation(image, paths.second);
    // Applies to types 3, 7 and 9 only. With TcpFctActive 0 and TcpActiv 3, First becomes 0 and
    // SecondWan 1.
    if (dualIp && paths.first == PathKind::Ip) {
        activity.First = image.IpPathBlock.TcpFctActive > 0 ? 1 : 0;
        activity.SecondWan = image.IpLanBlock.TcpActiv > 0 ? 1 : 0;
    }
    // NoPath is nonzero, so without its own test type 6 would count as on while PSTN is off.
    activity.AnyOn = activity.First != 0 || (activity.Second != 0 && activity.Second != PathActivity::NoPath) ||
                     (dualIp && activity.SecondWan != 0);
    return activity;
}
