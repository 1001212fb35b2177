# Sourced by the benchmark scripts: both sides timed alike (whole processes
# under GNU time: wall, CPU of the process and its children, peak memory of
# the largest process), rounds taken in turns, medians, and the figures that
# bench/run-all gathers into one table.
#   QUICK=1         fewer rounds and smaller sets: a smoke run, not a figure
#   BENCH_RESULTS   a file to append the figures to (set by bench/run-all)

bench_quick() { [[ ${QUICK:-0} == 1 ]]; }

# by_mode FULL QUICK: the value for this mode.
by_mode() { if bench_quick; then echo "$2"; else echo "$1"; fi; }

# One line on the machine: cores and load now, and whatever the caller adds.
machine_line() {
  echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)${1:+; $1}$(bench_quick && echo '; QUICK run')"
}

# measure CMD...: runs CMD as a whole process; prints
# "<wall s> <CPU s, user + sys of it and its children> <peak KiB of its largest process>".
# Its output goes to $MEASURED_OUT when set (for the figures it prints).
measure() {
  local t s e rc=0
  t=$(mktemp)
  s=$(date +%s%N)
  /usr/bin/time -f '%U %S %M' -o "$t" "$@" >"${MEASURED_OUT:-/dev/null}" 2>"$t.err" || rc=$?
  e=$(date +%s%N)
  if ((rc != 0)); then
    echo "failed ($rc): $*" >&2
    tail -n 20 "$t.err" >&2
    rm -f "$t" "$t.err"
    return 1
  fi
  awk -v s="$s" -v e="$e" 'END { printf "%.3f %.2f %d\n", (e - s) / 1e9, $1 + $2, $3 }' "$t"
  rm -f "$t" "$t.err"
}

# record RUNS LABEL CMD...: measures CMD and appends "LABEL wall cpu peak" to RUNS.
record() {
  local runs=$1 label=$2 m
  shift 2
  m=$(measure "$@")
  echo "$label $m" >>"$runs"
}

# turns ROUND ITEM...: the items rotated by ROUND, so that each takes every
# place in the order in turn and a busy moment weighs on all alike.
turns() {
  local r=$1 n i
  shift
  n=$#
  for ((i = 0; i < n; i++)); do
    local k=$(((i + r) % n + 1))
    echo "${!k}"
  done
}

# median: the median of the numbers on stdin (the mean of the middle two).
median() {
  sort -g | awk '{ a[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

# runstat RUNS LABEL FIELD: the median of a field (wall, cpu) of LABEL's runs, or
# for "peak" the largest, in MiB.
runstat() {
  local col
  case $3 in wall) col=2 ;; cpu) col=3 ;; peak) col=4 ;; esac
  if [[ $3 == peak ]]; then
    awk -v l="$2" -v c=$col '$1 == l && $c > m { m = $c } END { printf "%.0f\n", m / 1024 }' "$1"
  else
    awk -v l="$2" -v c=$col '$1 == l { print $c }' "$1" | median
  fi
}

# ratio A B: A / B to two places, or n/a.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "" && b > 0) printf "%.2f", a / b; else printf "n/a" }'; }

# table RUNS LABEL...: one row per label: median wall, median CPU, peak.
table() {
  local runs=$1 l
  shift
  printf "  %-28s %9s %9s %9s %5s\n" "" "wall s" "CPU s" "peak MiB" runs
  for l in "$@"; do
    printf "  %-28s %9s %9s %9s %5s\n" "$l" "$(runstat "$runs" "$l" wall)" "$(runstat "$runs" "$l" cpu)" \
      "$(runstat "$runs" "$l" peak)" "$(awk -v l="$l" '$1 == l' "$runs" | wc -l)"
  done
}

# result BENCH WHAT UNIT OURS [TOOL THEIRS]: one figure for bench/run-all's
# table; with TOOL, a ratio of ours to the outside tool doing the same job.
result() {
  [[ -n ${BENCH_RESULTS:-} ]] || return 0
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "${5:-}" "${6:-}" >>"$BENCH_RESULTS"
}

# pair BENCH WHAT RUNS OURS TOOL NAME: wall, CPU and peak of OURS against TOOL
# as three figures (NAME names the tool in the table).
pair() {
  local b=$1 what=$2 runs=$3 ours=$4 tool=$5 name=$6 f
  for f in wall cpu peak; do
    local unit=s
    [[ $f == peak ]] && unit=MiB
    result "$b" "$what, $f" "$unit" "$(runstat "$runs" "$ours" $f)" "$name" "$(runstat "$runs" "$tool" $f)"
  done
}

# plasma_photo SEED QUALITY OUT: a photo-like 6000 x 4000 frame (fractal
# plasma, a little blur, sensor-like noise, 4:2:0 as cameras write it), made
# once per seed and quality and shared by the scripts, copied to OUT.
plasma_photo() {
  local cache=$PWD/build/bench/plasma f
  f=$cache/s$1-q$2.jpg
  mkdir -p "$cache"
  if [[ ! -s $f ]]; then
    /usr/bin/convert -size 6000x4000 -seed "$1" plasma:fractal -blur 0x1 \
      -attenuate 0.4 +noise Gaussian -quality "$2" -sampling-factor 2x2 "$f.$BASHPID.jpg"
    mv "$f.$BASHPID.jpg" "$f"
  fi
  cp "$f" "$3"
}
