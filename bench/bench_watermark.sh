#!/usr/bin/env bash
# Times batch watermarking of 50 photo-like 24 MP JPEGs against ImageMagick
# and libvips, side by side in one run, for two marks: a tiled Chinese text
# mark turned 45° and a single picture mark (turned 45°, half opacity), both
# written as JPEG quality 100 without chroma subsampling.
#
# Each photo is done by one process per tool, the tools' order turning from
# photo to photo, under GNU time (wall, CPU user + sys, peak memory); the
# figures are medians over the photos. Photos stored turned (EXIF
# Orientation 3: upside down; 6 and 8: on their sides, portraits) get the
# picture mark beside libvips too, ROUNDS (default 5) times in turns, and
# the whole photo in the process, turned and landscape in turns, gives
# each turned one ÷ the landscape one; one more process a photo prints the
# peak memory and time of each stage of ours. The outside tools get their overlay
# made once beforehand (the tile for ImageMagick, the whole overlay for
# libvips), so only the per-photo work counts for them; ours draws the mark
# afresh for every photo, as the tool does. Then the tool's own run (the
# controller on the UI loop) goes through all the photos in one process and
# reports its time per photo, its longest UI-loop stall (1 ms probe), its
# CPU and its peak memory. COUNT photos (default 50).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_watermark >/dev/null

bin=$PWD/build/bench/bench/bench_watermark
work=$PWD/build/bench/watermark
photos=$work/photos
out=$work/out
count=${COUNT:-$(by_mode 50 3)}
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
mkdir -p "$photos" "$out"

# The preview area is 620 x 520, so a 6000 x 4000 photo takes f = 6000 / 620:
# text size 20 becomes 194 px, the picture mark 200 units becomes 1935 px.
text="青柚册 版权所有"
font_px=194
mark_px=1935
portrait_mark_px=2307 # 200 x 6000 / 520 on the portrait, whose height sets the scale
cell=2115x1124 # the tool's cell for that text: 1.5 x its width, 4 x its height

# Five plasma frames with sensor-like noise, then 50 shifted and re-tinted
# variants of them, 4:2:0 at quality 92 as cameras write them.
make_base() {
  local f=$photos/base$1.jpg
  [[ -s $f ]] && return 0
  plasma_photo $((40 + $1)) 92 "$f.tmp.jpg"
  mv "$f.tmp.jpg" "$f"
}
make_photo() {
  local i=$1 f
  f=$photos/photo$(printf %02d "$1").jpg
  [[ -s $f ]] && return 0
  /usr/bin/convert "$photos/base$(( (i - 1) % 5 + 1 )).jpg" -roll +$((i * 97))+$((i * 61)) \
    -modulate 100,$((85 + i % 30)),$((90 + i % 20)) -quality 92 -sampling-factor 2x2 "$f.tmp.jpg"
  mv "$f.tmp.jpg" "$f"
}
for i in 1 2 3 4 5; do make_base "$i" & done
wait
for i in $(seq 1 "$count"); do
  make_photo "$i" &
  (( i % 3 == 0 )) && wait
done
wait
mapfile -t files < <(ls "$photos"/photo*.jpg | head -n "$count")
# The first base photo stored turned: the same data, only the tag differs.
turned_photo() { # orientation
  local f=$work/turned$1.jpg
  if [[ ! -s $f ]]; then
    cp "$photos/base1.jpg" "$f.tmp.jpg"
    exiv2 -M"set Exif.Image.Orientation $1" "$f.tmp.jpg"
    mv "$f.tmp.jpg" "$f"
  fi
  echo "$f"
}
orientations=(3 6 8)
declare -A turned
for o in "${orientations[@]}"; do turned[$o]=$(turned_photo "$o"); done
cat "${files[@]}" >/dev/null # warm the page cache

# The marks and the outside tools' overlays, made once.
"$bin" --make-mark "$work/mark.png" 2>/dev/null
/usr/bin/convert -background none -fill "rgba(255,255,255,0.5)" -font Noto-Sans-CJK-SC -pointsize $font_px \
  label:"$text" -rotate 45 -gravity center -extent $cell +repage "$work/im_tile.png"
/usr/bin/convert "$work/mark.png" -resize ${mark_px}x -channel A -evaluate multiply 0.5 +channel \
  -background none -rotate 45 +repage "$work/im_mark.png"
(
  cd "$work"
  vips text v_text.v "$text" --font "Noto Sans CJK SC $font_px" --dpi 72
  vips rotate v_text.v v_rot.v 45
  vips gravity v_rot.v v_cell.v centre ${cell%x*} ${cell#*x}
  vips replicate v_cell.v v_tiles.v 4 5
  vips crop v_tiles.v v_crop.v 172 810 6000 4000 # a cell centred on the photo's centre
  vips linear v_crop.v v_rgba.v "0 0 0 0.5" "255 255 255 0" --uchar
  vips copy v_rgba.v v_text_overlay.v --interpretation srgb
  vips resize mark.png v_mark.v "$(awk -v m=$mark_px 'BEGIN { print m / 800 }')"
  vips rotate v_mark.v v_mark_rot.v 45
  vips linear v_mark_rot.v v_mark_overlay.v "1 1 1 0.5" "0 0 0 0" --uchar
  # The portrait's mark: 200 units of a 520-high preview on a 6000-high photo.
  vips resize mark.png v_pmark.v "$(awk -v m=$portrait_mark_px 'BEGIN { print m / 800 }')"
  vips rotate v_pmark.v v_pmark_rot.v 45
  vips linear v_pmark_rot.v v_pmark_overlay.v "1 1 1 0.5" "0 0 0 0" --uchar
) >/dev/null
mw=$(vipsheader -f width "$work/v_mark_overlay.v")
mh=$(vipsheader -f height "$work/v_mark_overlay.v")
pw=$(vipsheader -f width "$work/v_pmark_overlay.v")
ph=$(vipsheader -f height "$work/v_pmark_overlay.v")

command_for() { # tool kind photo
  local n
  n=$(basename "$3" .jpg)
  case $1-$2 in
    ours-text) cmd=("$bin" --one text "$work/mark.png" "$3" "$out/${n}_ours.jpg") ;;
    ours-image) cmd=("$bin" --one image "$work/mark.png" "$3" "$out/${n}_ours.jpg") ;;
    vips-text) cmd=(vips composite2 "$3" "$work/v_text_overlay.v" "$out/${n}_vips.jpg[Q=100,no_subsample]" over) ;;
    vips-image) cmd=(vips composite2 "$3" "$work/v_mark_overlay.v" "$out/${n}_vips.jpg[Q=100,no_subsample]" over
                     --x $(( (6000 - mw) / 2 )) --y $(( (4000 - mh) / 2 ))) ;;
    magick-text) cmd=(/usr/bin/composite -tile "$work/im_tile.png" "$3" -quality 100 -sampling-factor 1x1 "$out/${n}_im.jpg") ;;
    magick-image) cmd=(/usr/bin/composite -gravity center "$work/im_mark.png" "$3" -quality 100 -sampling-factor 1x1
                       "$out/${n}_im.jpg") ;;
    ours-turned) cmd=("$bin" --one image "$work/mark.png" "$3" "$out/${n}_ours.jpg") ;;
    vips-turned) # upright 6000 x 4000 (EXIF 3) takes the landscape's mark, 4000 x 6000 the portrait's
      if [[ $3 == "${turned[3]}" ]]; then
        cmd=(vips composite2 "$3[autorotate]" "$work/v_mark_overlay.v" "$out/${n}_vips.jpg[Q=100,no_subsample]"
             over --x $(( (6000 - mw) / 2 )) --y $(( (4000 - mh) / 2 )))
      else
        cmd=(vips composite2 "$3[autorotate]" "$work/v_pmark_overlay.v" "$out/${n}_vips.jpg[Q=100,no_subsample]"
             over --x $(( (4000 - pw) / 2 )) --y $(( (6000 - ph) / 2 )))
      fi ;;
  esac
}

runs=$out/runs.txt
: >"$runs"
machine_line "$(vips --version); $(/usr/bin/convert -version | head -n 1 | cut -d' ' -f2-3)"
for kind in text image; do
  i=0
  for f in "${files[@]}"; do
    for tool in $(turns "$i" ours vips magick); do
      command_for "$tool" $kind "$f"
      record "$runs" "$kind-$tool" "${cmd[@]}"
    done
    rm -f "$out"/*.jpg
    i=$((i + 1))
  done
  echo
  echo "$kind mark: one process per photo, $count photos, in turns (medians per photo)"
  table "$runs" "$kind-ours" "$kind-vips" "$kind-magick"
  echo "  ratio ours/libvips: wall $(ratio "$(runstat "$runs" "$kind-ours" wall)" "$(runstat "$runs" "$kind-vips" wall)")," \
    "CPU $(ratio "$(runstat "$runs" "$kind-ours" cpu)" "$(runstat "$runs" "$kind-vips" cpu)")," \
    "peak $(ratio "$(runstat "$runs" "$kind-ours" peak)" "$(runstat "$runs" "$kind-vips" peak)");" \
    "ours/ImageMagick: wall $(ratio "$(runstat "$runs" "$kind-ours" wall)" "$(runstat "$runs" "$kind-magick" wall)")"
  echo "the tool's own run (one process, UI loop):"
  MEASURED_OUT=$out/tool.line record "$runs" "$kind-tool" "$bin" --tool $kind "$work/mark.png" "$out/tool" "${files[@]}"
  sed 's/^/  /' "$out/tool.line"
  echo "  whole process: $(runstat "$runs" "$kind-tool" wall) s wall, $(runstat "$runs" "$kind-tool" cpu) s CPU," \
    "peak $(runstat "$runs" "$kind-tool" peak) MiB for $count photos"
  rm -rf "$out/tool"
  what="watermark one 24 MP photo, $kind mark"
  pair watermark "$what" "$runs" "$kind-ours" "$kind-vips" libvips
  result watermark "$what, wall" s "$(runstat "$runs" "$kind-ours" wall)" ImageMagick "$(runstat "$runs" "$kind-magick" wall)"
  result watermark "the tool's run of $count photos, $kind mark, longest UI-loop stall" ms \
    "$(sed -n 's/.*longest wait between turns \([0-9.]*\) ms.*/\1/p' "$out/tool.line")"
done

rounds=${ROUNDS:-$(by_mode 5 1)}
upright_of() { if [[ $1 == 3 ]]; then echo 6000x4000; else echo 4000x6000; fi; }
for r in $(seq 0 $((rounds - 1))); do
  for o in "${orientations[@]}"; do
    for tool in $(turns "$r" ours vips); do
      command_for "$tool" turned "${turned[$o]}"
      record "$runs" "exif$o-$tool" "${cmd[@]}"
    done
    got=$(vipsheader -f width "$out/turned${o}_ours.jpg")x$(vipsheader -f height "$out/turned${o}_ours.jpg")
    [[ $got == "$(upright_of "$o")" ]] || { echo "EXIF $o: ours made $got, not $(upright_of "$o") upright" >&2; exit 1; }
    rm -f "$out"/*.jpg
  done
done
echo
echo "photos stored turned, picture mark: one process each, $rounds rounds in turns (medians)"
table "$runs" exif3-ours exif3-vips exif6-ours exif6-vips exif8-ours exif8-vips
pair watermark "watermark one 24 MP photo stored upside down (EXIF 3), image mark" "$runs" exif3-ours exif3-vips libvips
pair watermark "watermark one 24 MP portrait photo (EXIF 6), image mark" "$runs" exif6-ours exif6-vips libvips
pair watermark "watermark one 24 MP portrait photo (EXIF 8), image mark" "$runs" exif8-ours exif8-vips libvips

# Where the memory goes: each stage's own peak, a process a photo (apart
# from the runs above, whose peaks the stages' resets would hide).
echo
echo "ours by stage: peak resident memory of each stage and its time, one process a photo"
stages=$out/stages.txt
: >"$stages"
"$bin" --stages text "$work/mark.png" "${files[0]}" "$out/stages.jpg" 2>/dev/null >>"$stages"
for f in "${files[0]}" "${turned[3]}" "${turned[6]}" "${turned[8]}"; do
  "$bin" --stages image "$work/mark.png" "$f" "$out/stages.jpg" 2>/dev/null >>"$stages"
done
rm -f "$out/stages.jpg"
sed 's/^/  /' "$stages"
stage_peak() { # line stage
  sed -n "$1p" "$stages" | sed -n "s/.*; $2 \([0-9.]*\) MiB.*/\1/p"
}
for s in marking decoding encoding writing; do
  result watermark "watermark one 24 MP photo, image mark, peak while $s" MiB "$(stage_peak 2 $s)"
done

# The whole photo in the process (file to file, the mark drawn once for the
# run as the tool does), landscape and turned in turns.
echo
turns_line=$out/turns.txt
"$bin" --turns "$(by_mode 15 2)" image "$work/mark.png" "${files[0]}" "${turned[3]}" "${turned[6]}" "${turned[8]}" \
  2>/dev/null >"$turns_line"
cat "$turns_line"
for o in "${orientations[@]}"; do
  result watermark "whole photo in the process, image mark, EXIF $o ÷ landscape" × \
    "$(sed -n "s/.*EXIF $o [0-9]* ms (\([0-9.]*\)×).*/\1/p" "$turns_line")"
done

echo
echo "In process (Google Benchmark, first photo and the turned ones)"
QYC_BENCH_PHOTOS=$photos QYC_BENCH_TURNED="${turned[3]}:${turned[6]}:${turned[8]}" "$bin" --benchmark_repetitions=1 \
  --benchmark_filter='.*' $(bench_quick && echo --benchmark_min_time=0.01) 2>/dev/null
