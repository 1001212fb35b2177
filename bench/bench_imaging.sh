#!/usr/bin/env bash
# Times image preparation (compressImage at the drafts' defaults: quality 75,
# 2,000,000 pixels) against libvips's vipsthumbnail and ImageMagick's convert
# doing the same resize and 4:4:4 quality-75 encode of the same photo-like
# 24 MP JPEGs, one photo at a time and five at once. Wall time and peak
# memory come from /usr/bin/time. The tools take turns on each photo, REPEAT
# times (default 3), and the best wall time counts, so that a busy machine
# weighs on all three alike.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_imaging >/dev/null

bin=build/bench/bench/bench_imaging
photos=build/bench/imaging-photos
out=$PWD/build/bench/imaging-out
count=5
repeat=${REPEAT:-3}
size=1732x1155 # what 6000 x 4000 becomes at 2,000,000 pixels
mkdir -p "$photos" "$out"

# Photo-like frames: fractal plasma, a little blur, sensor-like noise, 4:2:0
# at quality 92 as cameras write them, and the usual EXIF tags.
make_photo() {
  local i=$1 f=$photos/photo$1.jpg
  [[ -s $f ]] && return 0
  /usr/bin/convert -size 6000x4000 -seed $((40 + i)) plasma:fractal -blur 0x1 \
    -attenuate 0.4 +noise Gaussian -quality 92 -sampling-factor 2x2 "$f.tmp.jpg"
  exiv2 -M"set Exif.Image.Make Canon" -M"set Exif.Image.Model EOS R5" \
    -M"set Exif.Image.Orientation 1" -M"set Exif.Photo.ExposureTime Rational 1/200" \
    -M"set Exif.Photo.FNumber Rational 28/10" -M"set Exif.Photo.ISOSpeedRatings 400" \
    -M"set Exif.Photo.DateTimeOriginal 2024:05:0$i 10:00:00" "$f.tmp.jpg"
  mv "$f.tmp.jpg" "$f"
}
for i in $(seq 1 $count); do make_photo "$i" & done
wait
mapfile -t files < <(ls "$photos"/photo*.jpg)
cat "${files[@]}" >/dev/null # warm the page cache

# Runs a command under /usr/bin/time; prints "<wall seconds> <peak KiB>".
measure() {
  local t=$out/time.$BASHPID
  /usr/bin/time -f '%e %M' -o "$t" "$@" >/dev/null 2>"$t.err" || { cat "$t.err" >&2; return 1; }
  cat "$t"
  rm -f "$t" "$t.err"
}
# The same job for each tool: photo in, upright, scaled to $size, 4:4:4 q75 out.
command_for() { # tool photo
  local n
  n=$(basename "$2" .jpg)
  case $1 in
    ours) cmd=("$bin" --compress "$2" "$out/${n}_ours.jpg") ;;
    vips) cmd=(vipsthumbnail "$2" --size $size -o "$out/%s_vips.jpg[Q=75,no_subsample]") ;;
    magick) cmd=(/usr/bin/convert "$2" -auto-orient -resize $size -quality 75 -sampling-factor 1x1 "$out/${n}_im.jpg") ;;
  esac
}

echo "machine: $(nproc) threads, load $(cut -d' ' -f1 /proc/loadavg); $(vips --version); $(/usr/bin/convert -version | head -n 1 | cut -d' ' -f2-3)"
echo
echo "One photo at a time (best wall s of $repeat / peak MiB)"
printf "%-8s %16s %16s %16s %10s %10s\n" photo ours libvips ImageMagick ours/vips ours/IM
sum() { awk -v a="$1" -v b="$2" 'BEGIN { print a + b }'; }
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (b < a ? b : a) }'; }
tot_o=0 tot_v=0 tot_i=0 max_o=0 max_v=0 max_i=0
for f in "${files[@]}"; do
  ow=999 om=0 vw=999 vm=0 iw=999 im=0
  for _ in $(seq 1 "$repeat"); do
    command_for ours "$f"; read -r w m < <(measure "${cmd[@]}")
    ow=$(best "$ow" "$w"); om=$(( m > om ? m : om ))
    command_for vips "$f"; read -r w m < <(measure "${cmd[@]}")
    vw=$(best "$vw" "$w"); vm=$(( m > vm ? m : vm ))
    command_for magick "$f"; read -r w m < <(measure "${cmd[@]}")
    iw=$(best "$iw" "$w"); im=$(( m > im ? m : im ))
  done
  awk -v n="$(basename "$f" .jpg)" -v ow="$ow" -v om="$om" -v vw="$vw" -v vm="$vm" -v iw="$iw" -v im="$im" 'BEGIN {
    printf "%-8s %8.2f / %5.0f %8.2f / %5.0f %8.2f / %5.0f %10.2f %10.2f\n", n, ow, om/1024, vw, vm/1024, iw, im/1024, ow/vw, ow/iw }'
  tot_o=$(sum "$tot_o" "$ow"); tot_v=$(sum "$tot_v" "$vw"); tot_i=$(sum "$tot_i" "$iw")
  max_o=$(( om > max_o ? om : max_o )); max_v=$(( vm > max_v ? vm : max_v )); max_i=$(( im > max_i ? im : max_i ))
done
awk -v n=$count -v o="$tot_o" -v v="$tot_v" -v i="$tot_i" -v mo=$max_o -v mv=$max_v -v mi=$max_i 'BEGIN {
  printf "%-8s %8.2f / %5.0f %8.2f / %5.0f %8.2f / %5.0f %10.2f %10.2f\n", "mean", o/n, mo/1024, v/n, mv/1024, i/n, mi/1024, o/v, o/i
  printf "(mean wall per photo; memory is the largest peak)\n" }'

echo
echo "Five photos at once (wall s, photos/s, peak MiB)"
report() { awk -v l="$1" -v w="$2" -v m="$3" -v n=$count 'BEGIN { printf "%-44s %6.2f s %6.1f/s %6.0f MiB\n", l, w, n/w, m/1024 }'; }
read -r w m < <(measure "$bin" --pool "$out" "${files[@]}")
report "ours: one process, the imaging pool" "$w" "$m"
read -r w m < <(measure vipsthumbnail "${files[@]}" --size $size -o "$out/%s_vips.jpg[Q=75,no_subsample]")
report "libvips: one process, photos in turn" "$w" "$m"
# Five processes side by side: memory is the sum of their peaks.
parallel_run() {
  local tool=$1 start end peak=0 i=0
  start=$(date +%s.%N)
  for f in "${files[@]}"; do
    i=$((i + 1))
    command_for "$tool" "$f"
    /usr/bin/time -f '%M' -o "$out/par.$i" "${cmd[@]}" >/dev/null 2>&1 &
  done
  wait
  end=$(date +%s.%N)
  for j in $(seq 1 $i); do peak=$((peak + $(cat "$out/par.$j"))); done
  awk -v s="$start" -v e="$end" -v p=$peak 'BEGIN { print e - s, p }'
}
read -r w m < <(parallel_run vips)
report "libvips: five processes" "$w" "$m"
read -r w m < <(parallel_run magick)
report "ImageMagick: five processes" "$w" "$m"

echo
echo "In process (Google Benchmark)"
QYC_BENCH_PHOTOS=$photos "$bin" --benchmark_repetitions=1 2>/dev/null
