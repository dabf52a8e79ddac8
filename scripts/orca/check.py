#!/usr/bin/python3
"""What a blind user hears: the program read aloud by Orca, driven with keys only.

Run by scripts/e2e-orca.sh inside a private D-Bus session on an X display of
its own. Starts speech-dispatcher, Orca and the program (session.py), checks
through AT-SPI what the tree shows, then goes through the steps a user takes
and checks what Orca says after each: the "SPEECH OUTPUT:" lines of its debug
file. Prints those lines step by step, PASS or FAIL per check, and the totals.

    check.py SCRATCH_DIR PROGRAM
"""
import os
import re
import sys
import time

import pyatspi

from session import Session

TITLE = 'Мерельдант      Решение систем линейных алгебраических уравнений    A*X=B    методом Гаусса'

passed = 0
failed = 0


def check(name, ok, detail=''):
    global passed, failed
    if ok:
        passed += 1
        print(f'PASS: {name}', flush=True)
    else:
        failed += 1
        print(f'FAIL: {name}' + (f' ({detail})' if detail else ''), flush=True)
    return ok


# What a step must have said: each pattern is searched for in the lines spoken.
class InOrder:
    """Lines matching the patterns, in this order (others may come between)."""

    def __init__(self, *patterns):
        self.patterns = patterns

    def __str__(self):
        return ' … '.join(f'/{p}/' for p in self.patterns)

    def met(self, lines):
        at = 0
        for pattern in self.patterns:
            while at < len(lines) and not re.search(pattern, lines[at]):
                at += 1
            if at == len(lines):
                return False
            at += 1
        return True


class Once:
    """Exactly one line matching the pattern: said, and not said twice."""

    def __init__(self, pattern):
        self.pattern = pattern

    def __str__(self):
        return f'/{self.pattern}/ once'

    def met(self, lines):
        return sum(1 for line in lines if re.search(self.pattern, line)) == 1


def step(session, title, action, *expected):
    """Runs action; waits until Orca has said what the last expectation
    looks for and then has fallen quiet; prints the lines and checks them."""
    mark = session.mark()
    action()
    if expected:
        last = expected[-1]
        session.wait_spoken((last.patterns[-1] if isinstance(last, InOrder) else last.pattern), since=mark)
    session.settle()
    lines = session.spoken(mark)
    print(f'## {title}', flush=True)
    for line in lines:
        print(f'    {line!r}', flush=True)
    for expectation in expected:
        check(f'{title}: says {expectation}', expectation.met(lines))


# ---------------------------------------------------------- the tree itself

def find_app(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(root, role, name=None):
    return pyatspi.findAllDescendants(
        root, lambda a: a is not None and a.getRole() == role and (name is None or a.name == name))


def check_tree(pid):
    """What the program shows on the accessibility bus at its start: the
    roles and names a screen reader goes by. The rest is checked in-process
    (tests/test_accessibility.cpp) and by what Orca says below."""
    app = find_app(pid)
    if not check('the program is on the accessibility bus', app is not None):
        return
    windows = [w for w in app if w is not None and w.name == TITLE]
    if not check('the window is a frame named with its title',
                 len(windows) == 1 and windows[0].getRole() == pyatspi.ROLE_FRAME,
                 str([(w.getRoleName(), w.name) for w in app if w is not None])):
        return
    window = windows[0]
    edits = descendants(window, pyatspi.ROLE_TEXT, 'Порядок СЛАУ')
    labels = [target.name for edit in edits for relation in edit.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    check('the order box is labelled «Порядок СЛАУ»', len(edits) == 1 and labels == ['Порядок СЛАУ'], str(labels))
    shapes = {'Матрица A': (2, 2), 'Вектор B': (2, 1), 'Решение X': (2, 1)}
    headers = {'Матрица A': '1', 'Вектор B': 'B', 'Решение X': 'X'}
    for name, shape in shapes.items():
        tables = descendants(window, pyatspi.ROLE_TABLE, name)
        if not check(f'the table «{name}» is there', len(tables) == 1):
            continue
        table = tables[0].queryTable()
        check(f'«{name}» has {shape[0]} × {shape[1]} data cells', (table.nRows, table.nColumns) == shape,
              str((table.nRows, table.nColumns)))
        header = table.getColumnHeader(0)
        check(f'«{name}»\'s first column is headed «{headers[name]}»',
              header is not None and header.name == headers[name]
              and header.getRole() in (pyatspi.ROLE_TABLE_COLUMN_HEADER, pyatspi.ROLE_COLUMN_HEADER),
              header and (header.getRoleName(), header.name))
        editable = tables[0].getState().contains(pyatspi.STATE_EDITABLE)
        check(f'«{name}» is {"read-only" if name == "Решение X" else "editable"}', editable != (name == 'Решение X'))
    check('the window has a status bar', len(descendants(window, pyatspi.ROLE_STATUS_BAR)) == 1)


# ------------------------------------------------------------------- steps

def where_am_i(session):
    session.keys('KP_Enter')


def read_status_bar(session):
    # Orca key and Enter on the keypad: once the title, twice the status bar.
    session.chord('Insert', 'KP_Enter', presses=2)


def type_cells(session, *moves):
    """Types texts into cells, each ended with Return, then the given moves."""
    for item in moves:
        if item in ('Right', 'Left', 'Down', 'Up', 'Tab', 'ctrl+Home'):
            session.keys(item, quiet=0.3 if item in ('Tab', 'ctrl+Home') else None)
        else:
            session.type(item)
            session.keys('Return')


def scenario(session):
    step(session, 'order 3: «3», Tab to «Изменить порядок», space',
         lambda: (session.type('3'), session.keys('Tab', quiet=0.3), session.keys('space')),
         InOrder(r'^Изменить порядок', r'^пробел'))
    step(session, 'Tab to A (past «Решить СЛАУ» and the close button)',
         lambda: session.keys('Tab', 'Tab', 'Tab', quiet=0.3),
         InOrder(r'^Матрица A', r'^таблица с 3 строками 3 столбца', r'^пусто, A, строка 1, столбец 1'))
    step(session, 'type 7 into the empty cell', lambda: session.type('7'),
         InOrder(r'^7', r'^A, строка 1, столбец 1 текст'))
    step(session, 'Return, then Right onto an empty cell',
         lambda: (session.keys('Return', quiet=0.3), session.keys('Right')),
         InOrder(r'^2 заголовок столбца', r'^пусто, A, строка 1, столбец 2'))
    step(session, 'Where Am I', lambda: where_am_i(session),
         InOrder(r'^таблица', r'^2\.$', r'^1\.$', r'^ячейка таблицы', r'^столбец 2 из 3 строка 1 из 3'))

    # A(1, 2) is empty: the solve stops there. The box says why, then the line says where.
    step(session, 'Shift+Tab to «Решить СЛАУ», space',
         lambda: (session.keys('shift+Tab', 'shift+Tab', quiet=0.3), session.keys('space')),
         InOrder(r'is not a valid floating point value', r'^Неверное число: A, строка 1, столбец 2\.?$'))
    step(session, 'Return: the box closes', lambda: session.keys('Return', quiet=0.3), InOrder(r'^Решить СЛАУ'))

    # A system close to singular at order 2, typed as a user types it.
    step(session, 'order 2', lambda: (session.keys('shift+Tab', 'shift+Tab', quiet=0.3), session.type('2'),
                                      session.keys('Tab', quiet=0.3), session.keys('space')),
         InOrder(r'^Изменить порядок', r'^пробел'))
    step(session, 'type A = 0,1 0,7 | 0,3 2,1 and B = 1 | 1',
         lambda: (session.keys('Tab', 'Tab', 'Tab', quiet=0.3),
                  type_cells(session, 'ctrl+Home', '0,1', 'Right', '0,7', 'Down', '2,1', 'Left', '0,3', 'Tab',
                             '1', 'Down', '1')),
         InOrder(r'^Вектор B'))
    step(session, 'Tab to «Решить СЛАУ» (past X and «Ход решения»), space',
         lambda: (session.keys('Tab', 'Tab', 'Tab', 'Tab', 'Tab', quiet=0.3), session.keys('space')),
         Once(r'^Внимание: матрица близка к вырожденной \(обусловленность ≈ .*\), решение может быть неточным\.?$'),
         # Row 2 is three times row 1 and B is not: the exact solve says so, on its own, in place of the warning.
         Once(r'^Система несовместна: ранг A = 1, ранг \[A\|B\] = 2\.?$'))
    step(session, 'read the status bar', lambda: read_status_bar(session),
         InOrder(r'^Система несовместна: ранг A = 1, ранг \[A\|B\] = 2 строка состояния', r'^предупреждение'))

    # An edit of A leaves X out of date; solving again speaks the figures.
    step(session, 'Tab to A, type 1 over 0,3',
         lambda: (session.keys('Tab', 'Tab', quiet=0.3), session.type('1'), session.keys('Return')),
         InOrder(r'^1'))
    step(session, 'Tab to X', lambda: session.keys('Tab', 'Tab', quiet=0.3),
         InOrder(r'^Решение X', r'^таблица с 2 строками 1 столбец', r'^устарело'))
    step(session, 'Tab to «Решить СЛАУ» (past «Ход решения»), space',
         lambda: (session.keys('Tab', 'Tab', 'Tab', 'Tab', quiet=0.3), session.keys('space')),
         Once(r'^Обусловленность ≈ \S+, невязка [^ ,]+$'),
         # Then only what the exact check adds, said once.
         Once(r'^точная погрешность \S+$'))

    # «Ход решения» by its key; Tab past «21 знак» to «Дроби», and space turns it on.
    step(session, 'Ctrl+H opens «Ход решения»', lambda: session.keys('ctrl+h', quiet=0.5),
         InOrder(r'^Ход решения'))
    step(session, 'Tab, Tab to «Дроби»', lambda: session.keys('Tab', 'Tab', quiet=0.3),
         InOrder(r'^Дроби кнопка-флажок не отмечено'))
    step(session, 'space: «Дроби» on', lambda: session.keys('space'), InOrder(r'^отмечено'))


def main():
    scratch, program = sys.argv[1], sys.argv[2]
    began = time.monotonic()
    session = Session(scratch)
    try:
        session.start_speech()
        session.start_orca()
        # Numbers with a decimal comma, as a Russian user's session has them;
        # the C library keeps C.UTF-8, so that no ru_RU locale need be generated.
        env = dict(os.environ, QT_QPA_PLATFORM='xcb', QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1',
                   LC_CTYPE='C.UTF-8', LC_NUMERIC='ru_RU.UTF-8', LANG='ru_RU.UTF-8')
        env.pop('LC_ALL', None)
        session.start_program([program], ready=r'^Порядок СЛАУ', env=env)
        print(f'# speech-dispatcher ready in {session.times["speech-dispatcher"]:.1f} s, Orca in '
              f'{session.times["orca"]:.1f} s, the program heard in {session.times["program"]:.1f} s', flush=True)
        check_tree(session.program.pid)
        scenario(session)
    except Exception as e:  # a step that cannot go on: report it, clean up, fail
        check('the check runs to its end', False, f'{type(e).__name__}: {e}')
    finally:
        session.close()
    print(f'# {time.monotonic() - began:.0f} s in the session', flush=True)
    print(f'{passed} passed, {failed} failed', flush=True)
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == '__main__':
    sys.exit(main())
