#!/bin/bash
# qelcfg in a real terminal emulator on a virtual X display (Xvfb): keys and
# the mouse as X events (xdotool, through XTEST), the screen read back from
# screenshots (ImageMagick) at known cell positions, the answers from the
# saved settings file.
#
# Usage: real_terminals_test.sh QELCFG TERMINAL [CASE...]
#   TERMINAL: xterm, urxvt, or xterm-latin1 (an ISO-8859-1 xterm compared
#   with a UTF-8 one). Without CASE, every case of that terminal runs.
# Exit: 0 all passed, 1 a case failed, 77 skipped (no X tools and not root,
# so they cannot have been installed; as root their absence is a failure).
set -u

QELCFG=$(readlink -f "$1")
TERMINAL=$2
shift 2
CASES=("$@")
HERE=$(cd "$(dirname "$0")" && pwd)
SKIP=77
TIMEOUT=${X11_TEST_TIMEOUT:-10} # seconds any one wait may take

# Every cell 6 x 13 pixels, no border: cell (col, row) from 1 starts at
# ((col-1)*6, (row-1)*13).
FONT_UNICODE='-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1'
FONT_LATIN1='-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1'
CELL_W=6
CELL_H=13

# --- set-up ----------------------------------------------------------------

missing=""
for tool in Xvfb xterm urxvt xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "FAIL: missing$missing: make test installs them (TEST_PACKAGES in the Makefile)"
    exit 1
  fi
  echo "SKIP: missing$missing (not root, so make test could not install them)"
  exit $SKIP
fi

if [ "$TERMINAL" = xterm-latin1 ] &&
  ! locale -a 2>/dev/null | grep -qix 'en_US.iso88591'; then
  if [ "$(id -u)" = 0 ]; then
    echo "FAIL: no locale en_US.ISO-8859-1: make test generates it (tools/ensure-locales.sh)"
    exit 1
  fi
  echo "SKIP: no locale en_US.ISO-8859-1 (not root, so make test could not generate it)"
  exit $SKIP
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qel-x11.XXXXXX")
XVFB_PID=""
TERM_PID=""
FAILED=0

cleanup() {
  [ -n "$TERM_PID" ] && kill "$TERM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  if [ "$FAILED" = 0 ]; then rm -rf "$WORK"; else echo "screenshots and files kept in $WORK"; fi
}
trap cleanup EXIT

# The display number comes from Xvfb itself: no fixed number to collide on.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$WORK/display" \
  >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!

now_ms() { date +%s%3N; }

# Polls a command until it succeeds; false after TIMEOUT seconds.
wait_for() {
  local end=$(($(now_ms) + TIMEOUT * 1000))
  while :; do
    "$@" && return 0
    [ "$(now_ms)" -ge "$end" ] && return 1
    sleep 0.02
  done
}

file_filled() { [ -s "$1" ]; }
wait_for file_filled "$WORK/display" || {
  echo "FAIL: Xvfb did not start"
  cat "$WORK/xvfb.log"
  exit 1
}
export DISPLAY=":$(head -n1 "$WORK/display")"

# --- one terminal per case -------------------------------------------------

CASE_DIR=""
WINDOW=""

# Starts the terminal with the wrapper, which names its window, shows a line
# and waits for the go to start qelcfg. $1: terminal kind, $2: locale.
start_terminal() {
  local kind=$1 locale=$2 font=$FONT_UNICODE
  mkdir -p "$CASE_DIR/qel"
  mkfifo "$CASE_DIR/go" "$CASE_DIR/quit"
  [ "$kind" = xterm-latin1 ] && font=$FONT_LATIN1
  local -a cmd
  case $kind in
    xterm | xterm-latin1)
      cmd=(xterm -geometry 80x25+0+0 -b 0 -fn "$font" -tn xterm-256color
        -xrm 'XTerm*cursorBlink: false' -xrm 'XTerm*scrollBar: false' -e) ;;
    urxvt)
      cmd=(urxvt -geometry 80x25+0+0 -b 0 +sb -fn "$font" -e) ;;
  esac
  env -u LANGUAGE LANG="$locale" LC_ALL="$locale" QEL="$CASE_DIR/qel" \
    "${cmd[@]}" "$HERE/in_terminal.sh" "$CASE_DIR" "$QELCFG" >"$CASE_DIR/terminal.log" 2>&1 &
  TERM_PID=$!
  wait_for file_filled "$CASE_DIR/window" || return 1
  WINDOW=$(cat "$CASE_DIR/window")
  # The pointer in the window gives it the keyboard (no window manager).
  point 80 25
  wait_for first_line_shows || return 1
  cp "$CASE_DIR/shot.ppm" "$CASE_DIR/before.ppm"
  timeout 5 sh -c "echo go > '$CASE_DIR/go'"
}

# Ends the wrapper and its terminal.
stop_terminal() {
  [ -p "$CASE_DIR/quit" ] && timeout 2 sh -c "echo quit > '$CASE_DIR/quit'" 2>/dev/null
  if [ -n "$TERM_PID" ]; then
    local end=$(($(now_ms) + 2000))
    while kill -0 "$TERM_PID" 2>/dev/null && [ "$(now_ms)" -lt "$end" ]; do sleep 0.02; done
    kill "$TERM_PID" 2>/dev/null
    wait "$TERM_PID" 2>/dev/null
  fi
  TERM_PID=""
}

# --- reading the screen ----------------------------------------------------

shot() { import -window "$WINDOW" -silent "$CASE_DIR/shot.ppm" 2>/dev/null; }

# Two screenshots in a row alike: the terminal has drawn what it got.
screen_settled() {
  shot || return 1
  cp "$CASE_DIR/shot.ppm" "$CASE_DIR/shot.prev"
  sleep 0.05
  shot || return 1
  cmp -s "$CASE_DIR/shot.ppm" "$CASE_DIR/shot.prev"
}

# The pixels of a column of the last screenshot, "red green blue" (0-255)
# a line. $1: x, $2: first y, $3: height.
pixels_of_column() {
  convert "$CASE_DIR/shot.ppm" -crop "1x$3+$1+$2" +repage -depth 8 txt:- |
    sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# The item under the bar of a menu (1-count), 0 when none: the leading
# blank of each item in the bar's magenta. $1: the items' column, $2: the
# first item's row, $3: the count; the configuration menu's without them
# (column 19, rows 5-17).
bar_item() {
  local col=${1:-19} first=${2:-5} count=${3:-13}
  local x=$(((col - 1) * CELL_W + 2)) y=$(((first - 1) * CELL_H + 6))
  pixels_of_column "$x" "$y" $(((count - 1) * CELL_H + 1)) |
    awk -v h=$CELL_H 'NR % h == 1 { n++; if ($1 > 128 && $2 < 64 && $3 > 128) { print n; found = 1; exit } }
      END { if (!found) print 0 }'
}
bar_on() { screen_settled && [ "$(bar_item)" = "$1" ]; }
# The colour menu: items from column 30, row 8 on.
colour_bar_on() { screen_settled && [ "$(bar_item 30 8 11)" = "$1" ]; }

# The wrapper's line is on the screen: its first letter has pixels of two
# colours.
first_line_shows() {
  screen_settled && [ "$(pixels_of_column $((CELL_W / 2)) 0 $CELL_H | sort -u | wc -l)" -gt 1 ]
}

# Pixels with ink (light on the dark page) in the middle column of a cell: a
# single line crossing it gives 1, a double line 2.
ink_in_cell() {
  local x=$((($1 - 1) * CELL_W + CELL_W / 2)) y=$((($2 - 1) * CELL_H))
  pixels_of_column "$x" "$y" $CELL_H |
    awk '$1 + $2 + $3 > 384 { n++ } END { print n + 0 }'
}

# The Yes/No question's buttons: Yes spans columns 24-30, No 50-55, rows
# 11-13; a lit button's frame is double. "lit", "unlit" or "none" per
# button, from the top edge of each.
button_state() { # left column of the button
  local c n lines=0 double=0
  for c in $(($1 + 1)) $(($1 + 2)) $(($1 + 3)); do
    n=$(ink_in_cell "$c" 11)
    [ "$n" -ge 1 ] && lines=$((lines + 1))
    [ "$n" -ge 2 ] && double=$((double + 1))
  done
  if [ $lines -lt 3 ]; then echo none; elif [ $double = 3 ]; then echo lit; else echo unlit; fi
}
question_shows() { screen_settled && [ "$(bar_item)" = 0 ] && [ "$(button_state 24)" != none ]; }
buttons_are() { screen_settled && [ "$(button_state 24) $(button_state 50)" = "$1 $2" ]; }

# --- input -----------------------------------------------------------------

# The pointer to the middle of a cell.
point() {
  xdotool mousemove --window "$WINDOW" $((($1 - 1) * CELL_W + CELL_W / 2)) \
    $((($2 - 1) * CELL_H + CELL_H / 2))
}
click() { xdotool click "${1:-1}"; }  # 1 left, 3 right, 4 wheel up, 5 wheel down
key() { xdotool key "$@"; }

# --- the program's end and its file ------------------------------------------

ended() { [ -s "$CASE_DIR/status" ]; }
saved() { [ -s "$CASE_DIR/qel/QEL.cfg" ]; }

# The settings that differ from the defaults, as `--print` lines.
changed_settings() {
  "$QELCFG" --file "$CASE_DIR/none/QEL.cfg" --print | sed 1d >"$CASE_DIR/defaults.txt"
  "$QELCFG" --file "$CASE_DIR/qel/QEL.cfg" --print | sed 1d | grep -vxF -f "$CASE_DIR/defaults.txt"
}

# Waits for the question, answers it by key, goes through the notice of a
# save and waits for the end; the terminal must then look as before.
answer_and_end() {
  check "the exit question shows" wait_for question_shows || return
  key "$1"
  if [ "$1" = y ]; then
    check "the file is saved" wait_for saved || return
    check "the notice shows" wait_for notice_shows || return
    key space
  fi
  check "qelcfg ends" wait_for ended || return
  expect_same_as_before
}
notice_shows() { screen_settled && [ "$(button_state 24)" = none ] && [ "$(bar_item)" = 0 ]; }

expect_same_as_before() {
  point 80 25
  check "status 0" [ "$(cat "$CASE_DIR/status")" = 0 ]
  check "the terminal looks as before the start" wait_for looks_as_before
}
looks_as_before() { screen_settled && cmp -s "$CASE_DIR/shot.ppm" "$CASE_DIR/before.ppm"; }

# --- reporting ---------------------------------------------------------------

CASE_OK=1
check() {
  local what=$1
  shift
  if "$@"; then return 0; fi
  CASE_OK=0
  echo "  FAILED: $what (bar on $(bar_item); buttons $(button_state 24) $(button_state 50))"
  cp "$CASE_DIR/shot.ppm" "$CASE_DIR/failed-$(date +%s%N).ppm" 2>/dev/null
  return 1
}

run_case() {
  local name=$1 kind=$2 locale=$3
  CASE_DIR="$WORK/$name"
  mkdir -p "$CASE_DIR"
  CASE_OK=1
  local start
  start=$(now_ms)
  if start_terminal "$kind" "$locale"; then
    "case_$name"
  else
    CASE_OK=0
    echo "  FAILED: the terminal did not start"
    cat "$CASE_DIR/terminal.log"
  fi
  stop_terminal
  if [ $CASE_OK = 1 ]; then
    echo "ok   $TERMINAL $name ($(($(now_ms) - start)) ms)"
  else
    echo "FAIL $TERMINAL $name"
    FAILED=1
  fi
}

. "$HERE/cases.sh"

case $TERMINAL in
  xterm | urxvt) kind=$TERMINAL all=("${TERMINAL_CASES[@]}") ;;
  xterm-latin1) kind=xterm all=("${LATIN1_CASES[@]}") ;;
  *) echo "unknown terminal $TERMINAL"; exit 2 ;;
esac
[ ${#CASES[@]} = 0 ] && CASES=("${all[@]}")
for name in "${CASES[@]}"; do run_case "$name" "$kind" C.UTF-8; done
exit $FAILED
