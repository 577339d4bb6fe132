#pragma once

struct ConfigImage;

// Activation values of the configuration type's paths: the first path, the second (-1 when the type has
// none) and, with sub-type 5, the second WAN interface (0 otherwise).
struct PathActivity {
    static constexpr int NoPath = -1;
    int First = 0;
    int Second = NoPath;
    int SecondWan = 0;
    bool AnyOn = false;
};

PathActivity AnyPathActive(const ConfigImage& image);
