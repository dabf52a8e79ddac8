"""A blind user's desktop in miniature, for the end-to-end check.

speech-dispatcher with its dummy output, Orca and the program, all on the
caller's X display and in the caller's private D-Bus session (e2e-orca.sh
makes both); keys pressed with xdotool one at a time; what Orca speaks read
back, in order, from the "SPEECH OUTPUT:" lines of its debug file.

    session = Session(scratch)
    session.start_speech()
    session.start_orca()
    session.start_program([program], ready=r'^Порядок СЛАУ')
    mark = session.mark()
    session.keys('Tab')
    session.wait_spoken(r'^таблица', since=mark)
    session.settle()
    session.spoken(since=mark)
    session.close()

Every process is started as the leader of a process group of its own, and
the whole group is ended on close.
"""
import json
import os
import re
import signal
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# A speech line of the debug file, as Orca's speech module writes it:
#   HH:MM:SS.ffffff - SPEECH OUTPUT: 'text'[ voice=NAME] {voice settings}
# A text with line breaks goes on in lines indented by 18 spaces.
SPEECH = re.compile(r"^(?:\d\d:\d\d:\d\d\.\d+ - )?SPEECH OUTPUT: '(.*?)'(?: voice=\S+?)? ?(?:\{.*\})?$", re.S)
CONTINUATION = ' ' * 18
# Orca logs each key event it has finished handling.
KEY_HANDLED = '^^^^^ PROCESS ATSPI_KEY_'

# Orca's own defaults, but for what this machine lacks (a braille display,
# a sound card) and the first-start questions; key echo stays on, as a user
# has it, and is what tells that keys reach Orca. The desktop layout, with
# Insert as the Orca key.
ORCA_SETTINGS = {
    'enableBraille': False,
    'enableBrailleMonitor': False,
    'enableSound': False,
    'enableSpeech': True,
    'enableKeyEcho': True,
    'enableModifierKeys': True,
    'enableTutorialMessages': False,
    'speechServerFactory': 'orca.speechdispatcherfactory',
    'speechServerInfo': None,
    'firstStart': False,
    'keyboardLayout': 1,
    'orcaModifierKeys': ['Insert', 'KP_Insert'],
}


class Session:
    def __init__(self, scratch):
        self.scratch = scratch
        self.children = []     # (name, Popen)
        self.debug_path = os.path.join(scratch, 'orca-debug.log')
        self.lines = []        # what Orca has spoken so far
        self.key_events = 0    # key events Orca has finished handling
        self.times = {}
        self._debug = None
        self._partial = ''     # the unfinished last line read
        self._pending = None   # a speech line still waiting for its continuation

    # ------------------------------------------------------------- processes
    def _spawn(self, name, argv, env=None):
        out = open(os.path.join(self.scratch, f'{name}.log'), 'w')
        process = subprocess.Popen(argv, env=env, stdout=out, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, start_new_session=True)
        self.children.append((name, process))
        return process

    # Orca handles SIGTERM in Python, which runs only once an event wakes its
    # main loop, so a quiet Orca gets SIGKILL after a grace period; whatever
    # is left of each group (speech-dispatcher's output module) goes with it.
    def close(self):
        for _, process in reversed(self.children):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                    process.wait(timeout=2)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    pass
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
        self.children.clear()
        if self._debug:
            self._debug.close()

    def _check_alive(self):
        for name, process in self.children:
            if process.poll() is not None:
                raise RuntimeError(f'{name} exited with status {process.returncode} (see {name}.log)')

    # ----------------------------------------------------------------- input
    # Qt's accessibility bridge holds each key until the AT-SPI registry says
    # whether Orca took it, for at most 100 ms; a later answer is paired with
    # the wrong key, and a key may then reach the program that Orca took, or
    # the other way round. So a key goes only once Orca has handled both
    # events of the one before.
    def _press(self, argv, events):
        self.poll()
        wanted = self.key_events + events
        subprocess.run(['xdotool'] + argv, check=True, timeout=20)
        deadline = time.monotonic() + 5
        while self.key_events < wanted:
            if time.monotonic() > deadline:
                self.key_events = wanted  # lost on the way: go on from here
                return
            time.sleep(0.01)
            self.poll()

    def keys(self, *names, quiet=None):
        """Presses each key (xdotool's names; chords as 'shift+Tab'). With
        quiet, waits after each until Orca has been silent that long: Orca
        reads an object when it gets to its event, not when the event came,
        and drops focus events a later one has overtaken, so a focus that
        moves on at once is said or not by chance."""
        for name in names:
            self._press(['key', name], 2 * (name.count('+') + 1))
            if quiet:
                self.settle(quiet)

    def type(self, text):
        """Types characters that need no modifier: digits, Latin letters, ','."""
        for char in text:
            self._press(['type', char], 2)

    def chord(self, modifier, key, presses=1):
        """Holds modifier (the Orca key) while pressing key: Orca's commands
        pressed twice want both presses within half a second."""
        self._press(['keydown', modifier], 1)
        for _ in range(presses):
            self._press(['key', key], 2)
        self._press(['keyup', modifier], 1)

    # ---------------------------------------------------------------- speech
    def poll(self):
        """Reads what Orca has logged since the last call."""
        if self._debug is None:
            if not os.path.exists(self.debug_path):
                return
            self._debug = open(self.debug_path, encoding='utf-8', errors='replace', newline='\n')
        chunk = self._debug.read()
        if not chunk:
            return
        lines = (self._partial + chunk).split('\n')
        self._partial = lines.pop()
        for line in lines:
            if self._pending is not None:
                if line.startswith(CONTINUATION):
                    self._pending += '\n' + line[len(CONTINUATION):]
                    if SPEECH.match(self._pending):
                        self.lines.append(SPEECH.match(self._pending).group(1))
                        self._pending = None
                    continue
                self._pending = None
            if line.startswith(KEY_HANDLED):
                self.key_events += 1
            elif 'SPEECH OUTPUT:' in line:
                match = SPEECH.match(line)
                if match:
                    self.lines.append(match.group(1))
                else:
                    self._pending = line

    def mark(self):
        """Where the spoken lines stand now: pass it as since."""
        self.poll()
        return len(self.lines)

    def spoken(self, since=0):
        self.poll()
        return self.lines[since:]

    def wait_spoken(self, pattern, timeout=8.0, since=0):
        """The first line after since that pattern is found in, once it is
        spoken; None when none is within timeout seconds."""
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            self.poll()
            for line in self.lines[since:]:
                if regex.search(line):
                    return line
            if time.monotonic() >= deadline:
                return None
            self._check_alive()
            time.sleep(0.05)

    def settle(self, quiet=0.5, timeout=10.0):
        """Waits until Orca has logged nothing for quiet seconds."""
        deadline = time.monotonic() + timeout
        size, changed = -1, time.monotonic()
        while True:
            self.poll()
            now = time.monotonic()
            current = os.path.getsize(self.debug_path) if os.path.exists(self.debug_path) else 0
            if current != size:
                size, changed = current, now
            elif now - changed >= quiet:
                return True
            if now >= deadline:
                return False
            time.sleep(0.05)

    # --------------------------------------------------------------- start-up
    def start_speech(self, timeout=20):
        """speech-dispatcher of its own, in the foreground, started before
        Orca: one that Orca's client started by itself would take the
        system's settings, fail to open the sound card, and then never
        answer again, leaving Orca hung. With no sound card the dummy output
        fails at once, quietly, and each message counts as spoken."""
        start = time.monotonic()
        conf = os.path.join(self.scratch, 'speechd')
        os.makedirs(conf, exist_ok=True)
        with open(os.path.join(conf, 'speechd.conf'), 'w') as f:
            f.write('LogLevel 2\n'
                    'AudioOutputMethod "libao"\n'
                    'AddModule "dummy" "sd_dummy" ""\n'
                    'DefaultModule dummy\n')
        # Where Orca's client looks for it.
        socket = os.path.join(os.environ['XDG_RUNTIME_DIR'], 'speech-dispatcher', 'speechd.sock')
        process = self._spawn('speech-dispatcher', ['speech-dispatcher', '--run-single', '--timeout', '0',
                                                    '--config-dir', conf, '--log-dir', conf])
        deadline = time.monotonic() + timeout
        while not os.path.exists(socket):
            if process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError('speech-dispatcher opened no socket (see speech-dispatcher.log)')
            time.sleep(0.05)
        self.times['speech-dispatcher'] = time.monotonic() - start

    def start_orca(self, timeout=60):
        """Orca with the settings above and a line-buffered debug file;
        returns once its main loop runs."""
        start = time.monotonic()
        prefs = os.path.join(self.scratch, 'orca-prefs')
        os.makedirs(prefs, exist_ok=True)
        profile = ['Default', 'default']
        with open(os.path.join(prefs, 'user-settings.conf'), 'w') as f:
            json.dump({'general': dict(ORCA_SETTINGS, startingProfile=profile, activeProfile=profile),
                       'profiles': {'default': dict(ORCA_SETTINGS, profile=profile)},
                       'pronunciations': {}, 'keybindings': {}}, f, indent=2)
        self._spawn('orca', ['/usr/bin/python3', os.path.join(HERE, 'launch.py'),
                             '--user-prefs', prefs, '--debug-file', self.debug_path])
        deadline = time.monotonic() + timeout
        while not self._logged('ORCA: Starting registry'):
            self._check_alive()
            if time.monotonic() > deadline:
                raise RuntimeError('Orca did not start (see orca.log and orca-debug.log)')
            time.sleep(0.05)
        self.times['orca'] = time.monotonic() - start

    def _logged(self, text):
        if not os.path.exists(self.debug_path):
            return False
        with open(self.debug_path, encoding='utf-8', errors='replace') as f:
            return any(text in line for line in f)

    def start_program(self, argv, ready, env=None, timeout=60):
        """Starts the program and returns once Orca has spoken a line that
        ready is found in and echoes a key pressed in it. Orca hears keys
        only through a program that has the focus (Qt's bridge hands each
        key to the registry), so only then do keys reach both."""
        start = time.monotonic()
        mark = self.mark()
        self.program = self._spawn('program', argv, env=env)
        if not self.wait_spoken(ready, timeout=timeout, since=mark):
            raise RuntimeError(f'Orca did not say {ready!r} for the program; it said {self.spoken(mark)}')
        self.settle()
        deadline = time.monotonic() + timeout
        while True:
            probe = self.mark()
            subprocess.run(['xdotool', 'key', 'shift'], check=True, timeout=20)
            if self.wait_spoken(r'(?i)shift', timeout=2, since=probe):
                break
            if time.monotonic() > deadline:
                raise RuntimeError('Orca does not echo keys pressed in the program')
        self.settle()
        with open(self.debug_path, encoding='utf-8', errors='replace') as f:
            self.key_events = sum(1 for line in f if line.startswith(KEY_HANDLED))
        self.times['program'] = time.monotonic() - start
