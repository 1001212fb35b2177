#!/usr/bin/env bash
# The upload queue against the devserver on loopback, side by side in one run:
#   drafts  100 photo-like 24 MP JPEGs through addList at the drafts'
#           defaults (quality 75 within 2,000,000 pixels): photos per second,
#           the longest UI-loop stall, the most in flight, peak memory;
#           against five vipsthumbnail processes doing the same resize
#           (xargs -P 5, 1732 x 1155 at Q 75, no upload).
#   finals  50 unchanged 20 MiB finals: the longest UI-loop stall.
# REPEAT (default 2) runs each, taking turns; the best wall time counts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target upload_load devserver >/dev/null

bin=$PWD/build/bench/bench/upload_load
export QYC_DEVSERVER=$PWD/build/bench/tools/devserver/devserver
export QT_QPA_PLATFORM=offscreen
work=$PWD/build/bench/upload
repeat=${REPEAT:-2}
mkdir -p "$work/photos" "$work/finals"

make_photo() {
  local f=$work/photos/base$1.jpg
  [[ -s $f ]] && return 0
  /usr/bin/convert -size 6000x4000 -seed $((40 + $1)) plasma:fractal -blur 0x1 \
    -attenuate 0.4 +noise Gaussian -quality 92 -sampling-factor 2x2 "$f.tmp.jpg"
  exiv2 -M"set Exif.Image.Make Canon" -M"set Exif.Photo.DateTimeOriginal 2024:05:01 10:00:00" "$f.tmp.jpg"
  mv "$f.tmp.jpg" "$f"
}
for i in 1 2 3 4 5; do make_photo "$i" & done
wait
for n in $(seq -w 1 100); do
  [[ -e $work/photos/p$n.jpg ]] || ln "$work/photos/base$(( (10#$n - 1) % 5 + 1 )).jpg" "$work/photos/p$n.jpg"
done
# Finals of exactly 20 MiB: a photo padded after its end marker.
if [[ ! -s $work/finals/f01.jpg ]]; then
  cp "$work/photos/base1.jpg" "$work/finals/base.jpg"
  truncate -s 20971520 "$work/finals/base.jpg"
  for n in $(seq -w 1 50); do cp "$work/finals/base.jpg" "$work/finals/f$n.jpg"; done
  rm "$work/finals/base.jpg"
fi
mapfile -t photos < <(ls "$work"/photos/p*.jpg)
mapfile -t finals < <(ls "$work"/finals/f*.jpg)
cat "${photos[@]}" "${finals[@]}" >/dev/null

field() { sed -n "s/.*$1=\([0-9-]*\).*/\1/p" <<<"$2"; }
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b > a) ? b : a }'; }

echo "machine: $(nproc) threads, load $(cut -d' ' -f1 /proc/loadavg); $(vips --version)"
ours_w= ours_s= ours_m= ours_f= vips_w= vips_m= fin_s= fin_w= inflight=
for _ in $(seq 1 "$repeat"); do
  line=$("$bin" "${photos[@]}")
  ours_w=$(best "$ours_w" "$(field wall_ms "$line")")
  ours_s=$(max "$ours_s" "$(field stall_ms "$line")")
  ours_m=$(max "$ours_m" "$(field peak_kib "$line")")
  inflight=$(max "$inflight" "$(field inflight "$line")")
  rm -rf "$work/out" && mkdir -p "$work/out"
  /usr/bin/time -f '%e %M' -o "$work/time" sh -c 'printf "%s\n" "$@" | xargs -P 5 -n 1 vipsthumbnail --size 1732x1155 -o "'"$work/out"'/%s.jpg[Q=75]"' _ "${photos[@]}"
  read -r w m <"$work/time"
  vips_w=$(best "$vips_w" "$(awk -v w="$w" 'BEGIN { printf "%d", w * 1000 }')")
  vips_m=$(max "$vips_m" "$m")
  line=$("$bin" finals "${finals[@]}")
  fin_s=$(max "$fin_s" "$(field stall_ms "$line")")
  fin_w=$(best "$fin_w" "$(field wall_ms "$line")")
done
awk -v ow="$ours_w" -v vw="$vips_w" -v s="$ours_s" -v m="$ours_m" -v vm="$vips_m" -v fs="$fin_s" -v fw="$fin_w" -v i="$inflight" 'BEGIN {
  printf "drafts, 100 x 24 MP: ours %.2f photos/s (compress + upload + register, %d in flight at most, longest stall %d ms, peak %.0f MiB)\n", 100000 / ow, i, s, m / 1024
  printf "                     vipsthumbnail x5 %.2f photos/s (resize only, peak %.0f MiB per process)\n", 100000 / vw, vm / 1024
  printf "                     ratio ours/vipsthumbnail %.2f\n", vw / ow
  printf "finals, 50 x 20 MiB unchanged: %.2f photos/s, longest stall %d ms\n", 50000 / fw, fs
}'
