#!/usr/bin/env bash
# Our picture operations against OpenCV's, op by op, on the same 4000 x 3000 picture. Each op
# runs in a process of its own pinned to one core, OpenCV on one thread (cv::setNumThreads(1)
# in imaging_bench), and the repetitions of the two sides interleave in random order, so that
# a machine busy with other work loads both sides alike. Prints the medians of the
# repetitions and ours / OpenCV. Needs a build that found OpenCV (see README, Benchmarks).
#
#   bench/imaging_vs_opencv.sh [build-dir] [core] [repetitions]
set -euo pipefail
build=${1:-build}
core=${2:-$(($(nproc) - 1))}
repetitions=${3:-9}
ops=(ScaleDown2000x1500 ScaleUp8000x6000 Rotate90 FlipHorizontally Grayscale ChangeHSB Contrast
  Colorize ApplyMask Crop1000 Expand200 Rotate30)
echo "core $core, $repetitions interleaved repetitions of each side"
printf '| %-20s | %10s | %10s | %12s |\n' op "ours ms" "OpenCV ms" "ours/OpenCV"
printf '|%s|%s|%s|%s|\n' ---------------------- ------------ ------------ --------------
for op in "${ops[@]}"; do
  csv=$(taskset -c "$core" "$build/imaging_bench" \
    --benchmark_filter="^BM_Texture_${op}/|^BM_OpenCV_${op}_8u/" \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
  ours=$(grep "BM_Texture_${op}/.*_median" <<<"$csv" | cut -d, -f3)
  theirs=$(grep "BM_OpenCV_${op}_8u/.*_median" <<<"$csv" | cut -d, -f3)
  if [ -z "$ours" ] || [ -z "$theirs" ]; then
    echo "no numbers for $op (was OpenCV found when the build was configured?)" >&2
    exit 1
  fi
  awk -v op="$op" -v a="$ours" -v b="$theirs" \
    'BEGIN { printf "| %-20s | %10.3f | %10.3f | %12.2f |\n", op, a, b, a / b }'
done
