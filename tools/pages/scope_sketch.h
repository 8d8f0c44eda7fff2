// A waveform sketch: `scope H` ... `end` of a page.
#pragma once

#include <string>
#include <vector>

#include "tools/pages/page.h"
#include "tools/pages/source.h"

namespace pages {

// Draws the sketch H pixels high from the lines of its block, and checks its
// texts, scales and the numbers its spans and levels show.
// OF_SIGNAL: the sketch draws the test's own signal (not "scope H cars").
void scope(Page& pg, const std::string& where, int height, const std::vector<Line>& body, bool of_signal = true);

}  // namespace pages
