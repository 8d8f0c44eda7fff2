// Renders the help pages, guide pictures and user manual from their readable
// sources (data/pages/*.page) into OBM picture files, and on request into
// PNG previews for review.
//
//   page_render --out DIR [--png DIR] [--fonts DIR] FILE.page...
//
// The page format is described in data/pages/README.md. The parts of the
// renderer, each in its own file beside this one: canvas (drawing), text
// (fonts and running text), source (reading a page source), page (its text
// blocks), catalogue (other languages), numbers and number_check (a test
// page's numbers against its signal), scope_sketch, diagram, layout_check
// and wiring_check.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/png.h"
#include "tools/obm/obm_writer.h"
#include "tools/pages/canvas.h"
#include "tools/pages/catalogue.h"
#include "tools/pages/diagram.h"
#include "tools/pages/number_check.h"
#include "tools/pages/numbers.h"
#include "tools/pages/page.h"
#include "tools/pages/scope_sketch.h"
#include "tools/pages/signal_measure.h"
#include "tools/pages/source.h"
#include "tools/pages/text.h"

namespace pages {
namespace {

// An empty out_dir means the texts are only extracted. pages holds every rendered page path, for
// the duplicate check and the link check, and targets holds every button's target with where it
// came from.
struct Output {
    std::string out_dir, png_dir;
    std::set<std::string> pages;
    std::vector<std::pair<std::string, std::string>> targets;  // (where, target)
};

// Each float channel is clamped to 0..1, scaled to 255 and rounded, so 0.5 gives 128. Rows are
// read with the canvas's own width cv.w as the stride, but only the first PAGE_W pixels of each
// row and the first height rows are copied.
plat::RgbImage to_image(const Canvas& cv, int height) {
    plat::RgbImage img;
    img.width = PAGE_W;
    img.height = height;
    img.rgb.resize(static_cast<std::size_t>(PAGE_W) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < PAGE_W * 3; ++x)
            img.rgb[static_cast<std::size_t>(y) * PAGE_W * 3 + x] = static_cast<std::uint8_t>(
                std::lround(std::clamp(cv.px[static_cast<std::size_t>(y) * cv.w * 3 + x], 0.0f, 1.0f) * 255));
    return img;
}

// Does nothing before the first page. check_numbers runs in every mode, even extraction, before
// anything is written.
void finish(Page& pg, Output& o, const std::string& where) {
    if (!pg.cv) return;
    check_numbers();
    if (o.out_dir.empty()) {  // extraction only reads the texts
        pg.cv = nullptr;
        return;
    }
    if (pg.cv->max_x >= PAGE_W) {
        // Sets the context so the overflow is reported against the page's own line and not the
        // last line read.
        g_ctx = {where, pg.path};
        problem("drawing runs past the right edge of the page (x " + std::to_string(pg.cv->max_x) + ", y " +
                std::to_string(pg.cv->max_x_row) + ")");
    }
    // The image is 16 px taller than the last block's bottom, capped at MAX_H. The PNG preview
    // flattens the path, so "a/b" is written as "a_b.png".
    const int height = std::min(MAX_H, pg.y + 16);
    plat::RgbImage img = to_image(*pg.cv, height);
    std::string err;
    if (!obm::write_file(o.out_dir + "/" + pg.path, img, pg.links, err)) fail(where, err);
    if (!o.png_dir.empty()) {
        std::string flat = pg.path;
        std::replace(flat.begin(), flat.end(), '/', '_');
        plat::png_write(o.png_dir + "/" + flat + ".png", img);
    }
    for (auto& l : pg.links) o.targets.push_back({where + " (" + pg.path + ")", l.target});
    pg.cv = nullptr;
}

// The catalogue state is cleared for each source file, and the language's catalogue is loaded when
// a language is given. Consecutive kv lines are collected, and any other command flushes them as
// one table.
void render_file(const std::string& file, Output& o) {
    const std::vector<Line> lines = read_lines(file);
    g_lang.seen.clear();
    g_lang.order.clear();
    g_lang.used.clear();
    g_lang.catalogue.clear();
    if (!g_lang.code.empty()) g_lang.catalogue = read_catalogue(catalogue_path(file, g_lang.code), nullptr);
    Page pg;
    std::string page_where;
    std::vector<std::pair<std::string, std::string>> kv;
    auto flush_kv = [&] {
        if (!kv.empty()) kv_table(pg, kv);
        kv.clear();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        g_ctx.where = l.where;
        if (l.cmd != "kv") flush_kv();
        if (l.cmd == "page") {
            finish(pg, o, page_where);
            pg = Page();
            pg.path = l.rest;
            g_ctx.page = pg.path;
            page_where = l.where;
            // The page's numbers first: any text may show them.
            g_numbers = PageNumbers();
            g_numbers.preset = pages::preset_of_page(pg.path);
            begin_page_checks();
            for (std::size_t j = i + 1; j < lines.size() && lines[j].cmd != "page"; ++j) {
                if (lines[j].cmd == "number") declare_number(lines[j].where, lines[j].rest);
                if (lines[j].cmd == "relation") declare_relation(lines[j].where, lines[j].rest);
            }
            g_ctx.where = l.where;
            if (pg.path.empty() || pg.path.size() > 58) fail(l.where, "page path must be 1..58 characters");
            if (!o.pages.insert(pg.path).second) fail(l.where, "page " + pg.path + " defined twice");
            // One canvas is reused for every page. finish has already written the previous page
            // before it is reset.
            static Canvas canvas;
            canvas.reset();
            pg.cv = &canvas;
            pg.y = 16;
            continue;
        }
        if (!pg.cv) fail(l.where, "text before the first 'page'");
        // Rendering stops once y is within 1500 px of MAX_H, because one more block could
        // otherwise run past the image height.
        if (pg.y > MAX_H - 1500) fail(l.where, "page too long");
        if (l.cmd == "title") {
            // "TITLE | SUBTITLE": the subtitle is optional and translated separately.
            const auto bar = l.rest.find('|');
            const std::string sub = bar == std::string::npos ? "" : trim(l.rest.substr(bar + 1));
            const std::string head = tr("title", trim(l.rest.substr(0, bar)));
            title(pg, head, sub.empty() ? sub : tr("subtitle", sub));
        } else if (l.cmd == "h") {
            heading(pg, tr("heading", l.rest));
        } else if (l.cmd == "p") {
            paragraph(pg, tr("paragraph", l.rest));
        } else if (l.cmd == "li") {
            bullet(pg, tr("bullet", l.rest), 0);
        } else if (l.cmd == "li2") {
            bullet(pg, tr("bullet", l.rest), 1);
        } else if (l.cmd == "note" || l.cmd == "warn" || l.cmd == "tip") {
            framed(pg, tr(l.cmd, l.rest), l.cmd);
        } else if (l.cmd == "kv") {
            const auto bar = l.rest.find('|');
            if (bar == std::string::npos) fail(l.where, "kv KEY | VALUE");
            // The row is set while its key and value are translated, so number checks made during
            // translation can name the row. It is cleared afterwards, so later texts are not tied
            // to it.
            set_row(l.rest);
            kv.push_back({tr("table key", trim(l.rest.substr(0, bar))),
                          tr("table value", trim(l.rest.substr(bar + 1)))});
            set_row("");
        } else if (l.cmd == "link" || l.cmd == "back") {
            link_button(pg, l.where, l.rest, l.cmd == "back");
        } else if (l.cmd == "number" || l.cmd == "relation") {
            // declared when the page began
        } else if (l.cmd == "space") {
            pg.y += static_cast<int>(num(l.where, l.rest));
        } else if (l.cmd == "scope" || l.cmd == "diagram") {
            std::vector<Line> body;
            std::size_t j = i + 1;
            // The block's lines run up to 'end'. i then jumps to the 'end' line, so the body is
            // never read again as commands.
            for (; j < lines.size() && lines[j].cmd != "end"; ++j) body.push_back(lines[j]);
            if (j == lines.size()) fail(l.where, l.cmd + " without 'end'");
            const std::vector<std::string> args = tokens(l.rest);
            const int h = static_cast<int>(num(l.where, args.at(0)));
            // The only arguments accepted are H, or "H cars" for a scope. The scope's last
            // argument is true only when "cars" is absent.
            if (args.size() > 1 && (l.cmd != "scope" || args[1] != "cars" || args.size() > 2))
                fail(l.where, l.cmd == "scope" ? "scope H [cars]" : "diagram H");
            if (l.cmd == "scope")
                scope(pg, l.where, h, body, args.size() == 1);
            else
                diagram(pg, l.where, h, body);
            i = j;
        } else {
            fail(l.where, "unknown command '" + l.cmd + "'");
        }
    }
    // The last table and page have no following command to flush them.
    flush_kv();
    finish(pg, o, page_where);
    if (!g_lang.code.empty()) check_catalogue(file);
}

}  // namespace
}  // namespace pages

int main(int argc, char** argv) {
    using namespace pages;
    Output o;
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    std::string extract;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) o.out_dir = argv[++i];
        else if (a == "--png" && i + 1 < argc) o.png_dir = argv[++i];
        else if (a == "--fonts" && i + 1 < argc) fonts = argv[++i];
        else if (a == "--lang" && i + 1 < argc) g_lang.code = argv[++i];
        else if (a == "--extract" && i + 1 < argc) extract = argv[++i];
        else if (a == "--strict") g_lang.strict = true;
        else if (a == "--list-missing") g_lang.list_missing = true;
        else files.push_back(a);
    }
    // "en" is the source language, so it is treated the same as giving no language.
    if (g_lang.code == "en") g_lang.code.clear();
    // A run needs an output directory or an extraction, and at least one file; English has no
    // catalogue to extract.
    if ((o.out_dir.empty() && extract.empty()) || files.empty() || extract == "en") {
        std::fprintf(stderr,
                     "usage: page_render --out DIR [--png DIR] [--fonts DIR] [--lang LANG [--strict] [--list-missing]] FILE.page...\n"
                     "       page_render --extract LANG FILE.page...   (writes i18n/LANG/*.po beside the sources)\n");
        return 2;
    }
    // Extraction renders in English with no output, so finish stops after the number checks.
    if (!extract.empty()) {
        o.out_dir.clear();
        o.png_dir.clear();
        g_lang.code.clear();
    }
    // The languages that write 0,5 where English writes 0.5.
    static const std::set<std::string> comma = {"bg", "de", "fr", "hu", "ru", "sk"};
    g_lang.decimal_comma = comma.count(g_lang.code) != 0;
    // Only the English render measures, because the numbers and drawings are the same in every
    // language.
    g_measure = g_lang.code.empty() && extract.empty();
    // All three DejaVu faces must load; the first failure stops the run with code 1.
    if (FT_Init_FreeType(&g_fonts.lib) ||
        FT_New_Face(g_fonts.lib, (fonts + "/DejaVuSans.ttf").c_str(), 0, &g_fonts.regular) ||
        FT_New_Face(g_fonts.lib, (fonts + "/DejaVuSans-Bold.ttf").c_str(), 0, &g_fonts.bold) ||
        FT_New_Face(g_fonts.lib, (fonts + "/DejaVuSansMono.ttf").c_str(), 0, &g_fonts.mono)) {
        std::fprintf(stderr, "page_render: cannot load the DejaVu fonts from %s\n", fonts.c_str());
        return 1;
    }
    if (!o.png_dir.empty()) std::filesystem::create_directories(o.png_dir);
    // During extraction, the catalogue is written after its file has been read, with the language
    // set only for that write.
    for (const std::string& f : files) {
        render_file(f, o);
        if (!extract.empty()) {
            g_lang.code = extract;
            write_catalogue(catalogue_path(f, extract), f);
            g_lang.code.clear();
        }
    }
    if (!extract.empty()) return 0;
    // Links are checked only after all files have been read, so a link may point to a page in a
    // later file.
    int bad = 0;
    for (auto& t : o.targets)
        if (!o.pages.count(t.second)) {
            std::fprintf(stderr, "%s: link to unknown page %s\n", t.first.c_str(), t.second.c_str());
            ++bad;
        }
    for (const std::string& p : g_lang.problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!g_lang.problems.empty())
        std::fprintf(stderr, "page_render [%s]: %zu problem(s) in the pages, listed above\n",
                     g_lang.code.empty() ? "en" : g_lang.code.c_str(), g_lang.problems.size());
    // Untranslated and obsolete texts are only warned about when --strict is not given.
    if (!g_lang.code.empty() && (g_lang.untranslated || g_lang.obsolete) && !g_lang.strict)
        std::fprintf(stderr,
                     "page_render [%s]: warning: %d text(s) untranslated (shown in English), %d obsolete in the "
                     "catalogues (--list-missing names them)\n",
                     g_lang.code.c_str(), g_lang.untranslated, g_lang.obsolete);
    // Exit codes: 0 when clean; 1 for unknown link targets or problems in the pages; 2, returned
    // earlier, for a usage error.
    return bad || !g_lang.problems.empty() ? 1 : 0;
}
