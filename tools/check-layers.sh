#!/bin/sh
# Fails when a source includes a header of a layer above its own. The layers,
# lowest first: shared; settings and console (side by side); the console's
# hosts; windows; menu; screens; app; main.cpp.
# Usage: check-layers.sh SRC_DIR
src=${1:-src}

layer_of() {
  case "$1" in
    main.cpp) echo main ;;
    console/terminal/*) echo console/terminal ;;
    console/scripted/*) echo console/scripted ;;
    */*) echo "${1%%/*}" ;;
    *) echo "?" ;;
  esac
}

# The layers a layer may include (its own among them).
allowed() {
  case "$1" in
    shared) echo "shared" ;;
    settings) echo "settings shared" ;;
    console) echo "console shared" ;;
    console/terminal) echo "console/terminal console shared" ;;
    console/scripted) echo "console/scripted console shared" ;;
    windows) echo "windows console shared" ;;
    menu) echo "menu windows console shared" ;;
    screens) echo "screens menu windows console settings shared" ;;
    app) echo "app screens menu windows console settings shared" ;;
    main) echo "app console/terminal console settings shared" ;;
    *) echo "" ;;
  esac
}

status=0
cd "$src" || exit 2
for file in $(find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort); do
  from=$(layer_of "$file")
  ok=$(allowed "$from")
  for header in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
    to=$(layer_of "$header")
    case " $ok " in
      *" $to "*) ;;
      *) echo "$file ($from) includes $header ($to): includes must point down"; status=1 ;;
    esac
  done
done
exit $status
