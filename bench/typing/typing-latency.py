#!/usr/bin/python3
"""Time from a key press to the table repainted, three ways: with no
accessibility bus, with the bus and a client listening to it, and with Orca
reading the window aloud (through speech-dispatcher's dummy output).

Run by typing-latency.sh inside a private D-Bus session on an X display of
its own. For each way it starts the probe (TypingProbe.cpp: the program with
a probe that times each key from its press coming in from the X server to the
repaint flushed), tabs into A and presses, one at a time, a digit (which
opens the editor), Return (which closes it) and an arrow, ROUNDS times,
waiting between keys as a typist does. Prints the median and the range of
each, in milliseconds.

    typing-latency.py SCRATCH_DIR PROBE [ROUNDS]
"""
import os
import select
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'scripts', 'orca'))
from session import Session  # noqa: E402

KEYS = {'7': 'a digit, opening the editor', 'Return': 'Return, closing it', 'arrow': 'an arrow, moving'}
PAUSE = 0.4  # between keys: the speech of one key has ended before the next


class Probe:
    def __init__(self, argv, env, scratch, name):
        self.log = open(os.path.join(scratch, f'probe-{name}.log'), 'w')
        self.process = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=self.log, text=True,
                                        start_new_session=True)

    def line(self, timeout):
        ready, _, _ = select.select([self.process.stdout], [], [], timeout)
        if not ready:
            raise RuntimeError('the probe said nothing in time')
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError('the probe ended')
        return line.split()

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def press(key):
    subprocess.run(['xdotool', 'key', key], check=True, timeout=20)


def measure(probe, rounds):
    if probe.line(30) != ['ready']:
        raise RuntimeError('the probe did not start')
    for _ in range(4):  # from the order box to A
        press('Tab')
        time.sleep(PAUSE)
    times = {key: [] for key in KEYS}
    for round_ in range(rounds):
        for key in ('7', 'Return', 'Right' if round_ % 2 == 0 else 'Left'):
            press(key)
            words = probe.line(10)
            if words[0] != 'key-to-paint-ns':
                raise RuntimeError(f'the probe said {words}')
            times[key if key in KEYS else 'arrow'].append(int(words[2]) / 1e6)
            time.sleep(PAUSE)
    return times


def listener(scratch):
    """A client on the bus that hears what a screen reader hears, and says nothing."""
    code = ('import pyatspi\n'
            'def heard(event): pass\n'
            'pyatspi.Registry.registerEventListener(heard, "object:", "focus:", "window:")\n'
            'pyatspi.Registry.start()\n')
    return subprocess.Popen(['/usr/bin/python3', '-c', code], stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(scratch, 'listener.log'), 'w'), start_new_session=True)


def main():
    scratch, probe_path = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    base = dict(os.environ, QT_QPA_PLATFORM='xcb')
    results = []

    # No bus: the program finds no session bus, so Qt's bridge never starts.
    env = {k: v for k, v in base.items() if k not in ('DBUS_SESSION_BUS_ADDRESS', 'QT_LINUX_ACCESSIBILITY_ALWAYS_ON')}
    probe = Probe([probe_path], env, scratch, 'no-bus')
    try:
        results.append(('no accessibility bus', measure(probe, rounds)))
    finally:
        probe.close()

    on = dict(base, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1')
    client = listener(scratch)
    try:
        time.sleep(1)
        probe = Probe([probe_path], on, scratch, 'bus')
        try:
            results.append(('the bus, a client listening', measure(probe, rounds)))
        finally:
            probe.close()
    finally:
        client.terminate()
        client.wait()

    session = Session(scratch)
    try:
        session.start_speech()
        session.start_orca()
        probe = Probe([probe_path], on, scratch, 'orca')
        try:
            results.append(('Orca reading aloud', measure(probe, rounds)))
        finally:
            probe.close()
    finally:
        session.close()

    print(f'\nKey press to the table repainted, in ms (median, min–max of {rounds} each):')
    print(f'  {"":28}' + ''.join(f'{text:>32}' for text in KEYS.values()))
    for name, times in results:
        cells = ''.join(f'{statistics.median(t):>17.1f} ({min(t):5.1f}–{max(t):6.1f})' for t in times.values())
        print(f'  {name:28}{cells}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
