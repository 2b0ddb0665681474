#!/usr/bin/env bash
# A long fuzzing run: every target in turn for SECONDS each, JOBS targets at a time, each over its own growing
# corpus (seeded from the test data). Per target it keeps libFuzzer's log and its final statistics, the CPU time
# used, and any crashing input, under OUT.
# Usage: run-long.sh <fuzz build folder> <out folder> [seconds per target] [targets at a time]
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$2"
seconds="${3:-600}"
jobs="${4:-2}"
here="$(cd "$(dirname "$0")" && pwd)"
data="$here/../data"
mkdir -p "$out"

seeds_of() {
    case "$1" in
    fuzz_mapfile) echo "$data" ;;
    fuzz_cdpneighbours | fuzz_remotelines) echo "$data/ios/cdp-neighbors-detail" ;;
    fuzz_portstatus) echo "$data/ios/interfaces-status" ;;
    fuzz_inventory) echo "$data/ios/inventory" ;;
    fuzz_mactable) echo "$data/ios/mac-address-table" ;;
    esac
    local own="$here/corpus/${1#fuzz_}"
    [ -d "$own" ] && echo "$own"
    return 0
}

dict_of() {
    case "$1" in
    fuzz_mapfile) echo "-dict=$here/mapfile.dict" ;;
    fuzz_cdpneighbours | fuzz_portstatus | fuzz_inventory | fuzz_mactable) echo "-dict=$here/ios.dict" ;;
    fuzz_inifile) echo "-dict=$here/ini.dict" ;;
    esac
}

run_one() {
    local name="$1"
    local corpus="$out/corpus/$name"
    mkdir -p "$corpus" "$out/crashes/$name"
    # shellcheck disable=SC2046
    /usr/bin/time -f "cpu_seconds: %U user %S system, max_rss_kb: %M" -o "$out/$name.time" \
        env ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$build/tests/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 \
        -artifact_prefix="$out/crashes/$name/" $(dict_of "$name") "$corpus" $(seeds_of "$name") \
        >"$out/$name.log" 2>&1 || echo "$name: stopped with a finding, see $out/$name.log" >>"$out/findings.txt"
    grep -E '^stat::|^#[0-9]+.*(DONE|INITED)' "$out/$name.log" >"$out/$name.stats" || true
    echo "$name done $(date -u +%H:%M:%S)" >>"$out/progress.txt"
}

targets=$(find "$build/tests/fuzz" -maxdepth 1 -type f -executable -name "fuzz_*" -printf "%f\n" | sort)
echo "started $(date -u +%H:%M:%S), $seconds s per target, $jobs at a time" >"$out/progress.txt"
export -f run_one seeds_of dict_of
export out seconds build here data
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}'
echo "finished $(date -u +%H:%M:%S)" >>"$out/progress.txt"
