#!/usr/bin/env bash
# What the worst picture of each class the guard admits, and real large
# photos, cost through each decode entry: one at a time, and five and ten
# at once through the pools the program runs them on. Whole processes under
# GNU time (wall seconds, peak resident memory); run by hand in the bench
# build, not a timed test.
#
#   bench/picture_bombs.sh [PROGRAM [OTHER_PROGRAM]]
#
# PROGRAM is build/bench/bench/picture_bombs; OTHER_PROGRAM, when given, is
# the same bench built from another tree (the code before a change), run on
# the same inputs beside it. The inputs go to build/bench/picture-inputs:
# most are made by picture_bombs itself; the real 100 and 200 MP progressive
# 4:4:4 photos are tiled by libvips from the real photos among Plasma's
# wallpapers (Debian's plasma-workspace-wallpapers; scripts/setup-deps --bench).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh

program=${1:-build/bench/bench/picture_bombs}
other=${2:-}
inputs=build/bench/picture-inputs
mkdir -p "$inputs"
export QT_QPA_PLATFORM=offscreen

for kind in arith-scans arith-comps arith-bound comments segments profile exif-65535 scans photo100; do
  [[ -s $inputs/$kind.jpg ]] || "$program" make "$kind" "$inputs/$kind.jpg"
done

# Real photos, not a picture drawn or scaled up: each tile is a photo as its
# camera and editor left it, re-encoded once as a progressive 4:4:4 JPEG.
real_photos() {
  local w=/usr/share/wallpapers
  for name in BytheWater ColdRipple ColorfulCups DarkestHour EveningGlow FallenLeaf Grey Kite OneStandsOut Path \
    summer_1am; do
    echo "$w/$name/contents/images/2560x1600.jpg"
  done
}
make_real() { # SIDE FILE
  local side=$1 out=$2 tiles=() across down
  across=$(((side + 2559) / 2560))
  down=$(((side + 1599) / 1600))
  mapfile -t photos < <(real_photos)
  for ((i = 0; i < across * down; i++)); do tiles+=("${photos[i % ${#photos[@]}]}"); done
  vips arrayjoin "${tiles[*]}" "$inputs/tiled.v" --across "$across"
  vips crop "$inputs/tiled.v" "$inputs/cropped.v" 0 0 "$side" "$side"
  vips jpegsave "$inputs/cropped.v" "$out" --Q 92 --interlace --subsample-mode off --strip
  rm -f "$inputs/tiled.v" "$inputs/cropped.v"
}
[[ -s $inputs/real100.jpg ]] || make_real 10000 "$inputs/real100.jpg"
[[ -s $inputs/real200.jpg ]] || make_real 14142 "$inputs/real200.jpg"

# run PROGRAM ARGS...: "<wall s> <peak MB> <outcome>"
run() {
  local program=$1 t out
  shift
  t=$(mktemp)
  out=$(timeout 300 /usr/bin/time -f "%e %M" -o "$t" "$program" "$@" 2>/dev/null | sed "s/^[^:]*: //") || out="failed or stopped"
  read -r wall kb <"$t"
  rm -f "$t"
  printf '%6.2f s %6d MB  %s' "$wall" $((kb / 1024)) "$out"
}

machine_line "inputs in $inputs"
entries=(thumbnail upload profile original tags tool address mark watermark)
for kind in arith-scans arith-comps arith-bound comments segments profile exif-65535 scans photo100 real100 real200; do
  file=$inputs/$kind.jpg
  echo "== $kind ($(stat -c %s "$file") bytes)"
  for entry in "${entries[@]}"; do
    line="$(printf '%-10s' "$entry") $(run "$program" "$entry" "$file")"
    [[ -n $other ]] && line="$line   | before: $(run "$other" "$entry" "$file")"
    echo "$line"
  done
  for n in 5 10; do
    for entry in thumbnail tool; do
      line="$(printf '%-10s' "$n x $entry") $(run "$program" many "$n" "$entry" "$file")"
      [[ -n $other ]] && line="$line   | before: $(run "$other" many "$n" "$entry" "$file")"
      echo "$line"
    done
  done
done
