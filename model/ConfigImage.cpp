/*
 * Resets a configuration record with one memset, valid because it is trivially copyable.
 */
#include "model/ConfigImage.h"

#include <cstring>

void Clear(ConfigImage& image) {
    std::memset(&image, 0, sizeof image);
}
