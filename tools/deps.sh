#!/usr/bin/env bash
# Installs the Debian packages the editor needs to build, run and test.
# Fast when everything is there already: one dpkg query, no apt call.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  qt6-svg-dev libqt6svg6 qt6-image-formats-plugins libgl-dev
  qt6-webengine-dev libqt6webengine6-data libcurl4-openssl-dev libxcb1-dev
  python3 python3-pyftpdlib wngerman
  xvfb xauth xdotool x11-utils x11-xkb-utils openbox imagemagick fonts-liberation2
  iproute2
)
missing=()
# A real site with language folders and symbolic links for the backup tests:
# only its pages, not the web server it recommends.
SITE_PACKAGES=(apache2-doc)
for p in "${PACKAGES[@]}" "${SITE_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    $(printf '%s\n' "${missing[@]}" | grep -Fxf <(printf '%s\n' "${SITE_PACKAGES[@]}") || true)
  rest=$(printf '%s\n' "${missing[@]}" | grep -vFxf <(printf '%s\n' "${SITE_PACKAGES[@]}") || true)
  [ -z "$rest" ] || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $rest
fi
