#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# With VELMORA_ASAN=1 the tests run in a separate build with AddressSanitizer and UndefinedBehaviorSanitizer.
# A full run (no ctest arguments, no VELMORA_ASAN) ends with each fuzz target running briefly in a clang build of
# its own; VELMORA_FUZZ=0 leaves that step out.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

"$here/tools/deps.sh"
if [ "${VELMORA_ASAN:-0}" = 1 ]; then
    build="$here/build/asan"
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_ASAN=ON -DVELMORA_BENCH=OFF >/dev/null
    # Leaks of our own code fail a test; Qt's and fontconfig's caches that live until exit are suppressed by name.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    build="$here/build/test"
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 "$@")

if [ "${VELMORA_ASAN:-0}" != 1 ] && [ $# -eq 0 ] && [ "${VELMORA_FUZZ:-1}" != 0 ]; then
    fuzz="$here/build/fuzz"
    CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
        >/dev/null
    cmake --build "$fuzz"
    (cd "$fuzz" && ctest -L fuzz --output-on-failure --timeout 120)
fi
