#!/usr/bin/env bash
# The Windows half of cross-build.sh, once its compiler and wine are installed: the libraries
# from Debian's source packages, then the portable targets, and the wrapper that runs the tool
# through wine. Usage: build-windows.sh BUILD_FOLDER
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$1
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

# simdjson and ICU: the source packages of the machine's Debian release, through an apt with a
# deb-src line, lists and cache of its own (the machine's sources and state stay as they are).
source_packages=(simdjson icu)
if [ ! -f "$sources/.complete" ] || [ "$(cat "$sources/.complete")" != "${source_packages[*]}" ]; then
  rm -rf "$sources"
  apt_dir=$sources/apt
  mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/etc"
  touch "$apt_dir/state/status"
  # shellcheck source=/dev/null
  . /etc/os-release
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $VERSION_CODENAME main" \
    >"$apt_dir/etc/sources.list"
  apt_options=(
    -o "Dir::State=$apt_dir/state" -o "Dir::State::status=$apt_dir/state/status"
    -o "Dir::Cache=$apt_dir/cache" -o "Dir::Etc::SourceList=$apt_dir/etc/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/etc/none" -o "APT::Sandbox::User=root"
  )
  apt-get "${apt_options[@]}" update -q
  (cd "$sources" && apt-get "${apt_options[@]}" source --download-only "${source_packages[@]}")
  for package in "${source_packages[@]}"; do
    mkdir -p "$sources/$package"
    tar -xzf "$sources/${package}"_*.orig.tar.gz -C "$sources/$package" --strip-components=1
  done
  echo "${source_packages[*]}" >"$sources/.complete"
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

# The portable preset's targets (the data layer, orbelin-data and their tests; no Qt), without
# the sanitizers, which MinGW lacks.
cmake -S "$project" -B "$build" --toolchain "$build/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DORBELIN_PORTABLE=ON -DORBELIN_TESTS=ON -DORBELIN_SANITIZE=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
  -DCMAKE_PREFIX_PATH="$deps" -DICU_ROOT="$deps" -DCMAKE_CXX_FLAGS="-DU_STATIC_IMPLEMENTATION" >/dev/null
nice -n 19 cmake --build "$build" -j "$(nproc)"
echo "Built for windows in $build; run the tool with $build/run-orbelin-data"
