#!/usr/bin/env bash
# Installs the Debian 12 packages the kit builds against and its tests use.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libcurl4-openssl-dev libtinyxml-dev libssl-dev libasound2-dev libortp-dev libosip2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  sip-tester baresip
  curl socat netcat-openbsd iproute2 util-linux binutils
  libavcodec-dev libavutil-dev libswscale-dev ffmpeg
  python3-gi gir1.2-gst-rtsp-server-1.0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-tools
  qt6-base-dev xvfb xauth fonts-dejavu-core imagemagick libjpeg-dev xdotool libxcb1-dev
  locales
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${packages[@]}" >/dev/null
# A comma-decimal locale: the tests check that numbers read the same under it.
if ! locale -a | grep -qix 'de_DE.utf8'; then
  $sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
echo "dependencies installed"
