#!/usr/bin/env bash
# The folder tools against the outside tools that do the same job, side by
# side in one run, with wall time, peak memory and (for ours) the longest
# stall of the UI loop:
#   compress  100 photo-like 24 MP JPEGs to 5 MP at quality 75 (4:4:4), with 3
#             and 8 at once: ours (the compress dialog) against libvips
#             (`vips resize --kernel nearest` and `vipsthumbnail`) and
#             ImageMagick (`convert -filter point -resize`), each in as many
#             processes at once under xargs -P
#   split     a copy-mode split of SMALL x 1 MB and LARGE x 25 MB files against cp
#   match     10,000 names against a 20,000-entry folder
#   delete    1,000 selected photos (2,000 entries) in a 10,000-entry folder
#             against find -maxdepth 1 ... -delete
# Our compress workers run at nice 5 (they give way to the window), so the
# outside tools run at nice 5 too.
# REPEAT (default 2) runs per tool, taking turns; the best wall time counts.
# SMALL and LARGE (defaults 5000 and 200) set the split's size; it is scaled
# down when the disk has not twice its size free.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_tools >/dev/null

bin=$PWD/build/bench/bench/bench_tools
work=$PWD/build/bench/tools
repeat=${REPEAT:-2}
idle=$("$bin" idle 2>/dev/null | sed -n 's/.*stall_ms=\([0-9]*\).*/\1/p')
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen

# "<wall s> <peak KiB> <UI stall ms>" of a command (peak: its largest process).
# For our runs the wall time is the run's own, from start to the last file,
# without the process's start-up (the photographer's click, not the launch).
measure() {
  local t=$work/time.$BASHPID
  /usr/bin/time -f '%e %M' -o "$t" "$@" >"$t.out" 2>"$t.err" || { cat "$t.err" >&2; return 1; }
  if grep -q stall_ms "$t.out"; then
    local run stall
    run=$(sed -n 's/.*wall_ms=\([0-9]*\).*/\1/p' "$t.out")
    stall=$(sed -n 's/.*stall_ms=\([0-9]*\).*/\1/p' "$t.out")
    awk -v r="$run" -v m="$(cut -d' ' -f2 "$t")" -v s="$stall" 'BEGIN { printf "%.3f %s %s\n", r / 1000, m, s }'
  else
    echo "$(cat "$t") -"
  fi
  rm -f "$t" "$t.out" "$t.err"
}
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
max() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b > a) ? b : a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "n/a" }'; }

echo "machine: $(nproc) threads, load $(cut -d' ' -f1 /proc/loadavg); $(vips --version); $(/usr/bin/convert -version | head -n 1 | cut -d' ' -f2-3)"
echo "an idle loop here already misses its 1 ms timer by up to $idle ms (the machine's load)"

# ---------------------------------------------------------------- compress
photos=$work/photos
mkdir -p "$photos"
make_photo() {
  local i=$1 f=$photos/base$1.jpg
  [[ -s $f ]] && return 0
  /usr/bin/convert -size 6000x4000 -seed $((40 + i)) plasma:fractal -blur 0x1 \
    -attenuate 0.4 +noise Gaussian -quality 92 -sampling-factor 2x2 "$f.tmp.jpg"
  exiv2 -M"set Exif.Image.Make Canon" -M"set Exif.Image.Model EOS R5" -M"set Exif.Photo.ISOSpeedRatings 400" \
    "$f.tmp.jpg"
  mv "$f.tmp.jpg" "$f"
}
for i in 1 2 3 4 5; do make_photo "$i" & done
wait
for n in $(seq -w 1 100); do
  [[ -e $photos/p$n.jpg ]] || ln "$photos/base$(( (10#$n - 1) % 5 + 1 )).jpg" "$photos/p$n.jpg"
done
mapfile -t files < <(ls "$photos"/p*.jpg)
cat "$photos"/base*.jpg >/dev/null
size=2738x1825 # what 6000 x 4000 becomes at 5,000,000 pixels
scale=0.456334

compress_run() { # tool parallel out
  local out=$3
  rm -rf "$out" && mkdir -p "$out"
  case $1 in
    ours) measure "$bin" compress "$out" "$2" "${files[@]}" ;;
    vips-resize) measure nice -n 5 sh -c 'printf "%s\n" "$@" | xargs -P '"$2"' -I{} sh -c '\''vips resize "$1" "$2/$(basename "$1" .jpg).jpg[Q=75,no_subsample]" '"$scale"' --kernel nearest'\'' _ {} '"$out" _ "${files[@]}" ;;
    vipsthumbnail) measure nice -n 5 sh -c 'printf "%s\n" "$@" | xargs -P '"$2"' -n 1 vipsthumbnail --size '"$size"' -o "'"$out"'/%s.jpg[Q=75,no_subsample]"' _ "${files[@]}" ;;
    magick) measure nice -n 5 sh -c 'printf "%s\n" "$@" | xargs -P '"$2"' -I{} sh -c '\''/usr/bin/convert "$1" -filter point -resize '"$size"' -quality 75 -sampling-factor 1x1 "$2/$(basename "$1")"'\'' _ {} '"$out" _ "${files[@]}" ;;
  esac
}
echo
echo "Batch compress: 100 x 24 MP -> 5 MP q75 4:4:4 (best wall s of $repeat / peak MiB of the largest process / UI stall ms)"
printf "%-14s %8s %10s %10s %8s\n" tool parallel wall peak stall
declare -A W M S
for p in 3 8; do
  for _ in $(seq 1 "$repeat"); do
    for tool in ours vips-resize vipsthumbnail magick; do
      read -r w m s < <(compress_run "$tool" "$p" "$work/out-$tool")
      W[$tool$p]=$(best "${W[$tool$p]:-}" "$w"); M[$tool$p]=$(max "${M[$tool$p]:-}" "$m"); S[$tool$p]=$s
    done
  done
  for tool in ours vips-resize vipsthumbnail magick; do
    printf "%-14s %8s %10s %10.0f %8s\n" "$tool" "$p" "${W[$tool$p]}" "$(awk -v m="${M[$tool$p]}" 'BEGIN{print m/1024}')" "${S[$tool$p]}"
  done
  echo "ratios at $p: ours/vips-resize $(ratio "${W[ours$p]}" "${W[vips-resize$p]}"), ours/vipsthumbnail $(ratio "${W[ours$p]}" "${W[vipsthumbnail$p]}"), magick/ours $(ratio "${W[magick$p]}" "${W[ours$p]}")"
done
rm -rf "$work"/out-*

# ---------------------------------------------------------------- split
small=${SMALL:-5000}
large=${LARGE:-200}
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
echo
echo "Quick split, copy mode: $small x 1 MB + $large x 25 MB (best wall s of $repeat / peak MiB / UI stall ms)"
SW=() ; CW=()
split_cp() {
  rm -rf "$work/split-des-cp" && mkdir -p "$work/split-des-cp" && sync
  read -r w m s < <(measure sh -c 'cp -- "$1"/* "$2"/' _ "$src" "$work/split-des-cp")
  CW+=("$w"); cm=$m
  rm -rf "$work/split-des-cp" && sync
}
split_ours() {
  rm -rf "$work/split-des-ours" && mkdir -p "$work/split-des-ours" && sync
  read -r w m s < <(measure "$bin" split "$src" "$work/split-des-ours" "$names")
  SW+=("$w"); sm=$m; ss=$s
  rm -rf "$work/split-des-ours" && sync
}
# Taking turns in both orders: a run's writeback weighs on the next.
for r in $(seq 1 "$repeat"); do
  if (( r % 2 )); then split_cp; split_ours; else split_ours; split_cp; fi
done
cw=$(printf "%s\n" "${CW[@]}" | sort -g | head -n1); sw=$(printf "%s\n" "${SW[@]}" | sort -g | head -n1)
printf "%-8s %8s s %8.0f MiB %6s ms\n" ours "$sw" "$(awk -v m="$sm" 'BEGIN{print m/1024}')" "$ss"
printf "%-8s %8s s %8.0f MiB\n" cp "$cw" "$(awk -v m="$cm" 'BEGIN{print m/1024}')"
echo "ratio ours/cp $(ratio "$sw" "$cw")"
rm -rf "$src" "$work"/split-des-* "$work/block"

# ---------------------------------------------------------------- match
folder=$work/match-folder
rm -rf "$folder" && mkdir -p "$folder"
(cd "$folder" && seq -f 'DSC_%05g.ARW' 1 20000 | xargs touch)
seq -f 'DSC_%05g.jpg' 1 2 20000 >"$work/match-names.txt"
echo
echo "Matching 10,000 names against a 20,000-entry folder: $("$bin" match "$work/match-names.txt" "$folder")"
rm -rf "$folder"

# ---------------------------------------------------------------- delete
template=$work/delete-template
rm -rf "$template" && mkdir -p "$template"
head -c 16384 /dev/urandom >"$work/small"
for i in $(seq -w 1 5000); do
  cp "$work/small" "$template/DSC_$i.JPG"
  cp "$work/small" "$template/DSC_$i.ARW"
done
seq -f 'DSC_%04g.JPG' 5 5 5000 >"$work/delete-names.txt"
mapfile -t expr < <(seq -f 'DSC_%04g' 5 5 5000 | awk 'NR > 1 { print "-o" } { print "-name"; print $0 ".*" }')
echo
echo "Delete: 1,000 photos (2,000 entries) in a 10,000-entry folder (best wall s of $repeat / UI stall ms)"
DW=(); FW=()
for _ in $(seq 1 "$repeat"); do
  rm -rf "$work/del-find" && cp -a "$template" "$work/del-find" && sync
  read -r w m s < <(measure find "$work/del-find" -maxdepth 1 -type f \( "${expr[@]}" \) -delete)
  FW+=("$w")
  rm -rf "$work/del-ours" && cp -a "$template" "$work/del-ours" && sync
  read -r w m s < <(measure "$bin" delete "$work/del-ours" "$work/delete-names.txt")
  DW+=("$w"); ds=$s
  [[ $(ls "$work/del-ours" | wc -l) == 8000 && $(ls "$work/del-find" | wc -l) == 8000 ]] || echo "delete: unexpected leftovers" >&2
done
dw=$(printf "%s\n" "${DW[@]}" | sort -g | head -n1); fw=$(printf "%s\n" "${FW[@]}" | sort -g | head -n1)
echo "ours $dw s (stall $ds ms), find $fw s, ratio ours/find $(ratio "$dw" "$fw")"
rm -rf "$template" "$work"/del-* "$work/small"
