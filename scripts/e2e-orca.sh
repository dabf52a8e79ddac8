#!/usr/bin/env bash
# End-to-end check of what a blind user hears: the program on Xvfb with
# openbox, in a private D-Bus session with its own AT-SPI bus, read aloud by
# Orca through speech-dispatcher's dummy output and driven with keys only.
# What Orca says is read from its debug file and checked step by step
# (scripts/orca/check.py), after a look at the accessibility tree itself.
#
#   scripts/e2e-orca.sh [--keep DIR] [PROGRAM]      (default: build/app/Mereldant)
#
# Prints what Orca said, PASS or FAIL per check, and ends with "N passed,
# M failed". A missing tool or package skips the check (exit 77, which CTest
# counts as skipped) and says which. --keep DIR keeps the logs, Orca's debug
# file among them.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
keep=''
if [ "${1:-}" = --keep ]; then
    keep=$(realpath -m "$2")
    shift 2
fi
program=$(realpath -m "${1:-$root/build/app/Mereldant}")

# shellcheck source=checks.sh
source "$root/scripts/checks.sh"
# shellcheck source=orca/desktop.sh
source "$root/scripts/orca/desktop.sh"
orca_tools_or_skip
[ -x "$program" ] || { fail "the program is built" "$program"; finish; }
private_desktop "$keep"
start_display 1280x1024 || finish

timeout 400 dbus-run-session -- /usr/bin/python3 "$root/scripts/orca/check.py" "$scratch" "$program" \
    2>"$scratch/session.log"
status=$?
if [ "$status" -ne 0 ]; then
    for log in session orca program speech-dispatcher; do
        [ -s "$scratch/$log.log" ] && { echo "--- $log.log"; tail -n 15 "$scratch/$log.log"; }
    done
fi
exit "$status"
