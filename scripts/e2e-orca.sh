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

skip() { echo "SKIP: $1 is not installed (run scripts/install-deps.sh)"; exit 77; }
for tool in Xvfb openbox xdotool xprop xdpyinfo xkbcomp dbus-run-session speech-dispatcher orca \
    /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd /usr/lib/speech-dispatcher-modules/sd_dummy; do
    command -v "$tool" >/dev/null || skip "$tool"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip python3-pyatspi
/usr/bin/python3 -c 'import speechd' 2>/dev/null || skip python3-speechd

# shellcheck source=checks.sh
source "$root/scripts/checks.sh"
[ -x "$program" ] || { fail "the program is built" "$program"; finish; }

# Every process started from here carries this tag in its environment, the
# accessibility bus and registry that D-Bus starts on demand included: what
# still carries it at the end is the check's own and is ended.
export MERELDANT_ORCA_CHECK=$scratch
orca_cleanup() {
    local environ pid left=()
    if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r "$scratch"/. "$keep"/; fi
    cleanup
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" = $$ ] && continue
        { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "MERELDANT_ORCA_CHECK=$MERELDANT_ORCA_CHECK" && left+=("$pid")
    done
    [ ${#left[@]} -eq 0 ] || kill -KILL "${left[@]}" 2>/dev/null
}
trap orca_cleanup EXIT

# A home of the check's own, so that nothing of the user's settings is read;
# Orca speaks Russian (its messages come through gettext, which reads
# LANGUAGE: no ru_RU locale need be generated) and keeps its settings in memory.
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
chmod 700 "$scratch" "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8 LANGUAGE=ru GSETTINGS_BACKEND=memory PYTHONDONTWRITEBYTECODE=1
unset WAYLAND_DISPLAY DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SPEECHD_ADDRESS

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
