#!/usr/bin/env bash
# The upload queue against the devserver on loopback, side by side in one run:
#   drafts  N (default 100) photo-like 24 MP JPEGs through addList at the
#           drafts' defaults (quality 75 within 2,000,000 pixels, 4:4:4):
#           the whole process (start, sign-in, compress, upload, register),
#           against five processes at once (the imaging pool's five threads)
#           of libvips and of ImageMagick making the same pictures from the
#           same half-size read (jpegload shrink=2; -define jpeg:size), 4:4:4
#           at quality 75, written to disk (no upload);
#   finals  N/2 unchanged 20 MiB finals: photos per second.
# Both sides are timed as whole processes under GNU time (wall, CPU of all
# their processes, peak of the largest); the UI-loop stall is the 1 ms probe
# in the process. ROUNDS (default 3) rounds in turns; medians.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target upload_load devserver >/dev/null

bin=$PWD/build/bench/bench/upload_load
export QYC_DEVSERVER=$PWD/build/bench/tools/devserver/devserver
export QT_QPA_PLATFORM=offscreen
work=$PWD/build/bench/upload
rounds=${ROUNDS:-$(by_mode 3 1)}
count=${N:-$(by_mode 100 10)}
nfinals=$((count / 2))
mkdir -p "$work/photos" "$work/finals"

make_photo() {
  local f=$work/photos/base$1.jpg
  [[ -s $f ]] && return 0
  plasma_photo $((40 + $1)) 92 "$f.tmp.jpg"
  exiv2 -M"set Exif.Image.Make Canon" -M"set Exif.Photo.DateTimeOriginal 2024:05:01 10:00:00" "$f.tmp.jpg"
  mv "$f.tmp.jpg" "$f"
}
for i in 1 2 3 4 5; do make_photo "$i" & done
wait
for n in $(seq -w 1 100); do
  [[ -e $work/photos/p$n.jpg ]] || ln "$work/photos/base$(( (10#$n - 1) % 5 + 1 )).jpg" "$work/photos/p$n.jpg"
done
# Finals of exactly 20 MiB: a photo padded after its end marker.
if [[ ! -s $work/finals/f50.jpg ]]; then
  cp "$work/photos/base1.jpg" "$work/finals/base.jpg"
  truncate -s 20971520 "$work/finals/base.jpg"
  for n in $(seq -w 1 50); do cp "$work/finals/base.jpg" "$work/finals/f$n.jpg"; done
  rm "$work/finals/base.jpg"
fi
mapfile -t photos < <(ls "$work"/photos/p*.jpg | head -n "$count")
mapfile -t finals < <(ls "$work"/finals/f*.jpg | head -n "$nfinals")
cat "$work"/photos/base*.jpg "${finals[@]}" >/dev/null
printf "%s\n" "${photos[@]}" >"$work/list"

# What every tool is asked for: the drafts' size for a 6000 x 4000 photo,
# from the half-size read.
target=1732x1155
scale=$(awk 'BEGIN { printf "%.6f", 1732 / 3000 }')
vscale=$(awk 'BEGIN { printf "%.6f", 1155 / 2000 }')

runs=$work/runs.txt
figures=$work/figures.txt
: >"$runs"
: >"$figures"
out=$work/out
run() {
  rm -rf "$out" && mkdir -p "$out"
  case $1 in
    ours) MEASURED_OUT=$work/line record "$runs" ours "$bin" "${photos[@]}"
          cat "$work/line" >>"$figures" ;;
    vips) record "$runs" vips xargs -P 5 -a "$work/list" -I{} sh -c \
            'vips resize "$1[shrink=2,autorotate]" "$2/$(basename "$1" .jpg).jpg[Q=75,no_subsample]" "$3" --vscale "$4"' \
            _ {} "$out" "$scale" "$vscale" ;;
    magick) record "$runs" magick xargs -P 5 -a "$work/list" -I{} sh -c \
              '/usr/bin/convert -define jpeg:size=3000x2000 "$1" -auto-orient -resize "$3!" -quality 75 -sampling-factor 1x1 "$2/$(basename "$1")"' \
              _ {} "$out" "$target" ;;
    finals) MEASURED_OUT=$work/line record "$runs" finals "$bin" finals "${finals[@]}"
            sed 's/^/finals /' "$work/line" >>"$figures" ;;
  esac
}

machine_line "$(vips --version); $(/usr/bin/convert -version | head -n 1 | cut -d' ' -f2-3); $rounds rounds in turns"
for r in $(seq 0 $((rounds - 1))); do
  for tool in $(turns "$r" ours vips magick finals); do run "$tool"; done
done
rm -rf "$out"

field() { grep -v '^finals' "$figures" | sed -n "s/.*[ ^]$1=\([0-9-]*\).*/\1/p" | median; }
ffield() { grep '^finals' "$figures" | sed -n "s/.*[ ^]$1=\([0-9-]*\).*/\1/p" | median; }
echo
echo "drafts: $count x 24 MP to $target, q75 4:4:4, 5 at once (medians of $rounds)"
table "$runs" ours vips magick
echo "  ours inside the process: $(field wall_ms) ms from the first start to the last registration," \
  "at most $(field inflight) in flight, longest UI-loop stall $(field stall_ms) ms (1 ms probe)"
echo "  ratio ours/libvips: wall $(ratio "$(runstat "$runs" ours wall)" "$(runstat "$runs" vips wall)")," \
  "CPU $(ratio "$(runstat "$runs" ours cpu)" "$(runstat "$runs" vips cpu)");" \
  "ours/ImageMagick: wall $(ratio "$(runstat "$runs" ours wall)" "$(runstat "$runs" magick wall)")," \
  "CPU $(ratio "$(runstat "$runs" ours cpu)" "$(runstat "$runs" magick cpu)")"
echo "finals: $nfinals x 20 MiB unchanged: whole process $(runstat "$runs" finals wall) s," \
  "$(awk -v n="$nfinals" -v w="$(ffield wall_ms)" 'BEGIN { if (w > 0) printf "%.1f", n * 1000 / w; else print "n/a" }') photos/s inside," \
  "longest UI-loop stall $(ffield stall_ms) ms"

what="$count drafts compressed and uploaded vs made (x5 processes)"
pair upload "$what" "$runs" ours vips "libvips shrink=2"
result upload "$what, wall" s "$(runstat "$runs" ours wall)" "ImageMagick jpeg:size" "$(runstat "$runs" magick wall)"
result upload "$count drafts, longest UI-loop stall" ms "$(field stall_ms)"
result upload "$nfinals finals of 20 MiB, longest UI-loop stall" ms "$(ffield stall_ms)"
