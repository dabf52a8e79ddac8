# Sourced, after checks.sh, by what runs Orca: the end-to-end check
# (e2e-orca.sh) and the typing benchmark (bench/typing).
#
# orca_tools_or_skip: exits with 77, the code CTest counts as skipped, naming
# the first tool or package missing.
# private_desktop [KEEP_DIR]: a home of the caller's own, so that nothing of
# the user's settings is read, and on exit the end of every process started
# from then on, the accessibility bus and registry that D-Bus starts on demand
# included; KEEP_DIR, when given, keeps the scratch folder's logs.

orca_tools_or_skip() {
    local tool
    for tool in Xvfb openbox xdotool xprop xdpyinfo xkbcomp dbus-run-session speech-dispatcher orca \
        /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd /usr/lib/speech-dispatcher-modules/sd_dummy; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (run scripts/install-deps.sh)"; exit 77; }
    done
    for module in pyatspi speechd; do
        /usr/bin/python3 -c "import $module" 2>/dev/null \
            || { echo "SKIP: python3-$module is not installed (run scripts/install-deps.sh)"; exit 77; }
    done
}

private_desktop() {
    orca_keep=${1:-}
    # Every process started from here carries this tag in its environment:
    # what still carries it at the end is the caller's own.
    export MERELDANT_ORCA_CHECK=$scratch
    trap desktop_cleanup EXIT
    export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    export XDG_STATE_HOME=$HOME/.local/state
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
    chmod 700 "$scratch" "$XDG_RUNTIME_DIR"
    # Orca speaks Russian: its messages come through gettext, which reads
    # LANGUAGE, so no ru_RU locale need be generated. Its settings stay in memory.
    export LC_ALL=C.UTF-8 LANGUAGE=ru GSETTINGS_BACKEND=memory PYTHONDONTWRITEBYTECODE=1
    unset WAYLAND_DISPLAY DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SPEECHD_ADDRESS
}

desktop_cleanup() {
    local environ pid left=()
    if [ -n "$orca_keep" ]; then mkdir -p "$orca_keep" && cp -r "$scratch"/. "$orca_keep"/; fi
    cleanup
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" = $$ ] && continue
        { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "MERELDANT_ORCA_CHECK=$MERELDANT_ORCA_CHECK" && left+=("$pid")
    done
    [ ${#left[@]} -eq 0 ] || kill -KILL "${left[@]}" 2>/dev/null
}
