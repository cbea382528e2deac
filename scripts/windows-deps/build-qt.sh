#!/usr/bin/env bash
# Qt for Windows, built with MinGW from Debian's own qtbase source (the version of the machine's
# qt6-base-dev, whose moc, rcc and uic the build uses), with only what the editor needs: Core,
# Gui, Widgets and Test, the windows platform plugin, the Fusion and Windows styles,
# accessibility, the file system watcher, PNG, and the bundled HarfBuzz, FreeType, zlib and
# PCRE2. Built once per source version and recipe (this file): kept under the user's cache
# folder, where the next build finds it. Prints the installed Qt's folder last.
# Usage: build-qt.sh
set -euo pipefail
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
recipe=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/orbelin
prefix=$cache/qt6-base-$version-windows-$recipe
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/qt6-base-$version-windows-$recipe.build
rm -rf "$work" "$prefix"
mkdir -p "$work"
bash "$(dirname "${BASH_SOURCE[0]}")/debian-source.sh" "$work" "qt6-base=$version" >&2

# The MinGW runtime as DLLs (shipped beside the program), not linked in: Qt's libraries and the
# editor then share one C++ runtime.
cat >"$work/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN

# Debian's tarball lacks src/3rdparty/wintab (not free): no tablet events. OpenGL stays (loaded
# at run time): the windows platform plugin of Qt 6.4 does not build without it, nor without
# Direct2D, whose absence leaves out the DirectWrite font database that the plugin calls.
features=(
  -DFEATURE_tabletevent=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_sql_sqlite=OFF
  -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF -DFEATURE_harfbuzz=ON
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_png=ON -DFEATURE_system_png=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_style_fusion=ON -DFEATURE_style_windows=ON -DFEATURE_style_windowsvista=ON
  -DFEATURE_accessibility=ON -DFEATURE_filesystemwatcher=ON -DFEATURE_testlib=ON
)
cmake -S "$work/qt6-base" -B "$work/build" -G Ninja --toolchain "$work/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(gcc -print-multiarch)/cmake" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DQT_GENERATE_SBOM=OFF "${features[@]}" >"$work/configure.log" 2>&1 \
  || { tail -40 "$work/configure.log" >&2; exit 1; }
nice -n 19 cmake --build "$work/build" -j "$(nproc)" >"$work/build.log" 2>&1 \
  || { tail -40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
x86_64-w64-mingw32-strip --strip-unneeded "$prefix"/bin/*.dll "$prefix"/plugins/*/*.dll
rm -rf "$work"
echo "$version $recipe" >"$prefix/.complete"
echo "$prefix"
