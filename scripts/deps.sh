#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Xvfb and libXtst run the desktop tests (real X server, real input).
# The Japanese font lets the default (Japanese) texts show; the window tests
# measure captions in both fonts. dpkg-buildflags (dpkg-dev) gives the build
# Debian's hardening flags (cmake/DebianFlags.cmake). The package check
# (scripts/package-check.sh) builds the Debian package (dpkg-dev, file),
# checks it with lintian and hardening-check (devscripts), validates the
# desktop entry and the AppStream file and renders the manual pages. Ninja
# and lld make the build quicker (scripts/test.sh, cmake/BuildCost.cmake).
# Noto Sans Mono and Liberation, the fonts desktops bring, are the fonts of
# the window tests' other runs (tests/fonts/, checked with fontconfig's fc-match).
set -euo pipefail
pkgs=(cmake make ninja-build lld g++ pkg-config
      qt6-base-dev qt6-serialport-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      lrzsz dmtx-utils libdmtx-dev
      clang libclang-rt-dev
      xvfb libxtst-dev
      fonts-dejavu-core fonts-ipafont-gothic fonts-noto-mono fonts-liberation2 fontconfig
      dpkg-dev file desktop-file-utils appstream groff-base lintian devscripts)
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
