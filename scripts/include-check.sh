#!/usr/bin/env bash
# Fails when a source or test file includes a header by a path that climbs out
# of its own folder ("../terminal/RxView.h") or starts at the root. The
# compiler looks for a quoted include beside the including file first, so such
# a path reaches any folder's headers past the include roots that keep each
# folder to the folders it may use (cmake/FolderLibrary.cmake), and code used
# only from those headers even links. Headers are named from an include root
# ("terminal/RxView.h") or from the including file's own folder ("Foo.h",
# "private/Foo.h").
#   scripts/include-check.sh   (from anywhere; checks the whole tree)
set -euo pipefail
cd "$(dirname "$0")/.."
patterns=('*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.hxx' '*.inc' '*.ipp' '*.tpp')
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not yet added; build folders are ignored.
  mapfile -t files < <(git ls-files -co --exclude-standard -- "${patterns[@]}")
else
  names=()
  for p in "${patterns[@]}"; do names+=(-o -name "$p"); done
  mapfile -t files < <(find . -path './build*' -prune -o -type f \( "${names[@]:1}" \) -print | sed 's|^\./||' | sort)
fi
# #include, #include_next and the __has_include of an #if or #elif, with
# "..." or <...>, whose path starts with "/" or has a ".." part.
directive='^[[:space:]]*#[[:space:]]*(include(_next)?|(el)?if.*__has_include(_next)?[[:space:]]*\()[[:space:]]*'
path='[<"](/|([^">]*/)?\.\.[/">])'
found=0
if ((${#files[@]} > 0)); then
  while IFS= read -r hit; do
    echo "$hit" >&2
    found=1
  done < <(grep -nHE "${directive}${path}" -- "${files[@]}" | sed -E 's/^([^:]*):([0-9]+):[[:space:]]*/\1:\2: /' || true)
fi
if ((found)); then
  echo "include-check: the includes above climb out of their folder or start at the root;" >&2
  echo "include-check: name the header from its folder's include root, as in \"terminal/RxView.h\"." >&2
  exit 1
fi
echo "include-check: ${#files[@]} files, no include climbs out of its folder"
