// The file-list menu: the list file of 53-byte records and the widget that
// lays out, draws and hit-tests it one record at a time.
//
// The list file is outside input (it stays in the temporary folder between
// runs, and the names come from a folder listing): every read is of one
// whole record or reads as the end record, every name is NUL-terminated,
// every walk over the records stops after at most MENU_LIST_MAX_ITEMS, and
// only plain file names are ever handed to the caller, who appends them to
// a folder path.
#include "gui/bc_menufile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <system_error>

#include "board/bc_display.h"
#include "board/bc_storage.h"
#include "board/touch_gesture.h"
#include "gui/dialogs_util.h"

using namespace dlgutil;

namespace {

// A card that refuses the list file (locked, or its temporary folder
// refused) must still list what it holds: the list then lives in memory,
// for that one path, until the card takes a list file again. The records
// are the file's, byte for byte; the list never holds more than the
// records of MENU_LIST_MAX_ITEMS items and the end record.
struct MemoryList {
    bool active = false;
    std::string host;  // the list file it stands in for
    u8 bytes[(MENU_LIST_MAX_ITEMS + 1) * MENU_LIST_RECORD_SIZE];
    u32 size = 0;
};
MemoryList g_memory;

// A list file on the card, or the list in memory.
struct Stream {
    std::FILE* file = nullptr;
    bool memory = false;
    bool open() const { return file != nullptr || memory; }
};

// The one list-file stream that the routines share.
Stream g_stream;
u8 g_open = 0;

void close_stream() {
    if (g_open && g_stream.file != nullptr) std::fclose(g_stream.file);
    g_stream = Stream{};
    g_open = 0;
}

bool in_memory(const std::string& host) { return g_memory.active && g_memory.host == host; }

// An empty list in memory in place of the list file host.
Stream start_memory(const std::string& host) {
    g_memory.active = true;
    g_memory.host = host;
    g_memory.size = 0;
    Stream s;
    s.memory = true;
    return s;
}

Stream open_list(const std::string& host, const char* mode) {
    Stream s;
    const bool create = mode[0] == 'w';
    if (!create && in_memory(host)) {
        s.memory = true;
        return s;
    }
    s.file = bc_card_fopen(host, mode);
    if (!create) return s;
    if (s.file != nullptr) {
        if (in_memory(host)) g_memory.active = false;
    } else {
        s = start_memory(host);
    }
    return s;
}

u16 open_stream(const char* path, const char* mode) {
    close_stream();
    std::string host;
    if (!bc_map_path(path, host)) return BC_ERR_NO_FILE;
    g_stream = open_list(host, mode);
    if (!g_stream.open()) return BC_ERR_NO_FILE;
    g_open = 1;
    return 0;
}

// Records are stored field by field, little-endian.
void put32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
u32 get32(const u8* p) {
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}
void put16(u8* p, s16 v) {
    const u16 u = static_cast<u16>(v);
    p[0] = static_cast<u8>(u);
    p[1] = static_cast<u8>(u >> 8);
}
s16 get16(const u8* p) { return static_cast<s16>(static_cast<u16>(p[0] | p[1] << 8)); }

void encode(const MenuListItem& r, u8* b) {
    put32(b + 0, r.id);
    b[4] = r.selectable;
    std::memcpy(b + 5, r.name, MENU_LIST_NAME_SIZE);
    b[5 + MENU_LIST_NAME_SIZE - 1] = 0;
    put16(b + 37, r.row.left);
    put16(b + 39, r.row.top);
    put16(b + 41, r.row.right);
    put16(b + 43, r.row.bottom);
    put32(b + 45, r.index);
    put32(b + 49, r.slot);
}

void decode(const u8* b, MenuListItem& r) {
    r.id = get32(b + 0);
    r.selectable = b[4];
    std::memcpy(r.name, b + 5, MENU_LIST_NAME_SIZE);
    r.name[MENU_LIST_NAME_SIZE - 1] = 0;
    r.row = Rect{get16(b + 37), get16(b + 39), get16(b + 41), get16(b + 43)};
    r.index = get32(b + 45);
    r.slot = get32(b + 49);
}

bool read_at(const Stream& s, MenuListItem* record, u32 n) {
    *record = MenuListItem{};
    u8 b[MENU_LIST_RECORD_SIZE];
    const long long offset = static_cast<long long>(n) * MENU_LIST_RECORD_SIZE;
    if (s.memory) {
        if (offset + static_cast<long long>(sizeof b) > g_memory.size) return false;
        std::memcpy(b, g_memory.bytes + offset, sizeof b);
    } else {
        if (s.file == nullptr) return false;
        if (std::fseek(s.file, static_cast<long>(offset), SEEK_SET) != 0) return false;
        if (std::fread(b, 1, sizeof b, s.file) != sizeof b) return false;
    }
    decode(b, *record);
    return true;
}

// At record n, or after the last record when n is -1.
bool write_at(const Stream& s, const MenuListItem* record, s64 n) {
    u8 b[MENU_LIST_RECORD_SIZE];
    encode(*record, b);
    if (s.memory) {
        const u32 offset = n < 0 ? g_memory.size : static_cast<u32>(n) * MENU_LIST_RECORD_SIZE;
        if (n > static_cast<s64>(MENU_LIST_MAX_ITEMS) || offset + sizeof b > sizeof g_memory.bytes) return false;
        // A record past the end fills the gap with zeros, as a file does.
        if (offset > g_memory.size) std::memset(g_memory.bytes + g_memory.size, 0, offset - g_memory.size);
        std::memcpy(g_memory.bytes + offset, b, sizeof b);
        if (offset + sizeof b > g_memory.size) g_memory.size = static_cast<u32>(offset + sizeof b);
        return true;
    }
    if (s.file == nullptr) return false;
    const int seek = n < 0 ? std::fseek(s.file, 0, SEEK_END)
                           : std::fseek(s.file, static_cast<long>(n * MENU_LIST_RECORD_SIZE), SEEK_SET);
    if (seek != 0) return false;
    return std::fwrite(b, 1, sizeof b, s.file) == sizeof b && std::fflush(s.file) == 0;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whole NUL-terminated strings, a to z as capitals, unsigned bytes.
int compare_names(const char* a, const char* b) {
    for (u32 i = 0;; ++i) {
        const u8 x = static_cast<u8>(upper(a[i]));
        const u8 y = static_cast<u8>(upper(b[i]));
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

// The number a name stands for when its part before the last '.' is decimal
// digits: those digits without leading zeros (empty for 0); false otherwise.
bool name_number(const std::string& name, std::string& digits) {
    const std::size_t dot = name.rfind('.');
    const std::string base = name.substr(0, dot);
    if (base.empty() || base.find_first_not_of("0123456789") != std::string::npos) return false;
    const std::size_t first = base.find_first_not_of('0');
    digits = first == std::string::npos ? std::string() : base.substr(first);
    return true;
}

// Age of two listed names: files are saved under rising numbers, so a lower
// number is older; a name that is no number counts as older than any number,
// and names of the same age follow the list's order by name.
bool older(const std::string& a, const std::string& b) {
    std::string x, y;
    const bool nx = name_number(a, x), ny = name_number(b, y);
    if (nx != ny) return ny;
    if (nx && x != y) return x.size() != y.size() ? x.size() < y.size() : x < y;
    return compare_names(a.c_str(), b.c_str()) < 0;
}

bool ends_with_extension(const std::string& name, const char* extension) {
    const std::size_t n = std::strlen(extension);
    if (name.size() < n + 2) return false;  // at least one character before the dot
    const std::size_t dot = name.size() - n - 1;
    if (name[dot] != '.') return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (upper(name[dot + 1 + i]) != upper(extension[i])) return false;
    }
    return true;
}

// A name that, appended to a folder path, still names a file in that
// folder: no separators, no drive colon, no "..", no control characters.
bool plain_name(const char* name) {
    if (name[0] == '\0' || name[0] == '.') return false;
    if (std::strstr(name, "..") != nullptr) return false;
    for (const char* p = name; *p; ++p) {
        const u8 c = static_cast<u8>(*p);
        if (c < 0x20 || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

Rect row_rect(const MenuFileList* m, u32 slot) {
    const s32 y = m->list.top + static_cast<s32>(slot) * m->row_height;
    return make_rect(m->list.left, y, m->list.right, y + m->row_height);
}

// Position of the record whose id is the top item id, or -1. The module
// stream must be open.
s32 find_top(const MenuFileList* m) {
    MenuListItem r;
    for (u32 p = 0; p < MENU_LIST_MAX_ITEMS; ++p) {
        bc_menu_list_read(&r, p);
        if (r.id == 0) break;
        if (r.id == m->top_id) return static_cast<s32>(p);
    }
    return -1;
}

// Moves the top to position new_top and redraws the rows when it changed.
void scroll_to(MenuFileList* m, s32 new_top) {
    if (new_top < 0) new_top = 0;
    MenuListItem r;
    bc_menu_list_read(&r, static_cast<u32>(new_top));
    bc_menu_list_close();
    if (r.id == 0 || r.id == m->top_id) return;
    m->top_id = r.id;
    m->top_index = static_cast<u32>(new_top);
    bc_menu_draw_rows(m);
}

}  // namespace

// ---------------------------------------------------------------- list file

u16 bc_menu_list_create(const char* path) { return open_stream(path, "w+b"); }

u16 bc_menu_list_open(const char* path) { return open_stream(path, "r+b"); }

u16 bc_menu_list_open_start(const char* path) {
    const u16 rc = open_stream(path, "r+b");
    if (rc == 0 && g_stream.file != nullptr) std::rewind(g_stream.file);
    return rc;
}

u16 bc_menu_list_read(MenuListItem* record, u32 n) {
    return read_at(g_open ? g_stream : Stream{}, record, n) ? 0 : BC_ERR_NO_FILE;
}

u16 bc_menu_list_write(const MenuListItem* record, u32 n) {
    return write_at(g_open ? g_stream : Stream{}, record, n) ? 0 : BC_ERR_NO_FILE;
}

u16 bc_menu_list_append(const MenuListItem* record) {
    return write_at(g_open ? g_stream : Stream{}, record, -1) ? 0 : BC_ERR_NO_FILE;
}

u16 bc_menu_list_close() {
    close_stream();
    return 0;
}

u16 bc_menu_list_build_from_dir(const char* folder, const char* list_path, const char* extension,
                                u32* count) {
    u32 found = 0;
    if (count != nullptr) *count = 0;
    if (bc_menu_list_create(list_path) != 0) return BC_ERR_NO_FILE;

    // The names a record can hold whole (a cut name could not be opened,
    // and two cut names would look the same); of more than the list takes,
    // the newest, kept in the order of age while the folder is read.
    std::vector<std::string> names;
    std::string host;
    if (extension != nullptr && bc_map_path(folder, host)) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::directory_iterator it(host, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            // Files only: no folders, no links to elsewhere, no hidden files.
            std::error_code sec;
            if (!fs::is_regular_file(it->symlink_status(sec)) || sec) continue;
            std::string name = it->path().filename().string();
            if (name.size() > MENU_LIST_NAME_SIZE - 1) continue;
            if (!ends_with_extension(name, extension) || !plain_name(name.c_str())) continue;
            const auto at = std::upper_bound(names.begin(), names.end(), name, older);
            if (names.size() == MENU_LIST_MAX_ITEMS && at == names.begin()) continue;
            names.insert(at, std::move(name));
            if (names.size() > MENU_LIST_MAX_ITEMS) names.erase(names.begin());
        }
    }
    // Written in the order the sort gives them (equal names in the order of
    // age), so the sort finds nothing left to do.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return compare_names(a.c_str(), b.c_str()) < 0;
    });
    const auto write_list = [&]() {
        bool written = true;
        found = 0;
        for (const std::string& name : names) {
            MenuListItem r{};
            r.id = found + 1;
            r.selectable = 1;
            std::memcpy(r.name, name.c_str(), name.size() + 1);
            r.index = found;
            written = bc_menu_list_append(&r) == 0 && written;
            ++found;
        }
        const MenuListItem end{};
        return bc_menu_list_append(&end) == 0 && written;
    };
    bool written = write_list();
    if (!written && g_stream.file != nullptr) {
        // The card took the file but not its records (a full card): the
        // list goes to memory all the same.
        std::string list_host;
        bc_map_path(list_path, list_host);
        close_stream();
        g_stream = start_memory(list_host);
        g_open = 1;
        written = write_list();
    }
    bc_menu_list_close();
    if (count != nullptr) *count = found;
    if (!written) return BC_ERR_NO_FILE;
    if (found > 1) return bc_menu_list_sort(list_path);
    return 0;
}

u16 bc_menu_list_sort(const char* list_path) {
    std::string host;
    if (!bc_map_path(list_path, host)) return BC_ERR_NO_FILE;
    Stream f;
    if (in_memory(host)) {
        f.memory = true;
    } else {
        std::error_code ec;
        if (!std::filesystem::exists(host, ec)) return BC_ERR_NO_FILE;
        f = open_list(host, "r+b");
        if (f.file == nullptr) return BC_ERR_NO_FILE;
    }

    // Neighbours are exchanged until a pass finds none out of order. After
    // an exchange at p only the pair before it can have come out of order,
    // so the walk steps back one instead of starting again at record 0: the
    // same exchanges in the same order, without the rereading.
    MenuListItem a, b;
    u32 p = 0;
    while (p + 1 < MENU_LIST_MAX_ITEMS + 1) {
        if (!read_at(f, &a, p) || a.id == 0) break;
        if (!read_at(f, &b, p + 1) || b.id == 0) break;
        if (compare_names(a.name, b.name) > 0) {
            MenuListItem x = b, y = a;
            x.id = a.id;
            x.index = a.index;
            y.id = b.id;
            y.index = b.index;
            if (!write_at(f, &x, p) || !write_at(f, &y, p + 1)) break;
            if (p > 0) --p;
        } else {
            ++p;
        }
    }
    if (f.file != nullptr) std::fclose(f.file);
    return 0;
}

// ---------------------------------------------------------------- widget

void bc_menu_init_defaults(MenuFileList* m) {
    MenuFileColours& c = m->colours;
    c.frame = 0xFF8000;
    c.title_fill = 0xFF8000;
    c.title_text = 0x000000;
    c.row_fill1 = c.row_fill2 = 0xFFFFFF;
    c.row_angle = 0.0f;
    c.row_text = 0x000000;
    c.off_fill1 = c.off_fill2 = 0xFFFFFF;
    c.off_angle = 0.0f;
    c.off_text = 0xC0C0C0;
    c.touched_fill1 = c.touched_fill2 = 0xFFFFFF;
    c.touched_angle = 0.0f;
    c.touched_text = 0x000000;
    c.touched_off_text = 0x808080;
    c.bar_fill = 0xFFFFFF;
    c.bar_frame = 0xFF8000;
    c.thumb = 0xFF8000;
    c.icon_fill = 0xFFFFFF;
    c.icon_frame = 0x000000;
    c.mark = 0x000000;
    c.touched_icon_fill = 0xFFFFFF;
    c.touched_icon_frame = 0x808080;
    c.off_icon_fill = 0xFFFFFF;
    c.off_icon_frame = 0xC0C0C0;
    m->icon_size = 60.0f;
    m->arrow = 0xFF8000;
    m->touched_arrow = 0xFF8000;
    m->marker = MENU_MARKER;
}

void bc_menu_layout(MenuFileList* m) {
    gfx_init_context(&m->ctx, hal_get_display());
    if (m->title_label == nullptr) m->title_shown = 0;
    const Rect& o = m->outer;
    s32 start = o.top;
    if (m->title_shown) {
        m->title = make_rect(o.left, o.top, o.right, o.top + m->title_height);
        start = m->title.bottom;
    }
    m->list = make_rect(o.left + 2, start + 2, o.right - 2, o.bottom - 2);
    if (m->close_shown) {
        const Rect& t = m->title;
        m->close.button = make_rect(t.right - m->title_height + 2, t.top + 2, t.right - 2, t.bottom - 2);
        m->close.background1 = m->colours.title_fill;
        m->close.background2 = m->colours.title_fill;
        m->close.angle = 0.0f;
        m->close.frame_colour = m->colours.title_text;
        m->close.icon_colour = m->colours.title_text;
    }

    // One row more than fit at the wished height, sharing the height.
    const s32 a = m->list.bottom - m->list.top - 2;
    s32 rows = (m->row_height > 0 ? a / m->row_height : 0) + 1;
    if (rows < 1) rows = 1;
    if (rows > 255) rows = 255;
    s32 rh = a / rows;
    if (rh < 1) rh = 1;
    m->visible_rows = static_cast<u8>(rows);
    m->row_height = static_cast<u16>(rh);

    u32 count = 0;
    s32 top = -1;
    if (bc_menu_list_open_start(m->list_path) == 0) {
        MenuListItem r;
        while (count < MENU_LIST_MAX_ITEMS) {
            bc_menu_list_read(&r, count);
            if (r.id == 0) break;
            if (top < 0 && r.id == m->top_id) top = static_cast<s32>(count);
            ++count;
        }
        bc_menu_list_close();
    }
    m->count = static_cast<u8>(count);

    if (m->visible_rows < count) {
        m->scrolling = 1;
        m->list.right = to_s16(m->list.right - 10);
    } else {
        m->visible_rows = static_cast<u8>(count);
        m->scrolling = 0;
    }
    m->list.bottom = to_s16(m->list.top + m->visible_rows * m->row_height);

    if (m->scrolling && top >= 0) {
        m->top_index = static_cast<u32>(top);
    } else {
        // The records before the end record all carry ids, so the first
        // one is the top; an empty list has none.
        m->top_index = 0;
        m->top_id = 0;
        if (count > 0 && bc_menu_list_open_start(m->list_path) == 0) {
            MenuListItem r;
            bc_menu_list_read(&r, 0);
            m->top_id = r.id;
            bc_menu_list_close();
        }
    }
}

void bc_menu_draw(MenuFileList* m) {
    if (m->title_shown && m->title_label != nullptr) {
        const Rect& t = m->title;
        fill(&m->ctx, t, m->colours.title_fill);
        const TextLabel* l = m->title_label;
        const s32 x = t.left + (t.right - t.left) / 2 - l->width / 2;
        const s32 y = t.top + (t.bottom - t.top) / 2 + l->height / 2;
        label_draw(l, x, y, m->colours.title_text);
    }
    if (m->close_shown) wdg_close_icon_button(&m->close);
    bc_menu_draw_rows(m);
}

void bc_menu_draw_rows(MenuFileList* m) {
    outline(&m->ctx, m->list, m->colours.frame);

    if (bc_menu_list_open_start(m->list_path) == 0) {
        MenuListItem r;
        for (u32 k = 0; k < m->visible_rows; ++k) {
            const u32 p = m->top_index + k;
            if (p >= MENU_LIST_MAX_ITEMS) break;
            if (bc_menu_list_read(&r, p) != 0 || r.id == 0) break;
            r.row = row_rect(m, k);
            r.slot = k;
            bc_menu_list_write(&r, p);
            bc_menu_draw_row(m, p, k);
        }
        bc_menu_list_close();
    }

    if (!m->scrolling || m->count == 0) return;
    const Rect track = make_rect(m->list.right + 2, m->list.top, m->outer.right - 2, m->list.bottom);
    fill(&m->ctx, track, m->colours.bar_fill);
    outline(&m->ctx, track, m->colours.bar_frame);
    const s32 rh = m->row_height;
    const f32 s = static_cast<f32>(track.bottom - track.top) / static_cast<f32>(m->count * rh);
    s32 h = static_cast<s32>(static_cast<f32>(m->visible_rows * rh) * s);
    if (h < 10) h = 10;
    const s32 top = static_cast<s32>(static_cast<f32>(track.top + 2) +
                                     static_cast<f32>(rh * static_cast<s32>(m->top_index)) * s);
    s32 bottom = top + h;
    if (bottom > track.bottom - 2) bottom = track.bottom - 2;
    fill(&m->ctx, make_rect(track.left + 2, top, track.right - 2, bottom), m->colours.thumb);
}

void bc_menu_draw_row(MenuFileList* m, u32 index, u32 slot) {
    // Called alone it opens the list file itself; inside bc_menu_draw_rows
    // it reads through the stream that routine holds open.
    const bool own = !g_open;
    if (own && bc_menu_list_open_start(m->list_path) != 0) return;
    MenuListItem r;
    const u16 rc = bc_menu_list_read(&r, index);
    if (own) bc_menu_list_close();
    if (rc != 0 || r.id == 0) return;

    const MenuFileColours& c = m->colours;
    DrawContext* ctx = &m->ctx;
    const Rect row = row_rect(m, slot);
    const s32 rh = m->row_height;
    const s32 ascent = m->row_font ? font_ascent(m->row_font) : 0;
    const s32 text_top = row.top + rh / 2 - ascent / 2;
    const s32 text_x = m->icons_shown ? row.left + rh + 5 : row.left + 5;
    const s32 side = static_cast<s32>(static_cast<f32>(rh) * m->icon_size * 0.01f);
    const s32 margin = (rh - side) / 2;
    const Rect box = make_rect(row.left + margin, row.top + margin, row.left + rh - margin,
                               row.top + rh - margin);

    const bool touched = r.id == m->touched_id;
    const bool on = r.selectable != 0;
    u32 text;
    if (touched) {
        if (on) {
            fill_two(ctx, row, c.touched_fill1, c.touched_fill2, c.touched_angle);
        } else {
            fill_two(ctx, row, c.off_fill1, c.off_fill2, c.off_angle);
        }
        outline(ctx, row, c.frame);
        if (m->icons_shown) {
            fill(ctx, box, on ? c.touched_icon_fill : c.off_icon_fill);
            outline(ctx, box, on ? c.touched_icon_frame : c.off_icon_frame);
            wdg_check_mark(box, on ? c.mark : c.touched_off_text);
        }
        text = on ? c.touched_text : c.touched_off_text;
    } else {
        if (on) {
            fill_two(ctx, row, c.row_fill1, c.row_fill2, c.row_angle);
        } else {
            fill_two(ctx, row, c.off_fill1, c.off_fill2, c.off_angle);
        }
        outline(ctx, row, c.frame);
        if (m->icons_shown) {
            fill(ctx, box, on ? c.icon_fill : c.off_icon_fill);
            outline(ctx, box, on ? c.icon_frame : c.off_icon_frame);
        }
        text = on ? c.row_text : c.off_text;
    }

    if (m->row_font != nullptr) {
        // The name stays inside its row, whatever its length.
        const Rect saved = ctx->clip;
        gfx_set_clip(ctx, &row);
        text_set_font(ctx, m->row_font);
        set_fg(ctx, text);
        text_draw(ctx, r.name, -1, text_x, text_top, 0);
        ctx->clip = saved;
    }

    if (m->scrolling) {
        const u32 colour = touched ? m->touched_arrow : m->arrow;
        for (int up = 1; up >= 0; --up) {
            const bool want = up ? (slot == 0 && index != 0)
                                 : (slot + 1 == m->visible_rows && index + 1 < m->count);
            if (!want) continue;
            (up ? m->up_arrow : m->down_arrow) = wdg_scroll_arrow(ctx, row, rh, up, colour);
        }
    }
}

u8 bc_menu_hit_test(MenuFileList* m, u16 x, u16 y) {
    u8 result = MENU_HIT_NONE;
    if (bc_menu_list_open_start(m->list_path) != 0) return result;
    MenuListItem r;
    for (u32 k = 0; k < m->visible_rows && result == MENU_HIT_NONE; ++k) {
        const u32 p = m->top_index + k;
        if (p >= MENU_LIST_MAX_ITEMS) break;
        if (bc_menu_list_read(&r, p) != 0 || r.id == 0) break;
        if (!rect_contains(&r.row, x, y)) continue;
        if (m->scrolling && rect_contains(&m->up_arrow, x, y)) {
            result = MENU_HIT_UP;
        } else if (m->scrolling && rect_contains(&m->down_arrow, x, y)) {
            result = MENU_HIT_DOWN;
        } else if (r.selectable && r.id != m->touched_id && plain_name(r.name)) {
            m->touched_id = r.id;
            std::memcpy(m->touched_name, r.name, MENU_LIST_NAME_SIZE);
            m->touched_name[MENU_LIST_NAME_SIZE - 1] = 0;
            result = MENU_HIT_ITEM;
        }
    }
    bc_menu_list_close();
    return result;
}

void bc_menu_scroll_up(MenuFileList* m, u32 n) {
    if (m->visible_rows > 0 && n > m->visible_rows - 1u) n = m->visible_rows - 1u;
    if (n == 0) return;
    if (bc_menu_list_open_start(m->list_path) != 0) return;
    const s32 t = find_top(m);
    if (t < 0) {
        bc_menu_list_close();
        return;
    }
    scroll_to(m, t < static_cast<s32>(n) ? 0 : t - static_cast<s32>(n));
}

void bc_menu_scroll_down(MenuFileList* m, u32 n) {
    if (m->visible_rows > 0 && n > m->visible_rows - 1u) n = m->visible_rows - 1u;
    if (n == 0) return;
    if (bc_menu_list_open_start(m->list_path) != 0) return;
    const s32 t = find_top(m);
    if (t < 0) {
        bc_menu_list_close();
        return;
    }
    const s32 last = static_cast<s32>(m->count) - static_cast<s32>(m->visible_rows);
    const s32 next = t + static_cast<s32>(n);
    scroll_to(m, next > last ? last : next);
}

void bc_menu_close(MenuFileList* m) { m->marker = 0; }
