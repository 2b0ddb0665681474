#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# With VELMORA_ASAN=1 the tests run in a separate build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

"$here/tools/deps.sh"
if [ "${VELMORA_ASAN:-0}" = 1 ]; then
    build="$here/build/asan"
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_ASAN=ON -DVELMORA_BENCH=OFF >/dev/null
    # Qt's and fontconfig's caches live until exit; leaks are not what this run looks for.
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    build="$here/build/test"
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 "$@"
