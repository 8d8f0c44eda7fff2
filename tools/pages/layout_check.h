// The texts of a sketch or drawing against what is drawn around them and
// against each other.
#pragma once

#include <functional>
#include <string>

#include "tools/pages/canvas.h"

namespace pages {

// Registers the text just drawn (its ink is g_ink) with the drawing's layout.
int note_text(Canvas& cv, const std::string& kind, const std::string& s, int own_box = -1);

// "line 42" of a source position "file:42", for messages.
std::string line_of(const std::string& where);


// A sketch's or drawing's texts must be readable: no line, trace or edge of
// a fill within a little of a text's ink, and no two texts touching. A text
// may sit on a plain fill (the last shape before it that covers all round
// it; what lay under that fill is hidden) or in its own box, and a line may
// lead to it: a line that ends near the text, or the text's own span arrow
// or level line, may come up to the text but not touch its letters.
// WHERE_AT names a pixel in the drawing's own coordinates.
void check_layout(const Layout& lay, const std::function<std::string(int, int)>& where_at);

}  // namespace pages
