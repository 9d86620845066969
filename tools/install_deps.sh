#!/usr/bin/env bash
# Installs with apt-get the Debian packages the build, tests and assets need, when missing
# (the X server, Mesa and xdotool are for the tests that run the game in a real window).
set -euo pipefail
pkgs=(build-essential cmake pkg-config python3 libgtest-dev libgmock-dev libbenchmark-dev
      libsdl2-mixer-dev libglfw3-dev libimgui-dev libstb-dev fonts-croscore
      sox libsox-fmt-mp3 clang libclang-rt-14-dev
      libgl-dev libgl1-mesa-dri libglx-mesa0 xvfb xauth xdotool)
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all build packages are installed"
  exit 0
fi
echo "deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "deps: installed ${missing[*]}"
