#!/usr/bin/env bash
# Times image preparation (compressImage at the drafts' defaults: quality 75,
# 2,000,000 pixels, upright, 4:4:4) against outside tools on photo-like
# 24 MP JPEGs: five landscape frames and one portrait stored sideways with
# EXIF Orientation 6. Each tool runs as its own process; wall time, CPU and
# peak memory come from GNU time (bench/lib.sh's measure).
#
# Two comparisons:
# - as usually called: vipsthumbnail and convert read all 24 MP, because at
#   a 3.5x reduction neither uses the decoder's own scaling;
# - like for like: libvips and ImageMagick reading at half size in the JPEG
#   decoder (jpegload shrink=2; -define jpeg:size), as compressImage does,
#   and the floor of a half-size decode and a re-encode without a resize
#   (djpeg -scale 1/2 | cjpeg).
#
# Every round runs each tool once on a photo, in an order that turns from
# round to round, so that a busy machine weighs on all alike; a tool's figure
# is the median of its ROUNDS (default 5) runs.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_imaging >/dev/null

bin=build/bench/bench/bench_imaging
photos=build/bench/imaging-photos
out=$PWD/build/bench/imaging-out
rounds=${ROUNDS:-$(by_mode 5 1)}
budget=2000000
mkdir -p "$photos" "$out"
rm -f "$out"/*.jpg

# Photo-like frames: fractal plasma, a little blur, sensor-like noise, 4:2:0
# at quality 92 as cameras write them, and the usual EXIF tags.
make_photo() { # name seed orientation
  local f=$photos/$1.jpg
  [[ -s $f ]] && return 0
  plasma_photo "$2" 92 "$f.tmp.jpg"
  exiv2 -M"set Exif.Image.Make Canon" -M"set Exif.Image.Model EOS R5" \
    -M"set Exif.Image.Orientation $3" -M"set Exif.Photo.ExposureTime Rational 1/200" \
    -M"set Exif.Photo.FNumber Rational 28/10" -M"set Exif.Photo.ISOSpeedRatings 400" \
    -M"set Exif.Photo.DateTimeOriginal 2024:05:01 10:00:00" "$f.tmp.jpg"
  mv "$f.tmp.jpg" "$f"
}
for i in 1 2 3 4 5; do make_photo "photo$i" $((40 + i)) 1 & done
make_photo portrait 50 6 &
wait
files=("$photos"/photo{1..5}.jpg "$photos/portrait.jpg")
cat "${files[@]}" >/dev/null # warm the page cache

# The stored size of a photo, its orientation, and the upright size that fits
# the pixel budget (the size every tool is asked for).
stored_size() { vipsheader -f width "$1" | tr -d '\n'; printf 'x'; vipsheader -f height "$1"; }
orientation() { exiv2 -q -K Exif.Image.Orientation -Pv "$1" 2>/dev/null || echo 1; }
upright_target() { # WxH orientation -> WxH upright within the budget
  awk -v s="$1" -v o="$2" -v b=$budget 'BEGIN {
    split(s, d, "x"); w = d[1]; h = d[2]
    if (o >= 5) { t = w; w = h; h = t }
    k = sqrt(b / (w * h)); if (k > 1) k = 1
    printf "%dx%d\n", int(w * k + 0.5), int(h * k + 0.5) }'
}

tools=(ours vips im vips-half im-half floor)
declare -A label=(
  [ours]="ours (compressImage)"
  [vips]="vipsthumbnail"
  [im]="convert"
  [vips-half]="libvips, half-size read"
  [im-half]="convert, half-size read"
  [floor]="djpeg 1/2 | cjpeg"
)

# The command for one tool on one photo: photo in, upright, scaled to the
# target, 4:4:4 quality 75 out (the floor: half-size decode, encode, no resize).
command_for() { # tool photo
  local f=$2 n size o target tw th half_w half_h
  n=$(basename "$f" .jpg)
  size=$(stored_size "$f")
  o=$(orientation "$f")
  target=$(upright_target "$size" "$o")
  tw=${target%x*} th=${target#*x}
  half_w=$(( (${size%x*} + 1) / 2 )) half_h=$(( (${size#*x} + 1) / 2 ))
  case $1 in
    ours) cmd=("$bin" --compress "$f" "$out/${n}_ours.jpg") ;;
    vips) cmd=(vipsthumbnail "$f" --size "$target" -o "$out/%s_vips.jpg[Q=75,no_subsample]") ;;
    im) cmd=(/usr/bin/convert "$f" -auto-orient -resize "$target" -quality 75 -sampling-factor 1x1 "$out/${n}_im.jpg") ;;
    vips-half)
      # The shrunk image is turned upright on load, so the scale is upright too.
      local uw=$half_w uh=$half_h
      if (( o >= 5 )); then uw=$half_h uh=$half_w; fi
      cmd=(vips resize "$f[shrink=2,autorotate]" "$out/${n}_vipshalf.jpg[Q=75,no_subsample]"
        "$(awk -v a="$tw" -v b="$uw" 'BEGIN { printf "%.6f", a / b }')"
        --vscale "$(awk -v a="$th" -v b="$uh" 'BEGIN { printf "%.6f", a / b }')") ;;
    im-half) cmd=(/usr/bin/convert -define "jpeg:size=${half_w}x${half_h}" "$f" -auto-orient -resize "$target"
      -quality 75 -sampling-factor 1x1 "$out/${n}_imhalf.jpg") ;;
    floor) cmd=(sh -c 'djpeg -scale 1/2 "$1" | cjpeg -quality 75 -sample 1x1 > "$2"' floor "$f" "$out/${n}_floor.jpg") ;;
  esac
}

machine_line "$(vips --version); $(/usr/bin/convert -version | head -n 1 | cut -d' ' -f2-3); ${rounds} interleaved rounds"

runs=$out/runs.txt # photo tool wall kib cpu
: >"$runs"
for f in "${files[@]}"; do
  n=$(basename "$f" .jpg)
  for r in $(seq 0 $((rounds - 1))); do
    for k in $(seq 0 $((${#tools[@]} - 1))); do
      tool=${tools[$(( (k + r) % ${#tools[@]} ))]}
      command_for "$tool" "$f"
      m=$(measure "${cmd[@]}")
      read -r w c k <<<"$m"
      echo "$n $tool $w $k $c" >>"$runs"
    done
  done
done

# Every tool must have made the same picture, upright, give or take a pixel
# of rounding (the floor excepted).
echo
mismatch=0
for f in "${files[@]}"; do
  n=$(basename "$f" .jpg)
  want=$(vipsheader -f width "$out/${n}_ours.jpg")x$(vipsheader -f height "$out/${n}_ours.jpg")
  for s in vips im vipshalf imhalf; do
    got=$(vipsheader -f width "$out/${n}_$s.jpg")x$(vipsheader -f height "$out/${n}_$s.jpg")
    if ! awk -v a="$want" -v b="$got" 'BEGIN { split(a, x, "x"); split(b, y, "x")
        exit !((x[1] - y[1]) ^ 2 <= 1 && (x[2] - y[2]) ^ 2 <= 1) }'; then
      echo "size differs: $n ours $want, $s $got" >&2
      mismatch=1
    fi
  done
  echo "$n: stored $(stored_size "$f"), orientation $(orientation "$f"), out $want"
done
((mismatch == 0)) || { echo "the tools did not make the same picture" >&2; exit 1; }

# Medians per photo and tool; ratios of ours to each tool.
summary() {
  awk -v tools="${tools[*]}" '
    { w[$1 " " $2] = w[$1 " " $2] " " $3; if ($4 > m[$1 " " $2]) m[$1 " " $2] = $4
      if (!($1 in seen)) { seen[$1] = 1; order[++np] = $1 } }
    function median(list,   a, n, i, j, t) {
      n = split(list, a, " ")
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j] < a[j - 1]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
      nt = split(tools, t, " ")
      printf "%-9s", "median s"; for (i = 1; i <= nt; i++) printf " %10s", t[i]; printf "\n"
      for (p = 1; p <= np; p++) {
        printf "%-9s", order[p]
        for (i = 1; i <= nt; i++) { v = median(w[order[p] " " t[i]]); med[p, i] = v; sum[i] += v; printf " %10.3f", v }
        printf "\n"
      }
      printf "%-9s", "mean"; for (i = 1; i <= nt; i++) printf " %10.3f", sum[i] / np; printf "\n"
      printf "%-9s", "peak MiB"
      for (i = 1; i <= nt; i++) { pk = 0; for (p = 1; p <= np; p++) if (m[order[p] " " t[i]] > pk) pk = m[order[p] " " t[i]]; printf " %10.0f", pk / 1024 }
      printf "\n\nours / tool (mean of medians; below 1 is faster)\n"
      for (i = 2; i <= nt; i++) printf "  %-10s %5.2f x\n", t[i], sum[1] / sum[i]
      printf "ours / tool, portrait (Orientation 6)\n"
      for (p = 1; p <= np; p++) if (order[p] == "portrait")
        for (i = 2; i <= nt; i++) printf "  %-10s %5.2f x\n", t[i], med[p, 1] / med[p, i]
    }' "$runs"
}
echo
for t in "${tools[@]}"; do printf '  %-10s %s\n' "$t" "${label[$t]}"; done
echo
summary
# The figures for bench/run-all: the mean over the photos of each tool's
# median wall and CPU, and its largest peak.
fig() { # tool field(3 wall, 5 cpu, 4 peak)
  awk -v t="$1" -v c="$2" '$2 == t { v[$1] = v[$1] " " $c; if ($4 > pk) pk = $4 }
    function median(list,   a, n, i, j, x) {
      n = split(list, a, " ")
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j] < a[j - 1]; j--) { x = a[j]; a[j] = a[j - 1]; a[j - 1] = x }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END { if (c == 4) { printf "%.0f\n", pk / 1024; exit }
          for (p in v) { s += median(v[p]); np++ } printf "%.3f\n", s / np }' "$runs"
}
what="draft of a 24 MP photo (q75, 2 MP, 4:4:4), mean of medians"
result imaging "$what, wall" s "$(fig ours 3)" "libvips shrink=2" "$(fig vips-half 3)"
result imaging "$what, CPU" s "$(fig ours 5)" "libvips shrink=2" "$(fig vips-half 5)"
result imaging "$what, peak" MiB "$(fig ours 4)" "libvips shrink=2" "$(fig vips-half 4)"
result imaging "$what, wall" s "$(fig ours 3)" "ImageMagick jpeg:size" "$(fig im-half 3)"
result imaging "$what, wall" s "$(fig ours 3)" "vipsthumbnail (full read)" "$(fig vips 3)"
result imaging "$what, wall" s "$(fig ours 3)" "djpeg 1/2 | cjpeg floor" "$(fig floor 3)"
# The portrait beside the landscape photos: the same work but for the turn.
one() { # tool photo field(3 wall, 5 cpu): that photo's median
  awk -v t="$1" -v p="$2" -v c="$3" '$1 == p && $2 == t { print $c }' "$runs" | median
}
landscape() { # tool field: the mean of the landscape photos' medians
  local sum=0 n=0 f
  for f in "${files[@]}"; do
    [[ $(basename "$f" .jpg) == portrait ]] && continue
    sum=$(awk -v a="$sum" -v b="$(one "$1" "$(basename "$f" .jpg)" "$2")" 'BEGIN { print a + b }')
    n=$((n + 1))
  done
  awk -v s="$sum" -v n="$n" 'BEGIN { printf "%.3f\n", s / n }'
}
what="draft of the portrait photo (EXIF 6, 24 MP)"
result imaging "$what, wall" s "$(one ours portrait 3)" "the landscape photos (mean)" "$(landscape ours 3)"
result imaging "$what, CPU" s "$(one ours portrait 5)" "the landscape photos (mean)" "$(landscape ours 5)"
result imaging "$what, wall" s "$(one ours portrait 3)" "libvips shrink=2, portrait" "$(one vips-half portrait 3)"

echo
echo "All photos at once (wall s, photos/s, peak MiB)"
count=${#files[@]}
report() { awk -v l="$1" -v w="$2" -v m="$3" -v n="$count" 'BEGIN { printf "%-44s %6.2f s %6.1f/s %6.0f MiB\n", l, w, n/w, m/1024 }'; }
read -r w c m <<<"$(measure "$bin" --pool "$out" "${files[@]}")"
report "ours: one process, the imaging pool" "$w" "$m"
batch_ours=("$w" "$c" "$m")
# One box for all: the long side, so the portrait fits it upright as well.
long=$(upright_target "$(stored_size "${files[0]}")" 1); long=${long%x*}
read -r w c m <<<"$(measure vipsthumbnail "${files[@]}" --size "${long}x${long}" -o "$out/%s_vips.jpg[Q=75,no_subsample]")"
report "vipsthumbnail: one process, photos in turn" "$w" "$m"
batch_vips=("$w" "$c" "$m")
# Processes side by side: memory is the sum of their peaks.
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
for t in vips vips-half im im-half; do
  read -r w m < <(parallel_run "$t")
  report "${label[$t]}: a process per photo" "$w" "$m"
  [[ $t == vips-half ]] && batch_vips_half=("$w" "$m")
done
what="all $count photos at once (one process, the imaging pool)"
result imaging "$what, wall" s "${batch_ours[0]}" "vipsthumbnail, one process" "${batch_vips[0]}"
result imaging "$what, wall" s "${batch_ours[0]}" "libvips shrink=2, a process each" "${batch_vips_half[0]}"
result imaging "$what, CPU" s "${batch_ours[1]}" "vipsthumbnail, one process" "${batch_vips[1]}"
result imaging "$what, peak" MiB "$(( ${batch_ours[2]} / 1024 ))" "vipsthumbnail, one process" "$(( ${batch_vips[2]} / 1024 ))"

echo
echo "In process (Google Benchmark)"
json=$out/gbench.json
QYC_BENCH_PHOTOS=$photos "$bin" --benchmark_repetitions=1 $(bench_quick && echo --benchmark_min_time=0.01) \
  --benchmark_out_format=json --benchmark_out="$json" 2>/dev/null
# Every photo of one size should take about as long: the portrait beside the
# landscape photos, and the slowest photo beside the fastest.
read -r land portrait slowest fastest < <(/usr/bin/python3 - "$json" <<'PY'
import json, sys
f = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}
t = {r["name"].split("/")[1]: r["real_time"] * f[r["time_unit"]]
     for r in json.load(open(sys.argv[1]))["benchmarks"] if r["name"].startswith("compressImage/")}
land = [v for k, v in t.items() if k != "portrait"]
print("%.1f %.1f %.1f %.1f" % (sum(land) / len(land), t.get("portrait", 0), max(t.values()), min(t.values())))
PY
)
what="draft of a 24 MP photo in the process (Google Benchmark)"
result imaging "$what, portrait (EXIF 6)" ms "$portrait" "the landscape photos (mean)" "$land"
result imaging "$what, the slowest photo" ms "$slowest" "the fastest photo" "$fastest"
