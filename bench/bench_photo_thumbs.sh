#!/usr/bin/env bash
# Card thumbnails: 200 JPEGs of 1000 px (what the picture host serves)
# decoded to fit 300 px by the photo grid's decoder, against
# vipsthumbnail --size 300x300 on the same files, like for like:
#   one thread   ours on one thread against one vipsthumbnail process over
#                all the files with VIPS_CONCURRENCY=1;
#   n ways       ours on n threads (the grid's pool: half the cores, at least
#                2) against n vipsthumbnail processes at once (xargs -P n,
#                VIPS_CONCURRENCY=1 each), the files shared out among them.
# Both write every picture's pixels uncompressed (ours raw, vipsthumbnail .v)
# and both are timed as whole processes. vipsthumbnail reads these files at
# full size (it shrinks in the decoder only from 4x); ours reads at half.
# ROUNDS (default 5) rounds in turns; medians. The in-process figures follow.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
scripts/setup-deps --bench >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_photo_thumbs >/dev/null
bin=$PWD/build/bench/bench/bench_photo_thumbs
in=$PWD/build/bench/thumbs-in
out=$PWD/build/bench/thumbs-out
work=$PWD/build/bench/thumbs
rounds=${ROUNDS:-$(by_mode 5 1)}
mkdir -p "$in" "$out" "$work"
export QT_QPA_PLATFORM=offscreen
inproc=$("$bin" "$in" 300) # makes the photos, then times in the process
n=$(( $(nproc) / 2 < 2 ? 2 : $(nproc) / 2 ))
mapfile -t files < <(ls "$in"/*.jpg)
cat "${files[@]}" >/dev/null
per=$(( (${#files[@]} + n - 1) / n ))

runs=$work/runs.txt
: >"$runs"
run() {
  rm -f "$out"/*
  case $1 in
    ours-1) record "$runs" ours-1 "$bin" --decode "$out" 1 300 "${files[@]}" ;;
    vips-1) record "$runs" vips-1 env VIPS_CONCURRENCY=1 vipsthumbnail --size 300x300 -o "$out/%s.v" "${files[@]}" ;;
    ours-n) record "$runs" ours-n "$bin" --decode "$out" "$n" 300 "${files[@]}" ;;
    vips-n) record "$runs" vips-n sh -c 'printf "%s\n" "$@" | VIPS_CONCURRENCY=1 xargs -P '"$n"' -n '"$per"' vipsthumbnail --size 300x300 -o "'"$out"'/%s.v"' _ "${files[@]}" ;;
  esac
  [[ $(ls "$out" | wc -l) == "${#files[@]}" ]] || { echo "thumbs: $1 wrote $(ls "$out" | wc -l) of ${#files[@]}" >&2; exit 1; }
}
machine_line "$(vips --version); $rounds rounds in turns"
for r in $(seq 0 $((rounds - 1))); do
  for t in $(turns "$r" ours-1 vips-1 ours-n vips-n); do run "$t"; done
done
rm -f "$out"/*
echo "${#files[@]} thumbnails to 300 px, written uncompressed (medians of $rounds; n = $n)"
table "$runs" ours-1 vips-1 ours-n vips-n
echo "  ratio ours/vipsthumbnail: one thread $(ratio "$(runstat "$runs" ours-1 wall)" "$(runstat "$runs" vips-1 wall)")," \
  "$n ways $(ratio "$(runstat "$runs" ours-n wall)" "$(runstat "$runs" vips-n wall)")"
echo "in the process: $inproc"
pair thumbs "${#files[@]} card thumbnails, one thread" "$runs" ours-1 vips-1 "vipsthumbnail, 1 process"
pair thumbs "${#files[@]} card thumbnails, $n ways" "$runs" ours-n vips-n "vipsthumbnail xargs -P $n"
