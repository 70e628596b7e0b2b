#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Tavrosen needs.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config clang-format
    # libraries
    juce-modules-source juce-tools libboost-dev libboost-system-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev
    libgtk-3-dev libcurl4-openssl-dev libpng-dev libjpeg-dev
    # tests and benchmarks
    libgtest-dev libbenchmark-dev libfftw3-dev librubberband-dev
    xvfb xauth openbox xdotool x11-utils imagemagick
    jackd2 libasound2-plugins alsa-utils sox
    # the embedded font
    fonts-noto-cjk-extra python3-fonttools
)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

export DEBIAN_FRONTEND=noninteractive
sudo_if_needed apt-get update -qq
sudo_if_needed apt-get install -y -qq --no-install-recommends "${packages[@]}"
