#include "board/units.h"

namespace {

struct PrefixClass {
    f32 below;  // the class holds magnitudes under this bound
    f32 scale;
    f32 unscale;
    char prefix;
};

// Bounds and factors are the 32-bit float values of these constants: a
// magnitude of 1e-6f is not below 1e-6f and takes 'u'.
constexpr PrefixClass CLASSES[] = {
    {1e-6f, 1e9f, 1e-9f, 'n'},   {0.001f, 1e6f, 1e-6f, 'u'},   {1.0f, 1000.0f, 0.001f, 'm'},
    {1000.0f, 1.0f, 1.0f, ' '},  {1e6f, 0.001f, 1000.0f, 'k'},
};
constexpr PrefixClass MEGA = {0.0f, 1e-6f, 1e6f, 'M'};

const PrefixClass& class_of(f32 magnitude) {
    for (const PrefixClass& c : CLASSES)
        if (magnitude < c.below) return c;
    return MEGA;
}

}  // namespace

void units_scale(f32 value, f32 magnitude, f32* out, char* prefix) {
    const PrefixClass& c = class_of(magnitude);
    *out = value * c.scale;
    *prefix = c.prefix;
}

void units_unscale(f32 value, f32 magnitude, f32* out) { *out = value * class_of(magnitude).unscale; }
