#!/usr/bin/env bash
# Checks the Debian package: lintian finds no errors, the package holds the
# expected files and declares its dependencies, and the packaged program,
# unpacked into a scratch directory, starts on Xvfb, shows its window and
# closes cleanly; the command-line program, when packaged, answers --version.
#
#   scripts/check-package.sh [PACKAGE]      (default: build/mereldant_*.deb)
#
# Prints PASS or FAIL per check and ends with "N passed, M failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -gt 0 ]; then
    package=$1
else
    package=$(ls "$root"/build/mereldant_*.deb 2>/dev/null | head -n 1)
fi

readonly id=io.github.mereldant.Mereldant

# shellcheck source=checks.sh
source "$root/scripts/checks.sh"

[ -n "$package" ] && [ -f "$package" ] || { fail "the package is built" "${package:-no build/mereldant_*.deb}"; finish; }
for tool in dpkg-deb lintian objdump Xvfb openbox xdotool xdpyinfo xprop; do
    command -v "$tool" >/dev/null || { fail "tool $tool is installed" "run scripts/install-deps.sh"; finish; }
done

# --- lintian -------------------------------------------------------------------

lintian --no-tag-display-limit "$package" >"$scratch/lintian" 2>&1
grep -E '^[EW]: ' "$scratch/lintian" | sed 's/^/  lintian /'
errors=$(grep -c '^E: ' "$scratch/lintian")
check "lintian reports no errors" "$errors errors" [ "$errors" -eq 0 ]

# --- contents and control fields ---------------------------------------------

dpkg-deb -c "$package" | awk '{print $NF}' | sed 's|^\./||' >"$scratch/contents"
has_file() { grep -qx "$1" "$scratch/contents"; }
for file in usr/bin/Mereldant \
            "usr/share/applications/$id.desktop" \
            "usr/share/icons/hicolor/32x32/apps/$id.png" \
            "usr/share/metainfo/$id.metainfo.xml" \
            usr/share/doc/mereldant/copyright \
            usr/share/doc/mereldant/changelog.gz \
            usr/share/doc/mereldant/DejaVuSansCondensed-Bold.copyright \
            usr/share/man/man1/Mereldant.1.gz usr/share/man/man1/mereldant-solve.1.gz \
            usr/share/mereldant/mereldant-solve.schema.json; do
    check "the package holds /$file" "" has_file "$file"
done
outside_usr=$(grep -v -e '^usr/' -e '^$' "$scratch/contents" | tr '\n' ' ')
check "everything is installed under /usr" "also: $outside_usr" [ -z "$outside_usr" ]

unpacked="$scratch/root"
dpkg-deb -x "$package" "$unpacked"
depends=$(dpkg-deb -f "$package" Depends)
depends_on() { [[ ", $depends," == *", $1 "* || ", $depends," == *", $1,"* ]]; }
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 libxcb1; do
    check "the package depends on $library" "Depends: $depends" depends_on "$library"
done
# The exact engine links FLINT; a packaged program that needs its library
# must say so in Depends (dpkg-shlibdeps finds it from the program's NEEDED).
needs_flint=no
for program in "$unpacked"/usr/bin/*; do
    # grep reads to the end (no -q), so that objdump never dies of a closed pipe under pipefail.
    if objdump -p "$program" 2>/dev/null | grep -E 'NEEDED +libflint\.so' >/dev/null; then
        needs_flint=yes
    fi
done
if [ "$needs_flint" = yes ]; then
    names_flint() { [[ ", $depends" == *", libflint"* ]]; }
    check "the package depends on FLINT's library, which its programs link" "Depends: $depends" names_flint
fi
check "the package's section is math" "" [ "$(dpkg-deb -f "$package" Section)" = math ]

# --- the packaged programs ---------------------------------------------------

program="$unpacked/usr/bin/Mereldant"

solver="$unpacked/usr/bin/mereldant-solve"
if [ -e "$solver" ]; then
    version=$(dpkg-deb -f "$package" Version)
    answer=$("$solver" --version 2>&1)
    names_version() { [[ "$answer" == *"${version%%-*}"* ]]; }
    check "mereldant-solve --version answers with the version $version" "it says: $answer" names_version
fi

export HOME="$scratch" XDG_RUNTIME_DIR="$scratch" QT_QPA_PLATFORM=xcb
chmod 700 "$scratch"
unset WAYLAND_DISPLAY DISPLAY
start_display 1280x1024 || finish

"$program" >"$scratch/program.log" 2>&1 &
app_pid=$!
# The main window's title begins with the program's Russian name.
if window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Мерельдант ' 2>/dev/null | head -n 1) &&
    [ -n "$window" ]; then
    pass "the packaged program starts and shows its window"
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
    running() { kill -0 "$app_pid" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$app_pid/stat")" != Z ]; }
    ended() { ! running; }
    if wait_for 10 ended; then
        wait "$app_pid"
        code=$?
        app_pid=''
        check "Alt+F4 ends it with exit code 0" "exit code: $code" [ "$code" = 0 ]
    else
        fail "Alt+F4 ends it with exit code 0" "still running"
    fi
else
    fail "the packaged program starts and shows its window" "$(tail -n 5 "$scratch/program.log")"
fi
finish
