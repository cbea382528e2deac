#!/usr/bin/env bash
# Installs what is missing, builds Orbelin and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest.
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$project/scripts/install-deps.sh" test
cmake -S "$project" -B "$project/build" -DCMAKE_BUILD_TYPE=Debug \
  -DORBELIN_TESTS=ON -DORBELIN_SANITIZE=ON >/dev/null
cmake --build "$project/build" -j "$(nproc)"
cd "$project/build"
ctest --output-on-failure -j "$(nproc)"
