#!/usr/bin/env bash
# Installs what is missing, builds Velmora2 (Release) and starts it, optionally with a map file.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

"$here/tools/deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target Velmora2

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Velmora2 needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set); start it from a desktop session or under xvfb-run." >&2
    exit 1
fi

args=()
if [ $# -ge 1 ]; then
    args+=("$(realpath -m -- "$1")")
fi
exec "$here/build/release/program/Velmora2" "${args[@]}"
