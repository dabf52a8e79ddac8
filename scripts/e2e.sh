#!/usr/bin/env bash
# End-to-end checks of the built program on a real X server: Xvfb with the
# openbox window manager, driven by real X input through xdotool. The error
# box's text is read through the clipboard (Ctrl+C in the box copies it).
#
#   scripts/e2e.sh [PROGRAM]      (default: build/app/Mereldant)
#
# Prints PASS or FAIL per check and ends with "N passed, M failed". Without
# the X server, the window manager or the X tools it says which is missing and
# exits with 77, the code CTest counts as skipped.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath -m "${1:-$root/build/app/Mereldant}")

readonly main_title='Мерельдант      Решение систем линейных алгебраических уравнений    A*X=B    методом Гаусса'
readonly box_title='Mereldant'
# The stored layout, in client coordinates at 96 pixels per inch.
readonly edit1=(60 66) button2=(228 500) bitbtn1=(492 500)
# Cells, scaled as the window font measures ("0" is 28 pixels high, not 29).
readonly a11=(107 168) a21=(172 168) x1=(630 168)
# A's grid line between columns 1 and 2, in the header row.
readonly a_header_line=(138 120)

# shellcheck source=checks.sh
source "$root/scripts/checks.sh"

for tool in Xvfb openbox xdotool xprop xwininfo xdpyinfo xclip xwd od awk; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"; exit 77; }
done
[ -x "$program" ] || { fail "program is built" "$program"; finish; }

# A display of our own, free of the user's settings.
export HOME="$scratch" XDG_RUNTIME_DIR="$scratch" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
chmod 700 "$scratch"
unset WAYLAND_DISPLAY DISPLAY

# A clipboard owner of the script's own and the small disk it mounts go too.
clip_pid='' full_disk=''
e2e_cleanup() {
    if [ -n "$clip_pid" ]; then
        kill -CONT "$clip_pid" 2>/dev/null
        kill "$clip_pid" 2>/dev/null && wait "$clip_pid" 2>/dev/null
    fi
    [ -n "$full_disk" ] && umount "$full_disk" 2>/dev/null
    cleanup
}
trap e2e_cleanup EXIT

start_display 1920x1200 || finish

# --- helpers on windows -----------------------------------------------------

name_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

# The visible window of the program whose title is exactly $1, if any.
window_named() {
    local w
    for w in $(xdotool search --onlyvisible --class '^Mereldant$' 2>/dev/null); do
        [ "$(name_of "$w")" = "$1" ] && { echo "$w"; return 0; }
    done
    return 1
}
find_window() { # find_window TITLE SECONDS -> prints the id
    local tenths=$(($2 * 10)) w
    while ! w=$(window_named "$1"); do
        tenths=$((tenths - 1))
        [ "$tenths" -gt 0 ] || return 1
        sleep 0.1
    done
    echo "$w"
}

# Outer geometry as the window manager frames it: "X,Y WxH".
outer_geometry() {
    local info extents l r t b x y w h
    info=$(xwininfo -id "$1") || return 1
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r l r t b <<<"$extents"
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    w=$(awk '/Width:/ {print $NF}' <<<"$info")
    h=$(awk '/Height:/ {print $NF}' <<<"$info")
    echo "$((x - l)),$((y - t)) $((w + l + r))x$((h + t + b))"
}

# click_at WINDOW X Y: a real mouse click at client coordinates of WINDOW.
click_at() {
    local info x y
    info=$(xwininfo -id "$1") || return 1
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    xdotool mousemove --sync $((x + $2)) $((y + $3)) click 1
}

# drag_at WINDOW X Y X2 Y2: the left button pressed at X Y, moved, and let go at X2 Y2.
drag_at() {
    local info x y
    info=$(xwininfo -id "$1") || return 1
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    xdotool mousemove --sync $((x + $2)) $((y + $3)) mousedown 1 \
        mousemove --sync $((x + ($2 + $4) / 2)) $((y + ($3 + $5) / 2)) \
        mousemove --sync $((x + $4)) $((y + $5)) mouseup 1
}
# double_click_at WINDOW X Y: two clicks well inside the double-click time.
double_click_at() {
    local info x y
    info=$(xwininfo -id "$1") || return 1
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    xdotool mousemove --sync $((x + $2)) $((y + $3)) click --repeat 2 --delay 80 1
}

is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# Alive and not yet a zombie waiting to be reaped.
running() { [ -n "$app_pid" ] && [ -r "/proc/$app_pid/stat" ] && [ "$(awk '{print $3}' "/proc/$app_pid/stat")" != Z ]; }
ended() { ! running; }
gone() { ! window_named "$1" >/dev/null; }
framed_at() { [ "$(outer_geometry "$1")" = "$2" ]; }
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$2")"; }
class_is_mereldant() { xprop -id "$1" WM_CLASS | grep -q '"Mereldant", "Mereldant"'; }
has_32_icon() { xprop -id "$1" _NET_WM_ICON | grep -q 'Icon (32 x 32)'; }
box_open_over_running_program() { running && window_named "$box_title" >/dev/null; }

# The error box's text as last copied: the line between the second and
# third rules of what Ctrl+C put on the clipboard.
copied_text() {
    timeout 2 xclip -o -selection clipboard 2>/dev/null | awk '/^-+$/ {rule++; next} rule == 2 {print; exit}'
}
copied_is() { [ "$(copied_text)" = "$1" ]; }
clipboard_is() { [ "$(timeout 2 xclip -o -selection clipboard)" = "$1" ]; }
sized() { # sized WINDOW WIDTH HEIGHT
    local info
    info=$(xwininfo -id "$1") || return 1
    grep -q "Width: $2\$" <<<"$info" && grep -q "Height: $3\$" <<<"$info"
}

has_scroll_bars() { ! no_scroll_bars "$1"; }

# pixel_at DUMP X Y: the raw value of one pixel of an xwd dump (32 bits a pixel).
pixel_at() {
    local fields header ncolors line
    fields=$(od -An -tu4 --endian=big -N100 "$1" | tr -s ' \n' ' ')
    read -r -a header <<<"$fields"
    ncolors=${header[19]} line=${header[12]}
    od -An -tx4 -j $((header[0] + ncolors * 12 + $3 * line + $2 * 4)) -N4 "$1" | tr -d ' '
}

# header_lines: the x of each vertical grid line across A's header row, in
# the main window as it is drawn now, in line_colour.
header_lines() {
    local dump="$scratch/header.xwd" fields header ncolors line
    xwd -silent -id "$main" -out "$dump" || return 1
    fields=$(od -An -tu4 --endian=big -N100 "$dump" | tr -s ' \n' ' ')
    read -r -a header <<<"$fields"
    ncolors=${header[19]} line=${header[12]}
    od -An -v -tx4 -w4 -j $((header[0] + ncolors * 12 + a_header_line[1] * line + 40 * 4)) -N $((300 * 4)) "$dump" |
        awk -v c="$line_colour" '$1 == c {printf "%s%d", n++ ? " " : "", NR + 39}'
}
# The colour of the stored line at a_header_line, read before it is dragged.
header_line_colour() {
    xwd -silent -id "$main" -out "$scratch/header.xwd" && pixel_at "$scratch/header.xwd" "${a_header_line[@]}"
}
header_lines_are() { [ "$(header_lines)" = "$1" ]; }

# no_scroll_bars WINDOW: the strips along the client area's right and bottom
# edges, where scroll bars would stand, are all the empty background.
no_scroll_bars() {
    local info w h dump background x y
    info=$(xwininfo -id "$1") || return 1
    w=$(awk '/Width:/ {print $NF}' <<<"$info")
    h=$(awk '/Height:/ {print $NF}' <<<"$info")
    dump="$scratch/window.xwd"
    xwd -silent -id "$1" -out "$dump" || return 1
    background=$(pixel_at "$dump" $((w - 100)) 10)
    for ((y = 5; y < h; y += 25)); do
        [ "$(pixel_at "$dump" $((w - 6)) "$y")" = "$background" ] || return 1
    done
    for ((x = 5; x < w; x += 25)); do
        [ "$(pixel_at "$dump" "$x" $((h - 6)))" = "$background" ] || return 1
    done
}

program_args=()
program_env=() # NAME=VALUE for the program alone
start_program() {
    env "${program_env[@]}" "$program" "${program_args[@]}" >"$scratch/program.log" 2>&1 &
    app_pid=$!
    main=$(find_window "$main_title" 20)
}

# await_exit SECONDS: sets code to the program's exit code once it has
# ended, or to "still running".
await_exit() {
    code='still running'
    wait_for "$1" ended || return 0
    wait "$app_pid"
    code=$?
    app_pid=''
}

# Expects an error box from the last action: checks its caption, its owner,
# its text, and that Enter dismisses it with the program running on.
expect_box() { # expect_box WHAT TEXT
    local box text
    if ! box=$(find_window "$box_title" 10); then
        fail "$1: an error box captioned '$box_title' opens"
        return 1
    fi
    pass "$1: an error box captioned '$box_title' opens"
    check "$1: the box belongs to the main window" "$(xprop -id "$box" WM_TRANSIENT_FOR)" \
        transient_for "$box" "$main"
    wait_for 5 is_active "$box"
    xdotool key --clearmodifiers ctrl+c
    wait_for 5 copied_is "$2"
    text=$(copied_text)
    check "$1: the box says \"$2\"" "it says \"$text\"" [ "$text" = "$2" ]
    xdotool key --clearmodifiers Return
    check "$1: Enter dismisses the box" "" wait_for 5 gone "$box_title"
    check "$1: the program keeps running" "" running
    check "$1: the main window is active again" "active: $(xdotool getactivewindow)" wait_for 5 is_active "$main"
}

# Expects the question before closing with unsaved texts.
expect_question() { # expect_question WHAT
    local box text
    if ! box=$(find_window "$box_title" 10); then
        fail "$1: the program asks before closing"
        return 1
    fi
    wait_for 5 is_active "$box"
    xdotool key --clearmodifiers ctrl+c
    wait_for 5 copied_is "Сохранить систему перед выходом?"
    text=$(copied_text)
    check "$1: the program asks \"Сохранить систему перед выходом?\"" "it asks \"$text\"" \
        [ "$text" = "Сохранить систему перед выходом?" ]
}

# Expects no error box from the last action. Nothing marks the moment a box
# would have opened by, so this waits a fixed time and then looks.
expect_no_box() {
    sleep 1.5
    check "$1" "an error box opened" gone "$box_title"
}

# --- first run: appearance, failures, Alt+F4 ----------------------------------

if ! start_program; then
    fail "the main window appears" "$(tail -n 5 "$scratch/program.log")"
    finish
fi
pass "the main window appears with its title"
check "the window manager frames the window at 290,259, 812x612" "it is at $(outer_geometry "$main")" \
    wait_for 5 framed_at "$main" "290,259 812x612"
# The status line ends 538 pixels down the client area (557 scaled by 28/29): inside it, so nothing scrolls.
client_height=$(xwininfo -id "$main" | awk '/Height:/ {print $NF}')
check "the client area holds the status line below the buttons" "client height: $client_height" \
    [ "${client_height:-0}" -ge 538 ]
check "the window's class is Mereldant" "$(xprop -id "$main" WM_CLASS)" class_is_mereldant "$main"
check "the window carries the 32 x 32 icon" "" has_32_icon "$main"
check "the main window is active at start" "" wait_for 5 is_active "$main"

# A mouse click on "Решить СЛАУ" with the cells still empty.
click_at "$main" "${button2[@]}"
if box=$(find_window "$box_title" 10); then
    # While the box is open the main window takes no input: its close button
    # does nothing. Nothing happening has no moment to wait for: a fixed wait.
    click_at "$main" "${bitbtn1[@]}"
    sleep 0.5
    check "a click on the main window while the box is open does nothing" "" box_open_over_running_program
fi
expect_box "solve with empty cells" "'' is not a valid floating point value."

# The order typed from the keyboard: the focus goes to "Изменить порядок" by Tab
# and Space presses it.
click_at "$main" "${edit1[@]}"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 'abc'
xdotool key --clearmodifiers Tab space
expect_box "order abc" "'abc' is not a valid integer value."

# The focus is back on the button: Shift+Tab to the edit box, order 1, Enter on the button.
xdotool key --clearmodifiers shift+Tab ctrl+a
xdotool type --delay 20 '1'
xdotool key --clearmodifiers Tab Return
expect_no_box "order 1 is accepted"
# Tab to the matrix and the right-hand side, type 0 and 1, then Tab round
# (by X and «Ход решения») to "Решить СЛАУ": 0·x = 1 has no solution.
xdotool key --clearmodifiers Tab Tab Tab
xdotool type --delay 20 '0'
xdotool key --clearmodifiers Return Tab
xdotool type --delay 20 '1'
xdotool key --clearmodifiers Return Tab Tab Tab Tab Tab space
expect_box "solve 0*x=1 at order 1" "Floating point division by zero."
# Back to the matrix cell, 4 in place of 0, and solve again: no failure.
xdotool key --clearmodifiers Tab Tab
xdotool type --delay 20 '4'
xdotool key --clearmodifiers Return shift+Tab shift+Tab space
expect_no_box "solve 4*x=1 right after a failure"

# Typed texts would be lost: closing asks first, and Esc (Отмена) keeps the window.
xdotool key --clearmodifiers alt+F4
expect_question "Alt+F4 with typed texts"
xdotool key --clearmodifiers Escape
box_gone_program_running() { wait_for 5 gone "$box_title" && running; }
check "Esc in the question keeps the program running" "" box_gone_program_running
# Undoing the three edits and the change of order leaves nothing to lose:
# Alt+F4 closes at once.
wait_for 5 is_active "$main"
xdotool key --clearmodifiers ctrl+z ctrl+z ctrl+z ctrl+z alt+F4
await_exit 10
check "with the edits and the order undone, Alt+F4 ends the program with exit code 0" "exit code: $code" [ "$code" = 0 ]

# --- second run: the close button -------------------------------------------

if start_program; then
    pass "a fresh start shows the main window"
    wait_for 5 is_active "$main"
    click_at "$main" "${bitbtn1[@]}"
    await_exit 10
    check "a click on Close ends the program with exit code 0" "exit code: $code" [ "$code" = 0 ]
else
    fail "a fresh start shows the main window" "$(tail -n 5 "$scratch/program.log")"
fi

# --- third run: 144 pixels per inch --------------------------------------------

# The window, its font and its tables grow by 144/96, the controls with the font.
if QT_FONT_DPI=144 start_program; then
    pass "a start at 144 dpi shows the main window"
    wait_for 5 is_active "$main"
    check "at 144 dpi the window is framed at 290,259, 1218x918" "it is at $(outer_geometry "$main")" \
        wait_for 5 framed_at "$main" "290,259 1218x918"
    sleep 0.5
    check "at 144 dpi the window shows no scroll bars" "" no_scroll_bars "$main"
    # The user's size holds, through a move too, and scroll bars then reach the controls.
    xdotool windowsize --sync "$main" 700 500
    xdotool windowmove --sync "$main" 100 80
    sleep 0.5
    check "a size the user gives holds after a move" "it is $(xwininfo -id "$main" | awk '/Width:|Height:/ {printf "%s ", $NF}')" \
        sized "$main" 700 500
    check "a window too small for its controls shows scroll bars" "" has_scroll_bars "$main"
    xdotool key --clearmodifiers alt+F4
    await_exit 10
    check "at 144 dpi Alt+F4 ends the program with exit code 0" "exit code: $code" [ "$code" = 0 ]
else
    fail "a start at 144 dpi shows the main window" "$(tail -n 5 "$scratch/program.log")"
fi

# --- fourth run: a system through the real clipboard ----------------------------

# paste_solve_copy WHAT CLIPBOARD: Ctrl+V at the cell just clicked, «Решить СЛАУ»
# with no box, then X copied whole, until the clipboard holds CLIPBOARD.
paste_solve_copy() {
    xdotool key --clearmodifiers ctrl+v
    click_at "$main" "${button2[@]}"
    expect_no_box "$1"
    click_at "$main" "${x1[@]}"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    wait_for 5 clipboard_is "$2"
}

# The clipboard's system pasted at A(1, 1) and solved, with no box: A's
# current cell is (1, 1), and a click on it would open the editor, so it is
# reached from (2, 1).
paste_and_solve() {
    wait_for 5 is_active "$main"
    click_at "$main" "${a21[@]}"
    click_at "$main" "${a11[@]}"
    xdotool key --clearmodifiers ctrl+v
    click_at "$main" "${button2[@]}"
    expect_no_box "$1"
}

# [A | b] as a spreadsheet copies it, of order 3 while the window has order 2.
printf '4\t1\t0\t6\n1\t4\t1\t12\n0\t1\t4\t14\n' | xclip -selection clipboard
if start_program; then
    paste_and_solve "a pasted system of order 3 solves"
    click_at "$main" "${x1[@]}"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    wait_for 5 clipboard_is "$(printf '1.0000\n2.0000\n3.0000')"
    copied=$(timeout 2 xclip -o -selection clipboard | tr '\n' ' ')
    check "Ctrl+A, Ctrl+C in X copies the solution of the pasted system" "copied: $copied" \
        [ "$copied" = "1.0000 2.0000 3.0000" ]
    xdotool key --clearmodifiers alt+c
    expect_question "Close after a paste"
    xdotool key --clearmodifiers Escape
    wait_for 5 gone "$box_title"
    # Ctrl+Z undoes the paste, the order with it; then Close has nothing to ask.
    wait_for 5 is_active "$main"
    xdotool key --clearmodifiers ctrl+z alt+c
    await_exit 10
    check "with the paste undone, Alt+C ends the program with exit code 0" "exit code: $code" [ "$code" = 0 ]
else
    fail "a fourth start shows the main window" "$(tail -n 5 "$scratch/program.log")"
fi

# The README's own steps on a fresh window: a click on A's first cell, which
# is current and so opens its editor, then Ctrl+V: the block lands in the tables.
printf '4\t1\t0\t6\n1\t4\t1\t12\n0\t1\t4\t14\n' | xclip -selection clipboard
if start_program; then
    wait_for 5 is_active "$main"
    click_at "$main" "${a11[@]}"
    paste_solve_copy "a system pasted into a fresh window's open cell solves" "$(printf '1.0000\n2.0000\n3.0000')"
    copied=$(timeout 2 xclip -o -selection clipboard | tr '\n' ' ')
    check "a click on A's first cell and Ctrl+V paste the whole system" "copied: $copied" \
        [ "$copied" = "1.0000 2.0000 3.0000" ]
    xdotool key --clearmodifiers ctrl+z alt+c
    await_exit 10
    check "with that paste undone, Alt+C ends the program with exit code 0" "exit code: $code" [ "$code" = 0 ]
else
    fail "a start for the README's paste shows the main window" "$(tail -n 5 "$scratch/program.log")"
fi

# X copied under a comma locale and read by a real spreadsheet: gnumeric's
# ssconvert reads the HTML beside the text as gnumeric reads a paste, in the
# same locale (made under the scratch folder: no system locale is needed).
mkdir -p "$scratch/locale"
if ! command -v ssconvert >/dev/null; then
    echo "SKIP: a copy of X read by a spreadsheet (no ssconvert: Debian's gnumeric is not installed)"
elif ! localedef -i ru_RU -f UTF-8 "$scratch/locale/ru_RU.UTF-8" >"$scratch/localedef.log" 2>&1 &&
    [ ! -d "$scratch/locale/ru_RU.UTF-8" ]; then
    echo "SKIP: a copy of X read by a spreadsheet (no ru_RU locale could be made: $(head -n 1 "$scratch/localedef.log"))"
else
    printf '2\t0\t1\n0\t-4\t1\n' | xclip -selection clipboard
    program_env=(LC_ALL=ru_RU.UTF-8)
    if start_program; then
        wait_for 5 is_active "$main"
        click_at "$main" "${a11[@]}"
        paste_solve_copy "a system pasted under a comma locale solves" "$(printf '0,5000\n-0,2500')"
        timeout 2 xclip -o -selection clipboard -t text/html >"$scratch/x.html"
        LOCPATH="$scratch/locale" LC_ALL=ru_RU.UTF-8 timeout 60 \
            ssconvert --import-type=Gnumeric_html:html "$scratch/x.html" "$scratch/x.csv" >"$scratch/ssconvert.log" 2>&1
        # Numbers are written back in the locale's shortest form; a text would keep its four decimals.
        read_back=$(tr '\n' ' ' <"$scratch/x.csv" 2>/dev/null)
        check "X copied under a comma locale reaches the spreadsheet as two numbers in one column" \
            "read back: $read_back $(head -n 2 "$scratch/ssconvert.log")" [ "$read_back" = '"0,5" "-0,25" ' ]
        xdotool key --clearmodifiers ctrl+z alt+c
        await_exit 10
        check "under a comma locale, with the paste undone, Alt+C ends the program with exit code 0" \
            "exit code: $code" [ "$code" = 0 ]
    else
        fail "a start under a comma locale shows the main window" "$(tail -n 5 "$scratch/program.log")"
        kill "$app_pid" 2>/dev/null
    fi
    program_env=()
fi

# --- «Ход решения»: the worked example's steps through the real clipboard -------

readonly steps_title='Ход решения'
readonly worked_steps='Ход решения
Система A·X = B порядка 2, метод Гаусса с выбором ведущего элемента по столбцу.
Обозначения: [ ] — ведущий элемент, * — элемент изменён на этом шаге, ↔ — строка переставлена. Строки нумеруются по их месту в рабочей матрице на каждом шаге.

Расширенная матрица [A | B]
     1   2   |  B
  1  2   1   |  3
  2  1   3   |  5

Шаг 1
Ведущий элемент в столбце 1: a[1][1] = [2], строка 1.
Без перестановки.
Множители:
  m[2][1] = a[2][1] / a[1][1] = 1 / 2 = 0.5
Матрица после шага 1:
      1     2   |    B
  1  [2]    1   |    3
  2   0*  2.5*  |  3.5*

Обратный ход
  x[2] = b[2] / a[2][2] = 3.5 / 2.5 = 1.4
  x[1] = (b[1] − a[1][2]·x[2]) / a[1][1] = (3 − 1.4) / 2 = 0.8

Решение X
  x[1] = 0.8
  x[2] = 1.4'
clipboard_html_has_tables() { timeout 2 xclip -o -selection clipboard -t text/html | grep -c '<table' | grep -qx 2; }

printf '2\t1\t3\n1\t3\t5\n' | xclip -selection clipboard
if start_program; then
    paste_and_solve "the worked example solves"
    # Ctrl+H opens the window, which takes the focus; Ctrl+C there copies the record.
    xdotool key --clearmodifiers ctrl+h
    if steps=$(find_window "$steps_title" 10); then
        pass "Ctrl+H opens «$steps_title»"
        check "«$steps_title» is active" "active: $(xdotool getactivewindow)" wait_for 5 is_active "$steps"
        xdotool key --clearmodifiers ctrl+c
        wait_for 5 clipboard_is "$worked_steps"
        copied=$(timeout 2 xclip -o -selection clipboard)
        check "Ctrl+C in «$steps_title» puts the worked example's steps on the clipboard" \
            "copied: $copied" [ "$copied" = "$worked_steps" ]
        check "the clipboard holds them as HTML tables too" "" clipboard_html_has_tables
        xdotool key --clearmodifiers Escape
        check "Esc closes «$steps_title»" "" wait_for 5 gone "$steps_title"
        check "the main window is active again" "" wait_for 5 is_active "$main"
        xdotool key --clearmodifiers ctrl+h
        check "Ctrl+H opens «$steps_title» again" "" find_window "$steps_title" 10
    else
        fail "Ctrl+H opens «$steps_title»"
    fi
    # With «Ход решения» open, the main window still ends the program;
    # undoing the paste leaves nothing to lose.
    xdotool windowactivate --sync "$main"
    wait_for 5 is_active "$main"
    xdotool key --clearmodifiers ctrl+z alt+F4
    await_exit 10
    check "with «$steps_title» open, Alt+F4 in the main window ends the program with exit code 0" \
        "exit code: $code" [ "$code" = 0 ]
else
    fail "a start for «$steps_title» shows the main window" "$(tail -n 5 "$scratch/program.log")"
fi

# --- fifth run: a file named on the command line --------------------------------

printf '1\t2\t5\n3\t4\t6\n' >"$scratch/system.tsv"
program_args=("$scratch/system.tsv")
if start_program; then
    wait_for 5 is_active "$main"
    click_at "$main" "${a21[@]}"
    xdotool key --clearmodifiers ctrl+a ctrl+c
    wait_for 5 clipboard_is "$(printf '1\t2\n3\t4')"
    copied=$(timeout 2 xclip -o -selection clipboard | tr '\t\n' ',;')
    check "\"Mereldant FILE\" opens the file into A and B" "A copied as: $copied" [ "$copied" = "1,2;3,4" ]
    # A's header line between columns 1 and 2 dragged 60 pixels right with
    # the real mouse, then double-clicked: column 1 fits its one-digit texts.
    line_colour=$(header_line_colour)
    before=$(header_lines)
    drag_at "$main" "${a_header_line[@]}" $((a_header_line[0] + 60)) "${a_header_line[1]}"
    wait_for 5 header_lines_are "73 198 263"
    check "a drag of A's header line widens column 1 by 60 pixels and moves the rest" \
        "lines before: $before; after: $(header_lines)" header_lines_are "73 198 263"
    double_click_at "$main" $((a_header_line[0] + 60)) "${a_header_line[1]}"
    wait_for 5 header_lines_are "73 93 158"
    check "a double click on the line fits column 1 to its one digit, column 2 keeps its width" \
        "lines: $(header_lines)" header_lines_are "73 93 158"
    click_at "$main" "${bitbtn1[@]}"
    await_exit 10
    check "texts just opened close at once with exit code 0" "exit code: $code" [ "$code" = 0 ]
else
    fail "a start with a file shows the main window" "$(tail -n 5 "$scratch/program.log")"
fi
# --- sixth run: what the clipboard's owner hands over, or does not ------------

# serve_clipboard FILE: xclip holds the clipboard with FILE's text (until it is stopped).
serve_clipboard() {
    stop_serving
    xclip -selection clipboard -i -quiet <"$1" >/dev/null 2>&1 &
    clip_pid=$!
    wait_for 5 clipboard_served
}
clipboard_served() { [ "$(timeout 2 xclip -o -selection clipboard | head -c 1 | wc -c)" = 1 ]; }
stop_serving() {
    [ -n "$clip_pid" ] || return 0
    kill -CONT "$clip_pid" 2>/dev/null
    kill "$clip_pid" 2>/dev/null && wait "$clip_pid" 2>/dev/null
    clip_pid=''
}
# paste_within WHAT SECONDS: Ctrl+V in A's first cell, and a box within the bound.
paste_within() {
    local started elapsed
    click_at "$main" "${a21[@]}"
    click_at "$main" "${a11[@]}"
    started=$(date +%s%N)
    xdotool key --clearmodifiers ctrl+v
    if find_window "$box_title" "$2" >/dev/null; then
        elapsed=$((($(date +%s%N) - started) / 1000000))
        pass "$1: a box within $2 s (after $elapsed ms)"
    else
        fail "$1: a box within $2 s"
    fi
}

program_args=()
head -c $((2 << 20)) /dev/zero | tr '\0' '1' >"$scratch/large.txt"
printf '1\t2\t3\n' >"$scratch/small.txt"
if start_program; then
    wait_for 5 is_active "$main"
    # Two mebibytes: more than a system file may hold, refused before it is read.
    serve_clipboard "$scratch/large.txt"
    paste_within "Ctrl+V with 2 MiB on the clipboard" 3
    expect_box "Ctrl+V with 2 MiB on the clipboard" \
        "Текст в буфере обмена слишком велик: СЛАУ занимает не больше 1 МиБ; ничего не вставлено."
    # An owner stopped with SIGSTOP: one wait of Qt's 5 s time-out, not three.
    serve_clipboard "$scratch/small.txt"
    kill -STOP "$clip_pid"
    paste_within "Ctrl+V while the clipboard's owner is stopped" 8
    expect_box "Ctrl+V while the clipboard's owner is stopped" \
        "Программа, владеющая буфером обмена, не ответила; ничего не вставлено."
    stop_serving
    # Nothing was pasted: nothing to ask about on closing.
    xdotool key --clearmodifiers alt+F4
    await_exit 10
    check "after the refused pastes Alt+F4 ends the program with exit code 0" "exit code: $code" [ "$code" = 0 ]
else
    fail "a sixth start shows the main window" "$(tail -n 5 "$scratch/program.log")"
fi
stop_serving

# --- seventh run: saving onto a full disk ---------------------------------------

named_count() {
    local w n=0
    for w in $(xdotool search --onlyvisible --class '^Mereldant$' 2>/dev/null); do
        [ "$(name_of "$w")" = "$1" ] && n=$((n + 1))
    done
    echo "$n"
}
two_named() { [ "$(named_count "$1")" -ge 2 ]; }
# In the save dialog that is open: Enter takes the suggested file, and Д
# answers the dialog's own question whether to replace it: «Да», by its letter.
save_over_suggested() {
    local dialog
    dialog=$(find_window "Сохранить систему" 10) || return 1
    wait_for 5 is_active "$dialog"
    xdotool key --clearmodifiers Return
    wait_for 10 two_named "Сохранить систему" || return 1
    # The question is the other window of that name; a loaded machine may
    # give it the focus late, and a key sent before would go to the dialog.
    local w question=''
    for w in $(xdotool search --onlyvisible --class '^Mereldant$' 2>/dev/null); do
        [ "$w" != "$dialog" ] && [ "$(name_of "$w")" = "Сохранить систему" ] && question=$w
    done
    [ -n "$question" ] && wait_for 5 is_active "$question"
    # xdotool maps Д onto a spare key for the moment of the press, and the
    # program now and then reads that key with the map from before: a key
    # with no meaning there, so pressing again is safe.
    local tries
    for tries in 1 2 3; do
        sleep 0.1
        [ "$tries" -gt 1 ] && echo "# the replace question still open: Д pressed again"
        xdotool key --clearmodifiers Cyrillic_de
        wait_for 2 eval '! two_named "Сохранить систему"' && return 0
    done
    return 1
}
unchanged() { cmp -s "$full_disk/good.tsv" "$scratch/good.orig"; }
main_open() { window_named "$main_title" >/dev/null; }

readonly full_save="Не удаётся сохранить файл «good.tsv»: на диске нет места"
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: saving onto a full disk (mounting a small tmpfs needs root)"
elif ! mkdir -p "$scratch/full" || ! mount -t tmpfs -o size=64k tmpfs "$scratch/full" 2>"$scratch/mount.log"; then
    echo "SKIP: saving onto a full disk (no tmpfs could be mounted: $(head -n 1 "$scratch/mount.log"))"
else
    full_disk="$scratch/full"
    printf '1\t2\t5\n3\t4\t6\n' >"$full_disk/good.tsv"
    cp "$full_disk/good.tsv" "$scratch/good.orig"
    dd if=/dev/zero of="$full_disk/filler" bs=4096 >/dev/null 2>&1 # until no room is left
    program_args=("$full_disk/good.tsv")
    if start_program; then
        wait_for 5 is_active "$main"
        # 7 in place of 2: an edit to lose.
        click_at "$main" "${a21[@]}"
        xdotool type --delay 20 '7'
        xdotool key --clearmodifiers Return ctrl+s
        if save_over_suggested; then
            expect_box "Ctrl+S onto a full disk" "$full_save"
        else
            fail "Ctrl+S onto a full disk: the save dialog takes the file"
        fi
        check "the file on the full disk is byte for byte as it was" "" unchanged
        xdotool key --clearmodifiers alt+F4
        expect_question "Alt+F4 after the failed save"
        xdotool key --clearmodifiers Return # «Сохранить»
        if save_over_suggested; then
            expect_box "«Сохранить» on closing, onto a full disk" "$full_save"
        else
            fail "«Сохранить» on closing: the save dialog takes the file"
        fi
        check "the window stays open after the failed save" "" main_open
        check "the file is still as it was" "" unchanged
        wait_for 5 is_active "$main"
        xdotool key --clearmodifiers ctrl+z alt+F4
        await_exit 10
        check "with the edit undone, Alt+F4 ends the program with exit code 0" "exit code: $code" [ "$code" = 0 ]
    else
        fail "a start with a file on a full disk shows the main window" "$(tail -n 5 "$scratch/program.log")"
    fi
    umount "$full_disk" && full_disk=''
fi
finish
