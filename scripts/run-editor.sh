#!/usr/bin/env bash
# Installs what is missing, builds Orbelin (the "editor" preset, in build/) and starts it in the
# caller's working directory; arguments go to the editor (orbelin [BESTAND]).
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$project/scripts/install-deps.sh" run
(
  cd "$project"
  cmake --preset editor >/dev/null
  cmake --build --preset editor --target orbelin orbelin-data -j "$(nproc)"
)
exec "$project/build/orbelin" "$@"
