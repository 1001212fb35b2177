#!/usr/bin/env bash
# Start to first painted frame and idle memory of the program, against a bare
# Qt window, on the same machine and platform plugin. Medians of N runs.
#   bench/startup.sh [runs]        (QT_QPA_PLATFORM defaults to offscreen)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target qingyouce bare_window >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QYC_STARTUP_PROBE=1
cfg=$(mktemp -d)
trap 'rm -rf "$cfg"' EXIT
export QYC_CONFIG_DIR="$cfg"

measure() { # prints "ms rss" per run
  local bin=$1
  for _ in $(seq "$runs"); do
    local t0 out
    t0=$(date +%s%3N)
    out=$("$bin")
    local t1 rss
    t1=$(awk '/first-frame-epoch-ms/{print $2}' <<<"$out")
    rss=$(awk '/idle-rss-kb/{print $2}' <<<"$out")
    echo "$((t1 - t0)) $rss"
  done
}
median() { sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }

prog=$(measure build/bench/src/qingyouce)
bare=$(measure build/bench/bench/bare_window)
pm=$(cut -d' ' -f1 <<<"$prog" | median); pr=$(cut -d' ' -f2 <<<"$prog" | median)
bm=$(cut -d' ' -f1 <<<"$bare" | median); br=$(cut -d' ' -f2 <<<"$bare" | median)
printf 'platform %s, %d runs, medians\n' "$QT_QPA_PLATFORM" "$runs"
printf '%-12s %8s %12s\n' "" "first-ms" "idle-rss-kb"
printf '%-12s %8s %12s\n' qingyouce "$pm" "$pr" bare-window "$bm" "$br"
awk -v a="$pm" -v b="$bm" -v c="$pr" -v d="$br" 'BEGIN{printf "ratio        %8.2f %12.2f\n", a/b, c/d}'
