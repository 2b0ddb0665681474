#!/usr/bin/env bash
# Prints the figures of a run-long.sh run as a Markdown table: per target the executions, the final coverage
# ("cov:" edges, "ft:" features), the corpus size, the CPU time and the inputs that stopped it.
# Usage: summarize.sh <out folder of run-long.sh>
set -euo pipefail
out="$1"
echo "| target | executions | exec/s | cov | ft | corpus | CPU s | findings |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
total_exec=0
total_cpu=0
for log in "$out"/fuzz_*.log; do
    name="$(basename "$log" .log)"
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
    last="$(grep -E '^#[0-9]+' "$log" | grep -E 'cov: ' | tail -1)"
    cov="$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")"
    ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
    corp="$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<<"$last")"
    cpu="$(awk '/cpu_seconds/ {print $2 + $4}' "$out/$name.time" 2>/dev/null || true)"
    found="$(find "$out/crashes/$name" -type f 2>/dev/null | wc -l)"
    echo "| $name | ${execs:-running} | ${rate:-} | ${cov:-} | ${ft:-} | ${corp:-} | ${cpu:-} | $found |"
    total_exec=$((total_exec + ${execs:-0}))
    total_cpu="$(awk -v a="$total_cpu" -v b="${cpu:-0}" 'BEGIN {print a + b}')"
done
echo
echo "Total: $total_exec executions, $total_cpu CPU seconds."
