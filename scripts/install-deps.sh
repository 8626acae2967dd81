#!/usr/bin/env bash
# Installs everything Quillmark needs to build, run and test, from Debian/Ubuntu packages.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ca-certificates tzdata
    libplist-dev libsqlite3-dev zlib1g-dev libgcrypt20-dev libcurl4-openssl-dev libexpat1-dev
    libwxgtk3.2-dev gettext librsvg2-bin xdg-utils fonts-wqy-microhei
    libgtest-dev libgmock-dev googletest xvfb xauth chromium
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
