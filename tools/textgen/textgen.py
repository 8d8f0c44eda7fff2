#!/usr/bin/env python3
"""Builds an edition's UI text table from the wording in data/texts.

Sources (UTF-8): data/texts/<edition>/<language>.txt, one text per line as
"<id><TAB><wording>" ('#' starts a comment line), and data/texts/labels.tsv,
every box a text is drawn in.

  textgen.py table  --edition B --data DIR --cpp OUT.cpp --charset OUT.txt
  textgen.py doc    --data DIR --out TEXT_IDS.md

The table command writes the edition's text table, its TEXT_LABELS records
and the boxes every text must fit, as C++, and the edition's character
numbering (one line per non-ASCII code: "<code> U+<hex>"). It fails on any
broken limit of the table format or the text buffers.
"""
import argparse
import os
import sys
import unicodedata

EDITIONS = {
    'B': dict(folder='basic', texts=288, buffer=104, one_byte=True,
              columns=[(1033, 'en'), (1043, 'nl'), (1026, 'bg'), (1031, 'de'),
                       (1036, 'fr'), (3082, 'en'), (1029, 'en'), (1049, 'ru'),
                       (1045, 'en'), (2077, 'en'), (2070, 'en'), (1030, 'en'),
                       (1038, 'hu'), (1051, 'sk')]),
    'J': dict(folder='japan', texts=289, buffer=79, one_byte=False,
              columns=[(1033, 'en'), (1041, 'ja')]),
    'V': dict(folder='vietnam', texts=290, buffer=59, one_byte=True,
              columns=[(1033, 'en'), (1066, 'vi')]),
}
# Languages the language screen offers (the others share English wording).
OFFERED = {'B': ['en', 'nl', 'bg', 'de', 'fr', 'ru', 'hu', 'sk'], 'J': ['en', 'ja'], 'V': ['en', 'vi']}

FONTS = {'S': 0, 'M': 1, 'L': 2, 'XL': 3}
ALIGN = {'L': 0, 'C': 1, 'R': 2}
MAX_PREFIX = 31
MAX_OFFSET = 0x7FFF
MAX_LENGTH = 0x7FF

# Typographic punctuation the one-byte character sets have no room for.
NORMALISE = {
    '\u2018': "'", '\u2019': "'", '\u201a': "'", '\u201c': '"', '\u201d': '"',
    '\u201e': '"', '\u00ab': '"', '\u00bb': '"', '\u2013': '-', '\u2014': '-',
    '\u2026': '...', '\u00a0': ' ', '\u2009': ' ', '\u202f': ' ',
}


class Fail(Exception):
    pass


def normalise(text):
    text = unicodedata.normalize('NFC', text)
    return ''.join(NORMALISE.get(c, c) for c in text)


def read_texts(path, count):
    texts = {}
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n').rstrip('\r')
            if not line.strip() or line.startswith('#'):
                continue
            if '\t' not in line:
                raise Fail(f'{path}:{n}: expected "<id><TAB><text>"')
            key, text = line.split('\t', 1)
            try:
                tid = int(key)
            except ValueError:
                raise Fail(f'{path}:{n}: bad text id {key!r}')
            if not 0 <= tid < count:
                raise Fail(f'{path}:{n}: text id {tid} outside 0..{count - 1}')
            if tid in texts:
                raise Fail(f'{path}:{n}: text id {tid} given twice')
            text = normalise(text)
            if not text or text != text.strip():
                raise Fail(f'{path}:{n}: empty text or blanks at its ends')
            if any(ord(c) < 32 or 0x7F <= ord(c) < 0xA0 for c in text):
                raise Fail(f'{path}:{n}: control character in text')
            texts[tid] = text
    return texts


def read_labels(data):
    rows = []
    path = os.path.join(data, 'labels.tsv')
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            p = line.split('\t')
            if len(p) != 9:
                raise Fail(f'{path}:{n}: expected 9 columns')
            tid, w, h, font, align, rec, fit, eds, where = p
            if font not in FONTS or align not in ALIGN or rec not in ('T', 'R'):
                raise Fail(f'{path}:{n}: bad font, alignment or record kind')
            w, h = int(w), int(h)
            rows.append(dict(id=int(tid), w=w, h=h, font=font, align=align, table=rec == 'T',
                             fit=int(fit) if fit else w, eds=eds, where=where))
    return rows


def load_edition(data, letter):
    ed = EDITIONS[letter]
    langs = []
    for _, lang in ed['columns']:
        if lang not in langs:
            langs.append(lang)
    texts = {}
    for lang in langs:
        path = os.path.join(data, ed['folder'], lang + '.txt')
        texts[lang] = read_texts(path, ed['texts'])
    return ed, langs, texts


def charset(letter, texts):
    chars = sorted({c for lang in texts.values() for t in lang.values() for c in t if ord(c) >= 128})
    limit = 128 if EDITIONS[letter]['one_byte'] else 2048 - 128
    if len(chars) > limit:
        raise Fail(f'edition {letter}: {len(chars)} non-ASCII characters, at most {limit} fit')
    return {c: 128 + i for i, c in enumerate(chars)}


def encode(letter, text, codes):
    out = bytearray()
    for c in text:
        if ord(c) < 128:
            out.append(ord(c))
        elif EDITIONS[letter]['one_byte']:
            out.append(codes[c])
        else:
            out += chr(codes[c]).encode('utf-8')
    return bytes(out)


def boundaries(b, utf8):
    """Byte positions where a prefix may end (character boundaries)."""
    if not utf8:
        return None
    return {i for i in range(len(b) + 1) if i == len(b) or (b[i] & 0xC0) != 0x80}


def lcp(a, b):
    n = min(len(a), len(b))
    i = 0
    while i < n and a[i] == b[i]:
        i += 1
    return i


def superstring(pieces):
    """Greedy shortest common superstring of pieces that contain one another not."""
    pieces = sorted(set(pieces), key=lambda p: (-len(p), p))
    index = {}
    for i, p in enumerate(pieces):
        for k in range(1, len(p)):
            index.setdefault(p[:k], []).append(i)
    cands = []
    for i, p in enumerate(pieces):
        for k in range(len(p) - 1, 0, -1):
            for j in index.get(p[-k:], ()):
                if j != i:
                    cands.append((k, i, j))
    cands.sort(key=lambda c: (-c[0], c[1], c[2]))
    succ, pred = {}, {}
    parent = list(range(len(pieces)))

    def find(x):
        while parent[x] != x:
            parent[x] = parent[parent[x]]
            x = parent[x]
        return x
    for k, i, j in cands:
        if i in succ or j in pred or find(i) == find(j):
            continue
        succ[i] = (j, k)
        pred[j] = i
        parent[find(i)] = find(j)
    out = bytearray()
    for i in range(len(pieces)):
        if i in pred:
            continue
        out += pieces[i]
        while i in succ:
            j, k = succ[i]
            out += pieces[j][k:]
            i = j
    return bytes(out)


def build_table(letter, ed, texts, codes):
    T = ed['texts']
    utf8 = not ed['one_byte']
    langs = list(texts)
    enc = {lang: {tid: encode(letter, t, codes) for tid, t in texts[lang].items()} for lang in langs}
    for lang in langs:
        for tid, b in enc[lang].items():
            if len(b) > ed['buffer'] - 1:
                raise Fail(f'edition {letter} {lang} text {tid}: {len(b)} bytes, '
                           f'the buffer holds {ed["buffer"] - 1}')

    # Decide per text: stored whole (plain, explicit length), found inside
    # stored data, or the start of a same-language text plus a tail of its own.
    order = sorted(((lang, tid) for lang in langs for tid in enc[lang]),
                   key=lambda k: (-len(enc[k[0]][k[1]]), langs.index(k[0]), k[1]))
    whole = {}      # (lang, tid) -> bytes, texts with P = 0
    prefixed = {}   # (lang, tid) -> (ref id, P, tail bytes)
    by_start = {}   # (lang, first three bytes) -> [(tid, bytes)] of texts with P = 0
    bases = []
    pool = bytearray()
    tails = bytearray()
    for lang, tid in order:
        b = enc[lang][tid]
        if b in pool or b in tails:
            whole[(lang, tid)] = b
            by_start.setdefault((lang, b[:3]), []).append((tid, b))
            continue
        best, ref = 0, None
        ok = boundaries(b, utf8)
        for t2, b2 in by_start.get((lang, b[:3]), ()):
            k = min(lcp(b, b2), MAX_PREFIX, len(b) - 1)
            if ok is not None:
                while k > 0 and k not in ok:
                    k -= 1
            if k > best or (k == best and ref is not None and t2 < ref):
                best, ref = k, t2
        if best >= 3:
            tail = b[best:]
            if tail + b'\0' not in tails:
                tails += tail + b'\0'
            prefixed[(lang, tid)] = (ref, best, tail)
        else:
            whole[(lang, tid)] = b
            by_start.setdefault((lang, b[:3]), []).append((tid, b))
            bases.append(b)
            pool += b'\0' + b
    # Texts found inside others need not be stored themselves.
    bases = [b for b in bases if not any(b != o and b in o for o in bases)]
    data = superstring(bases) + bytes(tails)

    entries = {}
    for lang in langs:
        col = []
        for tid in range(T):
            if tid not in enc[lang]:
                col.append(0xFFFF)
            elif (lang, tid) in whole:
                b = whole[(lang, tid)]
                off = data.find(b)
                if off < 0 or off > MAX_OFFSET or len(b) > MAX_LENGTH:
                    raise Fail(f'edition {letter}: text {tid} ({lang}) starts at {off}, beyond 0x7FFF')
                col.append(off | (len(b) << 16))
            else:
                ref, p, tail = prefixed[(lang, tid)]
                off = data.find(tail + b'\0')
                if off < 0 or off > MAX_OFFSET:
                    raise Fail(f'edition {letter}: text {tid} ({lang}) starts at {off}, beyond 0x7FFF')
                col.append(off | (ref << 16) | (p << 27))
        entries[lang] = col

    blob = bytearray()
    blob += T.to_bytes(2, 'little') + len(ed['columns']).to_bytes(2, 'little')
    for lcid, _ in ed['columns']:
        blob += lcid.to_bytes(2, 'little')
    for _, lang in ed['columns']:
        for e in entries[lang]:
            blob += e.to_bytes(4, 'little')
    blob += data
    verify(letter, ed, blob, enc)
    return bytes(blob), len(data)


def fetch(blob, tid, column, size):
    """The firmware's fetch for plain data, to check every entry of the table."""
    T = int.from_bytes(blob[0:2], 'little')
    L = int.from_bytes(blob[2:4], 'little')
    ent = 4 + 2 * L
    strings = ent + 4 * T * L

    def entry(i):
        p = ent + 4 * (column * T + i)
        return int.from_bytes(blob[p:p + 4], 'little')
    chain = [entry(tid)]
    while chain[-1] >> 27 and len(chain) <= 16:
        chain.append(entry((chain[-1] >> 16) & 0x7FF))
    out = bytearray()
    for k in range(len(chain) - 1, -1, -1):
        e = chain[k]
        off = e & 0xFFFF
        if off == 0xFFFF:
            continue
        if off & 0x8000:
            raise Fail('packed data is not written by this generator')
        d = strings + off
        if k > 0:
            p = chain[k - 1] >> 27
            out = out[:p] + blob[d:d + max(0, p - len(out))]
        elif not e >> 27 and (e >> 16) & 0x7FF:
            out += blob[d:d + ((e >> 16) & 0x7FF)]
        else:
            end = blob.index(0, d)
            out += blob[d:end]
    return bytes(out[:size - 1])


def verify(letter, ed, blob, enc):
    T = ed['texts']
    for c, (lcid, lang) in enumerate(ed['columns']):
        for tid in range(T):
            want = enc[lang].get(tid, b'')
            got = fetch(blob, tid, c, ed['buffer'])
            if got != want:
                raise Fail(f'edition {letter}: text {tid} column {lcid} reads {got!r}, not {want!r}')
        # The rules of references: inside the table, a prefix never shorter
        # than that of the referenced text nor longer than its wording, and
        # chains of at most 16.
        base = 4 + 2 * len(ed['columns'])

        def entry(t):
            return int.from_bytes(blob[base + 4 * (c * T + t):][:4], 'little')
        for tid in range(T):
            e, depth = entry(tid), 0
            while e >> 27:
                ref = (e >> 16) & 0x7FF
                if ref >= T:
                    raise Fail(f'edition {letter}: text {tid} references text {ref} beyond the table')
                r = entry(ref)
                if (r >> 27) > (e >> 27) or len(enc[lang].get(ref, b'')) < (e >> 27):
                    raise Fail(f'edition {letter}: text {tid} takes a prefix text {ref} cannot give')
                depth += 1
                if depth > 16:
                    raise Fail(f'edition {letter}: text {tid} references more than 16 deep')
                e = r


def c_bytes(blob):
    lines = []
    for i in range(0, len(blob), 16):
        lines.append('    ' + ', '.join(f'0x{b:02X}' for b in blob[i:i + 16]) + ',')
    return '\n'.join(lines)


def labels_for(rows, letter):
    return [r for r in rows if letter in r['eds']]


def write_table(args):
    letter = args.edition
    ed, langs, texts = load_edition(args.data, letter)
    codes = charset(letter, texts)
    blob, data_len = build_table(letter, ed, texts, codes)
    rows = labels_for(read_labels(args.data), letter)
    # Every text a screen draws exists in every offered language.
    for r in rows:
        if r['where'].startswith('unused'):
            continue
        for lang in OFFERED[letter]:
            if r['id'] not in texts[lang]:
                raise Fail(f'edition {letter}: text {r["id"]} ({r["where"]}) has no {lang} wording')
    low = letter.lower()
    recs = [r for r in rows if r['table']]
    out = []
    out.append('// Generated by tools/textgen/textgen.py from data/texts; edit the sources there.')
    out.append('#include "gui/strtab.h"')
    out.append('#include "gui/text_label_data.h"')
    out.append('')
    out.append('namespace {')
    out.append(f'// {len(blob)} bytes; string data {data_len} bytes.')
    out.append(f'alignas(4) const unsigned char TABLE[{len(blob)}] = {{')
    out.append(c_bytes(blob))
    out.append('};')
    out.append('}  // namespace')
    out.append('')
    out.append(f'const TextTable* const UI_TEXT_TABLE_{letter} = reinterpret_cast<const TextTable*>(TABLE);')
    out.append('')
    out.append(f'const TextLabelSpec TEXT_LABEL_SPECS_{letter}[] = {{')
    for r in recs:
        out.append(f'    {{{r["id"]}, {r["w"]}, {r["h"]}, {FONTS[r["font"]]}, {ALIGN[r["align"]]}, 4}},')
    out.append('};')
    out.append(f'const u16 TEXT_LABEL_SPEC_COUNT_{letter} = {len(recs)};')
    out.append('')
    out.append(f'const TextBoxSpec TEXT_BOX_SPECS_{letter}[] = {{')
    for r in rows:
        where = r['where'].replace('\\', '/').replace('"', "'")
        out.append(f'    {{{r["id"]}, {r["w"]}, {r["h"]}, {r["fit"]}, {FONTS[r["font"]]}, {ALIGN[r["align"]]}, "{where}"}},')
    out.append('};')
    out.append(f'const u16 TEXT_BOX_SPEC_COUNT_{letter} = {len(rows)};')
    out.append('')
    # Always written: the build runs this only when a source changed, and an
    # output left older than its sources would run it on every build.
    write_file(args.cpp, '\n'.join(out) + '\n')
    cs = ''.join(f'{code} U+{ord(c):04X}\n' for c, code in sorted(codes.items(), key=lambda x: x[1]))
    write_file(args.charset, cs)
    if args.verbose:
        print(f'edition {letter}: {len(codes)} non-ASCII characters, string data {data_len} bytes')


def write_file(path, text):
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    write_file(path, text)


def write_doc(args):
    rows = read_labels(args.data)
    _, _, tb = load_edition(args.data, 'B')
    _, _, tj = load_edition(args.data, 'J')
    _, _, tv = load_edition(args.data, 'V')
    ids = sorted(set(tb['en']) | set(tj['en']) | set(tv['en']) | {r['id'] for r in rows})
    out = ['# Text ids', '',
           'Generated by `tools/textgen/textgen.py doc` from `labels.tsv` and the English wording;',
           'edit those and run it again. Every interface text is a number; this table says where',
           'each one is drawn, in which boxes (width x height, font, alignment; "fit" is the',
           'narrower width the text must keep to where the visible area is smaller than the box)',
           'and its English wording in the Basic edition (Japan and Vietnam where they differ).',
           'Ids not listed have no wording and are drawn nowhere.', '',
           '| id | where it is drawn | boxes | English |', '|---|---|---|---|']
    for tid in ids:
        rs = [r for r in rows if r['id'] == tid]
        where = '; '.join(dict.fromkeys(
            r['where'] + ('' if r['eds'] == 'BJV' else f' ({r["eds"]} only)') for r in rs)) or 'not drawn'
        boxes = ', '.join(dict.fromkeys(
            f'{r["w"]}x{r["h"]} {r["font"]} {r["align"]}' + (f' fit {r["fit"]}' if r['fit'] != r['w'] else '')
            for r in rs))
        en = tb['en'].get(tid, '')
        for name, t in (('J', tj), ('V', tv)):
            other = t['en'].get(tid, '')
            if other != en:
                en = (en + '; ' if en else '') + f'{name}: {other}'
        out.append(f'| {tid} | {where} | {boxes} | {en.replace("|", "/")} |')
    write_if_changed(args.out, '\n'.join(out) + '\n')


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest='cmd', required=True)
    t = sub.add_parser('table')
    t.add_argument('--edition', choices='BJV', required=True)
    t.add_argument('--data', required=True)
    t.add_argument('--cpp', required=True)
    t.add_argument('--charset', required=True)
    t.add_argument('-v', '--verbose', action='store_true')
    d = sub.add_parser('doc')
    d.add_argument('--data', required=True)
    d.add_argument('--out', required=True)
    args = ap.parse_args()
    try:
        write_table(args) if args.cmd == 'table' else write_doc(args)
    except (Fail, OSError) as e:
        print(f'textgen: {e}', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
