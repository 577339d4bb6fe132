#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need; skips what is there.
set -euo pipefail

packages=(
    cmake ninja-build ccache g++ clang libclang-rt-14-dev lld pkg-config
    qt6-base-dev qt6-serialport-dev qt6-multimedia-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libssl-dev openssl libhidapi-dev libshp-dev
    python3 python3-cryptography python3-dbfread python3-dbf sox espeak-ng socat minimodem poppler-utils crudini libcapi20-3 libcapi20-dev
    xvfb xauth xdotool fonts-wine qt6-translations-l10n iproute2 util-linux
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
