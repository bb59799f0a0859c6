#!/bin/sh
# Runs inside the terminal under test: names the terminal's window, shows a
# line to compare the screen with after the end, starts qelcfg on the go and
# keeps the terminal open until told to quit.
# Usage: in_terminal.sh CASE_DIR QELCFG
dir=$1
printf 'qelcfg test: the screen before the start\n'
echo "$WINDOWID" >"$dir/window.new" && mv "$dir/window.new" "$dir/window"
read -r go <"$dir/go"
"$2"
echo $? >"$dir/status.new" && mv "$dir/status.new" "$dir/status"
read -r quit <"$dir/quit"
