#!/usr/bin/python3
"""Reads the running program as a screen reader does, through AT-SPI.

Run by scripts/e2e-atspi.sh inside a private D-Bus session on its own X
display: starts the accessibility bus and the program, types the worked
example with real X input, and checks what the accessibility tree shows.
Prints PASS or FAIL per check; the caller prints the totals.

    e2e-atspi-check.py PROGRAM SCRATCH_DIR
"""
import os
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

MAIN_TITLE = ('Мерельдант      Решение систем линейных алгебраических уравнений'
              '    A*X=B    методом Гаусса')

passed = 0
failed = 0
children = []   # processes started here, each in a process group of its own
focused = []    # (role, object path, name) of each object as it took the focus


def check(name, ok, detail=''):
    global passed, failed
    if ok:
        passed += 1
        print(f'PASS: {name}', flush=True)
    else:
        failed += 1
        print(f'FAIL: {name}' + (f' ({detail})' if detail else ''), flush=True)
    return ok


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(seconds, condition):
    """Polls condition every 0.1 s, delivering AT-SPI events in between."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        try:
            result = condition()
        except Exception:  # the tree may be half built or changing under us
            result = None
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)


def stop_children():
    for process in reversed(children):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
                process.wait(timeout=5)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                os.killpg(process.pid, signal.SIGKILL)


def xdotool(*args):
    subprocess.run(['xdotool', *args], check=False, timeout=10)


def keys(*names):
    xdotool('key', '--clearmodifiers', *names)


def type_text(text):
    xdotool('type', '--delay', '20', text)


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(root, role, name=None):
    return pyatspi.findAllDescendants(
        root, lambda a: a is not None and a.getRole() == role and (name is None or a.name == name))


def one(root, role, name):
    found = descendants(root, role, name)
    return found[0] if len(found) == 1 else None


def shape(table):
    t = table.queryTable()
    return (t.nRows, t.nColumns)


def cell_text(table, row, column):
    cell = table.queryTable().getAccessibleAt(row, column)
    return cell.name, cell.queryText().getText(0, -1)


def on_event(event):
    if event.type == 'object:state-changed:focused' and event.detail1 == 1:
        try:
            focused.append((event.source.getRole(), event.source.path, event.source.name))
        except Exception:
            pass


def last_focus_is(table, row, column):
    """Whether the last object to take the focus is that cell of the table."""
    cell = table.queryTable().getAccessibleAt(row, column)
    return bool(focused) and focused[-1][:2] == (pyatspi.ROLE_TABLE_CELL, cell.path)


def main():
    program, scratch = sys.argv[1], sys.argv[2]
    # The accessibility bus itself was started on demand when pyatspi connected.
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', QT_QPA_PLATFORM='xcb')
    app_log = open(os.path.join(scratch, 'program.log'), 'w')
    app_process = subprocess.Popen([program], env=env, stdout=app_log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
    children.append(app_process)

    app = wait_for(20, lambda: find_app(app_process.pid))
    if not check('the program appears on the accessibility bus', app is not None):
        return
    window = wait_for(20, lambda: next((w for w in app if w is not None and w.name == MAIN_TITLE), None))
    if not check('the main window is in the tree with its title', window is not None):
        return

    edit = wait_for(5, lambda: one(window, pyatspi.ROLE_TEXT, 'Порядок СЛАУ'))
    check('the order box is named «Порядок СЛАУ»', edit is not None)
    if edit is not None:
        labels = [target for relation in edit.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
        check('the order box is labelled by the label «Порядок СЛАУ»',
              [(l.getRole(), l.name) for l in labels] == [(pyatspi.ROLE_LABEL, 'Порядок СЛАУ')],
              str([(l.getRoleName(), l.name) for l in labels]))

    tables = {}
    for name in ('Матрица A', 'Вектор B', 'Решение X'):
        tables[name] = wait_for(5, lambda: one(window, pyatspi.ROLE_TABLE, name))
        check(f'the table «{name}» is in the tree', tables[name] is not None)
    if None in tables.values():
        return
    a, b, x = tables['Матрица A'], tables['Вектор B'], tables['Решение X']
    for table, expected in ((a, (3, 3)), (b, (3, 1)), (x, (3, 1))):
        check(f'«{table.name}» has {expected[0]} rows and {expected[1]} columns', shape(table) == expected,
              str(shape(table)))
    check('the header of «Матрица A» reads "   A"', cell_text(a, 0, 0) == ('   A', '   A'),
          str(cell_text(a, 0, 0)))
    check('the header cell is a column header',
          a.queryTable().getAccessibleAt(0, 0).getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER)
    check('«Решение X» is not editable and «Матрица A» is',
          not x.getState().contains(pyatspi.STATE_EDITABLE) and a.getState().contains(pyatspi.STATE_EDITABLE))

    # The worked example, typed as a user types it.
    pyatspi.Registry.registerEventListener(on_event, 'object:state-changed:focused')
    main_window = subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name', '^Мерельдант'],
                                 capture_output=True, text=True, timeout=20).stdout.split()
    if main_window:
        xdotool('windowactivate', '--sync', main_window[0])
    keys('Tab', 'Tab', 'Tab', 'Tab')  # from the order box to the matrix
    check('tabbing into the matrix puts the focus on its first cell', wait_for(5, lambda: last_focus_is(a, 1, 1)),
          str(focused[-3:]))
    type_text('2')
    editor = wait_for(5, lambda: focused and focused[-1][0] == pyatspi.ROLE_TEXT
                      and focused[-1][2] == 'A, строка 1, столбец 1')
    check('typing opens an editor named «A, строка 1, столбец 1» and focuses it', editor, str(focused[-3:]))
    keys('Return')
    check('closing the editor gives the focus back to the cell', wait_for(5, lambda: last_focus_is(a, 1, 1)),
          str(focused[-3:]))
    keys('Right')
    check('the arrow key moves the focus to the next cell', wait_for(5, lambda: last_focus_is(a, 1, 2)),
          str(focused[-3:]))
    type_text('1')
    keys('Return', 'Down')
    type_text('3')
    keys('Return', 'Left')
    type_text('1')
    keys('Return', 'Tab')
    type_text('3')
    keys('Return', 'Down')
    type_text('5')
    keys('Return')
    want_a = [((1, 1), '2'), ((1, 2), '1'), ((2, 1), '1'), ((2, 2), '3')]
    typed = wait_for(5, lambda: all(cell_text(a, r, c)[0] == t for (r, c), t in want_a)
                     and cell_text(b, 1, 0)[0] == '3' and cell_text(b, 2, 0)[0] == '5')
    check('the typed coefficients read back from the cells of A and B', typed,
          str([cell_text(a, r, c)[0] for (r, c), _ in want_a] + [cell_text(b, 1, 0)[0], cell_text(b, 2, 0)[0]]))

    keys('Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'space')  # X, "Ход решения", the order box, "Изменить порядок", "Решить СЛАУ"
    solved = wait_for(10, lambda: cell_text(x, 1, 0)[0] == '0.8000' and cell_text(x, 2, 0)[0] == '1.4000')
    check('the solution reads back from the cells of X as 0.8000 and 1.4000', solved,
          str([cell_text(x, 1, 0), cell_text(x, 2, 0)]))
    if solved:
        check('the text interface of X\'s cells gives the same',
              [cell_text(x, r, 0)[1] for r in (1, 2)] == ['0.8000', '1.4000'])


if __name__ == '__main__':
    try:
        main()
    finally:
        stop_children()
        print(f'{passed} passed, {failed} failed', flush=True)
    sys.exit(0 if failed == 0 and passed > 0 else 1)
