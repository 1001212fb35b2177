#!/usr/bin/env bash
# The wallet's export of 99,999 orders from the stand-in service against a
# bare libxlsxwriter program writing the same cells, both timed in their
# process (ours from the request to the closed file, the bare program its
# write), and against the floor: the same reply received (and dropped) plus
# the bare write. Medians of N runs, the two taking turns.
#   bench/bench_wallet_export.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
runs=${1:-$(by_mode 5 1)}
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_wallet_export xlsx_bare devserver >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} TZ=${TZ:-Asia/Shanghai}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
field() { awk -v k="$1" '$1==k{print $2}'; }

build/bench/bench/bench_wallet_export --out "$work/first.xlsx" --cells "$work/cells.tsv" >/dev/null
: >"$work/ours"
: >"$work/bare"
for _ in $(seq "$runs"); do
  build/bench/bench/bench_wallet_export --out "$work/ours.xlsx" >>"$work/ours"
  build/bench/bench/xlsx_bare "$work/cells.tsv" "$work/bare.xlsx" >>"$work/bare"
done
ours_ms=$(field export_ms <"$work/ours" | median)
ours_cpu=$(field export_cpu_ms <"$work/ours" | median)
stall=$(field stall_ms <"$work/ours" | median)
peak=$(field peak_rss_mb <"$work/ours" | median)
base=$(field baseline_rss_mb <"$work/ours" | median)
reply=$(field reply_mb <"$work/ours" | median)
req=$(field phase_request_ms <"$work/ours" | median)
read=$(field phase_read_ms <"$work/ours" | median)
rows=$(field phase_rows_ms <"$work/ours" | median)
close=$(field phase_close_ms <"$work/ours" | median)
cpu=$(field stall_cpu_ms <"$work/ours" | median)
bare_ms=$(field write_ms <"$work/bare" | median)
bare_peak=$(field peak_rss_mb <"$work/bare" | median)
floor=$((req + bare_ms))
echo "rows: $(($(wc -l <"$work/cells.tsv") - 1)) orders, the reply ${reply} MB"
echo "export, request to file: ${ours_ms} ms, ${ours_cpu} ms of CPU on every thread (longest UI-loop stall ${stall} ms wall, ${cpu} ms of the loop's own CPU)"
echo "  phases: reply ${req} ms, reading it into rows ${read} ms, rows ${rows} ms, close ${close} ms"
echo "peak memory: ${peak} MB (${base} MB before the export)"
echo "bare libxlsxwriter, same cells: ${bare_ms} ms, peak ${bare_peak} MB"
echo "floor, receiving the reply and the bare write: ${floor} ms"
awk -v a="$ours_ms" -v b="$bare_ms" 'BEGIN{printf "ratio, request to file against the bare write: %.2f x\n", a/b}'
awk -v a="$ours_ms" -v b="$floor" 'BEGIN{printf "ratio, request to file against the floor: %.2f x\n", a/b}'
awk -v r="$rows" -v c="$close" -v b="$bare_ms" 'BEGIN{printf "ratio, writing the cells (rows and close) against the bare write: %.2f x\n", (r+c)/b}'
awk -v p="$peak" -v r="$reply" 'BEGIN{printf "peak memory against the reply: %.2f x\n", p/r}'
result wallet "export 99,999 orders to xlsx (in the process), request to file" ms "$ours_ms" "bare libxlsxwriter" "$bare_ms"
result wallet "export 99,999 orders, request to file" ms "$ours_ms" "receiving the reply + bare write" "$floor"
result wallet "export 99,999 orders, writing the cells (rows and close)" ms "$((rows + close))" "bare libxlsxwriter" "$bare_ms"
result wallet "export 99,999 orders, peak memory" MB "$peak" "bare libxlsxwriter" "$bare_peak"
result wallet "export 99,999 orders, peak memory" MB "$peak" "the reply's size" "$reply"
result wallet "export 99,999 orders, longest UI-loop stall (1 ms timer)" ms "$stall"
