#!/usr/bin/env bash
# The portable build of orbelin-data must answer as the normal build does: the same standard
# output, standard error, exit code and written bytes for a file it reads and writes, for a
# file with text outside the array, and for files it refuses.
# Usage: same_output_as_portable.sh NORMAL_ORBELIN_DATA PORTABLE_ORBELIN_DATA
set -euo pipefail
normal=$(realpath "$1")
portable=$(realpath "$2")
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One folder per build, with the same names in it, so that messages naming files agree.
for build in normal portable; do
  mkdir -p "$work/$build/state"
  cp "$project/tests/storage/data/file_written_by_editor.js" "$work/$build/data.js"
  cp "$project/tests/install/data/elders.js" "$work/$build/elders.js"
  printf '// kop\nconst dashboardData = [{"group": "A"}];\n' > "$work/$build/kop.js"
  printf 'const dashboardData = [ {"group": } ];\n' > "$work/$build/fout.js"
  printf 'const dashboardData = ["\xff"];\n' > "$work/$build/utf8.js"
done

fails=0
run() { # build program args...: stdout, stderr and exit code, with the folder's name taken out
  local build=$1 program=$2
  shift 2
  (cd "$work/$build" && XDG_STATE_HOME="$work/$build/state" "$program" "$@" >out 2>err; echo "exit $?" >>err)
  sed "s|$work/$build|FOLDER|g" "$work/$build/out" "$work/$build/err"
}
for args in "check data.js" "format data.js" "format elders.js uit.js" "check kop.js" "format kop.js" \
            "check fout.js" "format fout.js" "check utf8.js" "check ontbreekt.js" "format"; do
  # shellcheck disable=SC2086
  if ! diff <(run normal "$normal" $args) <(run portable "$portable" $args) >"$work/diff"; then
    echo "orbelin-data $args answers differently in the portable build:"
    cat "$work/diff"
    fails=1
  fi
done
for file in data.js uit.js kop.js kop.js.bak fout.js; do
  if ! cmp -s "$work/normal/$file" "$work/portable/$file"; then
    echo "$file differs between the builds"
    fails=1
  fi
done
exit $fails
