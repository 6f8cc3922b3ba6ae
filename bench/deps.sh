#!/usr/bin/env bash
# Installs what the benchmarks' references need beyond the build's own
# packages (scripts/deps.sh): OpenCV's core and image processing for
# pixfold_bench, valgrind for repeatable instruction counts on a busy machine.
# lrzsz (sx, the XModem reference of link_bench) comes with scripts/deps.sh.
set -euo pipefail
pkgs=(libopencv-imgproc-dev valgrind)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
