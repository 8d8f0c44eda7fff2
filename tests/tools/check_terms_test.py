#!/usr/bin/env python3
"""The page build's interface-word check on small catalogues: a page text that
names a control in other words than the screen fails with file:line, page and
language; the screen's wording (in any letter case, inside a longer sentence)
passes; a terms file whose phrase does not name its item is refused. The
pages' own terms: a thing named otherwise than on the other pages, or a word
the language avoids, fails the same way, in a page catalogue and in the
screen's own text table."""
import os
import subprocess
import sys
import tempfile
import unittest

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
CHECK = os.path.join(TOP, 'tools', 'pages', 'check_terms.py')

TERMS = '136\n94\n94\t(roll mode)\n98\t**1:10 probe**\n'
CATALOGUE = '''# test catalogue

#: bullet: USERMAN/UM_GEST.OBM
msgid "Tap **Time base**, then choose the window."
msgstr "{a}"

#: subtitle: SENSORS/TPS.OBM
msgid "Throttle moved slowly (roll mode)"
msgstr "{b}"

#: paragraph: DIESEL/CRINJVLT.OBM
msgid "Connect the **1:10 probe** to pin 2."
msgstr "{c}"

#: paragraph: DIESEL/CRINJVLT.OBM
msgid "The rolling road is not a roll mode of the scope, nor is roll."
msgstr ""
'''


def texts(folder, lang, rows):
    os.makedirs(os.path.join(folder, 'basic'), exist_ok=True)
    with open(os.path.join(folder, 'basic', lang + '.txt'), 'w', encoding='utf-8') as f:
        f.write(''.join(f'{k}\t{v}\n' for k, v in rows.items()))


def check(lang, local, terms, catalogue, page_terms=None):
    d = tempfile.mkdtemp()
    texts(d, 'en', {92: 'Time base', 94: 'Roll', 98: 'Probe 1:10', 136: 'Time base'})
    texts(d, lang, local)
    with open(os.path.join(d, 'terms.tsv'), 'w', encoding='utf-8') as f:
        f.write(terms)
    po = os.path.join(d, 'x.po')
    with open(po, 'w', encoding='utf-8') as f:
        f.write(catalogue)
    rules = '-'
    if page_terms is not None:
        rules = os.path.join(d, 'page_terms.tsv')
        with open(rules, 'w', encoding='utf-8') as f:
            f.write(page_terms)
    r = subprocess.run([sys.executable, CHECK, '--lang', lang, '--terms', os.path.join(d, 'terms.tsv'),
                        '--texts', d, '--page-terms', rules, po], capture_output=True, text=True)
    return r.returncode, r.stderr.replace(po, 'x.po')


class CheckTerms(unittest.TestCase):
    def run_check(self, a, b, c, terms=TERMS):
        return check('ru', {94: 'Бегущая развертка', 98: 'Щуп 1:10', 136: 'Развертка'}, terms,
                     CATALOGUE.format(a=a, b=b, c=c))

    def test_button_bound_to_its_page(self):
        # One English text is a side-menu button on one page and a pop-up's
        # header on another; Slovak shortens the button only.
        catalogue = ('#: box: USERMAN/UM_SCOPE.OBM\n#: heading: USERMAN/UM_POPUP.OBM\n'
                     'msgid "Time base"\nmsgstr "{}"\n')
        terms = '92\n136\n136\tUSERMAN/UM_SCOPE.OBM\tTime base\n'
        sk = {92: 'Časová základňa', 136: 'Čas. základňa'}
        rc, err = check('sk', sk, terms, catalogue.format('Čas. základňa'))
        self.assertEqual(rc, 0, err)
        rc, err = check('sk', sk, terms, catalogue.format('Časová základňa'))
        self.assertEqual(rc, 1)
        self.assertIn('x.po:4: USERMAN/UM_SCOPE.OBM [sk]: "Time base" names the interface item 136; '
                      'say "Čas. základňa"', err)
        # A step that tells the user to tap the button, in bold inside a sentence.
        step = '#: bullet: USERMAN/DOVRINE/DOVRINE.OBM\nmsgid "4. **Time base**: choose a window."\nmsgstr "{}"\n'
        terms = '92\n136\n136\tUSERMAN/DOVRINE/DOVRINE.OBM\tTime base\n'
        rc, err = check('sk', sk, terms, step.format('4. **Čas. základňa**: zvoľte okno.'))
        self.assertEqual(rc, 0, err)
        rc, err = check('sk', sk, terms, step.format('4. **Časová základňa**: zvoľte okno.'))
        self.assertEqual(rc, 1)
        self.assertIn('x.po:3: USERMAN/DOVRINE/DOVRINE.OBM [sk]: "Time base" names the interface item 136', err)

    def test_screen_words_pass(self):
        rc, err = self.run_check('Нажмите **Развертка** и выберите окно.',
                                 'Медленное движение (бегущая развертка)',
                                 'Подключите щуп 1:10 к выводу 2.')
        self.assertEqual(rc, 0, err)

    def test_other_words_fail_with_place(self):
        cases = [
            ('Нажмите **Время** и выберите окно.', 'бегущая развертка', 'щуп 1:10',
             'x.po:5: USERMAN/UM_GEST.OBM [ru]: "Time base" names the interface item 136; say "Развертка"'),
            ('**Развертка**', 'Медленное движение (прокрутка)', 'щуп 1:10',
             'x.po:9: SENSORS/TPS.OBM [ru]: "(roll mode)" names the interface item 94'),
            ('**Развертка**', 'бегущая развертка', 'Подключите щупом 1:10.',
             'x.po:13: DIESEL/CRINJVLT.OBM [ru]: "**1:10 probe**" names the interface item 98'),
        ]
        for a, b, c, want in cases:
            with self.subTest(want=want):
                rc, err = self.run_check(a, b, c)
                self.assertEqual(rc, 1)
                self.assertIn(want, err)
                self.assertEqual(err.count('names the interface item'), 1, err)

    def test_terms_file_errors(self):
        for terms, want in [('94\tchart recorder\n', 'terms.tsv:1: phrase "chart recorder" lacks a word'),
                            ('999\n', 'terms.tsv:1: no interface text with id 999'),
                            ('roll\n', 'terms.tsv:1: expected')]:
            with self.subTest(terms=terms):
                rc, err = self.run_check('**Развертка**', 'бегущая развертка', 'щуп 1:10', terms)
                self.assertEqual(rc, 1)
                self.assertIn(want, err)


PAGE_TERMS = ('same\tshorted (coil|turns)\tbg\tмеждунавивков\n'
              'same\tshorted (coil|turns)\tru\tмежвитков\n'
              'avoid\tbg\tхлабин\tplug\t"хлабина" is the spark plug\'s gap: say "въздушна междина"\n')
FAULTS = '''# test catalogue

#: bullet: INJECTOR/PKHDV.OBM INJECTOR/PKHDVA.OBM
msgid "**Peak reached very fast**: shorted coil."
msgstr "{a}"

#: bullet: SENSORS/CKPINDUC.OBM
msgid "**Pulse too small**: air gap too large."
msgstr "{b}"

#: bullet: IGNITION/IGN_DI.OBM
msgid "**High firing line**: worn plug or wide plug gap."
msgstr "{c}"
'''


class PageTerms(unittest.TestCase):
    def run_check(self, a, b, c, lang='bg', rules=PAGE_TERMS):
        return check(lang, {}, '136\n', FAULTS.format(a=a, b=b, c=c), rules)

    def test_one_name_passes_in_any_form(self):
        rc, err = self.run_check('**Пикът се достига бързо**: междунавивково късо в бобината.',
                                 '**Импулсът е малък**: твърде голяма въздушна междина.',
                                 '**Висока линия на пробив**: износена свещ или голяма хлабина.')
        self.assertEqual(rc, 0, err)
        # Each language keeps its own rules; an untranslated text is not checked.
        rc, err = self.run_check('**Пик очень быстро**: межвитковое замыкание.', '', '', lang='ru')
        self.assertEqual(rc, 0, err)

    def test_other_name_or_avoided_word_fails_with_place(self):
        cases = [
            ('**Пикът се достига бързо**: късо в бобината.', 'въздушна междина', 'хлабина',
             'x.po:5: INJECTOR/PKHDV.OBM INJECTOR/PKHDVA.OBM [bg]: "shorted coil" has one name on every page and screen: '
             'say "междунавивков" (page_terms.tsv:1)'),
            ('междунавивково късо', '**Импулсът е малък**: твърде голяма хлабина.', 'хлабина',
             'x.po:9: SENSORS/CKPINDUC.OBM [bg]: "хлабин": "хлабина" is the spark plug\'s gap: '
             'say "въздушна междина" (page_terms.tsv:3)'),
        ]
        for a, b, c, want in cases:
            with self.subTest(want=want):
                rc, err = self.run_check(a, b, c)
                self.assertEqual(rc, 1)
                self.assertIn(want, err)
                self.assertEqual(err.count('(page_terms.tsv:'), 1, err)

    def test_broken_rules_refused(self):
        for rules in ['same\tshorted (coil\tbg\tx\n', 'same\tshorted\tbg\n', 'avoid\tbg\t\t-\twhy\n']:
            with self.subTest(rules=rules):
                rc, err = self.run_check('x', 'y', 'z', rules=rules)
                self.assertEqual(rc, 1)
                self.assertIn('page_terms.tsv:1: expected', err)


NUMBERS = '''# test catalogue

#: paragraph: IGNITION/PRIMVOLT.OBM
msgid "A drop to about 0 to 2 V; a spark line of about {level.lo} to {level.hi} V for {time.lo} to {time.hi} ms."
msgstr "@A@"

#: paragraph: COMMUNIC/CANBUS.OBM
msgid "Both wires at about **{rest} V**; CAN-High between {rest} and {high} V."
msgstr "@B@"
'''


class NumberUnits(unittest.TestCase):
    def run_check(self, lang, a, b):
        return check(lang, {}, '136\n', NUMBERS.replace('@A@', a).replace('@B@', b))

    def test_each_number_keeps_its_unit_in_any_spelling(self):
        cases = [
            ('de', 'Abfall auf etwa 0 bis 2 V; Brennlinie von etwa {level.lo} bis {level.hi} V für '
                   '{time.lo} bis {time.hi} ms.',
             'Beide Leitungen bei etwa **{rest} V**; CAN-High zwischen {rest} und {high} V.'),
            ('hu', 'kb. 0–2 V-ra esik; kb. {level.lo}–{level.hi} V-os szikravonal {time.lo}–{time.hi} ms-ig.',
             'Mindkét vezeték kb. **{rest} V**-on áll; a CAN-High {rest} és {high} V között.'),
            ('ru', 'Падение до 0…2 В; линия горения {level.lo}…{level.hi} В длительностью '
                   '{time.lo}…{time.hi} мс.',
             'Оба провода около **{rest} В**; CAN-High между {rest} и {high} В.'),
        ]
        for lang, a, b in cases:
            with self.subTest(lang=lang):
                rc, err = self.run_check(lang, a, b)
                self.assertEqual(rc, 0, err)

    def test_a_number_moved_onto_another_quantity_fails_with_place(self):
        # The times' upper end where the English says "2 V", and a 2 ms end.
        rc, err = self.run_check('de', 'Abfall auf etwa 0 bis {time.hi} V; Brennlinie von etwa {level.lo} bis '
                                       '{level.hi} V für {time.lo} bis 2 ms.',
                                 'Beide Leitungen bei etwa **{rest} V**; CAN-High zwischen {rest} und {high} V.')
        self.assertEqual(rc, 1)
        self.assertIn('x.po:5: IGNITION/PRIMVOLT.OBM [de]: the numbers stand with other units than in English: '
                      '{time.hi} V where the English has {time.hi} ms', err)
        # A number that lost its unit, as the first level of a range written as a count.
        rc, err = self.run_check('ru', 'Падение до 0…2 В; линия горения {level.lo}…{level.hi} В длительностью '
                                       '{time.lo}…{time.hi} мс.',
                                 'Оба провода около **{rest} В**; начиная с {rest}-го, CAN-High до {high} В.')
        self.assertEqual(rc, 1)
        self.assertIn('x.po:9: COMMUNIC/CANBUS.OBM [ru]: the numbers stand with other units than in English: '
                      '{rest} (no unit) where the English has {rest} V', err)

    def test_a_placeholder_written_out_says_what_is_lacking(self):
        # The spark line's levels written out as numbers: the translation no
        # longer follows the signal, and the message names what it lacks.
        rc, err = self.run_check('de', 'Abfall auf etwa 0 bis 2 V; Brennlinie von etwa 30 bis 60 V für '
                                       '{time.lo} bis {time.hi} ms.',
                                 'Beide Leitungen bei etwa **{rest} V**; CAN-High zwischen {rest} und {high} V.')
        self.assertEqual(rc, 1)
        self.assertIn('x.po:5: IGNITION/PRIMVOLT.OBM [de]: the translation lacks {level.hi} V, {level.lo} V of '
                      'the English: write the placeholder, not its number', err)
        self.assertNotIn(':  where', err)



class ScreenTexts(unittest.TestCase):
    """The pages' terms hold for the screen's texts too: the coolant test's
    list entry reads as the refrigerant's temperature beside pages that name
    the coolant."""
    RULES = ('same\tcoolant\tsk\tchladiac\n'
             'avoid\tsk\tchladiv\t-\t"chladivo" is the refrigerant: say "chladiaca kvapalina"\n')

    def run_check(self, entry):
        d = tempfile.mkdtemp()
        texts(d, 'en', {136: 'Time base', 260: 'Coolant temperature signal'})
        texts(d, 'sk', {136: 'Časová základňa', 260: entry})
        with open(os.path.join(d, 'terms.tsv'), 'w', encoding='utf-8') as f:
            f.write('136\n')
        with open(os.path.join(d, 'page_terms.tsv'), 'w', encoding='utf-8') as f:
            f.write(self.RULES)
        po = os.path.join(d, 'x.po')
        with open(po, 'w', encoding='utf-8') as f:
            f.write('# empty catalogue\n')
        r = subprocess.run([sys.executable, CHECK, '--lang', 'sk', '--terms', os.path.join(d, 'terms.tsv'),
                            '--texts', d, '--page-terms', os.path.join(d, 'page_terms.tsv'), po],
                           capture_output=True, text=True)
        return r.returncode, r.stderr.replace(os.path.join(d, 'basic', 'sk.txt'), 'sk.txt')

    def test_screen_text_with_the_pages_word_passes(self):
        rc, err = self.run_check('Signál teploty chladiacej kvapaliny')
        self.assertEqual(rc, 0, err)

    def test_screen_text_with_another_word_fails_with_place(self):
        rc, err = self.run_check('Signál teploty chladiva')
        self.assertEqual(rc, 1)
        self.assertIn('sk.txt:2: screen text 260 [sk]: "Coolant" has one name on every page and screen: '
                      'say "chladiac" (page_terms.tsv:1)', err)
        self.assertIn('sk.txt:2: screen text 260 [sk]: "chladiv": "chladivo" is the refrigerant', err)


if __name__ == '__main__':
    unittest.main()
