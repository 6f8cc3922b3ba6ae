#!/usr/bin/env bash
# Checks that each fontconfig file of the font runs gives the fonts it is
# meant to: the monospace, sans and serif families and the terminal's view
# font ("Terminal"), and IPA Gothic for Japanese text.
set -u
dir=$1
status=0
expect() { # file, pattern, family
  local got
  got=$(FONTCONFIG_FILE="$dir/$1" fc-match -f '%{family[0]}' "$2")
  if [[ $got != "$3" ]]; then
    echo "$1: \"$2\" gives \"$got\", not \"$3\" (fonts missing? scripts/deps.sh installs them)"
    status=1
  fi
}
for f in liberation dejavu; do
  case $f in
    liberation) mono="Liberation Mono" sans="Liberation Sans" serif="Liberation Serif" ;;
    dejavu) mono="DejaVu Sans Mono" sans="DejaVu Sans" serif="DejaVu Serif" ;;
  esac
  expect "$f.conf" monospace "$mono"
  expect "$f.conf" Terminal "$mono"
  expect "$f.conf" sans-serif "$sans"
  expect "$f.conf" serif "$serif"
  if ! FONTCONFIG_FILE="$dir/$f.conf" fc-list -f '%{family}\n' :lang=ja | grep -q IPAGothic; then
    echo "$f.conf: no IPA Gothic for Japanese text"
    status=1
  fi
done
# The plain runs: with the desktop's monospace font installed it is the
# machine's monospace family.
got=$(fc-match -f '%{family[0]}' monospace)
if [[ $got != "Noto Sans Mono" ]]; then
  echo "monospace is \"$got\", not \"Noto Sans Mono\" (fonts-noto-mono missing? scripts/deps.sh installs it)"
  status=1
fi
((status == 0)) && echo "the font runs have their fonts"
exit $status
