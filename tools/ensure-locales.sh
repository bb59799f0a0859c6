#!/bin/sh
# Generates the locales the tests run the program under (a single-byte one
# beside UTF-8) when run as root; otherwise names the command and stops.
# Usage: ensure-locales.sh NAME... (as localedef names them: en_US.ISO-8859-1)
missing=""
for name in "$@"; do
  # locale -a lists en_US.ISO-8859-1 as en_US.iso88591.
  short=$(echo "$name" | sed 's/\..*//')
  set_=$(echo "${name#*.}" | tr -d -- '-_' | tr 'A-Z' 'a-z')
  locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$(echo "$short" | tr 'A-Z' 'a-z').$set_" ||
    missing="$missing $name"
done
[ -z "$missing" ] && exit 0
for name in $missing; do
  input=${name%%.*}
  charset=${name#*.}
  if [ "$(id -u)" = 0 ]; then
    echo "Generating locale $name"
    localedef -i "$input" -f "$charset" "$name" || exit 1
  else
    echo "Missing locale $name"
    echo "Run: sudo localedef -i $input -f $charset $name"
    exit 1
  fi
done
