#!/usr/bin/env bash
# Builds the program and starts it from the program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# A new build folder is made for Ninja; one made earlier keeps its generator.
gen=()
[[ -f build/CMakeCache.txt ]] || gen=(-G Ninja)
cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/KOVA4937 "$@"
