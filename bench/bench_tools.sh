#!/usr/bin/env bash
# The folder tools against the outside tools that do the same job, side by
# side in one run. Both sides are timed alike, as whole processes under GNU
# time: wall, CPU (user + sys of all their processes) and peak memory of the
# largest process; ours also reports the longest UI-loop stall (1 ms probe).
#   compress  N (default 100) photo-like 24 MP JPEGs to 5 MP at quality 75
#             (4:4:4), with 3 and 8 at once: ours (the compress dialog) against
#             libvips (`vips resize --kernel nearest`) and ImageMagick
#             (`convert -filter point -resize`), each in as many processes at
#             once under xargs -P, all three reading at half size in the JPEG
#             decoder as ours does (jpegload shrink=2; -define jpeg:size); 8 at
#             once also against the floor: each photo through djpeg -scale 1/2 |
#             cjpeg at the same quality and chroma, cropped by djpeg to the same
#             size (no resize: the least any tool can do for that file)
#   split     a copy-mode split of SMALL x 1 MB and LARGE x 25 MB files against cp,
#             timed without the 1 ms probe (its wake-ups cost CPU that cp has
#             not); the stall comes from one more run of its own with the probe
#   match     10,000 names against a 20,000-entry folder (ours alone)
#   delete    1,000 selected photos (2,000 entries) in a 10,000-entry folder
#             against find -maxdepth 1 ... -delete
# Our compress workers run at nice 5 (they give way to the window), so the
# outside tools run at nice 5 too.
# ROUNDS (default 3) rounds per job, the tools in turns; medians.
# SMALL and LARGE (defaults 5000 and 200) set the split's size; it is scaled
# down when the disk has not twice its size free.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_tools >/dev/null

bin=$PWD/build/bench/bench/bench_tools
work=$PWD/build/bench/tools
rounds=${ROUNDS:-$(by_mode 3 1)}
count=${N:-$(by_mode 100 10)}
idle=$("$bin" idle 2>/dev/null | sed -n 's/.*stall_ms=\([0-9]*\).*/\1/p')
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen
runs=$work/runs.txt
: >"$runs"

# Our runs print "wall_ms=... stall_ms=..."; keeps the stall per label.
ours() { # label cmd...
  local label=$1
  shift
  MEASURED_OUT=$work/line record "$runs" "$label" "$@"
  echo "$label $(sed -n 's/.*stall_ms=\([0-9]*\).*/\1/p' "$work/line")" >>"$work/stalls.txt"
}
stall_of() { awk -v l="$1" '$1 == l { print $2 }' "$work/stalls.txt" | sort -g | tail -n 1; }
: >"$work/stalls.txt"

machine_line "$(vips --version); $(/usr/bin/convert -version | head -n 1 | cut -d' ' -f2-3); $rounds rounds in turns"
echo "an idle loop here already misses its 1 ms timer by up to $idle ms (the machine's load)"
result tools "an idle UI loop for 3 s, longest stall: the machine's own baseline" ms "$idle"

# ---------------------------------------------------------------- compress
photos=$work/photos
mkdir -p "$photos"
make_photo() {
  local i=$1 f=$photos/base$1.jpg
  [[ -s $f ]] && return 0
  plasma_photo $((40 + i)) 92 "$f.tmp.jpg"
  exiv2 -M"set Exif.Image.Make Canon" -M"set Exif.Image.Model EOS R5" -M"set Exif.Photo.ISOSpeedRatings 400" \
    "$f.tmp.jpg"
  mv "$f.tmp.jpg" "$f"
}
for i in 1 2 3 4 5; do make_photo "$i" & done
wait
for n in $(seq -w 1 100); do
  [[ -e $photos/p$n.jpg ]] || ln "$photos/base$(( (10#$n - 1) % 5 + 1 )).jpg" "$photos/p$n.jpg"
done
mapfile -t files < <(ls "$photos"/p*.jpg | head -n "$count")
printf "%s\n" "${files[@]}" >"$work/list"
cat "$photos"/base*.jpg >/dev/null
size=2738x1825 # what 6000 x 4000 becomes at 5,000,000 pixels, from the 3000 x 2000 half-size read
scale=$(awk 'BEGIN { printf "%.6f", 2738 / 3000 }')
vscale=$(awk 'BEGIN { printf "%.6f", 1825 / 2000 }')

compress_run() { # tool parallel
  local out=$work/out-$1
  rm -rf "$out" && mkdir -p "$out"
  case $1 in
    ours) ours "ours-$2" "$bin" compress "$out" "$2" "${files[@]}" ;;
    vips) record "$runs" "vips-$2" nice -n 5 xargs -P "$2" -a "$work/list" -I{} sh -c \
            'vips resize "$1[shrink=2]" "$2/$(basename "$1" .jpg).jpg[Q=75,no_subsample]" "$3" --vscale "$4" --kernel nearest' \
            _ {} "$out" "$scale" "$vscale" ;;
    magick) record "$runs" "magick-$2" nice -n 5 xargs -P "$2" -a "$work/list" -I{} sh -c \
              '/usr/bin/convert -define jpeg:size=3000x2000 "$1" -filter point -resize "$3!" -quality 75 -sampling-factor 1x1 "$2/$(basename "$1")"' \
              _ {} "$out" "$size" ;;
    floor) record "$runs" "floor-$2" nice -n 5 xargs -P "$2" -a "$work/list" -I{} sh -c \
             'djpeg -scale 1/2 -crop "$3+0+0" "$1" | cjpeg -quality 75 -sample 1x1 >"$2/$(basename "$1")"' \
             _ {} "$out" "$size" ;;
  esac
}
for p in 3 8; do
  tools=(ours vips magick)
  ((p == 8)) && tools+=(floor)
  for r in $(seq 0 $((rounds - 1))); do
    for tool in $(turns "$r" "${tools[@]}"); do compress_run "$tool" "$p"; done
  done
  # The same pictures: every tool wrote every photo at the asked size (ours
  # into a folder of its own inside the one chosen).
  for tool in "${tools[@]}"; do
    mapfile -t made < <(find "$work/out-$tool" -type f -name '*.jpg' | sort)
    [[ ${#made[@]} == "$count" ]] || { echo "compress: $tool wrote ${#made[@]} of $count" >&2; exit 1; }
    got=$(vipsheader -f width "${made[0]}")x$(vipsheader -f height "${made[0]}")
    [[ $got == "$size" ]] || { echo "compress: $tool made $got, not $size" >&2; exit 1; }
  done
  echo
  echo "Batch compress: $count x 24 MP -> 5 MP q75 4:4:4, $p at once (medians of $rounds)"
  table "$runs" "${tools[@]/%/-$p}"
  echo "  longest UI-loop stall (ours): $(stall_of "ours-$p") ms"
  echo "  ratios: ours/libvips wall $(ratio "$(runstat "$runs" "ours-$p" wall)" "$(runstat "$runs" "vips-$p" wall)")," \
    "CPU $(ratio "$(runstat "$runs" "ours-$p" cpu)" "$(runstat "$runs" "vips-$p" cpu)");" \
    "ours/ImageMagick wall $(ratio "$(runstat "$runs" "ours-$p" wall)" "$(runstat "$runs" "magick-$p" wall)")"
  what="compress $count x 24 MP to 5 MP, $p at once"
  pair tools "$what" "$runs" "ours-$p" "vips-$p" "libvips shrink=2"
  result tools "$what, wall" s "$(runstat "$runs" "ours-$p" wall)" "ImageMagick jpeg:size" "$(runstat "$runs" "magick-$p" wall)"
  result tools "$what, longest UI-loop stall" ms "$(stall_of "ours-$p")"
  if ((p == 8)); then
    echo "  ratio ours/floor (djpeg 1/2 | cjpeg) wall $(ratio "$(runstat "$runs" "ours-$p" wall)" "$(runstat "$runs" "floor-$p" wall)")"
    result tools "$what, wall" s "$(runstat "$runs" "ours-$p" wall)" "djpeg 1/2 | cjpeg floor" "$(runstat "$runs" "floor-$p" wall)"
    result tools "$what, cpu" s "$(runstat "$runs" "ours-$p" cpu)" "djpeg 1/2 | cjpeg floor" "$(runstat "$runs" "floor-$p" cpu)"
  fi
done
rm -rf "$work"/out-*

# ---------------------------------------------------------------- split
small=${SMALL:-$(by_mode 5000 200)}
large=${LARGE:-$(by_mode 200 8)}
need_mb=$(( (small + large * 25) * 3 ))
free_mb=$(df -Pm "$work" | awk 'NR == 2 { print $4 }')
if (( free_mb < need_mb + 4096 )); then
  factor=$(( (need_mb + 4096 + free_mb - 1) / free_mb + 1 ))
  small=$(( small / factor )); large=$(( large / factor ))
  echo
  echo "(split scaled down by $factor to fit the free disk: $free_mb MB)"
fi
src=$work/split-src
rm -rf "$src" "$work"/split-des-*
mkdir -p "$src"
head -c $((25 << 20)) /dev/urandom >"$work/block"
names=$work/split-names.txt
: >"$names"
for i in $(seq 1 "$small"); do
  head -c $((1 << 20)) "$work/block" >"$src/S_$i.ARW"
  echo "S_$i.jpg" >>"$names"
done
for i in $(seq 1 "$large"); do
  cp "$work/block" "$src/L_$i.ARW"
  echo "L_$i.jpg" >>"$names"
done
sync
cat "$src"/* >/dev/null
split_run() {
  local des=$work/split-des-$1
  rm -rf "$des" && mkdir -p "$des" && sync
  case $1 in
    cp) record "$runs" split-cp sh -c 'cp -- "$1"/* "$2"/' _ "$src" "$des" ;;
    # Timed without the 1 ms probe, whose wake-ups would count as the split's CPU ...
    ours) record "$runs" split-ours "$bin" split "$src" "$des" "$names" noprobe ;;
    # ... and once more with it, for the stall alone.
    probed) ours split-probed "$bin" split "$src" "$des" "$names" ;;
  esac
  rm -rf "$des" && sync # a run's writeback weighs on the next, so it ends with its own
}
for r in $(seq 0 $((rounds - 1))); do
  for tool in $(turns "$r" ours cp); do split_run "$tool"; done
done
split_run probed
echo
echo "Quick split, copy mode: $small x 1 MB + $large x 25 MB (medians of $rounds)"
table "$runs" split-ours split-cp
echo "  longest UI-loop stall (ours, a run of its own with the probe): $(stall_of split-probed) ms;" \
  "ratio ours/cp wall $(ratio "$(runstat "$runs" split-ours wall)" "$(runstat "$runs" split-cp wall)")," \
  "CPU $(ratio "$(runstat "$runs" split-ours cpu)" "$(runstat "$runs" split-cp cpu)")"
what="split, copy $small x 1 MB + $large x 25 MB"
pair tools "$what" "$runs" split-ours split-cp cp
result tools "$what, longest UI-loop stall" ms "$(stall_of split-probed)"
rm -rf "$src" "$work"/split-des-* "$work/block"

# ---------------------------------------------------------------- match
folder=$work/match-folder
rm -rf "$folder" && mkdir -p "$folder"
(cd "$folder" && seq -f 'DSC_%05g.ARW' 1 20000 | xargs touch)
seq -f 'DSC_%05g.jpg' 1 2 20000 >"$work/match-names.txt"
line=$("$bin" match "$work/match-names.txt" "$folder")
echo
echo "Matching 10,000 names against a 20,000-entry folder (listing and matching, in the process): $line"
result tools "match 10,000 names in a 20,000-entry folder (best of 5, in the process)" ms \
  "$(sed -n 's/.*best_ms=\([0-9]*\).*/\1/p' <<<"$line")"
rm -rf "$folder"

# ---------------------------------------------------------------- delete
photos_n=$(by_mode 5000 1000)
template=$work/delete-template
rm -rf "$template" && mkdir -p "$template"
head -c 16384 /dev/urandom >"$work/small"
for i in $(seq -w 1 "$photos_n"); do
  cp "$work/small" "$template/DSC_$i.JPG"
  cp "$work/small" "$template/DSC_$i.ARW"
done
digits=${#photos_n}
seq -f "DSC_%0${digits}g.JPG" 5 5 "$photos_n" >"$work/delete-names.txt"
mapfile -t expr < <(seq -f "DSC_%0${digits}g" 5 5 "$photos_n" | awk 'NR > 1 { print "-o" } { print "-name"; print $0 ".*" }')
chosen=$((photos_n / 5))
delete_run() {
  local dir=$work/del-$1
  rm -rf "$dir" && cp -a "$template" "$dir" && sync
  case $1 in
    find) record "$runs" delete-find find "$dir" -maxdepth 1 -type f \( "${expr[@]}" \) -delete ;;
    ours) ours delete-ours "$bin" delete "$dir" "$work/delete-names.txt" ;;
  esac
  [[ $(ls "$dir" | wc -l) == $((2 * (photos_n - chosen))) ]] || echo "delete: unexpected leftovers ($1)" >&2
}
for r in $(seq 0 $((rounds - 1))); do
  for tool in $(turns "$r" ours find); do delete_run "$tool"; done
done
echo
echo "Delete: $chosen photos ($((2 * chosen)) entries) in a $((2 * photos_n))-entry folder (medians of $rounds)"
table "$runs" delete-ours delete-find
echo "  longest UI-loop stall (ours): $(stall_of delete-ours) ms;" \
  "ratio ours/find wall $(ratio "$(runstat "$runs" delete-ours wall)" "$(runstat "$runs" delete-find wall)")"
what="delete $chosen photos of $photos_n"
pair tools "$what" "$runs" delete-ours delete-find "find -delete"
result tools "$what, longest UI-loop stall" ms "$(stall_of delete-ours)"
rm -rf "$template" "$work"/del-* "$work/small"
