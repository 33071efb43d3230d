#!/usr/bin/env bash
# Builds the libFuzzer programs of fuzz/ with clang in build-fuzz and runs each for
# JIGSAW_FUZZ_SECONDS seconds (default 20) over a copy of its seeds in fuzz/corpus/<name>/,
# as many at a time as there are cores (JIGSAW_FUZZ_JOBS to use fewer). Fails when any program finds a crash, a leak, a
# sanitizer error or a timeout; the inputs that did it are kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${JIGSAW_FUZZ_SECONDS:-20}
jobs=${JIGSAW_FUZZ_JOBS:-$(nproc)}

programs=()
for source in fuzz/*_fuzz.cpp; do
  [ -e "$source" ] || continue
  programs+=("$(basename "$source" .cpp)")
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "fuzz: no fuzz programs"
  exit 0
fi

# -O1 with line tables: quick to build, fast enough to fuzz, and readable stacks.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DJIGSAW_FUZZ=ON -DJIGSAW_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O1 -gline-tables-only" \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -gline-tables-only" >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${programs[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build-fuzz/findings
rm -rf "$findings"
mkdir -p "$findings"

# One program: its own copy of the seeds, so the committed corpus never changes.
run_one() {
  local program=$1
  local name=${program%_fuzz}
  local corpus=$work/$program
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then
    cp -R "fuzz/corpus/$name/." "$corpus/"
  fi
  if ./build-fuzz/"$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$program-" "$corpus" \
      >"$work/$program.log" 2>&1; then
    echo "fuzz: $program: $(grep -m1 'stat::number_of_executed_units' "$work/$program.log" |
      awk '{print $2}') runs, nothing found"
  else
    echo "fuzz: $program FOUND A PROBLEM; the last lines of its log:"
    tail -n 40 "$work/$program.log"
    cp "$work/$program.log" "$findings/"
    return 1
  fi
}

failed=0
running=0
for program in "${programs[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$program" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: findings are in $findings"
  exit 1
fi
