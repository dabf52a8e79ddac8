#!/usr/bin/python3
"""Runs Debian's Orca with its debug file written line by line.

    launch.py --debug-file FILE [other Orca options]

Orca opens its --debug-file with Python's default buffering, so the file
grows in blocks of 8 KiB and what was spoken shows there only seconds later.
This runs /usr/bin/orca's own start-up unchanged in this process, except:
  - the debug file is opened line-buffered, in UTF-8 whatever the locale;
  - Orca neither names its process "orca" nor refuses to start while another
    process of that name runs: other sessions on the machine may run Orca,
    and "orca --replace" in any of them ends every process so named. This
    Orca lives on a bus of its own and never meets them.
"""
import builtins
import sys

ORCA = '/usr/bin/orca'


def debug_file(argv):
    for i, arg in enumerate(argv):
        if arg == '--debug-file' and i + 1 < len(argv):
            return argv[i + 1]
        if arg.startswith('--debug-file='):
            return arg.split('=', 1)[1]
    return None


def main():
    wanted = debug_file(sys.argv[1:])
    real_open = builtins.open

    def line_buffered(file, mode='r', *args, **kwargs):
        if file == wanted and 'w' in mode and 'b' not in mode:
            builtins.open = real_open  # Orca opens it once
            return real_open(file, mode, buffering=1, encoding='utf-8', errors='backslashreplace')
        return real_open(file, mode, *args, **kwargs)

    builtins.open = line_buffered
    sys.argv = [ORCA] + sys.argv[1:]
    with real_open(ORCA, encoding='utf-8') as f:
        code = compile(f.read(), ORCA, 'exec')
    script = {'__name__': 'orca_start_up', '__file__': ORCA}
    exec(code, script)  # defines Orca's main() and its helpers, runs nothing
    script['setProcessName'] = lambda name: False
    script['otherOrcas'] = lambda: []
    sys.exit(script['main']())


if __name__ == '__main__':
    main()
