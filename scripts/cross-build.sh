#!/usr/bin/env bash
# Builds orbelin-data and the data layer's tests for another processor or system and leaves a
# wrapper that runs the tool there through an emulator, taking the same arguments.
# Usage: cross-build.sh arm64|windows
#   arm64   build-arm64/, with Debian's g++-aarch64-linux-gnu; runs under qemu-aarch64
#           (build-arm64/run-orbelin-data). The libraries come from Debian's arm64 packages,
#           unpacked into build-arm64/sysroot by an apt of the script's own, so that the
#           machine's own packages and apt state stay as they are (multiarch would upgrade them).
#   windows build-windows/, with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix); runs under
#           wine64 (build-windows/run-orbelin-data, its wine prefix in build-windows/wine). Debian
#           has no Windows builds of the libraries: simdjson and ICU come from Debian's source
#           packages, fetched by the same kind of private apt, GoogleTest from /usr/src/googletest,
#           all built as static libraries by scripts/windows-deps.
# Then: ctest --test-dir build-ARCH runs the tests under the emulator.
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

case "${1:-}" in
  arm64) triplet=aarch64-linux-gnu; emulator=qemu-aarch64; loader=lib/ld-linux-aarch64.so.1; tools=(g++-aarch64-linux-gnu qemu-user) ;;
  windows) tools=(g++-mingw-w64-x86-64-posix wine64 googletest) ;;
  *) echo "Usage: cross-build.sh arm64|windows" >&2; exit 2 ;;
esac
arch=$1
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

if [ "$arch" = windows ]; then
  exec bash "$project/scripts/windows-deps/build-windows.sh" "$build"
fi

# The libraries that the cross compiler's own packages lack, and the C and C++ runtimes for the
# emulator to run the programs with. The C and C++ headers stay the cross compiler's: a second
# copy in the sysroot would come first on the include path, through the libraries' own
# (/usr/include), and mix with them. The names are Debian 12's; apt-get download takes no
# dependencies, so every package is named.
sysroot_packages=(
  libc6 libgcc-s1 libstdc++6 libicu72 libicu-dev libsimdjson14 libsimdjson-dev libgtest-dev
)
if [ ! -f "$sysroot/.complete" ] || [ "$(cat "$sysroot/.complete")" != "${sysroot_packages[*]}" ]; then
  apt_dir=$build/apt
  rm -rf "$sysroot" "$apt_dir/debs"
  mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/debs" "$sysroot"
  touch "$apt_dir/state/status"
  # The machine's sources, read only; lists, cache and the installed-package record of its own.
  apt_options=(
    -o "APT::Architecture=$arch" -o "APT::Architectures=$arch"
    -o "Dir::State=$apt_dir/state" -o "Dir::State::status=$apt_dir/state/status"
    -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root"
  )
  apt-get "${apt_options[@]}" update -q
  (cd "$apt_dir/debs" && apt-get "${apt_options[@]}" download "${sysroot_packages[@]/%/:$arch}")
  for deb in "$apt_dir/debs"/*.deb; do
    dpkg-deb -x "$deb" "$sysroot"
  done
  # Absolute links (libm.so -> /lib/...) would point into the machine's own system.
  find "$sysroot" -type l -lname '/*' | while read -r link; do
    ln -sfn "$sysroot$(readlink "$link")" "$link"
  done
  echo "${sysroot_packages[*]}" >"$sysroot/.complete"
fi

# The emulator starts the sysroot's dynamic loader, which loads the program: with -L instead,
# qemu would look up every absolute path in the sysroot first, "/" included, so that a program
# that walks a path from the root folder down would find the sysroot's folders, not the
# machine's.
cat >"$build/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${triplet%%-*})
set(CMAKE_SYSROOT "$sysroot")
set(CMAKE_CXX_COMPILER $triplet-g++)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR "$(command -v "$emulator");$sysroot/$loader;--library-path;$sysroot/lib/$triplet:$sysroot/usr/lib/$triplet")
EOF

# The portable preset's targets (the data layer, orbelin-data and their tests; no Qt), without
# the sanitizers, whose runtimes would have to come from the sysroot and run under the emulator.
cmake -S "$project" -B "$build" --toolchain "$build/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DORBELIN_PORTABLE=ON -DORBELIN_TESTS=ON -DORBELIN_SANITIZE=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
  >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "Built for $arch in $build; run the tool with $build/run-orbelin-data"
