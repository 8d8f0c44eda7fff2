#include "gui/bc_help.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "board/bc_storage.h"
#include "gui/bc_obm_file.h"
#include "gui/dialogs.h"
#include "gui/lang.h"

namespace {

constexpr const char* HISTORY_FILE = "KEORBA/SYSTEM/TEMP/HELPHIST.TMP";
constexpr const char* TRUNC_FILE = "KEORBA/SYSTEM/TEMP/TRUNC.TMP";
constexpr const char* ENGLISH_FOLDER = "HelpEnUs";

struct LanguageFolder {
    u16 lcid;
    const char* folder;
};

constexpr LanguageFolder LANGUAGE_FOLDERS[] = {
    {1026, "HelpBg"}, {1029, "HelpCz"}, {1030, "HelpDk"}, {1031, "HelpDe"},
    {1036, "HelpFr"}, {1038, "HelpHu"}, {1045, "HelpPl"}, {1049, "HelpRu"},
    {1051, "HelpSk"}, {2070, "HelpPt"}, {2077, "HelpFl"}, {3082, "HelpEsSP"},
};

std::string history_path() { return bc_card_path(HISTORY_FILE); }

long file_size(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    return std::ftell(f);
}

long history_size() {
    std::error_code ec;
    const auto n = std::filesystem::file_size(history_path(), ec);
    return ec ? -1 : static_cast<long>(n);
}

// A page path names folders and a file inside the help folder: it must not
// climb out of it, start at the root or use the other separator, and its
// resolved form must fit an 80-byte field.
bool page_path_ok(const char* page) {
    if (page == nullptr || page[0] == '\0' || page[0] == '/') return false;
    if (std::strlen(page) > HELP_PAGE_PATH_MAX) return false;
    if (std::strstr(page, "..") != nullptr || std::strchr(page, '\\') != nullptr) return false;
    return true;
}

// "KEORBA/HELP/<folder>/<page>", card-relative.
std::string help_relative(const char* folder, const char* page) {
    return std::string("KEORBA/HELP/") + folder + "/" + page;
}

bool page_in(const char* folder, const char* page) {
    std::error_code ec;
    return std::filesystem::is_regular_file(bc_card_path(help_relative(folder, page).c_str()), ec);
}

// The folder that holds the page in the current language, or null.
const char* find_page(const char* page) {
    if (!page_path_ok(page)) return nullptr;
    const char* folder = bc_help_language_folder(lang_get());
    if (page_in(folder, page)) return folder;
    if (page_in(ENGLISH_FOLDER, page)) return ENGLISH_FOLDER;
    return nullptr;
}

// The one-line notice for a page that exists in no help folder.
void missing_page_box() {
    MessageBoxRequest req{};
    req.style = MSGBOX_ONE_BUTTON | MSGBOX_ICON_BLUE;
    req.lines[0] = text_label_find(159, 400, 20);
    req.line_count = 1;
    dlg_message_box(&req);
}

void copy_path(char* dst, const char* src) {
    std::strncpy(dst, src, HELP_RECORD_SIZE - 1);
    dst[HELP_RECORD_SIZE - 1] = '\0';
}

}  // namespace

const char* bc_help_language_folder(u16 lcid) {
    for (const auto& f : LANGUAGE_FOLDERS)
        if (f.lcid == lcid) return f.folder;
    return ENGLISH_FOLDER;
}

u16 bc_help_history_clear() {
    if (std::FILE* f = std::fopen(history_path().c_str(), "wb")) std::fclose(f);
    return 0;
}

u16 bc_help_history_push(const char* page) {
    HelpHistoryEntry e{};
    if (page) std::strncpy(e.path, page, sizeof e.path - 1);
    if (std::FILE* f = std::fopen(history_path().c_str(), "ab")) {
        std::fwrite(&e, 1, sizeof e, f);
        std::fclose(f);
    }
    return 0;
}

u16 bc_help_history_peek(HelpHistoryEntry* out) {
    std::FILE* f = std::fopen(history_path().c_str(), "rb");
    if (!f) return BC_ERR_HISTORY_EMPTY;
    const long size = file_size(f);
    u16 result = BC_ERR_HISTORY_EMPTY;
    if (size >= static_cast<long>(HELP_RECORD_SIZE) &&
        std::fseek(f, size - static_cast<long>(HELP_RECORD_SIZE), SEEK_SET) == 0 &&
        std::fread(out->path, 1, HELP_RECORD_SIZE, f) == HELP_RECORD_SIZE) {
        // Whatever the file holds, the record read back is a string.
        out->path[HELP_RECORD_SIZE - 1] = '\0';
        result = 0;
    }
    std::fclose(f);
    return result;
}

u16 bc_help_history_pop() {
    std::FILE* in = std::fopen(history_path().c_str(), "rb");
    if (!in) return 0;
    const long size = file_size(in);
    if (size < static_cast<long>(HELP_RECORD_SIZE)) {
        std::fclose(in);
        return 0;
    }
    const std::string trunc = bc_card_path(TRUNC_FILE);
    std::FILE* out = std::fopen(trunc.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return 0;
    }
    std::fseek(in, 0, SEEK_SET);
    const long keep = size / static_cast<long>(HELP_RECORD_SIZE) - 1;
    bool ok = true;
    char record[HELP_RECORD_SIZE];
    for (long i = 0; i < keep && ok; ++i)
        ok = std::fread(record, 1, sizeof record, in) == sizeof record &&
             std::fwrite(record, 1, sizeof record, out) == sizeof record;
    std::fclose(in);
    ok = std::fclose(out) == 0 && ok;
    // The shorter copy replaces the history only when it is complete.
    if (ok) ok = std::rename(trunc.c_str(), history_path().c_str()) == 0;
    if (!ok) std::remove(trunc.c_str());
    return 0;
}

u16 bc_help_resolve_page(const char* page, char* resolved) {
    resolved[0] = '\0';
    const char* folder = find_page(page);
    if (folder == nullptr) {
        missing_page_box();
        return BC_ERR_NO_FILE;
    }
    copy_path(resolved, help_relative(folder, page).c_str());
    return 0;
}

u16 bc_help_page_exists(const char* page) { return find_page(page) ? 0 : BC_ERR_NO_FILE; }

u16 bc_help_show(const char* page) {
    char current[HELP_RECORD_SIZE] = {};
    if (page) copy_path(current, page);
    bc_help_history_clear();
    u8 action = 0;
    while (action != HELP_ACTION_EXIT) {
        char resolved[HELP_RECORD_SIZE];
        bc_help_resolve_page(current, resolved);
        ObmLink link{};
        action = 0;
        if (bc_obm_view(resolved, &link, &action) != 0) {
            // Missing or damaged: back to the page shown before, if any.
            HelpHistoryEntry top;
            const u16 r = bc_help_history_peek(&top);
            if (r == BC_ERR_HISTORY_EMPTY) break;
            if (r != 0) break;
            copy_path(current, top.path);
            const long before = history_size();
            bc_help_history_pop();
            // A history that cannot shrink would show the same page forever.
            if (history_size() >= before) break;
            continue;
        }
        bc_help_history_push(current);
        if (action == HELP_ACTION_BACK) {
            bc_help_history_pop();
            HelpHistoryEntry top;
            if (bc_help_history_peek(&top) != 0) {
                action = HELP_ACTION_EXIT;
            } else {
                copy_path(current, top.path);
                const long before = history_size();
                bc_help_history_pop();
                if (history_size() >= before) action = HELP_ACTION_EXIT;
            }
        } else if (link.kind != 0) {
            copy_path(current, link.target);
        }
    }
    return 0;
}

u16 help_history_reset() { return bc_help_history_clear(); }
u16 help_history_push(const char* page) { return bc_help_history_push(page); }
u16 help_history_drop_last() { return bc_help_history_pop(); }
u16 help_history_last(HelpHistoryEntry* out) { return bc_help_history_peek(out); }
u16 help_resolve_page(const char* page, char* resolved) {
    return bc_help_resolve_page(page, resolved);
}
u16 help_page_exists(const char* page) { return bc_help_page_exists(page); }
u16 help_show_page(const char* page) { return bc_help_show(page); }
u16 help_show_user_manual() { return help_show_page("USERMAN/UM_MAIN.OBM"); }
