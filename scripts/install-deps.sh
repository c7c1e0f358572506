#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, as root or through sudo.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6 libxcb1-dev libgl-dev fonts-liberation2
  xvfb xauth trayer xdotool xclip imagemagick openbox wmctrl x11-utils
  unrtf
  xdg-utils shared-mime-info desktop-file-utils libfile-mimeinfo-perl poppler-utils
  dbus-daemon
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# The editor face "Courier New" shows as the metric-compatible Liberation Mono.
alias_conf="$(cd "$(dirname "$0")/.." && pwd)/resources/fontconfig/30-tessary-courier-new.conf"
if [ -d /etc/fonts/conf.d ] && ! cmp -s "$alias_conf" /etc/fonts/conf.d/30-tessary-courier-new.conf; then
  $sudo install -m 644 "$alias_conf" /etc/fonts/conf.d/30-tessary-courier-new.conf
  command -v fc-cache >/dev/null && $sudo fc-cache -f >/dev/null || true
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
