#!/usr/bin/env bash
# Runs every fuzz target of a build made with -DKOVA_FUZZ=ON for a while each,
# several at a time, each from a copy of its seed corpus (tests/fuzz/corpus).
# Fails when any target reports a finding (crash, sanitizer report, failed
# property, time-out, out of memory); its log and the input that shows it stay
# in <build>/fuzz-runs/<target>/.
#   scripts/fuzz.sh [build folder] [seconds per target]   (KOVA_FUZZ_JOBS at a time, default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-asan}")
seconds=${2:-30}
runs="$build/fuzz-runs"
rm -rf "$runs"
mkdir -p "$runs"
mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sort)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets in $build/fuzz" >&2
  exit 1
fi

run_one() {
  local name=$1 dir="$runs/$1" seeds="tests/fuzz/corpus/${1#fuzz_}"
  mkdir -p "$dir/corpus"
  [[ -d $seeds ]] && cp "$seeds"/* "$dir/corpus/" 2>/dev/null || true
  set +e
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" >"$dir/log" 2>&1
  echo $? >"$dir/rc"
}
export -f run_one
export build runs seconds

printf '%s\n' "${targets[@]}" | xargs -P "${KOVA_FUZZ_JOBS:-$(nproc)}" -I{} bash -c 'run_one {}'

status=0
printf '%-22s %12s  %s\n' target executions result
for name in "${targets[@]}"; do
  rc=$(cat "$runs/$name/rc")
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$runs/$name/log" | grep -o '[0-9]*$' | tail -1)
  if [[ $rc == 0 ]]; then
    printf '%-22s %12s  ok\n' "$name" "${execs:-?}"
  else
    printf '%-22s %12s  FINDING (exit %s)\n' "$name" "${execs:-?}" "$rc"
    status=1
  fi
done
for name in "${targets[@]}"; do
  if [[ $(cat "$runs/$name/rc") != 0 ]]; then
    echo "---- $name: $runs/$name/log (last lines)"
    tail -n 40 "$runs/$name/log"
    ls "$runs/$name"/crash-* "$runs/$name"/timeout-* "$runs/$name"/oom-* "$runs/$name"/leak-* 2>/dev/null || true
  fi
done
exit $status
