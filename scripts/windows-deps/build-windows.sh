#!/usr/bin/env bash
# The Windows half of cross-build.sh, once its compiler and wine are installed: the libraries
# from Debian's source packages, then the portable targets, and the wrapper that runs the tool
# through wine. With --libraries-only, only the libraries (in BUILD_FOLDER/deps), for the
# editor's build (scripts/windows-editor.sh), which links the same.
# Usage: build-windows.sh BUILD_FOLDER [--libraries-only]
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$1
libraries_only=${2:-}
mkdir -p "$build"
build=$(cd "$build" && pwd)
sources=$build/sources
deps=$build/deps

# Wine: its own prefix in the build folder, made at the first start, and none of its messages
# on the program's standard error.
cat >"$build/wine.sh" <<WINE
#!/bin/sh
export WINEPREFIX='$build/wine' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
exec /usr/lib/wine/wine64 "\$@"
WINE
chmod +x "$build/wine.sh"
if [ ! -f "$build/wine/system.reg" ]; then
  WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' /usr/lib/wine/wine64 wineboot -i \
    >/dev/null 2>&1 || true
fi
# Until the prefix is written out and its server gone, a program started in it may fail at once.
WINEPREFIX=$build/wine /usr/lib/wine/wineserver -w || true

cat >"$build/toolchain.cmake" <<EOF2
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "$deps")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static C, C++ and thread runtimes: the programs run without MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR "$build/wine.sh")
EOF2

# simdjson and ICU: the source packages of the machine's Debian release.
source_packages=(simdjson icu)
sources_made="dpkg-source ${source_packages[*]}" # unpacked with Debian's patches
if [ ! -f "$sources/.complete" ] || [ "$(cat "$sources/.complete")" != "$sources_made" ]; then
  rm -rf "$sources"
  bash "$project/scripts/windows-deps/debian-source.sh" "$sources" "${source_packages[@]}"
  echo "$sources_made" >"$sources/.complete"
fi

# Built again when their build changes.
deps_recipe=$(sha256sum "$project/scripts/windows-deps/CMakeLists.txt" | cut -d' ' -f1)
if [ ! -f "$deps/.complete" ] || [ "$(cat "$deps/.complete")" != "$deps_recipe" ]; then
  rm -rf "$deps" "$build/deps-build"
  cmake -S "$project/scripts/windows-deps" -B "$build/deps-build" --toolchain "$build/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DSIMDJSON_SOURCE="$sources/simdjson" \
    -DICU_SOURCE="$sources/icu/source" -DGTEST_SOURCE=/usr/src/googletest >/dev/null
  nice -n 19 cmake --build "$build/deps-build" -j "$(nproc)"
  cmake --install "$build/deps-build" >/dev/null
  echo "$deps_recipe" >"$deps/.complete"
fi
[ "$libraries_only" != --libraries-only ] || exit 0

# The portable preset's targets (the data layer, orbelin-data and their tests; no Qt), without
# the sanitizers, which MinGW lacks.
cmake -S "$project" -B "$build" --toolchain "$build/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DORBELIN_PORTABLE=ON -DORBELIN_TESTS=ON -DORBELIN_SANITIZE=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
  -DCMAKE_PREFIX_PATH="$deps" -DICU_ROOT="$deps" -DCMAKE_CXX_FLAGS="-DU_STATIC_IMPLEMENTATION" >/dev/null
nice -n 19 cmake --build "$build" -j "$(nproc)"
echo "Built for windows in $build; run the tool with $build/run-orbelin-data"
