#pragma once

#include "codec/Dynaspfktv430.h"

// The importer of format 4.25: the 4.30 importer with the rules of format 4.25.
class DynaSpFktV425 : public DynaSpFktV430 {
public:
    explicit DynaSpFktV425(CodecContext& context);
};
