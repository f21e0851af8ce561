#!/usr/bin/env bash
# Builds the Debian package as a user would (cpack -G DEB) and checks it:
# its name, that it holds exactly the files of layout.txt, that its library
# dependencies were computed and can be met here, and that the program in it
# carries the built configuration page (nothing is built at install time).
#
#   check-package.sh BUILD_DIR OUT_DIR VERSION
set -euo pipefail
build=$1
out=$2
version=$3
here=$(dirname "$0")
source "$here/checks.sh"

rm -rf "$out"
mkdir -p "$out"
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 \
  || { cat "$out/cpack.log"; exit 1; }
package=$out/velune_${version}_$(dpkg --print-architecture).deb
[[ -f $package ]] || { fail "no $(basename "$package"); cpack made: $(ls "$out")"; exit 1; }

# The listing is read once: a reader that stops early (grep -q) would kill
# dpkg-deb's tar with SIGPIPE, which pipefail reports as a failure.
listing=$(dpkg-deb -c "$package")
# Files and links, without the folders.
diff -u "$here/layout.txt" <(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | LC_ALL=C sort) \
  || fail "the package's files differ from layout.txt"
grep -q ' ./usr/libexec/xscreensaver/velune -> ../../bin/velune$' <<<"$listing" \
  || fail "the xscreensaver link is not relative to usr/bin/velune"

[[ $(dpkg-deb -f "$package" Package) == velune ]] || fail "Package is not velune"
[[ $(dpkg-deb -f "$package" Version) == "$version" ]] || fail "Version is not $version"
depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libgtk-3-0 libwebkit2gtk-4.1-0 libglib2.0-0 libfltk1.3 libx11-6 libgtk-layer-shell0 libsqlite3-0 libsodium23; do
  grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -Eq 'libc6 \(>= [0-9.]+\)' <<<"$depends" || fail "Depends holds no computed versions: $depends"

# apt resolves the dependencies against this system's package lists.
apt-get install --simulate --no-install-recommends "$package" >"$out/apt.log" 2>&1 \
  || { cat "$out/apt.log"; fail "apt cannot install the package"; }

contents=$out/contents
mkdir -p "$contents"
dpkg-deb -x "$package" "$contents"
grep -q 'Enter URL or choose local file' "$contents/usr/bin/velune" \
  || fail "the packaged program does not carry the configuration page"
grep -q ', stripped' <<<"$(file "$contents/usr/bin/velune")" || fail "the packaged program is not stripped"

finish "$(basename "$package"): $(wc -l <<<"$listing") entries; Depends: $depends"
