#!/usr/bin/env bash
# Installs what is missing, builds Orbelin and starts it in the caller's working directory.
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$project/scripts/install-deps.sh" run
cmake -S "$project" -B "$project/build" -DCMAKE_BUILD_TYPE=Release \
  -DORBELIN_TESTS=OFF -DORBELIN_SANITIZE=OFF >/dev/null
cmake --build "$project/build" --target orbelin orbelin-data -j "$(nproc)"
exec "$project/build/orbelin"
