#!/usr/bin/env bash
# Builds orbelin-data and the data layer's tests (for arm64 also the editor) for another
# processor or system and leaves a wrapper that runs the tool there through an emulator, taking
# the same arguments.
# Usage: cross-build.sh arm64|arm64-editor|windows|windows-editor
#   arm64   build-arm64/, with Debian's g++-aarch64-linux-gnu; runs under qemu-aarch64
#           (build-arm64/run-orbelin-data). The libraries come from Debian's arm64 packages,
#           unpacked into build-arm64/sysroot by an apt of the script's own, so that the
#           machine's own packages and apt state stay as they are (multiarch would upgrade them).
#   arm64-editor
#           build-arm64-editor/: the editor, orbelin-data and the editor's offscreen tests,
#           built as the editor preset builds them (Release, hardened; what the arm64 package
#           holds), against the same sysroot, with the machine's own moc, uic and rcc;
#           build-arm64-editor/run-orbelin starts the editor under qemu-aarch64.
#   windows build-windows/, with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix); runs under
#           wine64 (build-windows/run-orbelin-data, its wine prefix in build-windows/wine). Debian
#           has no Windows builds of the libraries: simdjson and ICU come from Debian's source
#           packages, fetched by the same kind of private apt, GoogleTest from /usr/src/googletest,
#           all built as static libraries by scripts/windows-deps.
#   windows-editor
#           build-windows-editor/: the editor, orbelin-data and the editor's offscreen tests
#           for Windows, against Qt built from Debian's qtbase source (once per version and
#           recipe, kept in ${XDG_CACHE_HOME:-~/.cache}/orbelin/); build-windows-editor/dist
#           holds what a Windows user runs, build-windows-editor/run-orbelin starts the editor
#           under wine64 (scripts/windows-editor.sh).
# Then: ctest --test-dir build-ARCH runs the tests under the emulator (in build-arm64-editor/,
# those that scripts/run-tests.sh names).
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

case "${1:-}" in
  arm64|arm64-editor) triplet=aarch64-linux-gnu; emulator=qemu-aarch64; loader=lib/ld-linux-aarch64.so.1; tools=(g++-aarch64-linux-gnu qemu-user) ;;
  windows) tools=(g++-mingw-w64-x86-64-posix wine64 googletest icu-devtools dpkg-dev) ;;
  windows-editor) tools=(g++-mingw-w64-x86-64-posix wine64 googletest ninja-build icu-devtools dpkg-dev imagemagick
    nsis zip unzip file) ;;
  *) echo "Usage: cross-build.sh arm64|arm64-editor|windows|windows-editor" >&2; exit 2 ;;
esac
arch=${1%-editor}
build=$project/build-$arch
sysroot=$build/sysroot

# The compiler and the emulator: packages of the machine's own architecture.
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y \
    --no-install-recommends "${missing[@]}"
fi

if [ "$1" = windows ]; then
  exec bash "$project/scripts/windows-deps/build-windows.sh" "$build"
fi
if [ "$1" = windows-editor ]; then
  exec bash "$project/scripts/windows-editor.sh" "$project/build-windows-editor"
fi

# The libraries, from Debian's arm64 packages, once.
bash "$project/scripts/arm64-sysroot.sh" "$build"

# The emulator starts the sysroot's dynamic loader, which loads the program: with -L instead,
# qemu would look up every absolute path in the sysroot first, "/" included, so that a program
# that walks a path from the root folder down would find the sysroot's folders, not the
# machine's. Qt finds its plugins through QT_PLUGIN_PATH, set by qemu in the program's
# environment, as the path built into the arm64 Qt is not on this machine; its translations and
# the fonts, the same on every processor, are the machine's own.
cat >"$build/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${triplet%%-*})
set(CMAKE_SYSROOT "$sysroot")
set(CMAKE_CXX_COMPILER $triplet-g++)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR "$(command -v "$emulator");-E;QT_PLUGIN_PATH=$sysroot/usr/lib/$triplet/qt6/plugins;$sysroot/$loader;--library-path;$sysroot/lib/$triplet:$sysroot/usr/lib/$triplet")
# Qt's tools (moc, uic, rcc) are the machine's own, found through its Qt6HostInfo.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/$(g++ -print-multiarch)/cmake)
EOF

if [ "$1" = arm64-editor ]; then
  exec bash "$project/scripts/arm64-editor.sh" "$build/toolchain.cmake" "$project/build-arm64-editor"
fi

# The portable preset's targets (the data layer, orbelin-data and their tests; no Qt), without
# the sanitizers, whose runtimes would have to come from the sysroot and run under the emulator.
cmake -S "$project" -B "$build" --toolchain "$build/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DORBELIN_PORTABLE=ON -DORBELIN_TESTS=ON -DORBELIN_SANITIZE=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
  >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "Built for $arch in $build; run the tool with $build/run-orbelin-data"
