#!/usr/bin/env python3
"""Checks that the help pages call the instrument's controls by their names.

A page that tells the user to tap "Time base" or to choose "Roll" must use the
words the screen shows in that language, or the user looks for a button that
is not there. The interface wording comes from the Basic edition's text table
(data/texts/basic/LANG.txt); data/pages/interface_terms.tsv says which texts
are names of interface items and which English phrases of the pages name one.

  check_terms.py --lang ru [--terms FILE] [--texts DIR] CATALOGUE.po ...

A page text names an interface item when, in English,
  - the whole text (a title, heading, table key or button; a box or drawing
    text on a user manual page, whose drawings show the screen) or a **bold**
    span is exactly the item's English wording, or
  - it contains one of the item's phrases from interface_terms.tsv (word
    boundaries, exact case), or
  - the terms file binds the text or bold span on its page to one item (a
    side-menu button rather than the pop-up of the same English name).
Its translation must then contain the item's wording in that language
(letter case aside): an item is named in the form the screen shows, in
quotes or bold where the grammar needs it. Items that share an English
wording (e.g. "Normal") may use any of their translations.

The same run holds the pages' own technical terms to one name per thing
(data/pages/page_terms.tsv): a fault, a part or a phase that one page names
in a language is named alike on every page and on the screen (the Basic
edition's text table, whose test names, titles and messages the user reads
beside the pages), and a word that reads as a calque or means something else
to a technician is not used:
  same<TAB>ENGLISH<TAB>LANG<TAB>WORD[|WORD...]
      a text whose English matches the regular expression ENGLISH (letter
      case aside) says one of the WORDs in LANG (letter case aside, as part
      of a longer word too, so a stem covers the grammatical forms);
  avoid<TAB>LANG<TAB>WORD<TAB>UNLESS<TAB>WHY
      LANG's texts do not contain WORD, except where the English matches the
      regular expression UNLESS ("-": nowhere); WHY says what to write.

A translation also keeps each number of a page with its unit: a
{placeholder} of a declared number stands before the same unit as in English
(in the language's spelling), so a placeholder moved onto another number of
the sentence shows.

Errors name the catalogue line, the pages and the language, and the exit
status is 1; a broken terms file is reported the same way.
"""
import argparse
import os
import re
import sys
from collections import Counter

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'textgen'))
import textgen  # noqa: E402  (the interface wording as the text tables read it)

TEXT_COUNT = textgen.EDITIONS['B']['texts']
WHOLE_KINDS = ('title', 'subtitle', 'heading', 'table key', 'box', 'drawing text',
               'link button', 'back button')


class Fail(Exception):
    pass


def unquote(s):
    return s.replace('\\"', '"').replace('\\\\', '\\')


def read_catalogue(path):
    """Entries of a page catalogue: (msgstr line, [(kind, pages)], msgid, msgstr)."""
    out = []
    refs, msgid = [], None
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if line.startswith('#: '):
                kind, _, pages = line[3:].partition(': ')
                refs.append((kind, pages.split()))
            elif line.startswith('msgid "') and line.endswith('"'):
                msgid = unquote(line[7:-1])
            elif line.startswith('msgstr "') and line.endswith('"') and msgid is not None:
                out.append((n, refs, msgid, unquote(line[8:-1])))
                refs, msgid = [], None
    return out


def rows(path):
    """(line number, tab-separated columns) of a rule file, without blank and comment lines."""
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if line.strip() and not line.startswith('#'):
                yield n, line.split('\t')


def read_terms(path, english):
    """Ids whose whole wording counts as a name, page-bound names, and phrases."""
    items, bound, phrases = set(), {}, []
    for n, cols in rows(path):
        key = cols[0]
        try:
            if '-' in key:
                lo, hi = (int(k) for k in key.split('-'))
                ids = range(lo, hi + 1)
            else:
                ids = [int(key)]
        except ValueError:
            raise Fail(f'{path}:{n}: expected "ID[-ID]", "ID<TAB>English phrase" '
                       f'or "ID<TAB>PAGE<TAB>English text"')
        ids = [i for i in ids if i in english]
        if not ids:
            raise Fail(f'{path}:{n}: no interface text with id {key}')
        if len(cols) == 1:
            items.update(ids)
            continue
        if len(ids) != 1 or len(cols) > 3:
            raise Fail(f'{path}:{n}: a phrase or a page-bound text names one text id')
        phrase = cols[-1]
        if not set(words(english[ids[0]])) <= set(words(phrase)):
            raise Fail(f'{path}:{n}: phrase "{phrase}" lacks a word of the interface wording '
                       f'"{english[ids[0]]}" of text {ids[0]}')
        if len(cols) == 3:
            bound[(cols[1], fold(phrase))] = ids[0]
        else:
            phrases.append((phrase, ids[0], n))
    return items, bound, phrases


def read_page_terms(path, lang):
    """The page-term rules of one language: [(line, English pattern, words)], [(line, word, unless, why)]."""
    same, avoid = [], []
    for n, cols in rows(path):
        try:
            if cols[0] == 'same' and len(cols) == 4:
                if cols[2] == lang:
                    words_ = [w for w in cols[3].split('|') if w]
                    if not words_:
                        raise re.error('no word')
                    same.append((n, re.compile(cols[1], re.IGNORECASE), words_))
                else:
                    re.compile(cols[1])
            elif cols[0] == 'avoid' and len(cols) == 5 and cols[2]:
                unless = None if cols[3] == '-' else re.compile(cols[3], re.IGNORECASE)
                if cols[1] == lang:
                    avoid.append((n, cols[2], unless, cols[4]))
            else:
                raise ValueError
        except (ValueError, re.error):
            raise Fail(f'{path}:{n}: expected "same<TAB>ENGLISH<TAB>LANG<TAB>WORD[|WORD]" or '
                       f'"avoid<TAB>LANG<TAB>WORD<TAB>UNLESS<TAB>WHY" with valid regular expressions')
    return same, avoid


def page_term_errors(lang, path, line, refs, msgid, msgstr, same, avoid):
    pages = ' '.join([p for _, ps in refs for p in ps][:3])
    have = msgstr.casefold()
    errors = []
    for n, pattern, wanted in same:
        m = pattern.search(msgid)
        if m and not any(w.casefold() in have for w in wanted):
            alts = ' or '.join(f'"{w}"' for w in wanted)
            errors.append(f'{path}:{line}: {pages} [{lang}]: "{m.group(0)}" has one name on every page '
                          f'and screen: '
                          f'say {alts} (page_terms.tsv:{n})')
    for n, word, unless, why in avoid:
        if word.casefold() in have and not (unless and unless.search(msgid)):
            errors.append(f'{path}:{line}: {pages} [{lang}]: "{word}": {why} (page_terms.tsv:{n})')
    return errors


# The units a page writes after a number, in every language's spelling: a
# placeholder of a declared number stands before the same unit in English and
# in a translation. A translation that put {time.hi} where the English says
# "2 V" would show a time as a voltage; the page build's number check only
# sees that the same placeholders occur.
UNITS = {
    'V': 'V', 'В': 'V', 'kV': 'kV', 'кВ': 'kV', 'mV': 'mV', 'мВ': 'mV',
    'A': 'A', 'А': 'A', 'mA': 'mA', 'мА': 'mA',
    's': 's', 'ms': 'ms', 'мс': 'ms', 'µs': 'µs', 'мкс': 'µs',
    'Hz': 'Hz', 'Гц': 'Hz', 'kHz': 'kHz', 'кГц': 'kHz',
    'kPa': 'kPa', 'кПа': 'kPa', 'MPa': 'MPa', 'МПа': 'MPa',
    'bar': 'bar', 'бар': 'bar', '%': '%', 'Ω': 'Ω', 'Ом': 'Ω',
}
# Words that join a range's two ends ("{lo} to {hi} ms").
RANGE_WORDS = {'to', 'and', 'bis', 'und', 'à', 'et', 'a', 'és', 'až', 'do', 'до', 'и', '-', '–', '…', '/'}
PLACEHOLDER = re.compile(r'\{[a-z_0-9]+(?:\.(?:lo|hi))?\}')
TOKEN = re.compile(r'\{[^}]*\}|[^\s\u00a0\u202f,;:()–…/]+|[–…/]')


def unit_after(text, end):
    """The unit that the number ending at `end` is given in, or None: the next
    word, past the other end of a range ("to {hi}", "–2"); "V-ra" is V."""
    tokens = TOKEN.findall(text[end:end + 60])
    i = 0
    if len(tokens) > 1 and tokens[0] in RANGE_WORDS and re.fullmatch(r'\{[^}]*\}|\d+(?:[.,]\d+)?', tokens[1]):
        i = 2
    if i < len(tokens):
        word = tokens[i].replace('*', '').strip('.*"\'«»“”„!?')
        return UNITS.get(word) or UNITS.get(word.split('-')[0])
    return None


def placeholder_units(text):
    return sorted((m.group(0), unit_after(text, m.end()) or '') for m in PLACEHOLDER.finditer(text))


def number_unit_errors(lang, path, line, refs, msgid, msgstr):
    english = placeholder_units(msgid)
    if not english:
        return []
    local = placeholder_units(msgstr)
    if english == local:
        return []
    pages = ' '.join([p for _, ps in refs for p in ps][:3])
    said, meant = Counter(local), Counter(english)
    wrong = [f'{n} {u or "(no unit)"}' for n, u in sorted((said - meant).elements())]
    right = [f'{n} {u or "(no unit)"}' for n, u in sorted((meant - said).elements())]
    where = f'{path}:{line}: {pages} [{lang}]: '
    if not wrong:
        # the placeholder gave way to a number written out: the page would
        # no longer follow the signal
        return [where + f'the translation lacks {", ".join(right)} of the English: write the placeholder, '
                        f'not its number']
    if not right:
        return [where + f'the translation shows {", ".join(wrong)}, which the English does not']
    return [where + f'the numbers stand with other units than in English: '
                    f'{", ".join(wrong)} where the English has {", ".join(right)}']


def fold(s):
    return textgen.normalise(s).replace('**', '').casefold()


def words(s):
    return re.findall(r'[\w:./-]+', fold(s))


def named_items(refs, msgid, by_english, bound, phrases):
    """(what the English says, ids it may mean) for every interface item the text names."""
    found = []
    for kind, pages in refs:
        # Boxes and texts of drawings show the screen only in the user manual;
        # elsewhere they label parts of the car ("MAP sensor", "Ignition|coil").
        if kind in WHOLE_KINDS and (kind not in ('box', 'drawing text')
                                    or any(p.startswith('USERMAN/') for p in pages)):
            on_page = [bound[(p, fold(msgid))] for p in pages if (p, fold(msgid)) in bound]
            ids = on_page or by_english.get(fold(msgid.strip()))
            if ids:
                found.append((msgid.strip(), ids, pages))
    pages = [p for _, ps in refs for p in ps]
    for u in re.findall(r'\*\*(.+?)\*\*', msgid):
        on_page = [bound[(p, fold(u))] for p in pages if (p, fold(u)) in bound]
        ids = on_page or by_english.get(fold(u.strip()))
        if ids:
            found.append((u.strip(), ids, pages))
    for phrase, tid, _ in phrases:
        if re.search(r'(?<![\w-])' + re.escape(phrase) + r'(?!\w)', msgid):
            found.append((phrase, [tid], pages))
    return found


def screen_lines(path):
    """Line number of each text id in a text table file."""
    lines = {}
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            key = line.split('\t', 1)[0]
            if '\t' in line and key.isdigit():
                lines.setdefault(int(key), n)
    return lines


def screen_term_errors(lang, path, english, local, same, avoid):
    """The page terms in the screen's own texts: a test named on the screen
    as the pages name it, no word the language avoids."""
    lines = screen_lines(path)
    errors = []
    for tid in sorted(local):
        if tid in english and local[tid] != english[tid]:
            errors += page_term_errors(lang, path, lines.get(tid, 0), [('screen', [f'screen text {tid}'])],
                                       english[tid], local[tid], same, avoid)
    return errors


def check(lang, catalogues, terms, texts_dir, page_terms=None):
    ed = textgen.EDITIONS['B']
    english = textgen.read_texts(os.path.join(texts_dir, ed['folder'], 'en.txt'), TEXT_COUNT)
    local = textgen.read_texts(os.path.join(texts_dir, ed['folder'], lang + '.txt'), TEXT_COUNT)
    items, bound, phrases = read_terms(terms, english)
    by_english = {}
    for tid in sorted(items):
        by_english.setdefault(fold(english[tid]), []).append(tid)
    same, avoid = read_page_terms(page_terms, lang) if page_terms else ([], [])
    errors = screen_term_errors(lang, os.path.join(texts_dir, ed['folder'], lang + '.txt'), english, local,
                                same, avoid)
    for path in catalogues:
        for line, refs, msgid, msgstr in read_catalogue(path):
            if not msgstr:
                continue
            errors += page_term_errors(lang, path, line, refs, msgid, msgstr, same, avoid)
            errors += number_unit_errors(lang, path, line, refs, msgid, msgstr)
            have = fold(msgstr)
            seen = set()
            for said, ids, pages in named_items(refs, msgid, by_english, bound, phrases):
                wanted = sorted({local.get(t, english[t]) for t in ids})
                if any(fold(w) in have for w in wanted) or (said, tuple(ids)) in seen:
                    continue
                seen.add((said, tuple(ids)))
                alts = ' or '.join(f'"{w}"' for w in wanted)
                errors.append(f'{path}:{line}: {" ".join(pages[:3])} [{lang}]: "{said}" names the '
                              f'interface item {"/".join(map(str, ids))}; say {alts} as the screen does')
    return errors


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    top = os.path.normpath(os.path.join(here, '..', '..'))
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--lang', required=True)
    ap.add_argument('--terms', default=os.path.join(top, 'data', 'pages', 'interface_terms.tsv'))
    ap.add_argument('--texts', default=os.path.join(top, 'data', 'texts'))
    ap.add_argument('--page-terms', default=os.path.join(top, 'data', 'pages', 'page_terms.tsv'),
                    help='the pages\' own terms ("-": none)')
    ap.add_argument('catalogues', nargs='+')
    a = ap.parse_args(argv)
    try:
        errors = check(a.lang, a.catalogues, a.terms, a.texts,
                       None if a.page_terms == '-' else a.page_terms)
    except (Fail, textgen.Fail, OSError) as e:
        print(f'check_terms: {e}', file=sys.stderr)
        return 1
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f'check_terms [{a.lang}]: {len(errors)} page or screen texts name an interface item in other '
              f'words than the screen, a thing in other words than the other pages, or a number '
              f'with another unit than the English', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
