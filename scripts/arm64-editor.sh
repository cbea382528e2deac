#!/usr/bin/env bash
# Builds the editor, orbelin-data and the editor's offscreen tests for arm64 (called by
# cross-build.sh arm64-editor, which makes the sysroot and the toolchain file first), as the
# editor preset builds them, so that the arm64 package comes from this build.
# Usage: arm64-editor.sh TOOLCHAIN BUILD
set -euo pipefail
project=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchain=$1
build=$2

cd "$project"
# The toolchain is named at the first configuration only (CMake keeps it; named again, it only
# draws a warning). Only the targets below are built: the package's install step does not
# build everything else first (the other tests, which do not run here).
first=()
[ -f "$build/CMakeCache.txt" ] || first=(--toolchain "$toolchain")
cmake --preset editor -B "$build" "${first[@]}" -DORBELIN_TESTS=ON \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
# What the package holds, then the tests that run under the emulator.
cmake --build "$build" -j "$(nproc)" --target orbelin orbelin-data orbelin_man_pages orbelin_changelog
cmake --build "$build" -j "$(nproc)" --target \
  main_window_test add_page_test manage_page_test edit_dialog_test file_change_test
echo "Built the editor for arm64 in $build; start it with $build/run-orbelin"
