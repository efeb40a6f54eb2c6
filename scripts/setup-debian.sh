#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Arvelle needs.
# Idempotent: when everything is already installed it only asks dpkg and returns.
set -euo pipefail

packages=(
  # toolchains and build
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  # the desktop program
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  # the About window writes its own title-bar hints under X11
  libxcb1-dev
  fonts-wine fonts-dejavu-core fonts-liberation xvfb xauth
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the reference values of the sine and cosine tests
  libmpfr-dev
  # a decimal-comma locale for the separator tests
  locales
  # independent readers that check the workbooks we write (the POI check runs as a Java
  # source file, which needs the JDK's compiler)
  python3-xlrd python3-olefile libapache-poi-java openjdk-17-jdk-headless
  # the cross builds: Windows under wine, aarch64 under qemu-user
  g++-mingw-w64-x86-64-posix wine wine64 g++-aarch64-linux-gnu qemu-user
  # the icon's PNGs, the Debian package and its checks
  librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream
  # the calculation sheet read back by a PDF reader of its own, and its picture in the README
  poppler-utils
  # scripts/make-screenshot.sh: real input and a window grab under Xvfb
  xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests read the separators of a German locale, which writes numbers with a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
