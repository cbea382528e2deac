#!/usr/bin/env bash
# Installs the Debian packages Orbelin needs to build, run and test, when any is missing.
# Usage: install-deps.sh [run|package|test|bench]
#   run      build and run the editor (the default)
#   package  also build the Debian package and check it (scripts/build-package.sh)
#   test     also build and run the tests, which include the package's checks and the
#            editor's tests under each common desktop font
#   bench    also run the benchmark
set -euo pipefail

packages=(
  build-essential cmake pkg-config librsvg2-bin libsimdjson-dev
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libicu-dev libfontconfig-dev libfreetype-dev
  fonts-urw-base35 fonts-noto-color-emoji
)
package_tools=(dpkg-dev fakeroot file lintian desktop-file-utils appstream)
case "${1:-run}" in
  package) packages+=("${package_tools[@]}") ;;
  test) packages+=("${package_tools[@]}" python3 libgtest-dev libgmock-dev libx11-dev xvfb xauth x11-utils x11-apps xdotool imagemagick
    fonts-dejavu-core dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi
    fontconfig fonts-noto-core fonts-liberation2 fonts-cantarell
    g++-aarch64-linux-gnu qemu-user g++-mingw-w64-x86-64-posix wine64 icu-devtools ninja-build
    nsis zip unzip) ;; # the last nine: the arm64 and Windows cross-builds (scripts/cross-build.sh), Windows' zip and installer
  bench) packages+=(time python3 linux-perf xvfb libxcb-damage0-dev) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
