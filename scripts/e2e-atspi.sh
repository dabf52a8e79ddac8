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

fail_early() { echo "FAIL: $1"; echo "0 passed, 1 failed"; exit 1; }
# A machine without the tools skips the check (CTest reads exit code 77 as skipped).
skip() { echo "SKIP: $1 is not installed (run scripts/install-deps.sh)"; exit 77; }

scratch=$(mktemp -d)
xvfb_pid='' wm_pid=''
cleanup() {
    for pid in "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

for tool in Xvfb openbox xdotool xprop xdpyinfo dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
    command -v "$tool" >/dev/null || skip "$tool"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip python3-pyatspi
[ -x "$program" ] || fail_early "the program is built: $program"

export HOME="$scratch" XDG_RUNTIME_DIR="$scratch" LC_ALL=C.UTF-8
chmod 700 "$scratch"
unset WAYLAND_DISPLAY DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

wait_for() { # wait_for SECONDS COMMAND...: polls every 0.1 s until COMMAND succeeds
    local tenths=$(($1 * 10))
    shift
    while ! "$@" 2>/dev/null; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 15 grep -q '[0-9]' "$scratch/display" || fail_early "Xvfb starts"
export DISPLAY=":$(head -n 1 "$scratch/display")"
wait_for 15 xdpyinfo >/dev/null || fail_early "Xvfb accepts clients on $DISPLAY"
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 15 wm_ready || fail_early "openbox starts"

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
