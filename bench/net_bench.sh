#!/usr/bin/env bash
# Runs net_bench and fping side by side inside a network namespace of its own, where 10.99.0.0/16 is local
# and echo requests are ignored, so nothing ever leaves the machine. Needs root.
# Usage: bench/net_bench.sh <build dir with bench/net_bench>
set -euo pipefail
build="${1:?build directory}"
ns="velmora-bench-$$"
ip netns add "$ns"
trap 'ip netns del "$ns"' EXIT
ip -n "$ns" link set lo up
ip -n "$ns" route add local 10.99.0.0/16 dev lo
ip netns exec "$ns" sysctl -qw net.ipv4.icmp_echo_ignore_all=1

ip netns exec "$ns" "$build/bench/net_bench"

for range in 10.99.0.0/24 10.99.0.0/16; do
    start=$(date +%s.%N)
    ip netns exec "$ns" fping -q -a -r 0 -t 200 -i 1 -g "$range" || true
    end=$(date +%s.%N)
    printf '%-40s %8.3f s\n' "fping $range" "$(echo "$end - $start" | bc)"
done
