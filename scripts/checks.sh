# Sourced by the end-to-end scripts: checks counted into the closing line
# "N passed, M failed", a scratch folder and the background processes
# (xvfb_pid, wm_pid, app_pid) removed on exit, waits that poll for a
# condition, and an X display of the script's own with openbox on it.

passed=0
failed=0
pass() { echo "PASS: $1"; passed=$((passed + 1)); }
fail() { echo "FAIL: $1${2:+ ($2)}"; failed=$((failed + 1)); }
check() { # check NAME DETAIL COMMAND...
    local name=$1 detail=$2
    shift 2
    if "$@"; then pass "$name"; else fail "$name" "$detail"; fi
}
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}

scratch=$(mktemp -d)
xvfb_pid='' wm_pid='' app_pid=''
cleanup() {
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# wait_for SECONDS COMMAND...: polls every 0.1 s until COMMAND succeeds.
wait_for() {
    local tenths=$(($1 * 10))
    shift
    while ! "$@" 2>/dev/null; do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
}

# start_display WIDTHxHEIGHT: Xvfb on a display it picks itself, then openbox;
# exports DISPLAY. Xvfb writes the display's number once it accepts clients;
# -noreset keeps it from resetting (and refusing clients for a moment)
# whenever its last client leaves. On failure: prints what failed, returns 1.
start_display() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -dpi 96 -nolisten tcp -noreset 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_for 15 grep -q '[0-9]' "$scratch/display" || { fail "Xvfb starts" "$(tail -n 3 "$scratch/xvfb.log")"; return 1; }
    export DISPLAY=":$(head -n 1 "$scratch/display")"
    wait_for 15 xdpyinfo >/dev/null || { fail "Xvfb accepts clients on $DISPLAY" "$(tail -n 3 "$scratch/xvfb.log")"; return 1; }
    openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$scratch/openbox.log" 2>&1 &
    wm_pid=$!
    wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    wait_for 15 wm_ready || { fail "openbox starts" "$(tail -n 3 "$scratch/openbox.log")"; return 1; }
}
