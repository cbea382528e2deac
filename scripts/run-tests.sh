#!/usr/bin/env bash
# Installs what is missing, builds Orbelin and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "tests" preset, in build-test/), runs every test through
# CTest, does the same for the data layer's portable build (build-portable/), for its
# arm64 cross-build under qemu (build-arm64/) and for its Windows cross-build under wine
# (build-windows/), each with its fault sweeps (tests/faults: the native and portable builds
# all of them, Windows the small sweep and the save without hard links), then builds the
# Debian package in the editor's
# build (build/) and checks it.
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$project/scripts/install-deps.sh" test
cd "$project"
cmake --preset tests >/dev/null
cmake --build --preset tests -j "$(nproc)"
ctest --preset tests -j "$(nproc)"
# The data layer, orbelin-data and their tests once more on the portable paths alone (the
# "portable" preset, in build-portable/), and orbelin-data so built must answer as the other.
cmake --preset portable >/dev/null
cmake --build --preset portable -j "$(nproc)"
ctest --preset portable -j "$(nproc)"
bash "$project/tests/tools/same_output_as_portable.sh" build-test/orbelin-data build-portable/orbelin-data
# The same targets cross-built for arm64 (build-arm64/), their tests run under qemu-aarch64, and
# the arm64 orbelin-data must answer as the native one.
bash "$project/scripts/cross-build.sh" arm64
ctest --test-dir build-arm64 -j "$(nproc)" --output-on-failure
bash "$project/tests/tools/same_output_as_portable.sh" build-test/orbelin-data build-arm64/run-orbelin-data
# The same targets cross-built for Windows with MinGW (build-windows/), their tests run under
# wine (the fault sweep among them, about a minute and a half), and orbelin-data.exe must
# answer as the native one.
bash "$project/scripts/cross-build.sh" windows
# wine's first start of a program can fail at once while a fresh prefix settles: one more try.
ctest --test-dir build-windows --output-on-failure --repeat until-pass:2
bash "$project/tests/tools/same_output_as_portable.sh" build-test/orbelin-data build-windows/run-orbelin-data
bash "$project/scripts/build-package.sh"
