#!/usr/bin/env bash
# Our picture operations against OpenCV's, op by op: each pair runs back to back in one
# process, pinned to one core, so that a busy machine loads both sides alike. Prints the
# medians and ours / OpenCV. Needs a build that found OpenCV (see README, Benchmarks).
#
#   bench/imaging_vs_opencv.sh [build-dir] [core]
set -euo pipefail
build=${1:-build}
core=${2:-0}
ops=(ScaleDown2000x1500 ScaleUp8000x6000 Rotate90 FlipHorizontally Grayscale ChangeHSB Contrast
  Colorize ApplyMask Crop1000 Expand200 Rotate30)
printf '| %-20s | %10s | %10s | %12s |\n' op "ours ms" "OpenCV ms" "ours/OpenCV"
printf '|%s|%s|%s|%s|\n' ---------------------- ------------ ------------ --------------
for op in "${ops[@]}"; do
  csv=$(taskset -c "$core" "$build/imaging_bench" \
    --benchmark_filter="^BM_Texture_${op}/|^BM_OpenCV_${op}_8u/" --benchmark_repetitions=5 \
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
