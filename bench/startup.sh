#!/usr/bin/env bash
# Start to the first frame that shows the page (the sign-in page for the
# program, the empty window or the label for the yardsticks) and idle memory
# of the program, against a bare Qt window and against the fair yardstick: the
# bare window with the theme and one Chinese label in the program's font. All
# on the same machine and platform plugin, taking turns; medians of N runs each.
# Where valgrind is installed, also the instructions of one whole start of the
# program and of the label (callgrind), which a busy machine does not move.
#   bench/startup.sh [runs]        (QT_QPA_PLATFORM defaults to offscreen)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
runs=${1:-$(by_mode 15 3)}
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target qingyouce bare_window bare_label bare_label_linked >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QYC_STARTUP_PROBE=1
# A configured program, as a photographer starts it: a service address (never
# reached: the sign-in page asks nothing of it before the user does), so no
# settings warning lies over the first frame.
export QYC_API_BASE_URL=https://api.qingyouce.invalid
cfg=$(mktemp -d)
trap 'rm -rf "$cfg"' EXIT
export QYC_CONFIG_DIR="$cfg"
prog=build/bench/src/qingyouce
bare=build/bench/bench/bare_window
label=build/bench/bench/bare_label
linked=build/bench/bench/bare_label_linked

# One start: prints "ms rss". Each run has its own instance name, so a copy of
# the program already running (or a run before) cannot take the start over.
start_once() { # binary run
  local t0 out t1 rss status=0
  t0=$(date +%s%3N)
  out=$(QYC_INSTANCE_NAME="qyc-startup-$$-$2" timeout 60 "$1" 2>"$cfg/stderr") || status=$?
  t1=$(awk '/^first-frame-epoch-ms /{print $2}' <<<"$out")
  rss=$(awk '/^idle-rss-kb /{print $2}' <<<"$out")
  if [[ $status -ne 0 || -z $t1 || -z $rss ]]; then
    echo "startup: run $2 of $1 gave no figure (exit status $status)" >&2
    [[ -n $out ]] && echo "$out" >&2
    cat "$cfg/stderr" >&2
    return 1
  fi
  echo "$((t1 - t0)) $rss"
}

: >"$cfg/prog" && : >"$cfg/bare" && : >"$cfg/label" && : >"$cfg/linked"
for i in $(seq "$runs"); do
  start_once "$prog" "$i" >>"$cfg/prog"
  start_once "$bare" "$i" >>"$cfg/bare"
  start_once "$label" "$i" >>"$cfg/label"
  start_once "$linked" "$i" >>"$cfg/linked"
done

median() { sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
pm=$(cut -d' ' -f1 "$cfg/prog" | median); pr=$(cut -d' ' -f2 "$cfg/prog" | median)
bm=$(cut -d' ' -f1 "$cfg/bare" | median); br=$(cut -d' ' -f2 "$cfg/bare" | median)
lm=$(cut -d' ' -f1 "$cfg/label" | median); lr=$(cut -d' ' -f2 "$cfg/label" | median)
km=$(cut -d' ' -f1 "$cfg/linked" | median); kr=$(cut -d' ' -f2 "$cfg/linked" | median)
printf 'platform %s, %d runs each, taking turns; medians\n' "$QT_QPA_PLATFORM" "$runs"
printf '%-12s %8s %12s\n' "" "first-ms" "idle-rss-kb"
printf '%-12s %8s %12s\n' qingyouce "$pm" "$pr" bare-window "$bm" "$br" bare-label "$lm" "$lr" \
  label+libs "$km" "$kr"
awk -v a="$pm" -v b="$bm" -v c="$pr" -v d="$br" 'BEGIN{printf "ratio/window %8.2f %12.2f\n", a/b, c/d}'
awk -v a="$pm" -v b="$lm" -v c="$pr" -v d="$lr" 'BEGIN{printf "ratio/label  %8.2f %12.2f\n", a/b, c/d}'
awk -v a="$km" -v b="$lm" -v c="$kr" -v d="$lr" 'BEGIN{printf "floor/label  %8.2f %12.2f\n", a/b, c/d}'
result startup "start to first paint, $QT_QPA_PLATFORM, median of $runs" ms "$pm" "bare Qt window" "$bm"
result startup "start to first paint, $QT_QPA_PLATFORM, median of $runs" ms "$pm" "bare window, one Chinese label" "$lm"
result startup "idle memory, $QT_QPA_PLATFORM, median of $runs" KiB "$pr" "bare Qt window" "$br"
result startup "idle memory, $QT_QPA_PLATFORM, median of $runs" KiB "$pr" "bare window, one Chinese label" "$lr"
result startup "start to first paint, $QT_QPA_PLATFORM, median of $runs" ms "$pm" "the label with the program's libraries" "$km"

# Instructions, in millions, of every thread: up to the first frame (what
# callgrind counted before the probe reports it), and of the whole process
# (the first frame, the second of idling the probe waits, and the exit).
if command -v valgrind >/dev/null; then
  instructions() { # binary name: prints "to-first-frame whole"
    local out=$cfg/callgrind-$2 whole
    whole=$(QYC_INSTANCE_NAME="qyc-startup-$$-cg-$2" valgrind --tool=callgrind --callgrind-out-file="$out" \
      --dump-before='StartupProbe::reportFirstFrame*' "$1" 2>&1 >/dev/null |
      awk '/Collected :/{gsub(",", "", $4); print $4}')
    awk -v whole="$whole" '/^totals:/{printf "%.1f %.1f\n", $2 / 1e6, whole / 1e6; exit}' "$out.1"
  }
  read -r pf pi < <(instructions "$prog" prog)
  read -r lf li < <(instructions "$label" label)
  read -r kf ki < <(instructions "$linked" linked)
  printf '%-22s %9s %10s %10s\n' "M instr" qingyouce bare-label label+libs
  printf '%-22s %9s %10s %10s\n' "to the first frame" "$pf" "$lf" "$kf" "whole process" "$pi" "$li" "$ki"
  result startup "instructions to the first frame, callgrind, every thread" M "$pf" "bare window, one Chinese label" "$lf"
  result startup "instructions to the first frame, callgrind, every thread" M "$pf" "the label with the program's libraries" "$kf"
  result startup "instructions of a start, callgrind, whole process" M "$pi" "bare window, one Chinese label" "$li"
  result startup "instructions of a start, callgrind, whole process" M "$pi" "the label with the program's libraries" "$ki"
fi
