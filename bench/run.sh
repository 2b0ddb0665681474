#!/usr/bin/env bash
# Builds the benchmarks in Release and runs all of them, each beside its anchor where one exists, inside network
# namespaces of their own (nothing leaves the machine), then writes bench/README.md from bench/README.in.md and
# the figures of this run. Needs root (namespaces, raw ICMP sockets, the test sshd).
#
#   bench/run.sh                 the full run (about 20 minutes on two idle cores)
#   BENCH_QUICK=1 bench/run.sh   one run of each cheap case, no /16 and no MAC walk; the README goes to the
#                                build folder instead of bench/
#   BENCH_BUILD=<dir>            build folder (default build/bench-release)
#   BENCH_MONITOR_MINUTES=10     nonstop ping over 5,000 elements for ten minutes instead of one
#   BENCH_BEFORE=<commit>        also builds that commit's map file, canvas and ping benchmarks and runs each right
#                                after today's, so that the report's "before" figures share this run's load
#   BENCH_ONLY="mapfile canvas"  runs only these groups (mapfile canvas net net16 monitor sweep mac discovery) and
#                                keeps the other groups' figures from the last run in the same build folder
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD:-$root/build/bench-release}"
quick="${BENCH_QUICK:-0}"
logs="$build/bench-logs"
results="$logs/results.tsv"
before="${BENCH_BEFORE:-}"
only="${BENCH_ONLY:-}"

# wanted <group>: whether this run measures the group.
wanted() { [ -z "$only" ] || [[ " $only " == *" $1 "* ]]; }

[ "$(id -u)" -eq 0 ] || { echo "bench/run.sh needs root (network namespaces, raw ICMP sockets)" >&2; exit 1; }

if [ "$quick" = 1 ]; then
    runs=1 slow_runs=0 sweep_runs=1 sizes=(1000 10000) sweep_prefix=24
else
    runs=3 slow_runs=2 sweep_runs=2 sizes=(1000 10000 100000) sweep_prefix=16
fi

echo "== build (Release) in $build"
# Tests stay on in the configuration only because the MAC walk and the sweep case use the test support library;
# only the benchmark targets are built.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON >/dev/null
nice cmake --build "$build" -j2 --target bench_mapfile canvas_redraw canvas_memory canvas_bigmap net_bench \
    net_bench_window monitor_bench mac_search_bench range_sweep_cpu discovery_bench Velmora2

before_bin=""
if [ -n "$before" ]; then
    # The earlier commit's sources come out of git into the build folder; the working tree stays as it is.
    before_src="$build/before-src"
    before_commit="$(git -C "$root" rev-parse "$before")"
    echo "== build of $before (Release) in $before_src"
    # Extracted again only for another commit, so that a second run rebuilds nothing.
    if [ "$(cat "$before_src/.commit" 2>/dev/null)" != "$before_commit" ]; then
        rm -rf "$before_src"
        mkdir -p "$before_src"
        git -C "$root" archive "$before_commit" | tar -x -C "$before_src"
        echo "$before_commit" >"$before_src/.commit"
    fi
    # Built inside the extracted tree, laid out like this one, so that the compiler cache finds what the two
    # commits share.
    before_build="$before_src/build/bench-release"
    cmake -S "$before_src" -B "$before_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON \
        -DVELMORA_BENCH=ON >/dev/null
    nice cmake --build "$before_build" -j2 --target bench_mapfile canvas_redraw canvas_bigmap net_bench
    before_bin="$before_build/bench"
fi

if [ -n "$only" ] && [ -f "$results" ]; then
    # Figures of the groups not measured now stay; the groups measured again lose their old rows.
    awk -F'\t' -v only=" $only " '
        function group(c) {
            sub(/_before$/, "", c)
            if (c ~ /^bench_mapfile/) return "mapfile"
            if (c ~ /^canvas_/) return "canvas"
            if (c ~ /^(net_bench_16|fping_16)/) return "net16"
            if (c ~ /^(net_bench|fping_24)/) return "net"
            if (c ~ /^monitor_bench/) return "monitor"
            if (c ~ /^range_sweep_cpu/) return "sweep"
            if (c ~ /^mac_search_bench/) return "mac"
            if (c ~ /^discovery_bench/) return "discovery"
            return "other"
        }
        index(only, " " group($1) " ") == 0' "$results" >"$results.kept"
    mv "$results.kept" "$results"
    grep -v '^rerun' "$logs/machine.tsv" >"$logs/machine.kept" || true
else
    rm -rf "$logs"
    mkdir -p "$logs"
    : >"$results"
fi

# Two namespaces: in one, 10.99.0.0/16 is local and ignores echo (silent hosts); in the other, 10.98.0.0/16 is
# local and answers. Both start with only loopback up and are removed at exit.
silent="velmora-bench-silent-$$"
answer="velmora-bench-answer-$$"
cleanup() {
    ip netns del "$silent" 2>/dev/null || true
    ip netns del "$answer" 2>/dev/null || true
}
trap cleanup EXIT
ip netns add "$silent"
ip netns add "$answer"
for ns in "$silent" "$answer"; do ip -n "$ns" link set lo up; done
ip -n "$silent" route add local 10.99.0.0/16 dev lo
ip netns exec "$silent" sysctl -qw net.ipv4.icmp_echo_ignore_all=1
ip -n "$answer" route add local 10.98.0.0/16 dev lo
ip netns exec "$answer" sysctl -qw net.ipv4.icmp_echo_ignore_all=0

export QT_QPA_PLATFORM=offscreen
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

# Machine facts for the report, one "key<TAB>value" each; a run of some groups adds its own date and load.
if [ -n "$only" ] && [ -f "$logs/machine.kept" ]; then
    {
        cat "$logs/machine.kept"
        printf 'rerun_groups\t%s\n' "$only"
        printf 'rerun_date\t%s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
        printf 'rerun_commit\t%s\n' "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
        printf 'rerun_load_before\t%s\n' "$(loadavg)"
    } >"$logs/machine.tsv.new"
    mv "$logs/machine.tsv.new" "$logs/machine.tsv"
else
{
    printf 'date\t%s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
    printf 'cpu\t%s\n' "$(lscpu | sed -n 's/^Model name: *//p' | head -1)"
    printf 'cores\t%s\n' "$(nproc)"
    printf 'debian\t%s\n' "$(cat /etc/debian_version 2>/dev/null || echo unknown)"
    printf 'kernel\t%s\n' "$(uname -r)"
    printf 'qt\t%s\n' "$(pkg-config --modversion Qt6Core 2>/dev/null || echo unknown)"
    printf 'fping\t%s\n' "$(fping -v 2>&1 | head -1)"
    printf 'plink\t%s\n' "$(plink -V 2>&1 | head -1)"
    printf 'commit\t%s\n' "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
    printf 'quick\t%s\n' "$quick"
    printf 'load_before\t%s\n' "$(loadavg)"
} >"$logs/machine.tsv"
fi
[ -n "$before" ] && printf 'before\t%s\n' "$(git -C "$root" rev-parse --short "$before")" >>"$logs/machine.tsv"

# run_case <case> <run number> <namespace> <command...>: runs one benchmark, keeps its output and adds its
# RESULT lines to the results as "case<TAB>name<TAB>value<TAB>unit<TAB>run<TAB>load average at the start".
run_case() {
    local name="$1" run="$2" ns="$3"
    shift 3
    local log="$logs/$name.$run.log" load
    load="$(loadavg)"
    echo "== $name (run $run, load $load)"
    if ! ip netns exec "$ns" nice "$@" >"$log" 2>"$logs/$name.$run.err"; then
        echo "   (exit status not 0; see $logs/$name.$run.err)"
    fi
    grep '^RESULT ' "$log" | while read -r _ key value unit; do
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$key" "$value" "$unit" "$run" "$load"
    done >>"$results" || true
}

# time_fping <case> <run> <range>: fping as the anchor of the range sweep, timed like net_bench times its steps.
time_fping() {
    local name="$1" run="$2" range="$3" start end load
    load="$(loadavg)"
    echo "== $name (run $run, load $load)"
    start=$(date +%s.%N)
    ip netns exec "$silent" nice fping -q -a -r 0 -t 200 -i 1 -g "$range" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "seconds" "$(echo "$end - $start" | bc)" s "$run" "$load" >>"$results"
}

bin="$build/bench"
# run_pair <case> <run> <namespace> <program> <arguments...>: today's benchmark, then the earlier commit's when
# BENCH_BEFORE names one, as case "<case>_before".
run_pair() {
    local name="$1" run="$2" ns="$3" program="$4"
    shift 4
    run_case "$name" "$run" "$ns" "$bin/$program" "$@"
    if [ -n "$before_bin" ]; then
        run_case "${name}_before" "$run" "$ns" "$before_bin/$program" "$@"
    fi
}
for r in $(seq 1 "$runs"); do
    if wanted mapfile; then
        run_pair bench_mapfile "$r" "$silent" bench_mapfile
    fi
    if wanted canvas; then
        run_pair canvas_redraw "$r" "$silent" canvas_redraw
        run_case canvas_memory "$r" "$silent" "$bin/canvas_memory"
        for n in "${sizes[@]}"; do
            run_pair "canvas_bigmap_$n" "$r" "$silent" canvas_bigmap "$n"
        done
    fi
    if wanted net; then
        run_pair net_bench "$r" "$silent" net_bench range_sweep_24_nothing_answers \
            ping_1x_over_1000_silent_elements traceroute_to_a_silent_host
        run_case net_bench_window "$r" "$silent" "$bin/net_bench_window"
        time_fping fping_24 "$r" 10.99.0.0/24
    fi
done
# The slow cases: the /16 sweep beside fping in turn, so both see the same load.
if wanted net16; then
    for r in $(seq 1 "$slow_runs"); do
        run_case net_bench_16 "$r" "$silent" "$bin/net_bench" range_sweep_16_nothing_answers
        time_fping fping_16 "$r" 10.99.0.0/16
    done
fi
if wanted monitor; then
    MONITOR_BENCH_MINUTES="${BENCH_MONITOR_MINUTES:-}" run_case monitor_bench 1 "$answer" "$bin/monitor_bench" 5000 6
fi
if wanted sweep; then
    for r in $(seq 1 "$sweep_runs"); do
        run_case range_sweep_cpu "$r" "$answer" "$bin/range_sweep_cpu" 10.98.0.0 "$sweep_prefix"
    done
fi
if [ "$quick" != 1 ] && wanted mac; then
    run_case mac_search_bench 1 "$silent" "$bin/mac_search_bench"
fi
# The discovery walk makes a network namespace of its own inside the silent one; the one-by-one anchor walks the
# first 20 devices and is scaled to the whole lab.
if wanted discovery; then
    for r in $(seq 1 "$sweep_runs"); do
        run_case discovery_bench "$r" "$silent" "$bin/discovery_bench" 200 20
    done
fi

if [ -n "$only" ]; then
    printf 'rerun_load_after\t%s\n' "$(loadavg)" >>"$logs/machine.tsv"
else
    printf 'load_after\t%s\n' "$(loadavg)" >>"$logs/machine.tsv"
fi

readme="$root/bench/README.md"
[ "$quick" = 1 ] && readme="$logs/README.md"
python3 "$root/bench/report.py" "$root/bench/README.in.md" "$logs/machine.tsv" "$results" >"$readme"
echo "== report written to $readme (logs in $logs)"
