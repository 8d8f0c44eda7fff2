// Picture files (OBM) and the full-screen picture viewer: help pages, the
// user manual and the test library's guide pictures.
#pragma once

#include <cstddef>

#include "board/touch_gesture.h"
#include "board/file_block.h"
#include "board/types.h"
#include "gui/gfx.h"

constexpr u8 HELP_ACTION_EXIT = 16;
constexpr u8 HELP_ACTION_BACK = 17;

constexpr u32 OBM_BLOCK_PIXELS = 1;
constexpr u32 OBM_BLOCK_LINKS = 2;
constexpr u16 OBM_MAX_WIDTH = 800;
constexpr u32 OBM_HEADER_SUMMED = 418;

#pragma pack(push, 1)

struct ObmHeader {
    u8 tag[22];            // free; counted in the checksum
    u16 bits_per_pixel;    // 16
    u16 height;            // pixel rows
    u16 width;             // pixels, at most 800
    u8 reserved[4];        // free; counted in the checksum
    FileBlockEntry blocks[32];  // type 1 pixel rows, 2 link table
    u16 link_count;
    u32 checksum;          // unsigned byte sum of bytes 0..417
};
static_assert(sizeof(ObmHeader) == 422);

// A rectangular link area, both corners inclusive, in picture coordinates.
struct ObmLink {
    u16 x0;
    u16 pad0;
    u32 y0;
    u16 x1;
    u16 pad1;
    u32 y1;
    u16 kind;         // 0 = inactive area, else a link
    u16 pad2;
    char target[80];  // NUL-terminated card-relative page path
};
static_assert(sizeof(ObmLink) == 100);
#pragma pack(pop)

// The viewer's record, on the stack of bc_obm_view.
struct ObmViewer {
    char page_path[80];
    ObmHeader header;
    u8 bytes_per_pixel;
    DrawContext ctx;
    Rect screen;
    u16 width;
    u16 visible_rows;
    s16 pic_left, pic_top, pic_right, pic_bottom;
    u32 first_row;
    ObmLink hit;
    Rect column, exit_btn, back_btn, up_btn, down_btn, track, thumb_range, thumb;
    f32 thumb_scale;
    u32 thumb_length;
};

u32 obm_header_sum(const ObmHeader* h);

u16 bc_obm_view(const char* page_path, ObmLink* out_link, u8* action);
u16 bc_obm_load_page(ObmViewer* v, const char* page_path);
u16 bc_obm_open(ObmViewer* v);
u16 bc_obm_close();
u16 bc_obm_draw_page(ObmViewer* v);
void bc_obm_draw_scrollbar(ObmViewer* v);
u16 bc_obm_draw_rows(ObmViewer* v);
void bc_obm_scroll_up(ObmViewer* v, u16 rows);
void bc_obm_scroll_down(ObmViewer* v, u16 rows);
u16 bc_obm_link_hit(ObmViewer* v, GestureState* g);
u16 bc_obm_on_button(ObmViewer* v, GestureState* g, u8* action);

// A link target the viewer may follow: a NUL-terminated relative path of
// folder and file names inside the help folder.
bool obm_link_target_ok(const char* target, std::size_t field_size);
