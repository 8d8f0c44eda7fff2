// The help run and its page history (KEORBA/SYSTEM/TEMP/HELPHIST.TMP, a
// stack of 80-byte records, the last one on top).
#include "gui/bc_help.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "board/bc_storage.h"
#include "gui/dialogs.h"
#include "gui/font.h"
#include "gui/lang.h"
#include "gui/text_label.h"

namespace {

std::string temp_file(const char* name) {
    return bc_card_path((std::string("KEORBA/SYSTEM/TEMP/") + name).c_str());
}

long file_size(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long n = std::ftell(f);
    return n < 0 ? 0 : n;
}

constexpr long HISTORY_BYTES_MAX = static_cast<long>(HELP_HISTORY_MAX * sizeof(HelpHistoryEntry));

// The history's size, or 0 (empty) when it is larger than any the help
// makes: such a file is damaged, and reading or copying it would only cost
// time in proportion to its size.
long history_size(std::FILE* f) {
    const long n = file_size(f);
    return n > HISTORY_BYTES_MAX ? 0 : n;
}

bool page_in_folder(const char* folder, const char* page_path, char* resolved) {
    char rel[80];
    const int n = std::snprintf(rel, sizeof rel, "KEORBA/HELP/%s/%s", folder, page_path);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof rel) return false;
    std::string host;
    if (!bc_map_path(rel, host)) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(host, ec)) return false;
    if (resolved) std::memcpy(resolved, rel, sizeof rel);
    return true;
}

// Finds the page in the language's folder, else in the English one.
bool find_page(const char* page_path, char* resolved) {
    if (!page_path || std::strlen(page_path) > HELP_PAGE_PATH_MAX || !*page_path) return false;
    return page_in_folder(bc_help_language_folder(lang_get()), page_path, resolved) ||
           page_in_folder("HelpEnUs", page_path, resolved);
}

}  // namespace

const char* bc_help_language_folder(u16 language) {
    switch (language) {
        case 1026: return "HelpBg";
        case 1029: return "HelpCz";
        case 1030: return "HelpDk";
        case 1031: return "HelpDe";
        case 1036: return "HelpFr";
        case 1038: return "HelpHu";
        case 1045: return "HelpPl";
        case 1049: return "HelpRu";
        case 1051: return "HelpSk";
        case 2070: return "HelpPt";
        case 2077: return "HelpFl";
        case 3082: return "HelpEsSP";
        default: return "HelpEnUs";
    }
}

u16 bc_help_history_clear() {
    if (std::FILE* f = bc_card_fopen(temp_file("HELPHIST.TMP"), "wb")) std::fclose(f);
    return 0;
}

u16 bc_help_history_push(const char* page_path) {
    HelpHistoryEntry e;
    std::memset(&e, 0, sizeof e);
    if (page_path) std::strncpy(e.path, page_path, sizeof e.path - 1);
    std::FILE* f = bc_card_fopen(temp_file("HELPHIST.TMP"), "ab");
    if (!f) return 0;
    if (file_size(f) + static_cast<long>(sizeof e) <= HISTORY_BYTES_MAX) std::fwrite(&e, 1, sizeof e, f);
    std::fclose(f);
    return 0;
}

u16 bc_help_history_peek(HelpHistoryEntry* out) {
    std::FILE* f = bc_card_fopen(temp_file("HELPHIST.TMP"), "rb");
    if (!f) return ERR_HELP_HISTORY_EMPTY;
    const long size = history_size(f);
    if (size < static_cast<long>(sizeof *out) ||
        std::fseek(f, size - static_cast<long>(sizeof *out), SEEK_SET) != 0 ||
        std::fread(out, 1, sizeof *out, f) != sizeof *out) {
        std::fclose(f);
        return ERR_HELP_HISTORY_EMPTY;
    }
    std::fclose(f);
    // A damaged record must still end in a NUL.
    out->path[sizeof out->path - 1] = '\0';
    return 0;
}

u16 bc_help_history_pop() {
    const std::string hist = temp_file("HELPHIST.TMP");
    // A copy that could not take the history's place would be made in vain.
    if (!bc_card_replaceable(hist)) return 0;
    std::FILE* in = bc_card_fopen(hist, "rb");
    if (!in) return 0;
    const long size = history_size(in);
    if (size < 80) {
        std::fclose(in);
        return 0;
    }
    std::string trunc;
    std::FILE* out = bc_card_open_temp(temp_file("TRUNC.TMP"), trunc);
    if (!out) {
        std::fclose(in);
        return 0;
    }
    std::fseek(in, 0, SEEK_SET);
    const long n = size / 80;
    u8 rec[80];
    bool ok = true;
    for (long i = 0; i + 1 < n && ok; ++i)
        ok = std::fread(rec, 1, sizeof rec, in) == sizeof rec &&
             std::fwrite(rec, 1, sizeof rec, out) == sizeof rec;
    std::fclose(in);
    // The history stays as it was unless the shortened copy is complete;
    // renaming over it replaces it in one step, so a failed rename leaves
    // the old history rather than none. Whatever the commit reports, the
    // run goes by its own way in memory and never reads the history back,
    // so no result of it changes what the help shows.
    (void)bc_card_commit(out, ok, trunc, hist);
    return 0;
}

u16 bc_help_resolve_page(const char* page_path, char* resolved) {
    resolved[0] = '\0';
    if (find_page(page_path, resolved)) return 0;
    resolved[0] = '\0';
    bc_help_report_missing_page();
    return ERR_FILE_NOT_FOUND;
}

u16 bc_help_page_exists(const char* page_path) {
    return find_page(page_path, nullptr) ? 0 : ERR_FILE_NOT_FOUND;
}

void bc_help_report_missing_page() {
    // 24 rows hold the tallest line of the medium font (Japan edition) with
    // its dakuten whole; the box around the line comes out the same size as
    // for 20, since the icon sets its height.
    const TextLabel line = {159, 400, 24, TEXT_FONT_M, LABEL_CENTRE, LABEL_MIDDLE};
    MessageBoxRequest req{};
    req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_BLUE;
    req.lines[0] = &line;
    req.line_count = 1;
    dlg_message_box(&req);
}

u16 bc_help_show(const char* page_path) {
    char current[80] = {};
    char resolved[80] = {};
    if (page_path) std::strncpy(current, page_path, sizeof current - 1);
    bc_help_history_clear();
    // The run goes back by its own record of the way. The history file
    // follows it wherever the card lets it be written, but is never read
    // back here: on a card that refuses the clear and the pops, the file
    // would name the same (perhaps damaged or missing) page for ever. With
    // the way in memory every page that fails shortens it by one, so the
    // run always reaches a page the user can leave, or its end.
    std::vector<HelpHistoryEntry> way;
    const auto step_back = [&]() {
        if (way.empty()) return false;
        std::memcpy(current, way.back().path, sizeof current);
        way.pop_back();
        bc_help_history_pop();
        return true;
    };
    u8 action = 0;
    do {
        ObmLink link;
        std::memset(&link, 0, sizeof link);
        bc_help_resolve_page(current, resolved);
        const u16 err = bc_obm_view(resolved, &link, &action);
        if (err) {
            // A missing page has had its box; a page that is there but cannot
            // be shown (empty, cut short, damaged) says why in the error box,
            // or the tap would seem to have done nothing. Then the page
            // before it again.
            if (resolved[0] != '\0') dlg_error_code(err);
            action = step_back() ? 0 : HELP_ACTION_EXIT;
            continue;
        }
        // A way deeper than the history holds goes on unrecorded: back
        // from such a page returns to the last page recorded.
        const bool recorded = way.size() < HELP_HISTORY_MAX;
        if (recorded) {
            HelpHistoryEntry shown;
            std::memcpy(shown.path, current, sizeof shown.path);
            way.push_back(shown);
            bc_help_history_push(current);
        }
        if (action == HELP_ACTION_BACK) {
            // Drops the page just shown, then takes the one before it.
            if (recorded) {
                way.pop_back();
                bc_help_history_pop();
            }
            if (!step_back()) action = HELP_ACTION_EXIT;
        } else if (link.kind != 0) {
            std::memcpy(current, link.target, sizeof current);
            current[sizeof current - 1] = '\0';
        }
    } while (action != HELP_ACTION_EXIT);
    return 0;
}

u16 help_history_reset() { return bc_help_history_clear(); }
u16 help_history_push(const char* page_path) { return bc_help_history_push(page_path); }
u16 help_history_drop_last() { return bc_help_history_pop(); }
u16 help_history_last(HelpHistoryEntry* out) { return bc_help_history_peek(out); }
u16 help_resolve_page(const char* page_path, char* resolved) {
    return bc_help_resolve_page(page_path, resolved);
}
u16 help_page_exists(const char* page_path) { return bc_help_page_exists(page_path); }
u16 help_show_page(const char* page_path) { return bc_help_show(page_path); }
u16 help_show_user_manual() { return help_show_page("USERMAN/UM_MAIN.OBM"); }
