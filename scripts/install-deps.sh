#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the game need.
# Does nothing when all of them are present.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config make git clang libclang-rt-14-dev openssl clang-format
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # window, input, images, text
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libspng-dev
  # zlib: the PNG fuzz target re-deflates the pixel rows it mutates
  zlib1g-dev
  # drawing
  libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl1 libgles2
  # audio
  libopenal-dev libvorbis-dev libogg-dev
  # data formats and scripting
  nlohmann-json3-dev libpugixml-dev libluajit-5.1-dev libpcre2-dev libmbedtls-dev ca-certificates
  # video
  libvpx-dev libwebm-dev libyuv-dev
  # asset generator
  libcairo2-dev
  # fonts embedded into the program
  fonts-dejavu-core fonts-dejavu-extra fonts-3270 fonts-dotgothic16 fonts-comic-neue
  # renames the game's embedded font copies at build time
  python3-fonttools
  # optional real-window runs under a virtual display
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
