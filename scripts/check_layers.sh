#!/usr/bin/env bash
# Fails when the layers stop holding:
#   - a file of a layer includes a header of a layer above it
#     (core <- formats <- platform <- services <- imaging <- board <- play <- generation <- shell
#     <- app);
#   - a test folder includes a header above the layer it tests, or CMakeLists.txt links its
#     test program to a layer above it. A test folder named after a layer tests that layer;
#     the engine's own suites (audio, input, render, scenefile, ui) test platform; any other
#     folder (e2e, dialog, ...) tests the layer its jigsaw_test_program line names.
# Prints every violation with its file and line. Usage: scripts/check_layers.sh [ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

layers=(core formats platform services imaging board play generation shell app)
declare -A rank
for i in "${!layers[@]}"; do
  rank[${layers[$i]}]=$i
done

failures=0
fail() {
  echo "layer check: $*" >&2
  failures=$((failures + 1))
}

# Every include of a layer's header in the files under folder, checked against a layer.
check_includes() {
  local folder=$1 own=$2
  local file line included
  while IFS=: read -r file line included; do
    included=${included#*\"}
    included=${included%%/*}
    [[ -n "${rank[$included]+x}" ]] || continue
    if ((rank[$included] > rank[$own])); then
      fail "$file:$line: $own includes $included, a layer above it"
    fi
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$folder" || true)
}

for layer in "${layers[@]}"; do
  [[ -d "$layer" ]] && check_includes "$layer" "$layer"
done

# Test programs: each jigsaw_test_program(<suite> <layer>) in CMakeLists.txt links one layer.
declare -A linked
while read -r suite layer; do
  linked[$suite]=$layer
done < <(sed -nE 's/^[[:space:]]*jigsaw_test_program\(([a-z0-9_]+)[[:space:]]+([a-z]+)\).*/\1 \2/p' CMakeLists.txt)

# The layer a test folder tests.
test_layer() {
  case "$1" in
    audio | input | render | scenefile | ui) echo platform ;;
    *)
      if [[ -n "${rank[$1]+x}" ]]; then
        echo "$1"
      elif [[ -n "${linked[$1]+x}" && -n "${rank[${linked[$1]}]+x}" ]]; then
        echo "${linked[$1]}"
      else
        echo platform
      fi
      ;;
  esac
}

for dir in tests/*/; do
  suite=$(basename "$dir")
  own=$(test_layer "$suite")
  check_includes "$dir" "$own"
done

for dir in tests/*/; do
  suite=$(basename "$dir")
  # What the suites share (tests/support) is no suite of its own.
  [[ $suite == support ]] && continue
  compgen -G "${dir}*.cpp" > /dev/null || compgen -G "${dir}**/*.cpp" > /dev/null || continue
  own=$(test_layer "$suite")
  if [[ -z "${linked[$suite]+x}" ]]; then
    fail "CMakeLists.txt: tests/$suite has no jigsaw_test_program($suite <layer>) line"
    continue
  fi
  layer=${linked[$suite]}
  if [[ -z "${rank[$layer]+x}" ]]; then
    fail "CMakeLists.txt: tests/$suite links '$layer', which is no layer"
  elif ((rank[$layer] > rank[$own])); then
    fail "CMakeLists.txt: ${suite}_tests links $layer, above the layer it tests ($own)"
  fi
done

if ((failures > 0)); then
  echo "layer check: $failures violation(s)" >&2
  exit 1
fi
echo "layer check: every include and test program stays within its layer"
