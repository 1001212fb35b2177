#!/usr/bin/env bash
# The showcase's figures: the visitor log's page append at 100 to 2,000
# visits (in the process), and the business card saved at ratio 3, whose PNG
# encoding of the same pixels is set against ImageMagick's convert and
# libvips, all three as whole processes under GNU time, ROUNDS (default 5)
# rounds in turns, medians.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/lib.sh
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_showcase >/dev/null

bin=$PWD/build/bench/bench/bench_showcase
out=$PWD/build/bench/showcase-out
rounds=${ROUNDS:-$(by_mode 5 1)}
mkdir -p "$out"
export TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen
machine_line "$(vips --version); $(/usr/bin/convert -version | head -n 1 | cut -d' ' -f2-3)"

"$bin" --benchmark_repetitions=$(by_mode 3 1) --benchmark_report_aggregates_only=true \
  $(bench_quick && echo --benchmark_min_time=0.01)

"$bin" --card-out="$out/card.rgba"
vips rawload "$out/card.rgba" "$out/card.v" 1065 1620 4 >/dev/null
runs=$out/runs.txt
: >"$runs"
for r in $(seq 0 $((rounds - 1))); do
  for t in $(turns "$r" ours magick vips); do
    case $t in
      ours) record "$runs" ours "$bin" --card-png "$out/card.rgba" "$out/card_ours.png" ;;
      magick) record "$runs" magick /usr/bin/convert -size 1065x1620 -depth 8 "rgba:$out/card.rgba" "$out/card_im.png" ;;
      vips) record "$runs" vips vips pngsave "$out/card.v" "$out/card_vips.png" ;;
    esac
  done
done
echo
echo "card PNG, 1065 x 1620, whole processes (medians of $rounds):"
table "$runs" ours magick vips
for t in ours im vips; do printf '  %-6s %s KiB\n' "$t" "$(( $(stat -c %s "$out/card_$t.png") / 1024 ))"; done
result showcase "business card PNG 1065 x 1620, wall" s "$(runstat "$runs" ours wall)" "libvips pngsave" "$(runstat "$runs" vips wall)"
result showcase "business card PNG 1065 x 1620, wall" s "$(runstat "$runs" ours wall)" "ImageMagick convert" "$(runstat "$runs" magick wall)"
result showcase "business card PNG size" KiB "$(( $(stat -c %s "$out/card_ours.png") / 1024 ))" "libvips pngsave" "$(( $(stat -c %s "$out/card_vips.png") / 1024 ))"
