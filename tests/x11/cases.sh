# The cases of real_terminals_test.sh (sourced). The configuration menu's
# frame spans columns 18-58 and rows 3-19; item i stands on row 4 + i.
# Every case ends through the exit question, and the terminal must then
# look as it did before the start.

TERMINAL_CASES=(hover_click outside_motion wheel_menu wheel_editor click_then_motion
  wheel_then_motion yes_no_mouse motion_in_editor)
LATIN1_CASES=(latin1_frames)

# Waits until the screen has changed from the last screenshot and settled:
# the program has taken what was sent since.
remember_screen() { shot && cp "$CASE_DIR/shot.ppm" "$CASE_DIR/remembered.ppm"; }
screen_changed() { screen_settled && ! cmp -s "$CASE_DIR/shot.ppm" "$CASE_DIR/remembered.ppm"; }

# Hovering an item and clicking chooses that item, also after the pointer
# has been below the menu (where the bar stays).
case_hover_click() {
  check "the menu shows, bar on 1" wait_for bar_on 1 || return
  point 40 17
  check "the bar follows the pointer to item 13" wait_for bar_on 13 || return
  point 40 23
  point 40 15
  check "the bar stands on the item under the pointer (11)" wait_for bar_on 11 || return
  remember_screen
  click 1
  check "the item is redrawn after the click" wait_for screen_changed || return
  check "the bar stays on 11" bar_on 11
  key Escape
  answer_and_end y || return
  check "only ConFirm Exit flipped" [ "$(changed_settings)" = "confirm-exit = no" ]
}

# Motion outside the frame (beside it, above, below) leaves the bar where
# the keys put it.
case_outside_motion() {
  check "the menu shows, bar on 1" wait_for bar_on 1 || return
  point 70 23
  key Down Down
  check "Down twice puts the bar on 3" wait_for bar_on 3 || return
  local spot
  for spot in "70 5" "65 9" "5 12" "30 2" "30 1" "40 22" "79 24" "70 17"; do
    # shellcheck disable=SC2086
    point $spot
  done
  # A key after the motion: whatever the motion did has been done by then.
  key Down
  check "the bar stayed on 3 (Down took it to 4)" wait_for bar_on 4 || return
  key Escape
  answer_and_end n || return
  check "nothing saved" [ ! -e "$CASE_DIR/qel/QEL.cfg" ]
}

# The wheel moves the bar of a menu, one item a notch.
case_wheel_menu() {
  check "the menu shows, bar on 1" wait_for bar_on 1 || return
  point 70 23
  click 5
  click 5
  check "two notches down: bar on 3" wait_for bar_on 3 || return
  click 4
  check "a notch up: bar on 2" wait_for bar_on 2 || return
  key Escape
  answer_and_end n
}

# The wheel in a colour editor changes nothing; its keys still do.
case_wheel_editor() {
  check "the menu shows, bar on 1" wait_for bar_on 1 || return
  point 70 23
  remember_screen
  key s
  check "the colour menu opens" wait_for screen_changed || return
  remember_screen
  key d
  check "the Directory editor opens" wait_for screen_changed || return
  click 5
  click 5
  click 4
  click 5
  remember_screen
  key plus
  check "+ redraws the window" wait_for screen_changed || return
  key Escape
  key Escape
  check "back in the configuration menu on Set Colors" wait_for bar_on 7 || return
  key Escape
  answer_and_end y || return
  check "only the text colour changed" \
    [ "$(changed_settings)" = "color.directory.text-fg = 12" ]
}

# A click on an item, then pointer motion (rxvt-unicode reports the last
# button with it): the bar does not move, keys still act, the buttons of
# the question still light, and "n" writes nothing.
case_click_then_motion() {
  check "the menu shows, bar on 1" wait_for bar_on 1 || return
  point 40 16
  check "the bar on Sound (12)" wait_for bar_on 12 || return
  remember_screen
  click 1
  check "Sound flips" wait_for screen_changed || return
  point 45 16
  point 70 16
  point 75 16
  key Up
  check "the bar stayed on 12 and Up took it to 11" wait_for bar_on 11 || return
  key Escape
  check "the exit question shows" wait_for question_shows || return
  point 52 12
  check "No lights under the pointer" wait_for buttons_are unlit lit || return
  key n
  check "qelcfg ends" wait_for ended || return
  expect_same_as_before
  check "nothing saved" [ ! -e "$CASE_DIR/qel/QEL.cfg" ]
}

# A wheel notch, then sideways pointer motion (rxvt-unicode reports the
# wheel's button with it): the motion is no wheel.
case_wheel_then_motion() {
  check "the menu shows, bar on 1" wait_for bar_on 1 || return
  point 70 23
  click 5
  check "a notch down: bar on 2" wait_for bar_on 2 || return
  point 60 23
  point 50 23
  point 75 23
  key Down
  check "the bar stayed on 2 and Down took it to 3" wait_for bar_on 3 || return
  key Escape
  answer_and_end n
}

# The question's buttons light under the pointer; a click on Yes saves.
case_yes_no_mouse() {
  check "the menu shows, bar on 1" wait_for bar_on 1 || return
  point 70 23
  key Escape
  check "the exit question shows" wait_for question_shows || return
  point 52 12
  check "No lit, Yes not" wait_for buttons_are unlit lit || return
  point 40 12
  check "neither lit between them" wait_for buttons_are unlit unlit || return
  point 26 12
  check "Yes lit, No not" wait_for buttons_are lit unlit || return
  click 1
  check "the file is saved" wait_for saved || return
  check "the notice shows" wait_for notice_shows || return
  click 1
  check "qelcfg ends" wait_for ended || return
  expect_same_as_before
  check "the defaults saved" [ -z "$(changed_settings)" ]
}

# Pointer motion while a colour editor is open does not steer the colour
# menu when it comes back: its bar is on the item last used until the
# pointer moves again.
case_motion_in_editor() {
  check "the menu shows, bar on 1" wait_for bar_on 1 || return
  point 70 23
  key s
  check "the colour menu opens, bar on 1" wait_for colour_bar_on 1 || return
  key Down Down
  check "Down twice: bar on Files (3)" wait_for colour_bar_on 3 || return
  remember_screen
  key Return
  check "the Files editor opens" wait_for screen_changed || return
  point 40 16
  point 40 18
  point 45 12
  key Escape
  check "the colour menu comes back with its bar on 3" wait_for colour_bar_on 3 || return
  point 45 13
  check "motion now steers it to the item under the pointer (6)" wait_for colour_bar_on 6 ||
    return
  key Escape
  check "back in the configuration menu on Set Colors" wait_for bar_on 7 || return
  key Escape
  answer_and_end n
}

# An ISO-8859-1 xterm draws the menu's frames as a UTF-8 one does, pixel for
# pixel.
case_latin1_frames() {
  check "the menu shows, bar on 1" wait_for bar_on 1 || return
  cp "$CASE_DIR/shot.ppm" "$CASE_DIR/menu-utf8.ppm"
  key Escape
  answer_and_end n || return
  local utf8_dir=$CASE_DIR
  stop_terminal
  CASE_DIR="$utf8_dir/latin1"
  mkdir -p "$CASE_DIR"
  start_terminal xterm-latin1 en_US.ISO-8859-1 || {
    check "the ISO-8859-1 xterm starts" false
    return
  }
  check "the menu shows, bar on 1" wait_for bar_on 1 || return
  check "the same pixels as in UTF-8" cmp -s "$CASE_DIR/shot.ppm" "$utf8_dir/menu-utf8.ppm"
  key Escape
  answer_and_end n
}
