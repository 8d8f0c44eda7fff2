// Vector images: shapes of polygons in design coordinates, drawn fitted into
// a screen rectangle, rotated, or scaled by percentages.
#pragma once

#include "board/types.h"
#include "gui/polygon.h"

#pragma pack(push, 1)
// The style of vimg_draw_rotated.
struct ShapeStyle {
    u8 outline;
    u32 outline_colour;
    u8 fill_mode;
    f32 angle;
    u32 colour1;
    u32 colour2;
};
static_assert(sizeof(ShapeStyle) == 18);

struct VectorPolygon {
    u16 count;
    u8 closed;
    const Point* points;  // design coordinates, 0..w and 0..h
};
static_assert(sizeof(VectorPolygon) == 3 + sizeof(void*));

struct VectorShape {
    u16 polygon_count;
    u16 width;   // the shape's own size; the check mark is mapped with it
    u16 height;
    u8 outline;
    u32 outline_colour;
    u8 fill_mode;
    f32 angle;
    u32 colour1;
    u32 colour2;
    const VectorPolygon* const* polygons;
};
static_assert(sizeof(VectorShape) == 24 + sizeof(void*));

struct VectorImage {
    u16 shape_count;
    s16 width;   // design size
    s16 height;
    const VectorShape* const* shapes;
};
static_assert(sizeof(VectorImage) == 6 + sizeof(void*));
#pragma pack(pop)

// Fills of every shape first, then the outlines of every shape, each polygon
// mapped from (0, 0, w, h) into the rectangle.
void vimg_draw_fit(const VectorImage* image, const Rect* rect);
// The first polygon of the first shape, turned about the design's centre
// (clockwise on the screen for a positive angle) and fitted into the rectangle.
void vimg_draw_rotated(const VectorImage* image, const Rect* rect, f32 degrees,
                       const ShapeStyle* style);
// Design origin at (x, y), scaled by two percentages; each polygon is filled
// and outlined before the next.
void vimg_draw(const VectorImage* image, s32 x, s32 y, s32 percent_x, s32 percent_y);

// The built-in images (generated from data/images).
extern const VectorImage CHECK_MARK_IMAGE;
extern const VectorImage ARROW_IMAGE;
extern const VectorImage MENU_TESTLIB_IMAGE;
extern const VectorImage MENU_SCOPE_IMAGE;
extern const VectorImage MENU_VOLTMETER_IMAGE;
extern const VectorImage MENU_SETUP_IMAGE;
extern const VectorImage MENU_PICTURE_IMAGE;
extern const VectorImage MENU_MANUAL_IMAGE;
extern const VectorImage GROUP_SENSORS_IMAGE;
extern const VectorImage GROUP_IGNITION_IMAGE;
extern const VectorImage GROUP_DIESEL_IMAGE;
extern const VectorImage GROUP_INJECTOR_IMAGE;
extern const VectorImage GROUP_ELSYSTEM_IMAGE;
extern const VectorImage GROUP_COMMUNIC_IMAGE;
extern const VectorImage CHOICE_OPEN_IMAGE;
extern const VectorImage CHOICE_SAVE_IMAGE;
extern const VectorImage CHOICE_THIRD_IMAGE;
extern const VectorImage MSGBOX_BLUE_IMAGE;
extern const VectorImage MSGBOX_YELLOW_IMAGE;
extern const VectorImage MSGBOX_RED_IMAGE;
extern const VectorImage HDR_LOGO_IMAGE;
extern const VectorImage HDR_EMBLEM_IMAGE;
extern const VectorImage BATGAUGE_IMAGE;
extern const VectorImage INFO_LOGO_IMAGE;
extern const VectorImage PICTURE_SCREEN_IMAGE;

constexpr u32 VECTOR_IMAGE_COUNT = 25;
extern const VectorImage* const VECTOR_IMAGES[VECTOR_IMAGE_COUNT];
// The images' names in the order of VECTOR_IMAGES, for galleries and checks.
extern const char* const VECTOR_IMAGE_NAMES[VECTOR_IMAGE_COUNT];
