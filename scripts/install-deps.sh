#!/usr/bin/env bash
# Installs what Velune needs to build, run and test, and nothing that is
# there already: Debian packages, then the npm packages of the lock file.
# Safe to run again; a second run only checks.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libfltk1.3-dev fluid libx11-dev libxtst-dev libxext-dev libxi-dev libxinerama-dev libxrandr-dev zlib1g-dev
  libsqlite3-dev libsodium-dev
  libicu-dev libssl-dev libgtest-dev libgmock-dev
  clang libclang-rt-dev clang-format
  xvfb xserver-xephyr xauth xdotool x11-utils x11-xserver-utils x11-apps imagemagick
  chromium locales
  # The configuration page's fonts: DejaVu Sans for its text and its line
  # metrics in every language, Noto Sans CJK SC for the Chinese characters.
  fonts-dejavu-core fonts-noto-cjk
  nodejs npm
  # Installing and packaging: the validators, dpkg-shlibdeps and file (cpack
  # DEB), and the screen-saver hosts the tests run Velune under.
  dpkg-dev file desktop-file-utils appstream man-db libxml2-utils librsvg2-bin
  xscreensaver xsecurelock
  # The remote rotation list's tests: signatures made by minisign itself.
  minisign
  # Wayland: gtk-layer-shell to cover outputs; a headless sway to test on,
  # with swayidle as a host, wtype for keys, grim for screenshots, and the
  # protocol scanner and descriptions for the outputs' places (xdg-output)
  # and the tests' virtual pointer.
  libgtk-layer-shell-dev libwayland-dev libwayland-bin wayland-protocols
  sway swayidle wtype grim
)

missing=()
for package in "${packages[@]}"; do
  # nodejs and npm may come from elsewhere; a working node and npm will do.
  if [[ $package == nodejs ]] && command -v node >/dev/null; then continue; fi
  if [[ $package == npm ]] && command -v npm >/dev/null; then continue; fi
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# npm ci only when the installed tree is older than the lock file.
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
