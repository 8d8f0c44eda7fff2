#!/usr/bin/env python3
"""Turns the waveform descriptions in data/waveforms/*.wave into the
simulator's tables (a C++ source with the WaveformTable slots, the pair
table and the four-segment tables).

A description is a list of commands, one per line; '#' starts a comment.
Arguments are expressions (no spaces outside parentheses) over numbers, the
names of `let`, loop variables and math functions (sin, cos, exp, log, sqrt,
tanh, pi, abs, min, max, floor). Times are milliseconds, values volts at the
probe input.

  let NAME EXPR            a variable (inside or outside a table)
  table NAME ... end       one table; the commands below build its points
    start V                the first point, at time 0
    hold DT                stay at the current value for DT
    until T                stay at the current value up to the time T
    bits BIT EDGE V0 V1 P  a bit pattern P of 0 and 1 at levels V0 and V1,
                           BIT long each, with EDGE-long transitions
    step V                 a vertical edge to V
    ramp DT V              a straight line to V over DT
    exp DT V TAU N         approach V with time constant TAU, N segments
    func DT N EXPR         EXPR sampled at N segments over DT; u is the time
                           since the command began, v0 the value there
    point DT V             one point DT after the last one
    repeat N [VAR] ... end the commands between, N times (VAR counts from 0)
    fill_to N              extra points on straight stretches up to N points
    expect points N | duration MS | range LO HI
    plays repeating | once whether the simulator plays the table as one
                           period of a signal that goes on (after its end
                           it starts again) or as a story told once (after
                           its end it holds its last value, before its
                           start its first); every table says which
  pair N TABLE_A TABLE_B   a row of the pair table
  four_segment A0 B0 A1 B1 the tables of the four-segment acquisition
"""
import math
import os
import struct
import sys

MAX_POINTS = 1000
PAIR_COUNT = 62

ENV = {k: getattr(math, k) for k in ("sin", "cos", "exp", "log", "sqrt", "tanh", "pi", "floor", "atan")}
ENV.update({"abs": abs, "min": min, "max": max})


class WaveError(Exception):
    pass


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def split_args(text):
    out, depth, cur = [], 0, ""
    for ch in text:
        if ch in "([":
            depth += 1
        elif ch in ")]":
            depth -= 1
        if ch.isspace() and depth == 0:
            if cur:
                out.append(cur)
            cur = ""
        else:
            cur += ch
    if cur:
        out.append(cur)
    return out


class Table:
    def __init__(self, name, where):
        self.name = name
        self.where = where
        self.pts = []
        self.expects = []
        self.fill_to = None
        self.plays = None

    @property
    def t(self):
        return self.pts[-1][0]

    @property
    def v(self):
        return self.pts[-1][1]

    def add(self, t, v):
        self.pts.append((float(t), float(v)))


def parse(files):
    """Reads every file; returns (tables, pairs, four_segment)."""
    lines = []
    for path in files:
        with open(path, encoding="utf-8") as fh:
            for no, raw in enumerate(fh, 1):
                text = raw.split("#", 1)[0].strip()
                if text:
                    lines.append((f"{os.path.basename(path)}:{no}", text))
    tables, pairs, four = {}, {}, None
    glob = dict(ENV)
    pos = 0

    def ev(expr, scope, where):
        try:
            return float(eval(expr, {"__builtins__": {}}, scope))
        except Exception as e:  # noqa: BLE001 - reported with the line
            raise WaveError(f"{where}: cannot evaluate '{expr}': {e}")

    def block(start):
        """Index range of a block up to its matching 'end'."""
        depth, i = 1, start
        while i < len(lines):
            word = lines[i][1].split()[0]
            if word in ("repeat", "table"):
                depth += 1
            elif word == "end":
                depth -= 1
                if depth == 0:
                    return start, i
            i += 1
        raise WaveError(f"{lines[start - 1][0]}: no matching 'end'")

    def run(tab, lo, hi, scope):
        i = lo
        while i < hi:
            where, text = lines[i]
            word, *args = split_args(text)
            E = lambda k: ev(args[k], scope, where)  # noqa: E731
            if word != "start" and word not in ("let", "expect", "plays") and not tab.pts:
                raise WaveError(f"{where}: a table begins with 'start'")
            if word == "let":
                scope[args[0]] = ev(args[1], scope, where)
            elif word == "start":
                if tab.pts:
                    raise WaveError(f"{where}: 'start' twice")
                tab.add(0.0, E(0))
            elif word == "hold":
                tab.add(tab.t + E(0), tab.v)
            elif word == "until":
                end = E(0)
                if end < tab.t:
                    raise WaveError(f"{where}: 'until {end}' lies before {tab.t} ms")
                tab.add(end, tab.v)
            elif word == "bits":
                bit, edge, lo_v, hi_v = E(0), E(1), E(2), E(3)
                pattern = args[4]
                if edge >= bit or any(ch not in "01" for ch in pattern):
                    raise WaveError(f"{where}: 'bits' needs edge < bit time and a pattern of 0 and 1")
                runs = []
                for ch in pattern:
                    if runs and runs[-1][0] == ch:
                        runs[-1][1] += 1
                    else:
                        runs.append([ch, 1])
                for ch, n in runs:
                    want = hi_v if ch == "1" else lo_v
                    t0 = tab.t
                    if want != tab.v:
                        tab.add(t0 + edge, want)
                    tab.add(t0 + n * bit, want)
            elif word == "step":
                tab.add(tab.t, E(0))
            elif word == "ramp":
                tab.add(tab.t + E(0), E(1))
            elif word == "point":
                tab.add(tab.t + E(0), E(1))
            elif word == "exp":
                dt, target, tau, n = E(0), E(1), E(2), int(E(3))
                t0, v0 = tab.t, tab.v
                for k in range(1, n + 1):
                    u = dt * k / n
                    tab.add(t0 + u, target + (v0 - target) * math.exp(-u / tau))
            elif word == "func":
                dt, n = E(0), int(E(1))
                t0, v0 = tab.t, tab.v
                for k in range(1, n + 1):
                    local = dict(scope)
                    local.update(u=dt * k / n, v0=v0)
                    tab.add(t0 + dt * k / n, ev(args[2], local, where))
            elif word == "repeat":
                lo2, hi2 = block(i + 1)
                count = int(E(0))
                for k in range(count):
                    inner = dict(scope)
                    if len(args) > 1:
                        inner[args[1]] = float(k)
                    run(tab, lo2, hi2, inner)
                i = hi2
            elif word == "plays":
                if len(args) != 1 or args[0] not in ("repeating", "once"):
                    raise WaveError(f"{where}: 'plays' takes 'repeating' or 'once'")
                if tab.plays:
                    raise WaveError(f"{where}: 'plays' twice")
                tab.plays = args[0]
            elif word == "fill_to":
                tab.fill_to = int(E(0))
            elif word == "expect":
                tab.expects.append((where, args[0], [ev(a, scope, where) for a in args[1:]]))
            else:
                raise WaveError(f"{where}: unknown command '{word}'")
            i += 1

    while pos < len(lines):
        where, text = lines[pos]
        word, *args = split_args(text)
        if word == "let":
            glob[args[0]] = ev(args[1], glob, where)
        elif word == "table":
            if args[0] in tables:
                raise WaveError(f"{where}: table {args[0]} defined twice")
            lo, hi = block(pos + 1)
            tab = Table(args[0], where)
            run(tab, lo, hi, dict(glob))
            tables[tab.name] = tab
            pos = hi
        elif word == "pair":
            n = int(args[0])
            if n in pairs:
                raise WaveError(f"{where}: pair {n} given twice")
            pairs[n] = (args[1], args[2], where)
        elif word == "four_segment":
            four = (args, where)
        else:
            raise WaveError(f"{where}: unknown command '{word}'")
        pos += 1
    return tables, pairs, four


def fill(tab):
    """Inserts points on the longest straight stretches (the shape stays)."""
    while len(tab.pts) < tab.fill_to:
        best, k = -1.0, None
        for i in range(len(tab.pts) - 1):
            (t0, v0), (t1, v1) = tab.pts[i], tab.pts[i + 1]
            if t1 - t0 > best:
                best, k = t1 - t0, i
        (t0, v0), (t1, v1) = tab.pts[k], tab.pts[k + 1]
        tab.pts.insert(k + 1, ((t0 + t1) / 2, (v0 + v1) / 2))


def check(tab):
    if tab.fill_to:
        fill(tab)
    pts = [(f32(t), f32(v)) for t, v in tab.pts]
    tab.pts = pts
    where = tab.where
    if len(pts) < 2:
        raise WaveError(f"{where}: table {tab.name} has {len(pts)} point(s); at least 2 are needed")
    if len(pts) > MAX_POINTS:
        raise WaveError(f"{where}: table {tab.name} has {len(pts)} points; a slot holds {MAX_POINTS}")
    if pts[0][0] != 0.0:
        raise WaveError(f"{where}: table {tab.name} must begin at time 0")
    for i, (t, v) in enumerate(pts):
        if not (math.isfinite(t) and math.isfinite(v)):
            raise WaveError(f"{where}: table {tab.name} point {i} is not finite")
        if i and t < pts[i - 1][0]:
            raise WaveError(f"{where}: table {tab.name} goes back in time at point {i} ({t} ms)")
    if tab.plays is None:
        raise WaveError(f"{where}: table {tab.name} does not say whether it 'plays repeating' or 'plays once'")
    vals = [v for _, v in pts]
    for w, kind, a in tab.expects:
        if kind == "points" and len(pts) != int(a[0]):
            raise WaveError(f"{w}: table {tab.name} has {len(pts)} points, expected {int(a[0])}")
        if kind == "duration" and abs(pts[-1][0] - a[0]) > 1e-6 * max(1.0, a[0]):
            raise WaveError(f"{w}: table {tab.name} lasts {pts[-1][0]} ms, expected {a[0]}")
        if kind == "range" and (abs(min(vals) - a[0]) > 1e-4 or abs(max(vals) - a[1]) > 1e-4):
            raise WaveError(f"{w}: table {tab.name} spans {min(vals)}..{max(vals)} V, expected {a[0]}..{a[1]}")


def c_float(x):
    s = "%.9g" % x
    if "e" not in s and "." not in s and "inf" not in s and "nan" not in s:
        s += ".0"
    return s + "f"


def generate(tables, pairs, four):
    for tab in tables.values():
        check(tab)
    used = set()
    for n, (a, b, where) in pairs.items():
        if not 0 <= n < PAIR_COUNT:
            raise WaveError(f"{where}: pair {n} outside 0..{PAIR_COUNT - 1}")
        for name in (a, b):
            if name not in tables:
                raise WaveError(f"{where}: pair {n} names the unknown table {name}")
            used.add(name)
        if tables[a].plays != tables[b].plays:
            raise WaveError(f"{where}: pair {n} plays {a} {tables[a].plays} and {b} {tables[b].plays}; "
                            "both channels follow one clock")
    missing = [n for n in range(PAIR_COUNT) if n not in pairs]
    if missing:
        raise WaveError(f"pairs without tables: {missing}")
    if not four or len(four[0]) != 4:
        raise WaveError("four_segment needs four tables")
    for name in four[0]:
        if name not in tables:
            raise WaveError(f"{four[1]}: unknown table {name}")
        used.add(name)
    out = ["// Generated by tools/wavegen/wavegen.py from data/waveforms; do not edit.",
           '#include "acquisition/sim.h"', "", "namespace {"]
    for name in sorted(used):
        tab = tables[name]
        out.append(f"const WaveformTable W_{name} = {{{len(tab.pts)}, {{")
        row = []
        for t, v in tab.pts:
            row.append(f"{{{c_float(t)}, {c_float(v)}}}")
            if len(row) == 4:
                out.append("    " + ", ".join(row) + ",")
                row = []
        if row:
            out.append("    " + ", ".join(row) + ",")
        out.append("}};")
    out += ["}  // namespace", "", "const WaveformPair WAVEFORM_PAIRS[WAVEFORM_PAIR_COUNT] = {"]
    for n in range(PAIR_COUNT):
        a, b, _ = pairs[n]
        out.append(f"    {{&W_{a}, &W_{b}}},  // {n}")
    out.append("};")
    a0, b0, a1, b1 = four[0]
    out.append(f"const WaveformPair FOUR_SEGMENT_WAVEFORMS[2] = {{{{&W_{a0}, &W_{b0}}}, {{&W_{a1}, &W_{b1}}}}};")
    once = [name for name in sorted(used) if tables[name].plays == "once"]
    out.append("const WaveformTable* const WAVEFORM_PLAYED_ONCE[] = {")
    out += [f"    &W_{name}," for name in once]
    out.append("    nullptr,")
    out.append("};")
    return "\n".join(out) + "\n", used


def main(argv):
    if len(argv) < 4 or argv[1] != "-o":
        print("usage: wavegen.py -o OUT.cpp FILE.wave...", file=sys.stderr)
        return 2
    try:
        tables, pairs, four = parse(argv[3:])
        text, used = generate(tables, pairs, four)
    except WaveError as e:
        print(f"wavegen: {e}", file=sys.stderr)
        return 1
    unused = sorted(set(tables) - used)
    if unused:
        print(f"wavegen: tables not in any pair: {unused}", file=sys.stderr)
        return 1
    tmp = argv[2] + ".tmp"
    with open(tmp, "w", encoding="utf-8") as fh:
        fh.write(text)
    os.replace(tmp, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
