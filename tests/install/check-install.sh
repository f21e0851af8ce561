#!/usr/bin/env bash
# Installs the build into a staging folder with the prefix /usr, as the
# package does, and checks what lands where: exactly the files of
# layout.txt, the hosts' links reaching the program, and each file passing
# the validator a distribution runs on it. The staged tree stays for the
# host tests.
#
#   check-install.sh BUILD_DIR STAGE_DIR
set -euo pipefail
build=$1
stage=$2
here=$(dirname "$0")
source "$here/checks.sh"

rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null

diff -u "$here/layout.txt" <(cd "$stage" && find . \( -type f -o -type l \) | LC_ALL=C sort) \
  || fail "the installed files differ from layout.txt"

program=$stage/usr/bin/velune
[[ -x $program && ! -L $program ]] || fail "usr/bin/velune is not an executable file"
for link in usr/libexec/xscreensaver/velune usr/libexec/xsecurelock/saver_velune; do
  [[ -L $stage/$link && $(readlink -f "$stage/$link") == "$(readlink -f "$program")" ]] \
    || fail "$link does not lead to usr/bin/velune"
  [[ $(readlink "$stage/$link") != /* ]] || fail "$link is absolute: it would not hold in DESTDIR"
done

# mate- and xfce4-screensaver run only programs in their known folders, and
# TryExec hides the entry when the program is not there.
saver_entry=$stage/usr/share/applications/screensavers/velune.desktop
grep -qx 'Exec=/usr/libexec/xscreensaver/velune --root' "$saver_entry" || fail "saver entry: Exec"
grep -qx 'TryExec=/usr/libexec/xscreensaver/velune' "$saver_entry" || fail "saver entry: TryExec"
grep -qx 'Exec=velune /c' "$stage/usr/share/applications/velune.desktop" \
  || fail "launcher: Exec does not open the configuration window"

# Errors and warnings fail; hints pass (the packaged savers of xscreensaver-data
# get the same hint that Screensaver is no main category).
for entry in "$stage"/usr/share/applications/velune.desktop "$saver_entry"; do
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $report"
  if grep -Eq 'error|warning' <<<"$report"; then fail "desktop-file-validate $entry: $report"; fi
done
appstreamcli validate --no-net --pedantic "$stage"/usr/share/metainfo/*.metainfo.xml >/dev/null \
  || { appstreamcli validate --no-net --pedantic "$stage"/usr/share/metainfo/*.metainfo.xml; fail "appstreamcli validate"; }
xmllint --noout "$stage/usr/share/xscreensaver/config/velune.xml" || fail "velune.xml is not well-formed"
grep -q '<screensaver name="velune"' "$stage/usr/share/xscreensaver/config/velune.xml" \
  || fail "velune.xml does not name the program as xscreensaver-settings looks it up"

manual=$stage/usr/share/man/man1/velune.1.gz
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "the manual page renders with warnings: $warnings"
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$manual" 2>/dev/null)
for section in NAME SYNOPSIS MODES 'SCREEN-SAVER HOSTS' FILES 'EXIT STATUS'; do
  grep -qx "$section" <<<"$rendered" || fail "the manual page has no section $section"
done
grep -q '@' <<<"$rendered" && fail "the manual page holds an unreplaced @...@"

icon=$stage/usr/share/icons/hicolor/scalable/apps/velune.svg
png=$(mktemp --suffix=.png)
rsvg-convert -w 64 -h 64 "$icon" -o "$png" || fail "the icon does not render"
rm -f "$png"

finish "install layout: $(wc -l <"$here/layout.txt") files, all checks passed"
