#!/usr/bin/env bash
# End-to-end check of what a screen reader gets: the program on Xvfb with
# openbox, in a private D-Bus session with its own AT-SPI bus, read through
# pyatspi while the worked example is typed in with real X input.
#
#   scripts/e2e-atspi.sh [PROGRAM]      (default: build/app/Mereldant)
#
# Prints PASS or FAIL per check and ends with "N passed, M failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath -m "${1:-$root/build/app/Mereldant}")

# A machine without the tools skips the check (CTest reads exit code 77 as skipped).
skip() { echo "SKIP: $1 is not installed (run scripts/install-deps.sh)"; exit 77; }

# shellcheck source=checks.sh
source "$root/scripts/checks.sh"

for tool in Xvfb openbox xdotool xprop xdpyinfo dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
    command -v "$tool" >/dev/null || skip "$tool"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip python3-pyatspi
[ -x "$program" ] || { fail "the program is built" "$program"; finish; }

export HOME="$scratch" XDG_RUNTIME_DIR="$scratch" LC_ALL=C.UTF-8
chmod 700 "$scratch"
unset WAYLAND_DISPLAY DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

start_display 1280x1024 || finish

# The checker starts the program inside the private session and stops it
# before it returns; the session, and the accessibility bus it started on
# demand, end with it.
timeout 120 dbus-run-session -- /usr/bin/python3 "$root/scripts/e2e-atspi-check.py" "$program" "$scratch" \
    2>"$scratch/session.log"
status=$?
if [ "$status" -ne 0 ]; then
    for log in session program; do
        [ -s "$scratch/$log.log" ] && { echo "--- $log.log"; tail -n 20 "$scratch/$log.log"; }
    done
fi
exit "$status"
