// A drawing: `diagram H` ... `end` of a page.
#pragma once

#include <string>
#include <vector>

#include "tools/pages/page.h"
#include "tools/pages/source.h"

namespace pages {

// Coordinates in pixels inside the page's content column: (0,0) is its top
// left, x up to 696.
void diagram(Page& pg, const std::string& where, int height, const std::vector<Line>& body);

}  // namespace pages
