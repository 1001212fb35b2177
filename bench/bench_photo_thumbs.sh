#!/usr/bin/env bash
# Card thumbnails: 200 JPEGs of 1000 px (what the picture host serves)
# decoded to fit 300 px, by the photo grid's decoder (one thread and its
# pool) against vipsthumbnail --size 300x300 on the same files (one process
# over all of them, as it is usually run; VIPS_CONCURRENCY as it comes).
# Prints the median of ROUNDS (default 5) runs of each.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps --bench >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_photo_thumbs >/dev/null
bin=build/bench/bench/bench_photo_thumbs
in=build/bench/thumbs-in
out=build/bench/thumbs-out
rounds=${ROUNDS:-5}
mkdir -p "$in" "$out"
QT_QPA_PLATFORM=offscreen "$bin" "$in" 300 >/dev/null # makes the photos
ours1=(); ours=(); vips=()
for ((r = 0; r < rounds; r++)); do
  line=$(QT_QPA_PLATFORM=offscreen "$bin" "$in" 300)
  ours1+=("$(sed -E 's/.*one_thread_ms=([0-9.]+).*/\1/' <<<"$line")")
  ours+=("$(sed -E 's/.*pool_ms=([0-9.]+).*/\1/' <<<"$line")")
  rm -f "$out"/*.v
  s=$(date +%s%N)
  vipsthumbnail --size 300x300 -o "$PWD/$out/%s.v" "$in"/*.jpg
  e=$(date +%s%N)
  vips+=("$(( (e - s) / 1000000 ))")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "200 thumbnails to 300 px: ours one thread $(median "${ours1[@]}") ms, ours pool $(median "${ours[@]}") ms, vipsthumbnail $(median "${vips[@]}") ms (written as .v, no encode)"
