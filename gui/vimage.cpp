// Drawing of vector images. Every call works on copies of the design points;
// nothing is cached between calls.
#include "gui/vimage.h"

namespace {

// Copies a design polygon and moves it into rect's frame. Returns 0 when the
// polygon cannot be drawn: too many points for the buffer, or a design
// without width or height.
u8 fit_points(const VectorPolygon* vp, s16 w, s16 h, const Rect* rect, Point* out) {
    // The result of poly_map_rect is returned as this function's result.
    if (!vp || !vp->points || vp->count > POLY_MAX_POINTS) return 0;
    poly_copy(vp->count, vp->points, out);
    // The points are moved to the rectangle's corner before they are mapped from the design box
    // (0, 0, w, h).
    poly_translate(vp->count, out, rect->left, rect->top);
    const Rect design{0, 0, w, h};
    return poly_map_rect(vp->count, out, &design, rect);
}

}  // namespace

// Two passes over the shapes, so every outline lies over every fill; one pts buffer is reused and
// refilled for each polygon.
void vimg_draw_fit(const VectorImage* image, const Rect* rect) {
    if (!image || !rect) return;
    Point pts[POLY_MAX_POINTS];
    for (u16 s = 0; s < image->shape_count; ++s) {
        const VectorShape* shape = image->shapes[s];
        // A shape with no fill still takes part in the outline pass.
        if (shape->fill_mode == FILL_NONE) continue;
        const FillStyle style{shape->fill_mode, shape->colour1, shape->colour2, shape->angle};
        for (u16 p = 0; p < shape->polygon_count; ++p) {
            const VectorPolygon* vp = shape->polygons[p];
            // A polygon that cannot be fitted is skipped, and the rest are still drawn.
            if (!fit_points(vp, image->width, image->height, rect, pts)) continue;
            Polygon poly{vp->count, vp->closed, pts};
            poly_fill(&poly, &style);
        }
    }
    for (u16 s = 0; s < image->shape_count; ++s) {
        const VectorShape* shape = image->shapes[s];
        if (!shape->outline) continue;
        for (u16 p = 0; p < shape->polygon_count; ++p) {
            const VectorPolygon* vp = shape->polygons[p];
            // Each polygon is fitted again from its design points for the outline pass.
            if (!fit_points(vp, image->width, image->height, rect, pts)) continue;
            Polygon poly{vp->count, vp->closed, pts};
            poly_outline(&poly, shape->outline_colour);
        }
    }
}

void vimg_draw_rotated(const VectorImage* image, const Rect* rect, f32 degrees,
                       const ShapeStyle* style) {
    // Only the first polygon of the first shape is drawn, and in the caller's style rather than
    // the shape's.
    if (!image || !rect || !style || image->shape_count == 0) return;
    const VectorShape* shape = image->shapes[0];
    if (shape->polygon_count == 0) return;
    const VectorPolygon* vp = shape->polygons[0];
    if (!vp || !vp->points || vp->count > POLY_MAX_POINTS) return;
    const Rect design{0, 0, image->width, image->height};
    Point pts[POLY_MAX_POINTS];
    // Rebuilds pts from the design points each time it is called, so the outline pass does not
    // depend on what the fill pass left in pts.
    auto transform = [&]() -> u8 {
        poly_copy(vp->count, vp->points, pts);
        if (degrees != 0.0f)
            poly_rotate(vp->count, pts, image->width / 2, image->height / 2, degrees);
        poly_translate(vp->count, pts, rect->left, rect->top);
        return poly_map_rect(vp->count, pts, &design, rect);
    };
    if (style->fill_mode != FILL_NONE) {
        // A failed fit ends the call, so neither the fill nor the outline is drawn.
        if (!transform()) return;
        const FillStyle fill{style->fill_mode, style->colour1, style->colour2, style->angle};
        Polygon poly{vp->count, vp->closed, pts};
        poly_fill(&poly, &fill);
    }
    if (style->outline) {
        if (!transform()) return;
        Polygon poly{vp->count, vp->closed, pts};
        poly_outline(&poly, style->outline_colour);
    }
}

// No fitting into a rectangle: the points are moved to (x, y) and scaled about that point, so a
// later polygon's fill covers an earlier polygon's outline.
void vimg_draw(const VectorImage* image, s32 x, s32 y, s32 percent_x, s32 percent_y) {
    if (!image) return;
    Point pts[POLY_MAX_POINTS];
    for (u16 s = 0; s < image->shape_count; ++s) {
        const VectorShape* shape = image->shapes[s];
        const FillStyle style{shape->fill_mode, shape->colour1, shape->colour2, shape->angle};
        for (u16 p = 0; p < shape->polygon_count; ++p) {
            const VectorPolygon* vp = shape->polygons[p];
            // An invalid polygon is skipped; the rest of the shape is still drawn.
            if (!vp || !vp->points || vp->count > POLY_MAX_POINTS) continue;
            poly_copy(vp->count, vp->points, pts);
            poly_translate(vp->count, pts, x, y);
            poly_scale_percent(vp->count, pts, x, y, percent_x, percent_y);
            Polygon poly{vp->count, vp->closed, pts};
            if (shape->fill_mode != FILL_NONE) poly_fill(&poly, &style);
            if (shape->outline) poly_outline(&poly, shape->outline_colour);
        }
    }
}
