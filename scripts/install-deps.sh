#!/usr/bin/env bash
# The one list of Debian packages the project needs: toolchain, libraries and the
# real tools the tests use as oracles. Installs only what is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ make cmake ninja-build pkg-config git ca-certificates file
  # libraries
  qt6-base-dev qt6-svg-dev libgl-dev qt6-translations-l10n
  libqpdf-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev
  libpng-dev libjpeg-dev librsvg2-dev libcairo2-dev
  libzip-dev zlib1g-dev libdeflate-dev libxxhash-dev libpugixml-dev nlohmann-json3-dev libfyaml-dev libfmt-dev
  libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxlsxwriter-dev libzxing-dev libhpdf-dev
  # fonts shipped in the bundle
  fonts-liberation2 fontconfig
  # CJK text in the tests of font fallback
  fonts-wqy-microhei
  # the face fontconfig gives "monospace" (the barcode digits), which the tests load by name
  fonts-dejavu-core
  # tools the program requires at run time, and test oracles
  qpdf poppler-utils libreoffice-calc-nogui
  python3 python3-openpyxl python3-reportlab zxing-cpp-tools linux-perf strace
  xvfb xauth openssl time
  # the locales the number tests run under
  locales
)

# Dutch and German locales write a decimal comma; the tests run the program
# under both and must not skip when they are absent.
ensure_locales() {
  local want
  for want in nl_NL de_DE; do
    if ! locale -a 2>/dev/null | grep -qx "$want\.utf8"; then
      echo "install-deps: generating $want.UTF-8"
      $SUDO localedef -i "$want" -f UTF-8 "$want.UTF-8"
    fi
  done
}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  ensure_locales
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
ensure_locales
