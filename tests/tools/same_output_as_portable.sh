#!/usr/bin/env bash
# Another build of orbelin-data (the portable one, or one for another processor or system started
# through its emulator's wrapper) must answer as the normal build does: the same standard output,
# standard error, exit code and written bytes for a file it reads and writes, for a file with text
# outside the array, for files it refuses, and for big files, which it reads and writes in two
# parts at once.
# Usage: same_output_as_portable.sh NORMAL_ORBELIN_DATA OTHER_ORBELIN_DATA
set -euo pipefail
normal=$(realpath "$1")
portable=$(realpath "$2")
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Big enough for two parts; the same with a byte that is not UTF-8 late in its second part; and
# nested as deep as reading allows, too big to write.
python3 "$project/bench/generate_data.py" 30000 "$work/groot.js"
python3 -c '
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.index(b"\"", len(data) * 7 // 8) + 1
data[at:at] = b"\xff"
open(sys.argv[2], "wb").write(data)
' "$work/groot.js" "$work/groot-utf8.js"
python3 "$project/bench/generate_data.py" --shape deep "$work/diep.js"

# One folder per build, with the same names in it, so that messages naming files agree.
for build in normal portable; do
  mkdir -p "$work/$build/state"
  cp "$project/tests/storage/data/file_written_by_editor.js" "$work/$build/data.js"
  # A name outside ASCII, which Windows hands a program in its ANSI code page unless asked.
  cp "$project/tests/storage/data/file_written_by_editor.js" "$work/$build/café.js"
  cp "$project/tests/install/data/elders.js" "$work/$build/elders.js"
  printf '// kop\nconst dashboardData = [{"group": "A"}];\n' > "$work/$build/kop.js"
  printf 'const dashboardData = [ {"group": } ];\n' > "$work/$build/fout.js"
  printf 'const dashboardData = ["\xff"];\n' > "$work/$build/utf8.js"
  cp "$project/tests/install/data/elders_na_toevoegen.js" "$work/groot.js" "$work/groot-utf8.js" \
    "$work/diep.js" "$work/$build/"
done

fails=0
run() { # build program args...: stdout, stderr and exit code, with the folder's name taken out
  local build=$1 program=$2
  shift 2
  (cd "$work/$build" && XDG_STATE_HOME="$work/$build/state" "$program" "$@" >out 2>err; echo "exit $?" >>err)
  # Under wine the folder is named as Windows names it, Z:\tmp\... for /tmp/..., and a name in
  # it is joined with a backslash.
  local windows
  windows=$(printf 'Z:%s' "$work/$build" | sed 's|/|\\\\|g')
  sed -e "s|$work/$build|FOLDER|g" -e "s|$windows\\\\|FOLDER/|g" -e "s|$windows|FOLDER|g" \
    "$work/$build/out" "$work/$build/err"
}
for args in "check data.js" "format data.js" "format elders.js uit.js" "check kop.js" "format kop.js" \
            "check fout.js" "format fout.js" "check utf8.js" "check ontbreekt.js" "format" \
            "check elders_na_toevoegen.js" "format elders_na_toevoegen.js" "check groot.js" \
            "format groot.js" "check groot-utf8.js" "format groot-utf8.js" "check diep.js" \
            "format diep.js diep-uit.js" "format café.js"; do
  # shellcheck disable=SC2086
  if ! diff <(run normal "$normal" $args) <(run portable "$portable" $args) >"$work/diff"; then
    echo "orbelin-data $args answers differently in $2:"
    cat "$work/diff"
    fails=1
  fi
done
for file in café.js data.js uit.js kop.js kop.js.bak fout.js elders_na_toevoegen.js groot.js groot-utf8.js \
            diep.js diep-uit.js; do
  [ -e "$work/normal/$file" ] || [ -e "$work/portable/$file" ] || continue # written by neither
  if ! cmp -s "$work/normal/$file" "$work/portable/$file"; then
    echo "$file differs between the builds"
    fails=1
  fi
done
exit $fails
