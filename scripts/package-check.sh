#!/usr/bin/env bash
# Builds the Debian package of a finished build and checks it and the
# installed tree:
#   - cpack -G DEB in the build folder, with SOURCE_DATE_EPOCH the date of the
#     package's newest change log entry; the package's dependencies name the
#     Qt runtime libraries and the Japanese font; its program runs from its
#     own folder (RUNPATH $ORIGIN, no library missing);
#   - lintian finds no error and no warning; hardening-check passes on every
#     ELF file of the package; the change log's newest entry is the
#     package's version; every folder of the package is rwxr-xr-x, the
#     programs and launchers rwxr-xr-x, every other file rw-r--r--;
#   - a second build of only what ships, in another folder beside the first,
#     from a copy of the checkout as a clone made under umask 077 has it
#     (files rw-------, programs and folders rwx------), built, packaged and
#     installed under umask 077 (BUILD_TESTING=OFF, with GoogleTest, Google
#     Benchmark and Qt Test hidden from it, the first build's type, flags,
#     compiler and KOVA_WARNINGS_AS_ERRORS), makes the very same package: neither the build folder's path
#     nor the umask gets into it; it builds no test and prints no compiler
#     warning. Its results mostly come
#     from ccache, filled by the first build: the build sees the copy where
#     the checkout lies (a private mount, where one can be made), and ccache
#     hashes the folder a file is compiled in as the compiler records it
#     (cmake/BuildCost.cmake), so a path that gets into a file still shows as
#     a difference;
#   - cmake --install --strip of the second build, under umask 077 into a
#     prefix where some folders and a file exist already, leaves no debug
#     information, gives what it installs the package's modes, changes
#     nothing that was there, and the files its install_manifest.txt names
#     are all it installed; then, after the same install once more, the
#     README's uninstall leaves exactly what was there before;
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
jobs=$(nproc)
((jobs <= 3)) || jobs=3
# The date of the newest change log entry, as dpkg-buildpackage takes it.
SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -n 1)" +%s)
export SOURCE_DATE_EPOCH
failed=0
fail() {
  echo "package check: $*" >&2
  failed=1
}
# Each step says what it is and, once done, the CPU time (user + sys) it took
# with the programs it ran, from bash's own accounting (as scripts/test.sh:
# `times` runs in this shell, not in a $(...) subshell, which counts only
# itself).
cpu_last=0
cpu_step=0
cpu_since_last() {
  local now
  times >"$work/times"
  now=$(awk '{ for (i = 1; i <= NF; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } } END { printf "%.0f", s }' \
        "$work/times")
  cpu_step=$((now - cpu_last))
  cpu_last=$now
}
step_name=""
step() {
  cpu_since_last
  [[ -z "$step_name" ]] || echo "   ($step_name: $cpu_step CPU-s)"
  step_name=$*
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

# The modes of a tree's entries, given as "<mode as ls shows it> <path>"
# lines: folders rwxr-xr-x; the launchers and the programs rwxr-xr-x; every
# other file, the shared libraries too, rw-r--r--.
check_modes() {
  local what=$1 listing=$2 wrong
  [[ -n "$listing" ]] || { fail "$what: nothing to check the modes of"; return; }
  wrong=$(awk '$1 ~ /^d/ { if ($1 != "drwxr-xr-x") print; next }
               { program = $2 ~ /(^|\/)bin\/[^\/]+$/ || $2 ~ /\/kova4937\/(KOVA4937|Dumpwise)$/
                 if ($1 != (program ? "-rwxr-xr-x" : "-rw-r--r--")) print }' <<<"$listing")
  [[ -z "$wrong" ]] || fail "$what: wrong modes: $(tr '\n' ',' <<<"$wrong")"
}
# A package's entries as check_modes takes them.
package_modes() {
  dpkg-deb -c "$1" | awk '{ print $1, $6 }'
}
# What lies under a folder, as check_modes takes it, sorted for comm.
tree_modes() {
  (cd "$1" && find . -mindepth 1 -printf '%M %P\n' | LC_ALL=C sort)
}

# The package of a build folder, made by cpack (run through the command that
# follows the folder, if any); its path in $deb.
make_package() {
  local folder=$1 debs
  shift
  rm -f "$folder"/kova4937_*.deb
  if ! "$@" env -C "$folder" cpack -G DEB >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack failed in $folder"
    exit 1
  fi
  debs=("$folder"/kova4937_*.deb)
  deb=${debs[0]}
  [[ -f "$deb" ]] || { fail "cpack made no kova4937_*.deb in $folder"; exit 1; }
  echo "$deb"
}

step "cpack -G DEB"
make_package "$build"
first_deb=$deb
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libqt6serialport6 libqt6network6 libqt6core6 fonts-ipafont-gothic; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "the package does not depend on $p"
done
dpkg-deb -x "$deb" "$work/deb"
check_program_folder "$work/deb/usr/lib/kova4937" "package"
check_modes "package" "$(package_modes "$deb")"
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
changelog_version=$(zcat "$work/deb/usr/share/doc/kova4937/changelog.Debian.gz" | sed -n '1s/^kova4937 (\([^)]*\)).*/\1/p')
version=$(dpkg-deb -f "$deb" Version)
[[ "$changelog_version" == "$version" ]] ||
  fail "package: version $version, but the change log's newest entry is ${changelog_version:-missing}"

step "lintian"
# A tag that has to stay is overridden in packaging/lintian-overrides, with
# the reason above it.
if ! lintian --fail-on error,warning "$deb"; then
  fail "lintian found errors or warnings"
fi

step "hardening-check"
mapfile -t elves < <(find "$work/deb" -type f -exec sh -c 'head -c 4 "$1" | grep -q "^.ELF"' sh {} \; -print | sort)
((${#elves[@]} >= 12)) || fail "package: only ${#elves[@]} ELF files"
# Every check must pass on every file, but for one false alarm that
# hardening-check's manual names: a file in which the compiler found no call
# it could check (the sizes are known only at run time) shows "only
# unprotected functions found". Such files are named; at least one file must
# show checked calls, as the converter does, or the flag is missing. Control
# flow protection is not asked for: Debian 12's dpkg-buildflags does not give
# it, and its C library's start files carry no such mark, so that no program
# linked with them has it (/usr/bin/ls neither).
report=$(hardening-check --verbose --nocfprotection "${elves[@]}" 2>&1 | sed "s|$work/deb||") || true
failures=$(awk '/^[^ \t]/ { file = $0 }
                /^ [^\t].*: no/ && !/\(ignored\)$/ && !/Fortify Source functions: no, only unprotected functions found/ { print file $0 }' <<<"$report")
[[ -z "$failures" ]] || fail "hardening-check: $failures"
unchecked=$(awk '/^[^ \t]/ { file = $0 } /Fortify Source functions: no, only unprotected/ { printf "%s ", file }' <<<"$report")
grep -q 'Fortify Source functions: yes' <<<"$report" || fail "hardening-check: no file has a checked (fortified) call"
echo "hardening-check passed; no call the compiler could check in: ${unchecked:-none}"

step "second build of what ships only, from a copy of the checkout, under umask 077"
# The copy, and the second build folder beside where the first lies, are laid
# out in $work/checkout as the folder that holds the checkout and the first
# build ($base) is. The tracked files and the new ones git does not ignore,
# as the working tree has them: cp gives each its mode less the umask's
# bits, as git's checkout does.
real_source=$(pwd -P)
real_build=$(cd "$build" && pwd -P)
base=$real_source
until [[ "$real_build" == "$base" || "$real_build" == "${base%/}/"* ]]; do
  base=$(dirname "$base")
done
layout=$work/checkout
copy=$layout${real_source#"${base%/}"}
second=$layout$(dirname "${real_build#"${base%/}"}")
second=${second%/}/build-shipped
caller_umask=$(umask)
umask 077
if ! files=$(git ls-files -z --cached --others --exclude-standard | tr '\0' '\n'); then
  fail "the checkout's files: git ls-files failed (the package check needs a git checkout)"
  exit 1
fi
mkdir -p "$copy" "$second"
while IFS= read -r f; do
  if [[ -e "$f" || -L "$f" ]]; then
    printf '%s\0' "$f"
  fi
done <<<"$files" | xargs -0 cp -P --parents -t "$copy" --
[[ $(stat -c %a "$copy/packaging/lintian-overrides") == 600 ]] ||
  fail "the copy of the checkout does not have a clone's modes under umask 077"
# The build sees the copy where the checkout lies, through a private mount
# over $base for each command that reads it: its paths are then those of a
# build beside the first, and ccache gives it the first build's results, the
# library batches too (CMake's batch sources name each source by its full
# path). Where no private mount can be made (no root), the copy is built
# where it lies, and the batches are compiled again.
in_copy() {
  "$@"
}
seen_copy=$copy
seen_second=$second
if [[ "$base" != / && "$work/" != "${base%/}/"* ]] &&
   unshare --mount --propagation private mount --bind "$layout" "$base" 2>/dev/null; then
  in_copy() {
    # shellcheck disable=SC2016 # the inner shell expands them
    unshare --mount --propagation private \
      sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' in-copy "$layout" "$base" "$@"
  }
  seen_copy=$base${copy#"$layout"}
  seen_second=$base${second#"$layout"}
else
  echo "no private mount over $base: the copy is built where it lies, the library batches without ccache"
fi
# The first build's choices, from its cache.
cache_args=()
for name in CMAKE_BUILD_TYPE CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER \
            CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS KOVA_HARDENING \
            KOVA_PACKAGE_MAINTAINER KOVA_PACKAGE_HOMEPAGE KOVA_WARNINGS_AS_ERRORS; do
  entry=$(grep -m1 "^$name:" "$build/CMakeCache.txt" || true)
  [[ -z "$entry" ]] || cache_args+=("-D$entry")
done
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
if [[ -n "$build_type" ]]; then
  for lang in C CXX; do
    entry=$(grep -m1 "^CMAKE_${lang}_FLAGS_${build_type^^}:" "$build/CMakeCache.txt" || true)
    [[ -z "$entry" ]] || cache_args+=("-D$entry")
  done
fi
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
if ! in_copy cmake -S "$seen_copy" -B "$seen_second" -G "$generator" "${cache_args[@]}" -DBUILD_TESTING=OFF \
       -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
       -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON >"$work/second.log" 2>&1 ||
   ! in_copy cmake --build "$seen_second" -j"$jobs" >>"$work/second.log" 2>&1; then
  cat "$work/second.log" >&2
  fail "the build of what ships only failed"
  exit 1
fi
# What ships builds without a compiler warning (ccache gives a cached
# file's warnings again).
if grep -q 'warning:' "$work/second.log"; then
  grep -B1 -A3 'warning:' "$work/second.log" >&2
  fail "the build of what ships printed compiler warnings"
fi
tests=$(in_copy env -C "$seen_second" ctest -N 2>/dev/null | sed -n 's/^Total Tests: //p')
[[ "${tests:-0}" == 0 ]] || fail "the build of what ships only has $tests tests"
# The udev rule beside the program is the one the USB failure page names in a
# build folder.
expected=(KOVA4937 libPixfold.so libPortlume.so Dumpwise Dumpwise.ini Dumpwise.tbl 70-kova-scanner.rules)
for folder in platform app link macro terminal editor wizards startup; do
  expected+=("libkova_$folder.so")
done
mapfile -t -O "${#expected[@]}" expected < <(cd data && ls @*.prm)
built=$(cd "$second/bin" && ls | sort)
[[ "$built" == "$(printf '%s\n' "${expected[@]}" | sort)" ]] ||
  fail "the build of what ships only made: $(tr '\n' ' ' <<<"$built")"
make_package "$second" in_copy
check_modes "package built under umask 077" "$(package_modes "$deb")"
# cpack's install into its staging folder leaves the list of the folders an
# install made alone (here: it writes none).
[[ ! -e "$second/install_folders.txt" ]] ||
  fail "cpack wrote install_folders.txt: an uninstall after it would go by cpack's staging folder"
if ! cmp -s "$first_deb" "$deb"; then
  dpkg-deb -x "$deb" "$work/deb2"
  differing=$( (diff -rq "$work/deb" "$work/deb2" 2>&1 | sed "s|$work/||g"
                diff <(package_modes "$first_deb") <(package_modes "$deb") | grep '^[<>]') || true)
  fail "two builds from different folders and under different umasks made different packages:" \
       "${differing:-(the control files or the headers of the archive differ)}"
fi

step "cmake --install --strip under umask 077, and the README's uninstall"
# Into a prefix where some folders exist already (rwx------, as made under
# this umask), one of them empty, and a file of another program.
strip_root=$work/strip
prefix=/usr/local
mkdir -p "$strip_root$prefix/share/man/man1" "$strip_root$prefix/bin"
echo "another program" >"$strip_root$prefix/bin/another-program"
before=$(tree_modes "$strip_root")
DESTDIR=$strip_root in_copy cmake --install "$seen_second" --prefix "$prefix" --strip >"$work/install-strip.log"
after=$(tree_modes "$strip_root")
changed=$(LC_ALL=C comm -23 <(echo "$before") <(echo "$after"))
[[ -z "$changed" ]] || fail "cmake --install changed what was there before: $(tr '\n' ',' <<<"$changed")"
check_modes "cmake --install under umask 077" "$(LC_ALL=C comm -13 <(echo "$before") <(echo "$after"))"
while IFS= read -r f; do
  if [[ $(file -b "$f") == ELF* ]] && readelf -S "$f" | grep -q '\.debug_\|\.symtab'; then
    fail "installed with --strip, ${f#"$strip_root"} keeps debug information or symbols"
  fi
done < <(find "$strip_root" -type f)
installed=$(cd "$strip_root" && find . -type f -o -type l | sed 's|^\.||' | grep -vxF "$prefix/bin/another-program" | sort)
listed=$(sort "$second/install_manifest.txt")
[[ "$installed" == "$listed" ]] ||
  fail "install_manifest.txt does not name what was installed: $(diff <(echo "$listed") <(echo "$installed") | tr '\n' ' ')"
# The same install once more, as after a cpack: the folders the first one
# made are still named for the uninstall.
DESTDIR=$strip_root in_copy cmake --install "$seen_second" --prefix "$prefix" --strip >>"$work/install-strip.log"
# The README's uninstall, which must be the uninstall script (README text is
# not run here as root: a command that missed DESTDIR would reach this
# machine's own /usr/local), from the copy of the checkout.
uninstall=$(awk '/To uninstall/ { found = 1; next }
                 found && /^    / { sub(/^    /, ""); print; block = 1; next }
                 block { exit }' README.md)
if [[ "$uninstall" != "scripts/uninstall.sh build-release" ]]; then
  fail "README.md: the commands after \"To uninstall\" are not \"scripts/uninstall.sh build-release\": $uninstall"
elif ! (cd "$copy" && DESTDIR=$strip_root scripts/uninstall.sh "$second") >"$work/uninstall.log" 2>&1; then
  fail "the README's uninstall failed: $(cat "$work/uninstall.log")"
fi
left=$(tree_modes "$strip_root")
[[ "$left" == "$before" ]] ||
  fail "the README's uninstall left what was not there before the install, or took what was:" \
       "$(diff <(echo "$before") <(echo "$left") | grep '^[<>]' | tr '\n' ',')"
umask "$caller_umask"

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
upstream_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1) || true
  [[ -z "$warnings" ]] || fail "$(basename "$page"): $warnings"
  th=$(zcat "$page" | grep -m1 '^\.TH ' || true)
  [[ "$th" =~ ^\.TH\ [A-Z0-9]+\ 1\ \"[0-9]{4}-[0-9]{2}-[0-9]{2}\"\ \"KOVA4937\ ${upstream_version//./\\.}\" ]] ||
    fail "$(basename "$page"): its .TH line names no date or not version $upstream_version: $th"
done

cpu_since_last
echo "   ($step_name: $cpu_step CPU-s)"
if ((failed)); then
  echo "package check: FAILED" >&2
  exit 1
fi
echo "package check: passed"
