#!/usr/bin/env bash
# Installs what is missing, builds Orbelin and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "tests" preset, in build-test/), runs every test through
# CTest, then builds the Debian package in the editor's build (build/) and checks it.
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$project/scripts/install-deps.sh" test
cd "$project"
cmake --preset tests >/dev/null
cmake --build --preset tests -j "$(nproc)"
ctest --preset tests -j "$(nproc)"
bash "$project/scripts/build-package.sh"
