// What a drawing connects, kept so that the drawing can be checked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/pages/canvas.h"

namespace pages {

// What a drawing connects, kept so that the drawing can be checked for what
// a technician would wire wrongly by: a wire over a pin it does not end at
// or along another wire, a clamp off its wire or holding two, a probe over
// another pin than its own or over a wire, a box no wire reaches, a channel's
// disc on a wire or so close to a label that the two read as one word.
struct WireRec {
    Pts p;
    float w;
    std::string where;
    int order;  // drawing order among wires and pins
};
struct PinRec {
    float x, y, r;
    std::string what, where;
    int order;
};
struct ClampRec {
    float x, y;
    int dir;  // +1: the arrow points right, -1: left
    bool up;  // the handle points up instead of down
    std::string where;
};
struct MarkerRec {
    float x, y, r;
    std::string name, where;
    bool clamp = false;
};
struct ProbeRec {  // a probe's body from its tip's holder to its cable, and its tip
    std::pair<float, float> tip, a, b;
    std::string name, where;
};
struct BoxRec {  // a box's outline and its English text
    float x, y, w, h;
    std::string text, where;
};
struct Wiring {
    std::vector<BoxRec> boxes;
    std::vector<ProbeRec> probes;
    std::vector<WireRec> wires;
    std::vector<PinRec> pins;
    std::vector<ClampRec> clamps;
    std::vector<MarkerRec> markers;
};

// A clamp's shape, shared by its drawing and its checks: jaws round the
// wire at its centre, the handle and the channel's disc on one side, the
// arrow on the wire beside the jaws.
constexpr float CLAMP_JAW_R = 20, CLAMP_JAW_W = 7;
constexpr float CLAMP_HANDLE_Y0 = 18, CLAMP_HANDLE_Y1 = 70, CLAMP_DISC_Y = 90, MARKER_R = 15;
constexpr float CLAMP_ARROW_FROM = 27, CLAMP_ARROW_TO = 63, CLAMP_ARROW_W = 3;

// A probe's shape, shared by its drawing and its checks, along its axis
// from the tip: the metal tip, the coloured body widening to the cable end.
constexpr float PROBE_BODY_FROM = 10, PROBE_BODY_WIDE = 50, PROBE_BODY_TO = 64;
inline float probe_half_width(float u) { return u < PROBE_BODY_WIDE ? 4 + 3 * (u - PROBE_BODY_FROM) / (PROBE_BODY_WIDE - PROBE_BODY_FROM) : 3; }

// Fails what a technician would wire wrongly by; OX, OY: the drawing's origin
// on the page.
void check_wiring(const Wiring& wr, const Layout& lay, float ox, float oy);

}  // namespace pages
