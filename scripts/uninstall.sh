#!/usr/bin/env bash
# Removes what `cmake --install` of a build folder installed: the files that
# its install_manifest.txt names, then the folders that the install made
# (install_folders.txt, written by cmake/InstallFolders.cmake), deepest first,
# each only once it is empty. The prefix and the folders that were there
# before the install stay. DESTDIR is honoured, and must be the install's.
#
# Nothing is removed when the two lists do not describe one install into
# this DESTDIR and prefix: cpack's own install rewrites the manifest with the
# package's paths, an install elsewhere rewrites both, and a failed install
# leaves the list of folders newer than the manifest. Installing again puts
# them right.
# Usage: scripts/uninstall.sh BUILD-FOLDER
set -euo pipefail
build=${1:?usage: scripts/uninstall.sh BUILD-FOLDER}
manifest=$build/install_manifest.txt
record=$build/install_folders.txt
for f in "$manifest" "$record"; do
  if [[ ! -f "$f" ]]; then
    echo "uninstall: $f is missing: nothing was installed from $build" >&2
    exit 1
  fi
done
destdir=${DESTDIR:-}
installed_destdir=$(sed -n 's/^destdir=//p' "$record")
prefix=$(sed -n 's/^prefix=//p' "$record")
if [[ "$destdir" != "$installed_destdir" ]]; then
  echo "uninstall: the last install from $build was into DESTDIR=$installed_destdir, not DESTDIR=$destdir;" \
       "nothing removed" >&2
  exit 1
fi
outside=$(sed 's|//*|/|g' "$manifest" | awk -v p="$prefix/" 'NF && index($0, p) != 1 { print; exit }')
if [[ -n "$outside" ]]; then
  echo "uninstall: $manifest names $outside, outside $prefix, the prefix of the last install from $build;" \
       "nothing removed" >&2
  exit 1
fi

# (CMake ends the manifest's last line with no newline)
while IFS= read -r f || [[ -n "$f" ]]; do
  [[ -z "$f" ]] || rm -f -- "$destdir$f"
done <"$manifest"
# deepest first, so that a folder's own folders are gone before it
sed -n 's/^folder=//p' "$record" | awk -F/ '{ print NF "\t" $0 }' | sort -rn | cut -f2- |
  while IFS= read -r d; do
    if [[ -d "$destdir$d" ]]; then
      rmdir --ignore-fail-on-non-empty -- "$destdir$d"
      if [[ -d "$destdir$d" ]]; then
        echo "uninstall: $destdir$d is kept: it holds files the install did not put there"
      fi
    fi
  done
