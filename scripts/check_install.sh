#!/usr/bin/env bash
# Installs the built game into a temporary prefix and runs it headless from another folder,
# validates its desktop entry and AppStream metadata, builds the Debian package, checks what
# it holds and runs the game unpacked from it. As root (CI), or with JIGSAW_DPKG_INSTALL=1,
# the package is also installed with dpkg, run from /usr/bin and removed again.
#
#   scripts/check_install.sh [BUILD_DIR]     (default: build, already built)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
app_id=io.github.jigsawpuzzle.Jigsaw
work="$(mktemp -d "${TMPDIR:-/tmp}/jigsaw-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

step() { echo "== $*"; }

# Runs a game binary headless from a folder of its own, with its own data folder; it must
# end well and draw its last frame.
run_headless() {
  local game=$1 name=$2
  mkdir -p "$work/run-$name" "$work/data-$name"
  (cd "$work/run-$name" &&
    LANGUAGE=es JIGSAW_DATA_DIR="$work/data-$name" "$game" --headless --frames 30 --fixed-step 0.0166667 \
      --screenshot "$work/run-$name/last.png" > "$work/run-$name/log.txt" 2>&1) ||
    { cat "$work/run-$name/log.txt" >&2; exit 1; }
  [[ -s "$work/run-$name/last.png" ]] || { echo "no screenshot from $game" >&2; exit 1; }
  # It finds its translations wherever it was installed.
  grep -q "Language: es" "$work/run-$name/log.txt" ||
    { echo "$game did not speak Spanish with LANGUAGE=es" >&2; exit 1; }
}

step "cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
prefix="$work/prefix"
for f in bin/jigsaw share/jigsaw/assets/scenes/build.json share/jigsaw/locale/es.mo \
  share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
  share/icons/hicolor/256x256/apps/$app_id.png share/icons/hicolor/64x64/apps/$app_id.png; do
  [[ -e "$prefix/$f" ]] || { echo "not installed: $f" >&2; exit 1; }
done
# The game must not lean on the source tree: its path is nowhere in the program.
if grep -q --binary-files=text "$root/assets" "$prefix/bin/jigsaw"; then
  echo "the installed game names the source tree's assets" >&2
  exit 1
fi

step "validate the desktop entry and the AppStream metadata"
desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"

step "run the installed game headless from another folder"
run_headless "$prefix/bin/jigsaw" prefix

step "build the Debian package"
(cd "$build" && cpack -G DEB -B "$work/package" > "$work/cpack.log") || {
  cat "$work/cpack.log" >&2
  exit 1
}
deb="$(ls "$work"/package/*.deb)"
echo "$deb"
dpkg-deb --info "$deb" | grep -E "Package|Version|Depends"
contents="$(dpkg-deb --contents "$deb")"
for f in ./usr/bin/jigsaw ./usr/share/jigsaw/assets/scenes/build.json \
  ./usr/share/jigsaw/locale/es.mo ./usr/share/applications/$app_id.desktop ./usr/share/metainfo/$app_id.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/$app_id.png; do
  grep -q " $f\$" <<<"$contents" || { echo "not in the package: $f" >&2; exit 1; }
done

step "run the game unpacked from the package"
dpkg-deb --extract "$deb" "$work/unpacked"
run_headless "$work/unpacked/usr/bin/jigsaw" unpacked

if [[ "$(id -u)" -eq 0 || "${JIGSAW_DPKG_INSTALL:-0}" = 1 ]]; then
  step "install the package with dpkg, run it, remove it"
  sudo_cmd=()
  [[ "$(id -u)" -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" dpkg -i "$deb"
  run_headless /usr/bin/jigsaw system
  "${sudo_cmd[@]}" dpkg -r jigsaw
fi
echo "install check: passed"
