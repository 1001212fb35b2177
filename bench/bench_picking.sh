#!/usr/bin/env bash
# The local picking run's import of a folder of photo-like 8 MB JPEGs with star
# ratings: the time until the grid shows its first screen of thumbnails and the
# longest stall of the UI loop, against the outside tools doing a part of the
# same work over the same folder:
#   exiv2 -pa              every tag of every photo (our import reads the rating)
#   vipsthumbnail 500      500 px thumbnails of the tiles one screen shows, and
#                          of every photo (ours decodes only what is on screen)
# N (default 500) photos, made from 5 distinct 6000 x 4000 pictures by hard
# links; REPEAT (default 3) runs per tool, the best wall time counts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_picking >/dev/null

bin=$PWD/build/bench/bench/bench_picking
work=$PWD/build/bench/picking
n=${N:-500}
repeat=${REPEAT:-3}
export QT_QPA_PLATFORM=offscreen
photos=$work/photos
mkdir -p "$photos"

make_photo() {
  local i=$1 f=$photos/base$1.jpg
  [[ -s $f ]] && return 0
  /usr/bin/convert -size 6000x4000 -seed $((70 + i)) plasma:fractal -blur 0x1 \
    -attenuate 0.4 +noise Gaussian -quality 93 -sampling-factor 2x2 "$f.tmp.jpg"
  exiv2 -M"set Exif.Image.Make Canon" -M"set Exif.Image.Model EOS R5" -M"set Xmp.xmp.Rating $i" "$f.tmp.jpg"
  mv "$f.tmp.jpg" "$f"
}
for i in 1 2 3 4 5; do make_photo "$i" & done
wait
folder=$work/folder$n
mkdir -p "$folder"
for k in $(seq -w 1 "$n"); do
  [[ -e $folder/IMG_$k.jpg ]] || ln "$photos/base$(( (10#$k - 1) % 5 + 1 )).jpg" "$folder/IMG_$k.jpg"
done
cat "$photos"/base*.jpg >/dev/null
echo "machine: $(nproc) threads, load $(cut -d' ' -f1 /proc/loadavg); $(vips --version); $(exiv2 --version | head -n 1)"
echo "photos: $n x $(du -m "$photos/base1.jpg" | cut -f1) MB, 6000 x 4000"
idle=$("$bin" idle | sed -n 's/.*stall_ms=\([0-9]*\).*/\1/p')
echo "an idle loop here already misses its 1 ms timer by up to $idle ms"

best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
secs() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); awk -v s="$s" -v e="$e" 'BEGIN { printf "%.3f", e - s }'; }

ours="" stall="" shown=""
for _ in $(seq 1 "$repeat"); do
  out=$("$bin" import "$folder")
  w=$(sed -n 's/.*wall_ms=\([0-9]*\).*/\1/p' <<<"$out")
  ours=$(best "$ours" "$(awk -v w="$w" 'BEGIN { printf "%.3f", w / 1000 }')")
  stall=$(sed -n 's/.*stall_ms=\([0-9]*\).*/\1/p' <<<"$out")
  shown=$(sed -n 's/.*shown=\([0-9]*\).*/\1/p' <<<"$out")
done
mapfile -t all < <(ls "$folder"/*.jpg)
screen=("${all[@]:0:$shown}")
thumbs=$work/thumbs && mkdir -p "$thumbs"
ex="" vs="" va="" vp=""
for _ in $(seq 1 "$repeat"); do
  ex=$(best "$ex" "$(secs exiv2 -pa "${all[@]}")")
  rm -rf "$thumbs" && mkdir -p "$thumbs"
  vs=$(best "$vs" "$(secs vipsthumbnail --size 500 -o "$thumbs/%s.jpg" "${screen[@]}")")
  vp=$(best "$vp" "$(secs sh -c 'printf "%s\n" "$@" | xargs -P '"$(nproc)"' -n 1 vipsthumbnail --size 500 -o "'"$thumbs"'/%s.jpg"' _ "${screen[@]}")")
  va=$(best "$va" "$(secs vipsthumbnail --size 500 -o "$thumbs/%s.jpg" "${all[@]}")")
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "n/a" }'; }
echo
printf "%-44s %8s %8s\n" "tool" "wall s" "vs ours"
printf "%-44s %8s %8s   (UI stall %s ms)\n" "ours: import $n + first screen ($shown tiles)" "$ours" "1.00" "$stall"
printf "%-44s %8s %8s\n" "exiv2 -pa over $n" "$ex" "$(ratio "$ex" "$ours")"
printf "%-44s %8s %8s\n" "vipsthumbnail 500, $shown tiles, 1 process" "$vs" "$(ratio "$vs" "$ours")"
printf "%-44s %8s %8s\n" "vipsthumbnail 500, $shown tiles, $(nproc) at once" "$vp" "$(ratio "$vp" "$ours")"
printf "%-44s %8s %8s\n" "vipsthumbnail 500, all $n" "$va" "$(ratio "$va" "$ours")"
