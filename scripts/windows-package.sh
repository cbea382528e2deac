#!/usr/bin/env bash
# The Windows packages (build-package.sh windows), from the editor's Windows build
# (cross-build.sh windows-editor, in build-windows-editor/): orbelin-VERSION-windows-x64.zip,
# the dist folder as it is, and orbelin-VERSION-setup.exe, its per-user installer (NSIS,
# packaging/windows/orbelin.nsi). Then checks them: the zip's list of files, and the installer
# at work under wine, in a prefix of its own: what it installs, its Start-menu entries, the
# editor it installed, and an uninstall that leaves the user's files and versions alone.
# Prints the packages' paths last.
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$project/build-windows-editor
bash "$project/scripts/cross-build.sh" windows-editor >/dev/null

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
dist=$build/dist
packages=$build/packages
rm -rf "$packages"
mkdir -p "$packages"
zip_file=$packages/orbelin-$version-windows-x64.zip
setup=$packages/orbelin-$version-setup.exe

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The zip: one folder, orbelin-VERSION, holding dist.
folder=orbelin-$version
mkdir "$packages/$folder"
cp -r "$dist"/. "$packages/$folder/"
(cd "$packages" && TZ=UTC zip -q -r -9 -X "$zip_file" "$folder")
rm -rf "${packages:?}/$folder"

# The installer's lists of files, written out from dist, so that the uninstaller removes
# exactly what was installed.
files=$packages/files.nsh
unfiles=$packages/unfiles.nsh
: >"$files"
: >"$unfiles"
windows_name() { tr / '\\' <<<"$1"; }
(cd "$dist" && find . -type f | sed 's|^\./||' | sort) >"$packages/dist.txt"
while read -r file; do
    dir=$(dirname "$file")
    [ "$dir" = . ] && out='$INSTDIR' || out="\$INSTDIR\\$(windows_name "$dir")"
    printf 'SetOutPath "%s"\nFile "%s"\n' "$out" "$dist/$file" >>"$files"
    printf 'Delete "$INSTDIR\\%s"\n' "$(windows_name "$file")" >>"$unfiles"
done <"$packages/dist.txt"
makensis -INPUTCHARSET UTF8 -V2 -DVERSION="$version" -DICON="$build/src/editor/orbelin.ico" \
    -DOUTFILE="$setup" -DFILES="$files" -DUNFILES="$unfiles" "$project/packaging/windows/orbelin.nsi" \
    >"$packages/makensis.log" || { cat "$packages/makensis.log" >&2; fail "makensis failed"; }

# The zip holds dist and nothing else; dist holds what the editor needs to start.
expected=(orbelin.exe orbelin-data.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll
    libgcc_s_seh-1.dll libwinpthread-1.dll qt.conf plugins/platforms/qwindows.dll
    plugins/styles/qwindowsvistastyle.dll translations/qtbase_nl.qm licenses/Orbelin.txt
    licenses/Qt.txt)
for file in "${expected[@]}"; do
    grep -qx -- "$file" "$packages/dist.txt" || fail "dist does not hold $file"
done
diff <(sed "s|^|$folder/|" "$packages/dist.txt") <(unzip -Z1 "$zip_file" | grep -v '/$' | sort) \
    || fail "the zip holds other files than dist"
# The programs and libraries are 64-bit Windows programs.
for file in orbelin.exe orbelin-data.exe Qt6Core.dll plugins/platforms/qwindows.dll; do
    file -b "$dist/$file" | grep -q '^PE32+ executable (\(GUI\|console\|DLL\)' || fail "$file: $(file -b "$dist/$file")"
done
file -b "$dist/orbelin.exe" | grep -q '(GUI)' || fail "orbelin.exe opens a console window"

# The installer at work, silently, in a wine prefix of its own.
export WINEPREFIX=$packages/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
wine=/usr/lib/wine/wine64
"$wine" wineboot -i >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w || true
user_folder=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Local | head -n1)
[ -d "$user_folder" ] || fail "the wine prefix has no user folder"
installed=$user_folder/Programs/Orbelin
menu=$(dirname "$user_folder")/Roaming/Microsoft/Windows/Start\ Menu/Programs/Orbelin
"$wine" "$setup" /S || fail "the installer ended with $?"
/usr/lib/wine/wineserver -w || true
(cd "$installed" && find . -type f | sed 's|^\./||' | sort) >"$packages/installed.txt"
diff <(cat "$packages/dist.txt" <(echo Verwijderen.exe) | sort) "$packages/installed.txt" \
    || fail "the installer installed other files than dist and its uninstaller"
while read -r file; do
    cmp -s "$dist/$file" "$installed/$file" || fail "installed $file differs from dist's"
done <"$packages/dist.txt"
# A shortcut holds its arguments as UTF-16.
shortcut_runs() {
    [ -f "$menu/$1.lnk" ] || fail "no Start-menu entry '$1'"
    python3 - "$menu/$1.lnk" "$2" <<'PY' || fail "the Start-menu entry '$1' does not run orbelin.exe $2"
import sys
data = open(sys.argv[1], "rb").read().lower()
runs = any("orbelin.exe".encode(e) in data for e in ("utf-16-le", "latin-1"))
sys.exit(0 if runs and sys.argv[2].encode("utf-16-le") in data else 1)
PY
}
shortcut_runs Orbelin --laatste
shortcut_runs 'Ander bestand openen…' --kies
[ "$("$wine" "$installed/orbelin.exe" --version | head -n1 | tr -d '\r')" = "orbelin $version" ] \
    || fail "the installed editor does not tell its version"
"$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbelin' /v DisplayVersion \
    2>/dev/null | grep -q "$version" || fail "Windows' list of programs does not name Orbelin $version"

# The user's data file and its earlier versions outlive an uninstall.
mkdir -p "$user_folder/orbelin/versions/data-1" "$(dirname "$user_folder")/Documents"
echo kept >"$user_folder/orbelin/versions/data-1/1"
echo kept >"$(dirname "$user_folder")/Documents/data.js"
# The uninstaller runs on from a copy of itself, as it does for the user; the wine server
# waits for it.
"$wine" "$installed/Verwijderen.exe" /S || fail "the uninstaller ended with $?"
/usr/lib/wine/wineserver -w || true
[ ! -e "$installed" ] || fail "the uninstall left: $(find "$installed")"
[ ! -e "$menu" ] || fail "the uninstall left the Start-menu entries"
[ -f "$user_folder/orbelin/versions/data-1/1" ] || fail "the uninstall removed the earlier versions"
[ -f "$(dirname "$user_folder")/Documents/data.js" ] || fail "the uninstall removed the user's file"
! "$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbelin' >/dev/null 2>&1 \
    || fail "the uninstall left Orbelin in Windows' list of programs"
/usr/lib/wine/wineserver -k || true
rm -rf "$WINEPREFIX" "$files" "$unfiles" "$packages"/*.txt "$packages/makensis.log"

ls -l "$zip_file" "$setup" | awk '{ print $5, $9 }'
echo "$zip_file"
echo "$setup"
