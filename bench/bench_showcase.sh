#!/usr/bin/env bash
# The showcase's figures: the visitor log's page append at 100 to 2,000
# visits, and the business card saved at ratio 3, whose PNG encoding is set
# against ImageMagick's convert and libvips encoding the same pixels (best
# of REPEAT runs, default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps --bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target bench_showcase >/dev/null

bin=build/bench/bench/bench_showcase
out=$PWD/build/bench/showcase-out
repeat=${REPEAT:-5}
mkdir -p "$out"
export TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen

"$bin" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

"$bin" --card-out="$out/card.rgba"
best() { # command...: the best wall time of $repeat runs, in ms
  local b=999999 t
  for _ in $(seq "$repeat"); do
    /usr/bin/time -f '%e' -o "$out/time" "$@" >/dev/null 2>&1
    t=$(cat "$out/time")
    b=$(echo "$t $b" | awk '{print ($1 * 1000 < $2) ? $1 * 1000 : $2}')
  done
  echo "$b"
}
echo
echo "card PNG, 1065 x 1620 (wall time of the whole tool, best of $repeat):"
printf '  ImageMagick convert: %s ms, %s KiB\n' \
  "$(best /usr/bin/convert -size 1065x1620 -depth 8 "rgba:$out/card.rgba" "$out/card_im.png")" \
  "$(( $(stat -c %s "$out/card_im.png") / 1024 ))"
vips rawload "$out/card.rgba" "$out/card.v" 1065 1620 4 >/dev/null
printf '  libvips pngsave:     %s ms, %s KiB\n' \
  "$(best vips pngsave "$out/card.v" "$out/card_vips.png")" \
  "$(( $(stat -c %s "$out/card_vips.png") / 1024 ))"
