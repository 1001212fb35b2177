#!/usr/bin/env bash
# The local picking run's import of a folder of photo-like 8 MB JPEGs with star
# ratings: the time until the grid shows its first screen of thumbnails and the
# longest stall of the UI loop, against the outside tools doing a part of the
# same work over the same folder:
#   exiv2 -pa              every tag of every photo (our import reads the rating)
#   vipsthumbnail 500      500 px thumbnails of the tiles one screen shows, and
#                          of every photo (ours decodes only what is on screen)
# N (default 500) photos, made from 5 distinct 6000 x 4000 pictures by hard
# links. Every side is timed as a whole process (ours: start, import, first
# screen; GNU time: wall, CPU, peak); ROUNDS (default 3) rounds with the
# tools in turns, medians.
#
# Then the viewer over a folder of GALLERY (default 300) of those photos,
# opened on the first by a double click on its tile: 299 arrow-key steps one
# at a time and the left arrow held back (auto-repeat), each step's time on
# the UI loop (the key, the events it queued, the repaint), the longest
# stall of the loop, peak memory; ROUNDS runs, medians (peak: the largest).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_picking >/dev/null

bin=$PWD/build/bench/bench/bench_picking
work=$PWD/build/bench/picking
n=${N:-$(by_mode 500 50)}
gallery_n=${GALLERY:-$(by_mode 300 30)}
rounds=${ROUNDS:-$(by_mode 3 1)}
export QT_QPA_PLATFORM=offscreen
photos=$work/photos
mkdir -p "$photos"

make_photo() {
  local i=$1 f=$photos/base$1.jpg
  [[ -s $f ]] && return 0
  plasma_photo $((70 + i)) 93 "$f.tmp.jpg"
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
gallery=$work/gallery$gallery_n
mkdir -p "$gallery"
for k in $(seq -w 1 "$gallery_n"); do
  [[ -e $gallery/IMG_$k.jpg ]] || ln "$photos/base$(( (10#$k - 1) % 5 + 1 )).jpg" "$gallery/IMG_$k.jpg"
done
cat "$photos"/base*.jpg >/dev/null
machine_line "$(vips --version); $(exiv2 --version | head -n 1)"
echo "photos: $n x $(du -m "$photos/base1.jpg" | cut -f1) MB, 6000 x 4000"
idle=$("$bin" idle | sed -n 's/.*stall_ms=\([0-9]*\).*/\1/p')
echo "an idle loop here already misses its 1 ms timer by up to $idle ms"

# Ours first, once: how many tiles its first screen shows, which the
# thumbnail runs then make too.
shown=$("$bin" import "$folder" | sed -n 's/.*shown=\([0-9]*\).*/\1/p')
mapfile -t all < <(ls "$folder"/*.jpg)
screen=("${all[@]:0:$shown}")
thumbs=$work/thumbs && mkdir -p "$thumbs"
runs=$work/runs.txt
: >"$runs" && : >"$work/stalls.txt"
run() {
  rm -rf "$thumbs" && mkdir -p "$thumbs"
  case $1 in
    ours) MEASURED_OUT=$work/line record "$runs" ours "$bin" import "$folder"
          sed -n 's/.*stall_ms=\([0-9]*\).*/\1/p' "$work/line" >>"$work/stalls.txt" ;;
    exiv2) record "$runs" exiv2 exiv2 -pa "${all[@]}" ;;
    screen) record "$runs" screen vipsthumbnail --size 500 -o "$thumbs/%s.jpg" "${screen[@]}" ;;
    screen-p) record "$runs" screen-p sh -c 'printf "%s\n" "$@" | xargs -P '"$(nproc)"' -n 1 vipsthumbnail --size 500 -o "'"$thumbs"'/%s.jpg"' _ "${screen[@]}" ;;
    all) record "$runs" all vipsthumbnail --size 500 -o "$thumbs/%s.jpg" "${all[@]}" ;;
  esac
}
for r in $(seq 0 $((rounds - 1))); do
  for t in $(turns "$r" ours exiv2 screen screen-p all); do run "$t"; done
done
stall=$(median <"$work/stalls.txt")
echo
echo "(medians of $rounds)"
table "$runs" ours exiv2 screen screen-p all
echo "  ours: import $n + first screen ($shown tiles), longest UI-loop stall $stall ms"
echo "  exiv2: -pa over $n; screen: vipsthumbnail 500 of the $shown tiles, 1 process;" \
  "screen-p: the same, $(nproc) at once; all: vipsthumbnail 500 of all $n"
result picking "import $n rated photos to a first screen" s "$(runstat "$runs" ours wall)" "exiv2 -pa (tags only)" "$(runstat "$runs" exiv2 wall)"
result picking "import $n rated photos to a first screen" s "$(runstat "$runs" ours wall)" "vipsthumbnail $shown tiles" "$(runstat "$runs" screen wall)"
result picking "import $n rated photos, longest UI-loop stall" ms "$stall"

# The viewer: ROUNDS runs of ours alone.
: >"$work/gallery.txt"
for r in $(seq 1 "$rounds"); do
  "$bin" gallery "$gallery" | tee -a "$work/gallery.txt"
done
# gfig LINE FIELD: the median of FIELD over the runs' LINE lines ("max" for the largest).
gfig() {
  local v
  v=$(sed -n "s/^gallery $1:.* $2=\([0-9.]*\).*/\1/p" "$work/gallery.txt")
  if [[ ${3:-} == max ]]; then sort -g <<<"$v" | tail -n 1; else median <<<"$v"; fi
}
echo "  viewer: $gallery_n photos of 6000 x 4000, opened by a double click on the first tile;" \
  "medians of $rounds runs (the lines above)"
result picking "$gallery_n-photo viewer: worst arrow-key step" ms "$(gfig steps worst_step_ms)"
result picking "$gallery_n-photo viewer: first step after opening" ms "$(gfig steps first_step_ms)"
result picking "$gallery_n-photo viewer: steps over 16 ms" steps "$(gfig steps steps_over_16ms)"
result picking "$gallery_n-photo viewer, held arrow key: worst step" ms "$(gfig 'held key' worst_step_ms)"
result picking "$gallery_n-photo viewer, held arrow key: steps over 16 ms" steps "$(gfig 'held key' steps_over_16ms)"
result picking "$gallery_n-photo viewer, held arrow key: longest UI-loop stall" ms \
  "$(gfig 'held key' longest_loop_stall_ms)"
result picking "$gallery_n-photo viewer: peak memory" MB "$(gfig 'held key' peak_rss_mb max)"
