#!/usr/bin/env python3
"""Turns the drawings under data/images into the firmware's vector images.

Each drawing (*.img) is a list of named shapes; every shape holds exactly one
polygon and its style. The format, one statement a line, '#' starts a comment:

    image NAME W H              the image's name and design size
    colour NAME 0xRRGGBB        a named colour (palette.txt holds the shared ones)
    origin X Y                  added to every coordinate that follows
    shape LABEL                 starts a shape; the lines below belong to it
      fill none | fill solid C | fill gradient ANGLE C1 C2
      outline none | outline C
      border W C                a filled rim W wide in colour C drawn just before
                                the shape: unlike an outline, which is drawn after
                                every fill, shapes in front of it cover it
      one geometry:
      poly X,Y X,Y ...          closed polygon (may continue on further lines)
      line X,Y X,Y ...          open polyline (outline only)
      rect X0 Y0 X1 Y1
      rrect X0 Y0 X1 Y1 R [N]   rounded rectangle, N points per corner
      circle CX CY R [N]
      ellipse CX CY RX RY [N]
      arc CX CY R A0 A1 [N]     open arc; angles in degrees, 0 to the right,
                                growing clockwise on the screen
      pie CX CY R A0 A1 [N]     closed sector
      band CX CY R1 R2 A0 A1 [N]  closed ring sector between radii R1 > R2
      ring CX CY R1 R2 [N]      closed ring (even-odd fill leaves the hole)
      bar X1,Y1 X2,Y2 W         a straight stroke W wide, square ends
      spoke CX CY R1 R2 ANGLE W  a stroke W wide along a radius, from R1 to R2
      drop CX CY R TIP [N]      a drop: a circle of radius R with its tip at y TIP
      stroke W X,Y X,Y ...      a polyline drawn W wide, mitred joins, square ends
      gear CX CY R1 R2 TEETH [HOLE [TURN]]  cog wheel with tips at R1 and roots
                                at R2, an optional round hole (even-odd) and a
                                turn of the first tooth in degrees

Every limit of the firmware is checked here: at most 398 points a polygon,
fills only on closed polygons, gradient angles 0/90/180/270, coordinates
inside the design, colours of 24 bits.
"""

import argparse
import math
import os
import sys

MAX_POINTS = 398
ANGLES = (0, 90, 180, 270)


class DrawingError(Exception):
    pass


def rnd(v):
    return int(math.floor(v + 0.5))


def arc_points(cx, cy, rx, ry, a0, a1, n):
    pts = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((rnd(cx + rx * math.cos(a)), rnd(cy + ry * math.sin(a))))
    return pts


def dedupe(pts, closed):
    out = []
    for p in pts:
        if not out or out[-1] != p:
            out.append(p)
    if closed and len(out) > 2 and out[0] == out[-1]:
        out.pop()
    return out


def bar_points(a, b, width, where):
    (x1, y1), (x2, y2) = a, b
    w = width / 2.0
    length = math.hypot(x2 - x1, y2 - y1)
    if length == 0:
        raise DrawingError(f"{where}: a stroke of length 0")
    nx, ny = -(y2 - y1) / length * w, (x2 - x1) / length * w
    return [(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)]


def stroke_points(pts, w):
    """Outline of a polyline w either side: left side forward, right side back."""
    def normal(p, q):
        dx, dy = q[0] - p[0], q[1] - p[1]
        length = math.hypot(dx, dy) or 1.0
        return -dy / length, dx / length

    left, right = [], []
    n = len(pts)
    for i, p in enumerate(pts):
        if i == 0:
            nx, ny = normal(pts[0], pts[1])
            scale = 1.0
        elif i == n - 1:
            nx, ny = normal(pts[-2], pts[-1])
            scale = 1.0
        else:
            ax, ay = normal(pts[i - 1], p)
            bx, by = normal(p, pts[i + 1])
            nx, ny = ax + bx, ay + by
            length = math.hypot(nx, ny) or 1.0
            nx, ny = nx / length, ny / length
            cos_half = max(nx * ax + ny * ay, 0.35)  # limit the mitre on sharp turns
            scale = 1.0 / cos_half
        left.append((p[0] + nx * w * scale, p[1] + ny * w * scale))
        right.append((p[0] - nx * w * scale, p[1] - ny * w * scale))
    return left + right[::-1]


class Shape:
    def __init__(self, label, line):
        self.label = label
        self.line = line
        self.fill = (0, 0, 0, 0.0)  # mode, c1, c2, angle
        self.outline = None
        self.border = None  # (width, colour)
        self.points = None
        self.closed = 1


class Image:
    def __init__(self, name, w, h, source):
        self.name = name
        self.w = w
        self.h = h
        self.source = source
        self.shapes = []


def parse_point(tok, origin, where):
    try:
        x, y = tok.split(",")
        return (rnd(float(x)) + origin[0], rnd(float(y)) + origin[1])
    except ValueError:
        raise DrawingError(f"{where}: bad point '{tok}'")


def geometry(kind, args, origin, where):
    def nums(count, optional=0):
        if not (count <= len(args) <= count + optional):
            raise DrawingError(f"{where}: '{kind}' takes {count} numbers")
        try:
            return [float(a) for a in args]
        except ValueError:
            raise DrawingError(f"{where}: bad number in '{kind}'")

    if kind in ("poly", "line"):
        pts = [parse_point(t, (0, 0), where) for t in args]
        return pts, 1 if kind == "poly" else 0
    if kind == "rect":
        x0, y0, x1, y1 = nums(4)
        return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], 1
    if kind == "rrect":
        v = nums(5, 1)
        x0, y0, x1, y1, r = v[:5]
        n = int(v[5]) if len(v) > 5 else 6
        pts = []
        pts += arc_points(x1 - r, y0 + r, r, r, -90, 0, n)
        pts += arc_points(x1 - r, y1 - r, r, r, 0, 90, n)
        pts += arc_points(x0 + r, y1 - r, r, r, 90, 180, n)
        pts += arc_points(x0 + r, y0 + r, r, r, 180, 270, n)
        return pts, 1
    if kind == "circle":
        v = nums(3, 1)
        n = int(v[3]) if len(v) > 3 else 32
        return arc_points(v[0], v[1], v[2], v[2], 0, 360, n)[:-1], 1
    if kind == "ellipse":
        v = nums(4, 1)
        n = int(v[4]) if len(v) > 4 else 32
        return arc_points(v[0], v[1], v[2], v[3], 0, 360, n)[:-1], 1
    if kind == "arc":
        v = nums(5, 1)
        n = int(v[5]) if len(v) > 5 else 16
        return arc_points(v[0], v[1], v[2], v[2], v[3], v[4], n), 0
    if kind == "pie":
        v = nums(5, 1)
        n = int(v[5]) if len(v) > 5 else 16
        pts = [(rnd(v[0]), rnd(v[1]))] + arc_points(v[0], v[1], v[2], v[2], v[3], v[4], n)
        return pts, 1
    if kind == "band":
        v = nums(6, 1)
        n = int(v[6]) if len(v) > 6 else 16
        outer = arc_points(v[0], v[1], v[2], v[2], v[4], v[5], n)
        inner = arc_points(v[0], v[1], v[3], v[3], v[5], v[4], n)
        return outer + inner, 1
    if kind == "ring":
        v = nums(4, 1)
        n = int(v[4]) if len(v) > 4 else 32
        outer = arc_points(v[0], v[1], v[2], v[2], 0, 360, n)
        inner = arc_points(v[0], v[1], v[3], v[3], 360, 0, n)
        return outer + inner, 1
    if kind == "bar":
        if len(args) != 3:
            raise DrawingError(f"{where}: 'bar' takes two points and a width")
        a, b = [parse_point(t, (0, 0), where) for t in args[:2]]
        return bar_points(a, b, float(args[2]), where), 1
    if kind == "spoke":
        cx, cy, r1, r2, a, w = nums(6)
        t = math.radians(a)
        return bar_points((cx + r1 * math.cos(t), cy + r1 * math.sin(t)),
                          (cx + r2 * math.cos(t), cy + r2 * math.sin(t)), w, where), 1
    if kind == "drop":
        v = nums(4, 1)
        cx, cy, r, tip = v[:4]
        n = int(v[4]) if len(v) > 4 else 24
        d = cy - tip
        if d <= r:
            raise DrawingError(f"{where}: the tip must lie above the circle")
        half = math.degrees(math.asin(r / d))  # the tangent points seen from the tip
        a0 = -90 + (90 - half)
        pts = [(cx, tip)] + arc_points(cx, cy, r, r, a0, a0 + 360 - 2 * (90 - half), n)
        return pts, 1
    if kind == "stroke":
        if len(args) < 3:
            raise DrawingError(f"{where}: 'stroke' takes a width and two or more points")
        w = float(args[0]) / 2.0
        pts = [parse_point(t, (0, 0), where) for t in args[1:]]
        return stroke_points(pts, w), 1
    if kind == "gear":
        v = nums(5, 2)
        cx, cy, r1, r2, teeth = v[:5]
        hole = v[5] if len(v) > 5 else 0
        turn = v[6] if len(v) > 6 else 0
        teeth = int(teeth)
        pitch = 360.0 / teeth
        pts = []
        for i in range(teeth):
            a = turn + i * pitch
            for da, r in ((-0.27, r2), (-0.16, r1), (0.16, r1), (0.27, r2)):
                t = math.radians(a + da * pitch)
                pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
        if hole:
            t = math.radians(turn - 0.5 * pitch)
            start = (cx + r2 * math.cos(t), cy + r2 * math.sin(t))
            pts = [start] + pts + [start]
            a0 = turn - 0.5 * pitch
            pts += arc_points(cx, cy, hole, hole, a0 + 360, a0, 32)
        return pts, 1
    raise DrawingError(f"{where}: unknown statement '{kind}'")


GEOMETRY = {"poly", "line", "rect", "rrect", "circle", "ellipse", "arc", "pie", "band", "ring", "bar",
            "spoke", "drop", "stroke", "gear"}


def parse_colour(tok, colours, where):
    if tok in colours:
        return colours[tok]
    try:
        v = int(tok, 0)
    except ValueError:
        raise DrawingError(f"{where}: unknown colour '{tok}'")
    if not 0 <= v <= 0xFFFFFF:
        raise DrawingError(f"{where}: colour {tok} has more than 24 bits")
    return v


def parse_file(path, colours, only_colours=False):
    images = []
    img = None
    shape = None
    origin = (0, 0)
    pending = None  # a geometry statement that further lines of points may continue

    def finish():
        nonlocal pending
        if pending:
            target, kind, args, where, at = pending
            pts, closed = geometry(kind, args, at, where)
            target.points = [(rnd(x) + at[0], rnd(y) + at[1]) for x, y in pts]
            target.closed = closed
        pending = None

    with open(path, encoding="utf-8") as f:
        for no, raw in enumerate(f, 1):
            where = f"{path}:{no}"
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            toks = line.split()
            kind = toks[0]
            if pending and "," in kind and kind not in GEOMETRY:
                pending[2].extend(toks)
                continue
            finish()
            if kind == "colour":
                if len(toks) != 3:
                    raise DrawingError(f"{where}: colour NAME VALUE")
                colours[toks[1]] = parse_colour(toks[2], colours, where)
                continue
            if only_colours:
                raise DrawingError(f"{where}: only colours belong here")
            if kind == "image":
                if len(toks) != 4:
                    raise DrawingError(f"{where}: image NAME W H")
                img = Image(toks[1], int(toks[2]), int(toks[3]), path)
                images.append(img)
                shape = None
                origin = (0, 0)
                continue
            if img is None:
                raise DrawingError(f"{where}: statement before 'image'")
            if kind == "origin":
                origin = (int(toks[1]), int(toks[2]))
                continue
            if kind == "shape":
                shape = Shape(toks[1] if len(toks) > 1 else f"shape{len(img.shapes)}", where)
                img.shapes.append(shape)
                continue
            if shape is None:
                raise DrawingError(f"{where}: '{kind}' outside a shape")
            if kind == "fill":
                if toks[1:] == ["none"]:
                    shape.fill = (0, 0, 0, 0.0)
                elif len(toks) == 3 and toks[1] == "solid":
                    shape.fill = (1, parse_colour(toks[2], colours, where), 0, 0.0)
                elif len(toks) == 5 and toks[1] == "gradient":
                    angle = int(toks[2])
                    if angle not in ANGLES:
                        raise DrawingError(f"{where}: gradient angle {angle}")
                    shape.fill = (2, parse_colour(toks[3], colours, where),
                                  parse_colour(toks[4], colours, where), float(angle))
                else:
                    raise DrawingError(f"{where}: fill none | solid C | gradient ANGLE C1 C2")
                continue
            if kind == "border":
                if len(toks) != 3:
                    raise DrawingError(f"{where}: border W C")
                shape.border = (float(toks[1]), parse_colour(toks[2], colours, where))
                continue
            if kind == "outline":
                shape.outline = None if toks[1] == "none" else parse_colour(toks[1], colours, where)
                continue
            if kind in GEOMETRY:
                if shape.points is not None or (pending and pending[0] is shape):
                    raise DrawingError(f"{where}: shape '{shape.label}' already has its polygon")
                pending = (shape, kind, toks[1:], where, origin)
                continue
            raise DrawingError(f"{where}: unknown statement '{kind}'")
    finish()
    return images


def grow(pts, w):
    """The closed polygon pushed outwards by w, mitred, the mitre limited."""
    area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
               for i in range(len(pts)))
    sign = -1.0 if area > 0 else 1.0  # y grows downwards
    out = []
    n = len(pts)
    for i in range(n):
        p, a, b = pts[i], pts[i - 1], pts[(i + 1) % n]

        def normal(u, v):
            dx, dy = v[0] - u[0], v[1] - u[1]
            length = math.hypot(dx, dy) or 1.0
            return sign * -dy / length, sign * dx / length

        ax, ay = normal(a, p)
        bx, by = normal(p, b)
        nx, ny = ax + bx, ay + by
        length = math.hypot(nx, ny)
        if length < 1e-9:
            nx, ny = ax, ay
        else:
            nx, ny = nx / length, ny / length
        scale = 1.0 / max(nx * ax + ny * ay, 0.5)
        out.append((p[0] + nx * w * scale, p[1] + ny * w * scale))
    return out


def add_borders(img):
    shapes = []
    for s in img.shapes:
        if s.border:
            if not s.closed:
                raise DrawingError(f"{img.source}: {img.name}/{s.label}: a border needs a closed polygon")
            b = Shape(s.label + "_border", s.line)
            b.fill = (1, s.border[1], 0, 0.0)
            b.points = [(min(max(rnd(x), 0), img.w), min(max(rnd(y), 0), img.h))
                        for x, y in grow(s.points, s.border[0])]
            shapes.append(b)
        shapes.append(s)
    img.shapes = shapes


def check(img):
    if not img.shapes:
        raise DrawingError(f"{img.source}: image {img.name} has no shapes")
    for s in img.shapes:
        where = f"{img.source}: {img.name}/{s.label}"
        if s.points is None:
            raise DrawingError(f"{where}: no polygon")
        s.points = dedupe(s.points, s.closed)
        if len(s.points) < 2:
            raise DrawingError(f"{where}: fewer than 2 points")
        if len(s.points) > MAX_POINTS:
            raise DrawingError(f"{where}: {len(s.points)} points, at most {MAX_POINTS}")
        if s.fill[0] and not s.closed:
            raise DrawingError(f"{where}: an open polygon cannot be filled")
        if not s.fill[0] and s.outline is None:
            raise DrawingError(f"{where}: neither filled nor outlined")
        for x, y in s.points:
            if not (0 <= x <= img.w and 0 <= y <= img.h):
                raise DrawingError(f"{where}: point ({x},{y}) outside 0..{img.w} x 0..{img.h}")


def emit(images, out):
    lines = ["// Generated by tools/imagegen/imagegen.py from data/images; edit the drawings there.",
             '#include "gui/vimage.h"', "", "namespace {"]
    for img in images:
        n = img.name
        for i, s in enumerate(img.shapes):
            pts = ", ".join(f"{{{x}, {y}}}" for x, y in s.points)
            lines.append(f"// {n} / {s.label}")
            lines.append(f"const Point {n}_p{i}[] = {{{pts}}};")
            lines.append(f"const VectorPolygon {n}_vp{i} = {{{len(s.points)}, {s.closed}, {n}_p{i}}};")
            lines.append(f"const VectorPolygon* const {n}_vpl{i}[] = {{&{n}_vp{i}}};")
            mode, c1, c2, angle = s.fill
            outline = 0 if s.outline is None else 1
            oc = 0 if s.outline is None else s.outline
            lines.append(f"const VectorShape {n}_s{i} = {{1, {img.w}, {img.h}, {outline}, 0x{oc:06X}, {mode}, "
                         f"{angle:.1f}f, 0x{c1:06X}, 0x{c2:06X}, {n}_vpl{i}}};")
        refs = ", ".join(f"&{n}_s{i}" for i in range(len(img.shapes)))
        lines.append(f"const VectorShape* const {n}_shapes[] = {{{refs}}};")
        lines.append("")
    lines.append("}  // namespace")
    lines.append("")
    for img in images:
        lines.append(f"const VectorImage {img.name} = {{{len(img.shapes)}, {img.w}, {img.h}, {img.name}_shapes}};")
    lines.append("")
    lines.append(f"const VectorImage* const VECTOR_IMAGES[VECTOR_IMAGE_COUNT] = {{")
    lines += [f"    &{img.name}," for img in images]
    lines.append("};")
    lines.append(f"const char* const VECTOR_IMAGE_NAMES[VECTOR_IMAGE_COUNT] = {{")
    lines += [f'    "{img.name}",' for img in images]
    lines.append("};")
    text = "\n".join(lines) + "\n"
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--data", required=True, help="folder with palette.txt, images.list and the drawings")
    ap.add_argument("--out", required=True, help="the C++ file to write")
    ap.add_argument("--summary", action="store_true", help="print shapes and points per image")
    a = ap.parse_args()
    try:
        colours = {}
        parse_file(os.path.join(a.data, "palette.txt"), colours, only_colours=True)
        with open(os.path.join(a.data, "images.list"), encoding="utf-8") as f:
            files = [l.split("#", 1)[0].strip() for l in f]
        files = [x for x in files if x]
        images = []
        for name in files:
            found = parse_file(os.path.join(a.data, name), dict(colours))
            if len(found) != 1:
                raise DrawingError(f"{name}: one image a file")
            images += found
        names = [i.name for i in images]
        if len(set(names)) != len(names):
            raise DrawingError("an image name is used twice")
        if len(images) != 25:
            raise DrawingError(f"images.list names {len(images)} images, the firmware has 25")
        for img in images:
            add_borders(img)
            check(img)
        if a.summary:
            for img in images:
                pts = sum(len(s.points) for s in img.shapes)
                print(f"{img.name:24} {img.w:4} x {img.h:<4} {len(img.shapes):3} shapes {pts:5} points")
        emit(images, a.out)
    except (DrawingError, OSError) as e:
        print(f"imagegen: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
