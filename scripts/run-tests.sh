#!/usr/bin/env bash
# Installs what is missing, builds Orbelin and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (the "tests" preset, in build-test/), runs every test through
# CTest, does the same for the data layer's portable build (build-portable/), for its
# arm64 cross-build under qemu (build-arm64/), for the editor's arm64 cross-build
# (build-arm64-editor/, its offscreen tests) and for the data layer's Windows cross-build under
# wine (build-windows/), with the fault sweeps (tests/faults: the native and portable builds all
# of them, Windows the small sweep and the save without hard links), for the editor's Windows
# cross-build (build-windows-editor/, Qt built from Debian's source once and kept in the user's
# cache folder: its offscreen tests and one real window under wine), then builds the Debian
# packages, in the editor's build (build/) and in its arm64 cross-build, and the Windows zip
# and installer, and checks them.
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
# The editor cross-built for arm64 (build-arm64-editor/) and its offscreen tests under
# qemu-aarch64, each font's run included, and its command line. Left out there: the tests in
# an X server of their own (the X server, the keys and the screenshots are the machine's;
# under the emulator they would only take long) and no_thread_test, whose one-process limit
# would stop qemu's own threads, not the editor's.
bash "$project/scripts/cross-build.sh" arm64-editor
ctest --test-dir build-arm64-editor -j "$(nproc)" --output-on-failure \
  -R '^((main_window|add_page|manage_page|edit_dialog)_test(_[a-z_]+)?|file_change_test|command_line_test)$'
# The same targets cross-built for Windows with MinGW (build-windows/), their tests run under
# wine (the fault sweep among them, about a minute and a half), and orbelin-data.exe must
# answer as the native one.
bash "$project/scripts/cross-build.sh" windows
# wine's first start of a program can fail at once while a fresh prefix settles: one more try.
ctest --test-dir build-windows --output-on-failure --repeat until-pass:2
bash "$project/tests/tools/same_output_as_portable.sh" build-test/orbelin-data build-windows/run-orbelin-data
# The editor cross-built for Windows (build-windows-editor/), its offscreen tests and its
# command line under wine, and its real window under wine driven by keys, whose file must end
# as the Linux editor's (build-test/orbelin) does.
bash "$project/scripts/cross-build.sh" windows-editor
ctest --test-dir build-windows-editor -j "$(nproc)" --output-on-failure --repeat until-pass:2 \
  -R '^((main_window|add_page|manage_page|edit_dialog)_test|file_change_test|command_line_test|wine_real_window_test)$'
bash "$project/scripts/build-package.sh"
bash "$project/scripts/build-package.sh" arm64
bash "$project/scripts/build-package.sh" windows
