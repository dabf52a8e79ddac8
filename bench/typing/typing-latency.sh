#!/usr/bin/env bash
# Time from a key press to the table repainted, with no accessibility bus,
# with the bus and a listening client, and with Orca reading aloud, on an
# Xvfb of its own (typing-latency.py says how it is measured).
#
#   bench/typing/typing-latency.sh PROBE [ROUNDS]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
probe=$(realpath -m "$1")
rounds=${2:-20}

# shellcheck source=../../scripts/checks.sh
source "$root/scripts/checks.sh"
# shellcheck source=../../scripts/orca/desktop.sh
source "$root/scripts/orca/desktop.sh"
orca_tools_or_skip
private_desktop
start_display 1280x1024 || finish
timeout 600 dbus-run-session -- /usr/bin/python3 "$root/bench/typing/typing-latency.py" "$scratch" "$probe" "$rounds" \
    2>"$scratch/session.log"
