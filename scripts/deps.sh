#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libgl-dev libegl-dev libgles-dev libopengl-dev libglvnd-dev libgl1-mesa-dri libegl-mesa0
  libx11-dev libglm-dev nlohmann-json3-dev libpng-dev libjpeg-dev libwebp-dev libdeflate-dev
  libcurl4-openssl-dev libhwy-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  # The translation catalogues are compiled with msgfmt.
  gettext
  desktop-file-utils appstream
  libportal-dev libcups2-dev
  # Tests: a private session bus with a stand-in portal, and a local IPP printer.
  dbus-daemon python3 python3-gi gir1.2-glib-2.0 cups-ipp-utils
  # An X server without a display, for the test of the game's window on X11.
  xvfb
  # Playing one board together: the NATS client, and a local server with JetStream for the tests.
  libnats-dev nats-server
)
if [ -n "${JIGSAW_EXTRA_PACKAGES:-}" ]; then
  read -r -a extra <<<"$JIGSAW_EXTRA_PACKAGES"
  packages+=("${extra[@]}")
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
