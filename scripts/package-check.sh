#!/usr/bin/env bash
# Builds the Debian package of a finished build and checks it and the
# installed tree:
#   - cpack -G DEB in the build folder; the package's dependencies name the Qt
#     runtime libraries and the Japanese font; its program runs from its own
#     folder (RUNPATH $ORIGIN, no library missing);
#   - cmake --install --prefix /usr into a temporary DESTDIR; the installed
#     converter writes what the build folder's writes for a dump fixture; the
#     installed program starts offscreen and runs for a few seconds with no
#     library missing; nothing refers to the build folder;
#   - the desktop entry and the AppStream file pass their validators, the
#     manual pages render without warnings.
# Usage: scripts/package-check.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "package check: $*" >&2
  failed=1
}
step() {
  echo "-- package check: $*"
}

# ELF files of a program folder that name a library missing or the build folder.
# Each tool's output is taken whole before it is searched: with pipefail, a
# "grep -q" that stops at its first match would fail the pipe by closing it
# while ldd still writes.
check_program_folder() {
  local folder=$1 what=$2 f dyn libs
  local own="libkova_platform.so libkova_app.so libkova_link.so libkova_macro.so libkova_terminal.so
             libkova_editor.so libkova_wizards.so libkova_startup.so"
  # shellcheck disable=SC2086 # the list splits into names
  for f in KOVA4937 $own libPixfold.so libPortlume.so Dumpwise; do
    [[ -f "$folder/$f" ]] || { fail "$what: $f is missing"; continue; }
    dyn=$(readelf -d "$folder/$f")
    if grep -q -- "$build" <<<"$dyn"; then
      fail "$what: $f refers to the build folder"
    fi
    libs=$(ldd "$folder/$f")
    if grep -q "not found" <<<"$libs"; then
      fail "$what: $f misses a library: $(grep 'not found' <<<"$libs" | tr '\n' ' ')"
    fi
  done
  # shellcheck disable=SC2016 # the literal text $ORIGIN
  dyn=$(readelf -d "$folder/KOVA4937")
  if ! grep -qF '[$ORIGIN]' <<<"$dyn"; then
    fail "$what: the program's library search path is not \$ORIGIN"
  fi
  libs=$(ldd "$folder/KOVA4937")
  for f in $own; do
    if ! grep -q "$f => $folder/$f" <<<"$libs"; then
      fail "$what: the program does not take $f from its own folder"
    fi
  done
}

step "cpack -G DEB"
rm -f "$build"/kova4937_*.deb
if ! (cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1); then
  cat "$work/cpack.log" >&2
  fail "cpack failed"
  exit 1
fi
debs=("$build"/kova4937_*.deb)
deb=${debs[0]}
[[ -f "$deb" ]] || { fail "cpack made no kova4937_*.deb"; exit 1; }
echo "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libqt6serialport6 libqt6network6 libqt6core6 fonts-ipafont-gothic; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "the package does not depend on $p"
done
dpkg-deb -x "$deb" "$work/deb"
check_program_folder "$work/deb/usr/lib/kova4937" "package"
for f in usr/bin/kova4937 usr/bin/dumpwise usr/share/applications/kova4937.desktop \
         usr/share/metainfo/com.quirba.kova4937.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/kova4937.svg \
         usr/share/kova4937/70-kova-scanner.rules \
         usr/share/man/man1/kova4937.1.gz usr/share/man/man1/dumpwise.1.gz; do
  [[ -f "$work/deb/$f" ]] || fail "package: /$f is missing"
done
if [[ $(file "$work/deb/usr/lib/kova4937/libkova_terminal.so") == *"not stripped"* ]]; then
  fail "package: the libraries are not stripped"
fi

step "cmake --install into a DESTDIR"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"
check_program_folder "$root/usr/lib/kova4937" "installed tree"
if grep -rlF -- "$build" "$root/usr/bin" "$root/usr/share" >/dev/null 2>&1; then
  fail "installed tree: a launcher or data file refers to the build folder"
fi

step "installed converter against the build folder's"
dump=$source_dir/tests/dumpwise/data/full_dump.DEF
mkdir -p "$work/out-build" "$work/out-installed"
"$build/bin/Dumpwise" "$dump" "$work/out-build" || fail "the build folder's converter failed"
"$root/usr/bin/dumpwise" "$dump" "$work/out-installed" || fail "the installed converter failed"
if ! cmp "$work/out-build/Dumpwise.s" "$work/out-installed/Dumpwise.s"; then
  fail "the installed converter's output differs from the build folder's"
elif [[ ! -s "$work/out-installed/Dumpwise.s" ]]; then
  fail "the converter wrote nothing"
fi

step "installed program, offscreen for 5 s"
mkdir -p "$work/home"
status=0
HOME=$work/home XDG_CONFIG_HOME='' QT_QPA_PLATFORM=offscreen \
  timeout --kill-after=5 5 "$root/usr/bin/kova4937" >"$work/program.log" 2>&1 || status=$?
if grep -q "error while loading shared libraries" "$work/program.log"; then
  fail "the installed program misses a library: $(cat "$work/program.log")"
fi
# 124: still running when the time was up
[[ $status -eq 124 ]] || fail "the installed program ended early (exit status $status): $(cat "$work/program.log")"

step "desktop entry, AppStream file, manual pages"
desktop=$root/usr/share/applications/kova4937.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || true
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
exec_word=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[[ -x "$root/usr/bin/$exec_word" ]] || fail "the desktop entry starts $exec_word, which is not in /usr/bin"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]] || fail "the desktop entry's icon $icon is not installed"
if ! appstreamcli validate --no-net "$root/usr/share/metainfo/com.quirba.kova4937.metainfo.xml"; then
  fail "appstreamcli validate found faults"
fi
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || true
  [[ -z "$warnings" ]] || fail "$(basename "$page"): $warnings"
done

if ((failed)); then
  echo "package check: FAILED" >&2
  exit 1
fi
echo "package check: passed"
