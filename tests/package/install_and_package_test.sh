#!/bin/sh
# `cmake --install` into a staging root, then the Debian package built by
# CPack, unpacked with dpkg-deb -x: each must hold the program, its manual
# page and the copyright notice, and the unpacked program must run.
# Usage: install_and_package_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
work=$(mktemp -d /tmp/qelcfg-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expected_version=$("$build/qelcfg" --version)

check_tree() {  # root prefix
  root=$1 prefix=$2
  [ -x "$root$prefix/bin/qelcfg" ] || fail "no $prefix/bin/qelcfg"
  gzip -dc "$root$prefix/share/man/man1/qelcfg.1.gz" | cmp -s - "$source/qelcfg.1" \
    || fail "$prefix/share/man/man1/qelcfg.1.gz is not the manual page"
  grep -q "Copyright 2026 The qelcfg developers" "$root$prefix/share/doc/qelcfg/copyright" \
    || fail "no copyright notice in $prefix/share/doc/qelcfg"
  version=$("$root$prefix/bin/qelcfg" --version) || fail "the installed qelcfg does not run"
  [ "$version" = "$expected_version" ] || fail "installed version '$version'"
}

# make install: PREFIX and DESTDIR.
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/qel >/dev/null
check_tree "$work/stage" /opt/qel

# make package.
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >/dev/null
deb=$(ls "$work"/package/qelcfg_*.deb)
[ -f "$deb" ] || fail "no .deb"
dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root" /usr
depends=$(dpkg-deb -f "$deb" Depends)
# Every library the program links names its package among the dependencies.
needed=$(objdump -p "$work/root/usr/bin/qelcfg" | awk '$1 == "NEEDED" { print $2 }')
[ -n "$needed" ] || fail "no libraries found in the program"
for lib in $needed; do
  path=$(ldd "$work/root/usr/bin/qelcfg" | awk -v lib="$lib" '$1 == lib { print $3 }')
  [ -n "$path" ] || fail "$lib is not found"
  owner=$( (dpkg -S "$path" || dpkg -S "$(readlink -f "$path")") 2>/dev/null | head -n 1 | cut -d: -f1)
  [ -n "$owner" ] || fail "no package holds $lib"
  echo "$depends" | grep -q "\b$owner\b" || fail "Depends lacks $owner (for $lib): $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = qelcfg ] || fail "package name"
echo "installed and packaged: $expected_version; Depends: $depends"
