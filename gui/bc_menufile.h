// The file-list menu (Bc_menufile): a scrollable one-column list naming the
// files of one card folder. The names live in a list file of 53-byte
// records (MnItems.tmp in the temporary folder), sorted by name, which the
// widget reads and rewrites one record at a time through one module-wide
// stream. Each routine opens and closes that stream itself; only one list
// may be in use at a time. When the card refuses to create the list file (a
// locked card, a refused temporary folder), the same records are kept in
// memory for that path instead, so that a card that takes no writes still
// lists what it holds; the next list file the card takes replaces them.
//
// Use: fill a MenuFileList, bc_menu_init_defaults, bc_menu_layout,
// bc_menu_draw; then per tap bc_menu_hit_test and the scroll routines;
// finally bc_menu_close.
#pragma once

#include "board/types.h"
#include "gui/controls.h"
#include "gui/font.h"
#include "gui/gfx.h"
#include "gui/text_label.h"

constexpr u16 BC_ERR_NO_FILE = ERR_FILE_NOT_FOUND;

// The list file's name in the temporary folder.
#define BC_MENU_LIST_FOLDER "0:/KEORBA/SYSTEM/TEMP"
#define BC_MENU_LIST_NAME "MnItems.tmp"
#define BC_MENU_LIST_PATH BC_MENU_LIST_FOLDER "/" BC_MENU_LIST_NAME

constexpr u32 MENU_LIST_RECORD_SIZE = 53;
constexpr u32 MENU_LIST_NAME_SIZE = 32;  // 31 characters and the terminator
// The item count is a byte.
constexpr u32 MENU_LIST_MAX_ITEMS = 255;

constexpr u8 MENU_MARKER = 90;

// bc_menu_hit_test's answers.
constexpr u8 MENU_HIT_NONE = 0;
constexpr u8 MENU_HIT_ITEM = 1;
constexpr u8 MENU_HIT_UP = 2;
constexpr u8 MENU_HIT_DOWN = 3;

#pragma pack(push, 1)
// Record n lies at n x 53; the last record is the end record (id 0).
struct MenuListItem {
    u32 id;          // 1, 2, 3 ... by position; 0 ends the list
    u8 selectable;   // 1 for every file, 0 in the end record
    char name[MENU_LIST_NAME_SIZE];  // file name with extension, no folder
    Rect row;        // x0, y0, x1, y1 on the screen as last drawn; 0 before
    u32 index;       // position from 0
    u32 slot;        // row on the visible page as last drawn
};
static_assert(sizeof(MenuListItem) == MENU_LIST_RECORD_SIZE);

// A fill is solid when its two colours are equal, else a gradient at its
// angle. Colours are 0xRRGGBB. "Touched" is the row last reported by the
// hit test, "off" a row that is not selectable.
struct MenuFileColours {
    u32 frame;
    u32 title_fill;
    u32 title_text;
    u32 row_fill1;
    u32 row_fill2;
    f32 row_angle;
    u32 row_text;
    u32 off_fill1;
    u32 off_fill2;
    f32 off_angle;
    u32 off_text;
    u32 touched_fill1;
    u32 touched_fill2;
    f32 touched_angle;
    u32 touched_text;
    u32 touched_off_text;  // name and check mark of a touched row that is off
    u32 bar_fill;
    u32 bar_frame;
    u32 thumb;
    u32 icon_fill;
    u32 icon_frame;
    u32 mark;
    u32 touched_icon_fill;
    u32 touched_icon_frame;
    u32 off_icon_fill;
    u32 off_icon_frame;
};
static_assert(sizeof(MenuFileColours) == 26 * 4);
#pragma pack(pop)

// Owned by the caller, on its stack.
struct MenuFileList {
    Rect title;
    Rect list;
    u8 count;
    u8 scrolling;
    Rect up_arrow;    // where its arrow was last drawn; empty at first
    Rect down_arrow;
    u8 marker;        // MENU_MARKER after bc_menu_init_defaults, 0 after bc_menu_close
    MenuFileColours colours;
    f32 icon_size;    // percent of the row height
    u32 arrow;
    u32 touched_arrow;
    DrawContext ctx;
    u8 title_shown;
    u16 title_height;
    const TextLabel* title_label;
    u8 close_shown;
    CloseIconButton close;
    u8 icons_shown;
    Rect outer;
    u16 row_height;    // the caller's wish, refitted by the layout
    u8 visible_rows;
    const char* list_path;  // firmware path ("0:/...") of the list file
    const Font* row_font;
    u32 top_id;        // id of the first row shown; the caller may preset it
    u32 touched_id;    // last item reported as touched; 0 at start
    char touched_name[MENU_LIST_NAME_SIZE];
    u32 top_index;
};

// ---------------------------------------------------------------- list file
// Paths are firmware paths ("0:/..."), mapped onto the card by bc_map_path;
// a path that would leave the card is refused like a missing file. These
// return 0, or BC_ERR_NO_FILE when the file could not be opened, read or
// written in full.
// Empty, then open at its start; on the card, or in memory when the card
// refuses the file.
u16 bc_menu_list_create(const char* path);
u16 bc_menu_list_open(const char* path);
u16 bc_menu_list_open_start(const char* path);
// Record n. Anything short of a whole record (a damaged or truncated file,
// no open stream) reads as the end record and answers BC_ERR_NO_FILE; a
// name is always NUL-terminated.
u16 bc_menu_list_read(MenuListItem* record, u32 n);
u16 bc_menu_list_write(const MenuListItem* record, u32 n);
u16 bc_menu_list_append(const MenuListItem* record);
u16 bc_menu_list_close();

// Lists the files "*.<extension>" of a folder (regular files only, no
// hidden ones), sorted by name without regard to case. Names longer than a
// record holds (31 characters) are left out. Of more files, the
// MENU_LIST_MAX_ITEMS newest are listed: files are saved under rising numbers,
// so the newest are those whose names (before the extension) are the highest
// numbers; names that are no numbers give way first. count receives the
// number listed. 0, or BC_ERR_NO_FILE when the list file could not be written
// or sorted.
u16 bc_menu_list_build_from_dir(const char* folder, const char* list_path, const char* extension,
                                u32* count);
// Exchange sort in place, ascending by name without regard to case, equal
// names keeping their order. BC_ERR_NO_FILE when the list file is missing.
u16 bc_menu_list_sort(const char* list_path);

// ---------------------------------------------------------------- widget
void bc_menu_init_defaults(MenuFileList* menu);
void bc_menu_layout(MenuFileList* menu);
void bc_menu_draw(MenuFileList* menu);
void bc_menu_draw_rows(MenuFileList* menu);
void bc_menu_draw_row(MenuFileList* menu, u32 index, u32 slot);
// MENU_HIT_NONE, MENU_HIT_ITEM (touched_id and touched_name now name it),
// MENU_HIT_UP or MENU_HIT_DOWN.
u8 bc_menu_hit_test(MenuFileList* menu, u16 x, u16 y);
void bc_menu_scroll_up(MenuFileList* menu, u32 n);
void bc_menu_scroll_down(MenuFileList* menu, u32 n);
void bc_menu_close(MenuFileList* menu);
