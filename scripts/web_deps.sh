#!/usr/bin/env bash
# Installs what the web build needs and builds the libraries it links with Debian's emscripten,
# from Debian's own source packages, once: each lands in a cache outside the clone, in a folder
# named by its version, and is rebuilt only when its version, a library it links or its recipe
# here changes. Emscripten's ports are never used (they download from outside).
# Prints nothing but progress; the libraries' CMake list is "$cache/web_libraries.cmake".
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
cache=${JIGSAW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/jigsaw-web}
jobs=${JIGSAW_WEB_JOBS:-$(nproc)}
mkdir -p "$cache"

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The source packages come from the mirror apt already uses, through deb-src lines beside its own.
if ! apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx 'Sources'; then
  list=/etc/apt/sources.list.d/jigsaw-deb-src.sources
  echo "Adding deb-src lines for Debian's mirror: $list"
  sed -n '/^Types:.*deb/,/^$/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
    sed 's/^Types:.*/Types: deb-src/' | "${sudo_cmd[@]}" tee "$list" >/dev/null
  if [ ! -s "$list" ]; then
    grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee "$list" >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update
fi
JIGSAW_EXTRA_PACKAGES="emscripten dpkg-dev ${JIGSAW_EXTRA_PACKAGES:-}" \
  bash scripts/deps.sh

# The recipe's own revision: raise it when a build line below changes.
recipe=1
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
emulator=$source_dir/web/node_emulator.sh
export NODE_PATH=/usr/share/nodejs

source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

# Each library is built twice: for the single-threaded program, and with -pthread (atomics,
# shared memory) for the threaded one, which can link nothing built without. variant names the
# second ("threads"; empty for the first), cflags holds its compiler flags.
variant=
cflags=
prefixes=()
# build <source package> <name> <kind> [flags...]: fetches and builds one library into its own
# prefix under the cache (@prefix@ in a flag names it); kind is cmake, configure (zlib's own script) or make (libdeflate's
# own Makefile).
build() {
  local package=$1 name=$2 kind=$3
  shift 3
  local version
  version=$(source_version "$package")
  [ -n "$version" ] || { echo "No source package $package" >&2; exit 1; }
  local upstream=${version#*:}
  local prefix=$cache/$name-${upstream//[^A-Za-z0-9.+~-]/_}${variant:+-$variant}
  local key="recipe $recipe; $package $version; links ${prefixes[*]:-}; flags $*"
  [ -z "$cflags" ] || key+="; cflags $cflags"
  if [ -f "$prefix/.built" ] && [ "$(cat "$prefix/.built")" = "$key" ]; then
    prefixes+=("$prefix")
    return
  fi
  echo "== $package $version${variant:+ ($variant)} -> $prefix"
  local started=$SECONDS
  local work=$cache/src/$package${variant:+-$variant}
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  (cd "$work" && apt-get source --only-source -q "$package=$version" >/dev/null)
  local tree
  tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -1)
  local root_path
  root_path=$(IFS=';'; echo "${prefixes[*]:-}")
  case $kind in
    cmake)
      emcmake cmake -S "$tree" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
        ${cflags:+-DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags"} \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
        -DCMAKE_FIND_ROOT_PATH="$root_path" -DCMAKE_PREFIX_PATH="$root_path" \
        -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "${@//@prefix@/$prefix}" >"$work/configure.log" 2>&1 ||
        { tail -40 "$work/configure.log"; exit 1; }
      cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
        { tail -40 "$work/build.log"; exit 1; }
      cmake --install "$work/build" >/dev/null
      ;;
    configure)
      (cd "$tree" && env ${cflags:+CFLAGS="-O3 $cflags"} emconfigure ./configure --prefix="$prefix" "$@" \
        >"$work/configure.log" 2>&1 &&
        emmake make -j "$jobs" install >"$work/build.log" 2>&1) ||
        { tail -40 "$work/configure.log" "$work/build.log"; exit 1; }
      ;;
    make)
      emmake make -C "$tree" -j "$jobs" "$@" ${cflags:+CFLAGS="-O2 $cflags"} PREFIX="$prefix" \
        LIBDIR="$prefix/lib" install >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; exit 1; }
      ;;
  esac
  rm -rf "$work"
  echo "$key" >"$prefix/.built"
  echo "   built in $((SECONDS - started)) s"
  prefixes+=("$prefix")
}

# Every library of one variant, in the order they link.
libraries() {
build zlib zlib configure --static
build libpng1.6 libpng cmake -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF
build libjpeg-turbo libjpeg-turbo cmake -DCMAKE_INSTALL_LIBDIR=@prefix@/lib \
  -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF
build libwebp libwebp cmake -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
  -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
  -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
  -DWEBP_BUILD_EXTRAS=OFF -DWEBP_ENABLE_SIMD=OFF
build highway highway cmake -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF \
  -DHWY_ENABLE_CONTRIB=OFF -DHWY_ENABLE_INSTALL=ON
build libdeflate libdeflate make CC=emcc AR=emar DISABLE_SHARED=1
build freetype freetype cmake -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
build libsdl2 sdl2 cmake -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
  -DSDL_THREADS=OFF
# Pictures: the formats layer decodes PNG, JPEG and WebP itself; SDL2_image reads GIF and BMP.
build libsdl2-image sdl2-image cmake -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BACKEND_STB=OFF
build libsdl2-ttf sdl2-ttf cmake -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF
# The game's sounds are WAV files.
build libsdl2-mixer sdl2-mixer cmake -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
}

# SDL's libraries write pkg-config files only when built shared; the game's configure asks
# pkg-config for them, so the static ones get theirs here.
write_pc() {
  local prefix=$1 name=$2 requires=$3
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name for the web build
Version: 0
Requires: $requires
Libs: -L\${libdir} -l$name
Cflags: -I\${includedir}/SDL2
EOF
}
# The game's own configure reads a list of each variant: where each library and its pkg-config
# file are ("$cache/web_libraries.cmake", and web_libraries_threads.cmake for the threaded one).
started=$SECONDS
for variant in "" threads; do
  cflags=${variant:+-pthread}
  prefixes=()
  libraries
  for p in "${prefixes[@]}"; do
    case $(basename "$p") in
      sdl2-image-*) write_pc "$p" SDL2_image sdl2 ;;
      sdl2-ttf-*) write_pc "$p" SDL2_ttf "sdl2 freetype2" ;;
      sdl2-mixer-*) write_pc "$p" SDL2_mixer sdl2 ;;
    esac
  done

  {
    echo "# Written by scripts/web_deps.sh: the web build's libraries, one prefix each."
    echo "set(JIGSAW_WEB_PREFIXES"
    for p in "${prefixes[@]}"; do echo "  \"$p\""; done
    echo ")"
  } >"$cache/web_libraries${variant:+_$variant}.cmake"
done
echo "Web libraries ready in $((SECONDS - started)) s: $cache/web_libraries.cmake and" \
  "web_libraries_threads.cmake"
