#!/usr/bin/env bash
# Builds the editor, orbelin-data and the editor's offscreen tests for Windows (called by
# cross-build.sh windows-editor, once MinGW and wine are installed): the libraries as the data
# layer's Windows build makes them (in build-windows/deps), Qt from Debian's source
# (windows-deps/build-qt.sh, kept in the user's cache folder), then the editor in BUILD, with
# BUILD/dist (what a Windows user runs: the programs, the Qt and MinGW libraries, Qt's plugins
# and Dutch translation) and BUILD/run-orbelin, which starts the editor under wine64 in a wine
# prefix of its own (BUILD/wine). The tests run there through the same wine.
# Usage: windows-editor.sh BUILD
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
mkdir -p "$build"
build=$(cd "$build" && pwd)

bash "$project/scripts/windows-deps/build-windows.sh" "$project/build-windows" --libraries-only
deps=$project/build-windows/deps
qt=$(bash "$project/scripts/windows-deps/build-qt.sh" | tail -n1)
mingw_runtime=(libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
runtime_dirs=()
for dll in "${mingw_runtime[@]}"; do
  runtime_dirs+=("$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")")")")
done
# Windows names of the machine's folders: wine's drive Z: is the root folder.
windows_path() { printf 'Z:%s' "$1"; }
wine_path="$(windows_path "$qt/bin")"
for dir in $(printf '%s\n' "${runtime_dirs[@]}" | sort -u); do
  wine_path+=";$(windows_path "$dir")"
done

# Under wine only: Qt's GDI font engine crashes at its first paint on Debian's Noto Color Emoji,
# which wine takes from the machine's fonts. wine runs in a mount namespace of its own in which
# that font's file is DejaVu Sans; the machine's mounts stay as they are.
emoji_font=$(fc-match -f '%{file}' 'Noto Color Emoji' 2>/dev/null || true)
stand_in_font=$(fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null || true)
case $emoji_font in */NotoColorEmoji.ttf) ;; *) emoji_font= ;; esac
as_user=
[ "$(id -u)" -eq 0 ] || as_user=--map-root-user
# Qt's offscreen platform on Windows reads its fonts from one folder (QT_QPA_FONTDIR), not from
# the system: for the offscreen tests, the machine's Liberation Sans, of Arial's widths, alone
# (without the machine's other fonts, symbols that no colour emoji font draws take no room).
fonts=$build/offscreen-fonts
rm -rf "$fonts"
mkdir -p "$fonts"
liberation=$(fc-match -f '%{file}' 'Liberation Sans' 2>/dev/null || true)
case $liberation in */LiberationSans-*) ln -s "$(dirname "$liberation")"/LiberationSans-*.ttf "$fonts/" ;; esac

# wine hands a program no QT_ variable of the machine's (they are meant for the machine's Qt),
# only WINEQT_ ones, under the name without WINE: the tests' QT_QPA_PLATFORM is passed so.
cat >"$build/wine.sh" <<WINE
#!/bin/sh
export WINEPREFIX='$build/wine' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' WINEPATH='$wine_path'
export QT_QPA_FONTDIR="\${QT_QPA_FONTDIR:-$(windows_path "$fonts")}"
for name in \$(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  eval "export WINE\$name=\"\\\$\$name\""
done
if [ -n '$emoji_font' ] && [ -f '$stand_in_font' ]; then
  exec unshare $as_user --mount --propagation private \\
    sh -c 'mount --bind "\$0" "\$1" && shift && exec /usr/lib/wine/wine64 "\$@"' \\
    '$stand_in_font' '$emoji_font' "\$@"
fi
exec /usr/lib/wine/wine64 "\$@"
WINE
chmod +x "$build/wine.sh"
# Wine has no Arial, the editor's text font on Windows: the machine's Liberation Sans, of the
# same widths, stands in for it, so that the windows keep their sizes in the tests.
if [ ! -f "$build/wine/.prepared" ]; then
  rm -rf "$build/wine"
  "$build/wine.sh" wineboot -i >/dev/null 2>&1 || true
  "$build/wine.sh" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ \
    /d 'Liberation Sans' /f >/dev/null 2>&1
  WINEPREFIX=$build/wine /usr/lib/wine/wineserver -w || true
  touch "$build/wine/.prepared"
fi

# The MinGW runtime as DLLs, as Qt's libraries take it: one C++ runtime in the process.
cat >"$build/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "$deps" "$qt")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR "$build/wine.sh")
# Qt's tools (moc, uic, rcc) are the machine's own, found through its Qt6HostInfo.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/$(gcc -print-multiarch)/cmake)
TOOLCHAIN

# The programs in the build folder find Qt's plugins beside its libraries, and Qt's Dutch
# words in the machine's own translations (the same files on every system).
translations=/usr/share/qt6/translations
printf '[Paths]\nPrefix = %s\nTranslations = %s\n' "$(windows_path "$qt")" "$(windows_path "$translations")" \
  >"$build/qt.conf"

cd "$project"
first=()
[ -f "$build/CMakeCache.txt" ] || first=(--toolchain "$build/toolchain.cmake")
cmake -S "$project" -B "$build" "${first[@]}" -DCMAKE_BUILD_TYPE=Release -DORBELIN_TESTS=ON \
  -DORBELIN_SANITIZE=OFF -DCMAKE_PREFIX_PATH="$qt;$deps" -DICU_ROOT="$deps" \
  -DCMAKE_CXX_FLAGS="-DU_STATIC_IMPLEMENTATION" -DORBELIN_LINUX_EDITOR="$project/build-test/orbelin" \
  >/dev/null
nice -n 10 cmake --build "$build" -j "$(nproc)" --target orbelin orbelin-data \
  main_window_test add_page_test manage_page_test edit_dialog_test file_change_test

# What a Windows user runs, in one folder.
dist=$build/dist
rm -rf "$dist"
mkdir -p "$dist/plugins/platforms" "$dist/plugins/styles" "$dist/translations" "$dist/licenses"
cp "$build/orbelin.exe" "$build/orbelin-data.exe" "$dist/"
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$dist/"
for dll in "${mingw_runtime[@]}"; do
  cp "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")")" "$dist/"
done
cp "$qt/plugins/platforms/qwindows.dll" "$dist/plugins/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dist/plugins/styles/"
cp "$translations/qtbase_nl.qm" "$dist/translations/"
printf '[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n' >"$dist/qt.conf"
x86_64-w64-mingw32-strip --strip-unneeded "$dist"/*.exe "$dist"/lib*.dll
cp "$project/LICENSE" "$dist/licenses/Orbelin.txt"
cp /usr/share/doc/libqt6core6/copyright "$dist/licenses/Qt.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$dist/licenses/MinGW-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$dist/licenses/MinGW-w64.txt"
echo "Built the editor for Windows in $build; start it with $build/run-orbelin"
