#!/usr/bin/env bash
# Builds everything and runs the whole test suite; builds the Debian package and
# checks it and the installed tree (scripts/package-check.sh); then builds
# everything again with clang under AddressSanitizer and UBSan, together with
# the libFuzzer targets of tests/fuzz, runs the whole suite there (window tests
# included, and each fuzz target over its seeds), and runs every fuzz target
# for a while (KOVA_FUZZ_SECONDS, 15 s by default; 0 skips it). Both builds
# fail on a compiler warning in the code that ships (KOVA_WARNINGS_AS_ERRORS):
# gcc's in the first, clang's in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
status=0
# A new build folder is made for Ninja (less work per step than make); one
# made earlier keeps the generator it was made with.
generator() {
  if [[ -f "$1/CMakeCache.txt" ]]; then
    gen=()
  else
    gen=(-G Ninja)
  fi
}
# The CPU time (user + sys, in seconds) this script and the programs it ran
# have used so far, from bash's own accounting of itself and its children.
# `times` runs in this shell (a pipe or $(...) would run it in a subshell,
# which counts only itself); cpu_now holds the result.
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu_now=0
cpu_used() {
  times >"$times_file"
  cpu_now=$(awk '{ for (i = 1; i <= NF; i++) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } }
                 END { printf "%.0f", s }' "$times_file")
}
# After each step: the seconds since the start and the CPU time the step
# used, so the CI log shows where time goes.
cpu_last=0
phase() {
  cpu_used
  echo "== $1: ${SECONDS}s since the start, $((cpu_now - cpu_last)) CPU-s (user+sys)"
  cpu_last=$cpu_now
}

# An include by a path out of its own folder ("../terminal/RxView.h") gets past
# the include roots that keep each folder to the folders below it.
bash scripts/include-check.sh || status=1

# The package check below runs cpack right after this build: its install step
# need not walk every target again to see that all is built. Line tables
# (-g1) are all the debug information a failing test's trace needs; the
# package's libraries are stripped in any case. The package check builds what
# ships once more in another folder, with this build's flags (mostly from
# ccache), and compares the two packages.
generator build
cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
      -DKOVA_WARNINGS_AS_ERRORS=ON "${launcher[@]}" >/dev/null
cmake --build build -j"$jobs"
phase "build"
(cd build && ctest --output-on-failure -j"$jobs") || status=1
phase "test suite"
bash scripts/package-check.sh build || status=1
phase "package check"

# -O1 keeps the sanitizer build and its run quick; Debug keeps assertions on.
# Everything but the benchmarks.
generator build-asan
cmake -S . -B build-asan "${gen[@]}" -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DKOVA_COMPONENTS="dumpwise;pixfold;portlume;app" \
      -DKOVA_SANITIZE=ON -DKOVA_FUZZ=ON -DKOVA_WARNINGS_AS_ERRORS=ON "${launcher[@]}" >/dev/null
cmake --build build-asan -j"$jobs"
phase "sanitizer build"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j"$jobs") || status=1
phase "test suite under the sanitizers"

seconds=${KOVA_FUZZ_SECONDS:-15}
if ((seconds > 0)); then
  bash scripts/fuzz.sh build-asan "$seconds" || status=1
  phase "fuzz runs"
fi
cpu_used
echo "== CPU time in all: ${cpu_now} CPU-s user+sys ($((cpu_now / 60)) min $((cpu_now % 60)) s), ${SECONDS}s wall"
exit $status
