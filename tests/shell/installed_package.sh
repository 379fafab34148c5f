#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and runs the
# installed program there: the command in bin, the program, the native
# engine and the manual in one folder, the desktop entry and its icon.
#   installed_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1" source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=("$work"/out/zepta_*.deb)
[ -f "${deb[0]}" ] || { echo "no package made"; ls -R "$work/out" | head; exit 1; }
dpkg-deb --field "${deb[0]}" Package Version Depends
dpkg-deb --field "${deb[0]}" Depends | grep -q 'fonts-ipafont-gothic' \
  || { echo "the package does not bring a font with Japanese glyphs"; exit 1; }
dpkg -x "${deb[0]}" "$work/root"

root="$work/root"
for f in usr/bin/zepta usr/lib/zepta/zepta usr/lib/zepta/libnkv.so usr/lib/zepta/ZeptaManual.html \
         usr/lib/zepta/libzepta_window.so usr/lib/zepta/libzepta_media.so usr/lib/zepta/libzepta_serialport.so \
         usr/lib/zepta/libzepta_printer.so usr/lib/zepta/libzepta_db.so \
         usr/share/applications/zepta.desktop usr/share/icons/hicolor/scalable/apps/zepta.svg; do
  [ -e "$root/$f" ] || { echo "missing in the package: $f"; exit 1; }
done
[ "$(readlink "$root/usr/bin/zepta")" = ../lib/zepta/zepta ] || { echo "usr/bin/zepta is no link to the program"; exit 1; }
grep -qx 'Exec=zepta %f' "$root/usr/share/applications/zepta.desktop"

export QT_QPA_PLATFORM=offscreen HOME="$work/home"
installed="$root/usr/bin/zepta"
"$installed" --version | grep -q '^zepta '
# The same results as the program of the build tree, from both engines: the
# installed program finds its native engine beside itself. Lbl3 holds the
# run's time.
for engine in "" --native; do
  expected="$("$build/shell/zepta" --run "$source/examples/sine.txt" $engine --state | grep -v '^Lbl3=')"
  got="$(cd "$work" && "$installed" --run "$source/examples/sine.txt" $engine --state | grep -v '^Lbl3=')"
  [ "$got" = "$expected" ] || { echo "installed run ($engine) differs:"; diff <(echo "$expected") <(echo "$got") | head -20; exit 1; }
done
# A face whose module lies beside the installed program: printing into a PDF.
env -u ZEPTA_MODULE_DIR "$installed" --print "$source/examples/sine.txt" --to "$work/printed.pdf" | grep -q '^Printed=[1-9]' \
  || { echo "the installed program did not print through its printer module"; exit 1; }
echo "package ok: ${deb[0]##*/}"
