// A page being rendered and the blocks of its running text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/obm/obm_writer.h"
#include "tools/pages/canvas.h"

namespace pages {

struct Page {
    std::string path;
    Canvas* cv = nullptr;
    int y = 0;
    std::vector<obm::Link> links;
};

constexpr int BODY = 19, BODY_LH = 27;

void heading(Page& pg, const std::string& text);
void title(Page& pg, const std::string& text, const std::string& sub);
void paragraph(Page& pg, const std::string& text, int indent = 0);
void bullet(Page& pg, const std::string& text, int level);
// note, tip or warn
void framed(Page& pg, const std::string& text, const std::string& kind);
void kv_table(Page& pg, const std::vector<std::pair<std::string, std::string>>& rows);
void link_button(Page& pg, const std::string& where, const std::string& rest, bool back);

}  // namespace pages
