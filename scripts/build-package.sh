#!/usr/bin/env bash
# Installs what is missing, builds Orbelin in Release and makes the Debian package with CPack,
# then checks it: its fields and contents with dpkg-deb, and lintian, which must report no
# error. Prints the package's path last.
# Usage: build-package.sh [arm64|windows]
#   (none)  for this machine: the "editor" preset, in build/
#   arm64   for arm64: the editor's cross-build (scripts/cross-build.sh arm64-editor), in
#           build-arm64-editor/, stripped by the cross binutils, its Depends from the arm64
#           sysroot's symbols and shlibs files
#   windows not a Debian package: the zip and the installer for Windows, from the editor's
#           Windows build (scripts/windows-package.sh)
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
arch=${1:-$(dpkg --print-architecture)}
if [ "$arch" = windows ]; then
    exec bash "$project/scripts/windows-package.sh"
fi

bash "$project/scripts/install-deps.sh" package
cd "$project"
if [ "$arch" = "$(dpkg --print-architecture)" ]; then
    build=build
    cmake --preset editor >/dev/null
    cmake --build --preset editor -j "$(nproc)"
elif [ "$arch" = arm64 ]; then
    build=build-arm64-editor
    bash "$project/scripts/cross-build.sh" arm64-editor
else
    echo "Usage: build-package.sh [arm64|windows]" >&2
    exit 2
fi
rm -f "$build"/orbelin_*.deb
# dpkg-shlibdeps reads the programs with the objdump of the package's architecture.
(cd "$build" && DEB_HOST_ARCH=$arch cpack -G DEB >/dev/null)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
id=$(sed -n 's/^Icon=//p' "$build"/data/*.desktop)
deb="$build/orbelin_${version}_$arch.deb"
[ -f "$deb" ] || { echo "FAIL: no $deb" >&2; exit 1; }

fail() {
    echo "FAIL: $deb: $*" >&2
    exit 1
}

info=$(dpkg-deb --info "$deb")
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = orbelin ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
# From the programs (dpkg-shlibdeps) and the fonts and translations that the editor loads.
for dependency in libqt6widgets6 libqt6gui6 libqt6core6 libicu72 libsimdjson14 libstdc++6 libc6 \
    fonts-urw-base35 fonts-noto-color-emoji qt6-translations-l10n; do
    field Depends | tr ',' '\n' | grep -q "^ *$dependency\( \|$\)" || fail "does not depend on $dependency"
done

contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
expected=(
    ./usr/bin/orbelin
    ./usr/bin/orbelin-data
    "./usr/share/applications/$id.desktop"
    "./usr/share/metainfo/$id.metainfo.xml"
    "./usr/share/icons/hicolor/scalable/apps/$id.svg"
    "./usr/share/icons/hicolor/48x48/apps/$id.png"
    ./usr/share/man/man1/orbelin.1.gz
    ./usr/share/man/man1/orbelin-data.1.gz
    ./usr/share/doc/orbelin/copyright
    ./usr/share/doc/orbelin/changelog.gz
)
for file in "${expected[@]}"; do
    grep -qx -- "$file" <<<"$contents" || fail "does not hold $file"
done
# Nothing from the build or the tests slips in.
unexpected=$(grep -v -e '/$' -e '^./usr/bin/orbelin\(-data\)\?$' -e '^./usr/share/' <<<"$contents" || true)
[ -z "$unexpected" ] || fail "holds more than it should: $unexpected"

# lintian ends with 1 on any error; its warnings are shown.
status=0
lintian_output=$(lintian --fail-on error "$deb" 2>&1) || status=$?
lintian_output=$(grep -v '^running with root privileges' <<<"$lintian_output" || true)
[ "$status" -eq 0 ] || fail "lintian reports errors: $lintian_output"
[ -z "$lintian_output" ] || echo "$lintian_output"

echo "$info" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Installed-Size\): /\1: /p'
echo "$project/$deb"
